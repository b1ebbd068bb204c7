#pragma once
// One chart page of a nutrient model window as plain data: what the page
// shows, built in the core from a run and drawn by the one renderer of the
// windows. The window lays out its fixed series once (colours, pens, axes);
// a page says, per series slot, whether the series is on, its legend and its
// points, and gives the titles and the labels beside the chart.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv::nutrient {

struct PagePoint {
    double x = 0, y = 0;
};

struct PageSeries {
    int slot = 0;               // the window's series slot
    bool active = false;
    std::string legend;         // legend text
    bool legend_visible = true;
    std::vector<PagePoint> points;
};

// The left-axis title of the requirement pages, whose daily requirements
// (g/d) and dietary recommendations (g/kg) share the axis.
inline constexpr const char* requirement_axis_title = "Requirement (g/d), recommendation (g/kg)";

struct ChartPage {
    int code = 0;                          // the page's code (the window's `abra`)
    std::string title;
    std::optional<std::string> left_title;  // nullopt keeps the previous title
    std::string bottom_title;
    std::optional<std::string> right_title;
    bool left_from_zero = false;            // the left axis starts at 0 (a stacked plot rests on it)
    std::vector<PageSeries> series;         // only the slots the page switches on
    std::vector<std::string> labels;        // texts beside the chart (surplus labels ...)

    PageSeries& add(int slot, std::string legend, bool legend_visible = true) {
        series.push_back({slot, true, std::move(legend), legend_visible, {}});
        return series.back();
    }
    const PageSeries* find(int slot) const {
        for (const auto& s : series)
            if (s.slot == slot) return &s;
        return nullptr;
    }
};

}  // namespace kv::nutrient
