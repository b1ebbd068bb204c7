#include "growthfit/fitting_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineSeries>
#include <QMenuBar>
#include <QPointer>
#include <QScatterSeries>
#include <QScrollBar>
#include <algorithm>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "growthfit/engine/fit_session.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/parameter_bounds.h"
#include "ui/decimal_separator.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"
#include "ui/window_title.h"

namespace kv::gui::growthfit {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Sets a flag for the life of the guard, also when the guarded work throws.
struct FlagGuard {
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    bool& flag;
};

std::size_t K(int k) { return static_cast<std::size_t>(k); }

}  // namespace

void FittingWindow::setSaveFileChooser(SaveFileChooser chooser) { ui::setSaveFileChooser(std::move(chooser)); }

FittingWindow::FittingWindow(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers,
                             const FitSpecies& species)
    : ToolWindow(owner, std::move(openers)), store_(store), folder_(std::move(folder)), sp_(species) {
    Animal_fname_ = sp_.species == Species::pig ? store_.Animal_fname : store_.Broiler_fname;
    eng_ = std::make_unique<fitting::FitEngine>(store_, sp_.species, Animal_fname_, folder_);
    sep_ = ui::decimalSeparator().toLatin1();
    buildControls();
    resize(sp_.clientSize.width() + 234, sp_.clientSize.height() + 76);
}

FittingWindow::~FittingWindow() = default;

QStringList FittingWindow::log() const {
    QStringList l;
    for (const auto& s : eng_->Memo1) l << qs(s);
    return l;
}

double FittingWindow::editValue(const QLineEdit* e) const { return strtofloatSajat(ss(e->text())); }

void FittingWindow::report(const QString& text, const QString& title) {
    MyMessageDlg(text, mtWarning, {mbOK}, {"OK"}, title, this);
}

// ---------------------------------------------------------------- binding

bool FittingWindow::pushEdits() {
    if (!refuseUnreadEdits(0, 0)) return false;
    for (int k = 1; k <= 5; ++k) {
        eng_->edits.initial[k] = ss(EditI[K(k)]->text());
        eng_->edits.lower[k] = ss(EditL[K(k)]->text());
        eng_->edits.upper[k] = ss(EditU[K(k)]->text());
        eng_->slider[k] = ss(EditTr[K(k)]->text());
    }
    eng_->current_row = ID_Grid->Row();
    return true;
}

void FittingWindow::pullEdits() {
    FlagGuard g(inEditInit_);
    for (int k = 1; k <= 5; ++k) {
        // Kept as typed or read from the settings; shown with the separator
        // of the rest of the window.
        EditI[K(k)]->setText(ui::withSeparator(qs(eng_->edits.initial[k]), QChar(sep_)));
        EditL[K(k)]->setText(ui::withSeparator(qs(eng_->edits.lower[k]), QChar(sep_)));
        EditU[K(k)]->setText(ui::withSeparator(qs(eng_->edits.upper[k]), QChar(sep_)));
    }
}

void FittingWindow::pullSliders() {
    for (int k = 1; k <= 5; ++k) EditTr[K(k)]->setText(ui::withSeparator(qs(eng_->slider[k]), QChar(sep_)));
    if (eng_->current_row != ID_Grid->Row()) ID_Grid->setRow(eng_->current_row);
    SliderInit();
}

// Shows the residual sums of the engine's last simulation of `row` with the
// chosen parameter source. When the simulation could not run, or the values
// lie outside the limits (the model then does not run), the residual edits
// are blank and the chart shows no simulated line: nothing of an earlier run
// is shown as the current one.
void FittingWindow::pullResiduals(int row, bool bForras, bool bSlide) {
    bool ok = !eng_->EditFunctionValue.empty();
    QString why;
    try {
        const fitting::ParamVector x =
            bSlide ? eng_->slider_values() : bForras ? eng_->initial_values() : eng_->grid_values(row);
        if (ok) ok = !fitting::Outbound(x, eng_->limits());
        if (!ok) why = noSimulationReason(x);
    } catch (const std::exception&) {
        ok = false;
    }
    LabelNoSimulation->setText(why);
    LabelNoSimulation->setVisible(!why.isEmpty());
    simShown_ = ok;
    if (ok) {
        EditFunctionValue->setText(qs(eng_->EditFunctionValue));
        EditFunctionValueFI->setText(qs(eng_->EditFunctionValueFI));
        EditFunctionValueBW->setText(qs(eng_->EditFunctionValueBW));
    } else {
        clearResidualEdits();
    }
    AbraClick();
}

QString FittingWindow::anchorsRefusal(const fitting::ParamVector& x) const {
    if (sp_.species != Species::broiler) return {};
    return qs(broiler_intake_anchors_refusal(x[3], x[4], sep_));
}

QString FittingWindow::noSimulationReason(const fitting::ParamVector& x) const {
    const QString anchors = anchorsRefusal(x);
    return anchors.isEmpty() ? QString() : anchors + ": the model cannot be run with these values.";
}

void FittingWindow::clearResidualEdits() {
    EditFunctionValue->clear();
    EditFunctionValueFI->clear();
    EditFunctionValueBW->clear();
}

// ---------------------------------------------------------------- set-up

