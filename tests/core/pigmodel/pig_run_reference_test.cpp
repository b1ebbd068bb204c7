// One whole run of the pig nutrient model against an independent
// transcription of the model's equations (pig_run_reference.py, beside this
// file): three diets switched by age and by weight, an amino-acid limit in
// the third phase, and a climate that varies by day; once with the P option
// (each day again at the phosphorus-limited intake, which binds in the third
// phase) and once with the temperature effect on a steady mild climate
// whose days all settle without the intake search (computed once, or again
// at the useful intake where the climate allows more).
#include <gtest/gtest.h>

#include <memory>

#include "pigmodel/pig_nutrient_model.h"

namespace kv::pigmodel {
namespace {

// One diet as plain numbers. The amino-acid arrays count from 0, with lysine first, whereas the
// model's rows for them start at 2; run() makes that shift.
struct DietFixture {
    double DM, Ash, CF, SU, OMD, CFD, CPD, Ca, P, PD, CP, ST;
    double AA[12], SID[12];  // Lys, Met, Cys, Trp, Thr, Phe, Tyr, Leu, Ile, Val, His, Arg
};
// The third diet is the one meant to bind: lysine falls from 9.6 to 5.2, and digestible phosphorus
// from 5.0 * 50 % = 2.5 to 3.4 * 45 % = 1.53. The expected tables below belong to exactly these
// numbers and to the settings in run(), so changing either means computing the tables again.
const DietFixture diets[3] = {
    {880, 55, 45, 40, 86, 62, 87, 8.5, 5.8, 52, 185, 410,
     {11.5, 3.4, 3.3, 2.3, 7.4, 8.4, 6.1, 14.6, 7.3, 9.4, 4.7, 11.4},
     {88, 89, 82, 85, 84, 87, 87, 88, 86, 84, 88, 90}},
    {875, 50, 40, 35, 85, 60, 85, 7.5, 5.0, 50, 165, 440,
     {9.6, 2.8, 3.0, 2.0, 6.3, 7.5, 5.4, 13.0, 6.4, 8.3, 4.1, 10.0},
     {87, 88, 81, 84, 83, 86, 86, 87, 85, 83, 87, 89}},
    {870, 48, 38, 30, 84, 58, 84, 6.5, 3.4, 45, 145, 470,
     {5.2, 2.3, 2.7, 1.7, 5.3, 6.6, 4.7, 11.5, 5.5, 7.2, 3.6, 8.6},
     {86, 87, 80, 83, 82, 85, 85, 86, 84, 82, 86, 88}},
};

// GoogleTest builds a new fixture for each test, so the climate that run() writes and the result
// it fills do not carry over from one test to the other.
struct ReferenceRun : ::testing::Test {
    PigNutrientModel model{PigSheets::builtin(), import_051115P_RS()};
    nutrient::ClimateTable climate = nutrient::default_climate(nutrient::pig_climate);
    nutrient::SolverLog log;
    std::unique_ptr<PigNutrientResult> r = std::make_unique<PigNutrientResult>();

