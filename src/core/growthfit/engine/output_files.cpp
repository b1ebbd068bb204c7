/*
 * Turns fitted parameters and day-by-day growth runs into semicolon-separated text. For simulated
 * values, a table per species pairs each column name with a function that reads one day's value
 * from a run; the header and the data lines walk the same table, so names and cells stay in the
 * same order. The tables are built on first use and constant afterwards, and callers receive
 * references to them. The two parameter files instead walk the fitted rows of the estimation grid,
 * and their writers pass the finished text to an atomic write. Simulated values are handed back as
 * lines or appended cells, and saving them is left to the caller.
 */
#include "growthfit/engine/output_files.h"

#include <cmath>
#include <functional>

#include "app/errors.h"
#include "app/format.h"
#include "app/text_file.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::fitting {

double feed_conversion(double feed, double gain) {
    // Written as a negated comparison so that a NaN gain is caught along with zero and negative
    // ones; gain <= 0 would let NaN through.
    if (!(gain > 0)) return std::nan("");
    const double q = feed / gain;
    // A tiny positive gain can still overflow the division to infinity, which is turned into NaN
    // so that it too ends as an empty field.
    return std::isfinite(q) ? q : std::nan("");
}

double gain_since_first_morning(const GrowthRunCommon& r, int d) {
    // BW[d] is the weight before the day's gain, so gBW[d] is added to reach the end of the day:
    // with BW[1] = 50, BW[3] = 51.6 and gBW[3] = 0.9 the result is 2.5. Day 1 returns gBW[1]
    // directly, because adding and then subtracting BW[1] could lose its last digits to rounding.
    return d == 1 ? r.gBW[1] : r.BW[d] + r.gBW[d] - r.BW[1];
}

double FCR(const GrowthRunCommon& r, int d) { return feed_conversion(r.FI_actual[d], r.gBW[d]); }

double CUM_FCR(const GrowthRunCommon& r, int d) { return feed_conversion(r.FI_tot[d], gain_since_first_morning(r, d)); }

