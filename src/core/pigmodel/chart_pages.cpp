// The chart pages of the pig model window as plain data.
#include "pigmodel/chart_pages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/format.h"
#include "growthfit/engine/output_files.h"
#include "numlib/math_functions.h"

namespace kv::pigmodel {

using nutrient::ChartPage;
using nutrient::PageSeries;

// The order is fixed by the model's amino-acid rows 2..13: page_aa takes its name as entry row -
// 2, so moving an entry here would put the wrong name on a curve.
const std::array<const char*, 12> aa_item_names = {"Lysine",    "Methionine", "Cystine",       "Tryptophan",
                                                   "Threonine", "Phenylalanine", "Tyrosine",  "Leucine",
                                                   "Isoleucine", "Valine",     "Histidine",     "Arginine"};

namespace {

// Serves as the mark for "no value". It spreads through every sum and product it enters, so one
// zero denominator also removes the values derived from it, without a test at each step.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// a / b, not a number when b is 0 (the point is then left out).
double quotient(double a, double b) { return b == 0 ? nan : a / b; }

// Drops the point when either coordinate is not finite, so callers pass results unchecked. A
// series can therefore hold fewer points than there are days, and a point's index must not be read
// as a day number.
void add(PageSeries& s, double x, double y) {
    if (std::isfinite(x) && std::isfinite(y)) s.points.push_back({x, y});
}

// Keeps a reference to the run, so it must not outlive the result it was made from. Days count
// from 1.
struct Days {
    const PigNutrientResult& r;
    // Ages run on from the first day rather than being read day by day: with Agemm[1] = 70, day 3
    // lies at 70 + 3 - 1 = 72.
    double x(int i) const { return r.Agemm[1] + i - 1; }
    // Every page covers every simulated day, as the file and the surplus labels do.
    int last() const { return r.duration; }
};

// An index outside the items is pulled to the nearest end, so -1 (nothing chosen) gives row 2 and
// 15 gives row 13. Callers can use the row for array access without a further check.
int aa_row(int item) { return std::clamp(item, 0, 11) + 2; }

std::string surplus_text(double v, char sep) { return format_shown("%8.2f", v, sep); }

// The temperature overlay that ends every page.
void temperature_plot(ChartPage& p, const PageSource& src) {
    // Both the option and a climate table are needed. Otherwise the page keeps its series and its
    // right axis title untouched.
    if (!src.r.options.Temp || !src.climate) return;
    const Days d{src.r};
    PageSeries& s = p.add(slot::temperature, "Temperature (°C)");
    for (int k = 1; k <= src.r.duration; ++k) add(s, d.x(k), src.climate->T_ambient_194[k]);
    p.right_title = "Temperature (°C)";
}

ChartPage frame(int code, std::string title, std::optional<std::string> left) {
    ChartPage p;
    // Room for every slot, so the references add() returns stay valid while
    // a page adds its series.
    p.series.reserve(26);
    p.code = code;
    p.title = std::move(title);
    p.left_title = std::move(left);
    p.bottom_title = "Age (day)";
    return p;
}

// A partition page: K terms a day in series order (slot 10 the non-digestible
// term), shown as they are or as running sums, in their unit or as a share of
// the day's total of the terms shown.
template <int K, class Terms>
void partition(ChartPage& p, const PigNutrientResult& r, bool included, bool stacked, bool percent,
               const std::array<std::string, K>& legends, Terms terms) {
    p.left_from_zero = stacked;
    const Days d{r};
    // Leaving out the non-digestible term also takes it out of the day's total, so the shares then
    // refer to the digestible part. Terms 20, 30 and 50 give 20, 30 and 50 % when included, but
    // 37.5 and 62.5 % for the last two when the first is left out.
    const int first = included ? 0 : 1;
    std::array<PageSeries*, K> s{};
    // The slot follows the term's index, not its place among the terms shown, so a term keeps its
    // slot when term 0 is left out. s[0] then stays null, which is why the loops below also start
    // at first.
    for (int j = first; j < K; ++j) s[static_cast<std::size_t>(j)] = &p.add(slot::first_part + j, legends[static_cast<std::size_t>(j)]);
    for (int i = 1; i <= d.last(); ++i) {
        std::array<double, K> t{};
        terms(i, t);
        // The total has to be complete before the second loop, since each share divides by it. A
        // total of 0 drops all of the day's points in percent, while the plain values are still
        // drawn.
        double total = 0;
        for (int j = first; j < K; ++j) total += t[static_cast<std::size_t>(j)];
        double run = 0;
        for (int j = first; j < K; ++j) {
            run += t[static_cast<std::size_t>(j)];
            // Stacked, the last term's curve ends at the day's total, or at 100 in percent. A
            // negative term, such as a surplus on a day of shortage, makes its curve run below the
            // one before it.
            const double v = stacked ? run : t[static_cast<std::size_t>(j)];
            add(*s[static_cast<std::size_t>(j)], d.x(i), percent ? quotient(100 * v, total) : v);
        }
    }
}

std::string unit(bool percent) { return percent ? " (%)" : " (g/d)"; }

// ---- Performance (4, 5, 6) ----

ChartPage page_4(const PageSource& src) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    ChartPage p = frame(4, "Daily deposition", "");
    PageSeries& gain = p.add(11, "BW gain (g/d)");
    PageSeries& pd = p.add(12, "PD (g/d)");
    PageSeries& ld = p.add(13, "LD (g/d)");
    for (int i = 1; i <= d.last(); ++i) {
        // The gain is kept in kg and multiplied by 1000 to share the g/d axis with the two
        // depositions, so 0.85 is drawn as 850.
        add(gain, d.x(i), r.gBW[i] * 1000);
        add(pd, d.x(i), r.PD[i]);
        add(ld, d.x(i), r.LD[i]);
    }
    return p;
}

ChartPage page_5(const PageSource& src) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    ChartPage p = frame(5, "Body composition", "kg");
    PageSeries& prot = p.add(11, "Prot mass (kg)");
    PageSeries& lip = p.add(12, "Fat mass (kg)");
    PageSeries& bw = p.add(13, "BW (kg)");
    for (int i = 1; i <= d.last(); ++i) {
        add(prot, d.x(i), r.Prot[i]);
        add(lip, d.x(i), r.Lip[i]);
        add(bw, d.x(i), r.BW[i]);
    }
    return p;
}

