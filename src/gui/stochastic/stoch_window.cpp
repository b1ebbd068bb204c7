#include "stochastic/stoch_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineSeries>
#include <QScatterSeries>
#include <algorithm>

#include "app/format.h"
#include "ui/axis_scale.h"
#include "ui/decimal_separator.h"
#include "ui/message_dlg.h"
#include "ui/widgets_util.h"
#include "ui/window_title.h"

namespace kv::gui::stochastic {

namespace ks = kv::stochastic;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A quantile's percentage as the window shows its numbers ("2,5%" under a
// decimal comma).
QString percent(double p) { return qs(format_float("%.1f%%", p, ui::decimalSeparator().toLatin1())); }

QList<QPointF> qpoints(const ks::PointList& pts) {
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(pts.size()));
    for (const auto& p : pts) out.append(QPointF(p.x, p.y));
    return out;
}

constexpr const char* kPigRow = "kvPigRow";

// One pig's line: no legend entry, solid when the pig is included, dotted
// when not; it carries the pig's table row.
// On the population chart the pigs are a quiet background for the quantile
// curves; elsewhere each pig has a colour of its own.
QLineSeries* addPigLine(ui::Chart* chart, int r, bool included, const QList<QPointF>& pts, bool quiet = false) {
    static const QColor palette[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44},  {214, 39, 40},
                                     {148, 103, 189}, {140, 86, 75},  {227, 119, 194}, {127, 127, 127},
                                     {188, 189, 34},  {23, 190, 207}};
    const QColor colour = quiet ? QColor(150, 172, 204) : palette[(r - 1) % 10];
    QLineSeries* s = chart->addLineSeries(QString(), colour, 2);
    s->setProperty(kPigRow, r);
    chart->setLegendEntryVisible(s, false);
    chart->setLineStyle(s, included ? Qt::SolidLine : Qt::DotLine);
    chart->setPoints(s, pts);
    return s;
}

// Fixes the axes of a scatter plot a little beyond its points: points on the
// extremes of the data would otherwise sit on the frame of the plot, half cut
// off and hard to click. The ends stay on ticks.
void fitScatterAxes(ui::Chart* chart, const QList<QPointF>& pts) {
    for (const ui::Chart::Axis axis : {ui::Chart::Axis::Bottom, ui::Chart::Axis::Left}) {
        if (pts.isEmpty()) {
            chart->setAxisAuto(axis);
            continue;
        }
        const auto coord = [axis](const QPointF& p) { return axis == ui::Chart::Axis::Bottom ? p.x() : p.y(); };
        double lo = coord(pts.front()), hi = lo;
        for (const QPointF& p : pts) {
            lo = std::min(lo, coord(p));
            hi = std::max(hi, coord(p));
        }
        const double pad = hi > lo ? 0.04 * (hi - lo) : lo != 0 ? 0.1 * std::abs(lo) : 1;
        const ui::AxisScale sc = ui::fitAxisScale(lo - pad, hi + pad);
        chart->setAxisRange(axis, sc.lo, sc.hi);
    }
}

void warn(QWidget* parent, const QString& text, const QString& title) {
    MyMessageDlg(text, mtWarning, {mbOK}, {QStringLiteral("OK")}, title, parent);
}

// Selects `item` in a group where nothing is selected yet: the page's
// default. A choice the user made stays.
void selectDefault(ui::RadioGroup* group, int item) {
    if (group->ItemIndex() < 0) group->setItemIndex(item);
}

}  // namespace

TStoch::TStoch(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)),
      store_(store),
      folder_(std::move(folder)),
      session_(std::make_unique<ks::StochSession>(store_, folder_)) {
    buildControls();
}

TStoch::~TStoch() = default;

// ---------------------------------------------------------------- activation

void TStoch::FormActivate() { activate(); }

void TStoch::ButtonRefreshClick() {
    if (const std::string why = session_->refresh_refusal(); !why.empty()) {
        warn(this, qs(why), QStringLiteral("Refresh"));
        return;
    }
    activate();
}

