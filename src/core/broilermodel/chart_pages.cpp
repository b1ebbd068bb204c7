/*
 * Turns a finished simulation run, the measured records and the user's selections into one chart
 * page, picked by its numeric code. broiler_page hands the code to a page function, which switches
 * series on by slot in a Builder, loops over days 1 to duration to append points, and ends with
 * finish(), which adds the temperature curve if asked for and gives the page away. The P, N and
 * amino acid pages take a detour: they describe themselves as a Partition plus a function giving
 * the day's terms, partition() draws the terms, and the page then goes through a second Builder
 * for labels, axis title and finish(). Inputs are only read, and the day series are indexed from
 * 1.
 */
#include "broilermodel/chart_pages.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "app/format.h"
#include "growthfit/engine/output_files.h"
#include "nutrient/climate_table.h"
#include "numlib/math_functions.h"

namespace kv::broiler {

using nutrient::ChartPage;
using nutrient::PageSeries;

namespace {

constexpr double GEprot = BroilerGrowthModel::GEprotDralm;

// A page under construction: its series are kept by slot, in the order the
// page adds them.
class Builder {
public:
    // Keeps a reference to `in`, so the inputs must outlive the Builder. Reserving the series up
    // front keeps the references handed out by on() and at() valid while further series are added,
    // up to kSeriesCount of them.
    Builder(int code, std::string title, const BroilerPageInputs& in) : in_(in) {
        p_.code = code;
        p_.title = std::move(title);
        p_.bottom_title = "Age (day)";
        p_.series.reserve(kSeriesCount);
    }
    // A series switched on; `legend` empty or legend_visible false keeps it out of the legend.
    PageSeries& on(int slot, std::string legend, bool legend_visible = true) {
        PageSeries& s = p_.add(slot, std::move(legend), legend_visible);
        // Enough for one point per simulated day plus one spare; it is only a reservation, so a
        // series of measured records may still grow past it.
        s.points.reserve(static_cast<std::size_t>(in_.run.duration) + 1);
        return s;
    }
    // Finds the series by a linear search over the slots. A slot not yet switched on is created
    // here with an empty legend, so its points are kept but it has no legend entry; pages
    // therefore call on() first.
    PageSeries& at(int slot) {
        for (auto& s : p_.series)
            if (s.slot == slot) return s;
        return on(slot, "");
    }
    // x of simulated day d.
    double x(int d) const { return in_.run.s.Agemm[1] + d - 1; }
    // Places simulated day d on the age axis: with a first age of 7, day 1 lands at 7 and day 3 at
    // 9. Measured records carry their own age and are pushed directly instead.
    void point(int slot, int d, double y) { at(slot).points.push_back({x(d), y}); }
    ChartPage& page() { return p_; }