ChartPage page_6(const PageSource& src) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    // Without the climate the page shows what the pig ate, with the FCR and
    // CUM_FCR of the file; with it, the intake the climate allows (the file's
    // actualFI, never below 0), and says so.
    const bool temp = r.options.Temp;
    auto F = [&](int i) { return temp ? nutrient::shown_intake(r.Limit_Fi_250[i]) : r.FI_actual[i]; };
    ChartPage p = frame(6, temp ? "Feed conversion ratio on actualFI, the intake the climate allows" : "Feed conversion ratio", "");
    PageSeries& fi = p.add(11, temp ? "actualFI (kg/d)" : "daily FI (kg/d)");
    PageSeries& cum = p.add(12, temp ? "cum FCR on actualFI (kg/kg)" : "cum FCR (kg/kg)");
    PageSeries& fcr = p.add(13, temp ? "FCR on actualFI (kg/kg)" : "FCR (kg/kg)");
    double sum = 0;  // F[1] + ... + F[i]
    for (int i = 1; i <= d.last(); ++i) {
        // Added up on each day, but read only in the climate branch below; without the climate the
        // cumulative ratio comes from CUM_FCR.
        sum += F(i);
        add(fi, d.x(i), F(i));
        add(cum, d.x(i),
            temp ? fitting::feed_conversion(sum, fitting::gain_since_first_morning(r, i)) : fitting::CUM_FCR(r, i));
        add(fcr, d.x(i), temp ? fitting::feed_conversion(F(i), r.gBW[i]) : fitting::FCR(r, i));
    }
    return p;
}

// ---- Measured data (9, 10) ----