void FittingWindow::FormActivate() {
    setWindowTitle(ui::toolWindowTitle(sp_.windowName));
    if (!AllTheFilesExist()) {
        report("The Parameter Estimation is not possible. Reason: missing support files.");
        close();
        return;
    }
    Chart1->setTitle(QString());
    ComboBoxFeedSequence->clear();
    // The plans are read whatever the feeds: a feed line that does not read
    // is named here, and only a plan that needs its feed is refused.
    std::string unreadFeeds;
    safely([&] { unreadFeeds = eng_->import(); });
    safely([&] { eng_->readFeedSequenceFile(); });
    if (!unreadFeeds.empty()) report(qs(unreadFeeds), "Feed table");
    for (const auto& item : eng_->loadCombobox()) ComboBoxFeedSequence->addItem(qs(item));
    ComboBoxFeedSequence->setCurrentIndex(0);
    LabelFileName->setText(qs(Animal_fname_));
    safely([&] { eng_->build_grid(); });
    applyGridFromState();
    showListingNotes();
    Chart1->clearAll();
    Chart1->hideAll();
    std::string outOfBounds, unread;
    // The limits in use: those the window took last in this run, or at its
    // first opening those of vdemo.ini.
    safely([&] { outOfBounds = eng_->load_edits(&unread); });
    toldLimits_ = {eng_->edits.lower, eng_->edits.upper};
    pullEdits();
    // The marks of fits that the limits read exclude.
    showGridRows();
    if (!unread.empty()) report(qs(unread), fitting::ini_file_name);
    if (!outOfBounds.empty()) report(qs(outOfBounds), "Limits corrected");
    enableForm(false);
    abra_ = 7;
    {
        FlagGuard g(inEditInit_);
        int idx = 0;
        safely([&] { idx = eng_->LoadFromIniFeedSq(); });
        // Fits in the table hold under the plan they were made under: that
        // plan is chosen, whatever was remembered; fits of a plan the list no
        // longer holds (or of several plans) leave no plan chosen.
        if (const std::optional<int> fitted = eng_->plan_of_fits()) {
            idx = *fitted > 0 && *fitted <= store_.sequence_size ? *fitted : -1;
            if (idx < 0) {
                LabelEstimAll->setText(fitsWithoutPlanNote());
                LabelEstimAll->setVisible(true);
            }
        }
        // A remembered plan that needs a feed whose line does not read is not
        // chosen; the line says why.
        if (const std::string refusal = eng_->plan_refusal(idx); !refusal.empty()) {
            idx = -1;
            setStatusLine(qs(refusal));
        }
        ComboBoxFeedSequence->setCurrentIndex(idx >= 0 && idx < ComboBoxFeedSequence->count() ? idx : -1);
    }
    eng_->FeedSequence = std::max(ComboBoxFeedSequence->currentIndex(), 0);
    if (eng_->FeedSequence > 0) enableForm(true);
    ID_Grid->setRow(0);
    eng_->current_row = 0;
    eng_->SliderSetupInit();
    for (int k = 1; k <= 5; ++k) EditTr[K(k)]->setText(ui::withSeparator(qs(eng_->slider[k]), QChar(sep_)));
    safely([&] { SliderInit(); });
}

void FittingWindow::enableForm(bool on) {
    for (QWidget* w : {Panel1, Panel3, PanelSlide, static_cast<QWidget*>(ID_Grid)}) w->setEnabled(on);
}

// While "Estimate all" runs only Cancel accepts input.
void FittingWindow::setInputLocked(bool locked) {
    enableForm(!locked && eng_->FeedSequence > 0);
    ComboBoxFeedSequence->setEnabled(!locked);
    menu_->setEnabled(!locked);
    ProgressEstimAll->setVisible(locked);
    ButtonCancelEstimAll->setVisible(locked);
    ButtonCancelEstimAll->setEnabled(locked);
    LabelEstimAll->setVisible(locked || !LabelEstimAll->text().isEmpty());
}

// ---------------------------------------------------------------- grid

// What the listing left out of the data set, and the animals fitted without
// a body weight, stay in the status line, the first few animals named;
// every one of them, with why, goes to the notices of the main window. A cut data set (too many animals or days) is also
// told once in a box.
void FittingWindow::showListingNotes() {
    listingNote_ = qs(fitting::listing_note(eng_->listing));
    setStatusLine(listingNote_);
    const std::vector<std::string> notices = fitting::listing_notices(eng_->listing, Animal_fname_);
    if (onNotices && !notices.empty()) onNotices(notices);
    const std::string cut = fitting::listing_cut_message(eng_->listing, Animal_fname_);
    if (!cut.empty()) report(qs(cut));
}

QString FittingWindow::fitsWithoutPlanNote() const {
    const std::optional<int> fitted = eng_->plan_of_fits();
    if (!fitted || (*fitted > 0 && *fitted <= store_.sequence_size)) return {};
    return QString("The fits in the table were made under %1: choose a plan to go on (you are asked before they are "
                   "cleared).")
        .arg(*fitted == -1 ? "different feed sequence plans"
                           : "a feed sequence plan that the list no longer holds (deleted, or its diets changed since)");
}

void FittingWindow::setStatusLine(const QString& text) {
    LabelEstimAll->setText(text);
    LabelEstimAll->setToolTip(text);
    LabelEstimAll->setVisible(!text.isEmpty());
}

void FittingWindow::keepCountTrue(const QString& change) {
    if (countLine_.isEmpty() || LabelEstimAll->text() != countLine_) return;
    countLine_ = qs(fitting::fits_held_note(eng_->ID_Grid.fitted_count(), eng_->ID_Grid.RowCount() - 1, ss(change))) +
                 (listingNote_.isEmpty() ? QString() : " - " + listingNote_);
    setStatusLine(countLine_);
}

void FittingWindow::applyGridFromState() {
    const fitting::EstimationGrid& g = eng_->ID_Grid;
    ID_Grid->setRowCount(std::max(g.RowCount(), 1));
    for (int r = 0; r < g.RowCount(); ++r) showGridRow(r);
    fitGridWidth();
    ID_Grid->setPaintedCell(-1, -1);
    selectedRow_ = 0;
    recordsRow_ = 0;
}

