#include "broilermodel/broiler_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/text_file.h"
#include "app/track_position.h"
#include "core/broilermodel/session_fixture.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/ini_file.h"

namespace kv::broiler {
namespace {

using nutrient::content_tag;
using nutrient::digest_tag;
using test::SessionFixture;

// The fields of a written line ("a;b;...;"), without the empty one after the last ";".
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(';', from)) != std::string::npos; from = at + 1)
        out.push_back(line.substr(from, at - from));
    return out;
}
// A written number; NaN for an empty field.
double number(const std::string& field) {
    return field.find_first_not_of(' ') == std::string::npos ? NAN : std::stod(field);
}

std::string ini_value(const std::filesystem::path& dir, const char* key) {
    return fitting::IniFile::load(dir / "vdemo.ini").read_string("InitValues", key, "<none>");
}

TEST(BroilerSession, StartUpListsTheFittedBirdsAndSimulatesTheFirst) {
    SessionFixture f;
    BroilerSession& s = f.s();
    ASSERT_TRUE(s.started());
    EXPECT_EQ(s.birds().size(), 8u);
    EXPECT_EQ(s.grid_cell(1, 0), "ID");
    EXPECT_EQ(s.grid_cell(5, 0), "FI2");
    EXPECT_EQ(s.grid_cell(0, 2), "2");
    EXPECT_EQ(s.grid_cell(1, 1), "M1");
    EXPECT_EQ(s.plan(), 6);
    EXPECT_EQ(s.selected_row(), 1);
    EXPECT_EQ(s.runs(), 1);
    EXPECT_EQ(s.simulated_id(), "M1");
    ASSERT_NE(s.run(), nullptr);
    EXPECT_EQ(s.run()->duration, 42);
    EXPECT_EQ(s.duration_text(), "42");
    EXPECT_EQ(s.panel.ComboBoxNE, 1);
    EXPECT_NE(s.panel.LabelNE[1].find(" MJ/kg"), std::string::npos);
    EXPECT_TRUE(s.panel.CheckBoxDiet2 && s.panel.CheckBoxDiet3);
    // The P digestibility shown is the one the P balance uses, on opening and after a reset.
    EXPECT_EQ(s.panel.text(digest_tag(1, nutrient::rP)), "59.50");
    EXPECT_EQ(s.P_dig, pconst::P_dig);
    // Limits without keys of the broiler: the defaults.
    EXPECT_EQ(s.lower(1), 0.0002);
    EXPECT_EQ(s.upper(5), 80);
    EXPECT_TRUE(f.messages.empty());
    for (int d = 1; d <= 42; ++d) EXPECT_GT(s.run()->s.BW[d + 1], s.run()->s.BW[d]);
}

// A bird whose identifier differs from another's only by an invisible
// character is named apart in the grid, as the notice of the data set names
// it; the session keeps the identifier itself.
TEST(BroilerSession, BirdsThatLookAlikeAreNamedApartInTheGrid) {
    SessionFixture f(false);
    Store& st = *f.store;
    const std::string first = st.ParIDT_Broiler[1], second = st.ParIDT_Broiler[2];
    const std::string alike = first.substr(0, 1) + "\xE2\x80\x8B" + first.substr(1);
    st.ParIDT_Broiler[2] = alike;
    const std::vector<std::string> lines = st.Broiler_ID_List.lines();
    st.Broiler_ID_List.clear();
    for (const std::string& line : lines)
        st.Broiler_ID_List.add(line.rfind(second + ";", 0) == 0 ? alike + line.substr(second.size()) : line);
    f.s().startup();
    EXPECT_EQ(f.s().grid_cell(1, 1), first);
    EXPECT_EQ(f.s().grid_cell(1, 2), first.substr(0, 1) + "<U+200B>" + first.substr(1));
    EXPECT_EQ(f.s().birds()[1].id, alike);
    EXPECT_EQ(f.s().grid_cell(1, 3), st.ParIDT_Broiler[3]);
}