ChartPage page_10(const PageSource& src) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    // With the climate effect the simulated intake is the sum of actualFI, the
    // intake the climate allows.
    const bool temp = r.options.Temp;
    ChartPage p = frame(10,
                        temp ? "Cumulative Feed Intake the climate allows and Body Weight (kg)"
                             : "Cumulative Feed Intake and Body Weight (kg)",
                        "kg");
    PageSeries& bw_exp = p.add(slot::measured, "BW exp");
    PageSeries& bw_sim = p.add(slot::simulated, "BW sim");
    PageSeries& fi_exp = p.add(slot::measured_cum, "FI exp");
    PageSeries& fi_sim = p.add(slot::simulated_cum, temp ? "cum actualFI sim" : "FI sim");
    // Without records the two measured series are still added and stay empty, so the page keeps
    // the same set of series.
    if (const fitting::AnimalRecords* m = src.records) {
        for (int k = 1; k <= m->data_length; ++k) {
            // Zero or less counts as not measured. Weight and intake are tested separately, so a
            // record with only one of them still gives that point.
            if (m->BWm[k] > 0) add(bw_exp, m->Agem[k], m->BWm[k]);
            if (m->FIm[k] > 0) add(fi_exp, m->Agem[k], m->FIm[k]);
        }
    }
    double limited = 0;
    for (int i = 1; i <= d.last(); ++i) {
        add(bw_sim, d.x(i), r.BW[i]);
        // Each day's intake goes through shown_intake before it is added, so a day below 0 counts
        // as 0 and cannot pull the cumulative curve down.
        limited += nutrient::shown_intake(r.Limit_Fi_250[i]);
        add(fi_sim, d.x(i), temp ? limited : r.FI_tot[i]);
    }
    return p;
}

ChartPage page_9(const PageSource& src) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    // With the climate effect the simulated intake is actualFI, the intake the
    // climate allows; without it, the ad libitum intake.
    const bool temp = r.options.Temp;
    ChartPage p = frame(9, temp ? "Daily Feed Intake the climate allows (kg/d)" : "Daily Feed Intake (kg/d)",
                        "Daily feed intake (kg/d)");
    PageSeries& exp = p.add(slot::measured, "FI daily");
    PageSeries& sim = p.add(slot::simulated, temp ? "actualFI sim" : "DFI sim");
    if (const fitting::AnimalRecords* m = src.records)
        for (int k = 1; k <= m->data_length; ++k)
            if (m->FIm[k] > 0) add(exp, m->Agem[k], m->FId[k]);
    for (int i = 1; i <= d.last(); ++i) add(sim, d.x(i), temp ? nutrient::shown_intake(r.Limit_Fi_250[i]) : r.FI_al[i]);
    return p;
}

// ---- Energy (11, 12) ----

ChartPage page_energy(int code, const PageSource& src, const nutrient::PageSelection& c) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    const bool percent = code == 12;
    const int e = std::clamp(c.ES, 0, 3);  // 0 GE, 1 DE, 2 ME, 3 NE
    const bool stacked = c.NRStacked;
    // The intake lines make sense only on stacked curves, where the top of a term coincides with
    // the intake of a system.
    const bool lines = stacked && c.ShowSystem;
    const std::string u = percent ? " (%)" : " (MJ/d)";
    ChartPage p = frame(code, percent ? "Energy partitioning (%)" : "Energy partitioning (MJ/d)", percent ? "%" : "MJ/d");
    p.left_from_zero = stacked;
    PageSeries& m = p.add(10, "NE maintenance" + u);
    PageSeries& pd = p.add(11, "NE PD" + u);
    PageSeries& ld = p.add(12, "NE LD" + u);
    PageSeries& hi = p.add(13, "heat increment" + u);
    PageSeries& ur = p.add(15, "energy loss via urine" + u);
    PageSeries& nd = p.add(16, "non digestible energy intake" + u);
    // Terms beyond the chosen system are switched off rather than left out, and their points are
    // still filled. For ME (e = 2) the heat increment stays on, while urine and the non-digestible
    // part go off.
    hi.active = e <= 2;
    ur.active = e <= 1;
    nd.active = e == 0;
    // The line of the chosen system, which the pile meets, is named in the
    // legend; the lines of the lower systems lie on the tops of their terms.
    // The % page fills the lines only stacked.
    PageSeries& NE = p.add(slot::NE_line, "NE intake" + u, e == 3);
    PageSeries& ME = p.add(slot::ME_line, "ME intake" + u, e == 2);
    PageSeries& DE = p.add(slot::DE_line, "DE intake" + u, e == 1);
    PageSeries& GE = p.add(slot::GE_line, "GE intake" + u, e == 0);
    NE.active = lines;
    ME.active = lines && e <= 2;
    DE.active = lines && e <= 1;
    GE.active = lines && e == 0;
    const bool fill_lines = !percent || stacked;
    // Turns protein deposition in g into energy. The daily terms below are all held in thousandths
    // of a MJ, and y() divides by 1000 for the MJ page.
    const double kGEprot = src.sheets.feuil3.GEprotDralm;
    for (int i = 1; i <= d.last(); ++i) {
        const double F = r.options.Temp ? nutrient::shown_intake(r.Limit_Fi_250[i]) : r.FI_actual[i];
        // Maintenance has to follow the same option as the intake above, or the partition would
        // mix a day with the climate effect and one without it.
        const double tm = r.options.Temp ? r.NEm_actual_coldStr[i] : r.NEm_actual[i];
        const double tp = r.PD[i] * kGEprot;
        const double tl = r.EnergyLD[i];
        const double th = r.HI_183[i];
        const double tg = r.E_loss_gas_103[i];
        const double tu = r.UrinE[i];
        // The undigested share of the gross energy eaten, times 1000 to match the other terms.
        // With DE 14, GE 16 and an intake of 2 it is 0.125 * 2 * 16 * 1000 = 4000, drawn as 4 MJ.
        // A GE of 0 makes it not a number, which removes the points that depend on it.
        const double tn = (1 - quotient(r.DE_day[i], r.GE_day[i])) * F * r.GE_day[i] * 1000;
        // The intakes are built upwards from net energy by adding back each loss. Gas has no
        // series of its own: it enters iDE, so the stacked band below the urine curve covers gas
        // and urine together.
        const double iNE = tm + tp + tl, iME = iNE + th, iDE = iME + tg + tu, iGE = iDE + tn;
        // The intake of the chosen system is the 100 % of the page. With e = 2, iNE = 20000 and
        // iME = 27000, the net energy top lies at about 74 % and the ME top at 100 %.
        const double B = e == 0 ? iGE : e == 1 ? iDE : e == 2 ? iME : iNE;
        auto y = [&](double v) { return percent ? quotient(100 * v, B) : v / 1000; };
        const double x = d.x(i);
        add(m, x, y(tm));
        add(pd, x, y(stacked ? tm + tp : tp));
        add(ld, x, y(stacked ? iNE : tl));
        add(hi, x, y(stacked ? iME : th));
        add(ur, x, y(stacked ? iDE : tu));
        add(nd, x, y(stacked ? iGE : tn));
        if (fill_lines) {
            add(NE, x, y(iNE));
            add(ME, x, y(iME));
            add(DE, x, y(iDE));
            add(GE, x, y(iGE));
        }
    }
    return p;
}

