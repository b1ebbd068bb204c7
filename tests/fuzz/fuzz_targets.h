#pragma once
// One entry point per reader of the core, shared by the libFuzzer programs
// (fuzz_<name>.cpp) and by the regular test that replays the committed
// corpus (replay_test.cpp). An entry point feeds the bytes to its reader;
// a refusal of the reader (a kv::Error) is a normal outcome, and where the
// reader promises more (a saved file reads back, a round trip keeps the
// values) the entry point checks it and throws FuzzFailure when it does not
// hold. Anything else that goes wrong (a crash, a sanitizer report, another
// exception) is a finding too.
#include <stdexcept>
#include <string_view>

namespace kv::fuzz {

struct FuzzFailure : std::logic_error {
    using std::logic_error::logic_error;
};

void data_set_scan(std::string_view bytes);   // the main window's scan of a data set
void animal_records(std::string_view bytes);  // the fitting window's listing and record reading
void feed_file(std::string_view bytes);       // feed.csv, written and read back
void plans_file(std::string_view bytes);      // feedsequenceplans.csv, round trip
void ini_file(std::string_view bytes);        // vdemo.ini, round trip of one key
void parameter_sheets(std::string_view bytes);
void number_parsers(std::string_view bytes);
// A digestion project: read, every panel applied as the window applies a
// loaded project, written and read back.
void digestion_project(std::string_view bytes);
// The climate table and its temperature setters. The input is the table,
// or after a line "--" the setter's texts, one a line: lower and upper age,
// lower and upper temperature, the first and last simulated age, a duration.
void climate_table(std::string_view bytes);
// The pig and broiler model windows' inputs: vdemo.ini (the slider limits of
// both species), then, after a byte 0x1E each, feed.csv and
// feedsequenceplans.csv of the working folder.
void model_window_inputs(std::string_view bytes);
// One pig's record of a pig data file (the identifier of its first row)
// through the steps of the perturbation analysis.
void perturbation_record(std::string_view bytes);

struct Target {
    const char* name;  // also the corpus folder tests/fuzz/corpus/<name>
    void (*run)(std::string_view);
};
inline constexpr Target targets[] = {
    {"data_set_scan", data_set_scan}, {"animal_records", animal_records}, {"feed_file", feed_file},
    {"plans_file", plans_file},       {"ini_file", ini_file},             {"parameter_sheets", parameter_sheets},
    {"number_parsers", number_parsers},
    {"digestion_project", digestion_project},
    {"climate_table", climate_table},
    {"model_window_inputs", model_window_inputs},
    {"perturbation_record", perturbation_record},
};

}  // namespace kv::fuzz