TEST(BroilerSession, GridRowsAreTheFittedRowsWithoutGapsWhateverTheirNumber) {
    SessionFixture f(false);
    Store& st = *f.store;
    st.ParIDT_Broiler[3].clear();  // a row without a fit
    EXPECT_GE(st.ParT_size_Broiler, 9);
    f.s().startup();
    ASSERT_EQ(f.s().birds().size(), 7u);
    EXPECT_EQ(f.s().grid_cell(0, 3), "3");
    EXPECT_EQ(f.s().birds()[2].table_row, 4);
    EXPECT_EQ(f.s().grid_cell(1, 3), st.ParIDT_Broiler[4]);

    // 150 fitted birds, and identifiers beyond the table's rows are not counted.
    for (int k = 1; k <= 151; ++k) {
        st.ParIDT_Broiler[k] = "M" + std::to_string((k - 1) % 8 + 1);
        st.ParT_Broiler[k] = st.ParT_Broiler[1];
    }
    st.ParIDT_Broiler[1].clear();
    st.ParIDT_Broiler[152] = "stale";
    st.ParT_size_Broiler = 151;
    f.s().startup();
    EXPECT_EQ(f.s().birds().size(), 150u);
    EXPECT_EQ(f.s().grid_cell(0, 150), "150");
}

TEST(BroilerSession, PlanChoiceAndTheMissingPlan) {
    SessionFixture f(false);
    f.store->FeedSequence_itemindex_Broiler = 0;
    f.s().startup();
    BroilerSession& s = f.s();
    EXPECT_EQ(s.plan(), 0);
    EXPECT_EQ(s.runs(), 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, kNoPlanMessage);
    EXPECT_FALSE(s.choose_plan(0));  // the prompt item changes nothing
    EXPECT_EQ(s.runs(), 0);
    EXPECT_TRUE(s.choose_plan(6));
    EXPECT_EQ(s.runs(), 0);  // no bird selected yet
    EXPECT_TRUE(s.select_animal(2));
    EXPECT_EQ(s.runs(), 1);
    EXPECT_TRUE(s.choose_plan(3));  // one run per plan choice
    EXPECT_EQ(s.runs(), 2);
    EXPECT_FALSE(s.panel.CheckBoxDiet2);
}

