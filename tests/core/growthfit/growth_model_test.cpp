/*
 * Checks the pig and broiler growth models from their parts up to whole runs: intake curves,
 * protein curve, body allometry, plan decoding, then daily simulation. A run goes through
 * FuncBase, or step by step: setup writes the state of day 1, then for day i the phase picks a
 * diet, day computes intake and deposition, and next_day writes the state of day i + 1. Expected
 * numbers come from closed forms, from an independent computation or from a second run. Result
 * arrays are indexed from day 1, and several tests reuse one result object for many runs, so a run
 * must not depend on what an earlier one left there.
 */
#include "growthfit/growth_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/errors.h"

namespace kv {
namespace {

// Two fixture feeds with every column the models read fixed here (the
// reference script growth_model_reference.py holds the same numbers).
feed_type grower_feed() {
    // The Dig_ fields are percentages of the matching contents: LysT 10.2 with Dig_Lys 87.8 gives
    // 10.2 * 87.8 / 100 = 8.9556 of digestible lysine per unit of intake.
    feed_type f;
    f.FoodNameT = "fixture grower";
    f.DMT = 873, f.AshT = 54, f.FatT = 24, f.CPT = 201, f.StarchT = 438, f.SugarsT = 37.1;
    f.OM_GT = 88.4, f.Fat_GT = 46.8, f.CP_GT = 85.1;
    f.LysT = 10.2, f.MetT = 3.1, f.CysT = 3.3, f.TrpT = 2.2, f.ThrT = 7.0, f.PheT = 9.2, f.TyrT = 6.4;
    f.LeuT = 15.0, f.IleT = 7.8, f.ValT = 9.2, f.HisT = 5.0, f.ArgT = 11.5;
    f.Dig_N = 86.5, f.Dig_Lys = 87.8, f.Dig_Met = 89, f.Dig_Cys = 82, f.Dig_Trp = 85, f.Dig_Thr = 84;
    f.Dig_Phe = 87, f.Dig_Tyr = 87, f.Dig_Leu = 88, f.Dig_Ile = 86, f.Dig_Val = 84, f.Dig_His = 88;
    f.Dig_Arg = 90;
    return f;
}

// Lower than the grower feed in protein and in each amino acid, so a change of diet shows up
// clearly: in the pig reference run, PD drops from 124.4 on day 4 to 83.3 on day 5, the first day
// on this feed.
feed_type finisher_feed() {
    feed_type f;
    f.FoodNameT = "fixture finisher";
    f.DMT = 870, f.AshT = 50, f.FatT = 30, f.CPT = 150, f.StarchT = 480, f.SugarsT = 40;
    f.OM_GT = 86, f.Fat_GT = 50, f.CP_GT = 82;
    f.LysT = 7.0, f.MetT = 2.2, f.CysT = 2.6, f.TrpT = 1.5, f.ThrT = 5.0, f.PheT = 6.8, f.TyrT = 4.8;
    f.LeuT = 11.5, f.IleT = 5.6, f.ValT = 7.0, f.HisT = 3.8, f.ArgT = 8.6;
    f.Dig_N = 83, f.Dig_Lys = 86, f.Dig_Met = 88, f.Dig_Cys = 80, f.Dig_Trp = 82, f.Dig_Thr = 80;
    f.Dig_Phe = 85, f.Dig_Tyr = 85, f.Dig_Leu = 86, f.Dig_Ile = 84, f.Dig_Val = 82, f.Dig_His = 86;
    f.Dig_Arg = 88;
    return f;
}

// Plans name feeds by their position counted from 1, so "1" is the grower and "2" the finisher.
std::vector<feed_type> fixture_feeds() { return {grower_feed(), finisher_feed()}; }

// A plan row: feed 1, feed 2, condition, value, and optionally the third diet.
PlanRow plan(const std::string& d1, const std::string& d2, const std::string& cond, const std::string& value,
             const std::string& d3 = "", const std::string& cond3 = "", const std::string& value3 = "") {
    // The fields are text, because decoding and its failures are under test too. Condition "0"
    // means no switch, "1" a switch by age and "2" a switch by weight. The third diet does not
    // follow the argument order: its value sits in field 13, ahead of the feed in 15 and the
    // condition in 16.
    PlanRow p;
    p[1] = "1";
    p[2] = "fixture plan";
    p[3] = d1;
    p[4] = d2;
    p[5] = cond;
    p[6] = value;
    p[13] = value3;
    p[15] = d3;
    p[16] = cond3;
    return p;
}

// Built on the first call and then shared by the tests. It is handed out as const, so a test that
// needs other coefficients has to change a copy.
const PigSheets& pig_sheets() {
    static const PigSheets s = PigSheets::builtin();
    return s;
}
const BroilerSheets& broiler_sheets() {
    static const BroilerSheets s = BroilerSheets::builtin();
    return s;
}

// The order is Precocity, meanPD, FI50, FI100, BW_init; the last one becomes BW[1].
const GrowthParameters pig_X{0.012, 140, 24, 36, 25};
const GrowthParameters broiler_X{0.04, 12, 0.95, 1.6, 0.045};

// ---------------------------------------------------------------------------
// Intake curves

TEST(IntakeCurve, PigCurvePassesThroughItsAnchors) {
    // Base curve: 0.75 * 50^0.6 = 7.84..., 0.75 * 100^0.6 = 11.88...
    struct Case { double FI50, FI100; };
    // Both anchors of a case lie on the same side of the base curve: 5 / 8 and 7 / 11 are below
    // 7.84 and 11.88, the other four pairs above. 25 / 28 is nearly flat and 20 / 60 triples
    // between the anchors.
    for (const Case& c : {Case{24, 36}, Case{18, 30}, Case{25, 28}, Case{5, 8}, Case{7, 11}, Case{20, 60}}) {
        SCOPED_TRACE(std::to_string(c.FI50) + " / " + std::to_string(c.FI100));
        const IntakeCurve k = pig_intake_curve(c.FI50, c.FI100);
        EXPECT_NEAR(k.NEI(50), c.FI50, 1e-12 * c.FI50);
        EXPECT_NEAR(k.NEI(100), c.FI100, 1e-12 * c.FI100);
    }
}

// No curve of the family is fitted when the anchors straddle the base curve, and both are then
// ignored: with 5 / 30, NEI(50) is 7.84 and not 5, and NEI(100) is 11.89 and not 30.
TEST(IntakeCurve, AnchorsOnOppositeSidesGiveTheBaseCurve) {
    const IntakeCurve k = pig_intake_curve(5, 30);  // below and above the base curve
    for (double bw : {1.0, 25.0, 50.0, 100.0, 180.0}) EXPECT_NEAR(k.NEI(bw), 0.75 * std::pow(bw, 0.6), 1e-13 * k.NEI(bw));
}

// One anchor on the base curve is enough for the refusal; the other one in each call lies off it.
// The anchor is spelled exp(b * log(W)), and pow could differ from that in the last bit, so
// changing the form may move it off the curve.
TEST(IntakeCurve, AnchorsOnTheBaseCurveAreRefused) {
    EXPECT_THROW(pig_intake_curve(0.75 * std::exp(0.6 * std::log(50.0)), 36), ModelError);
    EXPECT_THROW(pig_intake_curve(24, 0.75 * std::exp(0.6 * std::log(100.0))), ModelError);
    EXPECT_THROW(broiler_intake_curve(0.4, 0.8 * std::exp(0.7 * std::log(2.0))), ModelError);
}

TEST(IntakeCurve, BroilerCurvePassesThroughItsAnchors) {
    // Base curve: 0.8 at 1 kg, 1.2996 at 2 kg; both anchors on the same side.
    struct Case { double Y1, Y2; };
    // The first three pairs lie below the base curve at both weights, the last two above it.
    for (const Case& c : {Case{0.4, 0.7}, Case{0.5, 0.9}, Case{0.3, 0.5}, Case{1.0, 1.5}, Case{0.9, 1.6}}) {
        SCOPED_TRACE(std::to_string(c.Y1) + " / " + std::to_string(c.Y2));
        const IntakeCurve k = broiler_intake_curve(c.Y1, c.Y2);
        EXPECT_NEAR(k.NEI(1), c.Y1, 1e-12);
        EXPECT_NEAR(k.NEI(2), c.Y2, 1e-12);
    }
}

// ---------------------------------------------------------------------------
// Protein curve and body allometry

TEST(GrowthCurves, GompertzCurveReachesTheFinalProteinAfterTheAnchorLength) {
    // Closed form of dP/dt = k P ln(Pmat / P): P(t) = Pmat * (P0 / Pmat)^exp(-k t).
    struct Case { double k, meanPD, P0; int duration; };
    // meanPD is in g per day and protein in kg, hence the division by 1000. The first case has to
    // reach 3.7 + 100 * 140 / 1000 = 17.7 kg after 100 days, and the second 0.007 + 42 * 45 / 1000
    // = 1.897 kg after 42.
    for (const Case& c : {Case{0.012, 140, 3.7, 100}, Case{0.03, 45, 0.007, 42}, Case{0.005, 120, 5, 20}}) {
        const GompertzCurve g = gompertz_curve(c.k, c.meanPD, c.P0, c.duration);
        EXPECT_DOUBLE_EQ(g.Prot_final, c.P0 + c.duration * c.meanPD / 1000);
        // Pmat is the quantity solved for: putting it back into the closed form must lead from P0
        // to the target in exactly the anchor length.
        const double P_end = g.Pmat * std::pow(c.P0 / g.Pmat, std::exp(-c.k * c.duration));
        EXPECT_NEAR(P_end, g.Prot_final, 1e-12 * g.Prot_final);
    }
    // None of these has a solution. With k or the duration at 0 the exponent exp(-k t) is 1, so P
    // stays at P0 whatever Pmat is; with P0 at 0 the curve never leaves 0.
    EXPECT_THROW(gompertz_curve(0, 140, 3.7, 100), ModelError);
    EXPECT_THROW(gompertz_curve(0.012, 140, 3.7, 0), ModelError);
    EXPECT_THROW(gompertz_curve(0.012, 140, 0, 100), ModelError);
}

TEST(GrowthCurves, InitialLipidCompletesTheEmptyBody) {
    const AnimalSheet& s = pig_sheets().feuil3;
    const double eBW = 22.0, Prot = 3.5;
    // Solves the allometry for lipid: the empty body in g is P_allom * protein^B_allom + L_allom *
    // lipid^B_allom, with both masses in g. The lines below run the formula forward and must get
    // the 22 kg back.
    const double Lip = initial_lipid(eBW, Prot, s);
    ASSERT_GT(Lip, 0);
    const double back = (s.P_allom * std::pow(1000 * Prot, s.B_allom) + s.L_allom * std::pow(1000 * Lip, s.B_allom)) / 1000;
    EXPECT_NEAR(back, eBW, 1e-10);
    // Protein alone accounts for (or exceeds) the empty body: no lipid.
    EXPECT_EQ(initial_lipid(s.P_allom * std::pow(1000 * Prot, s.B_allom) / 1000, Prot, s), 0);
    // At 10 kg the protein share already exceeds the body, so the remainder is negative; the
    // answer is then exactly 0 and no root of a negative number is taken.
    EXPECT_EQ(initial_lipid(10, Prot, s), 0);
}

// ---------------------------------------------------------------------------
// Plan decoding and diet phases

TEST(PreparedPlan, PhaseOfADay) {
    struct Case {
        const char* name;
        PlanRow row;
        double age, BW;
        int phase;
    };
    // A threshold counts as reached at equality, and the phase depends only on the age and weight
    // passed in, so a weight that falls back returns to phase 1. The third diet is tested first:
    // at age 75 it wins with a threshold of 70 although the second diet's 80 is not reached. Text
    // that the plan does not need, such as the value under condition 0 or the condition of a blank
    // or zero third diet, is not converted and may be junk.
    const Case cases[] = {
        {"no condition, value ignored", plan("1", "2", "0", "junk"), 500, 500, 1},
        {"age below", plan("1", "2", "1", "65"), 64, 90, 1},
        {"age reached", plan("1", "2", "1", "65"), 65, 0, 2},
        {"weight below", plan("1", "2", "2", "60"), 200, 59.999, 1},
        {"weight reached", plan("1", "2", "2", "60"), 0, 60, 2},
        {"weight falls back", plan("1", "2", "2", "60"), 0, 59, 1},
        {"third before second", plan("1", "2", "1", "80", "3", "1", "70"), 75, 0, 3},
        {"third after second", plan("1", "2", "1", "70", "3", "1", "80"), 75, 0, 2},
        {"third wins", plan("1", "2", "1", "70", "3", "2", "50"), 75, 55, 3},
        {"third diet 0", plan("1", "2", "1", "70", "0", "1", "10"), 75, 0, 2},
        {"third without condition", plan("1", "2", "1", "70", "3", "0", "junk"), 75, 0, 2},
        {"blank third diet", plan("1", "2", "1", "70", "  ", "x", "y"), 75, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreparedPlan::decode(c.row).phase(c.age, c.BW), c.phase);
    }
}

// A blank second diet fails, while a blank third diet merely means there is none. Decimal text
// such as "65.5" or "3.0" is refused, not truncated. The error comes from decode itself, before a
// model exists.
TEST(PreparedPlan, FieldsThatAreNotIntegersFail) {
    for (const PlanRow& row : {plan("x", "2", "0", ""), plan("1", "", "0", ""), plan("1", "2", "1", "65.5"),
                               plan("1", "2", "2", ""), plan("1", "2", "0", "", "3.0"),
                               plan("1", "2", "0", "", "3", "age"), plan("1", "2", "0", "", "3", "1", "")}) {
        EXPECT_THROW(PreparedPlan::decode(row), ConversionError);
    }
}

// ---------------------------------------------------------------------------
// Pig model

// The SID field of each amino-acid row, for feeds where one row is scarce.
constexpr double feed_type::*sid_field[14] = {&feed_type::Dig_N,   &feed_type::Dig_Lys, &feed_type::Dig_Met,
                                              &feed_type::Dig_Cys, &feed_type::Dig_Trp, &feed_type::Dig_Thr,
                                              &feed_type::Dig_Phe, &feed_type::Dig_Tyr, &feed_type::Dig_Leu,
                                              &feed_type::Dig_Ile, &feed_type::Dig_Val, &feed_type::Dig_His,
                                              &feed_type::Dig_Arg, nullptr};

// Independent values from growth_model_reference.py (pig, Age_init 70,
// 12 days, feed 1 until the start-of-day weight reaches 28 kg, then feed 2).
TEST(PigGrowthModel, WholeRunMatchesIndependentComputation) {
    // BW, Prot and Lip are the state at the start of the day in kg, PD and LD the deposition
    // during it in g, and FI_tot the intake summed up to its end. So Prot on day 2 is 3.72727 +
    // 114.352 / 1000 = 3.84162.
    struct Day { int i, feed; double BW, FI_tot, Prot, Lip, PD, LD; };
    const Day expected[] = {
        {1, 1, 25, 1.3097731741457681, 3.7272694444601377, 3.2874968618073575, 114.35219737156972, 115.89659719529595},
        {2, 1, 25.725175297269789, 2.6568625426241166, 3.8416216418317073, 3.4033934590026536, 117.63253710052332, 120.29986644696325},
        {3, 1, 26.470426104232892, 4.0421444882261675, 3.9592541789322304, 3.5236933254496168, 120.99013862050479, 124.81863541754687},
        {4, 1, 27.23618302225514, 5.4664921233290258, 4.0802443175527356, 3.6485119608671637, 124.42469007117759, 129.45223077519415},
        {5, 2, 28.022871768112232, 6.9278054656696764, 4.204669007623913, 3.7779641916423579, 83.305788452243178, 162.73877778098409},
        {6, 2, 28.608669765644695, 8.4186551486013812, 4.2879747960761563, 3.940702969423342, 85.005949982019828, 166.84058593806202},
        {7, 2, 29.206044136843229, 9.9394968185332857, 4.3729807460581762, 4.1075435553614037, 86.732390922304603, 171.0107941767067},
        {8, 2, 29.815156459359592, 11.490781454888845, 4.459713136980481, 4.2785543495381102, 88.484828030565637, 175.24853657529215},
        {9, 2, 30.4361653593499, 13.07295453690554, 4.5481979650110462, 4.4538028861134027, 90.262928918263924, 179.55280605794167},
        {10, 2, 31.069226167877979, 14.686455182625641, 4.6384608939293104, 4.6333556921713441, 92.066310419262678, 183.92244971686844},
        {11, 2, 31.714490567553021, 16.33171526159996, 4.7305272043485731, 4.8172781418882122, 93.894537048852953, 188.35616440416464},
        {12, 2, 32.372106230241862, 18.009158483073694, 4.8244217413974262, 5.0056343062923769, 95.747119568006568, 192.8524926357982},
    };
    const auto feeds = fixture_feeds();
    // The switch falls on day 5: day 4 starts at 27.24 kg, below 28, and day 5 at 28.02 kg.
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "2", "2", "28"));
    auto r = std::make_unique<PigGrowthResult>();
    ASSERT_TRUE(model.FuncBase(pig_X, RunSpan::of(70, 12), *r));
    EXPECT_EQ(r->simlength, 12);
    const double tol = 1e-10;
    for (const Day& d : expected) {
        SCOPED_TRACE(d.i);
        EXPECT_EQ(r->Diet[d.i], d.feed);
        // Day 1 has the initial age itself, so day 12 has age 81.
        EXPECT_EQ(r->Agemm[d.i], 70 + d.i - 1);
        EXPECT_NEAR(r->BW[d.i], d.BW, tol * d.BW);
        EXPECT_NEAR(r->FI_tot[d.i], d.FI_tot, tol * d.FI_tot);
        EXPECT_NEAR(r->Prot[d.i], d.Prot, tol * d.Prot);
        EXPECT_NEAR(r->Lip[d.i], d.Lip, tol * d.Lip);
        EXPECT_NEAR(r->PD[d.i], d.PD, tol * d.PD);
        EXPECT_NEAR(r->LD[d.i], d.LD, tol * d.LD);
    }
    // Twelve simulated days also leave a thirteenth state, the animal after the last day.
    EXPECT_NEAR(r->BW[13], 33.042216446786163, tol * 33);
    EXPECT_NEAR(r->Prot[13], 4.9201688609654326, tol * 5);
    EXPECT_NEAR(r->Lip[13], 5.1984867989281751, tol * 5);
}