// ---- Amino acids (21, 22) ----

std::vector<std::string> aa_surplus_labels(const PageSource& src) {
    const PigNutrientResult& r = src.r;
    const AminoAcidSheet& aa = src.sheets.feuil1;
    std::vector<std::string> labels;
    // Covers the twelve items whatever item is selected, since the labels stand beside the chart
    // for all of them at once.
    for (int item = 0; item < 12; ++item) {
        const int row = item + 2;
        // The sum is signed: days of shortage offset days of surplus, and a label can be negative.
        double sum = 0;
        for (int k = 1; k <= r.duration; ++k)
            sum += r.AAdig_intake[row][k] - r.AA_m[row][k] - r.PD[k] * aa.AaBody[row] * (1 - aa.kAA[row]) -
                   r.PD[k] * aa.AaBody[row];
        labels.push_back(surplus_text(sum, src.decimal_separator));
    }
    return labels;
}

ChartPage page_aa(int code, const PageSource& src, const nutrient::PageSelection& c) {
    const PigNutrientResult& r = src.r;
    const bool percent = code == 22;
    const int row = aa_row(c.AA_AA);
    // Read back from the clamped row, not from the raw option, so the index stays within 0..11 and
    // the name always belongs to the row drawn.
    const std::string name = aa_item_names[static_cast<std::size_t>(row - 2)];
    const std::string u = unit(percent);
    ChartPage p = frame(code, "AA - " + name + " partitioning" + (percent ? " (%)" : " (g/d)"), percent ? "%" : "g/d");
    const double body = src.sheets.feuil1.AaBody[row];
    const double kAA = src.sheets.feuil1.kAA[row];
    // Both 0 and "nothing chosen" (below 0) include the non-digestible term; only a positive
    // choice leaves it out.
    partition<5>(p, r, c.AADigest <= 0, c.AAStacked, percent,
                 {"non digestible AA" + u, "AA for maintenance" + u, "AA for protein PD" + u,
                  "Obligatory AA loss" + u, "Surplus AA" + u},
                 [&](int i, std::array<double, 5>& t) {
                     // The content is kept in % of the feed: 10 x gives g/kg, so
                     // the non-digestible part is in g/d like the other terms.
                     t[0] = (1 - r.SID_day[row][i] / 100) * r.FI_actual[i] * r.AA_Content_day[row][i] * 10;
                     t[1] = r.AA_m[row][i];
                     t[2] = r.PD[i] * body;
                     // What is used up beyond the amount deposited at efficiency kAA. With 15 g
                     // deposited and kAA = 0.75, it is (1 / 0.75 - 1) * 15 = 5 g.
                     t[3] = (quotient(1, kAA) - 1) * r.PD[i] * body;
                     // Dividing by kAA covers deposition and obligatory loss together, so terms 1
                     // to 4 add up to the digestible intake. For an intake of 25, maintenance 2,
                     // deposition 15 and loss 5, the surplus is 25 - 2 - 20 = 3. Changing one of
                     // these terms alone would break that balance.
                     t[4] = r.AAdig_intake[row][i] - r.AA_m[row][i] - quotient(r.PD[i] * body, kAA);
                 });
    p.labels = aa_surplus_labels(src);
    return p;
}

