// Which limit a fitted parameter ended on, and how that is said.
#include <gtest/gtest.h>

#include "app/text_file.h"
#include "growthfit/engine/fit_session.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/output_files.h"
#include "core/growthfit/engine/engine_test_util.h"

namespace kv::fitting {
namespace {

Limits pig_limits() {
    Limits l;
    l.lower = {0, 0.0002, 50, 10, 10, 10};
    l.upper = {0, 0.5, 300, 60, 60, 50};
    return l;
}

// Within a thousandth of the span of a limit is on it (meanPD: 0.25 g/d of
// 250); a parameter whose limits are equal is on none.
TEST(LimitMarks, AParameterWithinAThousandthOfTheSpanOfALimitIsOnIt) {
    struct Case {
        const char* what;
        ParamVector X;
        std::array<int, 6> sides;
    };
    const Case cases[] = {
        {"inside", {0, 0.01, 200, 20, 30, 25}, {0, 0, 0, 0, 0, 0}},
        {"on the lower limits", {0, 0.0002, 50, 10, 10, 10}, {0, -1, -1, -1, -1, -1}},
        {"on the upper limits", {0, 0.5, 300, 60, 60, 50}, {0, 1, 1, 1, 1, 1}},
        {"a thousandth of the span away", {0, 0.01, 300 - 0.25, 20, 30, 10 + 0.04}, {0, 0, 1, 0, 0, -1}},
        {"just beyond a thousandth", {0, 0.01, 300 - 0.2501, 20, 30, 10 + 0.0401}, {0, 0, 0, 0, 0, 0}},
        {"Precocity near its lower limit", {0, 0.000200249, 214.6, 18.3, 26.4, 29.6}, {0, -1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(limit_sides(c.X, pig_limits()).side, c.sides);
    }
    Limits fixed = pig_limits();
    fixed.lower[5] = fixed.upper[5] = 25;
    EXPECT_FALSE(limit_sides({0, 0.01, 200, 20, 30, 25}, fixed).any());
}

TEST(LimitMarks, WhatTheGridTheFilesAndTheStatusLineSay) {
    LimitSides none, one, two;
    one.side[1] = -1;
    two.side[2] = 1;
    two.side[4] = -1;
    EXPECT_EQ(limit_note(none, Species::pig), "");
    EXPECT_EQ(limit_note(one, Species::pig), "Precocity at its lower limit");
    EXPECT_EQ(limit_note(two, Species::pig), "meanPD at its upper limit and FI100 at its lower limit");
    EXPECT_EQ(limit_note(two, Species::broiler), "meanPD at its upper limit and FI2 at its lower limit");

    EXPECT_EQ(marked_cell_text("0.000200", one, 1), "0.000200 (lower limit)");
    EXPECT_EQ(marked_cell_text("300.0000", two, 2), "300.0000 (upper limit)");
    EXPECT_EQ(marked_cell_text("20.0000", two, 3), "20.0000");
    EXPECT_EQ(marked_cell_text("", one, 1), "");  // a row without a fit shows nothing
    EXPECT_EQ(limit_cell_note(one, 1, Species::pig),
              "Precocity ended at its lower limit: widen the limit or try other initial values.");
    EXPECT_EQ(limit_cell_note(one, 2, Species::pig), "");
    EXPECT_EQ(limit_advice("52298(54)", one, Species::pig),
              "52298(54): the fit ended with Precocity at its lower limit: widen the limit or try other initial "
              "values.");
    EXPECT_EQ(limit_advice("52298(54)", none, Species::pig), "");
}

// The status line and the notices of "Estimate all": the fits on a limit,
// and the animals whose fits never left their start values.
TEST(LimitMarks, EstimateAllNamesTheFitsOnALimitAndTheFitsThatNeverLeftTheirStart) {
    SessionSummary s;
    const auto report = [&](const char* id, bool success, const char* on_limit, bool at_start) {
        AnimalFitReport a;
        a.id = id;
        a.success = success;
        a.on_limit = on_limit;
        a.never_left_start = at_start;
        s.animals.push_back(a);
    };
    report("41000", true, "", false);
    report("52298", true, "Precocity at its lower limit", false);
    report("41226", true, "BW_init at its lower limit", false);
    report("41024", false, "", true);
    report("41035", false, "", false);
    EXPECT_EQ(on_limit_note(s), "2 on a limit: 52298 (Precocity at its lower limit), 41226 (BW_init at its lower "
                                "limit)");
    EXPECT_EQ(on_limit_note(s, 1), "2 on a limit: 52298 (Precocity at its lower limit) and 1 more, all named in the "
                                   "notices of the main window");
    EXPECT_EQ(on_limit_notices(s, "set.csv"),
              (std::vector<std::string>{"set.csv: the fit of animal 52298 by Estimate all ended with Precocity at its "
                                        "lower limit: widen the limit or try other initial values.",
                                        "set.csv: the fit of animal 41226 by Estimate all ended with BW_init at its "
                                        "lower limit: widen the limit or try other initial values."}));
    EXPECT_EQ(not_fitted_note(s), "2 not fitted (1 not converged, 1 that never left its start values): 41024 (never "
                                  "left its start values), 41035 (not converged)");
    const std::vector<std::string> notices = not_fitted_notices(s, "set.csv");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], std::string("set.csv: animal 41024 was not fitted by Estimate all: ") +
                              never_left_start_sentence + " No further start gave a fit either.");
}

// A fit made under other limits than those that now stand: each parameter
// they exclude is named with the limits in OnLimit, in place of a limit it
// ended on; a value on a limit is within it. Rows within the limits are
// written byte for byte as without them, whatever the separator.
TEST(LimitMarks, AFitTheLimitsNowExcludeIsNamedInOnLimit) {
    LimitsNow now;
    now.values = pig_limits();
    now.values.lower[5] = 0.1;
    now.values.upper[5] = 30;
    for (int k = 1; k <= 5; ++k) {
        now.lower[k] = std::to_string(now.values.lower[static_cast<std::size_t>(k)]);
        now.upper[k] = std::to_string(now.values.upper[static_cast<std::size_t>(k)]);
    }
    now.lower[5] = "0,1";  // as typed under a decimal comma
    now.upper[5] = "30";
    EXPECT_EQ(outside_sides({0, 0.01, 300, 20, 30, 30}, now.values).side, (std::array<int, 6>{}));
    EXPECT_EQ(outside_sides({0, 0.0001, 300.5, 20, 30, 35}, now.values).side, (std::array<int, 6>{0, -1, 1, 0, 0, 1}));
    EXPECT_EQ(limits_span(Species::pig, 5, now.lower[5], now.upper[5], '.'), "0.1 to 30 kg");
    EXPECT_EQ(limits_span(Species::broiler, 5, "10", "80", ','), "10 to 80 g");

    EstimationGrid grid;
    grid.set_row_count(4);
    grid.allocate_matrix();
    const ParamVector fits[] = {{0, 0.01, 200, 20, 30, 25}, {0, 0.0002, 200, 20, 30, 35}, {0, 0.01, 300, 20, 30, 25}};
    LimitSides onLower;  // row 2 ended on the lower limit of Precocity, under the limits then
    onLower.side[1] = -1;
    for (int r = 1; r <= 3; ++r) {
        const ParamVector& x = fits[r - 1];
        grid.cell(1, r) = "p" + std::to_string(r);
        grid.cell(2, r) = "fitted";
        grid.set_fitted_values(r, x);
        for (int c = 1; c <= 6; ++c) grid.matrix(r, c) = c <= 5 ? x[static_cast<std::size_t>(c)] : 12.5;
    }
    grid.set_limit_sides(2, onLower);
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        const auto without = split_lines(estimated_parameters_text(grid, Species::pig, sep));
        const auto with = split_lines(estimated_parameters_text(grid, Species::pig, sep, &now));
        ASSERT_EQ(with.size(), without.size());
        EXPECT_EQ(with[0], without[0]);
        EXPECT_EQ(with[1], without[1]);  // within the limits
        EXPECT_EQ(with[3], without[3]);  // on the upper limit of meanPD is within it
        EXPECT_EQ(with[2].substr(0, with[2].rfind(";\"")), without[2].substr(0, without[2].rfind(";\"")));
        EXPECT_EQ(without[2].substr(without[2].rfind(";\"")), ";\"Precocity at its lower limit\";");
        EXPECT_EQ(with[2].substr(with[2].rfind(";\"")),
                  ";\"Precocity at its lower limit and BW_init outside the limits as they now stand (0.1 to 30 kg)\";");
    }
    LimitSides out;
    out.side[5] = 1;
    EXPECT_EQ(outside_cell_note(" 35.0000", out, 5, now, Species::pig, ','),
              "35.0000 lies outside the limits of BW_init as they now stand (0,1 to 30 kg): the fit was made under "
              "other limits. Estimate the animal again, or widen the limits.");
    EXPECT_EQ(outside_cell_note(" 25.0000", out, 4, now, Species::pig, ','), "");
}

// Every list of fits shows a parameter by one judgement: marked with the
// limit its fit ended on; or, where the limits as they now stand exclude
// it, the number alone framed in red, with why and the limits the fit was
// made under (when known, and other than these).
TEST(LimitMarks, EveryListShowsAFittedValueByOneJudgement) {
    LimitTexts now;
    LimitTexts then;
    for (int k = 1; k <= 5; ++k) {
        now.lower[k] = then.lower[k] = "10";
        now.upper[k] = then.upper[k] = "60";
    }
    now.upper[5] = "30";
    then.upper[5] = "50";
    LimitSides onUpper, outside;
    onUpper.side[5] = onUpper.side[2] = 1;
    outside.side[5] = 1;
    const std::string why = "35.0000 lies outside the limits of BW_init as they now stand (10 to 30 kg): ";
    struct Case {
        const char* what;
        int k;
        const char* value;
        LimitSides on_limit, outside;
        const LimitTexts* made_under;
        FitCell cell;
    };
    const Case cases[] = {
        {"within, on no limit", 4, "25.0000", {}, {}, &then, {"25.0000", "", ""}},
        {"within, on its upper limit", 2, "60.0000", onUpper, outside, &then,
         {"60.0000 (upper limit)", "meanPD ended at its upper limit: widen the limit or try other initial values.", ""}},
        {"outside, made under wider limits", 5, " 35.0000", onUpper, outside, &then,
         {" 35.0000", "", why + "the fit was made under other limits (10 to 50 kg). Estimate the animal again, or "
                               "widen the limits."}},
        {"outside, the limits it was made under not known", 5, "35.0000", {}, outside, nullptr,
         {"35.0000", "", why + "the fit was made under other limits. Estimate the animal again, or widen the limits."}},
        {"outside the limits it was made under too", 5, "35.0000", {}, outside, &now,
         {"35.0000", "", "35.0000 lies outside the limits of BW_init as they now stand (10 to 30 kg). Estimate the "
                         "animal again, or widen the limits."}},
        {"no fit", 5, "", onUpper, outside, &then, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FitCell cell = fit_cell(c.value, c.on_limit, c.outside, c.k, now, c.made_under, Species::pig, '.');
        EXPECT_EQ(cell.text, c.cell.text);
        EXPECT_EQ(cell.note, c.cell.note);
        EXPECT_EQ(cell.warning, c.cell.warning);
    }
    // The limits named with the window's separator, "0.5" and "0,5" being one limit.
    LimitTexts comma = now;
    comma.lower[5] = "5.5";
    EXPECT_EQ(made_under_clause(5, now, &comma, Species::pig, ','), "the fit was made under other limits (5,5 to 30 kg)");
    comma.lower[5] = "10,0";
    comma.upper[5] = "30.0";
    EXPECT_EQ(made_under_clause(5, now, &comma, Species::pig, ','), "");
}

// The limits every window judges the fits by: those the estimation window
// of the species took last (held in the store), whatever vdemo.ini holds;
// before one has opened, those of vdemo.ini as the window would take them.
// The broiler's BW_init is judged in g, as the store holds it.
TEST(LimitMarks, TheLimitsInUseAreThoseTheEstimationTookLast) {
    test::Folder dir;
    test::write_bytes(dir.path() / "vdemo.ini",
                      "[InitValues]\r\nEditUFI50.Text=20\r\nEditLmeanPD.Text=abc\r\nBREditUBW_init.Text=70\r\n");
    Store store;
    LimitsInUse pig = limits_in_use(store, Species::pig, dir.path());
    EXPECT_FALSE(pig.from_estimation);
    EXPECT_EQ(pig.texts.upper[3], "20");
    EXPECT_EQ(pig.values.upper[3], 20);
    EXPECT_EQ(pig.texts.lower[2], "50");  // gave way to its default, and said so
    EXPECT_EQ(pig.refused, std::vector<std::string>{"EditLmeanPD.Text"});
    EXPECT_NE(pig.warning.find("EditLmeanPD.Text = 'abc'"), std::string::npos) << pig.warning;
    EXPECT_EQ(limits_in_use(store, Species::broiler, dir.path()).values.upper[5], 70);

    ParameterTexts held = default_parameter_texts(Species::pig);
    held.upper[3] = "60";
    held.lower[1] = "0,0005";
    store.EstimationEdits = HeldEdits{held, held};
    pig = limits_in_use(store, Species::pig, dir.path());
    EXPECT_TRUE(pig.from_estimation);
    EXPECT_EQ(pig.texts, (LimitTexts{held.lower, held.upper}));
    EXPECT_EQ(pig.values.upper[3], 60);
    EXPECT_EQ(pig.values.lower[1], 0.0005);
    EXPECT_EQ(pig.warning, "");
    EXPECT_FALSE(limits_in_use(store, Species::broiler, dir.path()).from_estimation);  // the species' own
}

}  // namespace
}  // namespace kv::fitting
