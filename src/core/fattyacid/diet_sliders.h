#pragma once
// The five sliders that set the second diet's crude fat and its C16:0,
// C18:0, C18:1 and C18:2 (g/kg of feed), without the window.
//
// Crude fat and the four acids stay consistent, and every value stays
// within its slider's range:
//   - moving the fat scales the four acids by new fat / fat before the move,
//     the same way up and down; an acid that the scaling would take past an
//     end of its range stops at that end. With a fat of 0 before the move
//     the acids keep their values.
//   - moving an acid adds its change to the fat; a fat that would leave its
//     range stops at its end (it never moves further out of it).
// The references (..._e) hold the values after the last move: a fat move
// scales from the fat shown, whichever slider set it last.
// Example: fat 40, C16:0 10 (range 5..15); C16:0 to 15 gives fat 45; fat to
// 50 then gives C16:0 15 (15 * 50 / 45, stopped at 15) and C18:0
// 4 * 50 / 45.
//
// Ranges come from the feed at initialisation: half to one and a half times
// the table value. The fat's upper end is lowered to the fat at which the
// rest of the organic matter would be zero (DM - ash - protein - starch -
// sugars) when that is smaller, but never below 0, and the lower end then
// comes down to it. A slider whose range has zero width (a table value of 0)
// is disabled and keeps its value.
//
// Positions run over whole steps 0..width (kv::trackPosition / trackValue).
// A feed whose fat exceeds that upper end starts with the fat beyond its
// range, where its position lies beyond the end of the slider.
#include <array>

#include "app/feed_type.h"
#include "app/track_position.h"
#include "fattyacid/fatty_acid_model.h"

namespace kv::fattyacid {

// Slider numbers, in the order of the panel.
enum SliderId { FatSlider, C160Slider, C180Slider, C181Slider, C182Slider };
inline constexpr int slider_count = 5;

struct DietSliders {
    // CrudeFat_slider, C160_slider, C180_slider, C181_slider, C182_slider,
    // their references (..._e) and ranges (trFatMin/Max ...), by SliderId.
    std::array<double, slider_count> value{}, reference{}, min{}, max{};
    int width = track_width;

    // All five from the table values of the feed (SliderInit).
    void SliderInit(const feed_type& feed);

    bool enabled(int k) const;
    int position(int k) const;
    // The value at a position of slider k (its range mapped onto 0..width).
    double value_at(int k, int position) const;

    // The user moved the fat to v: the four acids follow, each within its
    // range (Slider4_ReInit).
    void move_fat(double v);
    // The user moved acid k (C160Slider..C182Slider) to v: the fat follows,
    // within its range.
    void move_acid(int k, double v);
    // A move of slider k to a position. A disabled slider does not move;
    // returns whether anything changed.
    bool move_to_position(int k, int position);

    // What the model reads.
    DietInputs inputs(double used_Lys) const;
};

}  // namespace kv::fattyacid
