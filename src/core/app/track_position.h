#pragma once
// The mapping between a parameter value within [lower, upper] and a whole
// step 0..width of a slider. Windows use one step per pixel of the designed
// slider width, so the mapping does not depend on how wide the layout makes
// the slider; model code that keeps slider state (diet panels, fatty-acid
// sliders) uses the same mapping without a window.
namespace kv {

// The designed width of a parameter slider, in steps.
inline constexpr int track_width = 317;

// Position of value v on a slider of `width` steps between lower and upper:
// (v - lower) / (upper - lower) * width, truncated towards zero. Equal limits
// give width for a value above them and 0 otherwise; a non-finite value
// gives 0. The result may lie outside 0..width (the slider then shows its
// nearest end).
int trackPosition(double v, double lower, double upper, int width = track_width);

// Value at a position: lower + (upper - lower) * position / width.
double trackValue(int position, double lower, double upper, int width = track_width);

}  // namespace kv
