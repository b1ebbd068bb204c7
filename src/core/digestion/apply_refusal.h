#pragma once
// Why an Apply button of the digestion window is disabled, in words: the
// edits that block it and one line that says what is wrong with them. The
// conditions are those of input_rules.h; this only explains them.
#include <array>
#include <string>
#include <vector>

#include "digestion/control_params.h"
#include "digestion/input_rules.h"

namespace kv::digestion {

struct ApplyRefusal {
    std::vector<int> edits;  // control-parameter numbers (multipliers: 1..4)
    std::string reason;      // empty when nothing blocks
};

// What keeps a panel from being applied: empty or unreadable values, feed
// fractions over 100 %, meal proportions over 100 %, retention-time shares
// over 100 %. Nothing (an empty reason) when the panel can be applied. The
// compartments are named as the species has them (for_species).
ApplyRefusal apply_refusal(Panel panel, const EditTexts& texts, char decimal_separator, bool chicken);

// What keeps the multipliers from being applied: the empty ones.
ApplyRefusal multiplier_refusal(const std::array<std::string, 4>& texts);

// "Starch, small intestine 1": an edit's label without its leading dots,
// and its compartment in the multi-column panels, as the species has them.
std::string edit_caption(int n, bool chicken);

}  // namespace kv::digestion