namespace {

template <class R>
using Column = SimulatedColumn<R>;

// Makes a column from a day series of the species' own result type. The lambda keeps the member
// pointer, not a run, so one column serves whichever run is passed to it later.
template <class R>
Column<R> series(std::string name, DaySeries R::*s) {
    return {std::move(name), [s](const R& r, int d) { return (r.*s)[d]; }};
}
// The same for a series held in the base part that both species share; R must derive from
// GrowthRunCommon for the member pointer to apply to it.
template <class R>
Column<R> common(std::string name, DaySeries GrowthRunCommon::*s) {
    return {std::move(name), [s](const R& r, int d) { return (r.*s)[d]; }};
}
// Fixes one amino acid row of a two-dimensional series, leaving the day as the free index. The row
// comes first and the day second in the lookup.
template <class R>
Column<R> aa(std::string name, AaDaySeries GrowthRunCommon::*s, int row) {
    return {std::move(name), [s, row](const R& r, int d) { return (r.*s)[row][d]; }};
}


// FCR and CUM_FCR are computed when a cell is written rather than read from a stored series. Both
// species' tables call this last, so the two ratios close each line of model values.
template <class R>
void add_ratio_columns(std::vector<Column<R>>& cols) {
    cols.push_back({"FCR", [](const R& r, int d) { return FCR(r, d); }});
    cols.push_back({"CUM_FCR", [](const R& r, int d) { return CUM_FCR(r, d); }});
}

// Entry i names amino acid row i + 2 of the series, so the order here must follow the rows: row 2
// is "lys", row 5 is aa_suffix[3] = "try" and row 13 is "arg".
const char* const aa_suffix[12] = {"lys", "met", "cys", "try", "thr", "phe", "tyr", "leu", "iso", "val", "his", "arg"};

const std::vector<Column<PigGrowthResult>>& pig_columns() {
    using R = PigGrowthResult;
    using C = GrowthRunCommon;
    // The lambda runs once, on the first call, and later calls share the finished table. The order
    // of the push_back calls is the column order of the file, so moving one moves the column for
    // every reader that goes by position.
    static const std::vector<Column<R>> cols = [] {
        std::vector<Column<R>> c;
        c.push_back(common<R>("BW", &C::BW));
        c.push_back(common<R>("BWg", &C::gBW));
        c.push_back(common<R>("eBW", &C::eBW));
        c.push_back(series<R>("Prot", &R::Prot));
        c.push_back(series<R>("Lip", &R::Lip));
        c.push_back(common<R>("NEint_al", &C::NEint_al));
        c.push_back(common<R>("FI_al", &C::FI_al));
        c.push_back(common<R>("NE_FIal", &C::NE_FIal));
        c.push_back(common<R>("FI_actual", &C::FI_actual));
        // The file name of a column may differ from its member: CUM_FI reads FI_tot here, as BWg
        // reads gBW above and the PD_Aa_ columns read PD_KAa below.
        c.push_back(common<R>("CUM_FI", &C::FI_tot));
        c.push_back(common<R>("NE_FIactual", &C::NE_FIactual));
        c.push_back(common<R>("FHP_al", &C::FHP_al));
        c.push_back(common<R>("FHP_actual", &C::FHP_actual));
        c.push_back(common<R>("NEm_al", &C::NEm_al));
        c.push_back(common<R>("NEm_actual", &C::NEm_actual));
        c.push_back(common<R>("x_AL", &C::x_AL));
        c.push_back(common<R>("x_actual", &C::x_actual));
        c.push_back(common<R>("PotPD", &C::PotPD));
        c.push_back(common<R>("PotPD_EN", &C::PotPD_EN));
        c.push_back(common<R>("mPD", &C::mPD));
        c.push_back(common<R>("PDmaxE_AL", &C::PDmaxE_AL));
        c.push_back(common<R>("PDE_Actual", &C::PDE_Actual));
        // Each of these three loops adds twelve columns, grouped by quantity and not by amino
        // acid: all intakes come first, then all AA_m, then all PD_Aa. They make up 36 of the 75
        // pig columns.
        for (int j = 2; j <= 13; ++j) c.push_back(aa<R>(std::string("AAdig_intake_") + aa_suffix[j - 2], &C::AAdig_intake, j));
        for (int j = 2; j <= 13; ++j) c.push_back(aa<R>(std::string("AA_m_") + aa_suffix[j - 2], &C::AA_m, j));
        for (int j = 2; j <= 13; ++j) c.push_back(aa<R>(std::string("PD_Aa_") + aa_suffix[j - 2], &C::PD_KAa, j));
        c.push_back(common<R>("PD_AA_allowed", &C::PD_AA_allowed));
        c.push_back(common<R>("PD_AAfree", &C::PD_AAfree));
        c.push_back(common<R>("PD", &C::PD));
        c.push_back(common<R>("ExcessProt", &C::ExcessProt));
        c.push_back(common<R>("ObligUrinELoss", &C::ObligUrinELoss));
        c.push_back(common<R>("UrinE", &C::UrinE));
        c.push_back(common<R>("MEexcessProt", &C::MEexcessProt));
        c.push_back(common<R>("NEexcessProt", &C::NEexcessProt));
        c.push_back(common<R>("PDfreeNE", &C::PDfreeNE));
        c.push_back(common<R>("PDfreeNEintake", &C::PDfreeNEintake));
        c.push_back(common<R>("NEintakeSim", &C::NEintakeSim));
        c.push_back(common<R>("PDfreeNEPD", &C::PDfreeNEPD));
        c.push_back(common<R>("PDfreeNEreq", &C::PDfreeNEreq));
        c.push_back(common<R>("EnergyLD", &C::EnergyLD));
        c.push_back(common<R>("LD", &C::LD));
        add_ratio_columns(c);
        return c;
    }();
    return cols;
}

const std::vector<Column<BroilerGrowthResult>>& broiler_columns() {
    using R = BroilerGrowthResult;
    using C = GrowthRunCommon;
    // Built once, like the pig table, but with its own selection and order: body composition
    // series follow eBW, and there are no amino acid columns.
    static const std::vector<Column<R>> cols = [] {
        std::vector<Column<R>> c;
        c.push_back(common<R>("BW", &C::BW));
        c.push_back(common<R>("BWg", &C::gBW));
        c.push_back(common<R>("eBW", &C::eBW));
        c.push_back(series<R>("FW", &R::FW));
        c.push_back(series<R>("FWdep", &R::FWdep));
        c.push_back(series<R>("FP", &R::FP));
        c.push_back(series<R>("FPdep", &R::FPdep));
        c.push_back(series<R>("eFFBW", &R::eFFBW));
        c.push_back(series<R>("eFFBP", &R::eFFBP));
        c.push_back(series<R>("eFFBL", &R::eFFBL));
        c.push_back(series<R>("eFFBWater", &R::eFFBWater));
        c.push_back(series<R>("eFFBAsh", &R::eFFBAsh));
        c.push_back(common<R>("NEint_al", &C::NEint_al));
        c.push_back(common<R>("FI_al", &C::FI_al));
        c.push_back(common<R>("NE_FIal", &C::NE_FIal));
        c.push_back(common<R>("FI_actual", &C::FI_actual));
        c.push_back(common<R>("CUM_FI", &C::FI_tot));
        c.push_back(common<R>("NE_FIactual", &C::NE_FIactual));
        c.push_back(common<R>("FHP_al", &C::FHP_al));
        c.push_back(common<R>("FHP_actual", &C::FHP_actual));
        c.push_back(series<R>("HP_activity", &R::HP_activity));
        c.push_back(common<R>("NEm_al", &C::NEm_al));
        c.push_back(common<R>("NEm_actual", &C::NEm_actual));
        c.push_back(common<R>("x_AL", &C::x_AL));
        c.push_back(common<R>("x_actual", &C::x_actual));
        c.push_back(common<R>("ExcessProt", &C::ExcessProt));
        c.push_back(common<R>("ObligUrinELoss", &C::ObligUrinELoss));
        c.push_back(common<R>("UrinE", &C::UrinE));
        // Reads the same member as the pig column MEexcessProt; just the heading differs between
        // the species.
        c.push_back(common<R>("AMEexcessProt", &C::MEexcessProt));
        c.push_back(common<R>("NEexcessProt", &C::NEexcessProt));
        c.push_back(common<R>("PDfreeNE", &C::PDfreeNE));
        c.push_back(common<R>("PDfreeNEintake", &C::PDfreeNEintake));
        c.push_back(common<R>("PDfreeNEPD", &C::PDfreeNEPD));
        c.push_back(common<R>("PDfreeNEreq", &C::PDfreeNEreq));
        add_ratio_columns(c);
        return c;
    }();
    return cols;
}

template <class R>
std::vector<std::string> names_of(const std::vector<Column<R>>& cols) {
    std::vector<std::string> n;
    for (const auto& c : cols) n.push_back(c.name);
    return n;
}

template <class R>
void append_cells(const std::vector<Column<R>>& cols, const R& result, int d, char sep, std::string& line) {
    for (const auto& c : cols) {
        // An undefined value yields empty text, but its ";" still follows, so every line keeps the
        // same number of fields and later columns do not shift.
        line += simulated_value_text(c.value(result, d), sep);
        line += ';';
    }
}

// Days 1..days, day d at age ages[d]; `measured` (when given) fills the
// measured block from its records.
template <class R>
std::vector<std::string> lines_of(const std::vector<Column<R>>& cols, const std::string& id,
                                  const OneBased<int, 500>& ages, int days, const AnimalRecords* measured,
                                  const R& result, char sep) {
    std::vector<std::string> lines;
    for (int d = 1; d <= days; ++d) {
        std::string line;
        // Room for the values and a few more columns that callers append.
        line.reserve(id.size() + 32 + 13 * (cols.size() + 20));
        line += simulated_values_line_start(id, ages[d]);
        // These three cells must stand between the age and the model values, and be present
        // exactly when simulated_values_header was asked for them, or the names would no longer
        // sit over their values.
        if (measured) {
            const AnimalRecords& rec = *measured;
            append_measured_cells(rec.FId[d], rec.FIm[d], rec.BWm[d], sep, line);
        }
        append_cells(cols, result, d, sep, line);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

// Width 12, at least 4 decimals, 5 significant digits: 0.021639 needs six decimals to keep 2, 1,
// 6, 3 and 9.
std::string simulated_value_text(double value, char sep) { return format_significant(value, 12, 4, 5, sep); }

std::string simulated_values_line_start(std::string_view id, int age) {
    return quoted_field(id) + ";" + std::to_string(age) + ";";
}

void append_measured_cells(double FId, double FIm, double BWm, char sep, std::string& line) {
    // Twelve significant digits let a short value show all its own digits, so 0.0141 gets a fourth
    // decimal while 2.5 stays at three.
    const auto measured = [sep](double v) { return format_significant(v, 6, 3, 12, sep); };
    line += measured(FId) + ";";
    line += measured(FIm) + ";";
    // A weight of zero, below zero or NaN counts as not weighed. The intakes above have no such
    // test, so a zero intake is written as a number.
    line += BWm > 0 ? measured(BWm) + ";" : std::string("\"\";");
}

std::string estimated_parameters_text(const EstimationGrid& grid, Species species, char sep, const LimitsNow* now) {
    std::vector<std::string> lines;
    // Every row ends with ";" after its last field; so does the header, so
    // that a reader (R, pandas, a spreadsheet) finds as many fields in both
    // and does not take the ID for an index. OnLimit, after the columns of
    // old, names the limits the fit ended on ("" when none), so that readers
    // of the older files read the same columns in the same places.
    lines.push_back(species == Species::broiler ? R"("ID";"Precocity";"meanPD";"FI1";"FI2";"BW_init";"RSS";"OnLimit";)"
                                                : R"("ID";"Precocity";"meanPD";"FI50";"FI100";"BW_init";"RSS";"OnLimit";)");
    // Row 0 of the grid is not written, and unfitted rows are skipped, so a line's position in the
    // file need not equal its grid row.
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (!grid.fitted(r)) continue;
        std::string line = quoted_field(grid.cell(1, r)) + ";";
        // Columns 1 to 6 are the five parameters and RSS, matching the six names between ID and
        // OnLimit in the header.
        for (int c = 1; c <= 6; ++c) line += format_float("%16.7f", grid.matrix(r, c), sep) + ";";
        // A fit the limits as they now stand exclude was made under other
        // limits: its OnLimit says so, in place of a limit it ended on.
        const EstimationGrid::FittedValues* fitted = grid.fitted_values(r);
        // Without current limits, or without stored fitted values for the row, the sides stay
        // empty. The next statement dereferences now when any() is true, so it relies on an empty
        // LimitSides answering false.
        const LimitSides outside = now && fitted ? outside_sides(*fitted, now->values) : LimitSides{};
        line += quoted_field(outside.any() ? fit_limits_note(grid.limit_sides(r), outside, *now, species, '.')
                                           : limit_note(grid.limit_sides(r), species)) +
                ";";
        lines.push_back(std::move(line));
    }
    return join_lines_crlf(lines);
}

void Paramwrite(const std::filesystem::path& pFname, const EstimationGrid& grid, Species species, char sep,
                const LimitsNow* now) {
    // The whole text is built before the write begins, so an exception while formatting a row
    // leaves the file on disk untouched.
    write_file_atomic(pFname, estimated_parameters_text(grid, species, sep, now));
}

std::string parameter_archive_text(const EstimationGrid& grid, const std::string& Animal_fname, int plan_index,
                                   char sep) {
    // Three unquoted lines precede the rows; the name and the plan index are written as given,
    // without a closing ";".
    std::vector<std::string> lines{"Zentrel parameter estimations", Animal_fname, std::to_string(plan_index)};
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (!grid.fitted(r)) continue;
        std::string line = quoted_field(grid.cell(1, r)) + ";";
        for (int c = 1; c <= 7; ++c) line += format_float("%16.7f", grid.matrix(r, c), sep) + ";";
        line += format_float("%16.0f", grid.matrix(r, 8), sep) + ";";
        // The last field has no ";" after it, unlike the rows of the estimated-parameters file: a
        // row here holds ten fields and nine separators.
        line += format_float("%16.0f", grid.matrix(r, 9), sep);
        lines.push_back(std::move(line));
    }
    return join_lines_crlf(lines);
}

void write_parameter_archive(const std::filesystem::path& file, const EstimationGrid& grid,
                             const std::string& Animal_fname, int plan_index, char sep) {
    write_file_atomic(file, parameter_archive_text(grid, Animal_fname, plan_index, sep));
}

const std::vector<SimulatedColumn<PigGrowthResult>>& pig_simulated_columns() { return pig_columns(); }

const std::vector<std::string>& simulated_column_names(Species species) {
    // Both lists are derived from the column tables on the first call, whichever species is asked
    // for, so a column added to a table appears in the header without a change here.
    static const std::vector<std::string> pig = names_of(pig_columns());
    static const std::vector<std::string> broiler = names_of(broiler_columns());
    return species == Species::broiler ? broiler : pig;
}

std::string simulated_values_header(Species species, bool measured) {
    std::string h = R"("ID";"Age";)";
    if (measured) h += R"("dailyFIm";"cumFIm";"BWm";)";
    for (const auto& n : simulated_column_names(species)) h += "\"" + n + "\";";
    return h;
}

std::vector<std::string> simulated_values_lines(Species species, const std::string& id, const AnimalRecords& records,
                                                const GrowthRunCommon& result, bool measured, char sep) {
    // A null pointer is how lines_of is told to leave out the measured block; the records are
    // still needed below for the duration and the first age.
    const AnimalRecords* m = measured ? &records : nullptr;
    // Day d of the run is the animal's age Age_init + d - 1, whatever the
    // records hold on that day.
    OneBased<int, 500> ages;
    // With Age_init 70, day 1 is written as age 70 and day 3 as 72.
    for (int d = 1; d <= records.duration; ++d) ages[d] = records.Age_init + d - 1;
    // The species alone selects the cast, and static_cast does not check it: a result of the other
    // species' type would be read as the wrong object.
    if (species == Species::broiler)
        return lines_of(broiler_columns(), id, ages, records.duration, m,
                        static_cast<const BroilerGrowthResult&>(result), sep);
    return lines_of(pig_columns(), id, ages, records.duration, m, static_cast<const PigGrowthResult&>(result), sep);
}

std::vector<std::string> pig_simulated_values_lines(const std::string& id, const DayInts& ages, int days,
                                                    const PigGrowthResult& result, const AnimalRecords* measured,
                                                    char sep) {
    return lines_of(pig_columns(), id, ages, days, measured, result, sep);
}

// Appends to what line already holds and adds neither ID, age nor line end, so the caller must
// have written the start of the line first. The species must match the real type of result here
// too, since the casts are unchecked.
void append_model_cells(Species species, const GrowthRunCommon& result, int day, char sep, std::string& line) {
    if (species == Species::broiler)
        append_cells(broiler_columns(), static_cast<const BroilerGrowthResult&>(result), day, sep, line);
    else
        append_cells(pig_columns(), static_cast<const PigGrowthResult&>(result), day, sep, line);
}

}  // namespace kv::fitting
