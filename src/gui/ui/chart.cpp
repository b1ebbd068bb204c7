#include "ui/chart.h"

#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kv::gui::ui {

Chart::Chart(QWidget* parent) : QChartView(new QChart, parent) {
    QChart* c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(6, 6, 10, 6));
    QFont tf = font();
    tf.setPixelSize(13);
    tf.setBold(true);
    c->setTitleFont(tf);
    xAxis_ = new QValueAxis;
    yAxis_ = new QValueAxis;
    for (QValueAxis* a : {xAxis_, yAxis_}) {
        a->setLabelFormat("%g");
        a->setRange(0, 1);
        a->setGridLineColor(QColor(225, 225, 225));
        a->setMinorGridLineVisible(false);
    }
    c->addAxis(xAxis_, Qt::AlignBottom);
    c->addAxis(yAxis_, Qt::AlignLeft);
    QLegend* l = c->legend();
    l->detachFromChart();
    l->setAlignment(Qt::AlignLeft);
    l->setBackgroundVisible(true);
    l->setBrush(QColor(255, 255, 255, 230));
    l->setPen(QColor(160, 160, 160));
    l->setShowToolTips(false);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);
    connect(c, &QChart::plotAreaChanged, this, [this] { placeLegend(); });
    updateLegend();
}

void Chart::attach(QXYSeries* s, const QString& text, Axis axis) {
    chart()->addSeries(s);
    s->attachAxis(xAxis_);
    if (axis == Axis::Right) {
        if (!rAxis_) setRightAxisTitle(QString());
        s->attachAxis(rAxis_);
    } else {
        s->attachAxis(yAxis_);
    }
    series_.append(s);
    entries_.append(Entry{true, true, text});
    s->setName(text);
    updateLegend();
}

QLineSeries* Chart::addLineSeries(const QString& legendText, QColor colour, int width, Axis axis) {
    auto* s = new QLineSeries;
    QPen pen(colour);
    pen.setWidth(width);
    s->setPen(pen);
    attach(s, legendText, axis);
    return s;
}

QScatterSeries* Chart::addPointSeries(const QString& legendText, QColor colour, double size, Axis axis) {
    auto* s = new QScatterSeries;
    s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    s->setMarkerSize(size);
    s->setColor(colour);
    s->setBorderColor(colour);
    attach(s, legendText, axis);
    return s;
}

void Chart::setTitle(const QString& title) { chart()->setTitle(title); }
QString Chart::title() const { return chart()->title(); }

void Chart::setRightAxisTitle(const QString& t) {
    if (!rAxis_) {
        rAxis_ = new QValueAxis;
        rAxis_->setLabelFormat("%g");
        rAxis_->setRange(0, 1);
        rAxis_->setGridLineVisible(false);
        chart()->addAxis(rAxis_, Qt::AlignRight);
    }
    rAxis_->setTitleText(t);
}

Chart::Entry& Chart::entry(QXYSeries* s) {
    const auto i = series_.indexOf(s);
    Q_ASSERT(i >= 0);
    return entries_[i];
}

const Chart::Entry* Chart::findEntry(QXYSeries* s) const {
    const auto i = series_.indexOf(s);
    return i < 0 ? nullptr : &entries_[i];
}

void Chart::setPoints(QXYSeries* s, const QList<QPointF>& pts) { s->replace(pts); }
void Chart::append(QXYSeries* s, double x, double y) { s->append(x, y); }
void Chart::clear(QXYSeries* s) { s->clear(); }

void Chart::clearAll() {
    for (QXYSeries* s : series_) s->clear();
}

void Chart::setActive(QXYSeries* s, bool on) {
    entry(s).active = on;
    s->setVisible(on);
    updateLegend();
}

bool Chart::isActive(QXYSeries* s) const {
    const Entry* e = findEntry(s);
    return e && e->active;
}

void Chart::hideAll() {
    for (QXYSeries* s : series_) {
        entry(s).active = false;
        s->setVisible(false);
    }
    updateLegend();
}

void Chart::setLegendText(QXYSeries* s, const QString& t) {
    entry(s).text = t;
    s->setName(t);
    updateLegend();
}

QString Chart::legendText(QXYSeries* s) const {
    const Entry* e = findEntry(s);
    return e ? e->text : QString();
}

void Chart::setLegendEntryVisible(QXYSeries* s, bool on) {
    entry(s).legendShown = on;
    updateLegend();
}

bool Chart::legendEntryShown(QXYSeries* s) const {
    const Entry* e = findEntry(s);
    return e && e->active && e->legendShown && !e->text.isEmpty();
}

void Chart::setLegendTextColour(QXYSeries* s, QColor c) {
    for (QLegendMarker* m : chart()->legend()->markers(s)) m->setLabelBrush(c);
}

QColor Chart::legendTextColour(QXYSeries* s) const {
    const QList<QLegendMarker*> m = chart()->legend()->markers(s);
    return m.isEmpty() ? QColor() : m.first()->labelBrush().color();
}

