#include "ui/chart.h"

#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/axis_scale.h"

namespace kv::gui::ui {

namespace {

const QMargins kMargins(6, 6, 10, 6);
// Gap between the legend and the edge of the plot area.
constexpr double kInset = 6;

// Range of the x or y values of the given series, or none.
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

// Whether the segment a-b passes through r (Liang-Barsky clipping).
bool segmentHitsRect(QPointF a, QPointF b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Fixed or zoomed ranges: ticks at whole steps, wherever the ends fall.
void setTicksWithin(QValueAxis* a, double lo, double hi) {
    a->setRange(lo, hi);
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickAnchor(0);
    a->setTickInterval(tickStep(hi - lo));
}

}  // namespace

Chart::Chart(QWidget* parent) : QChartView(new QChart, parent) {
    QChart* c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setMargins(kMargins);
    QFont tf = font();
    tf.setPixelSize(13);
    tf.setBold(true);
    c->setTitleFont(tf);
    xAxis_ = new QValueAxis;
    yAxis_ = new QValueAxis;
    labelColour_ = xAxis_->labelsColor();
    for (QValueAxis* a : {xAxis_, yAxis_}) {
        a->setLabelFormat("%g");
        a->setRange(0, 1);
        a->setGridLineColor(QColor(225, 225, 225));
        a->setMinorGridLineVisible(false);
        showScale(a, false);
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
    legendFont_ = l->font();
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);
    connect(c, &QChart::plotAreaChanged, this, [this] { placeLegend(); });
    updateLegend();
}

void Chart::attach(QAbstractSeries* s, const QString& text, Axis axis) {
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
    if (auto* xy = qobject_cast<QXYSeries*>(s)) watch(xy);
    updateLegend();
    dataChanged();
}

// Any change of the points, by the chart or directly on the series, refits
// the axes.
void Chart::watch(QXYSeries* s) {
    connect(s, &QXYSeries::pointsReplaced, this, &Chart::dataChanged);
    connect(s, &QXYSeries::pointAdded, this, &Chart::dataChanged);
    connect(s, &QXYSeries::pointReplaced, this, &Chart::dataChanged);
    connect(s, &QXYSeries::pointRemoved, this, &Chart::dataChanged);
    connect(s, &QXYSeries::pointsRemoved, this, &Chart::dataChanged);
}

void Chart::dataChanged() {
    if (rescalePending_) return;
    rescalePending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rescalePending_) rescale();
    });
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
        showScale(rAxis_, false);
        chart()->addAxis(rAxis_, Qt::AlignRight);
    }
    rAxis_->setTitleText(t);
}

Chart::Entry& Chart::entry(QAbstractSeries* s) {
    const auto i = series_.indexOf(s);
    Q_ASSERT(i >= 0);
    return entries_[i];
}

const Chart::Entry* Chart::findEntry(QAbstractSeries* s) const {
    const auto i = series_.indexOf(s);
    return i < 0 ? nullptr : &entries_[i];
}

void Chart::setPoints(QXYSeries* s, const QList<QPointF>& pts) { s->replace(pts); }
void Chart::append(QXYSeries* s, double x, double y) { s->append(x, y); }
void Chart::clear(QXYSeries* s) { s->clear(); }

void Chart::clearAll() {
    for (QAbstractSeries* s : series_)
        if (auto* xy = qobject_cast<QXYSeries*>(s)) xy->clear();
}

void Chart::setActive(QAbstractSeries* s, bool on) {
    entry(s).active = on;
    s->setVisible(on);
    updateLegend();
    dataChanged();
}

bool Chart::isActive(QAbstractSeries* s) const {
    const Entry* e = findEntry(s);
    return e && e->active;
}

void Chart::hideAll() {
    for (QAbstractSeries* s : series_) {
        entry(s).active = false;
        s->setVisible(false);
    }
    updateLegend();
    dataChanged();
}

void Chart::setLegendText(QAbstractSeries* s, const QString& t) {
    entry(s).text = t;
    s->setName(t);
    updateLegend();
}

QString Chart::legendText(QAbstractSeries* s) const {
    const Entry* e = findEntry(s);
    return e ? e->text : QString();
}

void Chart::setLegendEntryVisible(QAbstractSeries* s, bool on) {
    entry(s).legendShown = on;
    updateLegend();
}