    // Last step of every page: the ambient temperature on the right axis.
    ChartPage finish() {
        // Slot 3 is kept for this curve; no page uses it for its own series.
        if (in_.temperature) {
            // The literal is split because a hex escape takes in as many hex digits as follow, and
            // the C would be read as part of \xB0.
            PageSeries& t = on(3, "Temperature (\xC2\xB0"
                                  "C)");
            for (int d = 1; d <= in_.run.duration; ++d) t.points.push_back({x(d), in_.run.s.T_ambient_194[d]});
            p_.right_title = "Temperature (\xC2\xB0"
                             "C)";
        }
        // Moves the page out of the member, so the Builder must not be used after this call.
        return std::move(p_);
    }

private:
    const BroilerPageInputs& in_;
    ChartPage p_;
};

std::string surplus_label(double v, char sep) { return format_shown("%8.2f", v, sep); }

// The feed intake the pages take: under the temperature option the one the
// climate allows (never below 0), which the pages then name.
double intake(const BroilerPageInputs& in, int d) {
    // The result is in kg per day; callers that need grams multiply by 1000.
    return in.temperature ? nutrient::shown_intake(in.run.s.Limit_Fi_250[d]) : in.run.s.FI_actual[d];
}

// ---------------------------------------------------------------------------
// Performance and measured data

ChartPage bw_fi(const BroilerPageInputs& in) {
    const BroilerDayState& s = in.run.s;
    Builder b(10,
              in.temperature ? "Cumulative Feed Intake the climate allows and Body Weight (g)"
                             : "Cumulative Feed Intake and Body Weight (g)",
              in);
    PageSeries& bw_exp = b.on(1, "BW exp");
    // Records count from 1, and one without a positive value is left out rather than drawn as
    // zero. Measured weights and intakes are already in g, while the simulated ones below are
    // scaled from kg.
    for (int j = 1; j <= in.records; ++j)
        if (in.measured.BWm[j] > 0) bw_exp.points.push_back({double(in.run.Agem[j]), in.measured.BWm[j]});
    b.on(2, "BW sim");
    for (int d = 1; d <= in.run.duration; ++d) b.point(2, d, 1000 * s.BW[d]);
    PageSeries& fi_exp = b.on(24, "FI exp");
    for (int j = 1; j <= in.records; ++j)
        if (in.measured.FIm[j] > 0) fi_exp.points.push_back({double(in.run.Agem[j]), in.measured.FIm[j]});
    b.on(25, in.temperature ? "cum climate-limited FI sim" : "FI sim");
    // Running total of the climate-limited intake in g: daily intakes of 0.02 and 0.03 kg give
    // points at 20 and 50. It is summed in either case but drawn only under the temperature
    // option; otherwise FI_tot is drawn as it stands.
    double cum = 0;
    for (int d = 1; d <= in.run.duration; ++d) {
        cum += 1000 * nutrient::shown_intake(s.Limit_Fi_250[d]);
        b.point(25, d, in.temperature ? cum : 1000 * s.FI_tot[d]);
    }
    b.page().left_title = "g";
    return b.finish();
}

ChartPage daily_fi(const BroilerPageInputs& in) {
    const BroilerDayState& s = in.run.s;
    Builder b(9, in.temperature ? "Daily Feed Intake the climate allows" : "Daily Feed Intake", in);
    PageSeries& fi = b.on(1, "FI daily");
    // FIm decides whether a record is present, while the value drawn is FId, the intake per day.
    for (int j = 1; j <= in.records; ++j)
        if (in.measured.FIm[j] > 0) fi.points.push_back({double(in.run.Agem[j]), in.measured.FId[j]});
    b.on(2, in.temperature ? "climate-limited FI sim" : "DFI sim");
    for (int d = 1; d <= in.run.duration; ++d)
        b.point(2, d, 1000 * (in.temperature ? nutrient::shown_intake(s.Limit_Fi_250[d]) : s.FI_al[d]));
    b.page().left_title = "Daily feed intake (g/d)";
    return b.finish();
}

ChartPage deposition(const BroilerPageInputs& in) {
    const BroilerDayState& s = in.run.s;
    Builder b(4, "Daily deposition", in);
    b.on(11, "BW gain (g/d)");
    b.on(12, "PD (g/d)");
    b.on(13, "LD (g/d)");
    for (int d = 1; d <= in.run.duration; ++d) {
        // The weight gain is kept in kg and needs the factor 1000 to share the axis with PD and
        // LD, which are already in g.
        b.point(11, d, 1000 * s.gBW[d]);
        b.point(12, d, s.PD[d]);
        b.point(13, d, s.LD[d]);
    }
    b.page().left_title = "";
    return b.finish();
}

ChartPage body_composition(const BroilerPageInputs& in) {
    const BroilerDayState& s = in.run.s;
    Builder b(5, "Body composition", in);
    // The position in this list fixes the slot: entry k goes to slot 11 + k. The unit choice in
    // the loop below tests for slots 15 and 16, the two feather entries at positions 4 and 5, so
    // inserting or reordering entries means changing that test too.
    const std::array<std::pair<const char*, const DaySeries*>, 8> lines = {{
        {"empty feather free body protein (g)", &s.eFFBP},
        {"empty feather free body lipid (g)", &s.eFFBL},
        {"body weight (g)", &s.BW},
        {"empty feather free body weight (g)", &s.eFFBW},
        {"feather weight (g)", &s.FW},
        {"feather protein (g)", &s.FP},
        {"empty feather free body ash (g)", &s.eFFBAsh},
        {"empty feather free body water (g)", &s.eFFBWater},
    }};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int slot = 11 + static_cast<int>(k);
        // Feathers are kept in g, the body in kg.
        const double scale = slot == 15 || slot == 16 ? 1 : 1000;
        b.on(slot, lines[k].first);
        for (int d = 1; d <= in.run.duration; ++d) b.point(slot, d, scale * (*lines[k].second)[d]);
    }
    b.page().left_title = "g";
    return b.finish();
}

ChartPage feed_conversion(const BroilerPageInputs& in) {
    const BroilerDayState& s = in.run.s;
    // Without the climate the page shows what the bird ate, with the FCR and
    // CUM_FCR of the file; with it, the intake the climate allows (the file's
    // FI_temp, never below 0), and says so.
    const bool temp = in.temperature;
    Builder b(6, temp ? "Feed conversion ratio on FI_temp, the intake the climate allows" : "Feed conversion ratio", in);
    b.on(11, temp ? "FI_temp (kg/d)" : "daily FI (kg/d)");
    b.on(12, temp ? "cum FCR on FI_temp (kg/kg)" : "cum FCR (kg/kg)");
    b.on(13, temp ? "FCR on FI_temp (kg/kg)" : "FCR (kg/kg)");
    double cum = 0;  // intake of days 1..d
    // Drops a ratio that is infinite or not a number, so such a day leaves no point in the FCR
    // curves; the intake curve bypasses this and has a point for each day.
    auto point = [&](int slot, int d, double v) {
        if (std::isfinite(v)) b.point(slot, d, v);
    };
    for (int d = 1; d <= in.run.duration; ++d) {
        const double fi = intake(in, d);
        // Must come before the cumulative ratio is taken, so that intake and gain both cover the
        // days up to and including d.
        cum += fi;
        b.point(11, d, fi);
        point(12, d, temp ? fitting::feed_conversion(cum, fitting::gain_since_first_morning(s, d)) : fitting::CUM_FCR(s, d));
        point(13, d, temp ? fitting::feed_conversion(fi, s.gBW[d]) : fitting::FCR(s, d));
    }
    b.page().left_title = "";
    return b.finish();
}

// ---------------------------------------------------------------------------
// Energy, P and N partitioning

// Adds the terms of a day: unstacked each term, stacked the running sums; a
// percent page divides by the day's reference and skips a day without one.
void add_terms(Builder& b, const std::vector<int>& slots, const std::vector<double>& terms, int d, bool stacked,
               bool percent, double reference, double per_day_scale = 1) {
    // Guards the division below; the day then has no point in these series.
    if (percent && reference == 0) return;
    double sum = 0;
    // `terms` must hold at least as many values as there are slots, in the same order. With terms
    // 2, 3, 5 and reference 10, a percent page gets 20, 30, 50 unstacked and 20, 50, 100 stacked.
    // per_day_scale applies only when the page is not in percent.
    for (std::size_t k = 0; k < slots.size(); ++k) {
        sum += terms[k];
        const double v = stacked ? sum : terms[k];
        b.point(slots[k], d, percent ? v * 100 / reference : v * per_day_scale);
    }
}

ChartPage energy(const BroilerPageInputs& in, bool percent) {
    const BroilerDayState& s = in.run.s;
    const int sys = in.sel.ES;
    const bool stacked = in.sel.NRStacked;
    const char* unit = percent ? "(%)" : "(MJ/d)";
    Builder b(percent ? 12 : 11, percent ? "Energy partitioning (%)" : "Energy partitioning (MJ/d)", in);
    const std::array<std::pair<int, const char*>, 6> energy_series = {{{10, "NE maintenance "},
                                                                       {11, "NE PD "},
                                                                       {12, "NE LD "},
                                                                       {13, "heat increment "},
                                                                       {15, "energy loss via urine "},
                                                                       {16, "non digestible energy intake "}}};
    // The terms each system shows, and the black lines of the systems.
    const std::size_t shown = sys == 0 ? 6 : sys == 1 ? 4 : sys == 2 ? 3 : 0;
    // System 0 shows all six terms, 1 the first four, 2 the first three. Any other value shows
    // none, which leaves the page without energy series, though finish() can still add the
    // temperature.
    std::vector<int> slots;
    for (std::size_t k = 0; k < shown; ++k) {
        b.on(energy_series[k].first, std::string(energy_series[k].second) + unit);
        slots.push_back(energy_series[k].first);
    }
    // The system lines are sums of terms, so they are drawn only on a stacked page, where they run
    // along the tops of the bands: NE above the third, and for system 0 DE above the fifth and GE
    // above the sixth.
    const bool system_lines = stacked && in.sel.ShowSystem && shown > 0;
    if (system_lines) {
        b.on(4, std::string("NE intake ") + unit, false);
        if (sys == 0) {
            b.on(7, std::string("DE intake ") + unit, false);
            b.on(8, std::string("GE intake ") + unit, false);
        }
    }
    for (int d = 1; d <= in.run.duration && shown > 0; ++d) {
        // PD is in g per day and GEprot turns it into energy, in the same unit as the other terms:
        // kJ, as the later division by 1000 gives MJ.
        const double M = s.NEm_actual[d], P = s.PD[d] * GEprot, L = s.EnergyLD[d], H = s.HI_183[d], U = s.UrinE[d];
        const double GE = s.GE_day[d], DE = s.DE_day[d];
        // Both branches amount to GE - DE; the test only keeps a zero GE out of the division.
        const double undigested = GE != 0 ? (1 - DE / GE) * GE : GE - DE;
        // Intake goes from kg to g here. With GE 16, DE 12 and 0.1 kg eaten, 4 * 0.1 * 1000 = 400
        // kJ, drawn as 0.4 MJ. This term follows the climate-limited intake when the temperature
        // option is on.
        const double F = undigested * intake(in, d) * 1000;
        const std::vector<double> terms = {M, P, L, H, U, F};
        // The reference is the sum of exactly the terms the system shows, so a stacked percent
        // page ends at 100. Changing the number of terms shown means changing this sum as well.
        const double R = sys == 0 ? M + P + L + H + U + F : sys == 1 ? M + P + L + H : M + P + L;
        // Needed for the system lines too, since they divide by R outside add_terms.
        if (percent && R == 0) continue;
        // Cuts the six terms down to those shown; their order must match energy_series, because
        // slots and values are paired by position.
        add_terms(b, slots, std::vector<double>(terms.begin(), terms.begin() + static_cast<long>(shown)), d, stacked,
                  percent, R, 0.001);
        if (system_lines) {
            auto y = [&](double v) { return percent ? v * 100 / R : v / 1000; };
            b.point(4, d, y(M + P + L));
            if (sys == 0) {
                b.point(7, d, y(M + P + L + H + U));
                b.point(8, d, y(M + P + L + H + U + F));
            }
        }
    }
    b.page().left_title = percent ? "%" : "MJ/d";
    b.page().left_from_zero = stacked;
    return b.finish();
}

// The partition pages of P, N and the amino acids share their shape: an
// optional non-digestible part (slot 10, only when "included") and four or
// five terms on the slots after it.
struct Partition {
    // Not owned: the text must stay alive until partition() has copied it into the page.
    const char* title;
    // Entry k belongs to slot 10 + k and to element k of the day's terms, so the two lists need
    // the same length and order.
    std::vector<std::string> names;  // legend names without the unit; [0] the non-digestible part
    int unit_group;                  // 0 per day, 1 percent
    int digest_group;                // 0 included, 1 excluded
    bool stacked;
};

// Draws the terms but does not call finish(), so the caller still has to add labels, the left
// title and the temperature curve. An empty reference_extra makes the sum of the terms the percent
// reference; otherwise its value for the day takes the place of that sum.
ChartPage partition(const BroilerPageInputs& in, int code, const Partition& part,
                    const std::function<std::vector<double>(int)>& terms_of,
                    const std::function<double(int)>& reference_extra) {
    const bool percent = part.unit_group == 1;
    const bool included = part.digest_group == 0;
    const char* unit = percent ? " (%)" : " (g/d)";
    Builder b(code, part.title, in);
    if (included) b.on(10, part.names[0] + unit);
    std::vector<int> slots;
    for (std::size_t k = 1; k < part.names.size(); ++k) {
        b.on(10 + static_cast<int>(k), part.names[k] + unit);
        slots.push_back(10 + static_cast<int>(k));
    }
    for (int d = 1; d <= in.run.duration; ++d) {
        const std::vector<double> t = terms_of(d);  // t[0] the non-digestible part
        const double z = included ? t[0] : 0;
        double R = 0;
        for (std::size_t k = 1; k < t.size(); ++k) R += t[k];
        // The non-digestible part enters the reference only when it is shown. With a part of 1 and
        // digestible terms adding up to 4, percentages are taken of 5 when included and of 4 when
        // excluded.
        R = reference_extra ? z + reference_extra(d) : z + R;
        if (percent && R == 0) continue;
        auto y = [&](double v) { return percent ? v * 100 / R : v; };
        if (included) b.point(10, d, y(t[0]));
        // Starting from z puts the stacked bands on top of the non-digestible part, or on zero
        // when that is excluded.
        double sum = z;
        for (std::size_t k = 1; k < t.size(); ++k) {
            sum += t[k];
            // slots has no entry for the non-digestible part, hence the shift by one against t.
            b.point(slots[k - 1], d, y(part.stacked ? sum : t[k]));
        }
    }
    b.page().left_from_zero = part.stacked;
    return std::move(b.page());
}

ChartPage phosphorus(const BroilerPageInputs& in, bool percent) {
    const BroilerDayState& s = in.run.s;
    Partition part{percent ? "P partitioning (%)" : "P partitioning (g/d)",
                   {"non digestible P", "P for maintenance", "P retention in bone", "P retention in soft tissues",
                    "Obligatory urinary P loss", "Surplus P"},
                   percent ? 1 : 0,
                   in.sel.PDigest,
                   in.sel.PStacked};
    ChartPage p = partition(in, percent ? 32 : 31, part,
                            [&](int d) {
                                // P_dig_day is a fraction, unlike the percentages on the N and
                                // amino acid pages: 0.6 digestible of 2 g eaten leaves 0.8 g.
                                return std::vector<double>{(1 - s.P_dig_day[d]) * s.Total_P_int_day[d], s.Maint_P_day[d],
                                                           s.act_BoneP_ret_day[d], s.act_SoftP_ret_day[d],
                                                           s.Obl_Urin_P_ex_day[d], s.surplus_P_day[d]};
                            },
                            {});
    // The label gives the surplus of the whole run in g, on the percent page as well.
    double surplus = 0;
    for (int d = 1; d <= in.run.duration; ++d) surplus += s.surplus_P_day[d];
    p.labels = {surplus_label(surplus, in.decimal_separator)};
    p.left_title = percent ? "%" : "g/d";
    // This second Builder exists for finish(): its own empty page is replaced by the prepared one.
    // It must be constructed before p is moved, as it reads the code and title from p.
    Builder b(p.code, p.title, in);
    b.page() = std::move(p);
    return b.finish();
}

ChartPage nitrogen(const BroilerPageInputs& in, bool percent) {
    const BroilerDayState& s = in.run.s;
    Partition part{percent ? "N partitioning (%)" : "N partitioning (g/d)",
                   {"non digestible N", "N for maintenance", "N retention", "Obligatory urinary N loss", "Surplus N"},
                   percent ? 1 : 0,
                   in.sel.NDigest,
                   in.sel.NStacked};
    auto terms = [&](int d) {
        const double FI = s.FI_actual[d], CP = s.CrudeProt_day[d], dig = s.DigCrudeProt_day[d];
        // Protein for maintenance in g per day, one part from body weight to the power 0.75 and
        // one from dry matter eaten. It is turned into N only in the terms below.
        const double Pm = 0.4655 * numlib::Power(s.BW[d], 0.75) + s.DM_day[d] / 100 * FI * 8.5167;
        // CP is a percentage, so times 10 it is g per kg feed, and dividing by 6.25 turns protein
        // into N: 20 % of 0.1 kg is 20 g protein or 3.2 g N. The surplus is what remains of the
        // digestible protein after maintenance and 1.15 * PD, that is retention plus the 0.15
        // obligatory loss. The last four terms thus add up to digestible N, and the surplus goes
        // negative when intake falls short.
        return std::vector<double>{CP * 10 * FI / 6.25 * (1 - dig / 100), Pm / 6.25, s.PD[d] / 6.25,
                                   0.15 * s.PD[d] / 6.25, (CP * 10 * FI * dig / 100 - Pm - 1.15 * s.PD[d]) / 6.25};
    };
    ChartPage p = partition(in, percent ? 42 : 41, part, terms, {});
    double surplus = 0;
    for (int d = 1; d <= in.run.duration; ++d) surplus += terms(d)[4];
    p.labels = {surplus_label(surplus, in.decimal_separator)};
    p.left_title = percent ? "%" : "g/d";
    Builder b(p.code, p.title, in);
    b.page() = std::move(p);
    return b.finish();
}

// ---------------------------------------------------------------------------
// Amino acids and requirements

int aa_row(int item) { return item >= 0 && item <= 11 ? item + 2 : 2; }

ChartPage amino_acids(const BroilerPageInputs& in, bool percent) {
    const BroilerDayState& s = in.run.s;
    // Items 0 to 11 map to rows 2 to 13, so item 3, Tryptophan, reads row 5. An item out of range
    // falls back to row 2, matching aa_name, which then returns Lysine.
    const int row = aa_row(in.sel.AA_AA);
    const double body = in.run.AaBody[row], eff = in.run.kAA[row];
    Partition part{"", {"non digestible AA", "AA for maintenance", "AA for protein PD", "Obligatory AA loss", "Surplus AA"},
                   percent ? 1 : 0, in.sel.AADigest, in.sel.AAStacked};
    // The local string has to outlive the partition() call, because part.title only points into
    // it.
    const std::string title = "AA - " + aa_name(in.sel.AA_AA) + " partitioning (g/d)";
    part.title = title.c_str();
    auto terms = [&](int d) {
        const double pd = s.PD[d] * body;
        // Splits the need for deposition, pd / eff, into the part retained and the part lost: with
        // pd 1 g and eff 0.8 the need is 1.25 g, of which 0.25 g is lost.
        const double o = s.PD[d] * body * (1 / eff - 1);
        const double m = s.AA_m[row][d];
        return std::vector<double>{(1 - s.SID[row][d] / 100) * s.FI_actual[d] * s.AA_Content[row][d] * 10, m, pd, o,
                                   s.AAdig_intake[row][d] - m - o - pd};
    };
    // The surplus is defined as the remainder, so the digestible terms add up to the digestible
    // intake, which is passed directly as the reference.
    ChartPage p = partition(in, percent ? 22 : 21, part, terms, [&](int d) { return s.AAdig_intake[row][d]; });
    // The cumulative surplus of every amino acid, whichever is drawn.
    for (int r = 2; r <= 13; ++r) {
        // Same surplus as in the terms above, with retention and loss taken together as one
        // division by the efficiency. Label r - 2 belongs to the amino acid that aa_name gives for
        // item r - 2, so the order of the rows matters.
        double sum = 0;
        for (int d = 1; d <= in.run.duration; ++d)
            sum += s.AAdig_intake[r][d] - s.AA_m[r][d] - s.PD[d] * in.run.AaBody[r] / in.run.kAA[r];
        p.labels.push_back(surplus_label(sum, in.decimal_separator));
    }
    p.left_title = percent ? "%" : "g/d";
    Builder b(p.code, p.title, in);
    b.page() = std::move(p);
    return b.finish();
}

ChartPage requirements(const BroilerPageInputs& in) {
    const BroilerDayState& s = in.run.s;
    const int row = aa_row(in.sel.NR_AA);
    const std::string& name = aa_name(in.sel.NR_AA);
    const double body = in.run.AaBody[row], eff = in.run.kAA[row];
    Builder b(51, "Nutrient requirement", in);
    b.on(10, "SID " + name + " requirement (g/d)");
    b.on(11, "Dietary SID " + name + " recommendation (g/kg)");
    b.on(12, "digP requirement (g/d)");
    b.on(13, "Dietary digP recommendation (g/kg)");
    for (int d = 1; d <= in.run.duration; ++d) {
        // Based on the potential deposition PotPD, not the PD reached that the partition page
        // uses.
        const double req = s.PotPD[d] * body / eff + s.AA_m[row][d];
        b.point(10, d, req);
        b.point(12, d, s.dig_Preq_day[d]);
        // Spreads the daily need over the feed eaten: 1 g per day at 0.1 kg is 10 g/kg. A day
        // without intake has no recommendation, but its requirement is still drawn.
        if (s.FI_actual[d] != 0) {
            b.point(11, d, req / s.FI_actual[d]);
            b.point(13, d, s.dig_Preq_day[d] / s.FI_actual[d]);
        }
    }
    b.page().left_title = nutrient::requirement_axis_title;
    return b.finish();
}

}  // namespace

