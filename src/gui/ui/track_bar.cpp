#include "ui/track_bar.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include "ui/held_input.h"

namespace kv::gui::ui {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    QSlider::setRange(0, track_width);
    setSingleStep(1);
    setPageStep(10);
    setTickPosition(QSlider::NoTicks);
    // A step that is refused stops the steps of a held button or key.
    watchHeldInput();
}

void TrackBar::setBlank(bool blank) {
    blank_ = blank;
    setEnabled(!blank);
    update();
}

void TrackBar::paintEvent(QPaintEvent* e) {
    if (!blank_) {
        QSlider::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_SliderGroove;
    // Styles that fill the groove up to the knob fill nothing.
    opt.sliderPosition = opt.sliderValue = opt.minimum;
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
}

}  // namespace kv::gui::ui
