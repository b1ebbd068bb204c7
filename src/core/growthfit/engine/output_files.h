#pragma once
// The three files of the fitting windows, built as text and written
// atomically (a failed save leaves the previous file whole). Every line ends
// with CRLF; fields are separated by ";"; numbers use the given decimal
// separator and are padded on the left to their width.
//
// Every file writes an animal's ID the same way, as quoted_field (between
// double quotes, a quote inside doubled), so that R, pandas and spreadsheets
// read it back exactly and the files join on it.
//
// Estimated parameters (one line per fitted grid row, grid order):
//   "ID";"Precocity";"meanPD";"FI50";"FI100";"BW_init";"RSS";"OnLimit";     (broiler "FI1";"FI2")
//   "<id>";<p1 %16.7f>;...;<RSS %16.7f>;"<limits the fit ended on, limit_note>";
// Parameter archive:
//   Zentrel parameter estimations
//   <data-set name>
//   <plan index>
//   "<id>";<matrix 1..7 %16.7f>;...;<first age %16.0f>;<simulation length %16.0f>
// Simulated values (the convention of every simulated-values file): a
// header of quoted names each followed by ";" beginning "ID";"Age"; one line
// per animal and day beginning with the quoted identifier and the age; every
// value as simulated_value_text followed by ";". With the measured block,
// "dailyFIm", "cumFIm" and "BWm" (append_measured_cells, an unweighed day as
// "") follow the age. An undefined ratio (FCR or CUM_FCR where the gain is
// not positive) is an empty field.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/estimation_grid.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/growth_model.h"

namespace kv::fitting {

// A model value of a simulated-values file: 4 decimals, and for a value
// below 1 as many more as keep 5 significant digits ("%12.4f" wrote a
// broiler's gain of 0.021639 kg/d as 0.0216); values from 1 on are written
// as "%12.4f" writes them. Empty for a value no number expresses.
std::string simulated_value_text(double value, char decimal_separator);
// The start of a line of a simulated-values file: the quoted ID, the age.
std::string simulated_values_line_start(std::string_view id, int age);
// The measured block of a day: daily and cumulative intake and body weight
// (empty quoted field when not weighed), each with 3 decimals or as many
// more as its own digits need (a broiler's 14.1 g is 0.0141 kg), each
// followed by ";".
void append_measured_cells(double FId, double FIm, double BWm, char decimal_separator, std::string& line);

// The estimated-parameters file: a line per fitted row. Its OnLimit column
// names the limits each fit ended on (limit_note) and, given the limits as
// they now stand (`now`), each parameter of a fit that they exclude
// (fit_limits_note, its numbers written with "." whatever the separator of
// the columns).
std::string estimated_parameters_text(const EstimationGrid& grid, Species species, char decimal_separator,
                                      const LimitsNow* now = nullptr);
void Paramwrite(const std::filesystem::path& pFname, const EstimationGrid& grid, Species species,
                char decimal_separator, const LimitsNow* now = nullptr);

std::string parameter_archive_text(const EstimationGrid& grid, const std::string& Animal_fname, int plan_index,
                                   char decimal_separator);
void write_parameter_archive(const std::filesystem::path& file, const EstimationGrid& grid,
                             const std::string& Animal_fname, int plan_index, char decimal_separator);

// Feed per unit of gain (kg/kg); NaN (an empty field, no point on a chart)
// where the gain is not positive: a day or a period without gain has no feed
// conversion.
double feed_conversion(double feed, double gain);
// The gain from the first morning to the end of day d (kg).
double gain_since_first_morning(const GrowthRunCommon& r, int d);
// The files' FCR (FI_actual over the day's gain) and CUM_FCR (CUM_FI over
// the gain since the first morning) of day d.
double FCR(const GrowthRunCommon& r, int d);
double CUM_FCR(const GrowthRunCommon& r, int d);

// One model column of a simulated-values file: its name and the value of a
// day (NaN writes an empty field).
template <class R>
struct SimulatedColumn {
    std::string name;
    std::function<double(const R&, int)> value;
};
// The pig columns of the fitting, in file order, for the writers of the
// tools that add columns of their own.
const std::vector<SimulatedColumn<PigGrowthResult>>& pig_simulated_columns();

// The model column names of a species' simulated-values file (pig 75, broiler 36).
const std::vector<std::string>& simulated_column_names(Species species);
// The header line (without line end).
std::string simulated_values_header(Species species, bool measured);
// Lines (without line ends) of one animal for days 1..records.duration.
// result must be a PigGrowthResult for pigs and a BroilerGrowthResult for
// broilers, filled by a run of that animal.
std::vector<std::string> simulated_values_lines(Species species, const std::string& id, const AnimalRecords& records,
                                                const GrowthRunCommon& result, bool measured,
                                                char decimal_separator);
// The pig lines of a run without its records (model windows): days
// 1..days, day d written with the age ages[d] (a run's Agemm). `measured`,
// when given, fills the measured block from its records (day d from record
// d). A day outside the day series throws RangeError.
std::vector<std::string> pig_simulated_values_lines(const std::string& id, const DayInts& ages, int days,
                                                    const PigGrowthResult& result, const AnimalRecords* measured,
                                                    char decimal_separator);
// Appends the model cells of one day (the columns of simulated_column_names,
// each simulated_value_text followed by ";") to line; the model tools write
// these columns ahead of their own.
void append_model_cells(Species species, const GrowthRunCommon& result, int day, char decimal_separator,
                        std::string& line);

}  // namespace kv::fitting
