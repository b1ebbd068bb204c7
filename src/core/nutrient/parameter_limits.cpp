/*
 * Turns the limit texts of five parameters into numbers with matching texts, and words what the
 * model windows say about them. Edits held in the store and the texts of vdemo.ini both pass
 * through parameter_limits, so one rule judges either source. Only parameter_limits_in_use marks a
 * result as coming from the estimation, and the wording functions read that mark to name the
 * source. Nothing is kept between calls.
 */
#include "nutrient/parameter_limits.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "growthfit/engine/estimation_grid.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/parameter_bounds.h"

namespace kv::nutrient {

ParameterLimits parameter_limits(const fitting::ParameterTexts& texts, fitting::Species species) {
    const fitting::LimitsInUse u = fitting::limits_in_use(texts, species);
    ParameterLimits lim;
    lim.warning = u.warning;
    lim.refused = u.refused;
    lim.L = u.values.lower;
    lim.U = u.values.upper;
    // Parameters count from 1, so slot 0 of the six-element text arrays stays an empty string.
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        lim.lower_text[i] = u.texts.lower[k];
        lim.upper_text[i] = u.texts.upper[k];
    }
    return lim;
}

LimitTexts ParameterLimits::texts() const {
    LimitTexts t;
    for (int k = 1; k <= 5; ++k) {
        t.lower[k] = lower_text[static_cast<std::size_t>(k)];
        t.upper[k] = upper_text[static_cast<std::size_t>(k)];
    }
    return t;
}

fitting::Limits ParameterLimits::values() const { return {L, U}; }

namespace {

// "pig parameter estimation", "broiler parameter estimation".
std::string estimation_of(fitting::Species species) {
    return std::string(species == fitting::Species::broiler ? "broiler" : "pig") + " parameter estimation";
}

// "BW_init (10 to 30 kg)".
std::string limits_of(const ParameterLimits& lim, fitting::Species species, int k, char sep) {
    const auto i = static_cast<std::size_t>(k);
    return std::string(fitting::parameter_name(species, k)) + " (" +
           fitting::limits_span(species, k, lim.lower_text[i], lim.upper_text[i], sep) + ")";
}

}  // namespace

std::string limits_line(const ParameterLimits& lim, fitting::Species species, char sep) {
    std::string line = lim.from_estimation ? "Slider limits, the limits in use in the " + estimation_of(species) + ": "
                                           : "Slider limits, from vdemo.ini (no " + estimation_of(species) +
                                                 " has been opened since the program started): ";
    for (int k = 1; k <= 5; ++k) line += (k > 1 ? ", " : "") + limits_of(lim, species, k, sep);
    return line + ".";
}

bool outside_limits(const ParameterLimits& lim, int k, double v) {
    // Checked before indexing: k = 0 would read the unused slot, and k = 6 would run past the end
    // of the arrays.
    if (k < 1 || k > 5) throw RangeError("Parameter index " + std::to_string(k) + " outside 1..5");
    const auto i = static_cast<std::size_t>(k);
    return fitting::outside_side(v, lim.L[i], lim.U[i]) != 0;
}

std::string outside_limits_note(const ParameterLimits& lim, fitting::Species species, int k, const std::string& value,
                                char sep, const LimitTexts* made_under) {
    // May come back empty; the note then goes from its colon straight to the knob, with no stray
    // semicolon.
    const std::string why = fitting::made_under_clause(k, lim.texts(), made_under, species, sep);
    return value + " lies outside the limits of " + limits_of(lim, species, k, sep) +
           (lim.from_estimation ? " in use in the " + estimation_of(species) : std::string(" that the sliders take from vdemo.ini")) +
           ": " + (why.empty() ? std::string() : why + "; ") + "the knob stands at the nearer end, and the " +
           (species == fitting::Species::broiler ? "bird" : "pig") + " is simulated with this value.";
}

ParameterLimits parameter_limits_in_use(const Store& store, const std::filesystem::path& folder,
                                        fitting::Species species) {
    const std::optional<HeldEdits>& held =
        species == fitting::Species::broiler ? store.EstimationEdits_Broiler : store.EstimationEdits;
    // Without held edits for this species the limits come from the file, and from_estimation keeps
    // its default of false.
    if (!held) return read_parameter_limits(folder, species);
    ParameterLimits lim = parameter_limits(held->edits, species);
    lim.from_estimation = true;
    return lim;
}

ParameterLimits read_parameter_limits(const std::filesystem::path& folder, fitting::Species species) {
    std::string unread;
    try {
        ParameterLimits lim = parameter_limits(fitting::LoadFromIni(folder, species, &unread), species);
        // LoadFromIni runs first, as an argument, so the text is already filled here. When not
        // empty, it replaces the warning parameter_limits made instead of adding to it.
        if (!unread.empty()) lim.warning = unread;  // every limit is its default
        return lim;
    } catch (const FileError& e) {
        // The default texts take the same path as texts that were read, so numbers and texts are
        // both filled; only the warning is then overwritten. Errors other than FileError pass to
        // the caller.
        ParameterLimits lim = parameter_limits(fitting::default_parameter_texts(species), species);
        lim.warning = std::string(e.what()) + "\r\nThe default slider limits are used.";
        return lim;
    }
}

}  // namespace kv::nutrient
