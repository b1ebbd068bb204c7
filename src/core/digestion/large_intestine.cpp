// Large intestine: degradation, fermentation, absorption and faecal excretion.
#include <array>
#include <cmath>

#include "digestion/absorption.h"
#include "digestion/model_math.h"
#include "digestion/stages.h"

namespace kv::digestion::stages {
namespace {

// The order is shared by pools, faecal, inflows and the start values, which are all indexed with
// these constants. VFA and MIC must stay last, because inflows ends at RES.
enum Fr { AA, PRO, NPN, ST, SS, UF, DF, LIP, FA, CAns, CAs, PPns, PPs, NPPns, NPPs, RES, VFA, MIC, fraction_count };

// One series per Fr constant, in that order. A forgotten entry would still compile, since the
// remaining elements of a std::array are value-initialised.
constexpr std::array<S, fraction_count> pools = {
    S::QAALIC,  S::QPROLIC, S::QNPNLIC,  S::QSTLIC,  S::QSSLIC,    S::QUFLIC,    S::QDFLIC,  S::QLIPLIC, S::QFALIC,
    S::QCAnsLIC, S::QCAsLIC, S::QPPnsLIC, S::QPPsLIC, S::QNPPnsLIC, S::QNPPsLIC, S::QRESLIC, S::QVFALIC, S::QMICLIC};
constexpr std::array<S, fraction_count> faecal = {
    S::FAALICFEC,   S::FPROLICFEC, S::FNPNLICFEC,  S::FSTLICFEC,   S::FSSLICFEC,    S::FUFLICFEC,
    S::FDFLICFEC,   S::FLIPLICFEC, S::FFALICFEC,   S::FCAnsLICFEC, S::FCAsLICFEC,   S::FPPnsLICFEC,
    S::FPPsLICFEC,  S::FNPPnsLICFEC, S::FNPPsLICFEC, S::FRESLICFEC, S::FVFALICFEC, S::FMICLICFEC};
// The inflows from small intestine 2 (none for VFA and MIC).
constexpr std::array<S, 16> inflows = {
    S::FAASI2LIC,   S::FPROSI2LIC, S::FNPNSI2LIC,  S::FSTSI2LIC,   S::FSSSI2LIC,    S::FUFSI2LIC,
    S::FDFSI2LIC,   S::FLIPSI2LIC, S::FFASI2LIC,   S::FCAnsSI2LIC, S::FCAsSI2LIC,   S::FPPnsSI2LIC,
    S::FPPsSI2LIC,  S::FNPPnsSI2LIC, S::FNPPsSI2LIC, S::FRESSI2LIC};

}  // namespace

// Steps the pools through the grid, each point from the one before. The small intestine 2 outflows
// and v.DailyDMInt must be ready, because inflows, secretions and the excretion weight are taken
// from them.
void large_intestine(Context& c) {
    SeriesStore& s = c.s;
    const param_species& PM = c.PM;
    const double R = PM.RFDMLICFEC;

    auto Q = series_of(s, pools);
    auto F = series_of(s, faecal);
    const auto In = series_of(s, inflows);
    Series FDMLICFEC = s[S::FDMLICFEC], QDMLIC = s[S::QDMLIC], FDMSI2LIC = s[S::FDMSI2LIC], PONDE = s[S::PONDE];
    Series DAALIC = s[S::DAALIC], DPROLIC = s[S::DPROLIC], DSTLIC = s[S::DSTLIC], DDFLIC = s[S::DDFLIC],
           DLIPLIC = s[S::DLIPLIC];
    Series UAALIC = s[S::UAALIC], UNPNLIC = s[S::UNPNLIC], USSLIC = s[S::USSLIC], UFALIC = s[S::UFALIC],
           PRVFALIC = s[S::PRVFALIC], GMICLIC = s[S::GMICLIC], ANPNLIC = s[S::ANPNLIC], AVFALIC = s[S::AVFALIC];
    Series ENPNLIC = s[S::ENPNLIC], EPROLIC = s[S::EPROLIC];

    // 2: prefill.
    for (auto* group : {&Q, &F})
        for (auto& x : *group) x.fill(no_value);
    // The flows are computed from point 2 on, so their point 1 keeps this prefill. ENPNLIC and
    // EPROLIC are left out because step 4 assigns every point.
    for (Series* x : {&FDMLICFEC, &DAALIC, &DPROLIC, &DSTLIC, &DDFLIC, &DLIPLIC, &UAALIC, &UNPNLIC, &USSLIC, &UFALIC,
                      &PRVFALIC, &GMICLIC, &ANPNLIC, &AVFALIC, &PONDE, &QDMLIC})
        x->fill(no_value);

    // 3: starting point.
    const double ini[fraction_count] = {PM.iniQAALIC,    PM.iniQPROLIC,   PM.iniQNPNLIC,  PM.iniQSTLIC,
                                        PM.iniQSSLIC,    PM.iniQUFLIC,    PM.iniQDFLIC,   PM.iniQLIPLIC,
                                        PM.iniQFALIC,    PM.iniQCAnsLIC,  PM.iniQCAsLIC,  PM.iniQPPnsLIC,
                                        PM.iniQPPsLIC,   PM.iniQNPPnsLIC, PM.iniQNPPsLIC, PM.iniQRESLIC,
                                        PM.iniQVFALIC,   PM.iniQMICLIC};
    double sum1 = 0;
    // The start values follow Fr, not the parameter table, whose columns have NPN before PRO, for
    // example.
    for (int k = 0; k < fraction_count; ++k) {
        Q[k][1] = ini[k];
        sum1 += ini[k];
    }
    QDMLIC[1] = sum1;
    // Both weight parameters are fixed for the run and proportional to the daily intake: 1000
    // gives 281.25 and 156.25.
    const double PONDE_a = 0.28125 * c.v.DailyDMInt;
    const double PONDE_b = 0.15625 * c.v.DailyDMInt;
    PONDE[1] = excretion_weight(QDMLIC[1], PONDE_a, PONDE_b);

    // 4: secretions.
    for (int i = 1; i <= N; ++i) {
        // Secretion follows the dry matter arriving at the same point, not the pools, so the whole
        // series can be computed before the time loop.
        ENPNLIC[i] = PM.RENPNLIC * FDMSI2LIC[i];
        EPROLIC[i] = PM.REPROLIC * FDMSI2LIC[i];
    }

    // All flows of a step are taken from the pools at t - 1 before any pool is updated, so the
    // order of the balances below does not affect the result.
    for (int t = 2; t <= N; ++t) {
        const double w = PONDE[t - 1];
        // Every pool leaves at the same rate and weight, so excretion keeps the composition of the
        // contents. With R 0.01, a pool of 200 and w 0.5, 1 is excreted.
        for (int k = 0; k < fraction_count; ++k) F[k][t] = (R * Q[k][t - 1]) * w;
        FDMLICFEC[t] = (R * QDMLIC[t - 1]) * w;
        DAALIC[t] = PM.RDAALIC * Q[AA][t - 1];
        DPROLIC[t] = PM.RDPROLIC * Q[PRO][t - 1];
        DSTLIC[t] = PM.RDSTLIC * Q[ST][t - 1];
        DDFLIC[t] = PM.RDDFLIC * Q[DF][t - 1];
        DLIPLIC[t] = PM.RDLIPLIC * Q[LIP][t - 1];
        // Microbial uptake, volatile fatty acid production and microbial growth all scale with the
        // SS pool alone, whatever the other pools hold. An empty SS pool stops them all.
        const double S_ = Q[SS][t - 1];
        UAALIC[t] = PM.RUAALIC * S_;
        UNPNLIC[t] = PM.RUNPNLIC * S_;
        USSLIC[t] = PM.RUSSLIC * S_;
        UFALIC[t] = PM.RUFALIC * S_;
        PRVFALIC[t] = PM.RPVFALIC * S_;
        GMICLIC[t] = PM.YG * S_;
        // At Q equal to K the uptake is half of V: Q 10, K 10 and V 4 give 40 / 20 = 2. A zero sum
        // of K and Q throws.
        ANPNLIC[t] = saturable(Q[NPN][t - 1], PM.VANPNLIC, PM.KANPNLIC,
                               "non-protein nitrogen absorption in the large intestine");
        AVFALIC[t] = saturable(Q[VFA][t - 1], PM.VAVFALIC, PM.KAVFALIC,
                               "volatile fatty acid absorption in the large intestine");

        Q[AA][t] = Q[AA][t - 1] + In[AA][t] + DPROLIC[t] - F[AA][t] - DAALIC[t] - UAALIC[t];
        Q[PRO][t] = Q[PRO][t - 1] + In[PRO][t] + EPROLIC[t] - F[PRO][t] - DPROLIC[t];
        // Degraded amino acids feed two pools: a DAALIC of 10 adds 0.16 * 10 * 1.76 = 2.816 here
        // and 8.4 to SS.
        Q[NPN][t] = Q[NPN][t - 1] + In[NPN][t] + ENPNLIC[t] + 0.16 * DAALIC[t] * 1.76 - F[NPN][t] - UNPNLIC[t] -
                    ANPNLIC[t];
        Q[ST][t] = Q[ST][t - 1] + In[ST][t] - F[ST][t] - DSTLIC[t];
        Q[SS][t] = Q[SS][t - 1] + In[SS][t] + DSTLIC[t] + DDFLIC[t] + 0.84 * DAALIC[t] - F[SS][t] - USSLIC[t];
        Q[UF][t] = Q[UF][t - 1] + In[UF][t] - F[UF][t];
        Q[DF][t] = Q[DF][t - 1] + In[DF][t] - F[DF][t] - DDFLIC[t];
        Q[LIP][t] = Q[LIP][t - 1] + In[LIP][t] - F[LIP][t] - DLIPLIC[t];
        Q[FA][t] = Q[FA][t - 1] + In[FA][t] + DLIPLIC[t] - F[FA][t] - UFALIC[t];
        // These fractions only pass through. VFA and MIC cannot join this loop, as In has no
        // element for them.
        for (int k : {CAns, CAs, PPns, PPs, NPPns, NPPs, RES}) Q[k][t] = Q[k][t - 1] + In[k][t] - F[k][t];
        Q[VFA][t] = Q[VFA][t - 1] + PRVFALIC[t] - F[VFA][t] - AVFALIC[t];
        Q[MIC][t] = Q[MIC][t - 1] + GMICLIC[t] - F[MIC][t];
        double sum = 0;
        for (auto& q : Q) {
            // Losses can exceed a pool, since some do not depend on its size: 1 with a net loss of
            // 1.5 would become -0.5 and is set to 0. This comes before the sum, so QDMLIC and the
            // next weight use the corrected pools.
            if (q[t] < 0) q[t] = 0;
            sum += q[t];
        }
        QDMLIC[t] = sum;
        PONDE[t] = excretion_weight(QDMLIC[t], PONDE_a, PONDE_b);
    }

    // 6: faecal aggregates and the endogenous totals of the large intestine.
    constexpr double N_to_CP = 6.25 / 2.14;
    Series FCPLICFEC = s[S::FCPLICFEC], FTOTNLICFEC = s[S::FTOTNLICFEC], FTOTLIPLICFEC = s[S::FTOTLIPLICFEC],
           FSUGLICFEC = s[S::FSUGLICFEC], FFIBLICFEC = s[S::FFIBLICFEC], FCALICFEC = s[S::FCALICFEC],
           FPHOLICFEC = s[S::FPHOLICFEC], FOMLICFEC = s[S::FOMLICFEC], FENLICFEC = s[S::FENLICFEC];
    Series ETOTNLIC = s[S::ETOTNLIC], EENLIC = s[S::EENLIC], EDMLIC = s[S::EDMLIC], EOMLIC = s[S::EOMLIC];
    for (int t = 1; t <= N; ++t) {
        // Microbial matter is split over three aggregates: 0.55 here, 0.125 to lipids and 0.2 to
        // sugars. The remaining 0.125 enters none of them.
        FCPLICFEC[t] = F[AA][t] + F[PRO][t] + 0.55 * F[MIC][t];
        // Non-protein nitrogen is converted before it is added: 1 counts as about 2.92.
        FTOTNLICFEC[t] = N_to_CP * F[NPN][t] + FCPLICFEC[t];
        FTOTLIPLICFEC[t] = F[LIP][t] + F[FA][t] + 0.125 * F[MIC][t];
        FSUGLICFEC[t] = F[ST][t] + F[SS][t] + F[VFA][t] + 0.2 * F[MIC][t];
        FFIBLICFEC[t] = F[UF][t] + F[DF][t];
        FCALICFEC[t] = F[CAns][t] + F[CAs][t];
        FPHOLICFEC[t] = F[PPns][t] + F[PPs][t] + F[NPPns][t] + F[NPPs][t];
        // Calcium, phosphorus and the RES fraction stay out of organic matter.
        FOMLICFEC[t] = FTOTNLICFEC[t] + FTOTLIPLICFEC[t] + FSUGLICFEC[t] + FFIBLICFEC[t];
        FENLICFEC[t] = 5.42 * F[PRO][t] + 4.1 * F[SS][t] + 4.16 * F[ST][t] + 4.59 * (F[DF][t] + F[UF][t]) +
                       9.36 * F[LIP][t];
        ETOTNLIC[t] = EPROLIC[t] + ENPNLIC[t];
        EENLIC[t] = 5.42 * EPROLIC[t];
        // Protein and non-protein nitrogen are the only secretions of this stage, so total, dry
        // and organic matter coincide; the energy above counts the protein alone.
        EDMLIC[t] = ETOTNLIC[t];
        EOMLIC[t] = EDMLIC[t];
    }
}

}  // namespace kv::digestion::stages
