/*
 * Turns runs and quantile bands into lists of (age, value) points. The simulation lines take their
 * day range from fitted_period, the population lines from window_days, and the quantile curves
 * carry their own ages. Each call builds a fresh list from its arguments, so no state is kept
 * between calls. The population and quantile functions share one check of the variable number.
 */
#include "stochastic/chart_points.h"

#include <cmath>

namespace kv::stochastic {

const char* sim_title(SimQuantity q) {
    switch (q) {
        case SimQuantity::BW: return "Body weight (kg)";
        case SimQuantity::cFI: return "Cumulative feed intake (kg)";
        case SimQuantity::dFI: return "Daily feed intake (kg/d)";
        case SimQuantity::gBW: return "Daily body weight gain (kg/d)";
        case SimQuantity::FCR: return "Feed conversion ratio";
        case SimQuantity::cumFCR: return "Cumulative feed conversion ratio";
    }
    return "";
}

PointList simulation_points(const PigRun& run, SimQuantity q) {
    const FittedPeriod f = fitted_period(run);
    PointList pts;
    // Every simulated quantity goes through here: a value that is infinite or not a number leaves
    // a gap in the days instead of a point.
    const auto add = [&](int d, double y) {
        if (std::isfinite(y)) pts.push_back({static_cast<double>(run.age(d)), y});
    };
    switch (q) {
        case SimQuantity::BW:
            for (int d = 1; d <= f.days; ++d) add(d, run.BW_of(d));
            break;
        case SimQuantity::cFI:
            for (int d = 1; d <= f.days; ++d) add(d, run.FI_tot_of(d));
            break;
        case SimQuantity::dFI:
            for (int d = 1; d <= f.days; ++d) add(d, run.FI_actual_of(d));
            break;
        case SimQuantity::gBW:
            for (int d = 1; d <= f.gain_days; ++d) add(d, run.gBW_of(d));
            break;
        case SimQuantity::FCR:
            // Only a gain of exactly zero is skipped; on a day of weight loss the ratio is
            // negative and is still added.
            for (int d = 1; d <= f.gain_days; ++d)
                if (run.gBW_of(d) != 0) add(d, run.FI_actual_of(d) / run.gBW_of(d));
            break;
        case SimQuantity::cumFCR: {
            double feed = 0;  // days 1..d-1
            // Starts at day 2 because day 1 has no earlier feed or gain. With intakes 2.0 and 2.2
            // and weights 30, 30.8 and 31.75, day 2 gives 2.0 / 0.8 = 2.5 and day 3 gives 4.2 /
            // 1.75 = 2.4.
            for (int d = 2; d <= f.gain_days; ++d) {
                feed += run.FI_actual_of(d - 1);
                const double gain = run.BW_of(d) - run.BW_of(1);
                if (gain != 0) add(d, feed / gain);
            }
            break;
        }
    }
    return pts;
}

const char* population_title(int v) {
    static const char* const titles[3] = {"Body weight (kg)", "Cumulative feed intake (kg)",
                                          "Daily feed intake (kg/d)"};
    if (v < 0 || v > 2) throw RangeError("Population variable " + std::to_string(v) + " outside 0..2");
    return titles[v];
}

PointList population_points(const PigRun& run, const AgeWindow& w, int v) {
    // Without this check the last branch below would treat any other v as daily feed intake.
    population_title(v);  // checks v
    const WindowDays days = window_days(run, w);
    PointList pts;
    for (int d = days.d1; d <= days.d2; ++d) {
        const double y = v == 0 ? run.BW_of(d) : v == 1 ? run.FI_tot_of(d) : run.FI_actual_of(d);
        pts.push_back({static_cast<double>(run.age(d)), y});
    }
    return pts;
}

PointList quantile_points(const QuantileBands& b, int v, int q) {
    // Both indexes must be checked before the casts below, where a negative number would turn into
    // a huge one.
    population_title(v);
    if (q < 0 || q > 8) throw RangeError("Quantile level " + std::to_string(q) + " outside 0..8");
    PointList pts;
    const auto& values = b.value[static_cast<std::size_t>(v)][static_cast<std::size_t>(q)];
    for (int n = 0; n < b.N(); ++n)
        pts.push_back({b.age[static_cast<std::size_t>(n)], values[static_cast<std::size_t>(n)]});
    return pts;
}

}  // namespace kv::stochastic
