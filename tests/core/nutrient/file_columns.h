#pragma once
// A written ";" table of simulated days as a reader takes it: each column
// after "ID" and "Age" by name, one value a line (an empty cell is not a
// number), so tests compare a file with what a chart draws.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/text_file.h"
#include "core/app/table_reading.h"

namespace kv::test {

inline std::map<std::string, std::vector<double>> file_columns(const std::string& text) {
    const std::vector<std::string> lines = split_lines(text);
    const std::vector<std::string> names = table_fields(lines.at(0));
    std::map<std::string, std::vector<double>> c;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> f = table_fields(lines[l]);
        for (std::size_t k = 2; k + 1 < names.size(); ++k)
            c[names[k]].push_back(f.at(k).empty() ? std::nan("") : std::stod(f[k]));
    }
    return c;
}

}  // namespace kv::test
