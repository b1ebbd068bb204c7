/*
 * Moves a chart page into series that already exist, found by slot number, and creates none.
 * draw() empties every slot before it fills those the page lists, so no points of the previous
 * page stay in an unlisted slot. Both functions hold a Chart::Batch for their whole run, and
 * draw() calls clear() inside its own, so batches nest.
 */
#include "ui/page_renderer.h"

#include <QList>
#include <QPointF>

namespace kv::gui::ui {

void PageRenderer::clear() {
    const Chart::Batch batch(chart_);
    for (QXYSeries* s : slots_) {
        if (chart_->isActive(s)) chart_->setActive(s, false);
        if (s->count() > 0) chart_->clear(s);
        chart_->setLegendEntryVisible(s, false);
    }
}

void PageRenderer::draw(const nutrient::ChartPage& page) {
    const Chart::Batch batch(chart_);
    clear();
    chart_->setTitle(QString::fromStdString(page.title));
    if (page.left_title) chart_->setLeftAxisTitle(QString::fromStdString(*page.left_title));
    chart_->setBottomAxisTitle(QString::fromStdString(page.bottom_title));
    bool right = false;
    for (const nutrient::PageSeries& ps : page.series) {
        QXYSeries* s = slot(ps.slot);
        if (!s) continue;
        QList<QPointF> pts;
        pts.reserve(static_cast<qsizetype>(ps.points.size()));
        for (const nutrient::PagePoint& p : ps.points) pts.append(QPointF(p.x, p.y));
        chart_->setPoints(s, pts);
        chart_->setLegendText(s, QString::fromStdString(ps.legend));
        // An inactive series gets its points but no legend entry, whatever legend_visible says.
        chart_->setLegendEntryVisible(s, ps.active && ps.legend_visible);
        chart_->setActive(s, ps.active);
        // One active series attached to the right axis is enough to let the page's title through
        // below.
        right = right || (ps.active && s->attachedAxes().contains(chart_->rightAxis()));
    }
    // The right axis carries only the temperature overlay: without it the
    // axis keeps no stale title.
    if (chart_->rightAxis())
        chart_->setRightAxisTitle(right && page.right_title ? QString::fromStdString(*page.right_title) : QString());
}

}  // namespace kv::gui::ui
