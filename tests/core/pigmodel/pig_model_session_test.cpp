#include "pigmodel/pig_model_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/errors.h"
#include "app/text_file.h"

namespace kv::pigmodel {
namespace {

using namespace nutrient;

feed_type feed(double cp, double lys) {
    feed_type f;
    f.DMT = 880, f.AshT = 50, f.FatT = 40, f.CPT = cp, f.StarchT = 420, f.SugarsT = 40;
    f.OM_GT = 85, f.Fat_GT = 60, f.CP_GT = 88, f.CaT = 8, f.PT = 5;
    f.LysT = lys, f.MetT = 3.2, f.CysT = 3.3, f.TrpT = 2.2, f.ThrT = 7, f.PheT = 8, f.TyrT = 6, f.LeuT = 14;
    f.IleT = 7, f.ValT = 9, f.HisT = 4.5, f.ArgT = 11;
    f.Dig_Lys = f.Dig_Met = f.Dig_Cys = f.Dig_Trp = f.Dig_Thr = f.Dig_Phe = f.Dig_Tyr = f.Dig_Leu = f.Dig_Ile =
        f.Dig_Val = f.Dig_His = f.Dig_Arg = 88;
    return f;
}

PigModelSession make_session() {
    PlanTable plans;
    plans[1][3] = "1", plans[1][4] = "0", plans[1][5] = "0";
    plans[2][3] = "1", plans[2][4] = "2", plans[2][5] = "2", plans[2][6] = "45";
    PigModelSession s(PigModelInputs::builtin({feed(180, 11), feed(150, 9)}, plans, 2));
    return s;
}

struct SessionFixture : ::testing::Test {
    PigModelSession s = make_session();
    std::vector<SessionMessage> messages;
    void SetUp() override {
        s.hooks.message = [this](const SessionMessage& m) { messages.push_back(m); };
        s.select_animal({"P1", {0.012, 140, 24, 36, 25}, 70, 60});
    }
};

TEST_F(SessionFixture, PlanChoiceAndOneRunPerOptionClick) {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Please select a feed sequence plan");
    EXPECT_EQ(s.result(), nullptr);
    ASSERT_TRUE(s.choose_plan(2));
    EXPECT_GT(s.result()->napk2, 0);
    const int runs = s.runs();
    s.set_P(true);
    EXPECT_EQ(s.runs(), runs + 1);
    s.set_temperature_effect(true);
    EXPECT_EQ(s.runs(), runs + 2);
    EXPECT_FALSE(s.options.P);
    s.set_temperature_effect(false);
    EXPECT_EQ(s.runs(), runs + 3);
    EXPECT_FALSE(s.choose_plan(0));
    EXPECT_EQ(s.runs(), runs + 3);
}

TEST_F(SessionFixture, AFailedRunKeepsTheLastCompleteResult) {
    s.choose_plan(1);
    const double bw = s.result()->BW[40];
    messages.clear();
    s.panel.text(content_tag(1, rDM)) = "n/a";
    EXPECT_FALSE(s.simulation5());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(s.result()->BW[40], bw);
    // A switch value that is no whole number is reported once, before the first day.
    s.choose_plan(2);
    messages.clear();
    s.panel.EditCond2 = "4.5";
    EXPECT_TRUE(s.simulation5());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(s.result()->napk2, 0);
}

TEST_F(SessionFixture, TheFileNamesThePigWhoseRunItHolds) {
    s.choose_plan(1);
    // Another pig whose run is refused (too long): the last complete run stays, and so does its name.
    messages.clear();
    EXPECT_FALSE(s.select_animal({"P2", {0.012, 140, 24, 36, 25}, 70, 600}));
    EXPECT_EQ(messages.size(), 1u);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kv_pig_session_id.csv";
    s.save(file);
    const std::vector<std::string> lines = split_lines(read_file(file));
    std::filesystem::remove(file);
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[1].substr(0, 8), "\"P1\";70;");
}

TEST_F(SessionFixture, ForcingKeepsTheEnergyAndMeetsTheRequirements) {
    s.choose_plan(1);
    const auto ne = [&] {
        DietSource d;
        const DietPanel& p = s.panel;
        d.DM = p.number(1, rDM), d.Ash = p.number(1, rAsh), d.CF = p.number(1, rCF), d.SU = p.number(1, rSU);
        d.OMD = p.number(1, rOMD, true), d.CFD = p.number(1, rCF, true), d.CPD = p.number(1, rCP, true);
        d.CP = p.diet[1].CP, d.ST = p.diet[1].ST;
        return decode_diet(d, s.inputs().sheets.feuil2).rec.NE;
    };
    const double before = ne();
    const int runs = s.runs();
    s.set_forcing(true);
    EXPECT_EQ(s.runs(), runs + 2);
    EXPECT_NEAR(ne(), before, 1e-12);
    const PigNutrientResult& r = *s.result();
    for (int k = 2; k <= 13; ++k) EXPECT_NEAR(r.PD_KAa[k][1], r.PotPD[1], 1e-9) << "row " << k;

    // Two diets: three runs.
    s.set_forcing(false);
    s.choose_plan(2);
    const int runs2 = s.runs();
    s.set_forcing(true);
    EXPECT_EQ(s.runs(), runs2 + 3);

    // A pig that never reaches the diet-2 switch (45 kg): diet 2 is left as it was, without a box.
    s.set_forcing(false);
    s.select_animal({"P1", {0.012, 140, 24, 36, 25}, 70, 20});
    s.choose_plan(2);
    ASSERT_EQ(s.result()->napk2, 0);
    const DietColumn diet2 = s.panel.diet[2];
    messages.clear();
    s.set_forcing(true);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(s.CheckBoxForcedReq);
    EXPECT_EQ(s.panel.diet[2].AA, diet2.AA);
    EXPECT_EQ(s.panel.diet[2].content, diet2.content);
    EXPECT_NE(s.panel.diet[1].CP, diet2.CP);
}

TEST_F(SessionFixture, ARefusedForcingChangesNothing) {
    s.choose_plan(2);
    s.panel.text(digest_tag(2, rCP)) = "10.0";  // diet 2 would need far more protein than fits
    const DietPanel before = s.panel;
    messages.clear();
    s.set_forcing(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("negative residue"), std::string::npos);
    EXPECT_FALSE(s.CheckBoxForcedReq);
    EXPECT_EQ(s.panel.diet[1].CP, before.diet[1].CP);
    EXPECT_EQ(s.panel.text(content_tag(1, rLys)), before.text(content_tag(1, rLys)));

    // Little starch to give for more protein: a negative starch is refused as a negative residue is.
    s.choose_plan(1);
    s.panel.diet[1].CP = 100;
    s.panel.diet[1].ST = 5;
    messages.clear();
    s.set_forcing(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("negative starch"), std::string::npos);
    EXPECT_EQ(s.panel.diet[1].ST, 5);

    // A digestibility of 0 leaves a requirement without a value: refused before anything changes.
    for (int tag : {digest_tag(1, rCys), digest_tag(2, rP)}) {
        s.choose_plan(2);
        s.panel.text(tag) = "0.00";
        const DietPanel unforced = s.panel;
        messages.clear();
        EXPECT_NO_THROW(s.set_forcing(true));
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_FALSE(s.CheckBoxForcedReq);
        for (int d = 1; d <= 2; ++d) {
            EXPECT_EQ(s.panel.diet[d].AA, unforced.diet[d].AA);
            EXPECT_EQ(s.panel.diet[d].CP, unforced.diet[d].CP);
            EXPECT_EQ(s.panel.text(content_tag(d, rP)), unforced.text(content_tag(d, rP)));
        }
    }
}

TEST_F(SessionFixture, SearchEndsOnASettingThatReSimulatesToItsSurplus) {
    s.select_animal({"P1", {0.012, 140, 24, 36, 25}, 70, 20});
    s.choose_plan(2);
    const SwitchSearchResult r = s.minimize_N();
    ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
    EXPECT_TRUE(s.panel.CheckBoxDiet2);
    EXPECT_TRUE(s.CheckBoxForcedReq);
    const double surplus = s.report().CalcNSurplus;
    s.simulation5();
    EXPECT_NEAR(s.report().CalcNSurplus, surplus, 1e-9);

    // Cancel restores the panel as it was.
    s.choose_plan(2);
    const DietPanel before = s.panel;
    const SwitchSearchResult c = s.minimize_N([](int done, int) { return done < 2; });
    EXPECT_EQ(c.outcome, SearchOutcome::Cancelled);
    EXPECT_EQ(s.panel.EditCond2, before.EditCond2);
    EXPECT_EQ(s.panel.CheckBoxDiet3, before.CheckBoxDiet3);
    // So are the diets a forcing starts from: unticked and ticked again, the
    // box forces the diets it forced before the search, not the diets shown.
    ASSERT_TRUE(s.CheckBoxForcedReq);
    s.set_forcing(false);
    s.set_forcing(true);
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(s.panel.diet[d] == before.diet[d]) << d;

    // A run that fails on the way leaves nothing of the search either: the
    // message says it failed, and the diets, switches and run are as they were.
    const double surplus_before = s.report().CalcNSurplus;
    const bool forced_before = s.CheckBoxForcedReq;
    messages.clear();
    const SwitchSearchResult f = s.minimize_N([](int done, int) {
        if (done == 7) throw kv::ModelError("the run failed");
        return true;
    });
    EXPECT_EQ(f.outcome, SearchOutcome::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("minimization process failed"), std::string::npos);
    EXPECT_EQ(s.panel.EditCond2, before.EditCond2);
    EXPECT_EQ(s.panel.CheckBoxDiet2, before.CheckBoxDiet2);
    EXPECT_EQ(s.panel.CheckBoxDiet3, before.CheckBoxDiet3);
    EXPECT_EQ(s.panel.diet[1].CP, before.diet[1].CP);
    EXPECT_EQ(s.CheckBoxForcedReq, forced_before);
    EXPECT_EQ(s.report().CalcNSurplus, surplus_before);
}

TEST_F(SessionFixture, SearchFromAOneDietPlanUsesTheSwitchItsDietBoxProposes) {
    // Checking diet 2 proposes a body-weight switch; the grid then runs over the weights.
    s.select_animal({"P1", {0.012, 140, 24, 36, 25}, 70, 20});
    s.choose_plan(1);
    const SwitchSearchResult r = s.minimize_N();
    ASSERT_EQ(r.outcome, SearchOutcome::Done) << r.error;
    EXPECT_TRUE(s.panel.CheckBoxDiet2);
    EXPECT_EQ(s.panel.ComboBoxCondition2, 2);
    EXPECT_TRUE(r.found2);
    const PigNutrientResult& x = *s.result();
    EXPECT_GE(r.best2, static_cast<int>(x.BW[1]) + 1);
    EXPECT_LE(r.best2, static_cast<int>(x.BW[x.duration]) - 1);
}

TEST_F(SessionFixture, TemperatureSettersAndDietBoxes) {
    s.choose_plan(1);
    RangeTexts bad{"60", "80", "10", "20"};
    messages.clear();
    EXPECT_EQ(s.set_temperature_range(bad), RangeOutcome::Incorrect);
    // The refusal names the ages that the run spans.
    EXPECT_EQ(messages.at(0).text, "The age range is incorrect: the first and the last age must lie between " +
                                       std::to_string(s.result()->Agemm[1]) + " and " +
                                       std::to_string(s.result()->Agemm[s.result()->duration]) +
                                       " days, the first not after the last.");
    // Checking diet 2 on a one-diet plan copies diet 1 and proposes 65 kg; diet 3 then 66.
    s.set_diet2(true);
    EXPECT_EQ(s.panel.EditCond2, "65");
    EXPECT_EQ(s.panel.labelUnit2, "kg");
    EXPECT_EQ(s.panel.text(content_tag(2, rCP)), s.panel.text(content_tag(1, rCP)));
    s.set_diet3(true);
    EXPECT_EQ(s.panel.EditCond3, "66");
    EXPECT_FALSE(s.panel.LabelNE[3].empty());
    // A diet taken out of use loses its energy value with its box.
    s.set_diet3(false);
    EXPECT_TRUE(s.panel.LabelNE[3].empty());
    EXPECT_FALSE(s.panel.LabelNE[2].empty());
    s.set_diet3(true);
    // A key in the diet-2 switch value switches both later phases off.
    s.key_in_condition(2);
    EXPECT_FALSE(s.panel.CheckBoxDiet2);
    EXPECT_FALSE(s.panel.CheckBoxDiet3);
    EXPECT_FALSE(s.panel.LabelNE[1].empty());
    EXPECT_TRUE(s.panel.LabelNE[2].empty());
    EXPECT_TRUE(s.panel.LabelNE[3].empty());
    // Diet 3 without diet 2 stays off.
    s.set_diet3(true);
    EXPECT_FALSE(s.panel.CheckBoxDiet3);
    // Diet 3 with a blank diet-2 switch value: left off, and the user is told why.
    s.choose_plan(2);
    s.panel.EditCond2.clear();
    s.panel.ComboBoxCondition3 = 0;
    messages.clear();
    EXPECT_NO_THROW(s.set_diet3(true));
    EXPECT_FALSE(s.panel.CheckBoxDiet3);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SessionFixture, KaaMultiplierScalesTheEfficienciesUntilTheNextPlanFill) {
    s.choose_plan(1);
    const AminoAcidSheet sheet = s.inputs().sheets.feuil1;
    ASSERT_TRUE(s.pick(content_tag(1, rKA)));
    s.move_slider(0.9);
    for (int k = 1; k <= 13; ++k) EXPECT_DOUBLE_EQ(s.model().sheets().feuil1.kAA[k], 0.9 * sheet.kAA[k]) << k;
    s.reset_feeds();
    EXPECT_EQ(s.panel.EditKA1, "1.00");
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(s.model().sheets().feuil1.kAA[k], sheet.kAA[k]) << k;
}

}  // namespace
}  // namespace kv::pigmodel
