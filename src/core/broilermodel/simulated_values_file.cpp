/*
 * Turns a finished run into the text of the simulated-days file and writes it. Two tables pair the
 * name of each optional column with a pointer to the day series that holds its values. The header
 * and the day lines both walk these tables and test the same run options in the same order, so a
 * name stays above its own values. The text is assembled from the header and the lines, joined
 * with CRLF and handed to the file writer in one piece.
 */
#include "broilermodel/simulated_values_file.h"

#include <utility>

#include "app/text_file.h"
#include "growthfit/engine/output_files.h"

namespace kv::broiler {

namespace {

using Series = DaySeries BroilerDayState::*;

// The order of the rows is the order of the columns in the file, and a row added here appears in
// the header and in the day lines together. The file name of a column can differ from its series:
// fat_pad_dep reads fat_dep_day, and corr_eFFBP reads corr_P_eFFBP.
const std::vector<std::pair<std::string, Series>>& phosphorus_columns() {
    using S = BroilerDayState;
    static const std::vector<std::pair<std::string, Series>> c = {
        {"Total_P_int", &S::Total_P_int_day},
        {"AD_P_int", &S::AD_P_int_day},
        {"F_endoP_ex", &S::F_endoP_ex_day},
        {"P_abs", &S::P_abs_day},
        {"U_endoP_ex", &S::U_endoP_ex_day},
        {"Maint_P", &S::Maint_P_day},
        {"pot_muscle_PD", &S::pot_muscle_PD_day},
        {"LM_mass", &S::LM_mass_day},
        {"BF_mass", &S::BF_mass_day},
        {"muscle_dep", &S::muscle_dep_day},
        {"fat_pad_dep", &S::fat_dep_day},
        {"Ca_abs", &S::Ca_abs_day},
        {"U_endoCa_ex", &S::U_endoCa_ex_day},
        {"Soft_Ca_ret", &S::Soft_Ca_ret_day},
        {"BoneP_ret_avCa", &S::BoneP_ret_avCa_day},
        {"pot_Pret_bone", &S::pot_Pret_bone_day},
        {"relBoneP_def", &S::relBoneP_def_day},
        {"maxBoneP_ret", &S::maxBoneP_ret_day},
        {"SoftP_ret", &S::SoftP_ret_day},
        {"BoneP_ret_avP", &S::BoneP_ret_avP_day},
        {"BoneP_ret", &S::BoneP_ret_day},
        {"act_BoneP_ret", &S::act_BoneP_ret_day},
        {"act_SoftP_ret", &S::act_SoftP_ret_day},
        {"P_ret", &S::P_ret_day},
        {"FecalP_ex", &S::FecalP_ex_day},
        {"UrineP_ex", &S::UrineP_ex_day},
        {"Obl_Urin_P_ex", &S::Obl_Urin_P_ex_day},
        {"surplus_P", &S::surplus_P_day},
        {"dig_Preq", &S::dig_Preq_day},
        {"P_availability", &S::P_availability_day},
        {"digP_utilization", &S::digP_utilization_day},
        {"ratio_of_softP_in_retP", &S::ratio_of_softP_in_retP_day},
        {"CrudeProt", &S::CrudeProt_day},
        {"DigCrudeProt", &S::DigCrudeProt_day},
        {"DM", &S::DM_day},
        {"P_dig", &S::P_dig_day},
        {"ret_pr", &S::ret_pr_day},
        {"ret_pr_2", &S::ret_pr_2_day},
        {"Dietary_digP_req", &S::Dietary_digP_req_day},
        {"Dietary_P_req", &S::Dietary_P_req_day},
        {"muscle_gain_avP", &S::muscle_gain_avP_day},
        {"corr_eFFBP", &S::corr_P_eFFBP},
        {"corr_eFFBL", &S::corr_P_eFFBL}};
    return c;
}

// Same rule as the phosphorus table. T_ambient is a climate input that the driver sets before the
// day step, 30 when the run has no temperature table.
const std::vector<std::pair<std::string, Series>>& thermal_columns() {
    using S = BroilerDayState;
    static const std::vector<std::pair<std::string, Series>> c = {
        {"EHL_min", &S::EHL_min_189},
        {"EHL_max", &S::EHL_max_200},
        {"SHL_min", &S::SHL_min_205},
        {"SHL_max", &S::SHL_max_206},
        {"THL_min", &S::THL_min_208},
        {"THL_max", &S::THL_max_209},
        {"THP", &S::THP_210},
        {"FI_heatstress", &S::FI_heatstress_correction},
        {"FI_coldstress", &S::FI_coldstress_correction},
        {"T_ambient", &S::T_ambient_194},
        {"FI_temp", &S::actualFI_232},
        {"EN_temp", &S::en_actual_240}};
    return c;
}

std::vector<std::string> names_of(const std::vector<std::pair<std::string, Series>>& cols) {
    std::vector<std::string> n;
    for (const auto& c : cols) n.push_back(c.first);
    return n;
}

// The member pointer picks the series out of s, and d counts from 1 as the day series do. The
// separator follows the last cell too, so a line ends in ";" just as the header does.
void append(const std::vector<std::pair<std::string, Series>>& cols, const BroilerDayState& s, int d, char sep,
            std::string& line) {
    for (const auto& c : cols) line += fitting::simulated_value_text((s.*c.second)[d], sep) + ";";
}

// Names go between the quotes without escaping, so a column name must not contain a quote itself.
void append_names(const std::vector<std::string>& names, std::string& h) {
    for (const auto& n : names) h += "\"" + n + "\";";
}

}  // namespace

// Built once from the column table on the first call, so the returned reference stays valid for
// later callers.
const std::vector<std::string>& phosphorus_column_names() {
    static const std::vector<std::string> n = names_of(phosphorus_columns());
    return n;
}

const std::vector<std::string>& thermal_column_names() {
    static const std::vector<std::string> n = names_of(thermal_columns());
    return n;
}

// The measured flag must agree with the pointer given to simulated_values_lines, or names and
// cells shift against each other; simulated_values_text derives both from one pointer.
std::string simulated_values_header(const BroilerRun& run, bool measured) {
    std::string h = fitting::simulated_values_header(Species::broiler, measured);
    if (run.options.P) append_names(phosphorus_column_names(), h);
    if (run.options.temperature) append_names(thermal_column_names(), h);
    return h;
}

// A run with duration 0 gives no lines. The age comes from the run's own age series: with a first
// age of 8, day 3 is written as age 10.
std::vector<std::string> simulated_values_lines(const std::string& id, const BroilerRun& run,
                                                const MeasuredDays* measured, char sep) {
    std::vector<std::string> lines;
    for (int d = 1; d <= run.duration; ++d) {
        std::string line = fitting::simulated_values_line_start(id, run.Agem[d]);
        // Measured records are matched to simulated days by position, not by age: record d stands
        // beside day d.
        if (measured) fitting::append_measured_cells(measured->FId[d], measured->FIm[d], measured->BWm[d], sep, line);
        fitting::append_model_cells(Species::broiler, run.s, d, sep, line);
        if (run.options.P) append(phosphorus_columns(), run.s, d, sep, line);
        if (run.options.temperature) append(thermal_columns(), run.s, d, sep, line);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string simulated_values_text(const std::string& id, const BroilerRun& run, const MeasuredDays* measured,
                                  char sep) {
    std::vector<std::string> lines{simulated_values_header(run, measured != nullptr)};
    for (auto& l : simulated_values_lines(id, run, measured, sep)) lines.push_back(std::move(l));
    return join_lines_crlf(lines);
}

void Simulwrite(const std::filesystem::path& pFname, const std::string& id, const BroilerRun& run,
                const MeasuredDays* measured, char sep) {
    // The whole text exists before the writer is called, so an exception while formatting leaves
    // the file on disk untouched.
    write_file_atomic(pFname, simulated_values_text(id, run, measured, sep));
}

}  // namespace kv::broiler
