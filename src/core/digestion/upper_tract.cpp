// The upper tract: the chicken's crop and gizzard, the pig's stomach.
#include <array>
#include <cmath>

#include "digestion/acidity.h"
#include "digestion/model_math.h"
#include "digestion/stages.h"

namespace kv::digestion::stages {
namespace {

// The seven mineral fractions of the upper tract, in the order
// CAamns, CAvns, CAs, PPns, PPs, NPPns, NPPs.
constexpr int CAamns = 0, CAvns = 1, CAs = 2, PPns = 3, PPs = 4, NPPns = 5, NPPs = 6;

// The mineral arrays of pools and flows share this order so that one index k, or a constant such
// as PPs, picks the same fraction in each of them. Reordering one array alone would send one
// fraction's outflow into another's pool.
constexpr std::array<S, 7> minerals_STO = {S::QCAamnsSTO, S::QCAvnsSTO, S::QCAsSTO, S::QPPnsSTO,
                                           S::QPPsSTO,    S::QNPPnsSTO, S::QNPPsSTO};
constexpr std::array<S, 7> minerals_CRO = {S::QCAamnsCRO, S::QCAvnsCRO, S::QCAsCRO, S::QPPnsCRO,
                                           S::QPPsCRO,    S::QNPPnsCRO, S::QNPPsCRO};
constexpr std::array<S, 7> minerals_GIZ = {S::QCAamnsGIZ, S::QCAvnsGIZ, S::QCAsGIZ, S::QPPnsGIZ,
                                           S::QPPsGIZ,    S::QNPPnsGIZ, S::QNPPsGIZ};
constexpr std::array<S, 7> flows_CROSTO = {S::FCAamnsCROSTO, S::FCAvnsCROSTO, S::FCAsCROSTO, S::FPPnsCROSTO,
                                           S::FPPsCROSTO,    S::FNPPnsCROSTO, S::FNPPsCROSTO};
constexpr std::array<S, 7> flows_STOSI1 = {S::FCAamnsSTOSI1, S::FCAvnsSTOSI1, S::FCAsSTOSI1, S::FPPnsSTOSI1,
                                           S::FPPsSTOSI1,    S::FNPPnsSTOSI1, S::FNPPsSTOSI1};

// The organic pools and the residue, with their outflows, in the order AA,
// PRO, NPN, ST, SS, UF, DF, LIP, FA, RES.
constexpr std::array<S, 10> organic_STO = {S::QAASTO, S::QPROSTO, S::QNPNSTO, S::QSTSTO,  S::QSSSTO,
                                           S::QUFSTO, S::QDFSTO,  S::QLIPSTO, S::QFASTO, S::QRESSTO};
constexpr std::array<S, 10> organic_STOSI1 = {S::FAASTOSI1, S::FPROSTOSI1, S::FNPNSTOSI1, S::FSTSTOSI1,
                                              S::FSSSTOSI1, S::FUFSTOSI1,  S::FDFSTOSI1,  S::FLIPSTOSI1,
                                              S::FFASTOSI1, S::FRESSTOSI1};

// Logparam is absent on purpose: the pig's stomach and the chicken's gizzard both write
// S::Logparam, so prefill_common clears it for either species.
constexpr S pig_only[] = {S::EDPHYvSTO, S::EDPHYmSTO, S::KPPnsSTOpHi, S::KPPnsSTO, S::RSPPSTO,
                          S::SPPSTO,    S::SCASTO,    S::IPPSTO,      S::DvpPPSTO, S::DmpPPSTO,
                          S::DPPSTO,    S::CHSTO,     S::pHSTO,       S::EHSTO};
// Every array of the crop and the gizzard, and the flows between them.
constexpr S crop_and_gizzard_only[] = {
    S::QCAamnsCRO,  S::QCAvnsCRO,    S::QCAsCRO,      S::QPPnsCRO,    S::QPPsCRO,     S::QNPPnsCRO,
    S::QNPPsCRO,    S::QPHYmCRO,     S::QPHYvCRO,     S::EDPHYvCRO,   S::EDPHYmCRO,   S::KPPnsCROpHi,
    S::LogparamCRO, S::KPPnsCRO,     S::RSPPCRO,      S::SPPCRO,      S::SCACRO,      S::IPPCRO,
    S::DvpPPCRO,    S::DmpPPCRO,     S::DPPCRO,       S::CHCRO,       S::pHCRO,       S::QCAamnsGIZ,
    S::QCAvnsGIZ,   S::QCAsGIZ,      S::QPPnsGIZ,     S::QPPsGIZ,     S::QNPPnsGIZ,   S::QNPPsGIZ,
    S::QPHYmGIZ,    S::QPHYvGIZ,     S::EDPHYvGIZ,    S::EDPHYmGIZ,   S::KPPnsGIZpHi, S::KPPnsGIZ,
    S::RSPPGIZ,     S::SPPGIZ,       S::SCAGIZ,       S::IPPGIZ,      S::DvpPPGIZ,    S::DmpPPGIZ,
    S::DPPGIZ,      S::CHGIZ,        S::pHGIZ,        S::EHGIZ,       S::FCAamnsCROSTO, S::FCAvnsCROSTO,
    S::FCAsCROSTO,  S::FPPnsCROSTO,  S::FPPsCROSTO,   S::FNPPnsCROSTO, S::FNPPsCROSTO, S::FPHYmCROSTO,
    S::FPHYvCROSTO};

// Needed beside the template below because a template parameter cannot be deduced from a braced
// list.
void fill_no_value(SeriesStore& s, std::initializer_list<S> list) {
    for (S x : list) s[x].fill(no_value);
}
// Takes the std::array lists as well as the plain arrays pig_only and crop_and_gizzard_only.
template <class List>
void fill_no_value(SeriesStore& s, const List& list) {
    for (S x : list) s[x].fill(no_value);
}

// Arrays every upper tract fills with no value at its start.
void prefill_common(SeriesStore& s) {
    // The loops over time start at point 2, so flows and breakdown rates keep no value at point 1.
    // Only the pools get a starting quantity there.
    fill_no_value(s, organic_STO);
    fill_no_value(s, minerals_STO);
    fill_no_value(s, organic_STOSI1);
    fill_no_value(s, flows_STOSI1);
    fill_no_value(s, {S::QPHYmSTO, S::QPHYvSTO, S::QDMSTO, S::ENPNSTO, S::EPROSTO, S::DPROSTO, S::DSTSTO,
                      S::DLIPSTO, S::FDMSTOSI1, S::FPHYmSTOSI1, S::FPHYvSTOSI1, S::Logparam});
}

// Adds the nine organic pools, the seven mineral fractions and the residue at point t. Phytases
// are not part of it. A single missing term makes the total missing, so each pool must be set at t
// before the call.
double sum_dm_STO(SeriesStore& s, int t) {
    return s[S::QAASTO][t] + s[S::QPROSTO][t] + s[S::QNPNSTO][t] + s[S::QSTSTO][t] + s[S::QSSSTO][t] +
           s[S::QUFSTO][t] + s[S::QDFSTO][t] + s[S::QLIPSTO][t] + s[S::QFASTO][t] + s[S::QCAamnsSTO][t] +
           s[S::QCAvnsSTO][t] + s[S::QCAsSTO][t] + s[S::QPPnsSTO][t] + s[S::QPPsSTO][t] + s[S::QNPPnsSTO][t] +
           s[S::QNPPsSTO][t] + s[S::QRESSTO][t];
}

// A missing value passes unchanged, since comparing it with 0 is false; only true negatives are
// raised to 0.
void floor0(double& x) {
    if (x < 0) x = 0;
}

// Point 1 of the organic pools and of the residue from the initial quantities.
void initial_organic(SeriesStore& s, const param_species& PM) {
    // Matched to organic_STO by position alone, so the two lists must change together.
    const double ini[10] = {PM.iniQAASTO, PM.iniQPROSTO, PM.iniQNPNSTO, PM.iniQSTSTO,  PM.iniQSSSTO,
                            PM.iniQUFSTO, PM.iniQDFSTO,  PM.iniQLIPSTO, PM.iniQFASTO, PM.iniQRESSTO};
    for (std::size_t k = 0; k < organic_STO.size(); ++k) s[organic_STO[k]][1] = ini[k];
}

// In the order of the CAamns to NPPs constants, because callers index the result with the same k
// as the pools.
std::array<double, 7> initial_minerals(const param_species& PM) {
    return {PM.iniQCAamnsSTO, PM.iniQCAvnsSTO, PM.iniQCAsSTO,  PM.iniQPPnsSTO,
            PM.iniQPPsSTO,    PM.iniQNPPnsSTO, PM.iniQNPPsSTO};
}

// Secretions, hydrolysis and the organic pools of step t, shared by the
// chicken's common pool and the pig's stomach. The passage flows of step t
// must already be computed.
struct OrganicPools {
    // Each member is a view into the store, not a copy: what the methods write here is what
    // sum_dm_STO and later stages read from s. The object must not outlive the store. Within a
    // step the order is secretions, passage and hydrolysis, then pools, then floor_pools.
    Series QDMINT, ENPNSTO, EPROSTO, DPROSTO, DSTSTO, DLIPSTO;
    Series QAAINT, QPROINT, QSTINT, QSSINT, QUFINT, QDFINT, QLIPINT, QRESINT;
    Series QAASTO, QPROSTO, QNPNSTO, QSTSTO, QSSSTO, QUFSTO, QDFSTO, QLIPSTO, QFASTO, QRESSTO;
    Series FAASTOSI1, FPROSTOSI1, FNPNSTOSI1, FSTSTOSI1, FSSSTOSI1, FUFSTOSI1, FDFSTOSI1, FLIPSTOSI1, FFASTOSI1,
        FRESSTOSI1;

