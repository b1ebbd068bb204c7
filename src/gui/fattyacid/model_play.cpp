#include "fattyacid/model_play.h"

#include <QLineSeries>
#include <QSignalBlocker>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "growthfit/engine/fit_engine.h"
#include "ui/axis_scale.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"
#include "ui/widgets_util.h"
#include "ui/window_title.h"

namespace kv::gui::fattyacid {

namespace fa = kv::fattyacid;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::size_t K(int k) { return static_cast<std::size_t>(k); }

// Fixes an axis of a chart to the limits (a range it already has is not set
// again: the chart would lay out its labels anew).
void setRange(ui::Chart* c, ui::Chart::Axis axis, const fa::AxisLimits& l) {
    const QValueAxis* a = axis == ui::Chart::Axis::Left ? c->leftAxis() : c->bottomAxis();
    if (c->axisFixed(axis) && a->min() == l.lo && a->max() == l.hi) return;
    c->setAxisRange(axis, l.lo, l.hi);
}

void setLeftRange(ui::Chart* c, const fa::AxisLimits& l) { setRange(c, ui::Chart::Axis::Left, l); }

// The age axis that the six charts share, side by side over the same days:
// ends on ticks coarse enough for the narrowest of them.
fa::AxisLimits sharedAges(const fa::FattyAcidCharts& ch) {
    const ui::AxisScale sc = ui::fitAxisScale(ch.ages.lo, ch.ages.hi, 4);
    return {sc.lo, sc.hi};
}

QList<QPointF> points(const fa::ChartLine& line) {
    QList<QPointF> p;
    p.reserve(static_cast<qsizetype>(line.size()));
    for (const fa::ChartPoint& c : line) p.append(QPointF(c.x, c.y));
    return p;
}

}  // namespace

TModelPlay::TModelPlay(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)), store_(store), folder_(std::move(folder)) {
    session_ = std::make_unique<fa::FattyAcidSession>(store_, store_.Animal_fname, folder_);
    buildControls();
    resize(1320, 820);
}

TModelPlay::~TModelPlay() = default;

// ---------------------------------------------------------------- set-up

void TModelPlay::FormActivate() {
    setWindowTitle(ui::toolWindowTitle("Fatty Acid Module"));
    if (!AllTheFilesExist()) {
        MyMessageDlg("The Fatty Acid module reports: missing support files.", mtWarning, {mbOK}, {"OK"}, QString(),
                     this);
        close();
        return;
    }
    initialise(false);
}

// The loaders, the plan list, the grid and the first pig. A loader error
// leaves nothing to work with: it is shown and the window closes. A refresh
// while the current data set has no fitted pig changes nothing and says so.
void TModelPlay::initialise(bool refresh) {
    try {
        if (!refresh) {
            session_->initialise();
        } else if (const std::string why = session_->refresh(); !why.empty()) {
            MyMessageDlg(qs(why), mtWarning, {mbOK}, {"OK"}, "Refresh", this);
            return;
        }
    } catch (...) {
        reportUnhandledException(std::current_exception());
        close();
        return;
    }
    // Feed lines that do not read: the other feeds and the plans are read.
    if (!session_->unread_feed_lines().empty())
        MyMessageDlg(qs(session_->unread_feed_lines()), mtWarning, {mbOK}, {"OK"}, "Feed table", this);
    if (!session_->settings_unread().empty())
        MyMessageDlg(qs(session_->settings_unread()), mtWarning, {mbOK}, {"OK"}, fitting::ini_file_name, this);
    planNote_.clear();
    fitsNote_.clear();
    refitNote_.clear();
    fillPlanList();
    LabelFileName->setText(qs(session_->Animal_fname()));
    fillGrid();
    Button1Click();  // empty charts until a pig runs
    showSliders();
    if (session_->pig_count() > 0) ID_Grid->setRow(1);
    if (ID_Grid->Row() > 0 && !BiphaseMessage()) selection(ID_Grid->Row());
    SwitchMessage();
}

void TModelPlay::fillPlanList() {
    const QSignalBlocker block(ComboBoxFeedSequence);
    ComboBoxFeedSequence->clear();
    for (const auto& item : session_->loadCombobox()) ComboBoxFeedSequence->addItem(qs(item));
    ComboBoxFeedSequence->setCurrentIndex(session_->FeedSequence());
}

// The list follows the plans; a change of the plan in use shows at once,
// with a note that says what became of it.
void TModelPlay::plansChanged(const PlanChange& change, const PlanTable& plans, int size) {
    if (!firstActivationDone() || !session_->initialised()) return;
    std::string note;
    safely([&] { note = session_->follow_plan_change(change, plans, size); });
    fillPlanList();
    if (note.empty()) return;
    planNote_ = qs(note);
    showSliders();
    Button1Click();
}

