// The perturbation window's drawing routines: which series of the three
// charts are active, with which points, legend entries and titles, after
// each step. The points are the analysis's plain results.
#include "perturbation/perturb_window.h"

namespace kv::gui::perturbation {

namespace {

using SeriesList = std::initializer_list<QAbstractSeries*>;

// Reserves the full size first so the loop does not reallocate; an empty result gives an empty
// list.
QList<QPointF> points(const kv::perturbation::Points& p) {
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(p.size()));
    for (const auto& q : p) out.append(QPointF(q.x, q.y));
    return out;
}

// A scatter marker has a fill and a border, so both are set, and the legend text takes the same
// colour.
void colour(ui::Chart* c, QScatterSeries* s, QColor col) {
    s->setColor(col);
    s->setBorderColor(col);
    c->setLegendTextColour(s, col);
}

void setActive(ui::Chart* c, SeriesList series, bool on) {
    for (QAbstractSeries* s : series) c->setActive(s, on);
}

void showLegend(ui::Chart* c, SeriesList series, bool on) {
    for (QAbstractSeries* s : series) c->setLegendEntryVisible(s, on);
}

// Activates the series as well as giving it points. The plot routines rely on this: they switch
// off the series a chart may still show from another step, and filling one brings it back.
void fill(ui::Chart* c, QXYSeries* s, const kv::perturbation::Points& p) {
    c->setActive(s, true);
    c->setPoints(s, points(p));
}

const char* const kDfiTitle = "Daily feed intake (kg/day)";

}  // namespace

// DfiSeries1 and CfiSeries1 are missing from the switch-off lists because both are filled below.
// No legend is shown for a bare record.
void TPerturb::plotRecord(const kv::perturbation::Points& dfi, const kv::perturbation::Points& cfi) {
    Chart1->setTitle(kDfiTitle);
    setActive(Chart1, {DfiSeries2, DfiSeries3, DFISeries4, DFISeries5}, false);
    setActive(Chart2, {CfiSeries2, CfiSeries3, CFISeries4}, false);
    showLegend(Chart1, {DfiSeries1, DfiSeries2, DfiSeries3, DFISeries4}, false);
    showLegend(Chart2, {CfiSeries1, CfiSeries2, CfiSeries3, CFISeries4}, false);
    colour(Chart1, DfiSeries1, Qt::red);
    fill(Chart1, DfiSeries1, dfi);
    colour(Chart2, CfiSeries1, Qt::red);
    fill(Chart2, CfiSeries1, cfi);
}

void TPerturb::MeasuredPlot() { plotRecord(analysis_->measuredDfi(), analysis_->measuredCfi()); }

void TPerturb::AfterMissingPlot() { plotRecord(analysis_->afterMissingDfi(), analysis_->afterMissingCfi()); }

// The step number counts from 1, so the number of steps names the last one: with 4 steps, step 4
// is the final state.
void TPerturb::drawStep(int run, int step) {
    const auto c = analysis_->stepChart(run, step);
    Chart1->setTitle(kDfiTitle);
    setActive(Chart1, {DfiSeries2, DfiSeries3, DFISeries4, DFISeries5}, false);
    setActive(Chart2, {CfiSeries2, CfiSeries3, CFISeries4}, false);
    showLegend(Chart1, {DfiSeries1, DfiSeries3, DFISeries4}, true);
    showLegend(Chart2, {CfiSeries1, CfiSeries3, CFISeries4}, true);

    fill(Chart1, DfiSeries1, c.dfi);
    fill(Chart2, CfiSeries1, c.cfi);
    colour(Chart1, DFISeries4, Qt::black);
    Chart1->setLegendText(DFISeries4, "DFI - remaining");
    fill(Chart1, DFISeries4, c.remainingDfi);
    colour(Chart2, CFISeries4, Qt::black);
    // Sets the text again on each draw, because perturbPlot uses the same series under another
    // legend text.
    Chart2->setLegendText(CFISeries4, "CFI - remaining");
    fill(Chart2, CFISeries4, c.remainingCfi);
    fill(Chart1, DfiSeries3, c.ttcDfi);
    fill(Chart2, CfiSeries3, c.ttcCfi);
}

// Turns Chart1 from intake to percentages. CfiSeries1 is neither switched off nor filled here, so
// Chart2 keeps the points it got from the last plot.
void TPerturb::perturbPlot1() {
    const auto c = analysis_->deviationChart();
    Chart1->setTitle("Difference between CFI and TTC (%)");
    setActive(Chart1, {DfiSeries1, DfiSeries2, DfiSeries3, DFISeries4, DFISeries5}, false);
    setActive(Chart2, {CfiSeries2, CfiSeries3, CFISeries4}, false);
    showLegend(Chart1, {DfiSeries1, DfiSeries2, DfiSeries3, DFISeries4}, false);
    showLegend(Chart2, {CfiSeries1, CfiSeries2, CfiSeries3, CFISeries4}, false);

    Chart1->setLegendText(DfiSeries2, "");
    fill(Chart1, DfiSeries2, c.zero);
    fill(Chart1, DfiSeries3, c.smoothed);
    // Brings back two of the entries hidden just above, for the two series that stay on Chart2.
    Chart2->setLegendEntryVisible(CfiSeries3, true);
    Chart2->setLegendEntryVisible(CfiSeries1, true);
    fill(Chart2, CfiSeries3, c.ttcCfi);
    Chart1->clear(DfiSeries1);
}

// Draws over what perturbPlot1 left and touches only the fourth series of each chart, so another
// pick replaces the earlier perturbation and the curves behind it stay.
void TPerturb::perturbPlot(int k) {
    const auto c = analysis_->perturbChart(k);
    Chart2->clear(CFISeries4);
    Chart2->setLegendEntryVisible(CFISeries4, true);
    Chart2->setLegendText(CFISeries4, "CFI - perturbation");
    fill(Chart2, CFISeries4, c.cfi);
    Chart1->clear(DFISeries4);
    colour(Chart1, DFISeries4, Qt::black);
    fill(Chart1, DFISeries4, c.samples);
}

void TPerturb::drawResponse() {
    const auto c = analysis_->responseChart();
    Chart1->setTitle(kDfiTitle);
    // Removes what perturbPlot and the zero line added; the other Chart2 series stay as they were.
    Chart2->setActive(CFISeries4, false);
    Chart1->setActive(DFISeries4, false);
    Chart1->setActive(DfiSeries2, false);
    // Only the first pair spells out its type; the other two convert to it. The pointers lead into
    // c, which outlives the loop.
    for (auto [s, p] : {std::pair<QXYSeries*, const kv::perturbation::Points*>{DfiSeries1, &c.dfi},
                        {DfiSeries3, &c.ttcDfi},
                        {DFISeries5, &c.dfiSim}}) {
        Chart1->setLegendEntryVisible(s, true);
        fill(Chart1, s, *p);
    }
    Chart2->setLegendEntryVisible(CfiSeries2, true);
    fill(Chart2, CfiSeries2, c.cfiSim);

    // Chart3 is filled even while hidden, so Button6Click only has to swap the charts.
    fill(Chart3, LineSeries2, c.resilience);
    fill(Chart3, LineSeries1, c.resistance);
    Chart3->setLegendEntryVisible(LineSeries1, true);
    Chart3->setLegendEntryVisible(LineSeries2, true);
    Chart3->setLegendEntryVisible(PointSeries1, false);
    Chart3->setLegendEntryVisible(PointSeries2, false);
}

}  // namespace kv::gui::perturbation