    explicit OrganicPools(SeriesStore& s)
        : QDMINT(s[S::QDMINT]), ENPNSTO(s[S::ENPNSTO]), EPROSTO(s[S::EPROSTO]), DPROSTO(s[S::DPROSTO]),
          DSTSTO(s[S::DSTSTO]), DLIPSTO(s[S::DLIPSTO]), QAAINT(s[S::QAAINT]), QPROINT(s[S::QPROINT]),
          QSTINT(s[S::QSTINT]), QSSINT(s[S::QSSINT]), QUFINT(s[S::QUFINT]), QDFINT(s[S::QDFINT]),
          QLIPINT(s[S::QLIPINT]), QRESINT(s[S::QRESINT]), QAASTO(s[S::QAASTO]), QPROSTO(s[S::QPROSTO]),
          QNPNSTO(s[S::QNPNSTO]), QSTSTO(s[S::QSTSTO]), QSSSTO(s[S::QSSSTO]), QUFSTO(s[S::QUFSTO]),
          QDFSTO(s[S::QDFSTO]), QLIPSTO(s[S::QLIPSTO]), QFASTO(s[S::QFASTO]), QRESSTO(s[S::QRESSTO]),
          FAASTOSI1(s[S::FAASTOSI1]), FPROSTOSI1(s[S::FPROSTOSI1]), FNPNSTOSI1(s[S::FNPNSTOSI1]),
          FSTSTOSI1(s[S::FSTSTOSI1]), FSSSTOSI1(s[S::FSSSTOSI1]), FUFSTOSI1(s[S::FUFSTOSI1]),
          FDFSTOSI1(s[S::FDFSTOSI1]), FLIPSTOSI1(s[S::FLIPSTOSI1]), FFASTOSI1(s[S::FFASTOSI1]),
          FRESSTOSI1(s[S::FRESSTOSI1]) {}

