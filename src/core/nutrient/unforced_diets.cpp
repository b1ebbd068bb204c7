// The unforced diets beside the forced ones of a fitted-animal window.
#include "nutrient/unforced_diets.h"

namespace kv::nutrient {

DietPanel user_diets(const DietPanel& panel, bool forced, const std::optional<DietPanel>& unforced) {
    DietPanel p = panel;
    if (forced && unforced)
        for (std::size_t d = 1; d <= 3; ++d) p.diet[d] = unforced->diet[d];
    return p;
}

bool restore_unforced(DietPanel& panel, const std::optional<DietPanel>& unforced) {
    if (!unforced || panel.FeedSequence < 1) return false;
    bool changed = false;
    for (std::size_t d = 1; d <= 3; ++d)
        if (!(panel.diet[d] == unforced->diet[d])) {
            panel.diet[d] = unforced->diet[d];
            changed = true;
        }
    return changed;
}

}  // namespace kv::nutrient
