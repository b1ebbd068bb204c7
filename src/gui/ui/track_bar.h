#pragma once
// A horizontal slider whose positions are whole steps 0..Max, plus the
// mapping between a parameter value within [lower, upper] and a position.
// The windows use one step per pixel of the designed slider width, so the
// mapping does not depend on how wide the layout makes the slider.
#include <QSlider>

#include "app/track_position.h"

namespace kv::gui::ui {

// The value-position mapping lives in the core (app/track_position.h), so
// model code that keeps slider state uses the same one.
using kv::track_width;
using kv::trackPosition;
using kv::trackValue;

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

    // A blank slider stands for a value the window does not show (its
    // readout is blank): it shows its groove without a knob, which would
    // point at a value, and takes no input. Its position is kept.
    void setBlank(bool blank);
    bool isBlank() const { return blank_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool blank_ = false;
};

}  // namespace kv::gui::ui