bool TStoch::activate() {
    setWindowTitle(ui::toolWindowTitle(QString::fromUtf8(ks::window_name)));
    try {
        // Feed lines that do not read: the other feeds and the plans are
        // read; building the table refuses a plan that needs such a feed.
        if (const std::string unread = session_->read_inputs(); !unread.empty())
            warn(this, qs(unread), QStringLiteral("Feed table"));
        if (!listColumnsMade_) {
            ListViewParStat->setHeaderLabels({"Parameter", "n", "mean", "sd", "min", "median", "max"});
            const int widths[] = {80, 40, 100, 100, 100, 100, 100};
            for (int c = 0; c < 7; ++c) {
                ListViewParStat->setColumnWidth(c, widths[c]);
                ListViewParStat->headerItem()->setTextAlignment(c, Qt::AlignCenter);
            }
        }
        // The plan box is filled again at every build: Refresh reads the plans anew.
        ComboBoxFeedSequence->clear();
        for (const auto& item : session_->loadCombobox()) ComboBoxFeedSequence->addItem(qs(item));
        ID_Grid->setColumnWidth(0, 28);
        for (int c = 1; c < 8; ++c) ID_Grid->setCells(c, 0, QString::fromUtf8(ks::StochSession::grid_header[c]));
        if (!DataInit()) return false;
    } catch (...) {
        // A read or model set-up error: nothing half-built stays open.
        reportUnhandledException(std::current_exception());
        close();
        return false;
    }
    if (!listColumnsMade_) {
        ListViewConf->setHeaderLabels({"Trait", percent(2.5), "25%", "median", "75%", percent(97.5)});
        ListViewConf->setColumnWidth(0, 180);  // the trait with its unit
        for (int c = 1; c < 6; ++c) ListViewConf->setColumnWidth(c, 84);
        for (int c = 0; c < 6; ++c) ListViewConf->headerItem()->setTextAlignment(c, Qt::AlignCenter);
        listColumnsMade_ = true;
    }
    Panel2->setEnabled(false);
    return true;
}

bool TStoch::DataInit() {
    const ks::BuildOutcome b = session_->DataInit();
    notes_.clear();
    refitNote_.clear();
    showNotes();
    showDataSet();
    fillGrid();
    ListViewConf->clear();
    LabelQ->clear();
    if (!b.enough_pigs) {
        warn(this, QString::fromUtf8(ks::too_few_pigs_message), QString());
        close();
        return false;
    }
    if (!b.warning.empty()) warn(this, qs(b.warning), QString::fromUtf8(ks::failure_title));

    ListViewParStat->clear();
    EditSampleSize->setText(QString::number(session_->pigs.included_count()));
    ComboBoxRuns->setCurrentIndex(0);
    PageControl1->setVisible(true);
    CheckBoxRandomPrepared->setChecked(false);
    CheckBoxQuantiles->setChecked(false);
    Chart1->setVisible(true);
    Chart1->setTitle(QString());
    Chart1->clear(BarSeries1);
    Chart1->setActive(BarSeries1, false);

    showAgeWindow();

    // The choices of the pages stay what the user made them while the
    // window is open, also over a rebuild; the first build takes the first items.
    selectDefault(RadioGroup2, 0);
    ElozetesAbra();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetData);
    }
    PageControl1Change();
    return true;
}

// The data set and the plan of the pigs listed; no plan while none is
// listed after their fits were cleared.
void TStoch::showDataSet() {
    LabelFileName->setText(qs(session_->Animal_fname()));
    const int plan = session_->FeedSequence;
    ComboBoxFeedSequence->setCurrentIndex(plan >= 1 && plan < ComboBoxFeedSequence->count() ? plan : -1);
}

void TStoch::showAgeWindow() {
    const ks::AgeWindow& w = session_->population.window;
    QString note = w.empty() ? QStringLiteral("The pigs have no common age window before age 480.")
                             : QStringLiteral("Common age window: %1 to %2 d").arg(w.first_age()).arg(w.last_age());
    if (w.cut && !w.empty()) note += QStringLiteral("\n") + QString::fromUtf8(ks::window_cut_note);
    LabelWindow->setText(note);
}

