// Small intestine 1 and small intestine 2 with its passage delay.
#include <array>
#include <cmath>

#include "digestion/absorption.h"
#include "digestion/acidity.h"
#include "digestion/model_math.h"
#include "digestion/stages.h"

namespace kv::digestion::stages {
namespace {

// The 16 fractions below the upper tract, in the order of the pool lists.
enum Fr { AA, PRO, NPN, ST, SS, UF, DF, LIP, FA, CAns, CAs, PPns, PPs, NPPns, NPPs, RES, fraction_count };

using Sixteen = std::array<Series, fraction_count>;

// Position in these five lists must follow Fr, because the stages pair pool, flow, share and
// starting value by index alone. A name out of place still compiles and books one fraction's
// matter under another.
constexpr std::array<S, fraction_count> pools_SI1 = {
    S::QAASI1, S::QPROSI1, S::QNPNSI1, S::QSTSI1,  S::QSSSI1,  S::QUFSI1,    S::QDFSI1,    S::QLIPSI1,
    S::QFASI1, S::QCAnsSI1, S::QCAsSI1, S::QPPnsSI1, S::QPPsSI1, S::QNPPnsSI1, S::QNPPsSI1, S::QRESSI1};
constexpr std::array<S, fraction_count> flows_SI1SI2 = {
    S::FAASI1SI2,   S::FPROSI1SI2, S::FNPNSI1SI2,  S::FSTSI1SI2,   S::FSSSI1SI2,    S::FUFSI1SI2,
    S::FDFSI1SI2,   S::FLIPSI1SI2, S::FFASI1SI2,   S::FCAnsSI1SI2, S::FCAsSI1SI2,   S::FPPnsSI1SI2,
    S::FPPsSI1SI2,  S::FNPPnsSI1SI2, S::FNPPsSI1SI2, S::FRESSI1SI2};
constexpr std::array<S, fraction_count> pools_SI2 = {
    S::QAASI2, S::QPROSI2, S::QNPNSI2, S::QSTSI2,  S::QSSSI2,  S::QUFSI2,    S::QDFSI2,    S::QLIPSI2,
    S::QFASI2, S::QCAnsSI2, S::QCAsSI2, S::QPPnsSI2, S::QPPsSI2, S::QNPPnsSI2, S::QNPPsSI2, S::QRESSI2};
constexpr std::array<S, fraction_count> flows_SI2LIC = {
    S::FAASI2LIC,   S::FPROSI2LIC, S::FNPNSI2LIC,  S::FSTSI2LIC,   S::FSSSI2LIC,    S::FUFSI2LIC,
    S::FDFSI2LIC,   S::FLIPSI2LIC, S::FFASI2LIC,   S::FCAnsSI2LIC, S::FCAsSI2LIC,   S::FPPnsSI2LIC,
    S::FPPsSI2LIC,  S::FNPPnsSI2LIC, S::FNPPsSI2LIC, S::FRESSI2LIC};
// P holds each pool's part of the total dry matter of small intestine 2; small_intestine2 uses it
// to split one common outflow over the 16 fractions.
constexpr std::array<S, fraction_count> shares_SI2 = {
    S::PAASI2, S::PPROSI2, S::PNPNSI2, S::PSTSI2,  S::PSSSI2,  S::PUFSI2,    S::PDFSI2,    S::PLIPSI2,
    S::PFASI2, S::PCAnsSI2, S::PCAsSI2, S::PPPnsSI2, S::PPPsSI2, S::PNPPnsSI2, S::PNPPsSI2, S::PRESSI2};

// A NaN compares false with 0, so a pool that holds no value keeps it instead of turning into an
// empty pool.
void floor0(double& x) {
    if (x < 0) x = 0;
}

}  // namespace

// Steps 16 pools forward minute by minute: the rates of minute t come from the pools at t - 1, the
// inflows and secretions are those of t itself. The stomach outflows must therefore be complete
// for the whole grid beforehand. The F flows and FDMSI1SI2 written here are the input of
// small_intestine2.
void small_intestine1(Context& c) {
    SeriesStore& s = c.s;
    const param_species& PM = c.PM;
    const double R = PM.RFDMSI1SI2;

    // The Series elements are views, so writing through Q or F changes the store itself, and later
    // stages find the results there under the series names.
    Sixteen Q = series_of(s, pools_SI1), F = series_of(s, flows_SI1SI2);
    Series FDMSI1SI2 = s[S::FDMSI1SI2], QDMSI1 = s[S::QDMSI1];
    Series DPROSI1 = s[S::DPROSI1], DSTSI1 = s[S::DSTSI1], DLIPSI1 = s[S::DLIPSI1];
    Series AAASI1 = s[S::AAASI1], ASSSI1 = s[S::ASSSI1], AFASI1 = s[S::AFASI1], ACASI1 = s[S::ACASI1],
           ANPPSI1 = s[S::ANPPSI1];
    Series EAASI1 = s[S::EAASI1], ENPNSI1 = s[S::ENPNSI1], EPROSI1 = s[S::EPROSI1], ELIPSI1 = s[S::ELIPSI1],
           ECASI1 = s[S::ECASI1], ENPPSI1 = s[S::ENPPSI1];
    Series FDMSTOSI1 = s[S::FDMSTOSI1], FAASTOSI1 = s[S::FAASTOSI1], FPROSTOSI1 = s[S::FPROSTOSI1],
           FNPNSTOSI1 = s[S::FNPNSTOSI1], FSTSTOSI1 = s[S::FSTSTOSI1], FSSSTOSI1 = s[S::FSSSTOSI1],
           FUFSTOSI1 = s[S::FUFSTOSI1], FDFSTOSI1 = s[S::FDFSTOSI1], FLIPSTOSI1 = s[S::FLIPSTOSI1],
           FFASTOSI1 = s[S::FFASTOSI1], FCAamnsSTOSI1 = s[S::FCAamnsSTOSI1], FCAvnsSTOSI1 = s[S::FCAvnsSTOSI1],
           FCAsSTOSI1 = s[S::FCAsSTOSI1], FPPnsSTOSI1 = s[S::FPPnsSTOSI1], FPPsSTOSI1 = s[S::FPPsSTOSI1],
           FNPPnsSTOSI1 = s[S::FNPPnsSTOSI1], FNPPsSTOSI1 = s[S::FNPPsSTOSI1], FRESSTOSI1 = s[S::FRESSTOSI1];

    // 2: prefill.
    FDMSI1SI2.fill(no_value);
    // The minute loop starts at 2, so point 1 of these flows and rates keeps no value after the
    // run.
    for (auto& x : F) x.fill(no_value);
    for (Series* x : {&DPROSI1, &DSTSI1, &DLIPSI1, &AAASI1, &ASSSI1, &AFASI1, &ACASI1, &ANPPSI1}) x->fill(no_value);
    for (auto& x : Q) x.fill(no_value);

    // 3: initial pools.
    const double ini[fraction_count] = {PM.iniQAASI1,    PM.iniQPROSI1,  PM.iniQNPNSI1,  PM.iniQSTSI1,
                                        PM.iniQSSSI1,    PM.iniQUFSI1,   PM.iniQDFSI1,   PM.iniQLIPSI1,
                                        PM.iniQFASI1,    PM.iniQCAnsSI1, PM.iniQCAsSI1,  PM.iniQPPnsSI1,
                                        PM.iniQPPsSI1,   PM.iniQNPPnsSI1, PM.iniQNPPsSI1, PM.iniQRESSI1};
    // Has to come after the prefill, which would otherwise wipe it, and before the minute loop,
    // whose first step reads point 1.
    for (int k = 0; k < fraction_count; ++k) Q[k][1] = ini[k];

    // 4: secretions, proportional to the dry matter entering.
    for (int i = 1; i <= N; ++i) {
        // Secretions need no prefill since this loop writes them at each grid point. They are
        // finished before the minute loop, which adds them to the pools.
        EAASI1[i] = PM.REAASI1 * FDMSTOSI1[i];
        ENPNSI1[i] = PM.RENPNSI1 * FDMSTOSI1[i];
        EPROSI1[i] = PM.REPROSI1 * FDMSTOSI1[i];
        ELIPSI1[i] = PM.RELIPSI1 * FDMSTOSI1[i];
        ECASI1[i] = PM.RECASI1 * FDMSTOSI1[i];
        ENPPSI1[i] = PM.RENPPSI1 * FDMSTOSI1[i];
    }

    // 5: one step per minute.
    for (int t = 2; t <= N; ++t) {
        // Each fraction loses the same proportion R of its pool per minute: with R = 0.02 a pool
        // of 50 passes on 1 in the next minute.
        for (int k = 0; k < fraction_count; ++k) F[k][t] = R * Q[k][t - 1];
        DPROSI1[t] = PM.RDPROSI1 * Q[PRO][t - 1];
        DSTSI1[t] = PM.RDSTSI1 * Q[ST][t - 1];
        DLIPSI1[t] = PM.RDLIPSI1 * Q[LIP][t - 1];
        AAASI1[t] = saturable(Q[AA][t - 1], PM.VAAASI1, PM.KAAASI1, "amino-acid absorption in small intestine 1");
        ASSSI1[t] = saturable(Q[SS][t - 1], PM.VASSSI1, PM.KASSSI1, "sugar absorption in small intestine 1");
        AFASI1[t] = saturable(Q[FA][t - 1], PM.VAFASI1, PM.KAFASI1, "fatty-acid absorption in small intestine 1");
        const double qca = Q[CAs][t - 1];
        // The flag qca > 0 is false for an empty pool and also for one holding no value. The
        // matching flag in small_intestine2 is qca != 0, which is true for NaN, so the two are not
        // interchangeable.
        ACASI1[t] = mineral_absorption(qca, qca > 0, PM.VACASI1, PM.KAACASI1, PM.KAECASI1, PM.KAPCASI1,
                                       "calcium absorption in small intestine 1");
        const double qp = Q[NPPs][t - 1];
        ANPPSI1[t] = mineral_absorption(qp, qp > 0, PM.VANPPSI1, PM.KAANPPSI1, PM.KAENPPSI1, PM.KAPNPPSI1,
                                        "phosphorus absorption in small intestine 1");

        // In these balances a hydrolysed amount leaves one pool and enters another unchanged:
        // DPROSI1 goes from PRO to AA, DSTSI1 from ST to SS, DLIPSI1 from LIP to FA. Changing one
        // side alone would create or lose matter.
        Q[AA][t] = Q[AA][t - 1] + FAASTOSI1[t] + EAASI1[t] + DPROSI1[t] - F[AA][t] - AAASI1[t];
        Q[PRO][t] = Q[PRO][t - 1] + FPROSTOSI1[t] + EPROSI1[t] - F[PRO][t] - DPROSI1[t];
        Q[NPN][t] = Q[NPN][t - 1] + FNPNSTOSI1[t] + ENPNSI1[t] - F[NPN][t];
        Q[ST][t] = Q[ST][t - 1] + FSTSTOSI1[t] - F[ST][t] - DSTSI1[t];
        Q[SS][t] = Q[SS][t - 1] + FSSSTOSI1[t] + DSTSI1[t] - F[SS][t] - ASSSI1[t];
        Q[UF][t] = Q[UF][t - 1] + FUFSTOSI1[t] - F[UF][t];
        Q[DF][t] = Q[DF][t - 1] + FDFSTOSI1[t] - F[DF][t];
        Q[LIP][t] = Q[LIP][t - 1] + FLIPSTOSI1[t] + ELIPSI1[t] - F[LIP][t] - DLIPSI1[t];
        Q[FA][t] = Q[FA][t - 1] + FFASTOSI1[t] + DLIPSI1[t] - F[FA][t] - AFASI1[t];
        // The two upper-tract flows FCAamnsSTOSI1 and FCAvnsSTOSI1 merge here; from this stage on
        // they are one fraction.
        Q[CAns][t] = Q[CAns][t - 1] + FCAamnsSTOSI1[t] + FCAvnsSTOSI1[t] - F[CAns][t];
        Q[CAs][t] = Q[CAs][t - 1] + FCAsSTOSI1[t] + ECASI1[t] - F[CAs][t] - ACASI1[t];
        Q[PPns][t] = Q[PPns][t - 1] + FPPnsSTOSI1[t] - F[PPns][t];
        Q[PPs][t] = Q[PPs][t - 1] + FPPsSTOSI1[t] - F[PPs][t];
        Q[NPPns][t] = Q[NPPns][t - 1] + FNPPnsSTOSI1[t] - F[NPPns][t];
        Q[NPPs][t] = Q[NPPs][t - 1] + FNPPsSTOSI1[t] + ENPPSI1[t] - F[NPPs][t] - ANPPSI1[t];
        Q[RES][t] = Q[RES][t - 1] + FRESSTOSI1[t] - F[RES][t];
        // The losses of a minute are each worked out from the previous pool, independently of one
        // another, so together they can exceed it. A pool of 1 without inflow that loses 0.3 by
        // passage and 0.9 by absorption would reach -0.2 and is set to 0.
        for (auto& q : Q) floor0(q[t]);
    }

    // 6 and 7: dry matter and its outflow.
    for (int t = 1; t <= N; ++t) {
        // Summed after the floor, so no negative pool lowers the dry matter. A single pool without
        // a value makes the whole sum NaN.
        double sum = 0;
        for (auto& q : Q) sum += q[t];
        QDMSI1[t] = sum;
    }
    // Equals the sum of the 16 F flows of the same minute, apart from rounding, because they all
    // use the same R and the same earlier pools. Point 1 stays without a value.
    for (int t = 2; t <= N; ++t) FDMSI1SI2[t] = R * QDMSI1[t - 1];
}

// Unlike small_intestine1, which lets each pool drain by itself, this stage first finds one
// outflow of dry matter, held back by a delay chain, and then divides it by composition. It must
// run after small_intestine1, whose flows it reads as Fin and FDMSI1SI2 and whose secretions enter
// the totals at the end.
void small_intestine2(Context& c) {
    SeriesStore& s = c.s;
    const param_species& PM = c.PM;
    const double R = PM.RFDMSI2LIC;
    constexpr double NbCA = 3.0, NbPO4 = 6.0, NbNPP = 1.5;

    Sixteen Q = series_of(s, pools_SI2), F = series_of(s, flows_SI2LIC), P = series_of(s, shares_SI2),
            Fin = series_of(s, flows_SI1SI2);
    Series QDMSI2 = s[S::QDMSI2], FDMSI2LIC = s[S::FDMSI2LIC], FDMSI1SI2 = s[S::FDMSI1SI2];
    Series QDM_1 = s[S::QDM_1], QDM_2 = s[S::QDM_2], QDM_3 = s[S::QDM_3], QDMDel = s[S::QDMDel];
    Series FDM_1_2 = s[S::FDM_1_2], FDM_2_3 = s[S::FDM_2_3], FDM_3_Del = s[S::FDM_3_Del];
    Series ICASI2 = s[S::ICASI2], INPPSI2 = s[S::INPPSI2];
    Series DPROSI2 = s[S::DPROSI2], DSTSI2 = s[S::DSTSI2], DLIPSI2 = s[S::DLIPSI2];
    Series AAASI2 = s[S::AAASI2], ANPNSI2 = s[S::ANPNSI2], ASSSI2 = s[S::ASSSI2], AFASI2 = s[S::AFASI2],
           ACASI2 = s[S::ACASI2], ANPPSI2 = s[S::ANPPSI2];
    Series ENPNSI2 = s[S::ENPNSI2], EPROSI2 = s[S::EPROSI2], ELIPSI2 = s[S::ELIPSI2];

    // 2: prefill.
    for (auto* group : {&Q, &F, &P})
        for (auto& x : *group) x.fill(no_value);
    // Clears what an earlier run left in the store. The prefill of P in the loop above matters to
    // the calculation too, because shares() relies on finding NaN there when the dry matter is 0.
    for (Series* x : {&QDMSI2, &FDM_1_2, &FDM_2_3, &FDM_3_Del, &FDMSI2LIC, &ICASI2, &INPPSI2, &DPROSI2, &DSTSI2,
                      &DLIPSI2, &AAASI2, &ANPNSI2, &ASSSI2, &AFASI2, &ACASI2, &ANPPSI2, &QDM_1, &QDM_2, &QDM_3,
                      &QDMDel})
        x->fill(no_value);

    // 3: starting point.
    const double ini[fraction_count] = {PM.iniQAASI2,    PM.iniQPROSI2,  PM.iniQNPNSI2,  PM.iniQSTSI2,
                                        PM.iniQSSSI2,    PM.iniQUFSI2,   PM.iniQDFSI2,   PM.iniQLIPSI2,
                                        PM.iniQFASI2,    PM.iniQCAnsSI2, PM.iniQCAsSI2,  PM.iniQPPnsSI2,
                                        PM.iniQPPsSI2,   PM.iniQNPPnsSI2, PM.iniQNPPsSI2, PM.iniQRESSI2};
    double sum1 = 0;
    for (int k = 0; k < fraction_count; ++k) {
        Q[k][1] = ini[k];
        sum1 += ini[k];
    }
    QDMSI2[1] = sum1;
    // The delay chain starts empty, so the initial pools count as matter already free to leave,
    // and outflow can begin at minute 2.
    QDM_1[1] = QDM_2[1] = QDM_3[1] = 0;
    QDMDel[1] = QDM_1[1] + QDM_2[1] + QDM_3[1];
    // Writes the composition at minute t: pools of 2 and 6 in a total of 8 give 0.25 and 0.75.
    // With a total of 0 the division is skipped, the prefilled NaN remains, and the second loop
    // turns it into 0, so an empty intestine passes on nothing rather than NaN.
    auto shares = [&](int t) {
        if (QDMSI2[t] != 0)
            for (int k = 0; k < fraction_count; ++k) P[k][t] = Q[k][t] / QDMSI2[t];
        for (auto& p : P)
            if (std::isnan(p[t])) p[t] = 0;
    };
    // Minute 2 already reads the shares of point 1, so they have to exist before the loop starts.
    shares(1);

    // 4: secretions.
    for (int i = 1; i <= N; ++i) {
        // Point 1 of FDMSI1SI2 holds no value, so these secretions have none there either; the
        // minute loop uses them only from point 2.
        ENPNSI2[i] = PM.RENPNSI2 * FDMSI1SI2[i];
        EPROSI2[i] = PM.REPROSI2 * FDMSI1SI2[i];
        ELIPSI2[i] = PM.RELIPSI2 * FDMSI1SI2[i];
    }

    // The delay is spread over three equal steps in series, each emptying by 1/d per minute. A
    // delay of 60 gives d = 20, so each step hands on 5 % of its content a minute.
    const double d = PM.DelaySI2LIC / 3;
    // Tested before the loop because d divides all three chain flows.
    if (d == 0) cannot_compute("the delay at the end of the small intestine is 0");
    // The chain is a tally beside the pools, not a separate store: matter in QDM_1 to QDM_3 is
    // also counted in Q and QDMSI2. Only the excess over the chain may leave. With 10 in total, 4
    // in the chain and R = 0.1, the outflow is 0.6; if the chain holds as much as the total or
    // more, it is 0.
    for (int t = 2; t <= N; ++t) {
        // 1: only the dry matter outside the delay chain leaves.
        FDMSI2LIC[t] = QDMSI2[t - 1] > QDMDel[t - 1] ? (QDMSI2[t - 1] - QDMDel[t - 1]) * R : 0;
        // 2: the delay chain.
        FDM_1_2[t] = QDM_1[t - 1] / d;
        FDM_2_3[t] = QDM_2[t - 1] / d;
        FDM_3_Del[t] = QDM_3[t - 1] / d;
        // Only dry matter arriving from small intestine 1 enters the chain. Secretions of this
        // stage go straight into the pools and are not delayed, and absorption does not reduce the
        // chain.
        QDM_1[t] = QDM_1[t - 1] + FDMSI1SI2[t] - FDM_1_2[t];
        QDM_2[t] = QDM_2[t - 1] + FDM_1_2[t] - FDM_2_3[t];
        QDM_3[t] = QDM_3[t - 1] + FDM_2_3[t] - FDM_3_Del[t];
        // FDM_3_Del is not added to any pool. Leaving QDMDel simply makes that amount available
        // for outflow from the next minute on.
        QDMDel[t] = QDM_1[t] + QDM_2[t] + QDM_3[t];
        floor0(QDMDel[t]);
        // 3: fractions leave with the composition of the previous minute.
        for (int k = 0; k < fraction_count; ++k) F[k][t] = P[k][t - 1] * FDMSI2LIC[t];
        // 4 and 5: insolubilisation.
        INPPSI2[t] = PM.RICASI2 * Fin[CAs][t] / MWCA * MWP * NbNPP;
        // No more can be made insoluble than the soluble pool held a minute ago. This cap must
        // precede the calcium line below, which uses the capped amount.
        if (!std::isnan(INPPSI2[t]) && !std::isnan(Q[NPPs][t - 1]) && INPPSI2[t] > Q[NPPs][t - 1])
            INPPSI2[t] = Q[NPPs][t - 1];
        // Calcium bound by both partners, counted in units of MWP and MWCA. If the two PP inflows
        // divided by MWP make 4 and INPPSI2 / MWP is 3, the result is 4 x 3/6 + 3/1.5 = 4, times
        // MWCA. While INPPSI2 is below its cap, the second term comes back to RICASI2 x Fin[CAs].
        ICASI2[t] = ((Fin[PPns][t] + Fin[PPs][t]) / MWP) * (NbCA / NbPO4) * MWCA + (INPPSI2[t] / MWP / NbNPP) * MWCA;
        if (!std::isnan(ICASI2[t]) && !std::isnan(Q[CAs][t - 1]) && ICASI2[t] > Q[CAs][t - 1])
            ICASI2[t] = Q[CAs][t - 1];
        // 6: hydrolysis.
        DPROSI2[t] = PM.RDPROSI2 * Q[PRO][t - 1];
        DSTSI2[t] = PM.RDSTSI2 * Q[ST][t - 1];
        DLIPSI2[t] = PM.RDLIPSI2 * Q[LIP][t - 1];
        // 7 and 8: absorption.
        AAASI2[t] = saturable(Q[AA][t - 1], PM.VAAASI2, PM.KAAASI2, "amino-acid absorption in small intestine 2");
        // Absorption from the NPN pool happens only in this part of the small intestine;
        // small_intestine1 has no such loss in its NPN balance.
        ANPNSI2[t] = saturable(Q[NPN][t - 1], PM.VANPNSI2, PM.KANPNSI2,
                               "non-protein nitrogen absorption in small intestine 2");
        ASSSI2[t] = saturable(Q[SS][t - 1], PM.VASSSI2, PM.KASSSI2, "sugar absorption in small intestine 2");
        AFASI2[t] = saturable(Q[FA][t - 1], PM.VAFASI2, PM.KAFASI2, "fatty-acid absorption in small intestine 2");
        const double qca = Q[CAs][t - 1];
        // With != 0 a pool without a value still sets the flag, and only an exactly empty one
        // clears it.
        ACASI2[t] = mineral_absorption(qca, qca != 0, PM.VACASI2, PM.KAACASI2, PM.KAECASI2, PM.KAPCASI2,
                                       "calcium absorption in small intestine 2");
        const double qp = Q[NPPs][t - 1];
        ANPPSI2[t] = mineral_absorption(qp, qp != 0, PM.VANPPSI2, PM.KAANPPSI2, PM.KAENPPSI2, PM.KAPNPPSI2,
                                        "phosphorus absorption in small intestine 2");
        // 9: pools.
        Q[AA][t] = Q[AA][t - 1] + Fin[AA][t] + DPROSI2[t] - F[AA][t] - AAASI2[t];
        Q[PRO][t] = Q[PRO][t - 1] + Fin[PRO][t] + EPROSI2[t] - F[PRO][t] - DPROSI2[t];
        Q[NPN][t] = Q[NPN][t - 1] + Fin[NPN][t] + ENPNSI2[t] - F[NPN][t] - ANPNSI2[t];
        Q[ST][t] = Q[ST][t - 1] + Fin[ST][t] - F[ST][t] - DSTSI2[t];
        Q[SS][t] = Q[SS][t - 1] + Fin[SS][t] + DSTSI2[t] - F[SS][t] - ASSSI2[t];
        Q[UF][t] = Q[UF][t - 1] + Fin[UF][t] - F[UF][t];
        Q[DF][t] = Q[DF][t - 1] + Fin[DF][t] - F[DF][t];
        Q[LIP][t] = Q[LIP][t - 1] + Fin[LIP][t] + ELIPSI2[t] - F[LIP][t] - DLIPSI2[t];
        Q[FA][t] = Q[FA][t - 1] + Fin[FA][t] + DLIPSI2[t] - F[FA][t] - AFASI2[t];
        // ICASI2 is added here and taken from CAs in the next line, so insolubilisation shifts
        // calcium between the two pools without changing their sum. INPPSI2 does the same between
        // NPPs and NPPns.
        Q[CAns][t] = Q[CAns][t - 1] + Fin[CAns][t] + ICASI2[t] - F[CAns][t];
        Q[CAs][t] = Q[CAs][t - 1] + Fin[CAs][t] - F[CAs][t] - ICASI2[t] - ACASI2[t];
        Q[PPns][t] = Q[PPns][t - 1] + Fin[PPns][t] - F[PPns][t];
        Q[PPs][t] = Q[PPs][t - 1] + Fin[PPs][t] - F[PPs][t];
        Q[NPPns][t] = Q[NPPns][t - 1] + Fin[NPPns][t] + INPPSI2[t] - F[NPPns][t];
        Q[NPPs][t] = Q[NPPs][t - 1] + Fin[NPPs][t] - F[NPPs][t] - INPPSI2[t] - ANPPSI2[t];
        Q[RES][t] = Q[RES][t - 1] + Fin[RES][t] - F[RES][t];
        // 10 to 12.
        double sum = 0;
        // Flooring comes before adding, so QDMSI2 is the sum of the pools as stored and the shares
        // taken from it add up to 1 whenever it is above 0.
        for (auto& q : Q) {
            floor0(q[t]);
            sum += q[t];
        }
        QDMSI2[t] = sum;
        // Needs QDMSI2[t] and the floored pools, and must be done before the next minute, which
        // splits its outflow by these shares.
        shares(t);
    }

    // 6: ileal aggregates and the endogenous totals of the small intestine.
    constexpr double N_to_CP = 6.25 / 2.14;
    Series FCPSI2LIC = s[S::FCPSI2LIC], FTOTNSI2LIC = s[S::FTOTNSI2LIC], FTOTLIPSI2LIC = s[S::FTOTLIPSI2LIC],
           FSUGSI2LIC = s[S::FSUGSI2LIC], FFIBSI2LIC = s[S::FFIBSI2LIC], FCASI2LIC = s[S::FCASI2LIC],
           FPHOSI2LIC = s[S::FPHOSI2LIC], FOMSI2LIC = s[S::FOMSI2LIC], FENSI2LIC = s[S::FENSI2LIC];
    Series ENPNSI = s[S::ENPNSI], ECPSI = s[S::ECPSI], ETOTNSI = s[S::ETOTNSI], ELIPSI = s[S::ELIPSI],
           EOMSI = s[S::EOMSI], EENSI = s[S::EENSI], EDMSI = s[S::EDMSI];
    Series EAASI1 = s[S::EAASI1], EPROSI1 = s[S::EPROSI1], ENPNSI1 = s[S::ENPNSI1], ELIPSI1 = s[S::ELIPSI1],
           ECASI1 = s[S::ECASI1], ENPPSI1 = s[S::ENPPSI1];
    // Runs from point 1, where the F flows hold no value, so the ileal totals have none there
    // either.
    for (int t = 1; t <= N; ++t) {
        FCPSI2LIC[t] = F[AA][t] + F[PRO][t];
        // N_to_CP is about 2.92, so an NPN flow of 0.5 adds 1.46 to the protein and amino-acid
        // flow.
        FTOTNSI2LIC[t] = N_to_CP * F[NPN][t] + FCPSI2LIC[t];
        FTOTLIPSI2LIC[t] = F[LIP][t] + F[FA][t];
        FSUGSI2LIC[t] = F[SS][t] + F[ST][t];
        FFIBSI2LIC[t] = F[UF][t] + F[DF][t];
        FCASI2LIC[t] = F[CAns][t] + F[CAs][t];
        FPHOSI2LIC[t] = F[PPns][t] + F[PPs][t] + F[NPPns][t] + F[NPPs][t];
        // FTOTNSI2LIC already contains FCPSI2LIC, and FSUGSI2LIC already contains starch; adding
        // either part again would count it twice. Calcium, phosphorus and RES stay out.
        FOMSI2LIC[t] = FTOTNSI2LIC[t] + FTOTLIPSI2LIC[t] + FSUGSI2LIC[t] + FFIBSI2LIC[t];
        // Weighted by fraction; the AA, NPN and FA flows have no term in this sum.
        FENSI2LIC[t] = 5.42 * F[PRO][t] + 4.1 * F[SS][t] + 4.16 * F[ST][t] + 4.59 * (F[DF][t] + F[UF][t]) +
                       9.36 * F[LIP][t];
        ENPNSI[t] = ENPNSI1[t] + ENPNSI2[t];
        // Amino acids are secreted only in small intestine 1, hence one EAA term beside two EPRO
        // terms.
        ECPSI[t] = EAASI1[t] + EPROSI1[t] + EPROSI2[t];
        ETOTNSI[t] = ECPSI[t] + ENPNSI[t];
        ELIPSI[t] = ELIPSI1[t] + ELIPSI2[t];
        EOMSI[t] = ETOTNSI[t] + ELIPSI[t];
        EENSI[t] = 5.42 * (EPROSI1[t] + EPROSI2[t]) + 9.36 * ELIPSI[t];
        // Organic secretions plus the calcium and phosphorus secreted in small intestine 1; small
        // intestine 2 secretes neither.
        EDMSI[t] = ETOTNSI[t] + ELIPSI[t] + ECASI1[t] + ENPPSI1[t];
    }
}

}  // namespace kv::digestion::stages
