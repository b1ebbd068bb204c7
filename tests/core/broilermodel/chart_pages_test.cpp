/*
 * Draws chart pages from a simulated broiler session and checks their point counts, titles,
 * legends, labels and the sums that tie the plotted series to the day state. Each test edits a
 * selection, asks for a page by its code and reads points by slot. Day arrays start at 1 and
 * points at 0, so point k belongs to day k + 1 as long as no earlier day was skipped. A page is a
 * copy, so a changed option shows only on the next page drawn. The last test needs no session and
 * checks the selection alone.
 */
#include "broilermodel/chart_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/format.h"
#include "core/broilermodel/session_fixture.h"
#include "core/nutrient/file_columns.h"

namespace kv::broiler {
namespace {

using nutrient::ChartPage;
using nutrient::PageSelection;
using test::SessionFixture;

struct Pages {
    SessionFixture f;
    PageSelection sel;
    bool temperature = false;

    ChartPage page(int code) {
        BroilerSession& s = f.s();
        // Built anew at each call, so the next page sees a changed selection, temperature flag or
        // run.
        const BroilerPageInputs in{*s.run(), s.measured(), s.records().data_length, sel, temperature};
        auto p = broiler_page(code, in);
        EXPECT_TRUE(p) << code;
        // EXPECT_TRUE does not stop the test, so a refused code still has to return something.
        return p ? *p : ChartPage{};
    }
};

// The reference points into the page: a temporary page may be read only within the same
// expression, as in series(t.page(42), 11).points.size(). A missing slot throws because there is
// nothing to refer to, and the exception fails the running test.
const nutrient::PageSeries& series(const ChartPage& p, int slot) {
    const nutrient::PageSeries* s = p.find(slot);
    if (!s) throw std::runtime_error("no series " + std::to_string(slot) + " on page " + std::to_string(p.code));
    return *s;
}

double y(const ChartPage& p, int slot, std::size_t k) { return series(p, slot).points.at(k).y; }

TEST(BroilerChartPages, PointCountsOfA42DayRun) {
    Pages t;
    // A family has no unit until it is opened; option_page(AA) is 0 on a fresh selection.
    t.sel.GrOutput(1);
    t.sel.GrOutput(2);
    t.sel.GrOutput(3);
    t.sel.GrOutput(4);
    t.sel.GrOutput(5);
    struct Case {
        int code, slot;
        std::size_t points;
    };
    // Every page covers the 42 days the file holds and the surplus labels sum.
    for (const Case& c : {Case{10, 2, 42}, Case{9, 2, 42}, Case{5, 11, 42}, Case{4, 11, 42}, Case{6, 11, 42},
                          Case{6, 12, 42}, Case{11, 10, 42}, Case{12, 10, 42}, Case{21, 11, 42}, Case{21, 10, 42},
                          Case{22, 10, 42}, Case{31, 10, 42}, Case{32, 11, 42}, Case{41, 12, 42}, Case{42, 14, 42},
                          Case{51, 10, 42}}) {
        SCOPED_TRACE(c.code);
        const ChartPage p = t.page(c.code);
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(series(p, c.slot).points.size(), c.points);
        EXPECT_EQ(p.bottom_title, "Age (day)");
        EXPECT_EQ(series(p, c.slot).points.front().x, 1);
        EXPECT_EQ(series(p, c.slot).points.back().x, 42);
        // Every simulated series of the page alike.
        for (const nutrient::PageSeries& s : p.series)
            if (s.active && s.slot != 1 && s.slot != 24) {
                // Slots 1 and 24 are left out because they hold measured records, whose counts are
                // checked below.
                EXPECT_EQ(s.points.size(), 42u) << "slot " << s.slot;
            }
    }
    // Measured records at their ages; a record without weight has no point.
    const ChartPage bw = t.page(10);
    EXPECT_EQ(series(bw, 1).points.size(), std::size_t(t.f.s().records().countBWm));
    EXPECT_EQ(series(bw, 24).points.size(), 31u);
    EXPECT_EQ(series(bw, 24).points.back().x, 31);
    EXPECT_EQ(bw.left_title, "g");
    const BroilerPageInputs in{*t.f.s().run(), t.f.s().measured(), 0, t.sel};
    // Called directly, since page() would record a failure for a code that yields no page.
    EXPECT_FALSE(broiler_page(0, in));
    EXPECT_FALSE(broiler_page(50, in));
}

TEST(BroilerChartPages, EnergyPagesSumToTheirReference) {
    Pages t;
    t.sel.GrOutput(1);
    t.sel.NRStacked = true;
    t.sel.ShowSystem = true;
    ChartPage p12 = t.page(12);
    for (std::size_t k = 0; k < 41; ++k) {
        // Stacked, each line includes those below it, so the top one, slot 16, must meet the 100 %
        // reference in slot 8.
        EXPECT_NEAR(y(p12, 16, k), 100, 1e-9);
        EXPECT_NEAR(y(p12, 8, k), 100, 1e-9);
    }
    EXPECT_FALSE(series(p12, 8).legend_visible);
    EXPECT_EQ(series(p12, 16).legend, "non digestible energy intake (%)");

    // AMEn, unstacked: the four terms make 100.
    t.sel.ES = 1;
    t.sel.NRStacked = false;
    p12 = t.page(12);
    EXPECT_FALSE(p12.find(15));
    EXPECT_FALSE(p12.find(4));
    for (std::size_t k = 0; k < 41; ++k)
        EXPECT_NEAR(y(p12, 10, k) + y(p12, 11, k) + y(p12, 12, k) + y(p12, 13, k), 100, 1e-9);

    // NE, stacked, in MJ/d: the NE line lies on the third line.
    t.sel.ES = 2;
    t.sel.NRStacked = true;
    const ChartPage p11 = t.page(11);
    EXPECT_EQ(p11.title, "Energy partitioning (MJ/d)");
    const BroilerDayState& s = t.f.s().run()->s;
    for (std::size_t k = 0; k < 42; ++k) {
        EXPECT_NEAR(y(p11, 4, k), y(p11, 12, k), 1e-12);
        const int d = static_cast<int>(k) + 1;
        // The day state holds these terms in kJ, hence the division by 1000. PD is a mass and
        // needs its energy factor, while EnergyLD already is an energy.
        EXPECT_NEAR(y(p11, 12, k), (s.NEm_actual[d] + 23.8 * s.PD[d] + s.EnergyLD[d]) / 1000, 1e-12);
    }
}

TEST(BroilerChartPages, NitrogenAndPhosphorusPartitions) {
    Pages t;
    t.sel.GrOutput(4);
    const BroilerDayState& s = t.f.s().run()->s;
    ChartPage p41 = t.page(41);
    for (std::size_t k = 0; k < 41; ++k) {
        const int d = static_cast<int>(k) + 1;
        double sum = 0;
        for (int slot = 10; slot <= 14; ++slot) sum += y(p41, slot, k);
        // Nitrogen intake in g/d: protein in % times 10 is g/kg, times kg of feed, divided by
        // 6.25. With 21.5 % and 0.1 kg that is 21.5 g protein, or 3.44 g N.
        EXPECT_NEAR(sum, s.CrudeProt_day[d] * 10 * s.FI_actual[d] / 6.25, 1e-9);
    }
    ASSERT_EQ(p41.labels.size(), 1u);
    // Compared as text, so the width of 8 with its leading blanks counts too.
    EXPECT_EQ(p41.labels[0], format_float("%8.2f", t.f.s().CalcNSurplus()));
    t.sel.NUnit = 1;
    t.sel.NDigest = 1;  // excluded: no non-digestible line, and the digestible intake is 100 %
    t.sel.NStacked = true;
    const ChartPage p42 = t.page(42);
    EXPECT_FALSE(p42.find(10));
    for (std::size_t k = 0; k < 41; ++k) EXPECT_NEAR(y(p42, 14, k), 100, 1e-9);
    // The label is the surplus of the whole run; unit, digestibility and stacking change only the
    // drawing.
    EXPECT_EQ(p42.labels, p41.labels);

    t.sel.GrOutput(3);
    const ChartPage p31 = t.page(31);
    t.sel.PUnit = 1;
    const ChartPage p32 = t.page(32);
    EXPECT_EQ(p31.labels, p32.labels);
    double surplus = 0;
    for (int d = 1; d <= 42; ++d) surplus += s.surplus_P_day[d];
    EXPECT_EQ(p31.labels[0], format_float("%8.2f", surplus));
    EXPECT_EQ(series(p31, 10).legend, "non digestible P (g/d)");
}

TEST(BroilerChartPages, AminoAcidPagesAndRequirements) {
    Pages t;
    t.sel.GrOutput(2);
    t.sel.AAStacked = true;
    const BroilerRun& r = *t.f.s().run();
    const BroilerDayState& s = r.s;
    ChartPage p21 = t.page(21);
    EXPECT_EQ(p21.title, "AA - Lysine partitioning (g/d)");
    for (std::size_t k = 0; k < 42; ++k) {
        const int d = static_cast<int>(k) + 1;
        // Row 1 of the content table is crude protein, so choice 0, lysine, reads row 2 and choice
        // 6, tyrosine, row 8. Contents are in %: 1.2 % in 0.1 kg of feed gives 0.1 * 1.2 * 10 =
        // 1.2 g/d.
        EXPECT_NEAR(y(p21, 14, k), s.FI_actual[d] * s.AA_Content[2][d] * 10, 1e-9);
    }
    const auto labels = p21.labels;
    ASSERT_EQ(labels.size(), 12u);

    // Tyrosine, unstacked, per cent: its own body content and efficiency; the
    // labels do not depend on the amino acid drawn.
    t.sel.AA_AA = 6;
    t.sel.AAStacked = false;
    p21 = t.page(21);
    EXPECT_EQ(p21.title, "AA - Tyrosine partitioning (g/d)");
    EXPECT_EQ(p21.labels, labels);
    for (std::size_t k = 0; k < 41; ++k) {
        const int d = static_cast<int>(k) + 1;
        // Slots 12 and 13 together are what the deposition costs, slot 13 alone the part lost to
        // inefficiency. If 0.6 g is deposited at an efficiency of 0.75, the sum is 0.8 g and the
        // loss 0.2 g.
        EXPECT_NEAR(y(p21, 12, k) + y(p21, 13, k), s.PD[d] * r.AaBody[8] / r.kAA[8], 1e-12);
        EXPECT_NEAR(y(p21, 13, k), s.PD[d] * r.AaBody[8] * (1 / r.kAA[8] - 1), 1e-12);
    }
    t.sel.AAUnit = 1;
    t.sel.AAStacked = true;
    const ChartPage p22 = t.page(22);
    EXPECT_EQ(p22.title, p21.title);
    EXPECT_EQ(p22.left_title, "%");
    for (std::size_t k = 0; k < 41; ++k) EXPECT_NEAR(y(p22, 14, k), 100, 1e-9);
    EXPECT_EQ(p22.labels, labels);

    t.sel.GrOutput(5);
    // The requirement page has its own amino acid choice: AA_AA was set to tyrosine above, yet the
    // legend names arginine.
    t.sel.NR_AA = 11;
    const ChartPage p51 = t.page(51);
    EXPECT_EQ(p51.title, "Nutrient requirement");
    EXPECT_EQ(p51.left_title, "Requirement (g/d), recommendation (g/kg)");
    EXPECT_EQ(series(p51, 11).legend, "Dietary SID Arginine recommendation (g/kg)");
    for (std::size_t k = 0; k < 41; ++k) {
        const int d = static_cast<int>(k) + 1;
        // Requirement per day over feed per day: 1.2 g/d at 0.1 kg/d recommends 12 g/kg.
        EXPECT_NEAR(y(p51, 11, k), y(p51, 10, k) / s.FI_actual[d], 1e-12);
        EXPECT_NEAR(y(p51, 13, k), s.dig_Preq_day[d] / s.FI_actual[d], 1e-12);
    }
}

// The feed conversion page and the file hold the same numbers where they
// share a name. Under the temperature option the page draws the intake the
// climate allows, the file's FI_temp, and names it; in a heat in which the
// bird cannot eat no intake is written or drawn below 0 and a day without
// gain has no FCR.
TEST(BroilerChartPages, FeedConversionAsTheFileHasItAndTheClimateIntakeNamed) {
    Pages t;
    struct Case {
        bool temperature;
        int slot;
        const char* legend;
        const char* column;
    };
    for (const Case& k : {Case{false, 11, "daily FI (kg/d)", "FI_actual"}, Case{false, 12, "cum FCR (kg/kg)", "CUM_FCR"},
                          Case{false, 13, "FCR (kg/kg)", "FCR"}, Case{true, 11, "FI_temp (kg/d)", "FI_temp"},
                          Case{true, 12, "cum FCR on FI_temp (kg/kg)", nullptr},
                          Case{true, 13, "FCR on FI_temp (kg/kg)", nullptr}}) {
        SCOPED_TRACE(k.legend);
        // The session and the page inputs each carry the temperature option and page() does not
        // copy one to the other, so both are set.
        t.f.s().set_temperature_effect(k.temperature);
        t.temperature = k.temperature;
        const ChartPage p = t.page(6);
        EXPECT_EQ(series(p, k.slot).legend, k.legend);
        // Without a file column of the same meaning only the legend can be checked.
        if (!k.column) continue;
        auto c = kv::test::file_columns(simulated_values_text("M1", *t.f.s().run(), nullptr, '.'));
        const std::vector<double>& v = c.at(k.column);
        ASSERT_EQ(series(p, k.slot).points.size(), v.size());
        // The tolerance is just above 0.00005, the largest rounding error of a value written with
        // four decimals.
        for (std::size_t d = 0; d < v.size(); ++d) EXPECT_NEAR(y(p, k.slot, d), v[d], 5.1e-5) << "day " << d + 1;
    }

    ASSERT_TRUE(t.f.s().set_all_temperatures("60"));
    // Fetched after the temperatures changed. The last case left the temperature option on, so the
    // heat acts on this run.
    const BroilerRun& r = *t.f.s().run();
    // Guards the checks below, which would prove nothing if the raw limit stayed positive. The
    // limit is the intake less excess heat over AMEN: 100 g with an excess of 1500 at AMEN 12
    // gives 100 - 125 = -25 g.
    double least = 0;
    for (int d = 1; d <= r.duration; ++d) least = std::min(least, r.s.Limit_Fi_250[d]);
    ASSERT_LT(least, 0);  // what the day step gives: less than no feed
    auto c = kv::test::file_columns(simulated_values_text("M1", r, nullptr, '.'));
    for (const char* intake : {"FI_actual", "CUM_FI", "FI_heatstress", "FI_temp", "EN_temp"})
        for (double v : c.at(intake)) EXPECT_GE(v, 0) << intake;
    for (std::size_t d = 0; d < c.at("BWg").size(); ++d)
        EXPECT_EQ(std::isnan(c.at("FCR")[d]), c.at("BWg")[d] <= 0) << "day " << d + 1;
    for (int code : {6, 9, 10})
        for (const nutrient::PageSeries& s : t.page(code).series)
            if (s.active && s.slot != 3) {
                // Slot 3 is the temperature overlay, not an intake, weight or ratio.
                for (const nutrient::PagePoint& pt : s.points) EXPECT_GE(pt.y, 0) << code << " " << s.legend;
            }
}

TEST(BroilerChartPages, ZeroDivisorsAndTheTemperatureOverlay) {
    Pages t;
    t.sel.GrOutput(4);
    t.sel.NUnit = 1;
    // Writes into the session's own run, which later pages read. Setting a session input
    // afterwards could replace the run and lose these zeros.
    BroilerRun& r = const_cast<BroilerRun&>(*t.f.s().run());
    // A day without intake, gain or protein deposition has no reference.
    r.s.FI_actual[5] = 0;
    r.s.PD[5] = 0;
    r.s.BW[5] = 0;
    r.s.gBW[7] = 0;
    // A zero divisor drops the point instead of plotting 0, leaving 42 - 1 = 41. Pages 42 and 51
    // divide by intake and lose day 5; FCR divides by gain and loses day 7.
    EXPECT_EQ(series(t.page(42), 11).points.size(), 41u);
    EXPECT_EQ(series(t.page(6), 13).points.size(), 41u);
    EXPECT_EQ(series(t.page(51), 11).points.size(), 41u);
    EXPECT_FALSE(t.page(6).find(3));

    t.temperature = true;
    const ChartPage p = t.page(6);
    ASSERT_TRUE(p.find(3));
    EXPECT_EQ(series(p, 3).points.size(), 42u);
    // The literal is split because C is a hex digit: joined, it would be read as part of the \xB0
    // escape.
    EXPECT_EQ(p.right_title, "Temperature (\xC2\xB0"
                             "C)");
    // Index 4 is day 5.
    EXPECT_EQ(series(p, 3).points[4].y, r.s.T_ambient_194[5]);
}

TEST(PageSelection, FamiliesAndOptionPages) {
    PageSelection s;
    EXPECT_EQ(s.abra, 10);
    EXPECT_EQ(s.option_page(nutrient::Family::AA), 0);  // no unit chosen yet: nothing drawn
    EXPECT_EQ(s.GrOutput(0), 5);
    EXPECT_EQ(s.GrOutput(6), 10);
    EXPECT_EQ(s.GrOutput(7), 10);  // outside the families: nothing changes
    s.GrOutput(2);
    s.AAUnit = 1;
    s.AADigest = 1;
    s.AA_AA = 9;
    s.AAStacked = true;
    // The unit picks the page within the family: 21 for unit 0, 22 for unit 1.
    EXPECT_EQ(s.option_page(nutrient::Family::AA), 22);
    s.GrOutput(4);
    s.GrOutput(2);  // coming back: radio groups reset, check boxes kept
    EXPECT_EQ(s.AAUnit, 0);
    EXPECT_EQ(s.AADigest, 0);
    EXPECT_EQ(s.AA_AA, 0);
    EXPECT_TRUE(s.AAStacked);
    EXPECT_EQ(s.abra, 21);
    s.NUnit = 1;
    // option_page answers for the family asked, even while abra stays on the amino acid page.
    EXPECT_EQ(s.option_page(nutrient::Family::N), 42);
    EXPECT_EQ(s.option_page(nutrient::Family::Requirements), 51);
}

}  // namespace
}  // namespace kv::broiler