// The names live in static storage, so the returned reference stays valid for callers that keep
// it. Their order is the item numbering that the row lookup relies on.
const std::string& aa_name(int item) {
    static const std::string names[12] = {"Lysine",        "Methionine", "Cystine", "Tryptophan",
                                          "Threonine",     "Phenylalanine", "Tyrosine", "Leucine",
                                          "Isoleucine",    "Valine",     "Histidine", "Arginine"};
    return names[item >= 0 && item <= 11 ? item : 0];
}

// In the paired codes the second is the percent form of the first. The page functions set the same
// codes themselves, so a changed code has to be changed in both places. An unknown code yields an
// empty result.
std::optional<ChartPage> broiler_page(int code, const BroilerPageInputs& in) {
    switch (code) {
        case 4: return deposition(in);
        case 5: return body_composition(in);
        case 6: return feed_conversion(in);
        case 9: return daily_fi(in);
        case 10: return bw_fi(in);
        case 11: return energy(in, false);
        case 12: return energy(in, true);
        case 21: return amino_acids(in, false);
        case 22: return amino_acids(in, true);
        case 31: return phosphorus(in, false);
        case 32: return phosphorus(in, true);
        case 41: return nitrogen(in, false);
        case 42: return nitrogen(in, true);
        case 51: return requirements(in);
        default: return std::nullopt;
    }
}

}  // namespace kv::broiler
