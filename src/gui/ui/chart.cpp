#include "ui/chart.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPolygonF>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "ui/axis_scale.h"
#include "ui/decimal_separator.h"

namespace kv::gui::ui {

namespace {

const QMargins kMargins(6, 6, 10, 6);
// Gap between the legend and the edge of the plot area.
constexpr double kInset = 6;
// How far from a point or a line a click still hits it, beyond the
// marker's radius or half the pen's width (pixels).
constexpr double kClickReach = 4;
// A press and release further apart than this are a drag, not a click.
constexpr int kClickSlop = 4;

// The range of some values, or none.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool found() const { return lo <= hi; }
};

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

// Distance from p to the segment a-b, and whether b is nearer to p than a.
double segmentDistance(QPointF p, QPointF a, QPointF b, bool& nearerB) {
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    nearerB = t > 0.5;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

// A value axis whose tick labels the chart writes itself: Qt Charts adds up
// the tick values, and prints a tick meant to be 0 as "5.55112e-17".
QCategoryAxis* newValueAxis() {
    auto* a = new QCategoryAxis;
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    return a;
}

// The label of the tick k * step: written out with at most the decimals of
// the step and never with an exponent ("0.000025", not "2.5e-05"), which also
// hides the rounding of the product; trailing zeros go ("1", "0.4"), and 0
// is "0".
QString tickLabel(double k, double step) {
    const double v = k * step;
    if (v == 0 || std::abs(k) < 0.5) return QStringLiteral("0");
    QString t = QString::number(v, 'f', tickDecimals(step));
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('.'), decimalSeparator());
}

// Labels and grid lines at the multiples of step within lo..hi.
void labelTicks(QValueAxis* a, double lo, double hi, double step) {
    auto* cat = qobject_cast<QCategoryAxis*>(a);
    if (!cat) return;
    for (const QString& l : cat->categoriesLabels()) cat->remove(l);
    if (!(step > 0) || !(hi >= lo) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
    if (last - first > 200) return;
    cat->setStartValue((first - 1) * step);
    for (double k = first; k <= last; ++k) cat->append(tickLabel(k, step), k * step);
}

// Fixed or zoomed ranges: ticks at whole steps, wherever the ends fall. A
// bar axis keeps its own labels.
void setTicksWithin(QValueAxis* a, double lo, double hi, int maxIntervals, double minStep, bool barAxis) {
    a->setRange(lo, hi);
    if (barAxis) return;
    const double step = tickStep(hi - lo, maxIntervals, minStep);
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickAnchor(0);
    a->setTickInterval(step);
    labelTicks(a, lo, hi, step);
}

QBarSet* barSet(QBarSeries* s) { return s->barSets().isEmpty() ? nullptr : s->barSets().first(); }

}  // namespace

Chart::Chart(QWidget* parent) : QChartView(new QChart, parent) {
    QChart* c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setMargins(kMargins);
    laidOutMargins_ = kMargins;
    QFont tf = font();
    tf.setPixelSize(13);
    tf.setBold(true);
    c->setTitleFont(tf);
    xAxis_ = newValueAxis();
    yAxis_ = newValueAxis();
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
    connect(c, &QChart::plotAreaChanged, this, [this] {
        laidOutMargins_ = chart()->margins();
        orientBarLabels();
        placeLegend();
    });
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
    entries_.append(Entry{true, true, text, {}, {}});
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

QAreaSeries* Chart::addStackedAreaSeries(const QString& legendText, QColor colour, Axis axis) {
    auto* s = new QAreaSeries;
    s->setUpperSeries(new QLineSeries(s));
    s->setLowerSeries(new QLineSeries(s));
    attach(s, legendText, axis);
    s->setPen(Qt::NoPen);
    if (colour.isValid()) s->setColor(colour);
    return s;
}

QBarSeries* Chart::addBarSeries(const QString& legendText, QColor colour, double width) {
    useBarAxis();
    auto* s = new QBarSeries;
    s->append(new QBarSet(legendText));
    s->setBarWidth(width);
    s->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    attach(s, legendText, Axis::Left);
    QBarSet* set = barSet(s);
    if (colour.isValid()) {
        set->setColor(colour);
        set->setBorderColor(colour);
    }
    set->setLabelColor(labelColour_);
    return s;
}

// Bars stand at 0, 1, 2 ... with a label each: the bottom axis becomes an
// axis of labelled barSlots, which keeps the value axis' range and zoom.
void Chart::useBarAxis() {
    if (barAxis_) return;
    auto* cat = new QCategoryAxis;
    cat->setTitleText(xAxis_->titleText());
    cat->setLabelFormat("%g");
    cat->setGridLineColor(xAxis_->gridLineColor());
    cat->setMinorGridLineVisible(false);
    cat->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    cat->setStartValue(-0.5);
    for (QAbstractSeries* s : series_) s->detachAxis(xAxis_);
    chart()->removeAxis(xAxis_);
    delete xAxis_;
    xAxis_ = cat;
    chart()->addAxis(cat, Qt::AlignBottom);
    for (QAbstractSeries* s : series_) s->attachAxis(cat);
    showScale(cat, false);
    barAxis_ = true;
}

// The slot labels are those of the longest active bar series. Labels that
// repeat are told apart by zero-width spaces (the axis wants them unique).
void Chart::setBarLabels() {
    if (!barAxis_) return;
    const QList<Bar>* longest = nullptr;
    for (int i = 0; i < series_.size(); ++i)
        if (qobject_cast<QBarSeries*>(series_[i]) && entries_[i].active &&
            (!longest || entries_[i].bars.size() > longest->size()))
            longest = &entries_[i].bars;
    auto* cat = static_cast<QCategoryAxis*>(xAxis_);
    for (const QString& l : cat->categoriesLabels()) cat->remove(l);
    cat->setStartValue(-0.5);
    if (!longest) return;
    QSet<QString> used;
    for (int i = 0; i < longest->size(); ++i) {
        QString l = (*longest)[i].label;
        while (used.contains(l)) l += QChar(0x200B);
        used.insert(l);
        cat->append(l, i + 0.5);
    }
    orientBarLabels();
}

// Room a bar label needs beside its text: the axis pads each label and its
// text box has margins (together about 12 pixels); a label without that room
// is cut to "0.0...".
constexpr double bar_label_padding = 14;

// Labels that do not fit across their slots stand on end (a quarter turn),
// where each needs only the height of a line: a histogram of eleven bins
// with labels of five decimals then still reads in full on a laptop screen.
void Chart::orientBarLabels() {
    if (!barAxis_) return;
    auto* cat = static_cast<QCategoryAxis*>(xAxis_);
    const double span = cat->max() - cat->min();
    const double plotWidth = laidOutPlot().width();
    if (!(span > 0) || !(plotWidth > 0)) return;
    const QFontMetricsF fm(cat->labelsFont());
    double widest = 0;
    for (const QString& l : cat->categoriesLabels()) widest = std::max(widest, fm.horizontalAdvance(l));
    const int angle = widest + bar_label_padding <= plotWidth / span ? 0 : -90;
    if (cat->labelsAngle() != angle) cat->setLabelsAngle(angle);
}

void Chart::setTitle(const QString& title) { chart()->setTitle(title); }
QString Chart::title() const { return chart()->title(); }

void Chart::setRightAxisTitle(const QString& t) {
    if (!rAxis_) {
        rAxis_ = newValueAxis();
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

// ---------------------------------------------------------------- points

void Chart::setPoints(QXYSeries* s, const QList<QPointF>& pts) { s->replace(pts); }
void Chart::append(QXYSeries* s, double x, double y) { s->append(x, y); }
void Chart::clear(QXYSeries* s) { s->clear(); }

void Chart::setPoints(QAreaSeries* s, const QList<QPointF>& values) {
    entry(s).values = values;
    dataChanged();
}

void Chart::append(QAreaSeries* s, double x, double y) {
    entry(s).values.append(QPointF(x, y));
    dataChanged();
}

void Chart::clear(QAreaSeries* s) { setPoints(s, {}); }

QList<QPointF> Chart::areaValues(QAreaSeries* s) const {
    const Entry* e = findEntry(s);
    return e ? e->values : QList<QPointF>();
}

// Lays each active area on the one below it, point by point.
void Chart::restack() {
    QList<QPointF> below;
    for (int i = 0; i < series_.size(); ++i) {
        auto* a = qobject_cast<QAreaSeries*>(series_[i]);
        if (!a) continue;
        const QList<QPointF>& v = entries_[i].values;
        QList<QPointF> upper, lower;
        upper.reserve(v.size());
        lower.reserve(v.size());
        for (int k = 0; k < v.size(); ++k) {
            const double base = k < below.size() ? below[k].y() : 0.0;
            lower.append(QPointF(v[k].x(), base));
            upper.append(QPointF(v[k].x(), base + v[k].y()));
        }
        a->lowerSeries()->replace(lower);
        a->upperSeries()->replace(upper);
        if (entries_[i].active) below = upper;
    }
}

void Chart::setBars(QBarSeries* s, const QList<Bar>& bars) {
    entry(s).bars = bars;
    QBarSet* set = barSet(s);
    set->remove(0, set->count());
    QList<qreal> values;
    for (const Bar& b : bars) values.append(b.value);
    set->append(values);
    setBarLabels();
    dataChanged();
}

void Chart::appendBar(QBarSeries* s, const QString& label, double value) {
    QList<Bar> b = entry(s).bars;
    b.append(Bar{label, value});
    setBars(s, b);
}

void Chart::clear(QBarSeries* s) { setBars(s, {}); }

QList<Chart::Bar> Chart::bars(QBarSeries* s) const {
    const Entry* e = findEntry(s);
    return e ? e->bars : QList<Bar>();
}

void Chart::setBarValueLabels(QBarSeries* s, bool on) { s->setLabelsVisible(on); }

void Chart::clearAll() {
    for (QAbstractSeries* s : series_) {
        if (auto* xy = qobject_cast<QXYSeries*>(s))
            xy->clear();
        else if (auto* a = qobject_cast<QAreaSeries*>(s))
            clear(a);
        else if (auto* b = qobject_cast<QBarSeries*>(s))
            clear(b);
    }
}

void Chart::setLineStyle(QXYSeries* s, Qt::PenStyle style) {
    QPen p = s->pen();
    p.setStyle(style);
    s->setPen(p);
}

Qt::PenStyle Chart::lineStyle(QXYSeries* s) const { return s->pen().style(); }

void Chart::removeSeries(QAbstractSeries* s) {
    const auto i = series_.indexOf(s);
    if (i < 0) return;
    series_.removeAt(i);
    entries_.removeAt(i);
    chart()->removeSeries(s);
    delete s;
    setBarLabels();
    updateLegend();
    dataChanged();
}

void Chart::removeAllSeries() {
    while (!series_.isEmpty()) removeSeries(series_.last());
}

// ---------------------------------------------------------------- activity, legend texts

void Chart::setActive(QAbstractSeries* s, bool on) {
    entry(s).active = on;
    s->setVisible(on);
    setBarLabels();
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
    setBarLabels();
    updateLegend();
    dataChanged();
}

void Chart::setLegendText(QAbstractSeries* s, const QString& t) {
    entry(s).text = t;
    s->setName(t);
    if (auto* b = qobject_cast<QBarSeries*>(s))
        for (QBarSet* set : b->barSets()) set->setLabel(t);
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

QColor Chart::readableOnWhite(QColor c) {
    // Relative luminance as the contrast rules of the web define it; 3 : 1
    // against white is a luminance of at most 0.3.
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const QColor& x) {
        return 0.2126 * linear(x.redF()) + 0.7152 * linear(x.greenF()) + 0.0722 * linear(x.blueF());
    };
    for (int k = 0; k < 30 && luminance(c) > 0.3; ++k) c = c.darker(110);
    return c;
}

void Chart::setLegendTextColour(QAbstractSeries* s, QColor c) {
    const QColor text = readableOnWhite(c);
    for (QLegendMarker* m : chart()->legend()->markers(s)) m->setLabelBrush(text);
}

QColor Chart::legendTextColour(QAbstractSeries* s) const {
    const QList<QLegendMarker*> m = chart()->legend()->markers(s);
    return m.isEmpty() ? QColor() : m.first()->labelBrush().color();
}

void Chart::endBatch() {
    if (--batch_ > 0 || !legendDirty_) return;
    legendDirty_ = false;
    updateLegend();
}

void Chart::updateLegend() {
    if (batch_ > 0) {
        legendDirty_ = true;
        return;
    }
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

QRectF Chart::legendRectFor(QPointF pos, bool small) const {
    const QFontMetrics fm(legendFont(small));
    int shown = 0;
    int wMax = 0;
    for (int i = 0; i < series_.size(); ++i)
        if (legendEntryShown(series_[i])) {
            ++shown;
            wMax = std::max(wMax, fm.horizontalAdvance(entries_[i].text));
        }
    // At least the room the entries take as laid out; a little more where
    // the estimate by the text gives more.
    const QSizeF column = shown > 0 ? laidOutColumn(small) : QSizeF();
    const double w = std::max(wMax + 52.0, column.width());
    const double h = std::max(shown * (fm.height() + 11) + 12.0, column.height());
    return QRectF(pos, QSizeF(w, h));
}

namespace {

// The entries of a legend as laid out, in the legend's coordinates: each
// entry is the parent of its visible text.
QList<QRectF> legendEntryRects(QLegend* l) {
    QList<QRectF> rects;
    std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* it) {
        for (QGraphicsItem* c : it->childItems()) {
            if (!c->isVisible()) continue;
            if (c->type() == QGraphicsTextItem::Type && c->parentItem() != l)
                rects.append(c->parentItem()->mapRectToItem(l, c->parentItem()->boundingRect()));
            else
                walk(c);
        }
    };
    walk(l);
    return rects;
}

}  // namespace

QSizeF Chart::laidOutColumn(bool small) const {
    QString shown;
    for (int i = 0; i < series_.size(); ++i)
        if (legendEntryShown(series_[i]))
            shown += QString::number(reinterpret_cast<quintptr>(series_[i]), 16) + '\t' + entries_[i].text + '\n';
    std::pair<QString, QSizeF>& room = columnRoom_[small ? 1 : 0];
    if (room.first == shown && room.second.isValid()) return room.second;
    // Laid out once in the font asked for, with all the room it may want,
    // then put back as it was.
    QLegend* l = chart()->legend();
    const QFont font = l->font();
    const QRectF geometry = l->geometry();
    const Qt::Alignment alignment = l->alignment();
    l->setAlignment(Qt::AlignLeft);
    l->setFont(legendFont(small));
    l->setGeometry(QRectF(geometry.topLeft(), QSizeF(4000, 4000)));
    if (l->layout()) l->layout()->activate();
    const QList<QRectF> rects = legendEntryRects(l);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setGeometry(geometry);
    if (l->layout()) l->layout()->activate();
    QSizeF size;
    if (!rects.isEmpty()) {
        // The layout's margin before the first entry, once more after the widest and the last.
        double left = rects.front().left(), top = rects.front().top(), right = 0, bottom = 0;
        for (const QRectF& r : rects) {
            left = std::min(left, r.left());
            top = std::min(top, r.top());
            right = std::max(right, r.right());
            bottom = std::max(bottom, r.bottom());
        }
        size = QSizeF(std::ceil(right + std::max(0.0, left)), std::ceil(bottom + std::max(0.0, top)));
    }
    room = {shown, size};
    return size;
}

QRectF Chart::legendRect() const {
    if (dockHeight_ > 0) return belowRect_;
    return legendRectFor(legendPos_, legendSmall_);
}

void Chart::setLegendPos(QPointF p) {
    legendPlaced_ = true;
    legendPos_ = p;
    placedOn_[page_] = p;
    placeLegend();
}

void Chart::setLegendPage(int page) {
    if (page == page_) return;
    page_ = page;
    const auto it = placedOn_.find(page);
    legendPlaced_ = it != placedOn_.end();
    if (legendPlaced_) legendPos_ = it->second;
    placeLegend();
}

// A legend placed by hand stays over the plot where it fits there, and
// inside the chart in any case.
QPointF Chart::keptInside(QPointF p, const QRectF& plot) const {
    const QSizeF size = legendRectFor({}, legendSmall_).size();
    if (chart()->size().isEmpty()) return p;  // not laid out yet
    QRectF bounds = plot;
    if (size.width() > bounds.width() || size.height() > bounds.height()) bounds = QRectF(QPointF(0, 0), chart()->size());
    p.setX(std::max(bounds.left(), std::min(p.x(), bounds.right() - size.width())));
    p.setY(std::max(bounds.top(), std::min(p.y(), bounds.bottom() - size.height())));
    return p;
}

void Chart::setDockWidth(double w) { setDock(w, 0); }

void Chart::setDock(double width, double height) {
    if (width == dockWidth_ && height == dockHeight_) return;
    dockWidth_ = width;
    dockHeight_ = height;
    chart()->setMargins(kMargins +
                        QMargins(0, 0, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))));
}

void Chart::setLegendDock(LegendDock d) {
    dock_ = d;
    placeLegend();
}

int Chart::maxIntervals(Axis a) const {
    // The room of the plot: the chart less its axis labels, titles and a
    // legend docked beside or below.
    const double room = a == Axis::Bottom ? width() - 80.0 - dockWidth_ : height() - 90.0 - dockHeight_;
    return std::clamp(static_cast<int>(room / (a == Axis::Bottom ? 45.0 : 25.0)), 2, 8);
}

// The plot area with the margins asked for now. The chart lays itself out
// after a change of its margins on a later turn of the event loop, and
// until then plotArea() keeps the margins it was laid out with.
QRectF Chart::laidOutPlot() const {
    const QMargins now = chart()->margins(), was = laidOutMargins_;
    return chart()->plotArea().adjusted(now.left() - was.left(), now.top() - was.top(), was.right() - now.right(),
                                        was.bottom() - now.bottom());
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
        QAbstractSeries* s = series_[i];
        const QValueAxis* ya = rAxis_ && s->attachedAxes().contains(rAxis_) ? rAxis_ : yAxis_;
        if (auto* sc = qobject_cast<QScatterSeries*>(s)) {
            const double m = sc->markerSize() / 2 + 2;
            const QRectF hit = r.adjusted(-m, -m, m, m);
            for (const QPointF& p : sc->points())
                if (hit.contains(toPixel(p, ya))) return false;
        } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            const double m = xy->pen().widthF() / 2 + 2;
            const QRectF hit = r.adjusted(-m, -m, m, m);
            const QList<QPointF> pts = xy->points();
            for (int k = 0; k < pts.size(); ++k) {
                const QPointF b = toPixel(pts[k], ya);
                const QPointF a = k > 0 ? toPixel(pts[k - 1], ya) : b;
                if (segmentHitsRect(a, b, hit)) return false;
            }
        } else if (auto* area = qobject_cast<QAreaSeries*>(s)) {
            QPolygonF poly;
            for (const QPointF& p : area->upperSeries()->points()) poly << toPixel(p, ya);
            const QList<QPointF> low = area->lowerSeries()->points();
            for (auto it = low.crbegin(); it != low.crend(); ++it) poly << toPixel(*it, ya);
            if (poly.size() > 2 && poly.intersects(QPolygonF(r))) return false;
        } else if (auto* bs = qobject_cast<QBarSeries*>(s)) {
            const double w = bs->barWidth() / 2;
            const QList<Bar>& bars = entries_[i].bars;
            for (int k = 0; k < bars.size(); ++k) {
                const QRectF bar = QRectF(toPixel(QPointF(k - w, 0), ya), toPixel(QPointF(k + w, bars[k].value), ya))
                                       .normalized();
                if (bar.intersects(r)) return false;
            }
        }
    }
    return true;
}