// Independent values from growth_model_reference.py for runs through each
// branch of the protein deposition response, energy-limited: the parabola
// below its vertex, the parabola beyond BWPDmax (negative marginal response)
// and the linear response. Diet 2 then diet 1 from age 65, or the reverse.
TEST(PigGrowthModel, ResponseBranchesMatchIndependentComputation) {
    struct Run {
        GrowthParameters X;
        int Age_init;
        int d1, d2, cond, value;
        double PD1, LD1, PD10, FI_tot10, BW11, Prot11, Lip11;
    };
    // In these three runs the age threshold lies five days after the initial age, so the diet
    // changes on day 6. PD1 and PD10 are therefore taken on different feeds.
    const Run runs[] = {
        {{0.002, 60, 24, 36, 22}, 60, 2, 1, 1, 65, 55.646096844849559, 125.54645812320152, 63.537873504525024, 12.531770729966967, 26.410852896966325, 3.8693101735530409, 4.0760740109684912},
        {{0.012, 140, 24, 36, 80}, 150, 1, 2, 1, 155, 140.59928118110489, 437.63035096929713, 139.32698061524792, 34.519213694108061, 90.347570634690172, 13.526656751239855, 22.211582622487573},
        {{0.003, 60, 30, 40, 22}, 60, 2, 1, 1, 65, 55.92385898611861, 195.79469588421196, 63.295902388150147, 16.340170871192246, 27.035787368461879, 3.8696474239040839, 4.8711189033558471},
    };
    const auto feeds = fixture_feeds();
    auto r = std::make_unique<PigGrowthResult>();
    const double tol = 1e-10;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.X.BW_init);
        const PigGrowthModel model(pig_sheets(), feeds,
                                   plan(std::to_string(run.d1), std::to_string(run.d2), std::to_string(run.cond),
                                        std::to_string(run.value)));
        model.FuncBase(run.X, RunSpan::of(run.Age_init, 10), *r);
        EXPECT_NEAR(r->PD[1], run.PD1, tol * run.PD1);
        EXPECT_NEAR(r->LD[1], run.LD1, tol * run.LD1);
        EXPECT_NEAR(r->PD[10], run.PD10, tol * run.PD10);
        EXPECT_NEAR(r->FI_tot[10], run.FI_tot10, tol * run.FI_tot10);
        EXPECT_NEAR(r->BW[11], run.BW11, tol * run.BW11);
        EXPECT_NEAR(r->Prot[11], run.Prot11, tol * run.Prot11);
        EXPECT_NEAR(r->Lip[11], run.Lip11, tol * run.Lip11);
        // If amino acids limited a day, PD would equal their limit and the figures above would say
        // nothing about the energy response.
        for (int i = 1; i <= 10; ++i) EXPECT_LT(r->PD[i], r->PD_AA_allowed[i]);  // energy-limited
    }
}

