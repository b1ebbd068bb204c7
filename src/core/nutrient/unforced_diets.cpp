// The unforced diets beside the forced ones of a fitted-animal window.
#include "nutrient/unforced_diets.h"

#include "nutrient/climate_table.h"

namespace kv::nutrient {

DietPanel UnforcedDiets::user_diets(const DietPanel& panel, bool forced) const {
    DietPanel p = panel;
    if (forced && unforced_)
        for (std::size_t d = 1; d <= 3; ++d) p.diet[d] = unforced_->diet[d];
    return p;
}

bool UnforcedDiets::restore(DietPanel& panel) const {
    if (!unforced_ || panel.FeedSequence < 1) return false;
    bool changed = false;
    for (std::size_t d = 1; d <= 3; ++d)
        if (!(panel.diet[d] == unforced_->diet[d])) {
            panel.diet[d] = unforced_->diet[d];
            changed = true;
        }
    return changed;
}

bool UnforcedDiets::tick(DietPanel& panel) {
    if (unforced_ && forced_left_ && *forced_left_ == panel.diet) return restore(panel);
    unforced_ = panel;
    return false;
}

void UnforcedDiets::move_slider(int tag, double value) {
    if (decode_tag(tag).condition || !unforced_) return;
    // The move starts from these diets' own value of the edit, as a pick of
    // it here would: an amino acid's change reaches their crude protein and
    // residue from their content, not from the forced one shown.
    if (const auto s = unforced_->slider_setup(tag, {}, {})) unforced_->cur_val_e = s->cur;
    unforced_->move_slider(tag, value);
}

void UnforcedDiets::copy_column_when_empty(int from, int to) {
    if (unforced_ && blank(unforced_->text(content_tag(to, rDM)))) unforced_->copy_column(from, to);
}

}  // namespace kv::nutrient