// The feeds as the editor wrote them; a change of the chosen plan's diets
// shows at once, with a note that says what happened.
void TModelPlay::feedsChanged(const FeedChange& change) {
    if (!firstActivationDone() || !session_->initialised()) return;
    std::string note;
    safely([&] { note = session_->follow_feed_change(change); });
    if (change.renumbers_plans()) fillPlanList();
    if (note.empty()) return;
    // When the feeds could not be read the note over the charts says so
    // (no_run_note) until Refresh.
    planNote_ = session_->no_run_note() == note ? QString() : qs(note);
    showSliders();
    Button1Click();
}

// The pigs whose fits were cleared leave the list; the selected one keeps
// its row when it stays.
void TModelPlay::fitsCleared(Species species, const QString& why) {
    if (species != Species::pig || !firstActivationDone() || !session_->initialised()) return;
    const std::string note = session_->drop_cleared_pigs(why.toStdString());
    if (note.empty()) return;
    fitsNote_ = qs(note);
    refitNote_ = qs(session_->refitted_note());
    LabelFileName->setText(qs(session_->Animal_fname()));
    fillGrid();
    if (const int r = session_->current_row(); r > 0) {
        ID_Grid->setRow(r);
        selectedRow_ = r;
        ID_Grid->setPaintedCell(1, r);
    }
    showSliders();
    Button1Click();
}

void TModelPlay::fitsAccepted(Species species) {
    if (species != Species::pig || !firstActivationDone() || !session_->initialised()) return;
    refitNote_ = qs(session_->refitted_note());
    showNote();
}

// A parameter is shown as the parameter estimation's grid shows it: marked
// with the limit its fit ended on, or framed in red where the limits in use
// exclude it.
void TModelPlay::showRow(int r) {
    const auto cells = session_->grid_cells(r);
    for (int c = 0; c < 7; ++c) {
        ID_Grid->setCells(c, r, qs(cells[K(c)]), qs(session_->grid_cell_note(c, r)));
        ID_Grid->setCellWarning(c, r, qs(session_->grid_cell_warning(c, r)));
    }
}

void TModelPlay::limitsChanged(Species species) {
    if (species != Species::pig || !firstActivationDone() || !session_->initialised()) return;
    session_->judge_limits();
    for (int r = 1; r <= session_->pig_count(); ++r) showRow(r);
    ui::showEveryColumnWhole(ID_Grid, kGridLeastWidth);
}

void TModelPlay::fillGrid() {
    const int n = session_->pig_count();
    ID_Grid->setRowCount(n + 1);
    const char* const header[7] = {"", "ID", "Precocity", "meanPD", "FI50", "FI100", "BW_init"};
    for (int c = 0; c < 7; ++c) ID_Grid->setCells(c, 0, header[c]);
    for (int r = 1; r <= n; ++r) showRow(r);
    ID_Grid->setRow(0);
    ID_Grid->setPaintedCell(-1, -1);
    selectedRow_ = 0;
    // Every column whole, BW_init and its limit marks included.
    ui::showEveryColumnWhole(ID_Grid, kGridLeastWidth);
}

// ---------------------------------------------------------------- plan and selection

bool TModelPlay::BiphaseMessage() {
    if (session_->biphase()) return false;
    MyMessageDlg(qs(session_->plan_refusal()), mtWarning, {mbOK}, {"OK"}, QString(), this);
    return true;
}

void TModelPlay::SwitchMessage() {
    const std::string note = session_->switch_note();
    if (!note.empty()) MyMessageDlg(qs(note), mtWarning, {mbOK}, {"OK"}, QString(), this);
}

// The selection steps: mark the row, set the sliders from the plan's second
// feed, run and redraw.
void TModelPlay::selection(int r) {
    if (r <= 0 || r > session_->pig_count()) return;
    planNote_.clear();
    selectedRow_ = r;
    ID_Grid->setPaintedCell(1, r);
    bool selected = false;
    safely([&] {
        session_->select(r);
        selected = true;
    });
    if (!selected) {
        // A pig that cannot be simulated is refused (the message says why):
        // the pig, the sliders and the charts stay those of the pig before.
        selectedRow_ = session_->current_row();
        if (selectedRow_ > 0) ID_Grid->setRow(selectedRow_);
        ID_Grid->setPaintedCell(selectedRow_ > 0 ? 1 : -1, selectedRow_ > 0 ? selectedRow_ : -1);
        return;
    }
    showSliders();
    Button1Click();
}

// A plan that shows nothing (no switch, or a switch no pig reaches) is told
// once, when it is chosen; choosing it again while it is the plan changes
// nothing, and a pig clicked or Reset under it only shows the note over the
// charts.
void TModelPlay::ComboBoxFeedSequenceClick() {
    const int index = ComboBoxFeedSequence->currentIndex();
    planNote_.clear();
    if (index == session_->FeedSequence() && (!session_->biphase() || !session_->switch_note().empty())) return;
    bool chosen = false;
    safely([&] {
        session_->choose_plan(ComboBoxFeedSequence->currentIndex());
        chosen = true;
    });
    // The run of the plan before is gone from the charts and the sliders,
    // and so is its warning.
    Button1Click();
    showSliders();
    if (!chosen || session_->FeedSequence() == 0) return;
    const int r = ID_Grid->Row();
    if (r > 0 && !BiphaseMessage()) selection(r);
    SwitchMessage();
}