// The parabolic response passes through (1, 0) and (x_AL, PotPD_EN) with
// slope mPD at x_AL. With t = x_AL - 1, its vertex lies at
// 1 + t (2 PotPD_EN - mPD t) / (2 (PotPD_EN - mPD t)) and its maximum is
// (2 PotPD_EN - mPD t)^2 / (4 (PotPD_EN - mPD t)): PDmaxE_AL is that maximum,
// not the value at x_AL.
TEST(PigGrowthModel, ParabolicResponsePeaksAtItsVertex) {
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(pig_sheets(), feeds, plan("2", "1", "1", "65"));
    auto r = std::make_unique<PigGrowthResult>();
    model.FuncBase({0.002, 60, 24, 36, 22}, RunSpan::of(60, 10), *r);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // With u = x - 1 the parabola is a u + b u^2, where a = (2P - m t) / t and b = (m t - P) /
        // t^2. For t = 1, P = 50 and m = 20 that gives a = 80 and b = -30: the vertex is at u = 80
        // / 60 = 1.333, where the value is 53.33, above the 50 at x_AL.
        const double t = r->x_AL[i] - 1, P = r->PotPD_EN[i], m = r->mPD[i];
        // A positive slope at x_AL puts the vertex beyond x_AL. Together with P / t > m, which
        // makes the parabola open downwards, this is why the maximum must exceed PDE_Actual in the
        // last check.
        ASSERT_GT(m, 0);
        ASSERT_GT(P / t, m);  // the parabolic branch
        EXPECT_NEAR(r->F[i], 1 + t * (2 * P - m * t) / (2 * (P - m * t)), 1e-12 * r->F[i]);
        EXPECT_NEAR(r->PDmaxE_AL[i], (2 * P - m * t) * (2 * P - m * t) / (4 * (P - m * t)), 1e-12 * r->PDmaxE_AL[i]);
        EXPECT_NEAR(r->PDE_Actual[i], P, 1e-12 * P);
        EXPECT_GT(r->PDmaxE_AL[i], r->PDE_Actual[i]);
    }
}

