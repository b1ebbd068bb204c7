#include "growthfit/engine/limit_marks.h"

#include <vector>

#include "app/errors.h"
#include "growthfit/engine/estimation_grid.h"

namespace kv::fitting {

LimitSides limit_sides(const ParamVector& X, const Limits& limits) {
    LimitSides s;
    for (std::size_t k = 1; k <= 5; ++k) {
        const double lower = limits.lower[k], upper = limits.upper[k];
        const double near = on_limit_share * (upper - lower);
        if (!(near > 0)) continue;
        if (X[k] <= lower + near)
            s.side[k] = -1;
        else if (X[k] >= upper - near)
            s.side[k] = 1;
    }
    return s;
}

std::string limit_note(const LimitSides& sides, Species species) {
    std::vector<std::string> parts;
    for (int k = 1; k <= 5; ++k) {
        const int side = sides.side[static_cast<std::size_t>(k)];
        if (side != 0)
            parts.push_back(std::string(parameter_name(species, k)) + " at its " + (side < 0 ? "lower" : "upper") +
                            " limit");
    }
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) s += i + 1 == parts.size() ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

std::string marked_cell_text(const std::string& text, const LimitSides& sides, int k) {
    if (k < 1 || k > 5) throw RangeError("There is no growth parameter " + std::to_string(k));
    const int side = sides.side[static_cast<std::size_t>(k)];
    if (side == 0 || text.empty()) return text;
    return text + (side < 0 ? " (lower limit)" : " (upper limit)");
}

std::string limit_cell_note(const LimitSides& sides, int k, Species species) {
    if (k < 1 || k > 5) throw RangeError("There is no growth parameter " + std::to_string(k));
    const int side = sides.side[static_cast<std::size_t>(k)];
    if (side == 0) return {};
    return std::string(parameter_name(species, k)) + " ended at its " + (side < 0 ? "lower" : "upper") +
           " limit: " + limit_remedy;
}

std::string limit_advice(const std::string& animal, const LimitSides& sides, Species species) {
    if (!sides.any()) return {};
    return animal + ": the fit ended with " + limit_note(sides, species) + ": " + limit_remedy;
}

}  // namespace kv::fitting