TEST(BroilerSession, StartUpFailsWholeOnAnUnreadablePlansFile) {
    SessionFixture f;
    const int runs = f.s().runs();
    write_file_atomic(f.dir.path() / "feedsequenceplans.csv", "1;\"only four\";15;16\r\n");
    try {
        f.s().startup();
        FAIL();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("feedsequenceplans.csv"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Line 1"), std::string::npos);
    }
    EXPECT_EQ(f.s().plan_count(), 6);
    EXPECT_EQ(f.s().runs(), runs);
}

TEST(BroilerSession, ParameterSlidersDurationAndLimits) {
    SessionFixture f;
    BroilerSession& s = f.s();
    const int runs = s.runs();
    s.move_parameter(2, 0);
    EXPECT_EQ(s.parameter(2), s.lower(2));
    s.move_parameter(2, track_width);
    EXPECT_EQ(s.parameter(2), s.upper(2));
    EXPECT_EQ(s.parameter_text(2), " 30.0000");
    EXPECT_EQ(s.runs(), runs + 2);  // one run per step
    s.reset_parameters();
    EXPECT_EQ(s.parameter(2), s.bird()->par[2]);

    s.set_duration_text("4");
    EXPECT_EQ(s.run()->duration, 4);
    EXPECT_EQ(ini_value(f.dir.path(), "BREditDuration.Text"), "4");
    s.set_duration_text("");  // an empty duration runs nothing
    EXPECT_EQ(s.run()->duration, 4);
    s.set_duration_text("0");
    EXPECT_EQ(s.run()->duration, 0);
    EXPECT_EQ(s.CalcNSurplus(), 0);
    EXPECT_EQ(s.runs(), runs + 5);

    // Settings: a duration outside 0..99 gives 42; a limit that is not a
    // number gives its pair's defaults; one warning names them; equal limits
    // fix the slider at L. (The limits of vdemo.ini are those in use while no
    // broiler parameter estimation has opened in this run.)
    f.store->EstimationEdits_Broiler.reset();
    auto ini = fitting::IniFile::load(f.dir.path() / "vdemo.ini");
    ini.write_string("InitValues", "BREditDuration.Text", "123");
    ini.write_string("InitValues", "BREditLmeanPD.Text", "abc");
    ini.write_string("InitValues", "BREditUFI50.Text", "x");
    ini.write_string("InitValues", "BREditLPrecocity.Text", "0.04");
    ini.write_string("InitValues", "BREditUPrecocity.Text", "0.04");
    ini.save(f.dir.path() / "vdemo.ini");
    f.messages.clear();
    s.startup();
    EXPECT_EQ(s.duration_text(), "42");
    EXPECT_EQ(s.lower(2), 5);
    EXPECT_EQ(s.upper(3), 4);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].text.find("BREditLmeanPD.Text"), std::string::npos);
    EXPECT_NE(f.messages[0].text.find("BREditUFI50.Text"), std::string::npos);
    EXPECT_NE(f.messages[0].text.find("BREditDuration.Text = '123': not a whole number of days"), std::string::npos)
        << f.messages[0].text;
    EXPECT_EQ(f.messages[0].text.find("Precocity"), std::string::npos) << f.messages[0].text;  // equal limits stand
    s.move_parameter(1, 200);
    EXPECT_EQ(s.parameter(1), 0.04);
    EXPECT_EQ(s.parameter_position(1), 0);
}

TEST(BroilerSession, AFailedRunIsReportedOnceAndKeepsTheLastCompleteRun) {
    SessionFixture f;
    BroilerSession& s = f.s();
    const double bw = s.run()->s.BW[30];
    const int runs = s.runs();
    // FI2 at its lowest puts the anchors on opposite sides of the base curve.
    s.move_parameter(4, 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].text.find("FI2"), std::string::npos);
    EXPECT_EQ(s.runs(), runs);
    EXPECT_EQ(s.run()->s.BW[30], bw);
    EXPECT_EQ(s.simulated_id(), "M1");
    // The refused value is not kept: the next move of another slider runs.
    EXPECT_EQ(s.parameter(4), s.bird()->par[4]);
    s.move_parameter(2, 100);
    EXPECT_EQ(s.runs(), runs + 1);
    EXPECT_EQ(f.messages.size(), 1u);

    // A switch value that is not a whole number: one message, no run.
    s.reset_parameters();
    f.messages.clear();
    s.panel.EditCond2 = "1x";
    EXPECT_FALSE(s.simulation5());
    s.set_forcing(true);
    EXPECT_EQ(f.messages.size(), 2u);  // the run's, and none from the forcing's own runs
    EXPECT_EQ(f.messages[0].text,
              "The switch value of diet 2, '1x', is not a whole number: it must be a whole number from 0 to 999, the "
              "age in days at which diet 2 starts.");
}

