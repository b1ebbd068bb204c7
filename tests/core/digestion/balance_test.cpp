// Identities of a whole run: what enters the tract either stays in it, is
// absorbed, is transformed by a stated rule or leaves with the faeces.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "digestion/engine.h"

namespace kv::digestion {
namespace {

// Series points count from 1, so N is also the last valid point, where the final contents are
// read.
constexpr int N = times_size;

// Runs the model once for each species and lets all the tests read the stored series. The tests
// must not change an engine, because the next one uses the same run. The test parameter is the
// configuration number, which also selects the engine.
class Balances : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        for (int k : {chicken_config, pig_config}) {
            // The configuration number is the array index, so it must stay below the array's size
            // of 3.
            engines_[k] = new DigestionEngine;
            engines_[k]->model_main(k, 1.0, Marks{});
        }
    }
    static void TearDownTestSuite() {
        // The loop variable is a reference to the pointer, so that the null is written into the
        // array itself. The slot that no species uses is null, and deleting null does nothing.
        for (auto*& e : engines_) {
            delete e;
            e = nullptr;
        }
    }
    const SeriesStore& s() const { return engines_[GetParam()]->series(); }
    bool chicken() const { return GetParam() == chicken_config; }
    // Sum of series over the points first..last.
    double sum(std::initializer_list<S> list, int first = 2, int last = N) const {
        // The range defaults to points 2 to N, which suits flows; intakes are summed with their
        // own bounds, one point earlier at both ends.
        double total = 0;
        for (S x : list)
            for (int t = first; t <= last; ++t) total += s().at(x, t);
        return total;
    }
    double at(std::initializer_list<S> list, int t) const {
        double total = 0;
        for (S x : list) total += s().at(x, t);
        return total;
    }
    static DigestionEngine* engines_[3];
};
DigestionEngine* Balances::engines_[3] = {};

// Intake of minute t - 1 enters the tract at point t: points 1..N-1 have entered.
TEST_P(Balances, FibreAndResidueAreConservedExactly) {
    // Each row names an intake, the four places that hold the fraction and its flow out. Nothing
    // is secreted or absorbed in these two balances, so no other term may be needed to close them.
    for (auto [in, sto, si1, si2, lic, fec] :
         {std::array<S, 6>{S::QUFINT, S::QUFSTO, S::QUFSI1, S::QUFSI2, S::QUFLIC, S::FUFLICFEC},
          std::array<S, 6>{S::QRESINT, S::QRESSTO, S::QRESSI1, S::QRESSI2, S::QRESLIC, S::FRESLICFEC}}) {
        const double eaten = sum({in}, 1, N - 1);
        // Contents are amounts and count once, at the last point, while the outflow is a rate per
        // point and has to be summed over the run.
        const double kept = at({sto, si1, si2, lic}, N) + sum({fec});
        EXPECT_NEAR(kept, eaten, 1e-9 * eaten) << series_name(in);
    }
}

TEST_P(Balances, PhosphorusBalance) {
    // Despite its name, this total also includes the secretion into the first intestinal part,
    // which is summed from point 2 like the other flows.
    const double eaten = sum({S::QPPINT, S::QNPPnsINT, S::QNPPsINT}, 1, N - 1) + sum({S::ENPPSI1});
    const double upper = chicken() ? at({S::QPPnsCRO, S::QPPsCRO, S::QNPPnsCRO, S::QNPPsCRO, S::QPPnsGIZ, S::QPPsGIZ,
                                         S::QNPPnsGIZ, S::QNPPsGIZ},
                                        N)
                                   : at({S::QPPnsSTO, S::QPPsSTO, S::QNPPnsSTO, S::QNPPsSTO}, N);
    // Phosphorus that has left the contents is found in the two absorption flows or in the faecal
    // flow. A flow missing from this sum would show as a shortfall against the intake.
    const double kept = upper +
                        at({S::QPPnsSI1, S::QPPsSI1, S::QNPPnsSI1, S::QNPPsSI1, S::QPPnsSI2, S::QPPsSI2,
                            S::QNPPnsSI2, S::QNPPsSI2, S::QPPnsLIC, S::QPPsLIC, S::QNPPnsLIC, S::QNPPsLIC},
                           N) +
                        sum({S::ANPPSI1, S::ANPPSI2, S::FPHOLICFEC});
    EXPECT_NEAR(kept, eaten, 1e-6 * eaten);
}

