#pragma once
// A chart of x-y series over Qt Charts: line and point series, a title, a
// bottom, left and optional right axis with titles and ranges, and a legend
// that floats over the plot at a chosen position and can be dragged with the
// mouse. Series are made once and then cleared, refilled, shown or hidden;
// a hidden ("inactive") series is drawn nowhere, also not in the legend.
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
    enum class Axis { Left, Right };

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
    void setActive(QXYSeries* s, bool on);
    bool isActive(QXYSeries* s) const;
    // Makes every series inactive.
    void hideAll();

    void setLegendText(QXYSeries* s, const QString& t);
    QString legendText(QXYSeries* s) const;
    void setLegendEntryVisible(QXYSeries* s, bool on);
    // Whether the entry of s can be seen: active, entry shown, text not empty.
    bool legendEntryShown(QXYSeries* s) const;
    void setLegendTextColour(QXYSeries* s, QColor c);
    QColor legendTextColour(QXYSeries* s) const;

    // Fits the axis ranges to the points of the active series (with a small
    // margin); an axis without points keeps 0..1.
    void rescale();
    void setAxisRange(Axis axis, double lo, double hi);
    void setBottomRange(double lo, double hi);

    // Top-left corner of the legend in chart pixels. Until it is placed
    // (setLegendPos or a drag) the legend sits at (65, 55), moved right or
    // down just enough to stay inside the plot area, clear of the axis labels.
    QPointF legendPos() const { return legendPos_; }
    void setLegendPos(QPointF p);
    QRectF legendRect() const;
    bool legendDragging() const { return legendDown_; }

    const QList<QXYSeries*>& allSeries() const { return series_; }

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
    void attach(QXYSeries* s, const QString& text, Axis axis);
    void updateLegend();
    void placeLegend();
    Entry& entry(QXYSeries* s);
    const Entry* findEntry(QXYSeries* s) const;

    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    QValueAxis* rAxis_ = nullptr;
    QList<QXYSeries*> series_;
    QList<Entry> entries_;
    QPointF legendPos_{65, 55};
    bool legendPlaced_ = false;  // set by setLegendPos or a drag
    bool legendDown_ = false;
    QPointF legendDownD_;
};

}  // namespace kv::gui::ui