TEST(BroilerSession, DietBoxesConditionsAndTheirDefaults) {
    SessionFixture f;
    BroilerSession& s = f.s();
    ASSERT_TRUE(s.choose_plan(3));  // one diet
    EXPECT_TRUE(s.panel.text(content_tag(2, nutrient::rDM)).empty());
    EXPECT_TRUE(s.panel.LabelNE[2].empty());

    // Diet 3 without diet 2: it stays off and nothing runs.
    int runs = s.runs();
    s.set_diet3(true);
    EXPECT_FALSE(s.panel.CheckBoxDiet3);
    EXPECT_EQ(s.runs(), runs);

    s.set_diet2(true);
    EXPECT_EQ(s.panel.ComboBoxCondition2, 2);
    EXPECT_EQ(s.panel.labelUnit2, "kg");
    EXPECT_EQ(s.panel.EditCond2, "65");
    EXPECT_EQ(s.panel.text(content_tag(2, nutrient::rDM)), s.panel.text(content_tag(1, nutrient::rDM)));
    EXPECT_FALSE(s.panel.LabelNE[2].empty());
    EXPECT_EQ(s.runs(), runs + 2);  // the switch value's change, then the box's own run

    s.set_diet3(true);
    EXPECT_EQ(s.panel.ComboBoxCondition3, 2);
    EXPECT_EQ(s.panel.labelUnit3, "kg");
    EXPECT_EQ(s.panel.EditCond3, "66");

    // Every key in a switch edit takes the phases out of use, and their
    // energy values with them.
    ASSERT_FALSE(s.panel.LabelNE[3].empty());
    s.key_in_condition(2);
    EXPECT_FALSE(s.panel.CheckBoxDiet2);
    EXPECT_FALSE(s.panel.CheckBoxDiet3);
    EXPECT_FALSE(s.panel.LabelNE[1].empty());
    EXPECT_TRUE(s.panel.LabelNE[2].empty());
    EXPECT_TRUE(s.panel.LabelNE[3].empty());

    // Diet 3 with no whole number for diet 2's switch: it comes back unchecked, with a message.
    s.set_diet2(true);
    s.panel.ComboBoxCondition3 = 0;
    s.panel.EditCond2 = "";
    f.messages.clear();
    runs = s.runs();
    s.set_diet3(true);
    EXPECT_FALSE(s.panel.CheckBoxDiet3);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(s.runs(), runs);

    // The blank item of diet 2's condition: diet 2 off, and its handler puts back 65 kg.
    s.set_condition_text(2, "2");
    s.set_condition_kind_of(2, 0);
    EXPECT_FALSE(s.panel.CheckBoxDiet2);
    EXPECT_EQ(s.panel.ComboBoxCondition2, 2);
    EXPECT_EQ(s.panel.EditCond2, "65");
    EXPECT_EQ(s.panel.labelUnit2, "kg");

    // Reset: the plan again, kAA multiplier 1, forcing off.
    s.pick(content_tag(1, nutrient::rKA));
    s.move_slider(composition_track_width);
    EXPECT_EQ(s.panel.EditKA1, "1.15");
    s.reset_feeds();
    EXPECT_EQ(s.panel.EditKA1, "1.00");
    EXPECT_FALSE(s.CheckBoxForcedReq);
    EXPECT_FALSE(s.panel.CheckBoxDiet2);
}

TEST(BroilerSession, CompositionSliderMovesAndSwitchValuesRunOnce) {
    SessionFixture f;
    BroilerSession& s = f.s();
    // Lysine of diet 1 up: crude protein up and residue down by the same.
    const double cp = s.panel.diet[1].CP, re = s.panel.diet[1].REv;
    auto setup = s.pick(content_tag(1, nutrient::rLys));
    ASSERT_TRUE(setup);
    const int runs = s.runs();
    s.move_slider(s.picked_position() + 20);
    const double d = s.panel.diet[1].AA[2] - setup->cur;
    EXPECT_GT(d, 0);
    EXPECT_NEAR(s.panel.diet[1].CP, cp + d, 1e-12);
    EXPECT_NEAR(s.panel.diet[1].REv, re - d, 1e-12);
    EXPECT_EQ(s.runs(), runs + 1);

    // A moved switch value: one run, and the forcing when it is ticked.
    s.pick(nutrient::tag_cond2);
    ASSERT_TRUE(s.picked());
    EXPECT_EQ(s.picked()->L, 1);  // ages are day numbers
    s.move_slider(100);
    EXPECT_EQ(s.runs(), runs + 2);
    s.set_forcing(true);
    const int forced = s.runs();
    s.move_slider(120);
    EXPECT_GT(s.runs(), forced + 1);
    EXPECT_TRUE(s.CheckBoxForcedReq);
}

