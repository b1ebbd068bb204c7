#pragma once
// What the six fatty-acid charts show after a run: the body shares (%) of
// the seven named classes against age on the FA days, and the axis limits.
//
//   Chart1    the seven classes as lines; left axis from 0 (or the lowest
//             value when one is negative) to 1.3 x the largest value (1 when
//             no value is positive);
//   Chart2    the seven classes as stacked areas (their running sums, so the
//             top is 100 - the share of Other); left axis 0 .. 110;
//   ChartFA1..4  C16:0, C18:0, C18:1, C18:2 with limits 30 % of the curve's
//             span below its lowest and above its highest value (a flat
//             curve: 1 point either side; no points: 0 .. 1).
// The limits are computed afresh from every run.
#include <array>
#include <vector>

#include "fattyacid/fatty_acid_model.h"

namespace kv::fattyacid {

struct ChartPoint {
    double x = 0, y = 0;
    bool operator==(const ChartPoint&) const = default;
};
using ChartLine = std::vector<ChartPoint>;

struct AxisLimits {
    double lo = 0, hi = 1;
    bool operator==(const AxisLimits&) const = default;
};

// The classes of Chart1 and Chart2 (C14:0 .. C18:3) and of the small charts.
inline constexpr int chart_class_count = 7;
inline constexpr std::array<FaClass, 4> small_chart_classes = {C160, C180, C181, C182};

struct FattyAcidCharts {
    std::array<ChartLine, chart_class_count> lines;    // y = 100 x FA_BODY
    std::array<ChartLine, chart_class_count> stacked;  // running sums of lines over the classes
    AxisLimits chart1{0, 1};
    AxisLimits chart2{0, 110};
    std::array<AxisLimits, 4> small{};  // ChartFA1..4
    // The ages of the points (first and last FA day), which all six charts
    // share; 0 .. 1 with no points.
    AxisLimits ages{0, 1};

    bool empty() const { return lines[0].empty(); }
};

// Limits of a small chart from its points.
AxisLimits small_chart_limits(const ChartLine& line);

// The charts of a run: the points of days 1..simlength with FA_LINE 1.
FattyAcidCharts fatty_acid_charts(const FattyAcidResult& r);

}  // namespace kv::fattyacid