// The grid is as wide as its columns (which widen to their longest text),
// so that no column is cut or scrolled out of sight.
void FittingWindow::fitGridWidth() {
    const int last = ID_Grid->columnCount() - 1;
    int w = 2 * ID_Grid->frameWidth() + ID_Grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < last; ++c) w += ID_Grid->columnWidth(c);
    w += kLastGridColumnWidth;  // the last column stretches over the rest
    ID_Grid->setMinimumWidth(w);
}

// A cell marked with its limit is wider than any value: the grid widens so
// that the mark shows whole. Fits without a mark leave the grid (and the
// chart beside it) where they were, the values taking the room the last
// column keeps for them.
void FittingWindow::widenGridForMarks() {
    const fitting::EstimationGrid& g = eng_->ID_Grid;
    for (int r = 1; r < g.RowCount(); ++r)
        if (g.limit_sides(r).any()) {
            fitGridWidth();
            return;
        }
}

void FittingWindow::showGridRows() {
    for (int r = 1; r < eng_->ID_Grid.RowCount(); ++r) showGridRow(r);
}

// A parameter that its fit left on a limit is marked in its cell: the
// limit named after the value, the note colour, and what to do in the
// tooltip. A parameter that the limits as they now stand exclude (a fit
// made under other limits) is framed in red instead, its tooltip saying
// why and naming the limits the fit was made under, as every window that
// lists the fits frames it (fitting::fit_cell). The identifier is named as
// the notices name it.
void FittingWindow::showGridRow(int r) {
    const fitting::EstimationGrid& g = eng_->ID_Grid;
    const LimitSides sides = r > 0 ? g.limit_sides(r) : LimitSides{};
    const LimitSides outside = r > 0 ? eng_->outside_limits(r) : LimitSides{};
    const std::optional<fitting::LimitsNow> now = outside.any() ? eng_->limits_now() : std::nullopt;
    const LimitTexts nowTexts = now ? LimitTexts(*now) : LimitTexts{};
    for (int c = 0; c < fitting::grid_columns; ++c) {
        const bool parameter = r > 0 && c >= 2 && c <= 6;
        if (!parameter) {
            ID_Grid->setCells(c, r, qs(r > 0 && c == 1 ? eng_->animal_name(g.cell(c, r)) : g.cell(c, r)));
            continue;
        }
        const fitting::FitCell cell =
            fitting::fit_cell(g.cell(c, r), sides, outside, c - 1, nowTexts, eng_->made_under(r), sp_.species, sep_);
        ID_Grid->setCells(c, r, qs(cell.text), qs(cell.note));
        ID_Grid->setCellWarning(c, r, qs(cell.warning));
    }
}

// ---------------------------------------------------------------- plan and selection

// The table holds fits of the chosen plan only: choosing another plan while
// it holds fits made under another one asks first, and clears those fits or
// keeps the plan in use. The item "Select a feed sequence plan" chooses
// nothing, so the list goes back to the plan in use: the window never works
// under a plan it does not show.
void FittingWindow::ComboBoxFeedSequenceClick() {
    if (running_) return;
    // A limit edit holding no number is refused before any plan is taken.
    if (!refuseUnreadEdits(0, 0)) {
        showPlanInUse();
        return;
    }
    const int idx = ComboBoxFeedSequence->currentIndex();
    if (idx <= 0) {
        showPlanInUse();
        return;
    }
    if (!eng_->feeds_unread().empty()) {
        showPlanInUse();
        report(qs(eng_->feeds_unread()));
        return;
    }
    if (const std::string refusal = eng_->plan_refusal(idx); !refusal.empty()) {
        showPlanInUse();
        report(qs(refusal), "Feed sequence plan");
        return;
    }
    const std::string question = eng_->plan_change_question(idx);
    if (!question.empty()) {
        const int answer = MyMessageDlg(qs(question), mtConfirmation, {mbYes, mbCancel}, {"Clear the fits", "Cancel"},
                                        "Fits of another plan", this);
        if (answer != mrYes) {
            showPlanInUse();
            return;
        }
        eng_->clear_fits_of_other_plans(idx);
        for (int r = 1; r < eng_->ID_Grid.RowCount(); ++r) showGridRow(r);
        setStatusLine(listingNote_);
        tellFitsCleared(QString("the fits made under another feed sequence plan were cleared in the %1 as the plan "
                                "%2 was chosen")
                            .arg(sp_.windowName, qs(eng_->plan_name(idx))));
    } else if (!planNote_.isEmpty() && LabelEstimAll->text() == planNote_) {
        // A plan is chosen: what was said of the plan before is done with.
        setStatusLine(listingNote_);
    }
    planNote_.clear();
    notePlan_ = 0;
    enableForm(true);
    safely([&] {
        if (!pushEdits()) return;
        eng_->current_row = 0;
        const bool any = eng_->ID_Grid.RowCount() > 1;
        eng_->FeedSequence = idx;
        if (any) {
            ID_Grid->setRow(1);
            selectAnimal(1);
        }
        eng_->ButtonResetClick();
        pullSliders();
        eng_->SaveToIniFeedSq();
    });
}

QString FittingWindow::planChangeWait() const {
    if (!running_) return {};
    return QString("The %1 is fitting every animal (\"Estimate all\") under the feed sequence plan %2: change the "
                   "plans when it has ended, or cancel it there.")
        .arg(sp_.windowName, qs(eng_->plan_name(eng_->FeedSequence)));
}