TEST(BroilerSession, ForcingMeetsTheRequirementsOfEachDietsFirstDay) {
    SessionFixture f;
    BroilerSession& s = f.s();
    const std::unique_ptr<BroilerRun> before = std::make_unique<BroilerRun>(*s.run());
    const nutrient::DietPanel panel_before = s.panel;
    s.set_forcing(true);
    ASSERT_TRUE(s.CheckBoxForcedReq);
    const nutrient::DietColumn& c = s.panel.diet[1];
    const BroilerDayState& b = before->s;
    auto req = [&](int row, int day, double sid) {
        return (b.PotPD[day] * before->AaBody[row] / before->kAA[row] + b.AA_m[row][day]) / sid * 100 / b.FI_actual[day];
    };
    const auto& p1 = panel_before.diet[1];
    // Lysine on day 1; arginine the largest need of diet 1's phase.
    EXPECT_NEAR(c.AA[2], req(2, 1, s.panel.number(1, nutrient::rLys, true)), 1e-9);
    double arg = 0;
    for (int d = 1; d < before->napk[2]; ++d) arg = std::max(arg, req(13, d, s.panel.number(1, nutrient::rArg, true)));
    EXPECT_NEAR(c.AA[13], arg, 1e-9);
    const double cp1 = req(1, 1, s.panel.number(1, nutrient::rCP, true));
    EXPECT_NEAR(c.CP, cp1 + arg - req(13, 1, s.panel.number(1, nutrient::rArg, true)), 1e-9);
    EXPECT_NEAR(c.REv, std::stod(p1.OM) - s.panel.number(1, nutrient::rCF) - c.CP - c.ST - s.panel.number(1, nutrient::rSU),
                1e-9);
    EXPECT_EQ(c.elozoCP, c.CP);
    EXPECT_EQ(s.panel.text(content_tag(1, nutrient::rCP)).size(), 6u);  // "%6.1f"
    {
        // The energy values are those of the forced diets (AMEn: the forcing keeps NE).
        SessionFixture h;
        BroilerSession& e = h.s();
        e.set_energy_system(0);
        const auto unforced = e.panel.LabelNE;
        e.set_forcing(true);
        nutrient::DietPanel recomputed = e.panel;
        recomputed.NEFuncLabel(e.energy_systems());
        EXPECT_EQ(e.panel.LabelNE, recomputed.LabelNE);
        EXPECT_NE(e.panel.LabelNE[1], unforced[1]);
    }

    // A diet whose residue would turn negative: nothing changes, the box is cleared.
    SessionFixture g;
    BroilerSession& t = g.s();
    t.panel.text(content_tag(3, nutrient::rSU)) = "500.0";
    const nutrient::DietPanel kept = t.panel;
    t.set_forcing(true);
    EXPECT_FALSE(t.CheckBoxForcedReq);
    ASSERT_EQ(g.messages.size(), 1u);
    EXPECT_EQ(g.messages[0].text, kNegativeResidue);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(t.panel.diet[d].CP, kept.diet[d].CP);
        EXPECT_EQ(t.panel.diet[d].AA, kept.diet[d].AA);
        EXPECT_EQ(t.panel.diet[d].content, kept.diet[d].content);
    }
}

