#pragma once
// Draws the chart pages of the nutrient model windows (nutrient::ChartPage,
// built in the core) on one ui::Chart whose series a window lays out once:
// a roster of numbered slots with their kind, colour, pen and axis, in the
// order of the chart and its legend. Every page starts from every series off
// and empty; the page switches on and fills the series it names, sets its
// titles (a left title it does not give stays; the right axis shows the
// page's right title or none) and its legend entries. A page is drawn as one
// batch of chart changes, and only what changed is set.
//
//   ui::ChartPageRenderer r(chart, roster);    // creates the series
//   r.render(page);                            // one page
//   r.clear();                                 // every series off and empty
#include <QColor>
#include <map>
#include <vector>

#include "nutrient/chart_page.h"
#include "ui/chart.h"

namespace kv::gui::ui {

struct SeriesSpec {
    int slot = 0;                 // the number the pages use
    enum Kind { Line, Points } kind = Line;
    QColor colour;
    int width = 2;                // line width
    Qt::PenStyle pen = Qt::SolidLine;
    bool right_axis = false;
    double point_size = 2;        // circles of this many pixels
    QColor legend_colour;         // the legend text's colour; invalid: the series' colour
};

class ChartPageRenderer {
public:
    ChartPageRenderer(Chart* chart, const std::vector<SeriesSpec>& roster);

    void render(const kv::nutrient::ChartPage& page);
    // Every series off, empty and out of the legend; the title emptied.
    void clear();

    QXYSeries* series(int slot) const;
    Chart* chart() const { return chart_; }
    // The code of the page drawn last (0: none since the last clear).
    int drawn() const { return drawn_; }

private:
    // What the chart shows of a series: a setter is called only when this
    // changes (each one relays the legend out).
    struct Shown {
        QXYSeries* series = nullptr;
        bool active = false, legend = false, empty = true;
        QString text;
    };
    void off(Shown& s);

    Chart* chart_;
    std::map<int, Shown> series_;
    int drawn_ = 0;
};

}  // namespace kv::gui::ui
