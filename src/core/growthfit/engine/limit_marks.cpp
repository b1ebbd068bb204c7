/*
 * Judges fitted parameters against their limits and puts the result into words for grids and
 * notes. limit_sides finds the limit a fit ended on and outside_sides the limit that excludes it
 * now; both give a side per parameter, -1, 0 or 1, which the text functions take instead of
 * comparing numbers again. Where both sides are set for a parameter, the outside one wins.
 * limits_in_use supplies the present limits, from the store's held edits or else from the folder's
 * settings, as texts to show and values to compare.
 */
#include "growthfit/engine/limit_marks.h"

#include <vector>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/text_file.h"
#include "growthfit/engine/estimation_grid.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/parameter_bounds.h"

namespace kv::fitting {

LimitSides limit_sides(const ParamVector& X, const Limits& limits) {
    LimitSides s;
    for (std::size_t k = 1; k <= 5; ++k) {
        const double lower = limits.lower[k], upper = limits.upper[k];
        // With limits 10 and 30 this is 0.02: a value up to 10.02 is on the lower limit and one
        // from 29.98 on the upper. A value beyond a limit counts as on it too.
        const double near = on_limit_share * (upper - lower);
        // Written as a negation so that limits that are equal, reversed or NaN leave the side at
        // 0.
        if (!(near > 0)) continue;
        if (X[k] <= lower + near)
            s.side[k] = -1;
        else if (X[k] >= upper - near)
            s.side[k] = 1;
    }
    return s;
}

namespace {

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) s += i + 1 == parts.size() ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

// side must be -1 or 1: a 0 would read as "upper", so the callers test for it first.
std::string at_limit(Species species, int k, int side) {
    return std::string(parameter_name(species, k)) + " at its " + (side < 0 ? "lower" : "upper") + " limit";
}

std::string span_now(const LimitTexts& now, Species species, int k, char sep) {
    return limits_span(species, k, now.lower[k], now.upper[k], sep);
}

}  // namespace

std::string limit_note(const LimitSides& sides, Species species) {
    std::vector<std::string> parts;
    for (int k = 1; k <= 5; ++k) {
        const int side = sides.side[static_cast<std::size_t>(k)];
        if (side != 0) parts.push_back(at_limit(species, k, side));
    }
    return joined(parts);
}

std::string marked_cell_text(const std::string& text, const LimitSides& sides, int k) {
    // Checked before the cast below, where a negative k would become a huge index.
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
    // Without this test the sentence would come out with nothing after "ended with".
    if (!sides.any()) return {};
    return animal + ": the fit ended with " + limit_note(sides, species) + ": " + limit_remedy;
}

LimitSides outside_sides(const ParamVector& X, const Limits& limits) {
    LimitSides s;
    // Equal limits are not skipped here as they are in limit_sides, so a fixed parameter is judged
    // too.
    for (std::size_t k = 1; k <= 5; ++k) s.side[k] = outside_side(X[k], limits.lower[k], limits.upper[k]);
    return s;
}

// The unit is appended without converting the numbers, so both texts must already be in it.
std::string limits_span(Species species, int k, const std::string& lower, const std::string& upper, char sep) {
    return with_decimal_separator(lower, sep) + " to " + with_decimal_separator(upper, sep) + " " +
           parameter_bound(species, k).unit;
}

std::string fit_limits_note(const LimitSides& on_limit, const LimitSides& outside, const LimitTexts& now,
                            Species species, char sep) {
    std::vector<std::string> parts;
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Tested first, so a parameter that ended on an upper limit of 30, since narrowed to 25,
        // is told of as outside and not as at its limit.
        if (outside.side[i] != 0)
            parts.push_back(std::string(parameter_name(species, k)) + " outside the limits as they now stand (" +
                            span_now(now, species, k, sep) + ")");
        else if (on_limit.side[i] != 0)
            parts.push_back(at_limit(species, k, on_limit.side[i]));
    }
    return joined(parts);
}