bool Chart::legendEntryShown(QAbstractSeries* s) const {
    const Entry* e = findEntry(s);
    return e && e->active && e->legendShown && !e->text.isEmpty();
}

void Chart::setLegendTextColour(QAbstractSeries* s, QColor c) {
    for (QLegendMarker* m : chart()->legend()->markers(s)) m->setLabelBrush(c);
}

QColor Chart::legendTextColour(QAbstractSeries* s) const {
    const QList<QLegendMarker*> m = chart()->legend()->markers(s);
    return m.isEmpty() ? QColor() : m.first()->labelBrush().color();
}

void Chart::updateLegend() {
    QLegend* l = chart()->legend();
    int shown = 0;
    for (QAbstractSeries* s : series_) {
        const bool vis = legendEntryShown(s);
        for (QLegendMarker* m : l->markers(s)) m->setVisible(vis);
        shown += vis;
    }
    l->setVisible(shown > 0);
    placeLegend();
}

// ---------------------------------------------------------------- legend place

QFont Chart::legendFont(bool small) const {
    QFont f = legendFont_;
    if (small) {
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(8, f.pixelSize() - 2));
        else
            f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1.5));
    }
    return f;
}

QRectF Chart::legendRectFor(QPointF pos, const QFont& f) const {
    const QFontMetrics fm(f);
    int shown = 0;
    int wMax = 0;
    for (int i = 0; i < series_.size(); ++i)
        if (legendEntryShown(series_[i])) {
            ++shown;
            wMax = std::max(wMax, fm.horizontalAdvance(entries_[i].text));
        }
    const double w = wMax + 52;
    const double h = shown * (fm.height() + 11) + 12;
    return QRectF(pos, QSizeF(w, h));
}

QRectF Chart::legendRect() const { return legendRectFor(legendPos_, legendFont(legendSmall_)); }

void Chart::setLegendPos(QPointF p) {
    legendPlaced_ = true;
    legendPos_ = p;
    placeLegend();
}

void Chart::setDockWidth(double w) {
    if (w == dockWidth_) return;
    dockWidth_ = w;
    chart()->setMargins(kMargins + QMargins(0, 0, static_cast<int>(std::ceil(w)), 0));
}

// Whether r lies inside `plot` clear of every active series, with the axes'
// current ranges mapped onto `plot`.
bool Chart::legendFits(const QRectF& r, const QRectF& plot) const {
    if (!plot.contains(r)) return false;
    auto toPixel = [&](QPointF v, const QValueAxis* ya) {
        const double xs = xAxis_->max() - xAxis_->min(), ys = ya->max() - ya->min();
        return QPointF(plot.left() + (xs > 0 ? (v.x() - xAxis_->min()) / xs : 0.5) * plot.width(),
                       plot.bottom() - (ys > 0 ? (v.y() - ya->min()) / ys : 0.5) * plot.height());
    };
    for (int i = 0; i < series_.size(); ++i) {
        if (!entries_[i].active) continue;
        const QValueAxis* ya = rAxis_ && series_[i]->attachedAxes().contains(rAxis_) ? rAxis_ : yAxis_;
        if (auto* sc = qobject_cast<QScatterSeries*>(series_[i])) {
            const double m = sc->markerSize() / 2 + 2;
            const QRectF hit = r.adjusted(-m, -m, m, m);
            for (const QPointF& p : sc->points())
                if (hit.contains(toPixel(p, ya))) return false;
        } else if (auto* xy = qobject_cast<QXYSeries*>(series_[i])) {
            const double m = xy->pen().widthF() / 2 + 2;
            const QRectF hit = r.adjusted(-m, -m, m, m);
            const QList<QPointF> pts = xy->points();
            for (int k = 0; k < pts.size(); ++k) {
                const QPointF b = toPixel(pts[k], ya);
                const QPointF a = k > 0 ? toPixel(pts[k - 1], ya) : b;
                if (segmentHitsRect(a, b, hit)) return false;
            }
        }
    }
    return true;
}