void Chart::placeLegend() {
    if (batch_ > 0) {
        legendDirty_ = true;
        return;
    }
    if (placing_) return;
    placing_ = true;
    QLegend* l = chart()->legend();
    // The plot area as it is without room made beside it for the legend.
    QRectF plot = laidOutPlot();
    plot.setRight(plot.right() + dockWidth_);
    plot.setBottom(plot.bottom() + dockHeight_);
    const QPointF home(std::max(65.0, plot.left() + kInset), std::max(55.0, plot.top() + kInset));
    bool found = legendPlaced_ || !l->isVisible() || plot.width() <= 0 || plot.height() <= 0;
    if (!legendPlaced_ && found) {
        legendPos_ = home;
        legendSmall_ = false;
    }
    // Kept inside from where it was put, so a chart that grows again gives
    // the legend back its place.
    if (legendPlaced_ && placedOn_.count(page_)) legendPos_ = keptInside(placedOn_[page_], plot);
    for (bool small : {false, true}) {
        if (found) break;
        const QSizeF size = legendRectFor({}, small).size();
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
    l->setAlignment(Qt::AlignLeft);  // one entry a line
    if (found) {
        setDock(0, 0);
    } else if (dock_ == LegendDock::Below) {
        // No free corner: the entries in rows under the plot, across the chart.
        legendSmall_ = false;
        l->setFont(legendFont(false));
        const double across = chart()->size().width() - kMargins.left() - kMargins.right();
        const QSizeF size = rowsBelow(across);
        const double h = size.height();
        setDock(0, h + kInset);
        belowRect_ = QRectF(kMargins.left(), chart()->size().height() - kMargins.bottom() - h, size.width(), h);
        legendPos_ = belowRect_.topLeft();
    } else {
        // No free corner: make room beside the plot.
        legendSmall_ = false;
        const QSizeF size = legendRectFor({}, false).size();
        setDock(size.width() + kInset, 0);
        legendPos_ = QPointF(chart()->size().width() - kMargins.right() - size.width(), plot.top());
    }
    l->setFont(legendFont(legendSmall_));
    l->setGeometry(legendRect());
    l->update();
    placing_ = false;
}

// The legend lays its entries out in rows by itself, and it starts a new
// row only where the row has no room left for another entry as wide as the
// one just placed: a wider entry after a narrow one runs past the legend's
// edge and loses the end of its text, and the rows it makes are not those a
// fit of the widths would predict. So the rows are read from the entries as
// laid out: the legend is narrowed until no entry runs past its edge, and
// it is as high as its rows. Returns that size (at most `across` wide).
QSizeF Chart::rowsBelow(double across) {
    QLegend* l = chart()->legend();
    l->setAlignment(Qt::AlignTop);  // entries in rows
    const QPointF at(kMargins.left(), 0);
    const double tall = std::max(200.0, chart()->size().height());
    auto entryRects = [l] { return legendEntryRects(l); };
    const QFontMetrics fm(l->font());
    double width = across;
    QList<QRectF> rects;
    for (int tries = 0; tries < 200; ++tries) {
        l->setGeometry(QRectF(at, QSizeF(width, tall)));
        if (l->layout()) l->layout()->activate();
        rects = entryRects();
        double widest = 0, right = 0;
        for (const QRectF& r : rects) {
            widest = std::max(widest, r.width());
            right = std::max(right, r.right());
        }
        if (right <= width - 2 || width <= widest + 12) break;
        width -= 6;
    }
    double bottom = 0;
    for (const QRectF& r : rects) bottom = std::max(bottom, r.bottom());
    const double h = rects.isEmpty() ? fm.height() + 19 : bottom + 8;
    return QSizeF(width, h);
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
    // An axis without ticks is not laid out: its title would stand at the
    // top left corner of the chart, away from any axis.
    a->setTitleVisible(on);
    a->setLineVisible(on);
    a->setGridLineVisible(on && a != rAxis_);
}

bool Chart::axisScaleShown(Axis a) const {
    const QValueAxis* ax = axis(a);
    return ax && ax->labelsColor().alpha() > 0;
}

void Chart::rescale() {
    rescalePending_ = false;
    restack();
    // The ranges drawn against each axis: x of everything, y per side; and
    // those of the point markers, with the largest marker's radius.
    Range x, left, right;
    struct Marks {
        Range at;
        double radius = 0;
    } xMarks, leftMarks, rightMarks;
    int barSlots = 0;
    for (int i = 0; i < series_.size(); ++i) {
        if (!entries_[i].active) continue;
        QAbstractSeries* s = series_[i];
        const bool onRight = rAxis_ && s->attachedAxes().contains(rAxis_);
        Range& y = onRight ? right : left;
        if (auto* sc = qobject_cast<QScatterSeries*>(s)) {
            Marks& ym = onRight ? rightMarks : leftMarks;
            const double radius = sc->markerSize() / 2 + 1;
            for (const QPointF& p : sc->points()) {
                xMarks.at.add(p.x());
                ym.at.add(p.y());
            }
            xMarks.radius = std::max(xMarks.radius, radius);
            ym.radius = std::max(ym.radius, radius);
        }
        QList<QXYSeries*> lines;
        if (auto* xy = qobject_cast<QXYSeries*>(s))
            lines = {xy};
        else if (auto* a = qobject_cast<QAreaSeries*>(s))
            lines = {a->upperSeries(), a->lowerSeries()};
        for (QXYSeries* l : lines)
            for (const QPointF& p : l->points()) {
                x.add(p.x());
                y.add(p.y());
            }
        if (qobject_cast<QBarSeries*>(s) && !entries_[i].bars.isEmpty()) {
            barSlots = std::max(barSlots, static_cast<int>(entries_[i].bars.size()));
            y.add(0);
            for (const Bar& b : entries_[i].bars) y.add(b.value);
        }
    }
    if (barAxis_) {
        x = Range{};
        if (barSlots > 0) {
            x.add(-0.5);
            x.add(barSlots - 0.5);
        }
    }
    const bool anything = x.found() || left.found() || right.found();
    const QRectF plot = laidOutPlot();
    auto fit = [&](Axis which, const Range& data, const Marks& marks) {
        QValueAxis* a = axis(which);
        if (!a) return;
        AxisState& st = state(which);
        Range r = data;
        if (st.fromZero && r.found()) r.add(0);
        if (which == Axis::Bottom && barAxis_ && r.found()) {
            st.fullLo = r.lo;
            st.fullHi = r.hi;
            a->setRange(r.lo, r.hi);
        } else if (st.fixed) {
            st.fullLo = st.lo;
            st.fullHi = st.hi;
            setTicksWithin(a, st.lo, st.hi, maxIntervals(which), st.minStep, isBarAxis(a));
        } else if (r.found()) {
            const AxisScale sc = fitAxisScale(r.lo, r.hi, maxIntervals(which), st.minStep);
            // A marker at an end of the range would be cut in half by the
            // edge of the plot: the axis reaches its radius further there.
            double pixels = which == Axis::Bottom ? plot.width() : plot.height();
            if (!(pixels > 20)) pixels = which == Axis::Bottom ? width() - 80.0 : height() - 90.0;
            const double pad = pixels > 20 ? marks.radius * (sc.hi - sc.lo) / pixels : 0;
            const double lo = marks.at.found() && marks.at.lo - sc.lo < pad ? marks.at.lo - pad : sc.lo;
            const double hi = marks.at.found() && sc.hi - marks.at.hi < pad ? marks.at.hi + pad : sc.hi;
            st.fullLo = lo;
            st.fullHi = hi;
            st.fitStep = sc.step;
            applyFit(a, lo, hi, sc.step);
        }
        const bool shown = st.fixed ? anything : r.found();
        st.zoomable = shown;
        showScale(a, shown);
        usedIntervals_[static_cast<std::size_t>(which)] = maxIntervals(which);
    };
    fit(Axis::Bottom, x, xMarks);
    fit(Axis::Left, left, leftMarks);
    fit(Axis::Right, right, rightMarks);
    placeLegend();
}

// A fitted range: with ends on ticks a fixed count of ticks, else (ends moved
// out for the point markers) ticks at the multiples of the step.
void Chart::applyFit(QValueAxis* a, double lo, double hi, double step) {
    a->setRange(lo, hi);
    const double n = (hi - lo) / step;
    if (std::abs(lo / step - std::round(lo / step)) < 1e-9 && std::abs(n - std::round(n)) < 1e-9) {
        a->setTickType(QValueAxis::TicksFixed);
        a->setTickCount(static_cast<int>(std::lround(n)) + 1);
    } else {
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(0);
        a->setTickInterval(step);
    }
    labelTicks(a, lo, hi, step);
}

void Chart::setAxisRange(Axis a, double lo, double hi) {
    if (!axis(a) || !(lo < hi)) return;
    state(a).fixed = true;
    state(a).lo = lo;
    state(a).hi = hi;
    setTicksWithin(axis(a), lo, hi, maxIntervals(a), state(a).minStep, isBarAxis(axis(a)));
    dataChanged();
}

void Chart::setAxisFromZero(Axis a, bool on) {
    if (state(a).fromZero == on) return;
    state(a).fromZero = on;
    dataChanged();
}

void Chart::setAxisWholeNumbers(Axis a, bool on) {
    state(a).minStep = on ? 1 : 0;
    dataChanged();
}

void Chart::setAxisAuto(Axis a) {
    state(a).fixed = false;
    dataChanged();
}

bool Chart::axisFixed(Axis a) const { return state(a).fixed; }

bool Chart::zoomed() const {
    for (Axis which : {Axis::Bottom, Axis::Left, Axis::Right}) {
        const QValueAxis* a = axis(which);
        const AxisState& st = state(which);
        const double eps = 1e-9 * (st.fullHi - st.fullLo);
        if (a && st.zoomable && (a->min() > st.fullLo + eps || a->max() < st.fullHi - eps)) return true;
    }
    return false;
}

// Zooms an axis by `factor` around the fraction `at` of its length, within
// its full range.
void Chart::zoomAxis(Axis which, double factor, double at) {
    QValueAxis* a = axis(which);
    const AxisState& st = state(which);
    if (!a || !st.zoomable) return;
    const double lo = a->min(), hi = a->max();
    const double m = lo + at * (hi - lo);
    double nlo = m - (m - lo) * factor, nhi = m + (hi - m) * factor;
    const double full = st.fullHi - st.fullLo;
    if (nhi - nlo >= full * (1 - 1e-9)) {
        nlo = st.fullLo;
        nhi = st.fullHi;
    } else if (nhi - nlo < full * 1e-6) {
        return;  // deep enough
    } else if (nlo < st.fullLo) {
        nhi += st.fullLo - nlo;
        nlo = st.fullLo;
    } else if (nhi > st.fullHi) {
        nlo -= nhi - st.fullHi;
        nhi = st.fullHi;
    }
    if (nlo == st.fullLo && nhi == st.fullHi && !st.fixed && !(which == Axis::Bottom && barAxis_)) {
        // Back at the full range: the ticks of the fit.
        applyFit(a, nlo, nhi, st.fitStep);
    } else {
        setTicksWithin(a, nlo, nhi, maxIntervals(which), st.minStep, isBarAxis(a));
    }
    if (isBarAxis(a)) orientBarLabels();
}

// ---------------------------------------------------------------- mouse

// The series under a point of the chart and the index of its point (or
// bar) nearest to it; the nearest of all wins, and of equals the one drawn
// last (on top).
QAbstractSeries* Chart::seriesAt(QPointF scenePos, int& index) const {
    QAbstractSeries* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    QChart* c = chart();
    for (auto i = series_.size() - 1; i >= 0; --i) {
        if (!entries_[i].active) continue;
        QAbstractSeries* s = series_[i];
        if (auto* sc = qobject_cast<QScatterSeries*>(s)) {
            const QList<QPointF> pts = sc->points();
            for (int k = 0; k < pts.size(); ++k) {
                const QPointF d = c->mapToPosition(pts[k], s) - scenePos;
                const double dist = std::hypot(d.x(), d.y());
                if (dist <= sc->markerSize() / 2 + kClickReach && dist < bestD) {
                    best = s;
                    bestD = dist;
                    index = k;
                }
            }
        } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            const QList<QPointF> pts = xy->points();
            const double reach = xy->pen().widthF() / 2 + kClickReach;
            for (int k = 0; k < pts.size(); ++k) {
                const QPointF b = c->mapToPosition(pts[k], s);
                const QPointF a = k > 0 ? c->mapToPosition(pts[k - 1], s) : b;
                bool nearerB = true;
                const double dist = segmentDistance(scenePos, a, b, nearerB);
                if (dist <= reach && dist < bestD) {
                    best = s;
                    bestD = dist;
                    index = k > 0 && !nearerB ? k - 1 : k;
                }
            }
        } else if (auto* bs = qobject_cast<QBarSeries*>(s)) {
            const double w = bs->barWidth() / 2;
            const QList<Bar>& bars = entries_[i].bars;
            for (int k = 0; k < bars.size(); ++k) {
                const QRectF bar =
                    QRectF(c->mapToPosition(QPointF(k - w, 0), s), c->mapToPosition(QPointF(k + w, bars[k].value), s))
                        .normalized();
                if (bar.contains(scenePos) && bestD > 0) {
                    best = s;
                    bestD = 0;
                    index = k;
                }
            }
        }
    }
    return best;
}

