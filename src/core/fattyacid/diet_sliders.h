#pragma once
// The five sliders that set the second diet's crude fat and its C16:0,
// C18:0, C18:1 and C18:2 (g/kg of feed), without the window.
//
// Crude fat and the four acids stay consistent:
//   - moving the fat scales the four acids by new fat / reference fat, where
//     the reference fat is the fat at initialisation or at the last fat move
//     (a fatty-acid move does not change it); each acid's reference becomes
//     its new value. With a reference fat of 0 the acids keep their values.
//   - moving an acid adds its change since its reference to the fat, and the
//     acid's reference becomes its new value.
// Example: fat 40, C16:0 10; C16:0 to 15 gives fat 45; fat to 50 then gives
// C16:0 15 * 50 / 40 = 18.75.
//
// Ranges come from the feed at initialisation: half to one and a half times
// the table value. The fat's upper end is lowered to the fat at which the
// rest of the organic matter would be zero (DM - ash - protein - starch -
// sugars) when that is smaller, but never below 0, and the lower end then
// comes down to it. A slider whose range has zero width (a table value of 0)
// is disabled and keeps its value.
//
// Positions run over whole steps 0..width (kv::trackPosition / trackValue);
// a value may lie outside its range (after a rescale) and its position then
// lies outside 0..width.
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

    // The user moved the fat to v: the four acids follow (Slider4_ReInit).
    void move_fat(double v);
    // The user moved acid k (C160Slider..C182Slider) to v: the fat follows.
    void move_acid(int k, double v);
    // A move of slider k to a position. A disabled slider does not move;
    // returns whether anything changed.
    bool move_to_position(int k, int position);

    // What the model reads.
    DietInputs inputs(double used_Lys) const;
};

}  // namespace kv::fattyacid