void Chart::placeLegend() {
    if (placing_) return;
    placing_ = true;
    QLegend* l = chart()->legend();
    // The plot area as it is without room made beside it for the legend.
    QRectF plot = chart()->plotArea();
    plot.setRight(plot.right() + dockWidth_);
    const QPointF home(std::max(65.0, plot.left() + kInset), std::max(55.0, plot.top() + kInset));
    bool found = legendPlaced_ || !l->isVisible() || plot.width() <= 0 || plot.height() <= 0;
    if (!legendPlaced_ && found) {
        legendPos_ = home;
        legendSmall_ = false;
    }
    for (bool small : {false, true}) {
        if (found) break;
        const QSizeF size = legendRectFor({}, legendFont(small)).size();
        const double right = plot.right() - kInset - size.width();
        const double bottom = plot.bottom() - kInset - size.height();
        const double top = plot.top() + kInset, left = plot.left() + kInset;
        for (QPointF p : {home, QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)}) {
            if (legendFits(QRectF(p, size), plot)) {
                legendPos_ = p;
                legendSmall_ = small;
                found = true;
                break;
            }
        }
    }
    if (found) {
        setDockWidth(0);
    } else {
        // No free corner: make room beside the plot.
        legendSmall_ = false;
        const QSizeF size = legendRectFor({}, legendFont(false)).size();
        setDockWidth(size.width() + kInset);
        legendPos_ = QPointF(chart()->size().width() - kMargins.right() - size.width(), plot.top());
    }
    l->setFont(legendFont(legendSmall_));
    l->setGeometry(legendRect());
    l->update();
    placing_ = false;
}

// ---------------------------------------------------------------- axes

QValueAxis* Chart::axis(Axis a) const {
    switch (a) {
        case Axis::Bottom:
            return xAxis_;
        case Axis::Right:
            return rAxis_;
        case Axis::Left:
            break;
    }
    return yAxis_;
}

Chart::AxisState& Chart::state(Axis a) { return a == Axis::Bottom ? xState_ : a == Axis::Right ? rState_ : yState_; }

const Chart::AxisState& Chart::state(Axis a) const {
    return a == Axis::Bottom ? xState_ : a == Axis::Right ? rState_ : yState_;
}

// An axis without a scale keeps its title; its labels are drawn in no
// colour rather than hidden, which would cut the title short.
void Chart::showScale(QValueAxis* a, bool on) {
    a->setLabelsColor(on ? labelColour_ : QColor(Qt::transparent));
    a->setLineVisible(on);
    a->setGridLineVisible(on && a != rAxis_);
}

bool Chart::axisScaleShown(Axis a) const {
    const QValueAxis* ax = axis(a);
    return ax && ax->labelsColor().alpha() > 0;
}

void Chart::rescale() {
    rescalePending_ = false;
    QList<QXYSeries*> left, right;
    for (int i = 0; i < series_.size(); ++i) {
        auto* xy = qobject_cast<QXYSeries*>(series_[i]);
        if (!xy || !entries_[i].active) continue;
        const bool onRight = rAxis_ && xy->attachedAxes().contains(rAxis_);
        (onRight ? right : left).append(xy);
    }
    double lo, hi;
    const bool anything = pointRange(left + right, true, lo, hi);
    auto fit = [&](Axis which, bool found) {
        QValueAxis* a = axis(which);
        if (!a) return;
        const AxisState& st = state(which);
        if (st.fixed) {
            setTicksWithin(a, st.lo, st.hi);
            showScale(a, anything);
        } else if (found) {
            const AxisScale s = fitAxisScale(lo, hi);
            a->setRange(s.lo, s.hi);
            a->setTickType(QValueAxis::TicksFixed);
            a->setTickCount(s.intervals() + 1);
            showScale(a, true);
        } else {
            showScale(a, false);
        }
    };
    fit(Axis::Bottom, anything);
    fit(Axis::Left, pointRange(left, false, lo, hi));
    fit(Axis::Right, pointRange(right, false, lo, hi));
    placeLegend();
}

void Chart::setAxisRange(Axis a, double lo, double hi) {
    if (!axis(a) || !(lo < hi)) return;
    state(a) = AxisState{true, lo, hi};
    setTicksWithin(axis(a), lo, hi);
    dataChanged();
}

void Chart::setAxisAuto(Axis a) {
    state(a).fixed = false;
    dataChanged();
}

bool Chart::axisFixed(Axis a) const { return state(a).fixed; }

// ---------------------------------------------------------------- mouse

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