// One amino acid at a time is made scarce (SID 1 %) on day 1: a candidate of
// the amino-acid limit then sets it alone; cystine and tyrosine act only
// through their pooled values with methionine and phenylalanine; crude
// protein is no candidate at all.
TEST(PigGrowthModel, AminoAcidLimitCandidates) {
    // What is expected to set the limit when the row is scarce: the row's own value, one of the
    // two pools, or nothing. The values 0 and below are mere tags and are never used as an index.
    enum { self = 0, pooled_met_cys = -1, pooled_phe_tyr = -2, none = -3 };
    const int limit_of_row[14] = {0,    none, self, self, pooled_met_cys, self, self,
                                  self, pooled_phe_tyr, self, self, self, self, self};
    const AminoAcidSheet& aa = pig_sheets().feuil1;
    // Each partner's intake less AA_m is weighted with its own kAA before the two are added, and
    // the sum is divided by the joint body content. A surplus of one partner can therefore make up
    // for a lack of the other.
    auto pooled = [&](const PigGrowthResult& r, int a, int b) {
        return ((r.AAdig_intake[a][1] - r.AA_m[a][1]) * aa.kAA[a] + (r.AAdig_intake[b][1] - r.AA_m[b][1]) * aa.kAA[b]) /
               (aa.AaBody[a] + aa.AaBody[b]);
    };
    // One feed, one day and no switch, with the same parameters each time, so two results differ
    // by the feed alone. The model and its feeds are gone when the caller reads the result, which
    // must stand on its own.
    auto run = [&](const feed_type& f, PigGrowthResult& r) {
        const std::vector<feed_type> feeds{f};
        PigGrowthModel(pig_sheets(), feeds, plan("1", "0", "0", "")).FuncBase(pig_X, RunSpan::of(70, 1), r);
    };
    // The row of PD_NAA that a scarce amino-acid row makes the day's limit.
    const int naa_row_of[14] = {0, 0, 1, 2, 11, 3, 4, 5, 12, 6, 7, 8, 9, 10};
    auto base = std::make_unique<PigGrowthResult>();
    run(grower_feed(), *base);
    auto r = std::make_unique<PigGrowthResult>();
    for (int j = 1; j <= 13; ++j) {
        SCOPED_TRACE(j);
        feed_type f = grower_feed();
        // Amino-acid rows count from 1 and sid_field from 0, so j = 2 changes Dig_Lys.
        f.*sid_field[j - 1] = 1;
        if (j == 8) f.Dig_Phe = 50;  // phenylalanine alone would still cover tyrosine's share
        run(f, *r);
        // Scarce crude protein must leave the day exactly as the base feed has it, so for j = 1
        // the base run supplies the expected rows and limit.
        const int row = j == 1 ? base->PD_AA_row[1] : naa_row_of[j];
        EXPECT_EQ(r->PD_AA_row[1], row);
        EXPECT_EQ(r->PD_AA_allowed[1], r->PD_NAA[row]);
        EXPECT_EQ(r->PD_AA_limited_row[1], j == 1 ? base->PD_AA_limited_row[1] : row);
        EXPECT_DOUBLE_EQ(r->PD_MetCys[1], pooled(*r, 3, 4));
        EXPECT_DOUBLE_EQ(r->PD_PheTyr[1], pooled(*r, 7, 8));
        switch (limit_of_row[j]) {
            case self: EXPECT_EQ(r->PD_AA_allowed[1], r->PD_KAa[j][1]); break;
            case pooled_met_cys: EXPECT_EQ(r->PD_AA_allowed[1], r->PD_MetCys[1]); break;
            case pooled_phe_tyr: EXPECT_EQ(r->PD_AA_allowed[1], r->PD_PheTyr[1]); break;
            case none: EXPECT_EQ(r->PD_AA_allowed[1], base->PD_AA_allowed[1]); break;
        }
        // The row's own value lies below the limit that was used. Had it been a candidate, the
        // minimum would have picked it, so this shows that it was left out.
        if (limit_of_row[j] != self) {
            EXPECT_GT(r->PD_AA_allowed[1], r->PD_KAa[j][1]);
        }
    }
}

TEST(PigGrowthModel, SeriesInvariantsOfARun) {
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "2", "1", "100"));
    auto r = std::make_unique<PigGrowthResult>();
    model.FuncBase(pig_X, RunSpan::of(70, 60), *r);
    double sum = 0;
    int limited_days = 0;
    for (int i = 1; i <= 60; ++i) {
        SCOPED_TRACE(i);
        sum += r->FI_actual[i];
        EXPECT_DOUBLE_EQ(r->FI_tot[i], sum);
        // A run under a plan feeds exactly FI_al, which is also why rate_ratio is 1 below.
        EXPECT_EQ(r->FI_actual[i], r->FI_al[i]);
        EXPECT_DOUBLE_EQ(r->x_actual[i], r->x_AL[i]);  // NE intake computed two ways
        EXPECT_EQ(r->rate_ratio[i], 1);
        // The gain of day i needs the weight at the start of day i + 1, so on day 60 this reads
        // the state stored after the last day.
        EXPECT_EQ(r->gBW[i], r->BW[i + 1] - r->BW[i]);
        EXPECT_LE(r->PD[i], r->PD_AA_allowed[i]);
        EXPECT_LE(r->PD[i], r->PD_AAfree[i]);
        // A day limited by amino acids names its row, a day limited by energy none.
        ASSERT_GE(r->PD_AA_row[i], 1);
        ASSERT_LE(r->PD_AA_row[i], 12);
        // The comparison is strict: a day on which the energy-based value just equals the
        // amino-acid limit counts as limited by energy and gets 0. PD_AA_row names the lowest
        // candidate on both kinds of day.
        EXPECT_EQ(r->PD_AA_limited_row[i], r->PD_AAfree[i] > r->PD_AA_allowed[i] ? r->PD_AA_row[i] : 0);
        limited_days += r->PD_AA_limited_row[i] != 0;
        // Age switch: feed 2 from age 100 on (day 31).
        EXPECT_EQ(r->Diet[i], 70 + i - 1 >= 100 ? 2 : 1);
        // Digestible lysine: 10 * content% * SID% / 100 * intake.
        const feed_type& f = feeds[static_cast<std::size_t>(r->Diet[i] - 1)];
        // The content in percent is LysT / 10, 1.02 for the grower, so the factor 10 of the rule
        // cancels out here.
        EXPECT_NEAR(r->AAdig_intake[2][i], f.LysT * f.Dig_Lys / 100 * r->FI_actual[i], 1e-12);
    }
    EXPECT_EQ(r->FI_tot[1], r->FI_actual[1]);
    // The run has days of both kinds, so the rule above is seen both ways.
    EXPECT_GT(limited_days, 0);
    EXPECT_LT(limited_days, 60);
}

TEST(PigGrowthModel, WeightSwitchIsDecidedEveryDayOnTheStartOfDayWeight) {
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "2", "2", "28"));
    auto r = std::make_unique<PigGrowthResult>();
    // setup has to come first, because phase_of_day reads BW[1] on the first pass.
    model.setup(pig_X, RunSpan::of(70, 10), *r);
    std::vector<int> phases;
    for (int i = 1; i <= 10; ++i) {
        // This must stand between next_day of day 6, which writes BW[7], and phase_of_day of day
        // 7, which reads it. Earlier it would be overwritten, later it would be ignored.
        if (i == 7) r->BW[i] = 27.5;  // the animal falls back below the switch weight
        const int ph = model.phase_of_day(*r, i);
        phases.push_back(ph);
        model.day(*r, i, model.diet(ph));
        model.next_day(*r, i);
    }
    // Day 7 goes back to phase 1 and day 8 to phase 2 again, so the switch keeps no memory of
    // having happened.
    EXPECT_EQ(phases, (std::vector<int>{1, 1, 1, 1, 2, 2, 1, 2, 2, 2}));
}

