#include "fattyacid/fatty_acid_charts.h"

#include <algorithm>

namespace kv::fattyacid {

AxisLimits small_chart_limits(const ChartLine& line) {
    if (line.empty()) return {0, 1};
    double lo = line.front().y, hi = lo;
    for (const ChartPoint& p : line) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    if (hi == lo) return {lo - 1, hi + 1};
    // A curve from 10 to 20 gets a margin of 3, so limits 7..23.
    const double margin = 0.3 * (hi - lo);
    return {lo - margin, hi + margin};
}

FattyAcidCharts fatty_acid_charts(const FattyAcidResult& r) {
    FattyAcidCharts ch;
    const int n = r.simlength;
    double largest = 0, smallest = 0;
    for (int d = 1; d <= n; ++d) {
        if (r.FA_LINE[d] != 1) continue;
        const double x = r.Agemm[d];
        double top = 0;
        for (int c = 0; c < chart_class_count; ++c) {
            const auto k = static_cast<std::size_t>(c);
            const double y = 100 * r.FA_BODY[k][d];
            // Shares of 2 and 24 stack to 2 and 26.
            top += y;
            ch.lines[k].push_back({x, y});
            ch.stacked[k].push_back({x, top});
            largest = std::max(largest, y);
            smallest = std::min(smallest, y);
        }
    }
    ch.chart1 = {smallest, largest > 0 ? 1.3 * largest : 1};
    if (!ch.empty()) ch.ages = {ch.lines[0].front().x, ch.lines[0].back().x};
    for (std::size_t s = 0; s < small_chart_classes.size(); ++s)
        ch.small[s] = small_chart_limits(ch.lines[static_cast<std::size_t>(small_chart_classes[s])]);
    return ch;
}

}  // namespace kv::fattyacid
