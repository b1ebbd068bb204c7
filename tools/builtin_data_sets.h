#pragma once
// For the tools run by hand on the built-in data (fit_dump,
// switch_search_gap): the built-in data sets with their species, and a
// working folder to fit them in, with the built-in feed table and plans and
// no vdemo.ini (the default limits).
#include <filesystem>
#include <string>

#include "app/data_sets.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv::tools {

struct BuiltinDataSet {
    const char* name;
    Species species;
    int sex;  // broilers: 1 male, 0 female
};

inline const BuiltinDataSet builtin_data_sets[] = {
    {"sample_data_set_1", Species::pig, 1},
    {"sample_data_set_2", Species::pig, 1},
    {"Qel_dataHalvorn_Morvelle_RepA1", Species::pig, 1},
    {"Qel_dataHalvorn_Morvelle_RepA2", Species::pig, 1},
    {"Qel_dataHalvorn_Morvelle_RepA3", Species::pig, 1},
    {"BroilerMale", Species::broiler, 1},
    {"BroilerFemale", Species::broiler, 0},
};

// The folder `name` in the temporary folder, made ready to fit in.
inline std::filesystem::path fitting_folder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    write_file_atomic(folder / "feed.csv", resources::get("feed"));
    write_file_atomic(folder / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
    std::filesystem::remove(folder / "vdemo.ini");
    return folder;
}

}  // namespace kv::tools
