#include "ui/track_bar.h"

namespace kv::gui::ui {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    QSlider::setRange(0, track_width);
    setSingleStep(1);
    setPageStep(10);
    setTickPosition(QSlider::NoTicks);
}

}  // namespace kv::gui::ui
