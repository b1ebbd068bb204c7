#pragma once
// A chart of x-y series over Qt Charts: line and point series, a title, a
// bottom, left and optional right axis with titles and ranges, and a legend
// that floats over the plot and can be dragged with the mouse. Series are
// made once and then cleared, refilled, shown or hidden; a hidden
// ("inactive") series is drawn nowhere, also not in the legend.
//
// Readability is the chart's own business, so windows need not care:
//  - the axes follow the data of the active series (ends on ticks, at most
//    one tick step beyond the data) after every change of points or
//    activity, unless a window fixed an axis with setAxisRange;
//  - with nothing drawn the chart shows its titles only, no empty grid;
//  - the legend stays clear of what is drawn: until the user drags it, it
//    takes the first free corner of the plot (top left first), with a
//    smaller font if need be, and else sits beside the plot.
#include <QChartView>
#include <QColor>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QScatterSeries>
#include <QValueAxis>

namespace kv::gui::ui {

class Chart : public QChartView {
    Q_OBJECT
public:
    enum class Axis { Left, Right, Bottom };

    explicit Chart(QWidget* parent = nullptr);

    QLineSeries* addLineSeries(const QString& legendText, QColor colour, int width = 2, Axis axis = Axis::Left);
    // Points drawn as circles of `size` pixels.
    QScatterSeries* addPointSeries(const QString& legendText, QColor colour, double size = 5,
                                   Axis axis = Axis::Left);

    // Title lines (joined with line breaks).
    void setTitle(const QString& title);
    QString title() const;
    void setBottomAxisTitle(const QString& t) { xAxis_->setTitleText(t); }
    void setLeftAxisTitle(const QString& t) { yAxis_->setTitleText(t); }
    void setRightAxisTitle(const QString& t);
    QString bottomAxisTitle() const { return xAxis_->titleText(); }
    QString leftAxisTitle() const { return yAxis_->titleText(); }
    QValueAxis* bottomAxis() const { return xAxis_; }
    QValueAxis* leftAxis() const { return yAxis_; }
    QValueAxis* rightAxis() const { return rAxis_; }

    // Replaces all points of a series at once; append adds one.
    void setPoints(QXYSeries* s, const QList<QPointF>& pts);
    void append(QXYSeries* s, double x, double y);
    void clear(QXYSeries* s);
    // Removes the points of every series.
    void clearAll();

    // Active: drawn on the plot (and in the legend if its entry is shown).
    void setActive(QAbstractSeries* s, bool on);
    bool isActive(QAbstractSeries* s) const;
    // Makes every series inactive.
    void hideAll();

    void setLegendText(QAbstractSeries* s, const QString& t);
    QString legendText(QAbstractSeries* s) const;
    void setLegendEntryVisible(QAbstractSeries* s, bool on);
    // Whether the entry of s can be seen: active, entry shown, text not empty.
    bool legendEntryShown(QAbstractSeries* s) const;
    void setLegendTextColour(QAbstractSeries* s, QColor c);
    QColor legendTextColour(QAbstractSeries* s) const;

    // Fits the axes that no window fixed to the points of the active series
    // now (it happens by itself after each change, on the next turn of the
    // event loop). An axis without points shows no scale.
    void rescale();
    // Fixes an axis to lo..hi: it stays so until setAxisAuto.
    void setAxisRange(Axis axis, double lo, double hi);
    void setBottomRange(double lo, double hi) { setAxisRange(Axis::Bottom, lo, hi); }
    // Lets an axis follow the data again.
    void setAxisAuto(Axis axis);
    bool axisFixed(Axis axis) const;
    // Whether an axis shows its scale (labels and grid): not while nothing
    // is drawn against it.
    bool axisScaleShown(Axis axis) const;

    // Top-left corner of the legend in chart pixels. Until it is placed
    // (setLegendPos or a drag) the legend sits at (65, 55), moved right or
    // down just enough to stay inside the plot area, unless it would cover
    // what is drawn there (see above).
    QPointF legendPos() const { return legendPos_; }
    void setLegendPos(QPointF p);
    QRectF legendRect() const;
    bool legendDragging() const { return legendDown_; }
    // Whether the legend sits beside the plot because no corner of the plot
    // was free.
    bool legendBesidePlot() const { return dockWidth_ > 0; }

    const QList<QAbstractSeries*>& allSeries() const { return series_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Entry {
        bool active = true;
        bool legendShown = true;
        QString text;
    };
    struct AxisState {
        bool fixed = false;
        double lo = 0;
        double hi = 1;
    };
    void attach(QAbstractSeries* s, const QString& text, Axis axis);
    void watch(QXYSeries* s);
    void dataChanged();
    void updateLegend();
    void placeLegend();
    bool legendFits(const QRectF& r, const QRectF& plot) const;
    void setDockWidth(double w);
    QFont legendFont(bool small) const;
    QRectF legendRectFor(QPointF pos, const QFont& f) const;
    Entry& entry(QAbstractSeries* s);
    const Entry* findEntry(QAbstractSeries* s) const;
    QValueAxis* axis(Axis a) const;
    AxisState& state(Axis a);
    const AxisState& state(Axis a) const;
    void showScale(QValueAxis* a, bool on);

    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    QValueAxis* rAxis_ = nullptr;
    AxisState xState_, yState_, rState_;
    QColor labelColour_;
    QList<QAbstractSeries*> series_;
    QList<Entry> entries_;
    QPointF legendPos_{65, 55};
    QFont legendFont_;
    bool legendSmall_ = false;
    bool legendPlaced_ = false;  // set by setLegendPos or a drag
    bool legendDown_ = false;
    QPointF legendDownD_;
    double dockWidth_ = 0;  // room made beside the plot for the legend
    bool placing_ = false;
    bool rescalePending_ = false;
};

}  // namespace kv::gui::ui
