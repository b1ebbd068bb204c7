#pragma once
// The point lists the stochastic window draws, without Qt: one line per pig
// over its fitted period (six quantities), one line per pig over the common
// age window (three quantities) and the quantile curves. x is the age (d).
#include <string>
#include <vector>

#include "stochastic/population.h"
#include "stochastic/resampling.h"

namespace kv::stochastic {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
using PointList = std::vector<Point>;

// The items of the simulation charts, in their order.
enum class SimQuantity { BW, cFI, dFI, gBW, FCR, cumFCR };
inline constexpr const char* sim_items[6] = {"BW", "cFI", "dFI", "gBW", "FCR", "cumFCR"};
// "Body weight (kg)", "Cumulative feed intake (kg)", "Daily feed intake (kg/d)",
// "Daily body weight gain (kg/d)", "Feed conversion ratio", "Cumulative feed conversion ratio".
const char* sim_title(SimQuantity q);

// A pig's line over its fitted period of n days: BW, cFI, dFI days 1..n;
// gBW and FCR (FI_actual / gBW) days 1..n-1; cumFCR (the feed of days
// 1..d-1 over BW[d] - BW[1]) days 2..n-1. A day without gain gives no FCR
// or cumFCR point. A failed run gives the days it computed.
PointList simulation_points(const PigRun& run, SimQuantity q);

// The population variables of the resampling page: 0 body weight,
// 1 cumulative feed intake, 2 daily feed intake (items "BW", "cFI", "dFI").
inline constexpr const char* population_items[3] = {"BW", "cFI", "dFI"};
const char* population_title(int v);
// A pig's line over the common age window (the days its run computed).
PointList population_points(const PigRun& run, const AgeWindow& w, int v);
// Quantile curve of level q (0..8) of variable v; empty before a resampling.
PointList quantile_points(const QuantileBands& b, int v, int q);

}  // namespace kv::stochastic
