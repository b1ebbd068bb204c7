#pragma once
// One configuration of the digestion model (`param_species`): its name, its
// species text, the 179 model parameters in the order of the built-in
// table's columns, the mean retention time and its shares, and a `_DEFAULT`
// copy of every field that a panel's Reset restores.
//
// The built-in table, resource "Nutrient_model_param_hydrolysis_rate_default",
// is read by position: two header lines (not read), the chicken row, the pig
// row, and two rows that are not read. Columns 1 and 2 are text; columns 3
// to 185 go, in order, to the fields of KV_DIGESTION_PARAM_COLUMNS, each
// through strtofloatSajatDigest (a blank cell reads as -1).
//
//   ModelParams PMA = model_param_resource();   // PMA[1] chicken, PMA[2] pig
//   int p = date2pos(minute, H_start, TimeStep);
#include <string>

#include "app/one_based.h"

namespace kv::digestion {

// The numeric columns 3..185 of the table, in column order.
#define KV_DIGESTION_PARAM_COLUMNS(X) \
    X(BW) X(N_days) X(H_meal_morning) X(H_meal_day_interval) X(H_meal_evening) X(Du_meal) X(DailyDMInt) \
    X(P_meal_morning) X(P_meal_evening) X(CHFEED) X(Ratio_CPST_cereal) X(QPHYmFEED) X(QPHYvFEED) X(PAAFEED) \
    X(PPROFEED) X(PLIPFEED) X(PSTFEED) X(PSSFEED) X(PUFFEED) X(PDFFEED) X(PCAamnsFEED) X(PCAvnsFEED) \
    X(PCAsFEED) X(PPPnsFEED) X(PNPPnsFEED) X(PNPPsFEED) X(PRESFEED) X(iniQAASTO) X(iniQNPNSTO) X(iniQPROSTO) \
    X(iniQFASTO) X(iniQLIPSTO) X(iniQSSSTO) X(iniQSTSTO) X(iniQDFSTO) X(iniQUFSTO) X(iniQCAamnsSTO) \
    X(iniQCAvnsSTO) X(iniQCAsSTO) X(iniQPPnsSTO) X(iniQPPsSTO) X(iniQNPPnsSTO) X(iniQNPPsSTO) X(iniQRESSTO) \
    X(RENPNSTO) X(REPROSTO) X(RIPPSTO) X(KPPnsSTOnull) X(KPPnsSTOinf) X(GmaxSTO) X(CHmaxSTO) X(CHhalfSTO) \
    X(RFDMSTOSI1) X(RDPROSTO) X(RDLIPSTO) X(RDSTSTO) X(RDPPSTO) X(VDPHYmSTO) X(VDPHYvSTO) X(KDPHYmSTO) \
    X(KDPHYvSTO) X(RDPHYvSTO) X(iniQAASI1) X(iniQNPNSI1) X(iniQPROSI1) X(iniQFASI1) X(iniQLIPSI1) \
    X(iniQSSSI1) X(iniQSTSI1) X(iniQDFSI1) X(iniQUFSI1) X(iniQCAnsSI1) X(iniQCAsSI1) X(iniQPPnsSI1) \
    X(iniQPPsSI1) X(iniQNPPnsSI1) X(iniQNPPsSI1) X(iniQRESSI1) X(REAASI1) X(RENPNSI1) X(REPROSI1) X(RELIPSI1) \
    X(RECASI1) X(RENPPSI1) X(RFDMSI1SI2) X(RDPROSI1) X(RDLIPSI1) X(RDSTSI1) X(VAAASI1) X(VAFASI1) X(VASSSI1) \
    X(VACASI1) X(VANPPSI1) X(KAAASI1) X(KAFASI1) X(KASSSI1) X(KAPCASI1) X(KAACASI1) X(KAECASI1) X(KAPNPPSI1) \
    X(KAANPPSI1) X(KAENPPSI1) X(iniQAASI2) X(iniQNPNSI2) X(iniQPROSI2) X(iniQFASI2) X(iniQLIPSI2) \
    X(iniQSSSI2) X(iniQSTSI2) X(iniQDFSI2) X(iniQUFSI2) X(iniQCAnsSI2) X(iniQCAsSI2) X(iniQPPnsSI2) \
    X(iniQPPsSI2) X(iniQNPPnsSI2) X(iniQNPPsSI2) X(iniQRESSI2) X(RENPNSI2) X(REPROSI2) X(RELIPSI2) X(RICASI2) \
    X(RFDMSI2LIC) X(DelaySI2LIC) X(RDPROSI2) X(RDLIPSI2) X(RDSTSI2) X(VAAASI2) X(VANPNSI2) X(VAFASI2) \
    X(VASSSI2) X(VACASI2) X(VANPPSI2) X(KAAASI2) X(KANPNSI2) X(KAFASI2) X(KASSSI2) X(KAPCASI2) X(KAACASI2) \
    X(KAECASI2) X(KAPNPPSI2) X(KAANPPSI2) X(KAENPPSI2) X(iniQAALIC) X(iniQNPNLIC) X(iniQPROLIC) X(iniQFALIC) \
    X(iniQLIPLIC) X(iniQVFALIC) X(iniQSSLIC) X(iniQSTLIC) X(iniQDFLIC) X(iniQUFLIC) X(iniQCAnsLIC) \
    X(iniQCAsLIC) X(iniQPPnsLIC) X(iniQPPsLIC) X(iniQNPPnsLIC) X(iniQNPPsLIC) X(iniQRESLIC) X(iniQMICLIC) \
    X(RENPNLIC) X(REPROLIC) X(RFDMLICFEC) X(RDAALIC) X(RDPROLIC) X(RDLIPLIC) X(RDSTLIC) X(RDDFLIC) \
    X(VANPNLIC) X(VAVFALIC) X(KANPNLIC) X(KAVFALIC) X(RUAALIC) X(RUNPNLIC) X(RUFALIC) X(RPVFALIC) X(RUSSLIC) \
    X(YG) X(MRT) X(MRTSTO) X(MRTSI) X(MRTSI1)

// Every field that keeps a copy of its value as read (the panels' defaults).
#define KV_DIGESTION_PARAM_DEFAULTS(X) \
    X(RDPROSTO) X(RDPROSI1) X(RDPROSI2) X(RDPROLIC) X(RUAALIC) X(RUFALIC) X(RUNPNLIC) X(RUSSLIC) X(RPVFALIC) \
    X(RDAALIC) X(RDSTSTO) X(RDSTSI1) X(RDSTSI2) X(RDSTLIC) X(RDDFLIC) X(RDLIPSTO) X(RDLIPSI1) X(RDLIPSI2) \
    X(RDLIPLIC) X(RDPPSTO) X(RDPHYvSTO) X(RFDMSTOSI1) X(RFDMSI1SI2) X(RFDMSI2LIC) X(RFDMLICFEC) X(KAAASI1) \
    X(KAAASI2) X(KAACASI1) X(KAACASI2) X(KAANPPSI1) X(KAANPPSI2) X(KAECASI1) X(KAECASI2) X(KAENPPSI1) \
    X(KAENPPSI2) X(KAFASI1) X(KAFASI2) X(KANPNSI2) X(KANPNLIC) X(KAPCASI1) X(KAPCASI2) X(KAPNPPSI1) \
    X(KAPNPPSI2) X(KASSSI1) X(KASSSI2) X(KAVFALIC) X(VAAASI1) X(VAAASI2) X(VACASI1) X(VACASI2) X(VAFASI1) \
    X(VAFASI2) X(VANPNSI2) X(VANPNLIC) X(VANPPSI1) X(VANPPSI2) X(VASSSI1) X(VASSSI2) X(VAVFALIC) X(PAAFEED) \
    X(PPROFEED) X(PLIPFEED) X(PSTFEED) X(PSSFEED) X(PUFFEED) X(PDFFEED) X(PCAamnsFEED) X(PCAvnsFEED) \
    X(PCAsFEED) X(PPPnsFEED) X(PNPPnsFEED) X(PNPPsFEED) X(PRESFEED) X(QPHYmFEED) X(QPHYvFEED) X(CHFEED) \
    X(Ratio_CPST_cereal) X(BW) X(MRT) X(MRTSTO) X(MRTSI) X(MRTSI1) X(MRTSI2) X(MRTLIC) X(H_meal_morning) \
    X(H_meal_day_interval) X(H_meal_evening) X(Du_meal) X(DailyDMInt) X(P_meal_morning) X(P_meal_evening) \
    X(DelaySI2LIC)

struct param_species {
    std::string Configuration;
    std::string species;  // "chicken" or "pig"
#define KV_FIELD(name) double name = 0;
    KV_DIGESTION_PARAM_COLUMNS(KV_FIELD)
#undef KV_FIELD
    // Derived at reading: 100 - MRTSI1 and 100 - MRTSTO - MRTSI.
    double MRTSI2 = 0;
    double MRTLIC = 0;
#define KV_DEFAULT_FIELD(name) double name##_DEFAULT = 0;
    KV_DIGESTION_PARAM_DEFAULTS(KV_DEFAULT_FIELD)
#undef KV_DEFAULT_FIELD

    // Field by field, every double compared by its bits (so -1 == -1 and a
    // NaN equals the same NaN): "unchanged" in the strictest sense.
    bool same_bits(const param_species& other) const;
};

inline constexpr int param_column_count = 185;
inline constexpr int max_configurations = 4;
inline constexpr int chicken_config = 1;
inline constexpr int pig_config = 2;

// PMA[1..4]: 1 chicken, 2 pig; 3 and 4 stay empty.
using ModelParams = OneBased<param_species, max_configurations>;

// Reads the built-in table: PMA[1] and PMA[2] from its third and fourth
// lines, derives MRTSI2 and MRTLIC and copies every default. Throws
// ConversionError for a cell that does not convert, FileError for a table
// with fewer than four lines.
ModelParams model_param_resource();
// The same from a table text (lines split at LF or CRLF).
ModelParams read_model_params(std::string_view table_text);

// The grid point of minute d2: (d2 - H_start) / TimeStep rounded to the
// nearest integer (ties to even), plus 1. A result outside the int range
// throws RangeError.
int date2pos(int d2, int H_start, int TimeStep);

}  // namespace kv::digestion