// Dry matter: intake and secretions, plus the 12.16 % that amino-acid
// degradation creates and the products of fermentation, less the uptakes of
// fermentation, the absorption and the faeces, is what the tract holds at
// the end. Floors at 0 can only add mass, and only a little.
TEST_P(Balances, DryMatterWithinTheFlooredMass) {
    // Everything that adds dry matter goes here, including what fermentation produces; what
    // fermentation takes up is counted among the losses below. Both sides are needed, as the
    // material changes from one series to another without leaving the tract.
    const double in = sum({S::QDMINT}, 1, N - 1) +
                      sum({S::ENPNSTO, S::EPROSTO, S::EAASI1, S::ENPNSI1, S::EPROSI1, S::ELIPSI1, S::ECASI1,
                           S::ENPPSI1, S::ENPNSI2, S::EPROSI2, S::ELIPSI2, S::ENPNLIC, S::EPROLIC}) +
                      0.1216 * sum({S::DAALIC}) + sum({S::PRVFALIC, S::GMICLIC});
    const double out = sum({S::UAALIC, S::UNPNLIC, S::USSLIC, S::UFALIC, S::AAASI1, S::ASSSI1, S::AFASI1, S::ACASI1,
                            S::ANPPSI1, S::AAASI2, S::ANPNSI2, S::ASSSI2, S::AFASI2, S::ACASI2, S::ANPPSI2,
                            S::ANPNLIC, S::AVFALIC, S::FDMLICFEC});
    // For the chicken the upper tract is added up from separate fractions: some are held in the
    // STO series, the mineral ones in both the CRO and GIZ series. For the pig a single total is
    // read.
    const double upper = chicken() ? at({S::QAASTO, S::QPROSTO, S::QNPNSTO, S::QSTSTO, S::QSSSTO, S::QUFSTO, S::QDFSTO,
                                         S::QLIPSTO, S::QFASTO, S::QRESSTO, S::QCAamnsCRO, S::QCAvnsCRO, S::QCAsCRO,
                                         S::QPPnsCRO, S::QPPsCRO, S::QNPPnsCRO, S::QNPPsCRO, S::QCAamnsGIZ,
                                         S::QCAvnsGIZ, S::QCAsGIZ, S::QPPnsGIZ, S::QPPsGIZ, S::QNPPnsGIZ, S::QNPPsGIZ},
                                        N)
                                   : at({S::QDMSTO}, N);
    const double held = upper + at({S::QDMSI1, S::QDMSI2, S::QDMLIC}, N);
    const double created_by_floors = held - (in - out);
    // The lower bound only allows for rounding, since a real loss of mass is an error. The upper
    // bound accepts up to 1 % of the input: for 1000 g, at most 10 g may come from the floors.
    EXPECT_GT(created_by_floors, -1e-9 * in);
    EXPECT_LT(created_by_floors, 0.01 * in);
}

