#pragma once
// Steps shared by the pig and the broiler growth models (internal).
#include <cmath>
#include <initializer_list>
#include <string>

#include "app/errors.h"
#include "app/plan.h"

namespace kv::growth_detail {

// Element of crude protein in the energy coefficient arrays (slot 5).
inline constexpr int sProteinSlot = 4;

[[noreturn]] void fail(const std::string& what);
[[noreturn]] void fail_day(int day, const std::string& what);

inline void require_nonzero(double divisor, int day, const char* what) {
    if (divisor == 0) fail_day(day, what);
}

inline bool all_finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Energy in protein deposition (kJ/d) as a function of the NE intake x, a
// multiple of maintenance: a * (x - 1) + b * (x - 1)^2 below the vertex F,
// constant from F on.
struct ProteinEnergyResponse {
    double F = 0, PDmaxE_AL = 0, PDE_Actual = 0;
};
ProteinEnergyResponse protein_energy_response(double x_AL, double x_actual, double mPD, double PotPD_EN,
                                              int day);

// The day's energy partition between protein and lipid.
struct EnergyPartition {
    double ExcessProt, ObligUrinELoss, UrinE, MEexcessProt, NEexcessProt, PDfreeNE, PDfreeNEintake,
        NEintakeSim, PDfreeNEPD, PDfreeNEreq, EnergyLD, LD;
};
struct PartitionInputs {
    double DigCP;           // digestible crude protein of the diet, %
    double NE;              // NE of the diet, MJ/kg
    double CoefNE_protein;  // NE coefficient of digestible crude protein, MJ/kg
    double FI_actual;       // kg/d
    double PD;              // g/d
    double ObligUrinELoss;  // kJ/d
    double NEm_actual;      // kJ/d
    double GEprotDralm, VarUrineLoss, kprotDralm, NEPD;
};
inline EnergyPartition energy_partition(const PartitionInputs& in) {
    EnergyPartition e;
    e.ExcessProt = in.DigCP / 100 * in.FI_actual * 1000 - in.PD;
    e.ObligUrinELoss = in.ObligUrinELoss;
    e.UrinE = e.ExcessProt / 6.25 * in.VarUrineLoss + e.ObligUrinELoss;
    e.MEexcessProt = e.ExcessProt * in.GEprotDralm - e.UrinE;
    e.NEexcessProt = in.kprotDralm * e.MEexcessProt;
    e.PDfreeNE = (in.NE - in.DigCP * in.CoefNE_protein / 100) * in.FI_actual * 1000;
    e.PDfreeNEintake = e.NEexcessProt + e.PDfreeNE;
    e.NEintakeSim = in.PD * in.GEprotDralm + e.PDfreeNEintake;
    e.PDfreeNEPD = in.GEprotDralm * in.PD * in.NEPD;
    e.PDfreeNEreq = in.NEm_actual + e.PDfreeNEPD;
    e.EnergyLD = e.PDfreeNEintake - e.PDfreeNEreq;
    e.LD = e.EnergyLD / 39;  // 39 kJ per g of lipid
    return e;
}
inline bool all_finite(const EnergyPartition& e) {
    return all_finite({e.ExcessProt, e.ObligUrinELoss, e.UrinE, e.MEexcessProt, e.NEexcessProt, e.PDfreeNE,
                       e.PDfreeNEintake, e.NEintakeSim, e.PDfreeNEPD, e.PDfreeNEreq, e.EnergyLD, e.LD});
}

// Row FeedSequence of the plan table; ModelError outside 1..1000.
const PlanRow& plan_row(const PlanTable& plans, int FeedSequence);
[[noreturn]] void bad_feed(int feed, int feed_size);

// Checks the bounds of a run before anything is written.
int checked_simlength(int simlength, bool state_after_last_day);

}  // namespace kv::growth_detail