// The feed fed on each day of a run with three diets (Age_init 70, so day i
// has age 69 + i). Feed 3 is a copy of feed 1: only the feed number tells
// which diet was fed. The weight case switches on day 6 (start-of-day weight
// 28.17 kg, computed independently).
TEST(PigGrowthModel, ThirdDietTakesOverFromItsOwnThreshold) {
    struct Case {
        const char* name;
        PlanRow row;
        int first2, first3;  // first day of feed 2 and of feed 3 (99: never)
    };
    // Ages turn into days by subtracting 69: 72 is day 3, 75 day 6 and 80 day 11. In the first
    // case the second diet would be due on day 11, but the third has held since day 6 and keeps
    // winning. In the fourth case feed 9 does not exist, and the run still succeeds because a diet
    // is looked up only on a day it is fed.
    const Case cases[] = {
        {"third by age before the second", plan("1", "2", "1", "80", "3", "1", "75"), 99, 6},
        {"third by age after the second", plan("1", "2", "1", "75", "3", "1", "80"), 6, 11},
        {"third by weight after the second by age", plan("1", "2", "1", "72", "3", "2", "28"), 3, 6},
        {"second never fed when the third wins on the same day", plan("1", "9", "1", "75", "3", "1", "75"), 99, 6},
        {"third without a condition is never fed", plan("1", "2", "1", "75", "3", "0", "70"), 6, 99},
    };
    const std::vector<feed_type> feeds{grower_feed(), finisher_feed(), grower_feed()};
    auto r = std::make_unique<PigGrowthResult>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PigGrowthModel model(pig_sheets(), feeds, c.row);
        ASSERT_NO_THROW(model.FuncBase(pig_X, RunSpan::of(70, 20), *r));
        for (int i = 1; i <= 20; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r->Diet[i], i >= c.first3 ? 3 : i >= c.first2 ? 2 : 1);
            // Phase and feed number agree only because these plans put feeds 1, 2 and 3 in that
            // order.
            EXPECT_EQ(r->phase[i], r->Diet[i]);
        }
    }
}

TEST(PigGrowthModel, RunLengthLimits) {
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "0", "0", ""));
    auto r = std::make_unique<PigGrowthResult>();
    const GrowthParameters X{0.01, 150, 24, 36, 25};
    // A marker that no run can produce: if the state after day 499 were not stored, the comparison
    // below would fail. Index 500 is the last one in use, so 500 days plus a following state do
    // not fit.
    r->BW[500] = -1;
    model.FuncBase(X, RunSpan::of(1, 499), *r);
    EXPECT_GT(r->BW[500], r->BW[499]);
    EXPECT_TRUE(std::isfinite(r->Lip[500]));
    EXPECT_THROW(model.FuncBase(X, RunSpan::of(1, 500), *r), ModelError);
    // Without the state after the last day, 500 days fit.
    RunSpan span = RunSpan::of(1, 500);
    span.state_after_last_day = false;
    EXPECT_NO_THROW(model.FuncBase(X, span, *r));
    // A run shorter than its anchor length (and none at all) is fine.
    span = {1, 100, 30, true};
    model.FuncBase(X, span, *r);
    // The span holds the first age, the anchor length, the days to simulate and whether the state
    // after the last day is kept: here a curve anchored to 100 days of which 30 are run.
    EXPECT_EQ(r->simlength, 30);
    span.simlength = 0;
    model.FuncBase(X, span, *r);
    // Even with no days to simulate, setup has written the initial state.
    EXPECT_EQ(r->BW[1], 25);
    // A first age beyond any data set's ages is refused before its days are numbered.
    for (int age : {1000000, -1000000}) EXPECT_NO_THROW(model.FuncBase(X, RunSpan::of(age, 10), *r)) << age;
    // The loop ended with -1000000, so day 10 has that age plus 9.
    EXPECT_EQ(r->Agemm[10], -1000000 + 9);
    // The limit is one million either way, inclusive. Near the ends of the int range, adding the
    // day number could overflow, which is undefined for signed integers. The smallest int is
    // written as a difference because 2147483648 is not an int literal.
    for (int age : {1000001, 2147483647, -2147483647 - 1})
        EXPECT_THROW(model.FuncBase(X, RunSpan::of(age, 10), *r), ModelError) << age;
}

TEST(PigGrowthModel, DifferentRunLengthKeepsTheAnchoredProteinCurve) {
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "0", "0", ""));
    auto anchored = std::make_unique<PigGrowthResult>();
    auto longer = std::make_unique<PigGrowthResult>();
    model.FuncBase(pig_X, RunSpan::of(70, 40), *anchored);
    // Anchored to 40 days but run for 80. The protein curve depends on the anchor length alone, so
    // the shared days must agree to the last bit.
    model.FuncBase(pig_X, RunSpan{70, 40, 80, false}, *longer);
    EXPECT_EQ(longer->gompertz.Pmat, anchored->gompertz.Pmat);
    // Day 41 is included because the 40-day run also stored the state after its last day.
    for (int i = 1; i <= 41; ++i) EXPECT_EQ(longer->BW[i], anchored->BW[i]);
    EXPECT_EQ(longer->Agemm[80], 149);
}

TEST(PigGrowthModel, NegativeLipidLeavesTheBodyToProtein) {
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "0", "0", ""));
    auto r = std::make_unique<PigGrowthResult>();
    model.setup(pig_X, RunSpan::of(70, 5), *r);
    model.day(*r, 1, model.diet(1));
    // Replaced between day and next_day, so next_day works with it: Lip[2] becomes Lip[1] -
    // (Lip[1] + 0.5) = -0.5 kg.
    r->LD[1] = -1000 * (r->Lip[1] + 0.5);  // more lipid lost than the body holds
    model.next_day(*r, 1);
    const AnimalSheet& s = pig_sheets().feuil3;
    EXPECT_LT(r->Lip[2], 0);
    // The stored lipid stays negative, but the body weight counts it as nothing. Raising a
    // negative mass to a fractional power would give NaN and spoil the days that follow.
    EXPECT_NEAR(r->eBW[2], s.P_allom * std::pow(1000 * r->Prot[2], s.B_allom) / 1000, 1e-13 * r->eBW[2]);
}

TEST(PigGrowthModel, InitialLipidZeroWhenProteinFillsTheBody) {
    // A very lean allometry: protein alone exceeds the empty body weight.
    PigSheets sheets = pig_sheets();
    // Changes the local copy; the sheets shared by the other tests keep their value.
    sheets.feuil3.P_allom = 40;
    const auto feeds = fixture_feeds();
    const PigGrowthModel model(sheets, feeds, plan("1", "0", "0", ""));
    auto r = std::make_unique<PigGrowthResult>();
    model.setup(pig_X, RunSpan::of(70, 3), *r);
    EXPECT_EQ(r->Lip[1], 0);
}