LimitSides still_on_limit(const LimitSides& on_limit, const LimitSides& outside) {
    LimitSides s = on_limit;
    for (std::size_t k = 1; k <= 5; ++k)
        if (outside.side[k] != 0) s.side[k] = 0;
    return s;
}

std::string made_under_clause(int k, const LimitTexts& now, const LimitTexts* made_under, Species species, char sep) {
    if (k < 1 || k > 5) throw RangeError("There is no growth parameter " + std::to_string(k));
    if (!made_under) return "the fit was made under other limits";
    // Both ends must agree for the empty clause; one changed limit is enough to name the old pair.
    if (same_number(made_under->lower[k], now.lower[k]) && same_number(made_under->upper[k], now.upper[k])) return {};
    return "the fit was made under other limits (" + span_now(*made_under, species, k, sep) + ")";
}

std::string outside_cell_note(const std::string& value, const LimitSides& outside, int k, const LimitTexts& now,
                              Species species, char sep, const LimitTexts* made_under) {
    if (k < 1 || k > 5) throw RangeError("There is no growth parameter " + std::to_string(k));
    if (outside.side[static_cast<std::size_t>(k)] == 0) return {};
    // An empty clause takes its colon with it, and the sentence then runs straight on to the
    // advice.
    const std::string why = made_under_clause(k, now, made_under, species, sep);
    return std::string(trim_blanks(value)) + " lies outside the limits of " + parameter_name(species, k) +
           " as they now stand (" + span_now(now, species, k, sep) + ")" + (why.empty() ? "" : ": " + why) +
           ". Estimate the animal again, or widen the limits.";
}

FitCell fit_cell(const std::string& value, const LimitSides& on_limit, const LimitSides& outside, int k,
                 const LimitTexts& now, const LimitTexts* made_under, Species species, char sep) {
    if (k < 1 || k > 5) throw RangeError("There is no growth parameter " + std::to_string(k));
    // Tested before the sides, so a cell without a value gets no warning even where its parameter
    // counts as outside.
    if (value.empty()) return {};
    if (outside.side[static_cast<std::size_t>(k)] != 0)
        return {value, {}, outside_cell_note(value, outside, k, now, species, sep, made_under)};
    return {marked_cell_text(value, on_limit, k), limit_cell_note(on_limit, k, species), {}};
}

LimitsInUse limits_in_use(const ParameterTexts& texts, Species species) {
    // The estimation windows' rule for what vdemo.ini holds, for the limits
    // alone: a limit that is no value of the edits, or a pair the wrong way
    // round, gives way with its partner to the defaults.
    ParameterTexts used = texts;
    LimitsInUse u;
    // Corrects the copy in place, so it has to run before the texts are converted to numbers. The
    // texts and values below both come from that copy and so describe the same limits.
    u.warning = bring_within_bounds(used, species, SettingsTexts::slider_limits, &u.refused);
    u.texts = {used.lower, used.upper};
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        u.values.lower[i] = strtofloatSajat(used.lower[k]);
        u.values.upper[i] = strtofloatSajat(used.upper[k]);
    }
    return u;
}

LimitsInUse limits_in_use(const Store& store, Species species, const std::filesystem::path& folder) {
    const std::optional<HeldEdits>& held =
        species == Species::broiler ? store.EstimationEdits_Broiler : store.EstimationEdits;
    // Held edits come before the file: folder is not used at all in this case.
    if (held) {
        LimitsInUse u = limits_in_use(held->edits, species);
        u.from_estimation = true;
        return u;
    }
    try {
        std::string unread;
        LimitsInUse u = limits_in_use(LoadFromIni(folder, species, &unread), species);
        if (!unread.empty()) u.warning = unread;  // every limit is its default
        return u;
    } catch (const FileError& e) {
        // The defaults take the same path as texts from the file, so that texts and values are
        // filled alike; the error's message then replaces the warning.
        LimitsInUse u = limits_in_use(default_parameter_texts(species), species);
        u.warning = std::string(e.what()) + "\r\nThe default limits are used.";
        return u;
    }
}

}  // namespace kv::fitting