TEST(BroilerSession, SwitchPointSearchOnAShortRun) {
    SessionFixture f;
    BroilerSession& s = f.s();
    s.set_duration_text("14");
    const auto panel_before = s.panel;
    const double surplus_before = s.CalcNSurplus();
    int asked = 0;
    nutrient::SwitchSearchResult r = s.minimize_N([&](int, int) { return ++asked < 4; });
    EXPECT_EQ(r.outcome, nutrient::SearchOutcome::Cancelled);
    EXPECT_EQ(s.panel.EditCond2, panel_before.EditCond2);
    EXPECT_EQ(s.panel.diet[1].CP, panel_before.diet[1].CP);
    EXPECT_EQ(s.CalcNSurplus(), surplus_before);
    EXPECT_FALSE(s.CheckBoxForcedReq);

    // A run that fails on the way leaves nothing of the search either.
    f.messages.clear();
    r = s.minimize_N([](int done, int) {
        if (done == 5) throw kv::ModelError("the run failed");
        return true;
    });
    EXPECT_EQ(r.outcome, nutrient::SearchOutcome::Failed);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, kSearchFailed);
    EXPECT_EQ(s.panel.EditCond2, panel_before.EditCond2);
    EXPECT_EQ(s.panel.CheckBoxDiet2, panel_before.CheckBoxDiet2);
    EXPECT_EQ(s.panel.CheckBoxDiet3, panel_before.CheckBoxDiet3);
    EXPECT_EQ(s.panel.diet[1].CP, panel_before.diet[1].CP);
    EXPECT_EQ(s.CalcNSurplus(), surplus_before);
    EXPECT_FALSE(s.CheckBoxForcedReq);

    r = s.minimize_N();
    ASSERT_EQ(r.outcome, nutrient::SearchOutcome::Done) << r.error;
    // Age switches over 14 days: diet 2 scans days 2 to 13.
    EXPECT_GE(r.best2, 2);
    EXPECT_LE(r.best2, 13);
    EXPECT_EQ(s.panel.EditCond2, std::to_string(r.final2));
    EXPECT_TRUE(s.panel.CheckBoxDiet2);
    EXPECT_TRUE(s.CheckBoxForcedReq);
    EXPECT_EQ(s.panel.CheckBoxDiet3, r.diet3);
    if (!r.diet3) {
        EXPECT_EQ(s.panel.EditCond3, "0");
    }
    EXPECT_DOUBLE_EQ(s.CalcNSurplus(), r.surplus);

    // A cancelled search puts back the diets a forcing starts from too: the
    // box unticked and ticked again forces the diets it forced before the
    // search, not the diets shown.
    const auto forced = s.panel;
    asked = 0;
    ASSERT_EQ(s.minimize_N([&](int, int) { return ++asked < 4; }).outcome, nutrient::SearchOutcome::Cancelled);
    s.set_forcing(false);
    s.set_forcing(true);
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(s.panel.diet[d] == forced.diet[d]) << d;
}

// A search whose forcing is refused when it takes the third diet in (after
// its two-diet scan) puts back the diets, the switches, the forcing and the
// run, and says so once.
TEST(BroilerSession, ASearchThatCannotForceChangesNothing) {
    SessionFixture f;
    BroilerSession& s = f.s();
    s.set_duration_text("14");
    s.panel.text(content_tag(3, nutrient::rSU)) = "500.0";
    const nutrient::DietPanel before = s.panel;
    const double surplus = s.CalcNSurplus();
    f.messages.clear();
    const nutrient::SwitchSearchResult r = s.minimize_N();
    EXPECT_EQ(r.outcome, nutrient::SearchOutcome::Refused);
    EXPECT_GT(r.evaluations, 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, std::string(kSearchRefused) + kNegativeResidue);
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(s.panel.diet[d] == before.diet[d]) << d;
    EXPECT_EQ(s.panel.CheckBoxDiet2, before.CheckBoxDiet2);
    EXPECT_EQ(s.panel.CheckBoxDiet3, before.CheckBoxDiet3);
    EXPECT_EQ(s.panel.EditCond2, before.EditCond2);
    EXPECT_EQ(s.panel.EditCond3, before.EditCond3);
    EXPECT_FALSE(s.CheckBoxForcedReq);
    EXPECT_EQ(s.CalcNSurplus(), surplus);
}