    // Secretion follows the intake of the minute before, so it is zero whenever QDMINT was zero at
    // t - 1.
    void secretions(int t, const param_species& PM) {
        ENPNSTO[t] = PM.RENPNSTO * QDMINT[t - 1];
        EPROSTO[t] = PM.REPROSTO * QDMINT[t - 1];
    }
    // Each pool loses the share R of what it held at t - 1: with R = 0.02, a pool of 50 releases
    // 1. Intake arriving in the same step cannot leave before the next one.
    void passage(int t, double R) {
        FAASTOSI1[t] = R * QAASTO[t - 1];
        FPROSTOSI1[t] = R * QPROSTO[t - 1];
        FNPNSTOSI1[t] = R * QNPNSTO[t - 1];
        FSTSTOSI1[t] = R * QSTSTO[t - 1];
        FSSSTOSI1[t] = R * QSSSTO[t - 1];
        FUFSTOSI1[t] = R * QUFSTO[t - 1];
        FDFSTOSI1[t] = R * QDFSTO[t - 1];
        FLIPSTOSI1[t] = R * QLIPSTO[t - 1];
        FFASTOSI1[t] = R * QFASTO[t - 1];
        FRESSTOSI1[t] = R * QRESSTO[t - 1];
    }
    // Rates are taken from the pools before this step's intake. pools then moves each amount from
    // one pool to another.
    void hydrolysis(int t, const param_species& PM) {
        DPROSTO[t] = PM.RDPROSTO * QPROSTO[t - 1];
        DSTSTO[t] = PM.RDSTSTO * QSTSTO[t - 1];
        DLIPSTO[t] = PM.RDLIPSTO * QLIPSTO[t - 1];
    }
    // Balances over one minute. Breakdown is a transfer: DPROSTO leaves QPROSTO and enters QAASTO,
    // DSTSTO goes from starch to QSSSTO, DLIPSTO from QLIPSTO to QFASTO. For example, protein 10
    // with intake 2, secretion 0.1, outflow 0.5 and breakdown 0.2 becomes 11.4, and the 0.2
    // appears in QAASTO. QNPNSTO and QFASTO have no intake term.
    void pools(int t) {
        QAASTO[t] = QAASTO[t - 1] + QAAINT[t - 1] - FAASTOSI1[t] + DPROSTO[t];
        QPROSTO[t] = QPROSTO[t - 1] + QPROINT[t - 1] + EPROSTO[t] - FPROSTOSI1[t] - DPROSTO[t];
        QNPNSTO[t] = QNPNSTO[t - 1] + ENPNSTO[t] - FNPNSTOSI1[t];
        QSTSTO[t] = QSTSTO[t - 1] + QSTINT[t - 1] - FSTSTOSI1[t] - DSTSTO[t];
        QSSSTO[t] = QSSSTO[t - 1] + QSSINT[t - 1] - FSSSTOSI1[t] + DSTSTO[t];
        QUFSTO[t] = QUFSTO[t - 1] + QUFINT[t - 1] - FUFSTOSI1[t];
        QDFSTO[t] = QDFSTO[t - 1] + QDFINT[t - 1] - FDFSTOSI1[t];
        QLIPSTO[t] = QLIPSTO[t - 1] + QLIPINT[t - 1] - FLIPSTOSI1[t] - DLIPSTO[t];
        QFASTO[t] = QFASTO[t - 1] - FFASTOSI1[t] + DLIPSTO[t];
        QRESSTO[t] = QRESSTO[t - 1] + QRESINT[t - 1] - FRESSTOSI1[t];
    }
    // Outflow and breakdown are each a share of the same old pool, so together they can exceed
    // what is there. A negative pool would give negative flows at the next step.
    void floor_pools(int t) {
        for (Series* q : {&QAASTO, &QPROSTO, &QNPNSTO, &QSTSTO, &QSSSTO, &QUFSTO, &QDFSTO, &QLIPSTO, &QFASTO,
                          &QRESSTO})
            floor0((*q)[t]);
    }
};

// The acidity and phytate arrays of one acid compartment (the crop, the
// gizzard or the stomach).
struct AcidCompartment {
    // acid fills these by position, so a field added or moved here needs the same change there.
    Series EDPHYv, EDPHYm, KPPnspHi, Logparam, KPPns, RSPP, SPP, SCA, IPP, DvpPP, DmpPP, DPP, CH, pH;
};

// Steps of the phytate rules for one compartment at step t, reading its pools
// at t - 1.
struct PhytateRules {
    const param_species& PM;

