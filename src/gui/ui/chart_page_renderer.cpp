/*
 * Keeps a fixed set of chart series, one per slot number, and redraws them from page descriptions.
 * The constructor creates the series and leaves them off; a page then switches, fills and labels
 * them. series_ records what the chart shows of each series, so that setters can be skipped when
 * nothing differs, and this record holds only while the same series are not switched from
 * elsewhere. clear leaves axis titles and legend texts as they are.
 */
#include "ui/chart_page_renderer.h"

#include <QList>
#include <QPointF>

namespace kv::gui::ui {

ChartPageRenderer::ChartPageRenderer(Chart* chart, const std::vector<SeriesSpec>& roster) : chart_(chart) {
    for (const SeriesSpec& s : roster) {
        const Chart::Axis axis = s.right_axis ? Chart::Axis::Right : Chart::Axis::Left;
        QXYSeries* x = nullptr;
        if (s.kind == SeriesSpec::Points) {
            x = chart_->addPointSeries(QString(), s.colour, s.point_size, axis);
        } else {
            auto* l = chart_->addLineSeries(QString(), s.colour, s.width, axis);
            chart_->setLineStyle(l, s.pen);
            x = l;
        }
        chart_->setLegendTextColour(x, s.legend_colour.isValid() ? s.legend_colour : s.colour);
        // Slots must differ within a roster: a repeated one would overwrite this entry, and the
        // earlier series could no longer be reached.
        Shown& sh = series_[s.slot];
        sh.series = x;
        // The flags are set opposite to the defaults of Shown so that off() makes all three of its
        // calls; with the defaults it would do nothing.
        sh.active = true;  // as the chart made it
        sh.legend = true;
        sh.empty = false;
        off(sh);
    }
    chart_->setTitle(QString());
}

QXYSeries* ChartPageRenderer::series(int slot) const {
    const auto it = series_.find(slot);
    return it == series_.end() ? nullptr : it->second.series;
}

// The text stays recorded, because no call here changes the legend text and render compares
// against it when the series comes back.
void ChartPageRenderer::off(Shown& s) {
    if (s.active) chart_->setActive(s.series, false);
    if (!s.empty) chart_->clear(s.series);
    if (s.legend) chart_->setLegendEntryVisible(s.series, false);
    s.active = s.legend = false;
    s.empty = true;
}

void ChartPageRenderer::clear() {
    const Chart::Batch batch(chart_);
    for (auto& [slot, s] : series_) off(s);
    chart_->setTitle(QString());
    drawn_ = 0;
}

void ChartPageRenderer::render(const kv::nutrient::ChartPage& page) {
    // The legend is laid out once for the whole page.
    const Chart::Batch batch(chart_);
    chart_->setLegendPage(page.code);
    chart_->setAxisFromZero(Chart::Axis::Left, page.left_from_zero);
    // Series the page does name are not switched off first, so one that stays on between two pages
    // gets no needless pair of calls.
    for (auto& [slot, s] : series_)
        if (!page.find(slot)) off(s);
    const QString title = QString::fromStdString(page.title);
    if (chart_->title() != title) chart_->setTitle(title);
    const QString bottom = QString::fromStdString(page.bottom_title);
    if (chart_->bottomAxisTitle() != bottom) chart_->setBottomAxisTitle(bottom);
    if (page.left_title && chart_->leftAxisTitle() != QString::fromStdString(*page.left_title))
        chart_->setLeftAxisTitle(QString::fromStdString(*page.left_title));
    // The right axis carries only the temperature overlay: a page without
    // it leaves no stale title there.
    if (chart_->rightAxis()) {
        const QString right = QString::fromStdString(page.right_title.value_or(std::string()));
        if (chart_->rightAxis()->titleText() != right) chart_->setRightAxisTitle(right);
    }
    QList<QPointF> pts;
    for (const kv::nutrient::PageSeries& ps : page.series) {
        const auto it = series_.find(ps.slot);
        if (it == series_.end()) continue;
        Shown& s = it->second;
        pts.clear();
        pts.reserve(static_cast<qsizetype>(ps.points.size()));
        for (const kv::nutrient::PagePoint& p : ps.points) pts.append(QPointF(p.x, p.y));
        // Points are replaced without a comparison; noting whether they are empty lets a later
        // off() skip the clear.
        chart_->setPoints(s.series, pts);
        s.empty = pts.isEmpty();
        const QString text = QString::fromStdString(ps.legend);
        if (text != s.text) {
            chart_->setLegendText(s.series, text);
            s.text = text;
        }
        if (ps.legend_visible != s.legend) {
            chart_->setLegendEntryVisible(s.series, ps.legend_visible);
            s.legend = ps.legend_visible;
        }
        if (ps.active != s.active) {
            chart_->setActive(s.series, ps.active);
            s.active = ps.active;
        }
    }
    drawn_ = page.code;
}

}  // namespace kv::gui::ui