// The plans as the editor wrote them: the list follows, and so do the fits
// in the table and the plan in use (FitEngine::follow_plan_change). Nothing
// stands on screen under a plan that is gone: without a plan the form waits
// for one, and the chart and the residual boxes show no simulation; a plan
// whose diets changed simulates the animal shown under them.
void FittingWindow::plansChanged(const PlanChange& change, const PlanTable& plans, int size) {
    if (!firstActivationDone() || running_) return;  // the plans are read at the first activation; a run waits
    std::string note;
    safely([&] { note = eng_->follow_plan_change(change, plans, size); });
    ComboBoxFeedSequence->clear();
    for (const auto& item : eng_->loadCombobox()) ComboBoxFeedSequence->addItem(qs(item));
    showPlanInUse();
    if (note.empty()) {
        // A note that names a plan the window let go of follows that plan:
        // deleted now, it no longer invites to choose it again.
        if (notePlan_ <= 0 || LabelEstimAll->text() != planNote_) return;
        if (!change.touches(notePlan_) || change.kind != PlanChange::Kind::deleted) {
            notePlan_ = change.plan_after(notePlan_);
            return;
        }
        notePlan_ = 0;
        planNote_ = qs(plan_change_sentence(change)) + ". " + fitsWithoutPlanNote();
        setStatusLine(planNote_);
        return;
    }
    showChangeNote(note, change.kind == PlanChange::Kind::changed && eng_->FeedSequence == 0 ? change.plan : 0);
}

void FittingWindow::showChangeNote(const std::string& note, int plan) {
    planNote_ = qs(note);
    notePlan_ = plan;
    setStatusLine(planNote_);
    if (eng_->FeedSequence == 0) {
        enableForm(false);
        simShown_ = false;
        LabelNoSimulation->clear();
        LabelNoSimulation->setVisible(false);
        clearResidualEdits();
        AbraClick();
    } else {
        safely([&] { showSliderSimulation(); });
    }
}

QString FittingWindow::feedChangeWait() const {
    if (!running_) return {};
    return QString("The %1 is fitting every animal (\"Estimate all\") under the feed sequence plan %2, whose feeds it "
                   "has read: change the feeds when it has ended, or cancel it there.")
        .arg(sp_.windowName, qs(eng_->plan_name(eng_->FeedSequence)));
}

// The feeds as the editor wrote them: the window reads them again, as a
// window opened now would, and after a delete the plans with the feed
// numbers that follow; the fits in the table and the plan in use follow
// the rules of a plan change (FitEngine::follow_feed_change).
void FittingWindow::feedsChanged(const FeedChange& change) {
    if (!firstActivationDone() || running_) return;  // the feeds are read at the first activation; a run waits
    const int inUse = eng_->FeedSequence;
    std::string note;
    safely([&] { note = eng_->follow_feed_change(change); });
    if (change.renumbers_plans() || !eng_->feeds_unread().empty()) {
        ComboBoxFeedSequence->clear();
        for (const auto& item : eng_->loadCombobox()) ComboBoxFeedSequence->addItem(qs(item));
    }
    showPlanInUse();
    if (note.empty()) return;
    const bool givenUp = eng_->FeedSequence == 0 && eng_->feeds_unread().empty();
    showChangeNote(note, givenUp ? inUse : 0);
}

void FittingWindow::tellFitsCleared(const QString& why) {
    for (FitUser* u : toolWindowsOf<FitUser>(parentWidget())) u->fitsCleared(sp_.species, why);
}

void FittingWindow::tellFitsAccepted() {
    for (FitUser* u : toolWindowsOf<FitUser>(parentWidget())) u->fitsAccepted(sp_.species);
}

void FittingWindow::showPlanInUse() {
    ComboBoxFeedSequence->setCurrentIndex(eng_->FeedSequence > 0 ? eng_->FeedSequence : 0);
}

bool FittingWindow::planShown() const {
    return eng_->FeedSequence > 0 && ComboBoxFeedSequence->currentIndex() == eng_->FeedSequence;
}

void FittingWindow::ID_GridMouseUp() {
    if (running_) return;
    safely([&] { selectAnimal(ID_Grid->Row()); });
}

void FittingWindow::readRecords(int r) {
    recordsRow_ = 0;
    eng_->rfi_jrp_by_id(eng_->ID_Grid.cell(1, r));
    recordsRow_ = r;
    PanelSlide->setEnabled(true);
}

// The engine's records must be those of the current row (a reset may have
// made row 1 current without selecting it).
void FittingWindow::ensureRecords() {
    const int r = ID_Grid->Row();
    if (r > 0 && recordsRow_ != r) readRecords(r);
}

void FittingWindow::selectAnimal(int r) {
    if (r <= 0 || r >= eng_->ID_Grid.RowCount()) return;
    if (!pushEdits()) return;
    recordsRow_ = 0;
    eng_->select_row(r);
    recordsRow_ = r;
    PanelSlide->setEnabled(true);
    selectedRow_ = r;
    ID_Grid->setPaintedCell(1, r);
    pullSliders();
    pullResiduals(r, !eng_->ID_Grid.fitted(r), false);
}

// ---------------------------------------------------------------- sliders

void FittingWindow::SliderInit() {
    FlagGuard g(inTrInit_);
    for (int k = 1; k <= 5; ++k) {
        TrackBar[K(k)]->setRange(0, ui::track_width);
        const double v = editValue(EditTr[K(k)]);
        const double L = editValue(EditL[K(k)]);
        const double U = editValue(EditU[K(k)]);
        TrackBar[K(k)]->setPosition(ui::trackPosition(v, L, U, TrackBar[1]->Max()));
        markSliderValue(k, v < L || v > U);
    }
}