TEST(BroilerSession, OptionsClimateAndTheFile) {
    SessionFixture f;
    BroilerSession& s = f.s();
    int runs = s.runs();
    s.set_P(true);
    EXPECT_TRUE(s.run()->options.P);
    s.set_temperature_effect(true);
    EXPECT_FALSE(s.options.P);
    EXPECT_TRUE(s.run()->options.temperature);
    EXPECT_EQ(s.runs(), runs + 2);

    EXPECT_TRUE(s.set_all_temperatures("25"));
    EXPECT_EQ(s.run()->s.T_ambient_194[42], 25);
    EXPECT_EQ(s.climate.T_ambient_194[43], 25);  // also the days of a longer run
    nutrient::RangeTexts bad{"30", "50", "20", "30"};
    f.messages.clear();
    EXPECT_EQ(s.set_temperature_range(bad), nutrient::RangeOutcome::Incorrect);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text,
              "The age range is incorrect: the first and the last age must lie between 1 and 42 days, the first not "
              "after the last.");
    nutrient::RangeTexts ramp{"10", "20", "30", "20"};
    EXPECT_EQ(s.set_temperature_range(ramp), nutrient::RangeOutcome::Set);
    EXPECT_EQ(s.climate.T_ambient_194[15], 25);
    s.reset_temperatures();
    EXPECT_EQ(s.climate.T_ambient_194[5], 29);

    // The file names the bird last simulated, with the temperature block.
    s.save(f.dir.path() / "out.csv");
    const auto lines = split_lines(read_file(f.dir.path() / "out.csv"));
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[1].substr(0, 5), "\"M1\";");
    EXPECT_NE(lines[0].find("\"EN_temp\";"), std::string::npos);
}

// "Refresh" takes up the fits made meanwhile and keeps what the user set.
TEST(BroilerSession, RefreshTakesNewFitsAndKeepsWhatTheUserSet) {
    SessionFixture f;
    BroilerSession& s = f.s();
    ASSERT_TRUE(s.set_all_temperatures("25"));
    s.set_temperature_effect(true);
    s.set_duration_text("30");
    const int lys = content_tag(1, nutrient::rLys);
    ASSERT_TRUE(s.pick(lys));
    s.move_slider(s.picked_position() + 40);
    const std::string lysine = s.panel.text(lys);
    s.set_energy_system(0);
    ASSERT_TRUE(s.select_animal(3));
    f.store->ParT_Broiler[s.bird()->table_row][2] = 25;  // a new fit of the bird
    f.store->ParIDT_Broiler[1].clear();                  // and one fit less

    s.refresh();
    EXPECT_EQ(s.birds().size(), 7u);
    EXPECT_EQ(s.selected_row(), 2);
    EXPECT_EQ(s.simulated_id(), "M3");
    EXPECT_EQ(s.parameter(2), 25);
    EXPECT_EQ(s.climate.T_ambient_194[1], 25);
    EXPECT_TRUE(s.options.temperature);
    ASSERT_NE(s.run(), nullptr);
    EXPECT_TRUE(s.run()->options.temperature);
    EXPECT_EQ(s.run()->duration, 30);
    EXPECT_EQ(s.plan(), 6);
    EXPECT_EQ(s.panel.text(lys), lysine);
    EXPECT_EQ(s.panel.ComboBoxNE, 0);
    EXPECT_TRUE(f.messages.empty());
}

// Another data set chosen in the main window leaves the open window on the
// birds it lists, their records and their sex; "Refresh" says so and changes
// nothing until birds of the new set have been fitted, and then takes it up.
TEST(BroilerSession, BirdsOfTheDataSetListedUntilItsFitsAreTakenUp) {
    SessionFixture f;
    BroilerSession& s = f.s();
    choose_builtin_data_set(*f.store, "BroilerFemale");
    ASSERT_TRUE(s.select_animal(2));
    EXPECT_EQ(s.sex(), 1);
    EXPECT_GT(s.records().data_length, 0);
    const int runs = s.runs();
    EXPECT_FALSE(s.refresh());
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, fitting::unfitted_data_set_message("BroilerMale", "BroilerFemale"));
    EXPECT_EQ(f.messages[0].title, "Refresh");
    EXPECT_EQ(s.data_set(), "BroilerMale");
    EXPECT_EQ(s.selected_row(), 2);
    EXPECT_EQ(s.runs(), runs);
    f.store->estimation_NO_Broiler = 1;  // birds of the new set fitted
    EXPECT_TRUE(s.refresh());
    EXPECT_EQ(s.sex(), 0);
    EXPECT_EQ(s.data_set(), "BroilerFemale");
}

