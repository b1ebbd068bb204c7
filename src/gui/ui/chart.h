#pragma once
// A chart over Qt Charts: line and point series (solid, dashed, dotted or
// dash-dot lines), stacked areas and labelled bars, a title, a bottom, left
// and optional right axis with titles and ranges, and a legend that floats
// over the plot and can be dragged with the mouse. Series are made once and
// then cleared, refilled, shown or hidden, or removed for good; a hidden
// ("inactive") series is drawn nowhere, also not in the legend.
//
// The mouse: a click on a point, a line or a bar reports the series and the
// index of the point nearest to the click (seriesClicked); each notch of the
// wheel zooms both axes around the mouse by a fixed factor, in or out, out
// as far as the full range of the data at most (no panning).
//
// Readability is the chart's own business, so windows need not care:
//  - the axes follow the data of the active series (ends on ticks, at most
//    one tick step beyond the data) after every change of points or
//    activity, unless a window fixed an axis with setAxisRange;
//  - with nothing drawn the chart shows its title only: no empty grid, and
//    an axis shows its title only with its scale;
//  - the legend stays clear of what is drawn: until the user drags it, it
//    takes the first free corner of the plot (top left first), with a
//    smaller font if need be, and else sits beside the plot.
#include <array>
#include <map>

#include <QAreaSeries>
#include <QBarSeries>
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

    // An area stacked on the areas added before it (the first lies on 0):
    // its own values are given with setPoints/append, point i resting on
    // point i of the area below. Drawn without an outline.
    QAreaSeries* addStackedAreaSeries(const QString& legendText, QColor colour = QColor(), Axis axis = Axis::Left);
    // Bars at the positions 0, 1, 2 ... of the bottom axis, each labelled
    // under it with its own text (labels may repeat); `width` is the bar's
    // share of its slot. A chart with bars has a bottom axis of these labels;
    // when a label is wider than its slot, all stand on end (the bottom
    // axis' labelsAngle() is -90), so none is cut short.
    QBarSeries* addBarSeries(const QString& legendText, QColor colour = QColor(), double width = 0.95);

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
    // The same for an area, with its own (unstacked) values.
    void setPoints(QAreaSeries* s, const QList<QPointF>& values);
    void append(QAreaSeries* s, double x, double y);
    void clear(QAreaSeries* s);
    QList<QPointF> areaValues(QAreaSeries* s) const;
    // The bars of a bar series, replaced at once or added one by one.
    struct Bar {
        QString label;
        double value = 0;
    };
    void setBars(QBarSeries* s, const QList<Bar>& bars);
    void appendBar(QBarSeries* s, const QString& label, double value);
    void clear(QBarSeries* s);
    QList<Bar> bars(QBarSeries* s) const;
    // Writes each bar's value over it (at most six significant digits).
    void setBarValueLabels(QBarSeries* s, bool on);
    // Removes the points of every series.
    void clearAll();

    // The pen of a line series: Qt::SolidLine, DashLine, DotLine or
    // DashDotLine.
    void setLineStyle(QXYSeries* s, Qt::PenStyle style);
    Qt::PenStyle lineStyle(QXYSeries* s) const;

    // Takes a series off the chart and frees it.
    void removeSeries(QAbstractSeries* s);
    void removeAllSeries();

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
    // The text is written in c, darker where c is too light to read on white
    // (readableOnWhite).
    void setLegendTextColour(QAbstractSeries* s, QColor c);
    QColor legendTextColour(QAbstractSeries* s) const;

    // Fits the axes that no window fixed to the points of the active series
    // now (it happens by itself after each change, on the next turn of the
    // event loop). An axis without points shows no scale.
    void rescale();
    // Fixes an axis to lo..hi: it stays so until setAxisAuto. The bottom
    // axis of a chart with bars always spans its bars.
    void setAxisRange(Axis axis, double lo, double hi);
    void setBottomRange(double lo, double hi) { setAxisRange(Axis::Bottom, lo, hi); }
    // Lets an axis follow the data again.
    void setAxisAuto(Axis axis);
    bool axisFixed(Axis axis) const;
    // Ticks of the axis on whole numbers only (a step of at least 1), as an
    // axis of counts wants.
    void setAxisWholeNumbers(Axis axis, bool on);
    // A fitted axis reaches 0 also when the data do not (a stacked plot
    // rests on 0).
    void setAxisFromZero(Axis axis, bool on);
    // Whether an axis shows its scale (labels and grid): not while nothing
    // is drawn against it.
    bool axisScaleShown(Axis axis) const;

    // Top-left corner of the legend in chart pixels. Until it is placed
    // (setLegendPos or a drag) the legend sits at (65, 55), moved right or
    // down just enough to stay inside the plot area, unless it would cover
    // what is drawn there (see above). A placed legend stays over the plot
    // where it fits there, and never leaves the chart.
    QPointF legendPos() const { return legendPos_; }
    void setLegendPos(QPointF p);
    // The page the chart shows (a window's own page number; 0 at first): a
    // legend placed on one page keeps that place on that page only, and on a
    // page where it was not placed it finds its own place.
    void setLegendPage(int page);
    int legendPage() const { return page_; }
    // The colour c, darkened as far as needed to read as text on white (a
    // contrast of 3 : 1): legend texts of light series use it.
    static QColor readableOnWhite(QColor c);
    QRectF legendRect() const;
    bool legendDragging() const { return legendDown_; }
    // Whether the legend sits beside the plot because no corner of the plot
    // was free.
    bool legendBesidePlot() const { return dockWidth_ > 0; }
    // Where the legend goes when no corner of the plot is free: beside the
    // plot (one entry a line), or below it, its entries in rows across the
    // chart (for charts too narrow to give up a column, and long titles).
    enum class LegendDock { Beside, Below };
    void setLegendDock(LegendDock d);
    bool legendBelowPlot() const { return dockHeight_ > 0; }

    const QList<QAbstractSeries*>& allSeries() const { return series_; }

    // Many changes at once (a whole page drawn): while a batch is open the
    // legend is not laid out after each change but once, when the last open
    // batch ends.
    class Batch {
    public:
        explicit Batch(Chart* c) : c_(c) { ++c_->batch_; }
        ~Batch() { c_->endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Chart* c_;
    };

    // Zoom factor of one wheel notch (in; out is its inverse).
    static constexpr double kWheelZoom = 0.8;
    // Whether the wheel zoomed in: the axes show less than the full range.
    bool zoomed() const;

signals:
    // The left button was clicked (pressed and released in place) on a
    // point, a line or a bar of an active series: `index` is the point or
    // bar nearest to the click. Areas are not clickable.
    void seriesClicked(QAbstractSeries* series, int index);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    struct Entry {
        bool active = true;
        bool legendShown = true;
        QString text;
        QList<QPointF> values;  // an area's own values
        QList<Bar> bars;
    };
    struct AxisState {
        bool fixed = false;
        double lo = 0;
        double hi = 1;
        // The range the wheel zooms within: as fixed or as fitted.
        bool zoomable = false;
        double fullLo = 0;
        double fullHi = 1;
        double minStep = 0;  // 1: ticks on whole numbers only
        bool fromZero = false;
        double fitStep = 0.2;  // the tick step of the last fit
    };
    void attach(QAbstractSeries* s, const QString& text, Axis axis);
    void watch(QXYSeries* s);
    void dataChanged();
    void restack();
    void useBarAxis();
    void setBarLabels();
    void orientBarLabels();
    QAbstractSeries* seriesAt(QPointF scenePos, int& index) const;
    void zoomAxis(Axis a, double factor, double at);
    void updateLegend();
    void placeLegend();
    void endBatch();
    bool legendFits(const QRectF& r, const QRectF& plot) const;
    void setDockWidth(double w);
    void setDock(double width, double height);
    // The most tick intervals an axis gets: about one label per 45 pixels
    // across and per 25 pixels up, 2 to 8.
    int maxIntervals(Axis a) const;
    QFont legendFont(bool small) const;
    // The legend at pos with its entries one a line, in the full or the
    // smaller font.
    QRectF legendRectFor(QPointF pos, bool small) const;
    // The room the shown entries take one a line, read from the legend's
    // own layout: an entry is higher than its text by its marker and the
    // text's margins, in proportions that change with the font, and a
    // legend lower than its entries starts a second column in which the
    // texts are cut short. Kept until the entries change.
    QSizeF laidOutColumn(bool small) const;
    QSizeF rowsBelow(double across);
    QPointF keptInside(QPointF p, const QRectF& plot) const;
    Entry& entry(QAbstractSeries* s);
    const Entry* findEntry(QAbstractSeries* s) const;
    QValueAxis* axis(Axis a) const;
    bool isBarAxis(const QValueAxis* a) const { return barAxis_ && a == xAxis_; }
    void applyFit(QValueAxis* a, double lo, double hi, double step);
    AxisState& state(Axis a);
    const AxisState& state(Axis a) const;
    void showScale(QValueAxis* a, bool on);
    QRectF laidOutPlot() const;

    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    QValueAxis* rAxis_ = nullptr;
    AxisState xState_, yState_, rState_;
    QColor labelColour_;
    QList<QAbstractSeries*> series_;
    QList<Entry> entries_;
    QPointF legendPos_{65, 55};
    QFont legendFont_;
    QMargins laidOutMargins_;  // the margins plotArea() was last laid out with
    bool legendSmall_ = false;
    bool legendPlaced_ = false;  // set by setLegendPos or a drag
    int page_ = 0;
    std::map<int, QPointF> placedOn_;  // the legend's place by hand, by page
    bool legendDown_ = false;
    QPointF legendDownD_;
    bool clickDown_ = false;  // a left press away from the legend
    QPointF clickDownAt_;
    bool barAxis_ = false;    // the bottom axis labels bars
    double dockWidth_ = 0;  // room made beside the plot for the legend
    double dockHeight_ = 0;  // room made below the plot for the legend
    LegendDock dock_ = LegendDock::Beside;
    QRectF belowRect_;       // the legend's place when docked below
    // laidOutColumn by font (full, smaller): the shown entries it was read
    // for, and the room they take.
    mutable std::array<std::pair<QString, QSizeF>, 2> columnRoom_;
    std::array<int, 3> usedIntervals_{8, 8, 8};  // tick intervals allowed at the last fit, by Axis
    bool placing_ = false;
    int batch_ = 0;             // open batches
    bool legendDirty_ = false;  // the legend waits for the batch to end
    bool rescalePending_ = false;
};

}  // namespace kv::gui::ui