// A slider value outside its limits (a fit or initial value after the limits
// were narrowed) cannot be shown by the knob, which stands at the nearer
// end: the readout is framed in red and says why.
void FittingWindow::markSliderValue(int k, bool outside) {
    EditTr[K(k)]->setRedFrame(outside);
    EditTr[K(k)]->setToolTip(outside ? QString("%1 lies outside the limits of %2 (%3 to %4): the knob stands at the "
                                               "nearer end, and the model is not run with this value.")
                                           .arg(EditTr[K(k)]->text().trimmed(), sp_.panelTitles[K(k - 1)],
                                                EditL[K(k)]->text(), EditU[K(k)]->text())
                                     : QString());
}

void FittingWindow::TrackBarChange(int k) {
    if (inTrInit_ || running_) return;
    safely([&] {
        // The knob goes back where its value stands while a limit is refused.
        if (!refuseUnreadEdits(0, 0)) {
            SliderInit();
            return;
        }
        const double L = editValue(EditL[K(k)]);
        const double U = editValue(EditU[K(k)]);
        const double v = ui::trackValue(TrackBar[K(k)]->Position(), L, U, TrackBar[K(k)]->Max());
        EditTr[K(k)]->setText(qs(format_float(k == 1 ? "%8.6f" : "%8.4f", v, sep_)));
        markSliderValue(k, false);
        TrackSim();
    });
}

void FittingWindow::TrackSim() {
    const int r = ID_Grid->Row();
    if (r <= 0) return;
    ensureRecords();
    if (!pushEdits()) return;
    eng_->TrackSim();
    pullResiduals(r, false, true);
}

void FittingWindow::ButtonResetClick() {
    if (running_) return;
    safely([&] {
        if (!pushEdits()) return;
        eng_->ButtonResetClick();
        pullSliders();
        showSliderSimulation();
    });
}

// After the slider values were set by the program (a reset, a fit, a fit
// that failed), the chart and the residual boxes show the simulation of
// those values, for the animal they belong to (a reset may have made row 1
// current): nothing of an earlier simulation stays on screen.
void FittingWindow::showSliderSimulation() {
    const int r = ID_Grid->Row();
    if (r <= 0) return;
    if (selectedRow_ != r) {
        selectedRow_ = r;
        ID_Grid->setPaintedCell(1, r);
    }
    TrackSim();
}

// ---------------------------------------------------------------- limit rules

void FittingWindow::limitExit(int k, char kind) {
    if (inEditInit_ || inRefusal_ || running_ || !firstActivationDone()) return;
    if (!refuseUnreadEdits(k, kind)) return;
    safely([&] {
        const fitting::ParameterTexts before = eng_->edits;
        if (!pushEdits()) return;
        // A value the parameter cannot take (a limit of 0) is refused: the
        // edits of the parameter go back to what they held, nothing is
        // remembered, and the window says why.
        const auto refused = [&](const std::string& why) {
            if (why.empty()) return false;
            eng_->edits = before;
            pullEdits();
            report(qs(why) + QString("\r\n\r\nThe lower limit, initial value and upper limit of %1 stay at %2, "
                                     "%3 and %4.")
                                 .arg(sp_.panelTitles[K(k - 1)], EditL[K(k)]->text(), EditI[K(k)]->text(),
                                      EditU[K(k)]->text()),
                   "Limit refused");
            return true;
        };
        // A limit of 0 is judged as typed, before the order of the limits
        // could copy the other limit over it.
        if (kind != 'I') {
            const std::string& typed = kind == 'L' ? eng_->edits.lower[k] : eng_->edits.upper[k];
            double v = 0;
            if (parse_decimal(typed, v) && !(v > 0) && refused(fitting::bound_refusal(sp_.species, k, kind, typed)))
                return;
        }
        const std::string note = eng_->check_limits(k, kind);
        // What the order of the limits leaves must be a value the parameter
        // can take as well.
        std::string refusal;
        for (auto [which, text] : {std::pair{'I', eng_->edits.initial[k]}, std::pair{'L', eng_->edits.lower[k]},
                                   std::pair{'U', eng_->edits.upper[k]}})
            if (refusal.empty()) refusal = fitting::bound_refusal(sp_.species, k, which, text);
        if (refused(refusal)) return;
        pullEdits();
        // The fits these limits exclude are marked, the others no more.
        showGridRows();
        eng_->ButtonResetClick();
        pullSliders();
        showSliderSimulation();
        // A corrected value is told at once, before any estimation uses it.
        if (!note.empty())
            report(qs(note) + "\r\n\r\nType the limits again if that is not what you meant.", "Limits corrected");
        rememberLimits();
    });
}

// A limit the window accepted is in use at once: every window that judges
// the fits judges them by it, also while this window stays open (and after
// it closes). It is remembered in vdemo.ini at once, not only at the next
// estimation, for the next start of the program.
void FittingWindow::rememberLimits() {
    try {
        eng_->SaveToIni();
    } catch (const FileError& e) {
        report(QString("%1\r\n\r\nThe limits are used in this window, but they are not remembered.").arg(e.what()),
               fitting::ini_file_name);
    }
    tellLimitsInUse();
}

void FittingWindow::tellLimitsInUse() {
    const LimitTexts now{eng_->edits.lower, eng_->edits.upper};
    if (now == toldLimits_) return;
    toldLimits_ = now;
    for (FitUser* u : toolWindowsOf<FitUser>(parentWidget())) u->limitsChanged(sp_.species);
}

// A limit typed into the edit that still has the focus is taken as leaving
// the edit takes it, so that closing the window does not drop it.
void FittingWindow::takeLimitBeingTyped() {
    const QWidget* focused = focusWidget();
    for (int k = 1; k <= 5; ++k)
        for (const auto& [edit, kind] : {std::pair{EditI[K(k)], 'I'}, std::pair{EditL[K(k)], 'L'},
                                         std::pair{EditU[K(k)], 'U'}})
            if (edit == focused) limitExit(k, kind);
}