    // Fills the climate, decodes the three diets and simulates 120 days. The daily values land in
    // r, while the returned report holds the summary figures. The temperature cycles through span
    // whole degrees from base upwards: with 18 and 7, day 1 has 19 C, day 6 has 24 C and day 7 is
    // back at 18 C. span must not be 0, as it is the divisor of the remainder.
    RunReport run(PigOptions o, int base, int span) {
        for (int k = 1; k <= max_days; ++k) {
            climate.Air_speed_192[k] = 0.2;
            climate.RH_193[k] = 0.7;
            climate.T_ambient_194[k] = base + k % span;
        }
        PigRunInputs in;
        in.X = {0.012, 140, 24, 36, 25};
        in.first_age = 70;
        in.length = 120;
        // Diet slots are numbered from 1, like the phases, so slot 0 keeps its default record.
        for (int d = 1; d <= 3; ++d) {
            const DietFixture& f = diets[d - 1];
            DietSource s;
            s.DM = f.DM, s.Ash = f.Ash, s.CF = f.CF, s.SU = f.SU, s.OMD = f.OMD, s.CFD = f.CFD, s.CPD = f.CPD;
            s.Ca = f.Ca, s.P = f.P, s.PD = f.PD, s.CP = f.CP, s.ST = f.ST;
            // Shifts by two: f.AA[0], lysine, goes to row 2 and f.AA[11], arginine, to row 13.
            for (int k = 2; k <= 13; ++k) {
                s.AA[static_cast<std::size_t>(k)] = f.AA[k - 2];
                s.SID[static_cast<std::size_t>(k)] = f.SID[k - 2];
            }
            in.diets[static_cast<std::size_t>(d)] = decode_diet(s, model.sheets().feuil2);
        }
        // Both later diets are on. Diet 2 starts by age (kind 1) at 100 days and diet 3 by body
        // weight (kind 2) at 80 kg; reaching the value exactly is enough to switch.
        in.switches = {true, true, 1, 2, 100, 80};
        in.options = o;
        in.climate = &climate;
        return model.simulation5(in, *r, log);
    }
};

constexpr double tol = 1e-9;  // relative

// The tolerance is relative for expected values above 1 in size and absolute below that. The floor
// is needed for the phosphorus surpluses that are 0 but for rounding, such as 4.4e-16, where a
// purely relative bound would demand the same rounding error. A cumulative intake of 350.8 may
// differ by about 3.5e-7.
void expect_close(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, tol * std::max(1.0, std::abs(expected))) << what;
}

TEST_F(ReferenceRun, PhosphorusOptionOnAMildClimate) {
    const RunReport rep = run({true, false}, 18, 7);
    // The rows below fill these fields by position, so a field added or moved here must be added
    // or moved in each row too.
    struct Day {
        int i;
        double BW, Prot, Lip, FI_tot, FI_actual, PD, LD, FI_actual_P, dig_Preq, surplus_P, BoneP_mass, THP_210,
            HI_183, Limit_Fi_250;
    };
    // The days are the first two, the pairs on either side of the two diet switches (30 and 31, 61
    // and 62), one later day and the last. Masses are those at the start of the day: Prot of day 2
    // is 3.72727 + 100.001 / 1000 = 3.82727. On day 62 digestible phosphorus is 3.05238 * 1.53 =
    // 4.670 against a requirement of 6.931, a ratio of 0.674, so intake is multiplied by 0.53 *
    // 0.674 + 0.526 = 0.883, giving 2.696. On day 120 the ratio is 0.8544, just above the 0.85
    // threshold, and intake is not cut.
    const Day expected[] = {
        {1, 25, 3.7272694444601364, 3.2874968618073463, 1.2925302075263325, 1.2925302075263325, 100.00122968548226, 124.67768010122079, 1.2925302075263325, 4.5284487911992173, 4.4408920985006262e-16, 0.083863562500353067, 9.8039966511680099, 4656.827610910268, 1.2925302075263325},
        {2, 25.652824007441492, 3.8272706741456188, 3.4121745419085672, 2.618217772763022, 1.3256875652366895, 101.46825420079828, 129.47819504170113, 1.3256875652366895, 4.6032198110380138, -4.4408920985006262e-16, 0.085852669250271005, 10.019925644887982, 4776.554769618353, 1.3256875652366895},
        {30, 48.045633471122208, 7.169624556817082, 9.0862032183232628, 54.379405555442617, 2.3523449014910929, 136.07584134236168, 285.79150306927585, 2.3523449014910929, 6.4747943016585676, 1.2527563952359175, 0.16044079235038411, 16.616994049198063, 8460.1393824050792, 2.3523449014910929},
        {31, 48.978413645333127, 7.3057003981594439, 9.3719947213925394, 56.790978477643407, 2.4115729222007869, 137.01018297905961, 294.26071964774457, 2.4115729222007869, 6.5328661592983872, 0.14155209006872038, 0.16351080952280891, 16.47338135977537, 8210.0710869492614, 2.4115729222007869},
        {61, 79.862417723490651, 11.709400290511283, 20.45083950757822, 144.71847290525233, 3.3478514735772369, 153.31152041270173, 436.4523469597728, 3.3478514735772369, 7.5992575543642982, 1.6737174957852465, 0.26277826583512925, 22.572828402826147, 11353.579867478027, 3.249715650460745},
        {62, 80.954710740138594, 11.862711810923985, 20.887291854537992, 147.77085528875267, 3.0523823835003516, 124.673634585356, 387.6626251715042, 2.6956767686268557, 6.9305774562726654, -8.8817841970012523e-16, 0.26623224788965633, 20.532454980176325, 9634.7004243377814, 3.0523823835003516},
        {90, 107.99241023592765, 15.610512909207312, 32.501946351120885, 240.19480514076201, 3.5041572647053885, 142.38682115447011, 438.38113580761564, 3.1921130937773223, 7.3815273383262276, 0, 0.32902989884785711, 23.879902741341397, 11075.621216739499, 3.5041572647053885},
        {120, 138.46695097521894, 19.873621667779339, 46.21420725673147, 350.84451750566984, 3.901623685514148, 134.04783848136438, 491.42275256884608, 3.901623685514148, 6.986608825090447, 0, 0.40716728337704039, 26.946436645327108, 12283.692143903434, 4.0673022655605706},
    };
    for (const Day& d : expected) {
        // Puts the day into a failure message, since expect_close() names just the quantity.
        SCOPED_TRACE(d.i);
        const int i = d.i;
        expect_close(r->BW[i], d.BW, "BW");
        expect_close(r->Prot[i], d.Prot, "Prot");
        expect_close(r->Lip[i], d.Lip, "Lip");
        expect_close(r->FI_tot[i], d.FI_tot, "FI_tot");
        expect_close(r->FI_actual[i], d.FI_actual, "FI_actual");
        expect_close(r->PD[i], d.PD, "PD");
        expect_close(r->LD[i], d.LD, "LD");
        expect_close(r->FI_actual_P[i], d.FI_actual_P, "FI_actual_P");
        expect_close(r->dig_Preq_day[i], d.dig_Preq, "dig_Preq");
        expect_close(r->surplus_P_day[i], d.surplus_P, "surplus_P");
        expect_close(r->BoneP_mass[i], d.BoneP_mass, "BoneP_mass");
        expect_close(r->THP_210[i], d.THP_210, "THP_210");
        expect_close(r->HI_183[i], d.HI_183, "HI_183");
        expect_close(r->Limit_Fi_250[i], d.Limit_Fi_250, "Limit_Fi_250");
    }
    // A run of 120 days also fills entry 121, the state the last day leaves behind: Lip is 46.2142
    // + 491.42 / 1000 = 46.7056.
    expect_close(r->BW[121], 139.45677401684591, "BW after the last day");
    expect_close(r->Lip[121], 46.705630009300314, "Lip after the last day");
    // Day 1 is age 70, so the switch age of 100 days falls on day 31.
    EXPECT_EQ(r->napk2, 31);
    // Day 61 starts at 79.86 kg, still below the 80 kg switch, and day 62 at 80.95 kg.
    EXPECT_EQ(r->napk3, 62);
    // Two day steps for each of the 120 days, including those whose intake phosphorus does not
    // cut.
    EXPECT_EQ(r->day_steps, 240);
    EXPECT_EQ(r->PD_limited[1], false);
    EXPECT_EQ(r->PD_limited[2], false);
    EXPECT_EQ(r->PD_limited[3], true);
    EXPECT_EQ(r->PD_AA_limited[3], 1);
    // Deposition is already limited on the first day of diet 3, by lysine, which has code 1.
    EXPECT_EQ(r->nap_l[3], 62);
    EXPECT_EQ(rep.red_diet, 3);
    EXPECT_EQ(rep.red_code, 1);
    expect_close(rep.CalcNSurplus, 3798.6880831003964, "CalcNSurplus");
}

// With a span of 3 the temperature stays between 18 and 20 C.
TEST_F(ReferenceRun, TemperatureEffectOnASteadyMildClimate) {
    const RunReport rep = run({false, true}, 18, 3);
    struct Day {
        int i;
        double BW, Prot, Lip, FI_tot, FI_actual, NEint_al, PD, LD, HI_183, NEm_actual_coldStr, Limit_Fi_250;
    };
    // Up to the start of day 62 the body masses and intakes match those of the phosphorus run,
    // whose option has not cut anything on the days listed until then. They part on day 62, where
    // FI_actual is 3.390 here and 3.052 there, so a mismatch in the earlier rows of both tests
    // points to something the two options share.
    const Day expected[] = {
        {1, 25, 3.7272694444601364, 3.2874968618073463, 1.2925302075263325, 1.2925302075263325, 12.770548726046407, 100.00122968548229, 124.67768010122073, 4656.8276109102699, 5147.1690402577433, 1.2925302075263325},
        {2, 25.652824007441492, 3.8272706741456188, 3.4121745419085672, 2.618217772763022, 1.3256875652366895, 13.098152405868674, 101.46825420079828, 129.47819504170113, 4776.554769618353, 5243.3708752696311, 1.3256875652366895},
        {30, 48.045633471122208, 7.169624556817082, 9.0862032183232628, 54.379405555442617, 2.3523449014910929, 23.241805112200307, 136.07584134236168, 285.79150306927585, 8460.1393824050792, 8156.8546667929832, 2.3523449014910929},
        {31, 48.978413645333127, 7.3057003981594439, 9.3719947213925394, 56.790978477643407, 2.4115729222007869, 23.606501483755952, 137.01018297905961, 294.26071964774457, 8210.0710869492614, 8263.3102728261092, 2.4115729222007869},
        {61, 79.862417723490651, 11.709400290511283, 20.45083950757822, 144.71847290525233, 3.3478514735772369, 32.7715824186118, 153.3115204127017, 436.4523469597728, 11353.579867478027, 11219.248535348122, 3.3478514735772369},
        {62, 80.954710740138594, 11.862711810923985, 20.887291854537992, 148.10815894550205, 3.3896860402497326, 32.997014008136397, 139.32690449528081, 450.9735260915154, 10720.78503502185, 11305.752291117335, 3.3896860402497326},
        {90, 111.10562877094038, 15.995991034200408, 34.227515396568407, 249.92006722236167, 3.8054529816852054, 37.044311435616017, 149.55732116204388, 494.36433015858682, 12103.699825346073, 13316.041504141091, 3.813008350490569},
        {120, 142.25170558719202, 20.252861141162839, 49.076119262091311, 366.22001905899367, 3.9005968683835857, 37.970492835573545, 132.01179245848638, 488.13418996254171, 15643.144664508331, 14823.693524416136, 4.2466441341999781},
    };
    for (const Day& d : expected) {
        SCOPED_TRACE(d.i);
        const int i = d.i;
        expect_close(r->BW[i], d.BW, "BW");
        expect_close(r->Prot[i], d.Prot, "Prot");
        expect_close(r->Lip[i], d.Lip, "Lip");
        expect_close(r->FI_tot[i], d.FI_tot, "FI_tot");
        expect_close(r->FI_actual[i], d.FI_actual, "FI_actual");
        expect_close(r->NEint_al[i], d.NEint_al, "NEint_al");
        expect_close(r->PD[i], d.PD, "PD");
        expect_close(r->LD[i], d.LD, "LD");
        expect_close(r->HI_183[i], d.HI_183, "HI_183");
        expect_close(r->NEm_actual_coldStr[i], d.NEm_actual_coldStr, "NEm_actual_coldStr");
        expect_close(r->Limit_Fi_250[i], d.Limit_Fi_250, "Limit_Fi_250");
    }
    expect_close(r->BW[121], 143.22715043982214, "BW after the last day");
    // 101 days computed once and 19 a second time: no day needed the search.
    EXPECT_EQ(r->day_steps, 139);
    // The weight switch falls on the same day as in the phosphorus run, because the two pigs still
    // weigh the same that morning.
    EXPECT_EQ(r->napk3, 62);
    EXPECT_EQ(r->nap_l[3], 62);
    // Higher than the 3798.7 of the phosphorus run, in line with the larger cumulative intake by
    // day 120: 366.2 against 350.8.
    expect_close(rep.CalcNSurplus, 4008.0356398697854, "CalcNSurplus");
}

}  // namespace
}  // namespace kv::pigmodel