TEST_P(Balances, DryMatterFlowsAreTheSumsOfTheirFractions) {
    // One early, one middle and one late point are checked, as the sum must hold at every point
    // and not only at the end.
    for (int t : {600, 5000, 14401}) {
        EXPECT_NEAR(at({S::FDMSI1SI2}, t),
                    at({S::FAASI1SI2, S::FPROSI1SI2, S::FNPNSI1SI2, S::FSTSI1SI2, S::FSSSI1SI2, S::FUFSI1SI2,
                        S::FDFSI1SI2, S::FLIPSI1SI2, S::FFASI1SI2, S::FCAnsSI1SI2, S::FCAsSI1SI2, S::FPPnsSI1SI2,
                        S::FPPsSI1SI2, S::FNPPnsSI1SI2, S::FNPPsSI1SI2, S::FRESSI1SI2},
                       t),
                    1e-12);
        EXPECT_NEAR(at({S::FDMSI2LIC}, t),
                    at({S::FAASI2LIC, S::FPROSI2LIC, S::FNPNSI2LIC, S::FSTSI2LIC, S::FSSSI2LIC, S::FUFSI2LIC,
                        S::FDFSI2LIC, S::FLIPSI2LIC, S::FFASI2LIC, S::FCAnsSI2LIC, S::FCAsSI2LIC, S::FPPnsSI2LIC,
                        S::FPPsSI2LIC, S::FNPPnsSI2LIC, S::FNPPsSI2LIC, S::FRESSI2LIC},
                       t),
                    1e-12);
        // The faecal flow has 18 fractions, two more than the 16 of the flows above: FVFALICFEC
        // and FMICLICFEC join after fermentation.
        EXPECT_NEAR(at({S::FDMLICFEC}, t),
                    at({S::FAALICFEC, S::FPROLICFEC, S::FNPNLICFEC, S::FSTLICFEC, S::FSSLICFEC, S::FUFLICFEC,
                        S::FDFLICFEC, S::FLIPLICFEC, S::FFALICFEC, S::FCAnsLICFEC, S::FCAsLICFEC, S::FPPnsLICFEC,
                        S::FPPsLICFEC, S::FNPPnsLICFEC, S::FNPPsLICFEC, S::FRESLICFEC, S::FVFALICFEC,
                        S::FMICLICFEC},
                       t),
                    1e-12);
    }
}

TEST_P(Balances, TrueDigestibilitiesAndTransitTimes) {
    const std::pair<S, S> pairs[] = {
        {S::APPILEDIGDM, S::TRUILEDIGDM},   {S::APPILEDIGCP, S::TRUILEDIGCP},   {S::APPILEDIGTOTN, S::TRUILEDIGTOTN},
        {S::APPILEDIGOM, S::TRUILEDIGOM},   {S::APPILEDIGEN, S::TRUILEDIGEN},   {S::APPFECDIGDM, S::TRUFECDIGDM},
        {S::APPFECDIGCP, S::TRUFECDIGCP},   {S::APPFECDIGCA, S::TRUFECDIGCA},   {S::APPFECDIGPHO, S::TRUFECDIGPHO},
        {S::APPFECDIGEN, S::TRUFECDIGEN},   {S::APPFECDIGTOTLIP, S::TRUFECDIGTOTLIP}};
    // True digestibility does not count the body's own secretions as undigested feed, so it can
    // equal the apparent value but not fall below it.
    for (auto [app, tru] : pairs) EXPECT_GE(at({tru}, N), at({app}, N)) << series_name(tru);
    for (auto [app, tru] : {std::pair{S::APPILEDIGSUG, S::TRUILEDIGSUG}, std::pair{S::APPILEDIGST, S::TRUILEDIGST},
                            std::pair{S::APPFECDIGSUG, S::TRUFECDIGSUG}, std::pair{S::APPFECDIGST, S::TRUFECDIGST}})
        for (int t : {12962, 13500, N}) EXPECT_NEAR(at({tru}, t), at({app}, t), 1e-15) << series_name(tru);
    // A digestibility is the share of the last day's intake not yet flowed on.
    const double I = 0.5056404 * (chicken() ? 115 : 1600);
    EXPECT_NEAR(at({S::APPILEDIGST}, N), 1 - sum({S::FSTSI2LIC}, 12962, N) / I, 1e-12);
    EXPECT_NEAR(at({S::TTSTO}, N) + at({S::TTSI}, N) + at({S::TTLIC}, N), at({S::TTTDT}, N), 1e-9);
    EXPECT_GT(at({S::TTTDT}, N), 0);
    // The three contents add up to 0.005287555, which is multiplied by the true faecal
    // digestibility, not the apparent one.
    EXPECT_NEAR(at({S::PDIGCAFEED}, N), (0.000596326 + 0.00131205 + 0.003379179) * at({S::TRUFECDIGCA}, N), 1e-15);
}

// Each test runs once per species, and the name function replaces the parameter's index with a
// readable suffix.
INSTANTIATE_TEST_SUITE_P(BothSpecies, Balances, ::testing::Values(chicken_config, pig_config),
                         [](const auto& info) { return info.param == chicken_config ? "chicken" : "pig"; });

}  // namespace
}  // namespace kv::digestion
