#pragma once
// A horizontal slider whose positions are whole steps 0..Max, plus the
// mapping between a parameter value within [lower, upper] and a position.
// The windows use one step per pixel of the designed slider width, so the
// mapping does not depend on how wide the layout makes the slider.
#include <QSlider>

namespace kv::gui::ui {

// The designed width of a parameter slider, in steps.
inline constexpr int track_width = 317;

// Position of value v on a slider of `width` steps between lower and upper:
// (v - lower) / (upper - lower) * width, truncated towards zero. Equal limits
// give position 0. The result may lie outside 0..width (the slider then
// shows its nearest end).
int trackPosition(double v, double lower, double upper, int width = track_width);

// Value at a position: lower + (upper - lower) * position / width.
double trackValue(int position, double lower, double upper, int width = track_width);

class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    // Out-of-range positions are clamped to the nearest end.
    void setPosition(int p) { setValue(p); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void setRange(int lo, int hi) { QSlider::setRange(lo, hi); }
};

}  // namespace kv::gui::ui
