#pragma once
// Axis ranges that read at a glance: tick steps of 1, 2 or 5 times a power of
// ten, and ends on ticks at most one step beyond the data.

namespace kv::gui::ui {

struct AxisScale {
    double lo = 0;
    double hi = 1;
    double step = 0.2;
    int intervals() const;
};

// The smallest step of 1, 2 or 5 times a power of ten that cuts `span` into
// at most `maxIntervals` intervals, and is at least `minStep` (1 keeps the
// ticks on whole numbers, as counts want).
double tickStep(double span, int maxIntervals = 8, double minStep = 0);

// The decimals that write every multiple of `step` in full, with no exponent
// (a step of 5e-06 gives 6: "0.000025"; a step from 1 up gives 0).
int tickDecimals(double step);

// The range of an axis over data from lo to hi: both ends on ticks, each at
// most one step beyond the data, with at most `maxIntervals` steps. Data
// that are not negative never get a negative end. A single value (lo == hi)
// gets a range of 10 % around it (0..1 for 0); no finite data give 0..1.
// A step of at least `minStep` (see tickStep).
AxisScale fitAxisScale(double lo, double hi, int maxIntervals = 8, double minStep = 0);

}  // namespace kv::gui::ui
