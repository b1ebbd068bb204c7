#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "ui/track_bar.h"

using namespace kv::gui::ui;

TEST(TrackBar, ValueToPositionTruncatesTowardsZero) {
    struct Case {
        double v, lo, hi;
        int pos;
    } cases[] = {
        {20, 10, 60, 63},        // 63.4
        {10, 10, 60, 0},         // at the lower limit
        {60, 10, 60, 317},       // at the upper limit
        {9, 10, 60, -6},         // below: -6.34 -> -6, the slider shows its left end
        {0.5, 0.0002, 0.5, 317},
        {5, 5, 5, 0},            // equal limits: no division by zero
        {0.014176, 0.0002, 0.0002, 317},  // above equal limits: the right end
        {0.0001, 0.0002, 0.0002, 0},      // below them: the left end
    };
    for (const auto& c : cases) EXPECT_EQ(trackPosition(c.v, c.lo, c.hi), c.pos) << c.v << " in " << c.lo << ".." << c.hi;
}

TEST(TrackBar, PositionToValue) {
    EXPECT_NEAR(trackValue(158, 10, 60), 34.92113, 1e-5);
    EXPECT_DOUBLE_EQ(trackValue(317, 0.0002, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(trackValue(0, 10, 60), 10);
    // A position and back lands on the same position.
    for (int p : {0, 1, 63, 158, 316, 317}) EXPECT_EQ(trackPosition(trackValue(p, 10, 60) + 1e-12, 10, 60), p);
}

TEST(TrackBar, RangeIsTheDesignWidthAndClamps) {
    TrackBar t;
    EXPECT_EQ(t.Min(), 0);
    EXPECT_EQ(t.Max(), track_width);
    t.setPosition(-6);
    EXPECT_EQ(t.Position(), 0);
    t.setPosition(400);
    EXPECT_EQ(t.Position(), 317);
}

// A blank slider (its value is not shown) draws no knob, wherever its
// position: it looks the same at both ends, unlike a slider with a value,
// and takes no key.
TEST(TrackBar, ABlankSliderShowsNoKnobAndTakesNoInput) {
    TrackBar t;
    t.resize(200, 30);
    const auto looks = [&](int position, bool blank) {
        t.setBlank(blank);
        t.setPosition(position);
        return t.grab().toImage();
    };
    EXPECT_NE(looks(0, false), looks(t.Max(), false));
    EXPECT_EQ(looks(0, true), looks(t.Max(), true));
    EXPECT_NE(looks(0, true), looks(0, false));
    t.setBlank(true);
    EXPECT_TRUE(t.isBlank());
    EXPECT_FALSE(t.isEnabled());
    t.setBlank(false);
    EXPECT_TRUE(t.isEnabled());
}