TEST(PigGrowthModel, RunsThatCannotBeComputedFail) {
    auto feeds = fixture_feeds();
    auto r = std::make_unique<PigGrowthResult>();
    struct Case { const char* name; PlanRow row; GrowthParameters X; };
    feed_type no_energy;  // all zero: NE 0
    // Becomes feed 3, behind the two fixture feeds.
    feeds.push_back(no_energy);
    // A bad feed number is an error of the run, not of the plan, and appears only when the diet is
    // due: feed 9 with age 72 fails on day 3 of 10. Infinite intake must also end in a ModelError
    // and not in infinite results.
    const Case cases[] = {
        {"feed number outside the table", plan("4", "0", "0", ""), pig_X},
        {"feed number 0", plan("0", "0", "0", ""), pig_X},
        {"second diet outside the table once fed", plan("1", "9", "1", "72"), pig_X},
        {"diet without net energy", plan("3", "0", "0", ""), pig_X},
        {"no initial weight", plan("1", "0", "0", ""), {0.012, 140, 24, 36, 0}},
        {"no precocity", plan("1", "0", "0", ""), {0, 140, 24, 36, 25}},
        {"anchor on the base curve", plan("1", "0", "0", ""), {0.012, 140, 0.75 * std::exp(0.6 * std::log(50.0)), 36, 25}},
        {"overflowing intake", plan("1", "0", "0", ""), {0.012, 140, 1e300, 1e307, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands outside the expectation, so construction has to succeed for each of these cases
        // and the error has to come from FuncBase.
        const PigGrowthModel model(pig_sheets(), feeds, c.row);
        EXPECT_THROW(model.FuncBase(c.X, RunSpan::of(70, 10), *r), ModelError);
    }
    // A diet outside the table that is never fed is no error.
    const PigGrowthModel unused(pig_sheets(), feeds, plan("1", "9", "1", "200"));
    // The last simulated age is 79, far below 200, so feed 9 is never looked up.
    EXPECT_NO_THROW(unused.FuncBase(pig_X, RunSpan::of(70, 10), *r));
    // Plan index outside the table.
    PlanTable plans;
    plans[1] = plan("1", "0", "0", "");
    // Plans are numbered 1 to 1000, and the constructor itself refuses an index outside that
    // range.
    EXPECT_THROW(PigGrowthModel(pig_sheets(), feeds, plans, 0), ModelError);
    EXPECT_THROW(PigGrowthModel(pig_sheets(), feeds, plans, 1001), ModelError);
    EXPECT_NO_THROW(PigGrowthModel(pig_sheets(), feeds, plans, 1));
}

TEST(PigGrowthModel, AFailedRunKeepsTheDaysAlreadySimulatedFinite) {
    auto feeds = fixture_feeds();
    feeds.push_back(feed_type{});  // feed 3: no energy
    // Age 75 is day 6, so five days are complete before the feed without energy is reached.
    const PigGrowthModel model(pig_sheets(), feeds, plan("1", "3", "1", "75"));
    auto r = std::make_unique<PigGrowthResult>();
    EXPECT_THROW(model.FuncBase(pig_X, RunSpan::of(70, 10), *r), ModelError);
    // BW[i + 1] includes BW[6], the state that next_day wrote before day 6 failed.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(std::isfinite(r->LD[i]) && std::isfinite(r->BW[i + 1]));
}

// ---------------------------------------------------------------------------
// Broiler model

// Independent values from growth_model_reference.py (broiler, 45 days, feed 1
// and from day 12 on feed 2, both sexes: feather loss from day 29, 1 % from 42).
TEST(BroilerGrowthModel, WholeRunMatchesIndependentComputation) {
    // Weights are in kg except FW, which is in g like PD and LD. The chosen days lie around the
    // changes: the feed on day 12, feather loss from day 29 and its flat rate from day 42. Both
    // sexes have the same figures on day 1 and first differ in BW on day 2, 0.057603 against
    // 0.057642.
    struct Day { int sex, i, feed; double BW, FI_tot, eFFBP, eFFBL, FW, PD, LD; };
    const Day expected[] = {
        {1, 1, 1, 0.044999999999999998, 0.0096876978307217573, 0.0064898426533225176, 0.0043058513633576542, 1.217063754956458, 0.76991568287951917, 0.29414200698982995},
        {1, 2, 1, 0.057602688392975242, 0.021244610075384217, 0.0072597583362020365, 0.0045999933703474837, 1.5588283151118569, 0.8716467194909161, 0.38244742086530509},
        {1, 11, 1, 0.14625273097202979, 0.1771173042386531, 0.019814486590906916, 0.0087336162440644974, 3.9025404859393302, 1.993342535041164, 0.68082880923174194},
        {1, 12, 2, 0.1600535375087199, 0.20193096404278377, 0.021807829125948079, 0.0094144450532962394, 4.2649820596539154, 1.3089147652868118, 1.3161243980058164},
        {1, 28, 2, 0.39552810518325365, 0.78956197152705576, 0.053436373407628197, 0.040236979878616234, 10.396679162794333, 2.7706505380967918, 2.8606746287759788},
        {1, 29, 2, 0.4160110925100603, 0.84069480430751609, 0.056207023945724986, 0.043097654507392211, 10.926749955626647, 2.8584406029513234, 3.0128752524728166},
        {1, 30, 2, 0.43717102110862816, 0.89383397158360101, 0.059065464548676311, 0.046110529759865029, 11.473925279063355, 2.9692207377840059, 3.1588915715846131},
        {1, 41, 2, 0.72649105643632872, 1.6276270073471331, 0.098111194536765589, 0.090408686593635518, 18.921660540725878, 4.2712472450455383, 5.2256523029527422},
        {1, 42, 2, 0.75827034086607548, 1.7094416261205461, 0.10238244178181113, 0.095634338896588261, 19.736593606494385, 4.4938373927541617, 5.4031792741688927},
        {1, 45, 2, 0.86143918558413712, 1.9720268715339815, 0.11631102567043484, 0.11254082458249214, 22.378757462891659, 4.9568102543897714, 6.1082467979788886},
        {0, 1, 1, 0.044999999999999998, 0.0096876978307217573, 0.0064898426533225176, 0.0043058513633576542, 1.217063754956458, 0.76991568287951917, 0.29414200698982995},
        {0, 2, 1, 0.057642094295278001, 0.021250272586876923, 0.0072597583362020365, 0.0045999933703474837, 1.5598785944798268, 0.87131665548660808, 0.3830632200181317},
        {0, 11, 1, 0.14628815393297379, 0.1771699438133123, 0.019818470696917504, 0.0087353612443353719, 3.9034714175274354, 1.9938497937304154, 0.68089841746901136},
        {0, 12, 2, 0.16008297582705525, 0.20198697983623137, 0.021812320490647921, 0.0094162596618043836, 4.2657546594576097, 1.3092716094166896, 1.3162329234458736},
        {0, 28, 2, 0.3953264212893467, 0.7895218862575708, 0.053440801871055696, 0.040231516450759411, 10.391457841100006, 2.7700014188801667, 2.8590579680435426},
        {0, 29, 2, 0.41577950737763075, 0.84063266083934929, 0.056210803289935864, 0.043090574418802957, 10.920759099872964, 2.8049975438740051, 3.0394915923993548},
        {0, 30, 2, 0.43661039399555718, 0.89371889914509983, 0.059015800833809869, 0.046130066011202314, 11.45943324906162, 2.9051472636991158, 3.1880563296133224},
        {0, 41, 2, 0.70891511323740863, 1.6209139297924626, 0.095142167032166394, 0.091452145689670597, 18.47072145270652, 3.534461374807921, 5.4583358138037141},
        {0, 42, 2, 0.73646433035717307, 1.7008705504020443, 0.098676628406974318, 0.096910481503474311, 19.177467390552906, 4.4712132545468073, 5.2112441880203004},
        {0, 45, 2, 0.83763916662795279, 1.9576924745232116, 0.11236901635118324, 0.11332138175432131, 21.769683011411143, 4.8500821628962116, 5.9472081014730094},
    };
    const auto feeds = fixture_feeds();
    auto r = std::make_unique<BroilerGrowthResult>();
    for (int sex : {1, 0}) {
        // The age threshold is compared with the days since the first one, i - 1, so 11 is reached
        // on day 12.
        const BroilerGrowthModel model(broiler_sheets(), feeds, plan("1", "2", "1", "11"), sex);
        model.FuncBase(broiler_X, RunSpan::of(1, 45), *r);
        const double tol = 1e-10;
        for (const Day& d : expected) {
            if (d.sex != sex) continue;
            SCOPED_TRACE("sex " + std::to_string(sex) + " day " + std::to_string(d.i));
            EXPECT_EQ(r->Diet[d.i], d.feed);
            EXPECT_NEAR(r->BW[d.i], d.BW, tol * d.BW);
            EXPECT_NEAR(r->FI_tot[d.i], d.FI_tot, tol * d.FI_tot);
            EXPECT_NEAR(r->eFFBP[d.i], d.eFFBP, tol * d.eFFBP);
            EXPECT_NEAR(r->eFFBL[d.i], d.eFFBL, tol * d.eFFBL);
            EXPECT_NEAR(r->FW[d.i], d.FW, tol * d.FW);
            EXPECT_NEAR(r->PD[d.i], d.PD, tol * d.PD);
            EXPECT_NEAR(r->LD[d.i], d.LD, tol * d.LD);
        }
        EXPECT_NEAR(r->BW[46], sex == 1 ? 0.89814812128933819 : 0.8735163396004012, 1e-10);
    }
}

// The broiler's candidates: tyrosine alone is one, methionine alone,
// cystine alone and crude protein are not (methionine + cystine is).
TEST(BroilerGrowthModel, AminoAcidLimitCandidates) {
    auto run = [&](const feed_type& f, BroilerGrowthResult& r) {
        const std::vector<feed_type> feeds{f};
        BroilerGrowthModel(broiler_sheets(), feeds, plan("1", "0", "0", ""), 1).FuncBase(broiler_X, RunSpan::of(1, 1), r);
    };
    // Rows 2, 5..14 are PD_NAA rows 1..11.
    const int naa_row_of[15] = {0, 0, 1, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The unchanged feed gives the limit that scarce crude protein must leave as it is.
    auto base = std::make_unique<BroilerGrowthResult>();
    run(grower_feed(), *base);
    auto r = std::make_unique<BroilerGrowthResult>();
    for (int j = 1; j <= 13; ++j) {
        SCOPED_TRACE(j);
        feed_type f = grower_feed();
        f.*sid_field[j - 1] = 1;
        run(f, *r);
        if (naa_row_of[j] != 0) {
            EXPECT_EQ(r->PD_AA_row[1], naa_row_of[j]);
            EXPECT_EQ(r->PD_AA_limited_row[1], naa_row_of[j]);
            EXPECT_EQ(r->PD_AA_allowed[1], r->PD_NAA[naa_row_of[j]]);
        }
        // These rows are no candidates: their own value lies below the limit in use, which a
        // minimum over them would not allow. For the rows in the other branch, the limit is their
        // own value.
        if (j == 1 || j == 3 || j == 4) {
            EXPECT_GT(r->PD_AA_allowed[1], r->PD_KAa[j][1]);
        } else {
            EXPECT_EQ(r->PD_AA_allowed[1], r->PD_KAa[j][1]);
        }
        if (j == 1) {
            EXPECT_EQ(r->PD_AA_allowed[1], base->PD_AA_allowed[1]);
        }
    }
    // Methionine + cystine scarce (both SID 1 %): row 14 limits.
    feed_type f = grower_feed();
    f.Dig_Met = 1, f.Dig_Cys = 1;
    run(f, *r);
    // Row 14 holds methionine and cystine together and is the eleventh candidate.
    EXPECT_EQ(r->PD_AA_allowed[1], r->PD_KAa[14][1]);
    EXPECT_EQ(r->PD_AA_limited_row[1], 11);
}

TEST(BroilerGrowthModel, FirstDayBodyAndFeathers) {
    const auto feeds = fixture_feeds();
    const BroilerGrowthModel model(broiler_sheets(), feeds, plan("1", "0", "0", ""), 1);
    auto r = std::make_unique<BroilerGrowthResult>();
    // Starts at age 3 to show that the day numbers do not follow the first age.
    model.FuncBase(broiler_X, RunSpan::of(3, 5), *r);
    // For 0.045 kg this gives an empty body of 0.04428 kg and, two lines down, feathers of 1.217
    // g.
    const double eBW1 = 0.9386 * std::pow(0.045, 0.9848);
    EXPECT_NEAR(r->eBW[1], eBW1, 1e-15);
    EXPECT_NEAR(r->FW[1], 0.0276 * std::pow(eBW1, 1.0013) * 1000, 1e-12);
    // Day 1 has no day before it to subtract, so a fifth of the feathers present counts as
    // deposited: 0.2 * 1.217 = 0.243 g. From day 2 on it is the difference between two days.
    EXPECT_EQ(r->FWdep[1], 0.2 * r->FW[1]);
    EXPECT_EQ(r->FPdep[1], 0.2 * r->FP[1]);
    EXPECT_EQ(r->FWdep[2], r->FW[2] - r->FW[1]);
    EXPECT_EQ(r->FPdep[3], r->FP[3] - r->FP[2]);
    EXPECT_DOUBLE_EQ(r->eFFBL[1], 0.1 * r->eFFBW[1]);
    // 17 % of the empty body is protein, feathers included. Feather protein is held in g, so it is
    // divided by 1000 before it is taken off.
    EXPECT_NEAR(r->eFFBP[1], 0.17 * eBW1 - r->FP[1] / 1000, 1e-15);
    EXPECT_NEAR(r->eFFBWater[1], 3.918 * std::pow(r->eFFBP[1], 0.9234), 1e-15);
    EXPECT_NEAR(r->eFFBAsh[1], 0.1682 * std::pow(r->eFFBP[1], 0.9497), 1e-15);
    // Days are numbered from 1 whatever the first age.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(r->Agemm[i], i);
}

TEST(BroilerGrowthModel, SexChangesAshEveryDayAndFeatherLossFromDay29) {
    const auto feeds = fixture_feeds();
    const BroilerGrowthModel male(broiler_sheets(), feeds, plan("1", "0", "0", ""), 1);
    const BroilerGrowthModel female(broiler_sheets(), feeds, plan("1", "0", "0", ""), 0);
    auto m = std::make_unique<BroilerGrowthResult>();
    auto f = std::make_unique<BroilerGrowthResult>();
    // The feather loss rows hold the last simulated day: run up to each day of interest.
    struct Case { int day; double male_rate, female_rate; };
    // The power law uses the day number less one, 28 for day 29: a male then loses about 0.29 % of
    // the feather amino acids and a female about 0.94 %. Day 28 still has no loss, and from day 42
    // on both lose a flat 1 %.
    for (const Case& c : {Case{28, 0, 0}, Case{29, 5e-10 * std::pow(28.0, 4.6698), 9e-11 * std::pow(28.0, 5.5421)},
                          Case{41, 5e-10 * std::pow(40.0, 4.6698), 9e-11 * std::pow(40.0, 5.5421)},
                          Case{42, 0.01, 0.01}, Case{45, 0.01, 0.01}}) {
        SCOPED_TRACE(c.day);
        male.FuncBase(broiler_X, RunSpan::of(1, c.day), *m);
        female.FuncBase(broiler_X, RunSpan::of(1, c.day), *f);
        for (int j = 2; j <= 14; ++j) {
            EXPECT_NEAR(m->AAloss_feather[j], c.male_rate * m->AA_in_feather[j], 1e-15);
            EXPECT_NEAR(f->AAloss_feather[j], c.female_rate * f->AA_in_feather[j], 1e-15);
            // Feather content follows from the feather protein of the last day, which is why the
            // run length has to equal the day of interest.
            EXPECT_DOUBLE_EQ(m->AA_in_feather[j], m->FP[c.day] * broiler_sheets().feuil1BR.AA_feather[j]);
        }
        // Row 1, crude protein, has no feather loss, so the loop above starts at row 2.
        EXPECT_EQ(m->AAloss_feather[1], 0);
    }
    for (int i = 1; i <= 45; ++i) {
        // Ash is computed from body protein with other coefficients for each sex, on every day and
        // not only after feather loss begins.
        EXPECT_NEAR(m->eFFBAsh[i], 0.1682 * std::pow(m->eFFBP[i], 0.9497), 1e-13 * m->eFFBAsh[i]);
        EXPECT_NEAR(f->eFFBAsh[i], 0.1548 * std::pow(f->eFFBP[i], 0.9281), 1e-13 * f->eFFBAsh[i]);
    }
    // Sex is 1 for male and 0 for female; another value is refused on construction.
    EXPECT_THROW(BroilerGrowthModel(broiler_sheets(), feeds, plan("1", "0", "0", ""), 2), ModelError);
}

TEST(BroilerGrowthModel, AgeSwitchCountsDaysSinceTheFirstDay) {
    const auto feeds = fixture_feeds();
    // The third diet is feed 1 again, so the phase has to be checked: the feed number could not
    // tell phase 3 from phase 1.
    const BroilerGrowthModel model(broiler_sheets(), feeds, plan("1", "2", "1", "11", "1", "1", "23"), 1);
    auto r = std::make_unique<BroilerGrowthResult>();
    model.FuncBase(broiler_X, RunSpan::of(7, 30), *r);  // the first age plays no part
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE(i);
        // Thresholds 11 and 23 are reached on days 12 and 24, since day i counts as i - 1, even
        // though the run starts at age 7.
        EXPECT_EQ(r->phase[i], i >= 24 ? 3 : i >= 12 ? 2 : 1);
    }
}

TEST(BroilerGrowthModel, FeedWithoutSulphurAminoAcidsHasNoDigestibleMetCys) {
    feed_type f = grower_feed();
    // Row 14 averages the two digestibilities weighted by content. With both contents at 0 that
    // would be 0 / 0, so the record holds 0 instead of NaN.
    f.MetT = 0, f.CysT = 0;
    const DietRecord d = broiler_diet_record(f, 1);
    EXPECT_EQ(d.SID[14], 0);
    EXPECT_EQ(d.AA_DigContent[14], 0);
    const DietRecord g = broiler_diet_record(grower_feed(), 1);
    // (89 * 3.1 + 82 * 3.3) / 6.4 = 546.5 / 6.4 = 85.39 %, between the two single values.
    EXPECT_DOUBLE_EQ(g.SID[14], (89 * 3.1 + 82 * 3.3) / 6.4);
    EXPECT_DOUBLE_EQ(g.AA_Content[14], 0.31 + 0.33);

    std::vector<feed_type> feeds{f};
    const BroilerGrowthModel model(broiler_sheets(), feeds, plan("1", "0", "0", ""), 1);
    auto r = std::make_unique<BroilerGrowthResult>();
    EXPECT_NO_THROW(model.FuncBase(broiler_X, RunSpan::of(1, 20), *r));
    // Zero digestible supply is a valid input: the run goes through all 20 days and does not fail.
    EXPECT_EQ(r->AAdig_intake[14][20], 0);
}

TEST(BroilerGrowthModel, PoultryNetEnergyAndIntake) {
    const auto feeds = fixture_feeds();
    const BroilerGrowthModel model(broiler_sheets(), feeds, plan("1", "0", "0", ""), 0);
    auto r = std::make_unique<BroilerGrowthResult>();
    model.FuncBase(broiler_X, RunSpan::of(1, 42), *r);
    // Poultry NE of the grower fixture (the worked feed of the energy tables): 9.548 MJ/kg.
    EXPECT_NEAR(model.diet(1).NE, 9.548, 5e-4);
    double sum = 0;
    for (int i = 1; i <= 42; ++i) {
        sum += r->FI_actual[i];
        EXPECT_DOUBLE_EQ(r->FI_tot[i], sum);
        // Intake is read off the curve at the weight the day starts with, not at the weight it
        // ends with.
        EXPECT_DOUBLE_EQ(r->NEint_al[i], r->curve.NEI(r->BW[i]));
        EXPECT_NEAR(r->FHP_al[i], 460 * std::pow(r->BW[i], 0.7), 1e-13 * r->FHP_al[i]);
        EXPECT_DOUBLE_EQ(r->ObligUrinELoss[i], 2.75 * 33.97 * r->FHP_actual[i] / 1000);
        // Feathers are in g and the feather-free body in kg. On day 42 this reads index 43, the
        // state after the last day.
        EXPECT_NEAR(r->eBW[i + 1], r->FW[i + 1] / 1000 + r->eFFBW[i + 1], 1e-15);
    }
}

// A caller without a plan runs the steps with its own intake and diet; the
// amino acids limit deposition only beyond the given tolerance.
TEST(BroilerGrowthModel, StepsAtTheCallersIntakeWithAToleranceOfTheAminoAcidLimit) {
    const auto feeds = fixture_feeds();
    const BroilerGrowthModel planned(broiler_sheets(), feeds, plan("1", "0", "0", ""), 1);
    const BroilerGrowthModel free(broiler_sheets(), 1);
    // Without a plan there is no diet to look up, so asking for one is an error; the caller has to
    // pass the diet to day.
    EXPECT_THROW(free.diet(1), ModelError);
    auto a = std::make_unique<BroilerGrowthResult>();
    auto b = std::make_unique<BroilerGrowthResult>();
    planned.FuncBase(broiler_X, RunSpan::of(1, 10), *a);
    free.setup(broiler_X, RunSpan::of(1, 10), *b);
    const DietRecord diet = broiler_diet_record(grower_feed(), 1);
    for (int i = 1; i <= 10; ++i) {
        // With the intake taken from the curve at the day's weight and a tolerance of 0, these
        // steps must repeat the planned run bit for bit, hence the exact comparisons.
        free.day(*b, i, diet, b->curve.NEI(b->BW[i]), 0);
        free.next_day(*b, i);
        EXPECT_EQ(b->BW[i + 1], a->BW[i + 1]);
        EXPECT_EQ(b->PD[i], a->PD[i]);
    }

    // Scarce lysine: deposition is held at the lysine limit unless the
    // tolerance covers the gap.
    feed_type scarce = grower_feed();
    scarce.Dig_Lys = 40;
    const DietRecord low = broiler_diet_record(scarce, 1);
    // Day 5 is computed again from its stored starting state. day overwrites the results of that
    // day and leaves its starting state alone, so it can be called repeatedly with other diets or
    // tolerances.
    free.day(*b, 5, low, 0.5, 0);
    const double gap = b->PD_AAfree[5] - b->PD_AA_allowed[5];
    ASSERT_GT(gap, 0);
    EXPECT_EQ(b->PD[5], b->PD_AA_allowed[5]);
    EXPECT_EQ(b->NEint_al[5], 0.5);
    // With 10 from energy and a limit of 8, the gap is 2: a tolerance of 2 leaves PD at 10, one of
    // 1.998 brings it down to 8. Beyond the tolerance PD falls to the limit itself, not to the
    // limit plus the tolerance.
    free.day(*b, 5, low, 0.5, gap);  // exactly at the limit: not limited
    EXPECT_EQ(b->PD[5], b->PD_AAfree[5]);
    free.day(*b, 5, low, 0.5, gap * 0.999);
    EXPECT_EQ(b->PD[5], b->PD_AA_allowed[5]);

    // The body chain on its own gives what next_day stores.
    const BroilerBody body = free.body_chain(*b, 5, b->eFFBP[5] + 0.001 * b->PD[5], b->eFFBL[5] + 0.001 * b->LD[5]);
    // body_chain was given the protein and lipid after day 5, with the deposition turned from g
    // into kg, and stored nothing. next_day now writes the same figures: weight and feather
    // deposition for day 6, but the gain for day 5.
    free.next_day(*b, 5);
    EXPECT_EQ(body.BW, b->BW[6]);
    EXPECT_EQ(body.FPdep, b->FPdep[6]);
    EXPECT_EQ(body.gBW, b->gBW[5]);
}

}  // namespace
}  // namespace kv