void TModelPlay::ID_GridMouseUp() {
    const int r = ID_Grid->Row();
    if (r > 0 && session_->biphase()) selection(r);
}

void TModelPlay::ButtonRefreshClick() { initialise(true); }

void TModelPlay::ButtonResetClick() {
    if (!session_->biphase()) return;
    planNote_.clear();
    safely([&] {
        session_->reset();
        showSliders();
        Button1Click();
    });
}

// ---------------------------------------------------------------- sliders

// Shows the slider values and positions; signals are blocked, so nothing
// runs. Sliders that hold no feed of the chosen plan show nothing, not
// even a knob.
void TModelPlay::showSliders() {
    const fa::DietSliders& s = session_->sliders();
    const bool set = session_->sliders_set();
    const char sep = session_->decimal_separator();
    for (int k = 0; k < fa::slider_count; ++k) {
        const QSignalBlocker block(TrackBar[K(k)]);
        TrackBar[K(k)]->setRange(0, s.width);
        TrackBar[K(k)]->setPosition(set ? s.position(k) : 0);
        TrackBar[K(k)]->setBlank(!set);
        TrackBar[K(k)]->setEnabled(set && s.enabled(k));
        Edit[K(k)]->setText(set ? qs(format_float("%8.3f", s.value[K(k)], sep)) : QString());
    }
    LabelFATooMuch->setVisible(session_->too_much());
}

void TModelPlay::TrackBarChange(int k) {
    bool ran = false;
    safely([&] { ran = session_->move_slider(k, TrackBar[K(k)]->Position()); });
    // A move whose run fails is refused: the sliders show the values kept.
    showSliders();
    if (ran) Button1Click();
}

// ---------------------------------------------------------------- charts

void TModelPlay::showNote() {
    QStringList lines;
    for (const QString& line : {fitsNote_, planNote_, qs(session_->no_run_note()), refitNote_})
        if (!line.isEmpty()) lines << line;
    const QString note = lines.join("\n");
    LabelNote->setText(note);
    LabelNote->setVisible(!note.isEmpty());
}

void TModelPlay::Button1Click() {
    ++redraws_;
    showNote();
    const fa::FattyAcidCharts& ch = session_->charts();
    for (int c = 0; c < fa::chart_class_count; ++c) {
        Chart1->setPoints(Chart1Series[K(c)], points(ch.lines[K(c)]));
        Chart1->setLegendEntryVisible(Chart1Series[K(c)], !ch.empty());  // no key to an empty chart
        Chart2->setPoints(Chart2Series[K(c)], points(ch.lines[K(c)]));  // the chart stacks them
    }
    setLeftRange(Chart1, ch.chart1);
    setLeftRange(Chart2, ch.chart2);
    for (std::size_t s = 0; s < ChartFA.size(); ++s) {
        const auto cls = static_cast<std::size_t>(fa::small_chart_classes[s]);
        ChartFA[s]->setPoints(ChartFASeries[s], points(ch.lines[cls]));
        setLeftRange(ChartFA[s], ch.small[s]);
    }
    const fa::AxisLimits ages = sharedAges(ch);
    for (ui::Chart* c : {Chart1, Chart2, ChartFA[0], ChartFA[1], ChartFA[2], ChartFA[3]}) {
        if (ch.empty())
            c->setAxisAuto(ui::Chart::Axis::Bottom);
        else
            setRange(c, ui::Chart::Axis::Bottom, ages);
    }
}

// ---------------------------------------------------------------- file

void TModelPlay::Savethesimulatedvalues1Click() {
    if (!session_->anything_to_save()) {
        MyMessageDlg(fitting::nothing_to_save_message, mtWarning, {mbOK}, {"OK"}, fitting::nothing_to_save_title,
                     this);
        return;
    }
    if (BiphaseMessage()) return;
    if (const std::string note = session_->switch_note(); !note.empty()) {
        const QString ask = qs(note) + "\n\nThe fatty-acid columns of the file would hold 0 on every day. Save it anyway?";
        if (MyMessageDlg(ask, mtConfirmation, {mbYes, mbNo}, {"Yes", "No"}, QString(), this) != mrYes) return;
    }
    const QString path = ui::chooseSaveFile(this, Savethesimulatedvalues1->text(), "*.csv", true);
    if (path.isEmpty()) return;
    raise();
    activateWindow();
    try {
        session_->Simulwrite(path.toStdString());
    } catch (const std::exception& e) {
        // The file was not touched: say why nothing was saved.
        ui::reportSaveFailure(this, e);
    }
}

}  // namespace kv::gui::fattyacid
