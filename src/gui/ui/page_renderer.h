#pragma once
// Draws the chart pages of the nutrient model windows (nutrient::ChartPage,
// built in the core) on a chart whose series the window made once: each
// page slot is one of those series. Drawing a page makes every slot
// inactive and empty with its legend entry hidden, then fills, names and
// switches on the slots the page uses, and sets the titles the page gives
// (a left-axis title the page leaves open keeps the previous one).
//
//   ui::PageRenderer pages(Chart1);
//   pages.addSlot(1, Series1);  ...  pages.addSlot(25, Series25);
//   pages.draw(pigmodel::pig_chart_page(abra, source, choice));
#include <QMap>
#include <QXYSeries>

#include "nutrient/chart_page.h"
#include "ui/chart.h"

namespace kv::gui::ui {

class PageRenderer {
public:
    explicit PageRenderer(Chart* chart) : chart_(chart) {}

    void addSlot(int slot, QXYSeries* s) { slots_.insert(slot, s); }
    QXYSeries* slot(int n) const { return slots_.value(n, nullptr); }
    Chart* chart() const { return chart_; }

    // Empties every slot, hides its legend entry and makes it inactive.
    void clear();
    // Draws a page. Slots the window did not make are skipped.
    void draw(const nutrient::ChartPage& page);

private:
    Chart* chart_;
    QMap<int, QXYSeries*> slots_;
};

}  // namespace kv::gui::ui