// ---- Phosphorus (31, 32) ----

ChartPage page_p(int code, const PageSource& src, const nutrient::PageSelection& c) {
    const PigNutrientResult& r = src.r;
    const bool percent = code == 32;
    const std::string u = unit(percent);
    ChartPage p = frame(code, percent ? "P partitioning (%)" : "P partitioning (g/d)", percent ? "%" : "g/d");
    partition<6>(p, r, c.PDigest <= 0, c.PStacked, percent,
                 {"non digestible P" + u, "P for maintenance" + u, "P retention in bone" + u,
                  "P retention in soft tissues" + u, "Obligatory urinary P loss" + u, "Surplus P" + u},
                 [&](int i, std::array<double, 6>& t) {
                     // P digestibility is a fraction here, unlike the amino-acid digestibility,
                     // which is divided by 100 first.
                     t[0] = (1 - r.P_dig_day[i]) * r.Total_P_int_day[i];
                     t[1] = r.Maint_P_day[i];
                     t[2] = r.act_BoneP_ret_day[i];
                     t[3] = r.act_SoftP_ret_day[i];
                     t[4] = r.Obl_Urin_P_ex_day[i];
                     t[5] = r.surplus_P_day[i];
                 });
    double sum = 0;
    // Sums the same daily values as the surplus term, always as amounts, so the label does not
    // change between the g/d and % pages or with stacking.
    for (int k = 1; k <= r.duration; ++k) sum += r.surplus_P_day[k];
    p.labels = {surplus_text(sum, src.decimal_separator)};
    return p;
}

// ---- Nitrogen (41, 42) ----

struct NitrogenDay {
    // Both values are protein, not nitrogen; the callers divide by 6.25 to get N.
    double Mn, Dg;  // maintenance protein and digestible crude protein intake, g/d
};
NitrogenDay nitrogen_day(const PigNutrientResult& r, int i) {
    // Maintenance has a part that follows metabolic weight and a part per kg of dry matter eaten.
    // For a weight of 16, 88 % dry matter and an intake of 1 kg, it is 8 * 0.4655 + 0.88 * 8.5167,
    // about 11.22 g.
    return {numlib::Power(r.BW[i], 0.75) * 0.4655 + r.DM_day[i] / 100 * r.FI_actual[i] * 8.5167,
            r.CrudeProt_day[i] * 10 * r.FI_actual[i] * r.DigCrudeProt_day[i] / 100};
}

