/*
 * Turns the raw texts of a panel's edits into the numbers of the edits at fault and one sentence
 * for the user, and stores nothing itself. Each panel goes through missing_values first, and sums
 * are compared with 100 % only once the texts they need have read as numbers. That order matters
 * because value_of reports a bad text as NaN, and a sum with NaN in it compares false with any
 * limit, so it would look acceptable. Panels differ only in which edits must be filled and which
 * sums are limited.
 */
#include "digestion/apply_refusal.h"

#include <cmath>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"

namespace kv::digestion {

namespace {

bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

// The value of a text, or NaN when it does not read as a number.
double value_of(const std::string& t) {
    try {
        return strtofloatSajat(t);
    } catch (const ConversionError&) {
        return NAN;
    }
}

std::string percent(double v, char sep) { return format_float("%.2f", v, sep) + " %"; }

// Empty or unreadable edits among `edits` (skipping `optional`), as a refusal.
ApplyRefusal missing_values(const std::vector<int>& edits, const EditTexts& t, bool chicken, int optional = 0) {
    ApplyRefusal r;
    std::string first;
    bool unreadable = false;
    for (int n : edits) {
        // Parameter numbers start at 1, so the default optional of 0 skips nothing.
        if (n == optional) continue;
        const bool empty = blank(t[n]);
        if (!empty && !std::isnan(value_of(t[n]))) continue;
        // The first edit found gives the caption, and its state picks the wording when it is the
        // only one. With three bad edits the sentence is that caption followed by "and 2 more
        // values are empty or not numbers."
        if (r.edits.empty()) {
            first = edit_caption(n, chicken);
            unreadable = !empty;
        }
        r.edits.push_back(n);
    }
    if (r.edits.size() == 1)
        r.reason = first + (unreadable ? " is not a number." : " is empty.");
    else if (r.edits.size() > 1)
        r.reason = first + " and " + std::to_string(r.edits.size() - 1) + " more values are empty or not numbers.";
    return r;
}

std::vector<int> panel_edits(Panel p) {
    const auto f = panel_file_edits(p);
    std::vector<int> e(f.rbegin(), f.rend());  // the order on the panel
    std::vector<int> shown;
    for (int n : e)
        if (!control_param(n).read_only) shown.push_back(n);
    return shown;
}

}  // namespace

std::string edit_caption(int n, bool chicken) {
    const ControlParam& c = control_param(n);
    std::string label(c.label);
    // Number 78 is labelled ".....Small intestine 1 (%)" and loses its five dots here.
    label.erase(0, label.find_first_not_of(". "));
    switch (c.column) {
        case Column::Stomach: label += ", stomach"; break;
        case Column::SmallIntestine1: label += ", small intestine 1"; break;
        case Column::SmallIntestine2: label += ", small intestine 2"; break;
        case Column::LargeIntestine: label += ", large intestine"; break;
        case Column::none: break;
    }
    // Translated last, so that the compartment added above changes too: number 6 gives "Starch,
    // crop and gizzard" for a chicken.
    return for_species(label, chicken);
}

ApplyRefusal apply_refusal(Panel panel, const EditTexts& t, char sep, bool chicken) {
    switch (panel) {
        case Panel::Feed: {
            std::vector<int> fractions;
            // Number 69 stays out of the sum because it is the remainder, 100 minus these
            // thirteen.
            for (int n = 56; n <= 68; ++n) fractions.push_back(n);
            ApplyRefusal r = missing_values(fractions, t, chicken);
            if (!r.reason.empty()) return r;
            double sum = 0;
            for (int n : fractions) sum += value_of(t[n]);
            // Exactly 100 passes. Fractions adding up to 105 leave residuals of -5, and the
            // residual edit is the one reported.
            if (100 - sum < 0)
                return {{69}, "The fractions add up to " + percent(sum, sep) + ", more than 100 % (residuals " +
                                  percent(100 - sum, sep) + "): lower one of them."};
            return {};
        }
        case Panel::Pattern: {
            ApplyRefusal r = missing_values(panel_edits(panel), t, chicken, 86);  // no interval: no regular meals
            if (!r.reason.empty()) return r;
            const double morning = value_of(t[90]), evening = value_of(t[91]);
            if (morning + evening > 100)
                return {{90, 91}, "The morning and evening meals take " + percent(morning + evening, sep) +
                                      " of the daily intake, more than 100 %."};
            return {};
        }
        case Panel::MRT: {
            ApplyRefusal r = missing_values({75, 76, 77, 78, 92}, t, chicken);
            if (!r.reason.empty()) return r;
            const double sto = value_of(t[76]), si = value_of(t[77]), si1 = value_of(t[78]);
            if (100 - sto - si < 0)
                return {{76, 77}, for_species("The shares of the stomach and of the small intestine add up to ",
                                              chicken) +
                                      percent(sto + si, sep) + " of the retention time, more than 100 % (large intestine " +
                                      percent(100 - sto - si, sep) + ")."};
            // si1 is a share of the small intestine and not of the whole tract, so it has a limit
            // of 100 of its own, tested once the tract shares fit.
            if (100 - si1 < 0)
                return {{78}, "Small intestine 1 takes " + percent(si1, sep) +
                                  " of the small intestine, more than 100 %."};
            return {};
        }
        // The other panels have no sum to keep, just values that must be present and readable.
        default: return missing_values(panel_edits(panel), t, chicken);
    }
}

ApplyRefusal multiplier_refusal(const std::array<std::string, 4>& texts) {
    ApplyRefusal r;
    // k is the multiplier's number as reported, one more than its index in texts.
    for (int k = 1; k <= 4; ++k)
        if (blank(texts[static_cast<std::size_t>(k - 1)])) r.edits.push_back(k);
    if (r.edits.size() == 1) r.reason = "Multiplier " + std::to_string(r.edits[0]) + " is empty.";
    // With 2, 3 and 4 empty the sentence names just the first, "Multipliers 2 and others are
    // empty.", while edits holds all three.
    if (r.edits.size() > 1) r.reason = "Multipliers " + std::to_string(r.edits[0]) + " and others are empty.";
    return r;
}

}  // namespace kv::digestion