bool FittingWindow::refuseUnreadEdits(int k, char kind) {
    if (inRefusal_) return false;
    FlagGuard busy(inRefusal_);
    struct Edit {
        int k;
        char kind;
        ui::FilteredEdit* edit;
    };
    std::vector<Edit> order;
    for (int p = 1; p <= 5; ++p)
        for (const auto& [which, edit] : {std::pair{'I', EditI[K(p)]}, std::pair{'L', EditL[K(p)]},
                                         std::pair{'U', EditU[K(p)]}}) {
            const Edit e{p, which, edit};
            if (p == k && which == kind)
                order.insert(order.begin(), e);
            else
                order.push_back(e);
        }
    bool allRead = true;
    std::vector<int> refused;  // parameters put back already
    for (const Edit& e : order) {
        double v = 0;
        if (parse_decimal(ss(e.edit->text()), v)) continue;
        allRead = false;
        if (std::find(refused.begin(), refused.end(), e.k) != refused.end()) continue;
        refused.push_back(e.k);
        const std::string why = fitting::bound_refusal(sp_.species, e.k, e.kind, ss(e.edit->text()));
        {
            // The three edits of the parameter as the window took them last.
            FlagGuard g(inEditInit_);
            EditI[K(e.k)]->setText(ui::withSeparator(qs(eng_->edits.initial[e.k]), QChar(sep_)));
            EditL[K(e.k)]->setText(ui::withSeparator(qs(eng_->edits.lower[e.k]), QChar(sep_)));
            EditU[K(e.k)]->setText(ui::withSeparator(qs(eng_->edits.upper[e.k]), QChar(sep_)));
        }
        report(qs(why) + QString("\r\n\r\nThe lower limit, initial value and upper limit of %1 stay at %2, %3 and %4.")
                             .arg(sp_.panelTitles[K(e.k - 1)], EditL[K(e.k)]->text(), EditI[K(e.k)]->text(),
                                  EditU[K(e.k)]->text()),
               "Limit refused");
    }
    return allRead;
}

// ---------------------------------------------------------------- estimation

void FittingWindow::singleEstimation(bool bTrack) {
    if (running_ || !planShown()) return;
    const int r = ID_Grid->Row();
    if (r <= 0) return;
    safely([&] {
        ensureRecords();
        if (!pushEdits()) return;
        if (!eng_->enough_records()) {
            ShowMessage(qs(eng_->too_few_records_message()), this);
            return;
        }
        // A fit above the better fit the row holds replaces it only when the
        // user says so; Enter and Escape keep it.
        const auto replace = [this](const std::string& question) {
            return MyMessageDlg(qs(question), mtConfirmation, {mbYes, mbOK}, {"Replace it", "Keep the fit the row has"},
                                "Replace a better fit?", this) == mrYes;
        };
        const int fittedBefore = eng_->ID_Grid.fitted_count();
        std::optional<fitting::FitResult> fit;
        try {
            fit = bTrack ? eng_->Button1Click(replace) : eng_->ButtonPEstimClick(replace);
        } catch (...) {
            // A fit stopped by an error shows the start values, never half a result.
            pullSliders();
            try {
                showSliderSimulation();
            } catch (...) {
                // The error that stopped the fit is the one to tell.
            }
            throw;
        }
        if (!fit) return;
        // The estimation remembered the limits it fitted under.
        tellLimitsInUse();
        // What a single fit said of its limits goes when the next one ends.
        if (!limitNote_.isEmpty() && LabelEstimAll->text() == limitNote_) setStatusLine(listingNote_);
        limitNote_.clear();
        if (fit->row_fit_kept) {
            // The row, its marks and the store stay; the sliders and the chart
            // show the fit the row kept.
            pullSliders();
            pullResiduals(eng_->current_row, false, true);
        } else if (fit->success) {
            showGridRow(r);
            widenGridForMarks();
            pullSliders();
            pullResiduals(eng_->current_row, false, true);
            if (eng_->ID_Grid.fitted_count() != fittedBefore)
                keepCountTrue(qs(eng_->row_label(r)) + " was fitted by a single estimation");
            // A fit that ends on a limit says so in the status line.
            limitNote_ = qs(fitting::limit_advice(eng_->row_label(r), fit->on_limit, sp_.species));
            if (!limitNote_.isEmpty()) setStatusLine(limitNote_);
            tellFitsAccepted();
        } else {
            // A fit the row held that the limits exclude is gone from the row
            // and from every window that uses the fitted animals.
            if (fit->row_fit_cleared) {
                showGridRow(r);
                tellFitsCleared(QString("the fit of %1 in the %2 lay outside the limits, and its estimation under "
                                        "them did not converge")
                                    .arg(qs(eng_->animal_name(eng_->ID_Grid.cell(1, r))), sp_.windowName));
                keepCountTrue(QString("the fit of %1 was cleared, as it lay outside the limits as they now stand and "
                                      "its estimation under them did not converge")
                                  .arg(qs(eng_->row_label(r))));
            }
            // The sliders hold the last attempt, drawn as any slider values.
            pullSliders();
            showSliderSimulation();
            // A fit whose every start ends where Precocity and meanPD act on
            // nothing, or that never left its start, also says so.
            // Intake anchors that give no intake curve come first: no run of
            // the model could be compared with the records.
            QString why;
            for (int from = 0; from < 2 && why.isEmpty(); ++from) {
                try {
                    why = anchorsRefusal(from == 0 && !bTrack ? eng_->initial_values() : eng_->slider_values());
                } catch (const std::exception&) {
                    // Values that do not read say nothing of the anchors.
                }
            }
            if (!why.isEmpty()) why += ".";
            else if (fit->never_left_start) why = qs(fitting::never_left_start_sentence);
            else if (!fit->not_determined.empty()) why = qs(fit->not_determined);
            report(qs(fitting::not_converged_message) +
                   (why.isEmpty() ? QString() : "\r\n\r\n" + qs(eng_->row_label(r)) + ": " + why) +
                   (fit->row_fit_cleared ? "\r\n\r\n" + qs(eng_->row_label(r)) + ": " + qs(fitting::row_fit_cleared_sentence)
                                         : QString()));
        }
    });
}