ChartPage page_n(int code, const PageSource& src, const nutrient::PageSelection& c) {
    const PigNutrientResult& r = src.r;
    const bool percent = code == 42;
    const std::string u = unit(percent);
    ChartPage p = frame(code, percent ? "N partitioning (%)" : "N partitioning (g/d)", percent ? "%" : "g/d");
    partition<5>(p, r, c.NDigest <= 0, c.NStacked, percent,
                 {"non digestible N" + u, "N for maintenance" + u, "N retention" + u,
                  "Obligatory urinary N loss" + u, "Surplus N" + u},
                 [&](int i, std::array<double, 5>& t) {
                     const NitrogenDay n = nitrogen_day(r, i);
                     // The crude protein content in % times 10 gives g/kg, so 16 % is 160 g per kg
                     // of feed. Intake, the factor 6.25 and the undigested share then give g of N
                     // a day.
                     t[0] = r.CrudeProt_day[i] * 10 * r.FI_actual[i] / 6.25 * (1 - r.DigCrudeProt_day[i] / 100);
                     t[1] = n.Mn / 6.25;
                     t[2] = r.PD[i] / 6.25;
                     t[3] = 0.15 * r.PD[i] / 6.25;
                     // The 1.15 takes off retention and the 15 % loss of the two terms above, so
                     // terms 1 to 4 add up to the digestible N. With Dg = 250, Mn = 20 and PD =
                     // 100 it is 115 / 6.25 = 18.4, and 3.2 + 16 + 2.4 + 18.4 = 40 = 250 / 6.25.
                     t[4] = (n.Dg - n.Mn - 1.15 * r.PD[i]) / 6.25;
                 });
    double sum = 0;
    for (int k = 1; k <= r.duration; ++k) {
        const NitrogenDay n = nitrogen_day(r, k);
        // Repeats the surplus term of the partition above; the two must change together, or the
        // label would no longer match the curve.
        sum += (n.Dg - n.Mn - 1.15 * r.PD[k]) / 6.25;
    }
    p.labels = {surplus_text(sum, src.decimal_separator)};
    return p;
}

// ---- Requirements (51) ----

ChartPage page_51(const PageSource& src, const nutrient::PageSelection& c) {
    const PigNutrientResult& r = src.r;
    const Days d{r};
    const int row = aa_row(c.NR_AA);
    const std::string name = aa_item_names[static_cast<std::size_t>(row - 2)];
    ChartPage p = frame(51, "Nutrient requirement", std::string(nutrient::requirement_axis_title));
    PageSeries& req = p.add(10, "SID " + name + " requirement (g/d)");
    PageSeries& diet = p.add(11, "Dietary SID " + name + " recommendation (g/kg)");
    PageSeries& preq = p.add(12, "digP requirement (g/d)");
    PageSeries& pdiet = p.add(13, "Dietary digP recommendation (g/kg)");
    const double body = src.sheets.feuil1.AaBody[row];
    const double kAA = src.sheets.feuil1.kAA[row];
    for (int i = 1; i <= d.last(); ++i) {
        // Based on the potential deposition PotPD, not the PD reached in the run, so a shortage in
        // the diet does not lower the requirement. With 15 g to deposit, kAA = 0.75 and
        // maintenance 2, it is 20 + 2 = 22 g/d, or 11 g/kg at an intake of 2 kg.
        const double need = quotient(r.PotPD[i] * body, kAA) + r.AA_m[row][i];
        add(req, d.x(i), need);
        add(diet, d.x(i), quotient(need, r.FI_actual[i]));
        add(preq, d.x(i), r.dig_Preq_day[i]);
        // A day without intake loses its two per-kg points, while the daily requirements are still
        // drawn.
        add(pdiet, d.x(i), quotient(r.dig_Preq_day[i], r.FI_actual[i]));
    }
    return p;
}

}  // namespace

// Holds the same codes as the switch in pig_chart_page. A page added to only one of them would be
// either refused here or returned empty there.
bool is_pig_page(int code) {
    switch (code) {
        case 4: case 5: case 6: case 9: case 10: case 11: case 12: case 21: case 22:
        case 31: case 32: case 41: case 42: case 51:
            return true;
        default:
            return false;
    }
}

ChartPage pig_chart_page(int code, const PageSource& src, const nutrient::PageSelection& c) {
    ChartPage p;
    switch (code) {
        case 4: p = page_4(src); break;
        case 5: p = page_5(src); break;
        case 6: p = page_6(src); break;
        case 9: p = page_9(src); break;
        case 10: p = page_10(src); break;
        case 11: case 12: p = page_energy(code, src, c); break;
        case 21: case 22: p = page_aa(code, src, c); break;
        case 31: case 32: p = page_p(code, src, c); break;
        case 41: case 42: p = page_n(code, src, c); break;
        case 51: p = page_51(src, c); break;
        // Returns before the overlay is added, so an unknown code gives a page without any series,
        // even with the temperature option on.
        default: return {};
    }
    // Has to follow the switch, because the assignment there replaces the whole page and would
    // discard a series added earlier.
    temperature_plot(p, src);
    return p;
}

}  // namespace kv::pigmodel