void TStoch::addNote(const std::string& note) {
    notes_ = notes_.isEmpty() ? qs(note) : notes_ + "\n" + qs(note);
    showNotes();
}

void TStoch::showNotes() {
    const QString text = notes_.isEmpty() || refitNote_.isEmpty() ? notes_ + refitNote_ : notes_ + "\n" + refitNote_;
    LabelPlanNote->setText(text);
    LabelPlanNote->setVisible(!text.isEmpty());
}

// The window simulates nothing after its build: a change of the plan its
// pigs were fitted under is only told, and its runs stay what they are.
void TStoch::plansChanged(const PlanChange& change, const PlanTable&, int) {
    if (!firstActivationDone()) return;
    const std::string note = session_->follow_plan_change(change);
    if (note.empty()) return;
    notes_ = qs(note);
    showNotes();
}

// As a plan change: the feeds are taken for the next build, and a change of
// the diets the pigs' runs were made under is only told.
void TStoch::feedsChanged(const FeedChange& change) {
    if (!firstActivationDone()) return;
    std::string note;
    safely([&] { note = session_->follow_feed_change(change); });
    if (!note.empty()) addNote(note);
}

// The pigs whose fits were cleared leave the table, the statistics and every
// chart at once; the quantiles, drawn from the pigs before, go with them.
void TStoch::fitsCleared(Species species, const QString& why) {
    if (species != Species::pig || !firstActivationDone()) return;
    const std::string note = session_->drop_cleared_pigs(why.toStdString());
    if (note.empty()) return;
    refitNote_ = qs(session_->refitted_note());
    addNote(note);
    showDataSet();
    fillGrid();
    showAgeWindow();
    // The sample is what stays included, on every page.
    EditSampleSize->setText(QString::number(session_->pigs.included_count()));
    CheckBoxRandomPrepared->setChecked(false);
    CheckBoxQuantiles->setChecked(false);
    RadioGroup2Click();
    RadioGroupScX1Click();
    RadioGroupSc2XClick();
    RadioGroupSim1Click();
    RadioGroupSim2Click();
    PageControl1Change();
}

void TStoch::fitsAccepted(Species species) {
    if (species != Species::pig || !firstActivationDone()) return;
    refitNote_ = qs(session_->refitted_note());
    showNotes();
}

void TStoch::limitsChanged(Species species) {
    if (species != Species::pig || !firstActivationDone()) return;
    session_->judge_limits();
    for (int r = 1; r <= session_->pigs.ParT_size(); ++r) showRow(r);
    ui::showEveryColumnWhole(ID_Grid, kGridLeastWidth);
    showOnLimitNote();
}

// A parameter is shown as the parameter estimation's grid shows it: marked
// with the limit its fit ended on, or framed in red where the limits in use
// exclude it.
void TStoch::showRow(int r) {
    const auto cells = session_->grid_row(r);
    for (int c = 0; c < 8; ++c) {
        ID_Grid->setCells(c, r, qs(cells[static_cast<std::size_t>(c)]), qs(session_->grid_cell_note(c, r)));
        ID_Grid->setCellWarning(c, r, qs(session_->grid_cell_warning(c, r)));
    }
}

void TStoch::fillGrid() {
    const int n = session_->pigs.ParT_size();
    ID_Grid->setRowCount(n + 1);
    for (int r = 1; r <= n; ++r) showRow(r);
    ID_Grid->setRow(0);
    // Every column whole, a limit mark included.
    ui::showEveryColumnWhole(ID_Grid, kGridLeastWidth);
}

void TStoch::showIncluded(int r) {
    ID_Grid->setCells(7, r, session_->pigs.included(r) ? QStringLiteral("X") : QString());
}

// ---------------------------------------------------------------- table page

void TStoch::ID_GridMouseUp(int r) {
    if (r <= 0 || r > session_->pigs.ParT_size()) return;
    session_->toggle(r);
    showIncluded(r);
    alapstat();
}

