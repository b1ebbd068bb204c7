#include "pigmodel/chart_pages.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/format.h"
#include "core/pigmodel/pig_fixture.h"
#include "numlib/math_functions.h"

namespace kv::pigmodel {
namespace {

using nutrient::ChartPage;
using nutrient::PageSeries;

struct Pages : PigRunFixture {
    RunReport rep;
    void SetUp() override { rep = model.simulation5(inputs(), *r, log); }
    ChartPage page(int code, const nutrient::PageSelection& c = {}) const {
        return pig_chart_page(code, {*r, nullptr, &climate, model.sheets()}, c);
    }
    static double y(const ChartPage& p, int slot, std::size_t i) { return p.find(slot)->points.at(i).y; }
};

// Points of day i sit at the age of the day; every page covers every
// simulated day, as the file and the surplus labels do. Every series of every
// page, with the non-digestible part included and excluded.
TEST_F(Pages, DayAxisAndPageCodes) {
    for (int code : {4, 5, 6, 9, 10, 11, 12, 21, 22, 31, 32, 41, 42, 51}) {
        for (int excluded : {0, 1}) {
            nutrient::PageSelection c;
            c.AADigest = c.PDigest = c.NDigest = excluded;
            const ChartPage p = page(code, c);
            EXPECT_EQ(p.code, code);
            EXPECT_EQ(p.bottom_title, "Age (day)");
            int drawn = 0;
            for (const PageSeries& s : p.series) {
                if (!s.active || s.slot == slot::measured || s.slot == slot::measured_cum) continue;
                SCOPED_TRACE(testing::Message() << "page " << code << " slot " << s.slot);
                ASSERT_EQ(s.points.size(), 150u);
                EXPECT_EQ(s.points.front().x, r->Agemm[1]);
                EXPECT_EQ(s.points.back().x, r->Agemm[150]);
                ++drawn;
            }
            EXPECT_GE(drawn, 1) << code;
        }
    }
    EXPECT_FALSE(is_pig_page(7));
    EXPECT_EQ(page(7).code, 0);
}

// Without the temperature effect the intake lines are the model's NE, ME,
// FI x DE and FI x GE, and the top of each stacked system meets its line.
TEST_F(Pages, EnergyStacksMeetTheIntakeOfEachSystem) {
    nutrient::PageSelection c;
    c.NRStacked = true;
    c.ShowSystem = true;
    const ChartPage p = page(11, c);
    for (std::size_t k = 0; k < 149; ++k) {
        const int i = static_cast<int>(k) + 1;
        EXPECT_NEAR(y(p, slot::NE_line, k), r->NE_181[i] / 1000, 1e-9);
        EXPECT_NEAR(y(p, slot::ME_line, k), r->MEI_sim_104[i] / 1000, 1e-9);
        EXPECT_NEAR(y(p, slot::DE_line, k), r->FI_actual[i] * r->DE_day[i], 1e-9);
        EXPECT_NEAR(y(p, slot::GE_line, k), r->FI_actual[i] * r->GE_day[i], 1e-9);
        EXPECT_NEAR(y(p, 12, k), y(p, slot::NE_line, k), 1e-9);
        EXPECT_NEAR(y(p, 13, k), y(p, slot::ME_line, k), 1e-9);
        EXPECT_NEAR(y(p, 15, k), y(p, slot::DE_line, k), 1e-9);
        EXPECT_NEAR(y(p, 16, k), y(p, slot::GE_line, k), 1e-9);
    }
    // Which series a system shows, and the lines only stacked with "Show system".
    struct Case {
        int ES;
        bool stacked, show;
        std::vector<int> active;
    };
    for (const Case& k : {Case{0, true, true, {10, 11, 12, 13, 15, 16, 4, 6, 7, 8}},
                          Case{3, true, true, {10, 11, 12, 4}}, Case{2, false, true, {10, 11, 12, 13}},
                          Case{1, true, false, {10, 11, 12, 13, 15}}}) {
        nutrient::PageSelection o;
        o.ES = k.ES, o.NRStacked = k.stacked, o.ShowSystem = k.show;
        std::vector<int> on;
        for (const PageSeries& s : page(11, o).series)
            if (s.active) on.push_back(s.slot);
        EXPECT_EQ(on, k.active) << k.ES;
    }
    // In % the chosen system's stack tops out at 100 on every day.
    for (int es : {0, 1, 2, 3}) {
        c.ES = es;
        const ChartPage q = page(12, c);
        const int top = es == 0 ? 16 : es == 1 ? 15 : es == 2 ? 13 : 12;
        for (const auto& pt : q.find(top)->points) EXPECT_NEAR(pt.y, 100, 1e-9) << es;
    }
    // The legend names the line of the chosen system only.
    c.NRStacked = c.ShowSystem = true;
    const int line[] = {slot::GE_line, slot::DE_line, slot::ME_line, slot::NE_line};
    for (int es : {0, 1, 2, 3}) {
        c.ES = es;
        for (int code : {11, 12}) {
            const ChartPage q = page(code, c);
            for (int k = 0; k < 4; ++k)
                if (const PageSeries* s = q.find(line[k]); s && s->active) {
                    EXPECT_EQ(s->legend_visible, k == es) << code << " system " << es << " line " << k;
                }
            EXPECT_TRUE(q.find(line[es])->active);
        }
    }
}

// Maintenance, retention, obligatory loss and surplus make the digestible
// intake; with the non-digestible part the stack reaches the intake of the
// amino acid (g/kg of feed times kg of feed).
TEST_F(Pages, AminoAcidTermsAddUpToTheIntake) {
    for (int item : {0, 4, 11}) {
        const int row = item + 2;
        nutrient::PageSelection c;
        c.AA_AA = item;
        const ChartPage p = page(21, c);
        EXPECT_EQ(p.title, std::string("AA - ") + aa_item_names[static_cast<std::size_t>(item)] + " partitioning (g/d)");
        c.AAStacked = true;
        const ChartPage s = page(21, c);
        for (std::size_t k = 0; k < 149; ++k) {
            const int i = static_cast<int>(k) + 1;
            double sum = 0;
            for (int slot = 11; slot <= 14; ++slot) sum += y(p, slot, k);
            EXPECT_NEAR(sum, r->AAdig_intake[row][i], 1e-9);
            EXPECT_NEAR(y(s, 14, k), r->FI_actual[i] * r->AA_Content_day[row][i] * 10, 1e-9);
        }
    }
}

// Percentage pages: the unstacked terms add up to 100, the stack ends at
// 100, with and without the non-digestible part.
TEST_F(Pages, PercentagePagesReachOneHundred) {
    for (int code : {22, 32, 42}) {
        for (int digest : {0, 1}) {
            nutrient::PageSelection c;
            c.AADigest = c.PDigest = c.NDigest = digest;
            const int last = code == 32 ? 15 : 14;
            const ChartPage p = page(code, c);
            EXPECT_EQ(p.find(10) != nullptr, digest == 0) << code;
            for (std::size_t k = 0; k < 149; ++k) {
                double sum = 0;
                for (const PageSeries& s : p.series) sum += s.points.at(k).y;
                EXPECT_NEAR(sum, 100, 1e-9) << code << " " << digest;
            }
            c.AAStacked = c.PStacked = c.NStacked = true;
            const ChartPage stacked = page(code, c);
            for (const auto& pt : stacked.find(last)->points) EXPECT_NEAR(pt.y, 100, 1e-9) << code;
        }
    }
}

// The N terms make the N intake; the surplus label is the run's CalcNSurplus.
TEST_F(Pages, NitrogenBalanceAndSurplusLabels) {
    const ChartPage p = page(41);
    for (std::size_t k = 0; k < 149; ++k) {
        const int i = static_cast<int>(k) + 1;
        double sum = 0;
        for (const PageSeries& s : p.series) sum += s.points.at(k).y;
        EXPECT_NEAR(sum, r->CrudeProt_day[i] * 10 * r->FI_actual[i] / 6.25, 1e-9);
    }
    ASSERT_EQ(p.labels.size(), 1u);
    EXPECT_EQ(p.labels[0], format_float("%8.2f", rep.CalcNSurplus));
    EXPECT_EQ(page(42).labels, p.labels);
    double psum = 0;
    for (int k = 1; k <= 150; ++k) psum += r->surplus_P_day[k];
    EXPECT_EQ(page(31).labels, std::vector<std::string>{format_float("%8.2f", psum)});
}

// The surplus labels depend on the run only: not on the amino acid, the
// unit, the digestibility option or the stacking chosen. Their obligatory
// loss is PD x body content x (1 - kAA), not the chart's series.
TEST_F(Pages, AminoAcidLabelsIgnoreTheOptions) {
    nutrient::PageSelection a, b;
    b.AA_AA = 7, b.AADigest = 1, b.AAStacked = true;
    const ChartPage p = page(21, a);
    ASSERT_EQ(p.labels.size(), 12u);
    EXPECT_EQ(page(22, b).labels, p.labels);
    const AminoAcidSheet& aa = model.sheets().feuil1;
    double lys = 0;
    for (int k = 1; k <= 150; ++k)
        lys += r->AAdig_intake[2][k] - r->AA_m[2][k] - r->PD[k] * aa.AaBody[2] * (1 - aa.kAA[2]) - r->PD[k] * aa.AaBody[2];
    EXPECT_EQ(p.labels[0], format_float("%8.2f", lys));
}

TEST_F(Pages, RequirementPageNamesBothUnitsOnItsAxis) {
    nutrient::PageSelection c;
    c.NR_AA = 1;
    const ChartPage p = page(51, c);
    EXPECT_EQ(p.left_title, "Requirement (g/d), recommendation (g/kg)");
    EXPECT_EQ(p.find(10)->legend, "SID Methionine requirement (g/d)");
    EXPECT_EQ(p.find(11)->legend, "Dietary SID Methionine recommendation (g/kg)");
    const AminoAcidSheet& aa = model.sheets().feuil1;
    EXPECT_NEAR(y(p, 10, 0), r->PotPD[1] * aa.AaBody[3] / aa.kAA[3] + r->AA_m[3][1], 1e-9);
    EXPECT_NEAR(y(p, 13, 0), r->dig_Preq_day[1] / r->FI_actual[1], 1e-12);
    EXPECT_EQ(page(11).left_title, "MJ/d");
    EXPECT_EQ(page(4).left_title, "");
}

// Short runs: one day draws its one point and labels it, the cumulative FCR
// too.
TEST_F(Pages, OneAndTwoDayRuns) {
    for (int length : {1, 2}) {
        PigRunInputs in = inputs();
        in.length = length;
        const RunReport short_run = model.simulation5(in, *r, log);
        EXPECT_EQ(page(11).find(10)->points.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(page(10).find(slot::simulated)->points.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(page(6).find(12)->points.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(page(41).labels[0], format_float("%8.2f", short_run.CalcNSurplus));
    }
}

// The temperature effect: the overlay on the right axis on every page; among
// the performance figures only the FCR page takes the limited intake.
TEST_F(Pages, TemperatureEffect) {
    EXPECT_EQ(page(5).find(slot::temperature), nullptr);
    const ChartPage plain6 = page(6);
    climate.T_ambient_194.fill(30);
    model.simulation5(inputs({false, true}), *r, log);
    const ChartPage p6 = page(6);
    ASSERT_NE(p6.find(slot::temperature), nullptr);
    EXPECT_EQ(p6.right_title, "Temperature (°C)");
    EXPECT_EQ(p6.find(slot::temperature)->points.size(), 150u);
    EXPECT_EQ(p6.find(slot::temperature)->points[0].y, 30);
    for (std::size_t k = 0; k < 149; ++k) EXPECT_EQ(y(p6, 11, k), r->Limit_Fi_250[static_cast<int>(k) + 1]);
    // The cumulative FCR of day 9 on the intake the climate allows, over the
    // gain of the same days (as CUM_FCR of the file on what the pig ate).
    double eaten = 0;
    for (int i = 1; i <= 9; ++i) eaten += r->Limit_Fi_250[i];
    EXPECT_NEAR(y(p6, 12, 8), eaten / (r->BW[9] + r->gBW[9] - r->BW[1]), 1e-12);
    // The page names the intake it draws.
    EXPECT_EQ(p6.title, "Feed conversion ratio on actualFI, the intake the climate allows");
    EXPECT_EQ(p6.find(11)->legend, "actualFI (kg/d)");
    EXPECT_EQ(p6.find(12)->legend, "cum FCR on actualFI (kg/kg)");
    EXPECT_EQ(p6.find(13)->legend, "FCR on actualFI (kg/kg)");
    EXPECT_EQ(plain6.title, "Feed conversion ratio");
    EXPECT_EQ(plain6.find(13)->legend, "FCR (kg/kg)");
    EXPECT_NE(y(p6, 11, 100), y(plain6, 11, 100));
    const ChartPage p5 = page(5);
    for (std::size_t k = 0; k < 149; ++k) EXPECT_EQ(y(p5, 13, k), r->BW[static_cast<int>(k) + 1]);
}

// Measured data: weights above 0 and intakes of records whose cumulative
// intake is above 0, at the record's age.
TEST_F(Pages, MeasuredRecords) {
    fitting::AnimalRecords m;
    m.data_length = 3;
    const double bw[] = {25, 0, 27}, cum[] = {1.2, 0, 3.5}, day[] = {1.2, 1.1, 1.3};
    for (int k = 1; k <= 3; ++k) m.Agem[k] = 69 + k, m.BWm[k] = bw[k - 1], m.FIm[k] = cum[k - 1], m.FId[k] = day[k - 1];
    const ChartPage p10 = pig_chart_page(10, {*r, &m, &climate, model.sheets()}, {});
    ASSERT_EQ(p10.find(slot::measured)->points.size(), 2u);
    EXPECT_EQ(p10.find(slot::measured)->points[1].x, 72);
    EXPECT_EQ(p10.find(slot::measured_cum)->points[1].y, 3.5);
    EXPECT_EQ(p10.find(slot::simulated_cum)->points[4].y, r->FI_tot[5]);
    const ChartPage p9 = pig_chart_page(9, {*r, &m, &climate, model.sheets()}, {});
    ASSERT_EQ(p9.find(slot::measured)->points.size(), 2u);
    EXPECT_EQ(p9.find(slot::measured)->points[1].y, 1.3);
    EXPECT_EQ(p9.find(slot::simulated)->points[0].y, r->FI_al[1]);
}

// A zero denominator leaves the point out instead of drawing infinity.
TEST_F(Pages, ZeroDenominatorsLeavePointsOut) {
    r->GE_day[3] = 0;
    r->FI_actual[4] = 0;
    const ChartPage e = page(11);
    EXPECT_EQ(e.find(16)->points.size(), 149u);
    EXPECT_EQ(e.find(10)->points.size(), 150u);
    const ChartPage q = page(51);
    EXPECT_EQ(q.find(11)->points.size(), 149u);
    EXPECT_EQ(q.find(13)->points.size(), 149u);
    for (const auto& pt : q.find(11)->points) EXPECT_TRUE(std::isfinite(pt.y));
}

}  // namespace
}  // namespace kv::pigmodel