// The fitted model and the estimation simulate a bird alike: under the
// built-in plan that switches diet 2 at age 11 and diet 3 at age 23, every
// bird's file of the window holds, field for field, the values of the
// estimation's file for its days (each diet starts the day after its switch
// age in both). The window's model lets deposition stay energy-driven up to
// 1e-5 g/d above what the amino acids allow, which may move a value by a few
// units of its last written digit (1e-4); a diet started a day apart moves the
// body weight by grams.
TEST(BroilerSession, EveryBirdsFileEqualsTheEstimationsOverItsDays) {
    SessionFixture f;
    BroilerSession& s = f.s();
    const auto estimation = split_lines(test::fitted_males().simulated_values);
    ASSERT_GT(estimation.size(), 1u);
    for (int row = 1; row <= static_cast<int>(s.birds().size()); ++row) {
        ASSERT_TRUE(s.select_animal(row));
        const std::string id = "\"" + s.simulated_id() + "\";";
        std::vector<std::string> mine;
        for (const std::string& line : estimation)
            if (line.rfind(id, 0) == 0) mine.push_back(line);
        const auto path = f.dir.path() / "bird.csv";
        s.save(path);
        const auto lines = split_lines(read_file(path));
        ASSERT_EQ(lines[0], estimation[0]);
        ASSERT_GE(mine.size(), 30u) << id;
        ASSERT_GE(lines.size(), mine.size() + 1) << id;
        for (std::size_t d = 0; d < mine.size(); ++d) {
            const auto got = split_fields(lines[d + 1]), want = split_fields(mine[d]);
            ASSERT_EQ(got.size(), want.size()) << id << " day " << d + 1;
            EXPECT_EQ(got[1], want[1]) << id << " day " << d + 1;  // the age
            for (std::size_t c = 2; c < want.size(); ++c) {
                const double a = number(got[c]), b = number(want[c]);
                EXPECT_EQ(std::isnan(a), std::isnan(b)) << id << " day " << d + 1 << " column " << c;
                if (!std::isnan(b)) {
                    EXPECT_NEAR(a, b, 5e-4) << id << " day " << d + 1 << " column " << c;
                }
            }
        }
        EXPECT_EQ(s.run()->napk[2], 12);
        EXPECT_EQ(s.run()->napk[3], 24);
    }
}

TEST(BroilerSession, NoNanOverNinetyNineDaysForEveryBuiltInPlanAndOption) {
    SessionFixture f;
    BroilerSession& s = f.s();
    s.set_duration_text("99");
    for (int plan = 1; plan <= s.plan_count(); ++plan) {
        ASSERT_TRUE(s.choose_plan(plan)) << plan;
        for (int option = 0; option < 3; ++option) {
            if (option == 1) s.set_P(true);
            if (option == 2) s.set_temperature_effect(true);
            if (option == 0) s.set_P(false);
            ASSERT_TRUE(f.messages.empty()) << plan << " " << option << ": " << f.messages[0].text;
            const BroilerRun& r = *s.run();
            ASSERT_EQ(r.duration, 99);
            for (int d = 1; d <= 99; ++d)
                ASSERT_TRUE(std::isfinite(r.s.BW[d + 1]) && std::isfinite(r.s.PD[d]) && std::isfinite(r.s.LD[d]) &&
                            std::isfinite(r.s.surplus_P_day[d]) && std::isfinite(r.s.en_actual_240[d]))
                    << plan << " " << option << " " << d;
            EXPECT_TRUE(std::isfinite(r.CalcNSurplus));
        }
    }
}

}  // namespace
}  // namespace kv::broiler
