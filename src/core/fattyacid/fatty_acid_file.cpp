/*
 * Extends the fitting's simulated-values text by the fatty-acid columns, with the names built
 * once, the header from them and one line per day; header and lines fit together only when both
 * are built with the same choice of measured block.
 */
#include "fattyacid/fatty_acid_file.h"

#include "growthfit/engine/output_files.h"

namespace kv::fattyacid {

const std::vector<std::string>& fatty_acid_column_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& c : fa_classes) n.push_back(std::string("FA_B_") + c.suffix);
        // Other's share departs from the naming pattern: FA_BODY_O, not FA_BODYOther.
        for (const auto& c : fa_classes)
            n.push_back(std::string(c.suffix) == "Other" ? std::string("FA_BODY_O") : std::string("FA_BODY") + c.suffix);
        return n;
    }();
    return names;
}

std::string fatty_acid_file_header(bool measured) {
    std::string h = fitting::simulated_values_header(Species::pig, measured);
    for (const auto& n : fatty_acid_column_names()) h += "\"" + n + "\";";
    return h;
}

std::vector<std::string> fatty_acid_file_lines(const std::string& id, const FattyAcidResult& r,
                                               const fitting::AnimalRecords* measured, char sep) {
    std::vector<std::string> lines = fitting::pig_simulated_values_lines(id, r.Agemm, r.simlength, r, measured, sep);
    for (int d = 1; d <= static_cast<int>(lines.size()); ++d) {
        std::string& line = lines[static_cast<std::size_t>(d - 1)];
        // The order must be that of fatty_acid_column_names: all classes of FA_B first, then all
        // of FA_BODY. Nesting the loops the other way would put values under the wrong names.
        for (const auto* per_class : {&r.FA_B, &r.FA_BODY})
            for (const DaySeries& s : *per_class) {
                line += fitting::simulated_value_text(s[d], sep);
                line += ';';
            }
    }
    return lines;
}

}  // namespace kv::fattyacid