void FittingWindow::ButtonPEstimClick() { singleEstimation(false); }
void FittingWindow::Button1Click() { singleEstimation(true); }

void FittingWindow::ButtonEstimAllClick() {
    if (running_ || !planShown()) return;
    safely([&] {
        if (!pushEdits()) return;
        fitting::EstimateAllAnswer answer = fitting::EstimateAllAnswer::Overwrite;
        // Only fits that were there before the run can be cleared by it: a
        // run over a table without fits fits every animal and clears none.
        const bool hadFits = fitting::estimate_all_needs_question(*eng_);
        if (hadFits) {
            const int r = MyMessageDlg(fitting::estimate_all_question, mtInformation, {mbYes, mbNo, mbCancel},
                                       {"Keep values", "Overwrite", "Cancel"}, QString(), this);
            answer = r == mrYes ? fitting::EstimateAllAnswer::KeepValues
                     : r == mrNo ? fitting::EstimateAllAnswer::Overwrite
                                 : fitting::EstimateAllAnswer::Cancel;
        }
        if (answer == fitting::EstimateAllAnswer::Cancel) return;

        fitting::FitSession session(*eng_, answer);
        session_ = &session;
        running_ = true;
        LabelEstimAll->setText("Estimating all animals ...");
        ProgressEstimAll->setRange(0, 0);
        setInputLocked(true);
        fitting::SessionSummary summary;
        try {
            summary = session.run([this](const fitting::AnimalFitReport& a, int done, int total) {
                onAnimalFitted(a.row, done, total);
            });
        } catch (...) {
            session_ = nullptr;
            running_ = false;
            LabelEstimAll->clear();
            setInputLocked(false);
            throw;
        }
        // The time spent fitting: a wait for a message box of another window
        // that stopped the run is not fitting time.
        lastRunSeconds_ = summary.fitting_seconds;
        session_ = nullptr;
        running_ = false;
        tellLimitsInUse();
        // "Overwrite" may have emptied rows that no fit refilled.
        for (int r = 1; r < eng_->ID_Grid.RowCount(); ++r) showGridRow(r);
        widenGridForMarks();
        // The count says how many of how many; the animals not fitted are
        // named with why, as those the listing left out, and so are the fits
        // on a limit: the first few in the status line, all in the notices;
        // what the data file holds besides the rows comes last.
        const QString notFitted = qs(fitting::not_fitted_note(summary));
        const QString onLimit = qs(fitting::on_limit_note(summary));
        countLine_ = qs(fitting::fitted_count_note(summary, sep_)) +
                     (notFitted.isEmpty() ? QString() : ", " + notFitted) +
                     (onLimit.isEmpty() ? QString() : ", " + onLimit) +
                     (listingNote_.isEmpty() ? QString() : " - " + listingNote_);
        setStatusLine(countLine_);
        std::vector<std::string> notices = fitting::not_fitted_notices(summary, Animal_fname_);
        for (std::string& n : fitting::on_limit_notices(summary, Animal_fname_)) notices.push_back(std::move(n));
        if (onNotices && !notices.empty()) onNotices(notices);
        setInputLocked(false);
        // "Overwrite" cleared every fit before fitting again: the animals it
        // did not fit again have none any more.
        if (hadFits && answer == fitting::EstimateAllAnswer::Overwrite && summary.planned > 0)
            tellFitsCleared(QString("\"Estimate all\" in the %1 cleared every fit to fit the animals again, and %2 "
                                    "of them %3 not fitted again")
                                .arg(sp_.windowName)
                                .arg(summary.planned - summary.succeeded)
                                .arg(summary.planned - summary.succeeded == 1 ? "was" : "were"));
        if (summary.succeeded > 0) tellFitsAccepted();
        if (closePending_) {
            close();
            return;
        }
        // The engine's current row is the last stored animal, with its
        // records read; it is shown with the values of the reset: its fit, or
        // the initial values when its fit failed.
        const int r = eng_->current_row;
        if (r > 0) {
            ID_Grid->setRow(r);
            recordsRow_ = r;
            selectedRow_ = r;
            ID_Grid->setPaintedCell(1, r);
        }
        // The keys go on in the grid, from the row it highlights: no other
        // control (a slider the run left the focus on) takes them.
        ID_Grid->setFocus(Qt::OtherFocusReason);
        eng_->ButtonResetClick();
        pullSliders();
        showSliderSimulation();
    });
}

void FittingWindow::onAnimalFitted(int row, int done, int total) {
    showGridRow(row);
    ID_Grid->setRow(row);
    ProgressEstimAll->setRange(0, total);
    ProgressEstimAll->setValue(done);
    LabelEstimAll->setText(QString("%1 / %2 animals").arg(done).arg(total));
    if (onEstimateAllProgress) onEstimateAllProgress(done, total);
    // Keep the window painting and Cancel working between animals.
    QApplication::processEvents();
}

void FittingWindow::CancelEstimAllClick() {
    if (!running_ || !session_) return;
    ButtonCancelEstimAll->setEnabled(false);
    LabelEstimAll->setText(LabelEstimAll->text() + " - cancelling");
    session_->cancel();
}

void FittingWindow::closeEvent(QCloseEvent* e) {
    if (running_) {
        // Stop the workers first; the window closes when the run has ended.
        closePending_ = true;
        if (session_) session_->cancel();
        e->ignore();
        return;
    }
    takeLimitBeingTyped();
    ToolWindow::closeEvent(e);
}