// Each page is redrawn with the choices it had, since include flags may have
// changed on another page; the defaults are only taken the first time.
void TStoch::PageControl1Change() {
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheetData) {
        alapstat();
    } else if (page == TabSheetScatter) {
        korrelacio();
        selectDefault(RadioGroupScX1, 2);
        selectDefault(RadioGroupSc1Y, 1);
        selectDefault(RadioGroupSc2X, 4);
        selectDefault(RadioGroupSc2Y, 3);
        RadioGroupScX1Click();
        RadioGroupSc2XClick();
    } else if (page == TabSheetSampleSim) {
        selectDefault(RadioGroupSim1, 0);
        selectDefault(RadioGroupSim2, 1);
        RadioGroupSim1Click();
        RadioGroupSim2Click();
    } else if (page == TabSheetResample) {
        selectDefault(RadioGroup2, 0);
        RadioGroup2Click();
        showQuantileList();
    }
}

void TStoch::fillList(QTreeWidget* list, const std::vector<std::vector<std::string>>& rows) {
    list->clear();
    for (const auto& row : rows) {
        QStringList cells;
        for (const auto& c : row) cells << qs(c);
        auto* item = new QTreeWidgetItem(cells);
        for (int c = 0; c < list->columnCount(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
        list->addTopLevelItem(item);
    }
}

void TStoch::alapstat() {
    const ks::StatTable t = session_->alapstat();
    EditSampleSize->setText(QString::number(t.n));
    fillList(ListViewParStat, t.rows);
    if (t.n == 1)
        for (int i = 0; i < ListViewParStat->topLevelItemCount(); ++i)
            ListViewParStat->topLevelItem(i)->setToolTip(3, QStringLiteral("A standard deviation needs two pigs"));
    showOnLimitNote();
    showQuantileList();
    // The histogram of the chosen parameter (the first one until a choice is made).
    selectDefault(RadioGroup1, 0);
    RadioGroup1Click();
}

void TStoch::showOnLimitNote() {
    const QString onLimit = qs(session_->on_limit_note());
    LabelOnLimit->setText(onLimit);
    LabelOnLimit->setVisible(!onLimit.isEmpty());
}

void TStoch::RadioGroup1Click() {
    const int p = RadioGroup1->ItemIndex();
    if (p < 0) return;
    const ks::Histogram h = session_->histogram(p + 1);
    Chart1->setTitle(qs(h.title));
    Chart1->setBottomAxisTitle(qs(h.axis_title));
    QList<ui::Chart::Bar> bars;
    for (const auto& b : h.bins) bars.append({qs(b.label), static_cast<double>(b.count)});
    Chart1->setBars(BarSeries1, bars);
    Chart1->setActive(BarSeries1, true);
}

// ---------------------------------------------------------------- scatter page

void TStoch::korrelacio() {
    const ks::CorrelTable t = session_->korrelacio();
    EditSampleSize->setText(QString::number(t.n));
    showQuantileList();
    ListViewScatter->clear();
    ListViewScatter->setColumnCount(6);
    ListViewScatter->setHeaderLabels({"Correlations", "Precocity", "meanPD", "FI50", "FI100", "BW_init"});
    for (int c = 0; c < 6; ++c) {
        ListViewScatter->setColumnWidth(c, 80);
        ListViewScatter->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    fillList(ListViewScatter, t.rows);
}

void TStoch::drawScatter(ui::Chart* chart, QScatterSeries* in, QScatterSeries* out, ui::RadioGroup* gx,
                         ui::RadioGroup* gy, bool keepLists) {
    const int px = gx->ItemIndex(), py = gy->ItemIndex();
    if (px < 0 || py < 0) return;
    std::vector<int>& rowsIn = in == ScSeries1 ? rows1_ : rows2_;
    std::vector<int>& rowsOut = in == ScSeries1 ? rows1R_ : rows2R_;
    QList<QPointF> ptsIn, ptsOut;
    rowsIn.clear();
    rowsOut.clear();
    if (keepLists) {
        ScList_.clear();
        ScListR_.clear();
    }
    const ks::FittedPigs& pigs = session_->pigs;
    for (int r = 1; r <= pigs.ParT_size(); ++r) {
        const QPointF p(pigs.value(r, px + 1), pigs.value(r, py + 1));
        const bool inc = pigs.included(r);
        (inc ? ptsIn : ptsOut).append(p);
        (inc ? rowsIn : rowsOut).push_back(r);
        if (keepLists) (inc ? ScList_ : ScListR_).push_back(r);
    }
    chart->setPoints(in, ptsIn);
    chart->setPoints(out, ptsOut);
    chart->setLegendText(in, QStringLiteral("Included animal"));
    chart->setLegendText(out, QStringLiteral("Marked as outlier"));
    chart->setBottomAxisTitle(QString::fromUtf8(ks::parameter_names[px]));
    chart->setLeftAxisTitle(QString::fromUtf8(ks::parameter_names[py]));
    fitScatterAxes(chart, ptsIn + ptsOut);
    chart->rescale();
}

void TStoch::RadioGroupScX1Click() { drawScatter(Chart4, ScSeries1, ScSeries1R, RadioGroupScX1, RadioGroupSc1Y, true); }

void TStoch::RadioGroupSc2XClick() {
    drawScatter(Chart5, ScSeries2, ScSeries2R, RadioGroupSc2X, RadioGroupSc2Y, false);
}

const std::vector<int>& TStoch::scatterRows(QXYSeries* s) const {
    static const std::vector<int> none;
    if (s == ScSeries1) return rows1_;
    if (s == ScSeries1R) return rows1R_;
    if (s == ScSeries2) return rows2_;
    if (s == ScSeries2R) return rows2R_;
    return none;
}

// Moves the point of row r to the other series of both charts, keeping its
// coordinates.
void TStoch::moveScatterPig(int r, bool include) {
    struct Pair {
        QScatterSeries *from, *to;
        std::vector<int> *rowsFrom, *rowsTo;
    };
    const Pair pairs[] = {
        include ? Pair{ScSeries1R, ScSeries1, &rows1R_, &rows1_} : Pair{ScSeries1, ScSeries1R, &rows1_, &rows1R_},
        include ? Pair{ScSeries2R, ScSeries2, &rows2R_, &rows2_} : Pair{ScSeries2, ScSeries2R, &rows2_, &rows2R_},
    };
    for (const Pair& p : pairs) {
        const auto it = std::find(p.rowsFrom->begin(), p.rowsFrom->end(), r);
        if (it == p.rowsFrom->end()) continue;
        const int k = static_cast<int>(it - p.rowsFrom->begin());
        const QPointF pt = p.from->at(k);
        p.from->remove(k);
        p.rowsFrom->erase(it);
        p.to->append(pt);
        p.rowsTo->push_back(r);
    }
    auto& from = include ? ScListR_ : ScList_;
    auto& to = include ? ScList_ : ScListR_;
    from.erase(std::remove(from.begin(), from.end(), r), from.end());
    to.push_back(r);
}

void TStoch::ScatterClickSeries(QXYSeries* series, int index) {
    const std::vector<int>& rows = scatterRows(series);
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    const int r = rows[static_cast<std::size_t>(index)];
    const bool include = series == ScSeries1R || series == ScSeries2R;
    moveScatterPig(r, include);
    session_->pigs.set_included(r, include);
    showIncluded(r);
    korrelacio();
}

// ---------------------------------------------------------------- simulation page

QLineSeries* TStoch::pigLine(ui::Chart* chart, int r) const {
    for (QAbstractSeries* s : chart->allSeries())
        if (s->property(kPigRow).toInt() == r) return qobject_cast<QLineSeries*>(s);
    return nullptr;
}

void TStoch::drawSimulation(ui::Chart* chart, ui::RadioGroup* group, const char* namePrefix) {
    chart->removeAllSeries();
    const int item = group->ItemIndex();
    if (item < 0) return;
    const auto q = static_cast<ks::SimQuantity>(item);
    const ks::FittedPigs& pigs = session_->pigs;
    for (int r = 1; r <= pigs.ParT_size(); ++r) {
        QLineSeries* s = addPigLine(chart, r, pigs.included(r), qpoints(ks::simulation_points(session_->run(r), q)));
        s->setObjectName(QString::fromUtf8(namePrefix) + QString::number(r));
    }
    chart->setTitle(QString::fromUtf8(ks::sim_title(q)));
    chart->rescale();
}

void TStoch::RadioGroupSim1Click() { drawSimulation(Chart6, RadioGroupSim1, "LineSeries"); }
void TStoch::RadioGroupSim2Click() { drawSimulation(Chart7, RadioGroupSim2, "Line7Series"); }

void TStoch::SimClickSeries(QXYSeries* series) {
    if (!series) return;
    const int r = series->property(kPigRow).toInt();
    if (r < 1 || r > session_->pigs.ParT_size()) return;
    const bool include = session_->toggle(r);
    showIncluded(r);
    for (ui::Chart* c : {Chart6, Chart7})
        if (QLineSeries* line = pigLine(c, r)) c->setLineStyle(line, include ? Qt::SolidLine : Qt::DotLine);
    korrelacio();
}

// ---------------------------------------------------------------- resampling page

void TStoch::ElozetesAbra() {
    Chart2->removeAllSeries();
    const int v = RadioGroup2->ItemIndex();
    if (v < 0) return;
    const ks::FittedPigs& pigs = session_->pigs;
    const ks::Population& pop = session_->population;
    if (!pop.window.empty())
        for (int r = 1; r <= pigs.ParT_size() && r <= static_cast<int>(pop.runs.size()); ++r)
            addPigLine(Chart2, r, pigs.included(r), qpoints(ks::population_points(pop.run(r), pop.window, v)), true);
    Chart2->setTitle(QString::fromUtf8(ks::population_title(v)));
    Chart2->rescale();
}

void TStoch::QuantilisAbra2() {
    const int v = RadioGroup2->ItemIndex();
    const ks::QuantileBands* bands = session_->current_bands();
    if (v < 0 || !bands) return;
    struct Level {
        int q;
        QColor colour;
        QString legend;
    };
    const Level levels[] = {{8, Qt::red, percent(97.5)}, {4, Qt::black, "median"}, {0, QColor(0, 160, 0), percent(2.5)}};
    for (const Level& l : levels) {
        QLineSeries* s = Chart2->addLineSeries(l.legend, l.colour, 3);
        Chart2->setPoints(s, qpoints(ks::quantile_points(*bands, v, l.q)));
    }
    Chart2->rescale();
}

void TStoch::RadioGroup2Click() {
    ElozetesAbra();
    QuantilisAbra2();
}

// The quantile list shows the bands only while they are of the pigs included
// now, as the quantile curves do; otherwise the label says why it is empty.
void TStoch::showQuantileList() {
    ListViewConf->clear();
    if (const ks::QuantileBands* b = session_->current_bands()) {
        fillList(ListViewConf, ks::quantile_list_rows(*b, session_->decimal_separator()));
        LabelQ->setText(QString::fromUtf8(ks::quantile_label));
    } else if (session_->bands) {
        LabelQ->setText(qs(ks::changed_sample_message(session_->bands_pig_count(), session_->pigs.included_count())));
    } else {
        LabelQ->clear();
    }
}

void TStoch::BitBtnSaveClick() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ks::ResampleOutcome o;
    try {
        o = session_->BitBtnSaveClick(std::max(0, ComboBoxRuns->currentIndex()));
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    if (!o.warning.empty()) warn(this, qs(o.warning), QString::fromUtf8(ks::failure_title));
    switch (o.status) {
        case ks::ResampleOutcome::Status::nothing_to_do:
            warn(this, qs(o.refusal), QString::fromUtf8(ks::nothing_to_do_title));
            return;
        case ks::ResampleOutcome::Status::empty_window:
            warn(this, QString::fromUtf8(ks::empty_window_message), QString::fromUtf8(ks::empty_window_title));
            return;
        case ks::ResampleOutcome::Status::too_few:
            warn(this, qs(o.refusal), QString::fromUtf8(ks::too_few_to_resample_title));
            return;
        case ks::ResampleOutcome::Status::done: break;
    }
    CheckBoxRandomPrepared->setChecked(true);
    CheckBoxQuantiles->setChecked(true);
    RadioGroup2Click();
    showQuantileList();
}

}  // namespace kv::gui::stochastic