void Chart::mousePressEvent(QMouseEvent* e) {
    const QPointF p = mapToScene(e->position().toPoint());
    if (e->button() == Qt::LeftButton && chart()->legend()->isVisible() && legendRect().contains(p)) {
        legendDownD_ = p - legendPos_;
        legendDown_ = true;
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        clickDown_ = true;
        clickDownAt_ = e->position();
    }
    QGraphicsView::mousePressEvent(e);
}

void Chart::mouseMoveEvent(QMouseEvent* e) {
    if (legendDown_) {
        setLegendPos(mapToScene(e->position().toPoint()) - legendDownD_);
        e->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(e);
}

void Chart::mouseReleaseEvent(QMouseEvent* e) {
    legendDown_ = false;
    const bool click = clickDown_ && e->button() == Qt::LeftButton &&
                       (e->position() - clickDownAt_).manhattanLength() <= kClickSlop;
    clickDown_ = false;
    QGraphicsView::mouseReleaseEvent(e);
    if (!click) return;
    int index = -1;
    if (QAbstractSeries* s = seriesAt(mapToScene(e->position().toPoint()), index)) emit seriesClicked(s, index);
}

void Chart::leaveEvent(QEvent* e) {
    legendDown_ = false;
    clickDown_ = false;
    QChartView::leaveEvent(e);
}

void Chart::resizeEvent(QResizeEvent* e) {
    QChartView::resizeEvent(e);
    placeLegend();
    // A size that allows another number of tick labels refits the axes.
    for (Axis a : {Axis::Left, Axis::Right, Axis::Bottom})
        if (maxIntervals(a) != usedIntervals_[static_cast<std::size_t>(a)]) {
            dataChanged();
            break;
        }
}

// Each notch zooms in (away from the user: forward) or out around the mouse;
// the wheel never scrolls the view.
void Chart::wheelEvent(QWheelEvent* e) {
    e->accept();
    const double notches = e->angleDelta().y() / 120.0;
    const QRectF plot = chart()->plotArea();
    if (notches == 0 || plot.width() <= 0 || plot.height() <= 0) return;
    const double factor = std::pow(kWheelZoom, notches);
    const QPointF p = mapToScene(e->position().toPoint());
    const double fx = std::clamp((p.x() - plot.left()) / plot.width(), 0.0, 1.0);
    const double fy = std::clamp((plot.bottom() - p.y()) / plot.height(), 0.0, 1.0);
    zoomAxis(Axis::Bottom, factor, fx);
    zoomAxis(Axis::Left, factor, fy);
    zoomAxis(Axis::Right, factor, fy);
}

}  // namespace kv::gui::ui
