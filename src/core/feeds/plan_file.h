#pragma once
// The feed sequence plans file `feedsequenceplans.csv`: no header, one plan
// per line, 16 fields (see app/plan.h), ";"-separated, fields in double
// quotes as the program writes them.
//
//   split_plan_fields    one line -> its fields, by the lenient split below
//   read_plans           file text -> plans[1..n] and sequence_size = n
//   read_plans_file      the same from a file; a missing file gives 0 plans
//   plan_line_text       one plan -> one line (without line end)
//   plans_text           plans 1..sequence_size, CRLF after each line
//   save_plans           plans_text written to a file atomically
//   feedsequenceplans_csv_name  "feedsequenceplans.csv"
//
// Split rule (feeds/csv_fields.h): fields are separated by ";"; a field in
// double quotes is one field whatever it holds ("" inside stands for one
// quote); a field whose quotes do not pair is read as written, quotes
// included, up to the next ";"; blanks and control characters at the ends
// of a field are not part of it (a lone blank is an empty field, unless
// quoted); a ";" that ends the line adds one empty field; a line of blanks
// holds no field.
//
// A line of 16 or more fields gives fields 1..16; further fields are not
// used, but kept with the plan (PlanRow::further_fields). A line of exactly
// 10 fields is the older form: fields 11..14 empty, 15 and 16 "0". Any
// other count throws RangeError. The file is read as as_utf8 reads text
// (UTF-8, or else the Windows code page) and each plan keeps its line.
//
// Writing: a plan whose fields are still those of its line (of 16 fields or
// more) is written as that line, byte for byte; any other plan, an older
// 10-field line too, encloses every field in double
// quotes and doubles a quote inside a field, so every plan reads back as
// written, field by field; a line break inside a field is written as a
// space. The file keeps its encoding where every character fits, else it
// becomes UTF-8 (app/file_encoding.h).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_as_read.h"
#include "app/plan.h"

namespace kv {

inline constexpr std::string_view feedsequenceplans_csv_name = "feedsequenceplans.csv";

std::vector<std::string> split_plan_fields(std::string_view line);

// `sequence_size` is set to 0 first and then increased after each plan read
// completely, so after a throw it counts exactly the plans stored (never
// more than max_plan_count). A line with a wrong number of fields throws
// RangeError naming the line; a plan beyond max_plan_count throws
// RangeError. The plan windows of the fitting tools read no older 10-field
// lines: they pass accept_ten_field_lines = false.
void read_plans(std::string_view file_text, PlanTable& plans, int& sequence_size,
                bool accept_ten_field_lines = true);
void read_plans_file(const std::filesystem::path& file, PlanTable& plans, int& sequence_size,
                     bool accept_ten_field_lines = true);

std::string plan_line_text(const PlanRow& plan);
std::string plans_text(const PlanTable& plans, int sequence_size);

// Through a temporary file renamed over the old one, keeping the file's
// encoding and line ends; returns write_text_file's notice (a file of two
// encodings written in one), "" otherwise. Throws FileError.
std::string save_plans(const std::filesystem::path& file, const PlanTable& plans, int sequence_size);
// The same over the file only as it was read (app/file_as_read.h): where it
// changed on disk since, FileChangedOnDisk is thrown and nothing is
// written; `as_read` then holds what was written.
std::string save_plans(const std::filesystem::path& file, const PlanTable& plans, int sequence_size,
                       FileAsRead& as_read);

// read_plans of the file's bytes as read_file_as_read gives them, which
// `as_read` receives (a missing file: no plans), so that a save can compare
// the file with them.
void read_plans_file(const std::filesystem::path& file, PlanTable& plans, int& sequence_size,
                     bool accept_ten_field_lines, FileAsRead& as_read);

}  // namespace kv