    // Uses the pH of the previous minute because the pH of step t is computed only at the end of
    // the step.
    void activity(AcidCompartment& x, int t) const {
        const double p = x.pH[t - 1];
        x.EDPHYv[t] = plant_phytase_factor(p);
        x.EDPHYm[t] = microbial_phytase_factor(p);
    }
    // Reads the two factors at t, so activity must have run for this step. The argument g enters
    // the plant term only; the microbial term is given 1 instead. The two results are amounts,
    // later taken from PPs and added to NPPs.
    void phytase(AcidCompartment& x, int t, double QPPs, double QPHYv, double QPHYm, double g) const {
        x.DvpPP[t] = phytase_degradation(QPPs, PM.VDPHYvSTO, x.EDPHYv[t], g, QPHYv, PM.KDPHYvSTO);
        x.DmpPP[t] = phytase_degradation(QPPs, PM.VDPHYmSTO, x.EDPHYm[t], 1, QPHYm, PM.KDPHYmSTO);
    }
    // Has to precede solubility in the step, which reads Logparam at t.
    void inflection(AcidCompartment& x, int t) const {
        x.KPPnspHi[t] = inflection_pH(x.pH[t - 1]);
        x.Logparam[t] = solubility_steepness(PM.KPPnsSTOnull, PM.KPPnsSTOinf, x.KPPnspHi[t]);
    }
    // A chain within one step: KPPns from the previous pH, the rate RSPP from KPPns, the amount
    // SPP from the rate and the insoluble pool, and the calcium SCA released along with SPP.
    // Changing the order would make a link read the no value put in by the prefill.
    void solubility(AcidCompartment& x, int t, double QPPns, double QCAvns) const {
        x.KPPns[t] = soluble_share(PM.KPPnsSTOnull, PM.KPPnsSTOinf, x.Logparam[t], x.pH[t - 1]);
        x.RSPP[t] = solubilisation_rate(PM.RIPPSTO, x.KPPns[t]);
        x.SPP[t] = x.RSPP[t] * QPPns;
        x.SCA[t] = calcium_solubilised(QCAvns, x.SPP[t], PM.PCAvnsFEED, PM.PPPnsFEED);
    }
};

// All fourteen selectors have the same type, so swapping two of them compiles and silently crosses
// two series. Callers must keep the order of the AcidCompartment fields.
AcidCompartment acid(SeriesStore& s, S EDPHYv, S EDPHYm, S KPPnspHi, S Logparam, S KPPns, S RSPP, S SPP, S SCA,
                     S IPP, S DvpPP, S DmpPP, S DPP, S CH, S pH) {
    return {s[EDPHYv], s[EDPHYm], s[KPPnspHi], s[Logparam], s[KPPns], s[RSPP], s[SPP],
            s[SCA],    s[IPP],    s[DvpPP],    s[DmpPP],    s[DPP],   s[CH],   s[pH]};
}

// Endogenous summaries of the upper tract and the dry-matter outflow.
void upper_tract_end(SeriesStore& s, double R) {
    // Runs after the main loop, when QDMSTO is complete. The dry-matter outflow is the share R of
    // the total at t - 1, not a sum of the separate flows.
    Series FDMSTOSI1 = s[S::FDMSTOSI1], QDMSTO = s[S::QDMSTO];
    for (int t = 2; t <= N; ++t) FDMSTOSI1[t] = R * QDMSTO[t - 1];
    Series ETOTNSTO = s[S::ETOTNSTO], EDMSTO = s[S::EDMSTO], EOMSTO = s[S::EOMSTO], EENSTO = s[S::EENSTO];
    Series EPROSTO = s[S::EPROSTO], ENPNSTO = s[S::ENPNSTO];
    for (int t = 2; t <= N; ++t) {
        // Protein and NPN are the only secretions counted here, so the total, EDMSTO and EOMSTO
        // are equal.
        ETOTNSTO[t] = EPROSTO[t] + ENPNSTO[t];
        EDMSTO[t] = ETOTNSTO[t];
        EOMSTO[t] = EDMSTO[t];
        // The factor applies to the protein part alone; ENPNSTO adds nothing to EENSTO.
        EENSTO[t] = 5.42 * EPROSTO[t];
    }
}

}  // namespace

void clear_pig_stomach(Context& c) { fill_no_value(c.s, pig_only); }
void clear_crop_and_gizzard(Context& c) { fill_no_value(c.s, crop_and_gizzard_only); }

// Follows the feed through two linked compartments for minerals and phytases, intake to crop to
// gizzard to SI1, while the organic matter stays in one common pool. The intake series and the
// meal flags must be filled beforehand. Each step first computes flows and rates from point t - 1,
// then the balances at t, then the acidity that step t + 1 will read.
void crop_and_gizzard(Context& c) {
    SeriesStore& s = c.s;
    const param_species& PM = c.PM;
    const double R = PM.RFDMSTOSI1;
    const double CHFEED = PM.CHFEED;

    prefill_common(s);
    clear_crop_and_gizzard(c);  // this stage's own arrays
    clear_pig_stomach(c);       // and the pig's, which a chicken run does not compute
    // Must come after the clearing, which sets this array to no value. Before the first flagged
    // minute EHGIZ is not computed, yet it is added to the gizzard's CH at each step; a missing
    // value would spread to CH, pH and all the phytate rates.
    s[S::EHGIZ].fill(0);

    OrganicPools o(s);
    // The crop has its own LogparamCRO, while the gizzard below uses the shared S::Logparam.
    // Giving both the same series would let the second inflection call of a step overwrite the
    // first before solubility reads it.
    AcidCompartment cro = acid(s, S::EDPHYvCRO, S::EDPHYmCRO, S::KPPnsCROpHi, S::LogparamCRO, S::KPPnsCRO,
                               S::RSPPCRO, S::SPPCRO, S::SCACRO, S::IPPCRO, S::DvpPPCRO, S::DmpPPCRO, S::DPPCRO,
                               S::CHCRO, S::pHCRO);
    AcidCompartment giz = acid(s, S::EDPHYvGIZ, S::EDPHYmGIZ, S::KPPnsGIZpHi, S::Logparam, S::KPPnsGIZ,
                               S::RSPPGIZ, S::SPPGIZ, S::SCAGIZ, S::IPPGIZ, S::DvpPPGIZ, S::DmpPPGIZ, S::DPPGIZ,
                               S::CHGIZ, S::pHGIZ);
    const PhytateRules rules{PM};
    const auto CRO = series_of(s, minerals_CRO);
    const auto GIZ = series_of(s, minerals_GIZ);
    const auto STO = series_of(s, minerals_STO);
    const auto FCS = series_of(s, flows_CROSTO);
    const auto FSS = series_of(s, flows_STOSI1);
    Series QCAamnsINT = s[S::QCAamnsINT], QCAvnsINT = s[S::QCAvnsINT], QCAsINT = s[S::QCAsINT],
           QPPINT = s[S::QPPINT], QNPPnsINT = s[S::QNPPnsINT], QNPPsINT = s[S::QNPPsINT];
    Series QPHYmINT = s[S::QPHYmINT], QPHYvINT = s[S::QPHYvINT];
    Series QPHYmCRO = s[S::QPHYmCRO], QPHYvCRO = s[S::QPHYvCRO], QPHYmGIZ = s[S::QPHYmGIZ],
           QPHYvGIZ = s[S::QPHYvGIZ], QPHYmSTO = s[S::QPHYmSTO], QPHYvSTO = s[S::QPHYvSTO];
    Series FPHYmCROSTO = s[S::FPHYmCROSTO], FPHYvCROSTO = s[S::FPHYvCROSTO], FPHYmSTOSI1 = s[S::FPHYmSTOSI1],
           FPHYvSTOSI1 = s[S::FPHYvSTOSI1];
    Series EHGIZ = s[S::EHGIZ], QDMSTO = s[S::QDMSTO];
    const auto& flag_half = c.isMealBeginPlusHalfMRTSTO;

    // Point 1.
    initial_organic(s, PM);
    const auto ini = initial_minerals(PM);
    // The starting minerals are split evenly between crop and gizzard, so that the two add up to
    // the total in STO: 8 becomes 4 and 4.
    for (int k = 0; k < 7; ++k) {
        CRO[k][1] = ini[k] / 2;
        GIZ[k][1] = ini[k] / 2;
        STO[k][1] = ini[k];
    }
    for (Series* q : {&QPHYmCRO, &QPHYvCRO, &QPHYmGIZ, &QPHYvGIZ, &QPHYmSTO, &QPHYvSTO}) (*q)[1] = 0;
    // Needs the organic pools and STO at point 1. upper_tract_end reads it for the outflow at
    // point 2.
    QDMSTO[1] = sum_dm_STO(s, 1);
    // Only the start value: from point 2 on the crop's CH is CHFEED. A pH at point 1 is required
    // because the rules at t = 2 read it.
    cro.CH[1] = 0.00001;
    cro.pH[1] = pH_of(cro.CH[1]);
    // The gizzard starts at the cap and, with EHGIZ at 0, stays there until the first flagged
    // minute.
    giz.CH[1] = PM.CHmaxSTO;
    giz.pH[1] = pH_of(giz.CH[1]);
    EHGIZ[1] = 0;
    // Stays missing until a flagged minute has been seen, and the isnan test in step 17 relies on
    // that.
    double t_last_meal_plusHalfMRTSTO = flag_half[1] ? 1.0 : no_value;

    for (int t = 2; t <= N; ++t) {
        o.secretions(t, PM);                                               // 1
        o.passage(t, R);                                                   // 2
        // Steps 3 and 4 both read t - 1, so minerals that enter the gizzard in this step leave it
        // at the next one at the earliest.
        for (int k = 0; k < 7; ++k) FCS[k][t] = R * CRO[k][t - 1] / 2;     // 3
        for (int k = 0; k < 7; ++k) FSS[k][t] = R * GIZ[k][t - 1] / 2;     // 4
        FPHYmCROSTO[t] = R * QPHYmCRO[t - 1] / 2;                          // 5
        FPHYvCROSTO[t] = R * QPHYvCRO[t - 1] / 2;
        FPHYmSTOSI1[t] = R * QPHYmGIZ[t - 1] / 2;
        FPHYvSTOSI1[t] = R * QPHYvGIZ[t - 1] / 2;
        o.hydrolysis(t, PM);                                               // 6
        // This breakdown depends on PPs alone, neither on pH nor on phytase quantity, and adds to
        // the two phytase terms.
        cro.DPP[t] = PM.RDPPSTO * CRO[PPs][t - 1];
        giz.DPP[t] = PM.RDPPSTO * GIZ[PPs][t - 1];
        rules.activity(cro, t);                                            // 7
        rules.activity(giz, t);
        // Plant phytase is passed before microbial phytase, both as plain numbers, so a swap would
        // go unnoticed by the compiler. The crop passes 1 for g, the gizzard RDPHYvSTO.
        rules.phytase(cro, t, CRO[PPs][t - 1], QPHYvCRO[t - 1], QPHYmCRO[t - 1], 1);  // 8
        rules.phytase(giz, t, GIZ[PPs][t - 1], QPHYvGIZ[t - 1], QPHYmGIZ[t - 1], PM.RDPHYvSTO);
        rules.inflection(cro, t);                                          // 9
        rules.inflection(giz, t);
        rules.solubility(cro, t, CRO[PPns][t - 1], CRO[CAvns][t - 1]);
        rules.solubility(giz, t, GIZ[PPns][t - 1], GIZ[CAvns][t - 1]);
        // The reverse of SPP: a share of the soluble PPs returns to PPns. The same constant
        // RIPPSTO also goes into RSPP, so changing it shifts both directions.
        cro.IPP[t] = PM.RIPPSTO * CRO[PPs][t - 1];
        giz.IPP[t] = PM.RIPPSTO * GIZ[PPs][t - 1];

        // 10: crop minerals.
        CRO[CAamns][t] = CRO[CAamns][t - 1] + QCAamnsINT[t - 1] - FCS[CAamns][t];
        // SCA leaves CAvns here and enters CAs on the next line by the same amount. CAamns takes
        // no part in this exchange.
        CRO[CAvns][t] = CRO[CAvns][t - 1] + QCAvnsINT[t - 1] - cro.SCA[t] - FCS[CAvns][t];
        CRO[CAs][t] = CRO[CAs][t - 1] + QCAsINT[t - 1] + cro.SCA[t] - FCS[CAs][t];
        CRO[PPns][t] = CRO[PPns][t - 1] + QPPINT[t - 1] - cro.SPP[t] + cro.IPP[t] - FCS[PPns][t];
        // Gains what dissolves and loses what precipitates, passes on or is degraded. With PPs 4,
        // SPP 0.5, IPP 0.2, outflow 0.1 and degradation terms 0.05, 0.1 and 0.05, it stays at 4.0,
        // and the 0.2 degraded goes to NPPs below.
        CRO[PPs][t] = CRO[PPs][t - 1] + cro.SPP[t] - cro.IPP[t] - FCS[PPs][t] - cro.DvpPP[t] - cro.DmpPP[t] -
                      cro.DPP[t];
        CRO[NPPns][t] = CRO[NPPns][t - 1] + QNPPnsINT[t - 1] - FCS[NPPns][t];
        CRO[NPPs][t] = CRO[NPPs][t - 1] + QNPPsINT[t - 1] - FCS[NPPs][t] + cro.DvpPP[t] + cro.DmpPP[t] + cro.DPP[t];
        // Same reason as for the organic pools: several losses are drawn from one old quantity,
        // and the next step's flows must not turn negative.
        for (int k = 0; k < 7; ++k) floor0(CRO[k][t]);

        // 11: gizzard minerals.
        GIZ[CAamns][t] = GIZ[CAamns][t - 1] + FCS[CAamns][t] - FSS[CAamns][t];
        // The inflow is the crop's outflow of this same step, not the intake: what FCS took from
        // the crop at t arrives here at t. SCA again moves calcium from CAvns to CAs.
        GIZ[CAvns][t] = GIZ[CAvns][t - 1] + FCS[CAvns][t] - giz.SCA[t] - FSS[CAvns][t];
        GIZ[CAs][t] = GIZ[CAs][t - 1] + FCS[CAs][t] + giz.SCA[t] - FSS[CAs][t];
        GIZ[PPns][t] = GIZ[PPns][t - 1] + FCS[PPns][t] - giz.SPP[t] + giz.IPP[t] - FSS[PPns][t];
        // Same exchanges as in the crop, with the gizzard's own rates, which follow its pH. The
        // three degradation terms reappear in NPPs.
        GIZ[PPs][t] = GIZ[PPs][t - 1] + FCS[PPs][t] + giz.SPP[t] - giz.IPP[t] - FSS[PPs][t] - giz.DvpPP[t] -
                      giz.DmpPP[t] - giz.DPP[t];
        GIZ[NPPns][t] = GIZ[NPPns][t - 1] + FCS[NPPns][t] - FSS[NPPns][t];
        GIZ[NPPs][t] = GIZ[NPPs][t - 1] + FCS[NPPs][t] - FSS[NPPs][t] + giz.DvpPP[t] + giz.DmpPP[t] + giz.DPP[t];
        for (int k = 0; k < 7; ++k) floor0(GIZ[k][t]);

        // 12: mineral totals, the crop taken at the previous minute.
        for (int k = 0; k < 7; ++k) {
            // A derived total: nothing in the loop feeds STO back into the crop or the gizzard. It
            // needs the gizzard's pools at t, already floored.
            STO[k][t] = CRO[k][t - 1] + GIZ[k][t];
            floor0(STO[k][t]);
        }

        // Organic intake enters the common pool directly and does not pass through the crop's or
        // gizzard's own arrays.
        o.pools(t);  // 13

        // 14: phytases.
        QPHYmCRO[t] = QPHYmCRO[t - 1] + QPHYmINT[t - 1] - FPHYmCROSTO[t];
        // Phytases only enter and leave; no term breaks them down. The crop's outflow is the
        // gizzard's inflow in the lines below.
        QPHYvCRO[t] = QPHYvCRO[t - 1] + QPHYvINT[t - 1] - FPHYvCROSTO[t];
        floor0(QPHYmCRO[t]);
        floor0(QPHYvCRO[t]);
        QPHYmGIZ[t] = QPHYmGIZ[t - 1] + FPHYmCROSTO[t] - FPHYmSTOSI1[t];
        QPHYvGIZ[t] = QPHYvGIZ[t - 1] + FPHYvCROSTO[t] - FPHYvSTOSI1[t];
        floor0(QPHYmGIZ[t]);
        floor0(QPHYvGIZ[t]);
        // Summed after the floors of both parts and with both at t.
        QPHYmSTO[t] = QPHYmCRO[t] + QPHYmGIZ[t];
        QPHYvSTO[t] = QPHYvCRO[t] + QPHYvGIZ[t];

        // Has to run before the total in step 16, which must add floored pools.
        o.floor_pools(t);  // 15
        floor0(QPHYmSTO[t]);
        floor0(QPHYvSTO[t]);

        QDMSTO[t] = sum_dm_STO(s, t);  // 16

        // 17: acidity.
        cro.CH[t] = CHFEED;
        // Set before EHGIZ is computed, so m is 0 in the flagged minute itself.
        if (flag_half[static_cast<std::size_t>(t)]) t_last_meal_plusHalfMRTSTO = t;
        if (!std::isnan(t_last_meal_plusHalfMRTSTO)) {
            const double m = t - t_last_meal_plusHalfMRTSTO;
            // The secretion stored at t acts on CH only at t + 1, through EHGIZ[t - 1].
            EHGIZ[t] = h_secretion(PM.GmaxSTO, PM.CHhalfSTO, PM.CHmaxSTO, m);
        }
        // A flagged minute throws away the accumulated acid and restarts from the crop's CH. With
        // a flag at t = 30, CH[30] is CHFEED and CH[31] is CHFEED + EHGIZ[30]. The crop's CH at t
        // must therefore be set first.
        giz.CH[t] = flag_half[static_cast<std::size_t>(t)] ? cro.CH[t] : giz.CH[t - 1] + EHGIZ[t - 1];
        // Applies to both branches, so even the value taken over at a reset cannot exceed the cap.
        if (giz.CH[t] > PM.CHmaxSTO) giz.CH[t] = PM.CHmaxSTO;
        cro.pH[t] = pH_of(cro.CH[t]);
        giz.pH[t] = pH_of(giz.CH[t]);
    }
    upper_tract_end(s, R);
}

// The pig has a single compartment: intake goes straight into the stomach, and its pools are the
// STO arrays themselves rather than totals. The steps follow the same scheme as in
// crop_and_gizzard, with rates from t - 1, balances at t and acidity last. Intake series and
// isMealBeginning must be ready before the call.
void pig_stomach(Context& c) {
    SeriesStore& s = c.s;
    const param_species& PM = c.PM;
    const double R = PM.RFDMSTOSI1;

    prefill_common(s);
    clear_pig_stomach(c);       // this stage's own arrays
    clear_crop_and_gizzard(c);  // and the chicken's, which a pig run does not compute
    // Comes after the clearing because EHSTO is in pig_only. Zeros keep CH defined until the first
    // meal starts.
    s[S::EHSTO].fill(0);

    OrganicPools o(s);
    // Uses S::Logparam, the series the gizzard writes in a chicken run.
    AcidCompartment sto = acid(s, S::EDPHYvSTO, S::EDPHYmSTO, S::KPPnsSTOpHi, S::Logparam, S::KPPnsSTO,
                               S::RSPPSTO, S::SPPSTO, S::SCASTO, S::IPPSTO, S::DvpPPSTO, S::DmpPPSTO, S::DPPSTO,
                               S::CHSTO, S::pHSTO);
    const PhytateRules rules{PM};
    const auto Q = series_of(s, minerals_STO);
    const auto F = series_of(s, flows_STOSI1);
    Series QCAamnsINT = s[S::QCAamnsINT], QCAvnsINT = s[S::QCAvnsINT], QCAsINT = s[S::QCAsINT],
           QPPINT = s[S::QPPINT], QNPPnsINT = s[S::QNPPnsINT], QNPPsINT = s[S::QNPPsINT];
    Series QPHYmINT = s[S::QPHYmINT], QPHYvINT = s[S::QPHYvINT];
    Series QPHYmSTO = s[S::QPHYmSTO], QPHYvSTO = s[S::QPHYvSTO], FPHYmSTOSI1 = s[S::FPHYmSTOSI1],
           FPHYvSTOSI1 = s[S::FPHYvSTOSI1];
    Series EHSTO = s[S::EHSTO], QDMSTO = s[S::QDMSTO];
    // The acid restarts in the minute a meal begins, whereas the gizzard uses the flag set later,
    // isMealBeginPlusHalfMRTSTO.
    const auto& flag = c.isMealBeginning;

    initial_organic(s, PM);
    const auto ini = initial_minerals(PM);
    for (int k = 0; k < 7; ++k) Q[k][1] = ini[k];
    // Must follow the organic and mineral start values, since it adds them up.
    QDMSTO[1] = sum_dm_STO(s, 1);
    QPHYmSTO[1] = 0;
    QPHYvSTO[1] = 0;
    // Starts at the cap and holds there until the first meal, like the gizzard.
    sto.CH[1] = PM.CHmaxSTO;
    sto.pH[1] = pH_of(sto.CH[1]);
    double t_last_meal = flag[1] ? 1.0 : no_value;

    for (int t = 2; t <= N; ++t) {
        o.secretions(t, PM);  // 1
        o.passage(t, R);      // 2
        // Minerals leave at the full share R, as the organic pools do.
        for (int k = 0; k < 7; ++k) F[k][t] = R * Q[k][t - 1];
        FPHYmSTOSI1[t] = R * QPHYmSTO[t - 1];
        FPHYvSTOSI1[t] = R * QPHYvSTO[t - 1];
        o.hydrolysis(t, PM);  // 3
        sto.DPP[t] = PM.RDPPSTO * Q[PPs][t - 1];
        rules.activity(sto, t);                                                               // 4
        // Needs the factors that activity has just written at t. The previous quantities of PPs
        // and of both phytases are used, so this step's intake is not yet acted on.
        rules.phytase(sto, t, Q[PPs][t - 1], QPHYvSTO[t - 1], QPHYmSTO[t - 1], PM.RDPHYvSTO);  // 5
        rules.inflection(sto, t);                                                             // 6
        rules.solubility(sto, t, Q[PPns][t - 1], Q[CAvns][t - 1]);
        sto.IPP[t] = PM.RIPPSTO * Q[PPs][t - 1];

        // May stand before or after the minerals: the two groups share no term within a step. What
        // it does need is secretions, passage and hydrolysis at t.
        o.pools(t);  // 7 (with the residue of 8)

        // 8: minerals.
        Q[CAamns][t] = Q[CAamns][t - 1] + QCAamnsINT[t - 1] - F[CAamns][t];
        // Calcium dissolved with the phytate moves from CAvns to CAs, the same amount on both
        // lines.
        Q[CAvns][t] = Q[CAvns][t - 1] + QCAvnsINT[t - 1] - sto.SCA[t] - F[CAvns][t];
        Q[CAs][t] = Q[CAs][t - 1] + QCAsINT[t - 1] + sto.SCA[t] - F[CAs][t];
        // SPP and IPP appear here with opposite signs to those in PPs, so dissolving and
        // precipitating only shift quantity between the two.
        Q[PPns][t] = Q[PPns][t - 1] + QPPINT[t - 1] - sto.SPP[t] + sto.IPP[t] - F[PPns][t];
        Q[PPs][t] = Q[PPs][t - 1] + sto.SPP[t] - sto.IPP[t] - F[PPs][t] - sto.DvpPP[t] - sto.DmpPP[t] - sto.DPP[t];
        Q[NPPns][t] = Q[NPPns][t - 1] + QNPPnsINT[t - 1] - F[NPPns][t];
        // Receives the three degradation terms that PPs has just lost, so degradation changes the
        // form and not the sum.
        Q[NPPs][t] = Q[NPPs][t - 1] + QNPPsINT[t - 1] - F[NPPs][t] + sto.DvpPP[t] + sto.DmpPP[t] + sto.DPP[t];

        // 9: phytases.
        QPHYmSTO[t] = QPHYmSTO[t - 1] + QPHYmINT[t - 1] - FPHYmSTOSI1[t];
        QPHYvSTO[t] = QPHYvSTO[t - 1] + QPHYvINT[t - 1] - FPHYvSTOSI1[t];

        // 10: floors.
        o.floor_pools(t);
        // Placed after all the balances and before the total. The balances read only t - 1 and the
        // rates, so none of them sees an unfloored pool.
        for (int k = 0; k < 7; ++k) floor0(Q[k][t]);
        floor0(QPHYmSTO[t]);
        floor0(QPHYvSTO[t]);

        QDMSTO[t] = sum_dm_STO(s, t);  // 11

        // 12: acidity, reset at each meal start.
        const bool reset = flag[static_cast<std::size_t>(t)] != 0;
        // Set before EHSTO, so the secretion stored in the first minute of a meal is the one for
        // elapsed time 0.
        if (reset) t_last_meal = t;
        if (!std::isnan(t_last_meal)) EHSTO[t] = h_secretion(PM.GmaxSTO, PM.CHhalfSTO, PM.CHmaxSTO, t - t_last_meal);
        // At a meal start the EHSTO of the minute before is dropped and CH returns to the feed's
        // value. For a meal at t = 500, CH[500] is CHFEED and CH[501] is CHFEED + EHSTO[500], up
        // to the cap.
        sto.CH[t] = reset ? PM.CHFEED : sto.CH[t - 1] + EHSTO[t - 1];
        if (sto.CH[t] > PM.CHmaxSTO) sto.CH[t] = PM.CHmaxSTO;
        // Must be written in each step: activity, inflection and solubility read it at t + 1.
        sto.pH[t] = pH_of(sto.CH[t]);
    }
    upper_tract_end(s, R);
}

}  // namespace kv::digestion::stages