void Chart::updateLegend() {
    QLegend* l = chart()->legend();
    const QFontMetrics fm(l->font());
    int shown = 0;
    int wMax = 0;
    for (int i = 0; i < series_.size(); ++i) {
        const bool vis = legendEntryShown(series_[i]);
        for (QLegendMarker* m : l->markers(series_[i])) m->setVisible(vis);
        if (vis) {
            ++shown;
            wMax = std::max(wMax, fm.horizontalAdvance(entries_[i].text));
        }
    }
    l->setVisible(shown > 0);
    l->setGeometry(legendRect());
    l->update();
}

QRectF Chart::legendRect() const {
    const QFontMetrics fm(chart()->legend()->font());
    int shown = 0;
    int wMax = 0;
    for (int i = 0; i < series_.size(); ++i)
        if (legendEntryShown(series_[i])) {
            ++shown;
            wMax = std::max(wMax, fm.horizontalAdvance(entries_[i].text));
        }
    const double w = wMax + 52;
    const double h = shown * (fm.height() + 11) + 12;
    return QRectF(legendPos_, QSizeF(w, h));
}

void Chart::setLegendPos(QPointF p) {
    legendPlaced_ = true;
    legendPos_ = p;
    chart()->legend()->setGeometry(legendRect());
    chart()->legend()->update();
}

void Chart::placeLegend() {
    if (!legendPlaced_) {
        const QRectF plot = chart()->plotArea();
        legendPos_ = QPointF(std::max(65.0, plot.left() + 6), std::max(55.0, plot.top() + 6));
    }
    chart()->legend()->setGeometry(legendRect());
    chart()->legend()->update();
}

namespace {
// Range of the points of the given series, or none.
bool pointRange(const QList<QXYSeries*>& list, bool xs, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (QXYSeries* s : list)
        for (const QPointF& p : s->points()) {
            const double v = xs ? p.x() : p.y();
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return lo <= hi;
}

// A step of 1, 2 or 5 times a power of ten that cuts span into at most
// `parts` intervals.
double niceStep(double span, int parts) {
    const double raw = span / parts;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) return m * mag;
    return 10 * mag;
}

// Range of an axis over [lo, hi]: a small margin, widened to whole steps,
// never below 0 for data that are not negative.
void fitAxis(QValueAxis* a, bool found, double lo, double hi) {
    if (!found) {
        a->setRange(0, 1);
        a->setTickCount(6);
        return;
    }
    double span = hi - lo;
    if (span <= 0) span = std::max(std::abs(hi), 1.0);
    const double pad = span * 0.03;
    double from = lo - pad, to = hi + pad;
    if (lo >= 0 && from < 0) from = 0;
    const double step = niceStep(to - from, 6);
    from = std::floor(from / step) * step;
    to = std::ceil(to / step) * step;
    a->setRange(from, to);
    a->setTickCount(static_cast<int>(std::lround((to - from) / step)) + 1);
}
}  // namespace

void Chart::rescale() {
    QList<QXYSeries*> left, right;
    for (int i = 0; i < series_.size(); ++i) {
        if (!entries_[i].active) continue;
        const bool onRight = rAxis_ && series_[i]->attachedAxes().contains(rAxis_);
        (onRight ? right : left).append(series_[i]);
    }
    QList<QXYSeries*> all = left + right;
    double lo, hi;
    bool f = pointRange(all, true, lo, hi);
    fitAxis(xAxis_, f, lo, hi);
    f = pointRange(left, false, lo, hi);
    fitAxis(yAxis_, f, lo, hi);
    if (rAxis_) {
        f = pointRange(right, false, lo, hi);
        fitAxis(rAxis_, f, lo, hi);
    }
}

void Chart::setAxisRange(Axis axis, double lo, double hi) {
    QValueAxis* a = axis == Axis::Right ? rAxis_ : yAxis_;
    if (a) a->setRange(lo, hi);
}

void Chart::setBottomRange(double lo, double hi) { xAxis_->setRange(lo, hi); }

void Chart::mousePressEvent(QMouseEvent* e) {
    const QPointF p = mapToScene(e->position().toPoint());
    if (e->button() == Qt::LeftButton && chart()->legend()->isVisible() && legendRect().contains(p)) {
        legendDownD_ = p - legendPos_;
        legendDown_ = true;
        e->accept();
        return;
    }
    QChartView::mousePressEvent(e);
}

void Chart::mouseMoveEvent(QMouseEvent* e) {
    if (legendDown_) {
        setLegendPos(mapToScene(e->position().toPoint()) - legendDownD_);
        e->accept();
        return;
    }
    QChartView::mouseMoveEvent(e);
}

void Chart::mouseReleaseEvent(QMouseEvent* e) {
    legendDown_ = false;
    QChartView::mouseReleaseEvent(e);
}

void Chart::leaveEvent(QEvent* e) {
    legendDown_ = false;
    QChartView::leaveEvent(e);
}

void Chart::resizeEvent(QResizeEvent* e) {
    QChartView::resizeEvent(e);
    placeLegend();
}

}  // namespace kv::gui::ui
