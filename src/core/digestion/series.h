#pragma once
// The time series of one digestion run: one array of 14401 doubles per model
// quantity (point t holds minute t - 1), all held in one contiguous block
// owned by the engine and zero-filled when it is created. Series are named
// by the enum `S`, generated from the one table of names below (the names of
// the time-series file's columns and of the output variables).
//
// A point that a run does not compute holds "no value": the quiet NaN with
// the sign bit set (`no_value`), an empty field of the time-series file.
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "app/errors.h"

namespace kv::digestion {

inline constexpr int times_size = 14401;  // ten days of 1440 minutes plus the start
inline const double no_value = -std::numeric_limits<double>::quiet_NaN();

// clang-format off
#define KV_DIGESTION_SERIES(X) \
    /* intake */ \
    X(QDMINT) X(QAAINT) X(QPROINT) X(QLIPINT) X(QSTINT) X(QSSINT) X(QUFINT) X(QDFINT) X(QCAamnsINT) \
    X(QCAvnsINT) X(QCAsINT) X(QPPINT) X(QNPPnsINT) X(QNPPsINT) X(QRESINT) X(QPHYmINT) X(QPHYvINT) \
    /* stomach, or crop and gizzard together */ \
    X(QAASTO) X(QPROSTO) X(QNPNSTO) X(QSTSTO) X(QSSSTO) X(QUFSTO) X(QDFSTO) X(QLIPSTO) X(QFASTO) X(QRESSTO) \
    X(QCAamnsSTO) X(QCAvnsSTO) X(QCAsSTO) X(QPPnsSTO) X(QPPsSTO) X(QNPPnsSTO) X(QNPPsSTO) \
    X(QPHYmSTO) X(QPHYvSTO) X(QDMSTO) \
    X(ENPNSTO) X(EPROSTO) X(ETOTNSTO) X(EDMSTO) X(EOMSTO) X(EENSTO) X(DPROSTO) X(DSTSTO) X(DLIPSTO) \
    X(FDMSTOSI1) X(FAASTOSI1) X(FPROSTOSI1) X(FNPNSTOSI1) X(FSTSTOSI1) X(FSSSTOSI1) X(FUFSTOSI1) X(FDFSTOSI1) \
    X(FLIPSTOSI1) X(FFASTOSI1) X(FRESSTOSI1) X(FCAamnsSTOSI1) X(FCAvnsSTOSI1) X(FCAsSTOSI1) X(FPPnsSTOSI1) \
    X(FPPsSTOSI1) X(FNPPnsSTOSI1) X(FNPPsSTOSI1) X(FPHYmSTOSI1) X(FPHYvSTOSI1) \
    /* acidity and phytate: gizzard and stomach share Logparam */ \
    X(Logparam) \
    /* pig stomach only */ \
    X(EDPHYvSTO) X(EDPHYmSTO) X(KPPnsSTOpHi) X(KPPnsSTO) X(RSPPSTO) X(SPPSTO) X(SCASTO) X(IPPSTO) \
    X(DvpPPSTO) X(DmpPPSTO) X(DPPSTO) X(CHSTO) X(pHSTO) X(EHSTO) \
    /* chicken crop */ \
    X(QCAamnsCRO) X(QCAvnsCRO) X(QCAsCRO) X(QPPnsCRO) X(QPPsCRO) X(QNPPnsCRO) X(QNPPsCRO) X(QPHYmCRO) X(QPHYvCRO) \
    X(EDPHYvCRO) X(EDPHYmCRO) X(KPPnsCROpHi) X(LogparamCRO) X(KPPnsCRO) X(RSPPCRO) X(SPPCRO) X(SCACRO) X(IPPCRO) \
    X(DvpPPCRO) X(DmpPPCRO) X(DPPCRO) X(CHCRO) X(pHCRO) \
    /* chicken gizzard */ \
    X(QCAamnsGIZ) X(QCAvnsGIZ) X(QCAsGIZ) X(QPPnsGIZ) X(QPPsGIZ) X(QNPPnsGIZ) X(QNPPsGIZ) X(QPHYmGIZ) X(QPHYvGIZ) \
    X(EDPHYvGIZ) X(EDPHYmGIZ) X(KPPnsGIZpHi) X(KPPnsGIZ) X(RSPPGIZ) X(SPPGIZ) X(SCAGIZ) X(IPPGIZ) \
    X(DvpPPGIZ) X(DmpPPGIZ) X(DPPGIZ) X(CHGIZ) X(pHGIZ) X(EHGIZ) \
    /* crop to gizzard */ \
    X(FCAamnsCROSTO) X(FCAvnsCROSTO) X(FCAsCROSTO) X(FPPnsCROSTO) X(FPPsCROSTO) X(FNPPnsCROSTO) X(FNPPsCROSTO) \
    X(FPHYmCROSTO) X(FPHYvCROSTO) \
    /* small intestine 1 */ \
    X(QAASI1) X(QPROSI1) X(QNPNSI1) X(QSTSI1) X(QSSSI1) X(QUFSI1) X(QDFSI1) X(QLIPSI1) X(QFASI1) X(QCAnsSI1) \
    X(QCAsSI1) X(QPPnsSI1) X(QPPsSI1) X(QNPPnsSI1) X(QNPPsSI1) X(QRESSI1) X(QDMSI1) \
    X(FDMSI1SI2) X(FAASI1SI2) X(FPROSI1SI2) X(FNPNSI1SI2) X(FSTSI1SI2) X(FSSSI1SI2) X(FUFSI1SI2) X(FDFSI1SI2) \
    X(FLIPSI1SI2) X(FFASI1SI2) X(FCAnsSI1SI2) X(FCAsSI1SI2) X(FPPnsSI1SI2) X(FPPsSI1SI2) X(FNPPnsSI1SI2) \
    X(FNPPsSI1SI2) X(FRESSI1SI2) \
    X(DPROSI1) X(DSTSI1) X(DLIPSI1) X(AAASI1) X(ASSSI1) X(AFASI1) X(ACASI1) X(ANPPSI1) \
    X(EAASI1) X(ENPNSI1) X(EPROSI1) X(ELIPSI1) X(ECASI1) X(ENPPSI1) \
    /* small intestine 2 */ \
    X(QAASI2) X(QPROSI2) X(QNPNSI2) X(QSTSI2) X(QSSSI2) X(QUFSI2) X(QDFSI2) X(QLIPSI2) X(QFASI2) X(QCAnsSI2) \
    X(QCAsSI2) X(QPPnsSI2) X(QPPsSI2) X(QNPPnsSI2) X(QNPPsSI2) X(QRESSI2) X(QDMSI2) \
    X(QDM_1) X(QDM_2) X(QDM_3) X(QDMDel) X(FDM_1_2) X(FDM_2_3) X(FDM_3_Del) \
    X(FDMSI2LIC) X(FAASI2LIC) X(FPROSI2LIC) X(FNPNSI2LIC) X(FSTSI2LIC) X(FSSSI2LIC) X(FUFSI2LIC) X(FDFSI2LIC) \
    X(FLIPSI2LIC) X(FFASI2LIC) X(FCAnsSI2LIC) X(FCAsSI2LIC) X(FPPnsSI2LIC) X(FPPsSI2LIC) X(FNPPnsSI2LIC) \
    X(FNPPsSI2LIC) X(FRESSI2LIC) \
    X(ICASI2) X(INPPSI2) X(DPROSI2) X(DSTSI2) X(DLIPSI2) \
    X(AAASI2) X(ANPNSI2) X(ASSSI2) X(AFASI2) X(ACASI2) X(ANPPSI2) \
    X(PAASI2) X(PPROSI2) X(PNPNSI2) X(PSTSI2) X(PSSSI2) X(PUFSI2) X(PDFSI2) X(PLIPSI2) X(PFASI2) X(PCAnsSI2) \
    X(PCAsSI2) X(PPPnsSI2) X(PPPsSI2) X(PNPPnsSI2) X(PNPPsSI2) X(PRESSI2) \
    X(ENPNSI2) X(EPROSI2) X(ELIPSI2) \
    X(FCPSI2LIC) X(FTOTNSI2LIC) X(FTOTLIPSI2LIC) X(FSUGSI2LIC) X(FFIBSI2LIC) X(FCASI2LIC) X(FPHOSI2LIC) \
    X(FOMSI2LIC) X(FENSI2LIC) \
    X(ENPNSI) X(ECPSI) X(ETOTNSI) X(ELIPSI) X(EOMSI) X(EENSI) X(EDMSI) \
    /* large intestine and faeces */ \
    X(QAALIC) X(QPROLIC) X(QNPNLIC) X(QSTLIC) X(QSSLIC) X(QUFLIC) X(QDFLIC) X(QLIPLIC) X(QFALIC) X(QCAnsLIC) \
    X(QCAsLIC) X(QPPnsLIC) X(QPPsLIC) X(QNPPnsLIC) X(QNPPsLIC) X(QRESLIC) X(QVFALIC) X(QMICLIC) X(QDMLIC) \
    X(FAALICFEC) X(FPROLICFEC) X(FNPNLICFEC) X(FSTLICFEC) X(FSSLICFEC) X(FUFLICFEC) X(FDFLICFEC) X(FLIPLICFEC) \
    X(FFALICFEC) X(FCAnsLICFEC) X(FCAsLICFEC) X(FPPnsLICFEC) X(FPPsLICFEC) X(FNPPnsLICFEC) X(FNPPsLICFEC) \
    X(FRESLICFEC) X(FVFALICFEC) X(FMICLICFEC) X(FDMLICFEC) \
    X(DAALIC) X(DPROLIC) X(DSTLIC) X(DDFLIC) X(DLIPLIC) \
    X(UAALIC) X(UNPNLIC) X(USSLIC) X(UFALIC) X(PRVFALIC) X(GMICLIC) X(ANPNLIC) X(AVFALIC) X(PONDE) \
    X(ENPNLIC) X(EPROLIC) \
    X(FCPLICFEC) X(FTOTNLICFEC) X(FTOTLIPLICFEC) X(FSUGLICFEC) X(FFIBLICFEC) X(FCALICFEC) X(FPHOLICFEC) \
    X(FOMLICFEC) X(FENLICFEC) X(ETOTNLIC) X(EENLIC) X(EDMLIC) X(EOMLIC) \
    /* running sums, digestibilities, absorption and transit */ \
    X(FDMSI2LIC_cumul) X(FCPSI2LIC_cumul) X(FTOTNSI2LIC_cumul) X(FTOTLIPSI2LIC_cumul) X(FSUGSI2LIC_cumul) \
    X(FCASI2LIC_cumul) X(FPHOSI2LIC_cumul) X(FSTSI2LIC_cumul) X(FOMSI2LIC_cumul) X(FENSI2LIC_cumul) \
    X(FDMLICFEC_cumul) X(FCPLICFEC_cumul) X(FTOTNLICFEC_cumul) X(FTOTLIPLICFEC_cumul) X(FSUGLICFEC_cumul) \
    X(FFIBLICFEC_cumul) X(FCALICFEC_cumul) X(FPHOLICFEC_cumul) X(FSTLICFEC_cumul) X(FOMLICFEC_cumul) \
    X(FENLICFEC_cumul) \
    X(EDMSTO_cumul) X(EPROSTO_cumul) X(ETOTNSTO_cumul) X(EOMSTO_cumul) X(EENSTO_cumul) X(EDMSI_cumul) \
    X(ECPSI_cumul) X(ETOTNSI_cumul) X(ELIPSI_cumul) X(ECASI1_cumul) X(ENPPSI1_cumul) X(EOMSI_cumul) \
    X(EENSI_cumul) X(EDMLIC_cumul) X(EPROLIC_cumul) X(ETOTNLIC_cumul) X(EOMLIC_cumul) X(EENLIC_cumul) \
    X(APPILEDIGDM) X(APPILEDIGCP) X(APPILEDIGTOTN) X(APPILEDIGTOTLIP) X(APPILEDIGSUG) X(APPILEDIGCA) \
    X(APPILEDIGPHO) X(APPILEDIGST) X(APPILEDIGOM) X(APPILEDIGEN) \
    X(TRUILEDIGDM) X(TRUILEDIGCP) X(TRUILEDIGTOTN) X(TRUILEDIGTOTLIP) X(TRUILEDIGSUG) X(TRUILEDIGCA) \
    X(TRUILEDIGPHO) X(TRUILEDIGST) X(TRUILEDIGOM) X(TRUILEDIGEN) \
    X(APPFECDIGDM) X(APPFECDIGCP) X(APPFECDIGTOTN) X(APPFECDIGTOTLIP) X(APPFECDIGSUG) X(APPFECDIGFIB) \
    X(APPFECDIGCA) X(APPFECDIGPHO) X(APPFECDIGST) X(APPFECDIGOM) X(APPFECDIGEN) \
    X(TRUFECDIGDM) X(TRUFECDIGCP) X(TRUFECDIGTOTN) X(TRUFECDIGTOTLIP) X(TRUFECDIGSUG) X(TRUFECDIGFIB) \
    X(TRUFECDIGCA) X(TRUFECDIGPHO) X(TRUFECDIGST) X(TRUFECDIGOM) X(TRUFECDIGEN) \
    X(PDIGCAFEED) X(PDIGPHOFEED) \
    X(AAATDT) X(ANPNTDT) X(AFATDT) X(AVFATDT) X(ASSTDT) X(ACATDT) X(ANPPTDT) \
    X(AAATDT_cumul) X(ANPNTDT_cumul) X(AFATDT_cumul) X(AVFATDT_cumul) X(ASSTDT_cumul) X(ACATDT_cumul) \
    X(ANPPTDT_cumul) \
    X(QUDMSTO) X(QUDMSI) X(QUDMLIC) X(QUDMTDT) X(QUDMSTO_cumul) X(QUDMSI_cumul) X(QUDMLIC_cumul) \
    X(QUDMTDT_cumul) \
    X(TTSTO) X(TTSI) X(TTLIC) X(TTTDT)
// clang-format on

enum class S : int {
#define KV_ENUM(name) name,
    KV_DIGESTION_SERIES(KV_ENUM)
#undef KV_ENUM
};

inline constexpr int series_count = 0
#define KV_COUNT(name) +1
    KV_DIGESTION_SERIES(KV_COUNT)
#undef KV_COUNT
    ;

// The name of a series as the time-series file and the code spell it.
std::string_view series_name(S s);

// A view of one series, indexed 1..times_size like the model's tables.
// operator[] is unchecked (the stage loops run over 1..times_size by
// construction); at() checks and throws RangeError.
class Series {
public:
    explicit Series(double* first) : p_(first - 1) {}
    double& operator[](int t) const { return p_[t]; }
    double& at(int t) const {
        if (t < 1 || t > times_size)
            throw RangeError("Grid index " + std::to_string(t) + " outside 1.." + std::to_string(times_size));
        return p_[t];
    }
    void fill(double v) const {
        for (int t = 1; t <= times_size; ++t) p_[t] = v;
    }

private:
    double* p_;
};

// Every series of a run in one block of series_count * times_size doubles,
// zero at creation. Not copyable: each engine owns its own.
class SeriesStore {
public:
    SeriesStore();
    SeriesStore(const SeriesStore&) = delete;
    SeriesStore& operator=(const SeriesStore&) = delete;

    Series operator[](S s) { return Series(block_.get() + offset(s)); }
    const double* data(S s) const { return block_.get() + offset(s); }
    // Value of series s at grid point t (1..times_size), checked.
    double at(S s, int t) const;

    static constexpr std::size_t bytes() { return sizeof(double) * series_count * std::size_t{times_size}; }

private:
    static std::size_t offset(S s) { return static_cast<std::size_t>(s) * times_size; }
    std::unique_ptr<double[]> block_;
};

}  // namespace kv::digestion