// ---------------------------------------------------------------- charts

void FittingWindow::drawPage(int page) {
    struct PageText {
        int page;
        const char* title;
        const char* expected;
        const char* simulated;
        const char* axis;
        const char* perDay;  // the unit of a daily amount
    };
    static const PageText pages[] = {
        {1, "Body Weight", "BW measured", "BW simulated", "Body weight", ""},
        {2, "Cumulative Feed Intake", "CFI measured", "CFI simulated", "Cumulative feed intake", ""},
        {3, "Daily Feed Intake", "DFI measured", "DFI simulated", "Daily feed intake", "/d"},
        {7, "Body Weight and Cumulative Feed Intake", "BW measured", "BW simulated", "", ""},
    };
    const PageText* pt = nullptr;
    for (const auto& p : pages)
        if (p.page == page) pt = &p;
    if (!pt) return;
    abra_ = page;
    Chart1->hideAll();
    Chart1->clearAll();
    Chart1->setTitle(pt->title);
    const double s = sp_.plotScale;
    const fitting::AnimalRecords& rec = eng_->records;
    const bool haveRecords = recordsRow_ > 0 && rec.data_length > 0;
    QList<QPointF> measured, measuredFI, simulated, simulatedFI;
    if (haveRecords) {
        for (int d = 1; d <= rec.data_length; ++d) {
            const double x = rec.Agem[d];
            switch (page) {
                case 1:
                case 7:
                    if (rec.BWm[d] > 0) measured << QPointF(x, rec.BWm[d] * s);
                    if (page == 7 && rec.FIm[d] > 0) measuredFI << QPointF(x, rec.FIm[d] * s);
                    break;
                case 2:
                    if (rec.FIm[d] > 0) measured << QPointF(x, rec.FIm[d] * s);
                    break;
                case 3:
                    if (rec.FIm[d] > 0) measured << QPointF(x, rec.FId[d] * s);
                    break;
            }
        }
    }
    const bool showSim = haveRecords && simShown_;
    if (showSim) {
        const GrowthRunCommon& run = eng_->series().common();
        const int n = std::min(rec.duration, run.simlength > 0 ? run.simlength : rec.duration);
        for (int d = 1; d <= n; ++d) {
            // Simulated day d is the animal's age first age + d - 1.
            const double x = rec.Agemm[1] + d - 1;
            switch (page) {
                case 1:
                case 7:
                    simulated << QPointF(x, run.BW[d] * s);
                    if (page == 7) simulatedFI << QPointF(x, run.FI_tot[d] * s);
                    break;
                case 2:
                    simulated << QPointF(x, run.FI_tot[d] * s);
                    break;
                case 3:
                    simulated << QPointF(x, run.FI_al[d] * s);
                    break;
            }
        }
    }
    Chart1->setActive(Series1, true);
    Chart1->setPoints(Series1, measured);
    Chart1->setLegendText(Series1, pt->expected);
    Chart1->setActive(Series2, showSim);
    Chart1->setPoints(Series2, simulated);
    Chart1->setLegendText(Series2, showSim ? pt->simulated : "");
    Chart1->setLegendEntryVisible(Series1, showSim);
    Chart1->setLegendEntryVisible(Series2, showSim);
    if (page == 7) {
        Chart1->setActive(Series24, true);
        Chart1->setPoints(Series24, measuredFI);
        Chart1->setLegendText(Series24, "CFI measured");
        Chart1->setActive(Series25, showSim);
        Chart1->setPoints(Series25, simulatedFI);
        Chart1->setLegendText(Series25, showSim ? "CFI simulated" : "");
        Chart1->setLegendEntryVisible(Series24, showSim);
        Chart1->setLegendEntryVisible(Series25, showSim);
        Chart1->setLegendTextColour(Series1, QColor(255, 0, 0));
        Chart1->setLegendTextColour(Series24, QColor(0, 128, 0));
        Chart1->setLeftAxisTitle(sp_.massUnit);
    } else {
        Chart1->setLeftAxisTitle(QString("%1 (%2%3)").arg(pt->axis, sp_.massUnit, pt->perDay));
    }
    Chart1->rescale();
}

// ---------------------------------------------------------------- files

// The dialog is titled after the menu item, so it says which file is saved.
void FittingWindow::guardedSave(bool simulated) {
    if (running_) return;
    ui::guardedSave(
        this, eng_->anything_to_save(),
        [&](const std::filesystem::path& file) {
            if (simulated)
                eng_->Simulwrite(file);
            else
                eng_->Paramwrite(file);
        },
        simulated ? "Save the simulated values" : "Save the estimated parameters");
}

void FittingWindow::Saveoutputvariables1Click() { guardedSave(false); }
void FittingWindow::Savethesimulatedvalues1Click() { guardedSave(true); }

void FittingWindow::BitBtn1Click() {
    if (running_) return;
    const QString path = ui::chooseSaveFile(this, "Save the estimated parameters for further use",
                                            "Csv file (*.Csv);;All files (*.*)", false);
    if (path.isEmpty()) return;
    if (!pushEdits()) return;
    try {
        eng_->write_parameter_archive(path.toStdString());
    } catch (const std::exception& e) {
        ui::reportSaveFailure(this, e);
    }
}

// ---------------------------------------------------------------- the two windows

TParamEst::TParamEst(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : FittingWindow(owner, store, std::move(folder), std::move(openers), pigFitSpecies()) {}

TParamEstBroiler::TParamEstBroiler(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : FittingWindow(owner, store, std::move(folder), std::move(openers), broilerFitSpecies()) {}

}  // namespace kv::gui::growthfit
