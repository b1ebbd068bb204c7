/*
 * Drives a chain of analysis steps from tab and list events and puts the results into lists,
 * labels and charts. Choosing a pig reads its record; entering a tab, by click or "next" button,
 * ends in PageControl1Change, which hides the tabs further on, runs the tab's step through runStep
 * and stops there if it is refused. analysis_ carries the results from step to step, so the tabs
 * have to be walked in order, and setTabShown keeps that order by hiding tabs and disabling the
 * buttons that lead to them. Picking a row in a list redraws or recalculates a single step or
 * perturbation.
 */
#include "perturbation/perturb_window.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTimer>
#include <exception>

#include "app/data_sets.h"
#include "perturbation/pig_record.h"
#include "ui/message_dlg.h"
#include "ui/window_title.h"

namespace kv::gui::perturbation {

namespace {

using SeriesList = std::initializer_list<QAbstractSeries*>;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Calls handler(row) when a row of the list becomes selected, and
// lost(row) when the list is left without a selected row.
void onRowSelected(QTreeWidget* list, QObject* context, std::function<void(int)> handler,
                   std::function<void(int)> lost = {}) {
    // Both functions are captured by copy, since the connection outlives this call. Moving from
    // row 3 to row 5 calls handler(5) alone; lost(3) runs only if nothing new is selected. A
    // selected row brings one index per column, so the first is enough to tell the row.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [handler, lost](const QItemSelection& selected, const QItemSelection& deselected) {
                         // Qt does not support exceptions leaving a slot, so they are caught and
                         // reported here.
                         try {
                             if (!selected.indexes().isEmpty()) handler(selected.indexes().first().row());
                             else if (lost && !deselected.indexes().isEmpty())
                                 lost(deselected.indexes().first().row());
                         } catch (...) {
                             reportUnhandledException(std::current_exception());
                         }
                     });
}

// The list takes ownership of the item. Rows are appended, so row numbers follow the order of the
// calls, which the selection handlers depend on.
void addRow(QTreeWidget* list, const QStringList& cells) {
    auto* item = new QTreeWidgetItem(cells);
    for (int c = 0; c < cells.size(); ++c) item->setTextAlignment(c, Qt::AlignCenter);
    list->addTopLevelItem(item);
}

}  // namespace

TPerturb::TPerturb(QWidget* owner, const Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)), Animal_fname_(store.Animal_fname) {
    setObjectName("Perturb");
    // The window keeps its own copy of the pig list: a data set chosen while
    // it is open does not change what it shows.
    for (const auto& line : store.ID_List.lines()) idList_ << qs(line);
    names_ = ::kv::animal_names(store.ID_List);
    // The analysis reports through say(), so held_ decides whether a message opens a box at once
    // or is collected.
    analysis_ = std::make_unique<kv::perturbation::PerturbationAnalysis>(
        Animal_fname_, std::move(folder), [this](const std::string& m) { say(qs(m)); },
        store.separator_dot ? '.' : ',');
    // The controls must exist before the connections below, which use the pointers this call sets.
    buildControls();

    // The only list that also handles a lost selection; the others ignore it.
    onRowSelected(
        ListViewID, this, [this](int row) { ListViewIDSelectItem(row, true); },
        [this](int row) { ListViewIDSelectItem(row, false); });
    connect(PageControl1, &QTabWidget::currentChanged, this, guarded([this] { PageControl1Change(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, guarded([this] { Button5Click(); }));
    connect(Button6, &QPushButton::clicked, this, guarded([this] { Button6Click(); }));
    onRowSelected(ListViewSteps, this, [this](int row) { ListViewStepsSelectItem(row); });
    onRowSelected(ListViewSteps2, this, [this](int row) { ListViewSteps2SelectItem(row); });
    onRowSelected(ListViewPerturb, this, [this](int row) { ListViewPerturbSelectItem(row); });
    onRowSelected(ListViewResponse, this, [this](int row) { ListViewResponseSelectItem(row); });
}

TPerturb::~TPerturb() = default;

// Puts the window into its starting state: empty charts, the pig list filled afresh, and the tabs
// hidden until a pig has been read.
void TPerturb::FormActivate() {
    setWindowTitle(ui::toolWindowTitle("Perturbation Module") + ui::title_separator + "data file: " + qs(Animal_fname_));
    Chart1->hideAll();
    Chart2->hideAll();
    for (QAbstractSeries* s : SeriesList{DfiSeries1, DfiSeries2, DfiSeries3, DFISeries4})
        Chart1->setLegendEntryVisible(s, false);
    for (QAbstractSeries* s : SeriesList{CfiSeries1, CfiSeries2, CfiSeries3, CFISeries4})
        Chart2->setLegendEntryVisible(s, false);
    setActiveTab(TabSheetData);
    PageControl1->hide();

    ListViewID->clear();
    // A pig whose days repeat or whose rows go back has no true count of
    // missing days: its cell says so. A data set that cannot be read marks
    // nothing here; choosing a pig tells why.
    std::map<std::string, ::kv::perturbation::RecordOrder, std::less<>> orders;
    // On failure the map stays empty, so each pig below is looked up in vain and counts as rising.
    try {
        orders = analysis_->record_orders();
    } catch (const std::exception&) {
    }
    // Row n of the list shows idList_[n], and ListViewIDSelectItem uses the row as that index;
    // sorting or skipping rows here would pick the wrong pig. The number shown is one higher than
    // the row.
    int position = 0;
    for (const QString& line : idList_) {
        const std::string text = line.toStdString();
        const ::kv::AnimalListLine f = ::kv::split_animal_list_line(text);
        const auto order = orders.find(f.id);
        const std::string cell = ::kv::perturbation::missing_days_cell(
            f.missing_days, order == orders.end() ? ::kv::perturbation::RecordOrder::rising : order->second);
        addRow(ListViewID, {QString::number(++position), qs(names_(f.id)), qs(std::string(f.first_age)),
                            qs(std::string(f.last_age)), qs(cell)});
        // Column 4 is the missing-days cell. It is widened only when there is a hint, so that the
        // longer text fits.
        if (const std::string hint = ::kv::perturbation::missing_days_hint(cell); !hint.empty()) {
            ListViewID->topLevelItem(ListViewID->topLevelItemCount() - 1)->setToolTip(4, qs(hint));
            ListViewID->resizeColumnToContents(4);
        }
    }
    showChart2();
}

// ---- tabs ------------------------------------------------------------------

bool TPerturb::tabShown(QWidget* tab) const { return PageControl1->isTabVisible(PageControl1->indexOf(tab)); }

void TPerturb::setTabShown(QWidget* tab, bool on) {
    // Hiding the active tab moves the selection: no step may run for that.
    const QSignalBlocker block(PageControl1);
    PageControl1->setTabVisible(PageControl1->indexOf(tab), on);
    // A "next" button leads only to a tab that is shown: after a step
    // refused the pig, the next one does not run on what it left.
    const std::pair<QWidget*, QPushButton*> nextTo[] = {{TabSheetMissing, Button5},
                                                        {TabSheetTTCFiltration, Button4},
                                                        {TabSheetFinalTTC, Button2},
                                                        {TabSheetPerturbations, Button1},
                                                        {TabSheetResponse, Button3}};
    // TabSheetData has no entry, because no "next" button leads to it. Hiding TabSheetFinalTTC,
    // for example, also disables Button2.
    for (const auto& [t, b] : nextTo)
        if (t == tab) b->setEnabled(on);
}

// Switches the tab without running its step. The button handlers call PageControl1Change
// themselves afterwards; without the blocker the step would run twice.
void TPerturb::setActiveTab(QWidget* tab) {
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentWidget(tab);
}

// Chart2 and Chart3 take turns in one place, so showing one always goes with hiding the other.
void TPerturb::showChart2() {
    Chart2->show();
    Chart3->hide();
}

void TPerturb::say(const QString& text) {
    if (held_) held_->append(text);
    else MyMessageDlg(text, mtWarning, {mbOK}, {"OK"}, "", this);
}

// Callers cannot tell a refusal from an exception: both give false. The text of an exception goes
// through say(), so it is held back too while held_ is set.
bool TPerturb::runStep(const std::function<bool()>& step) {
    try {
        return step();
    } catch (...) {
        say(unhandledExceptionText(std::current_exception()));
        return false;
    }
}

// ---- choosing a pig ---------------------------------------------------------

void TPerturb::ListViewIDSelectItem(int row, bool selected) {
    if (selected) {
        // Checks the row against both the widget and idList_, as it is used as an index into each.
        if (!ListViewID->topLevelItem(row) || row >= idList_.size()) return;
        // The list names the pig; its identifier is that of its list line.
        const std::string line = idList_[row].toStdString();
        selectedID_ = qs(std::string(::kv::split_animal_list_line(line).id));
        if (!runStep([&] { return analysis_->rfi_jrp_by_id(selectedID_.toStdString()); })) {
            // Nothing of the pig was read: no tab and no chart shows a record.
            PageControl1->hide();
            Chart1->hideAll();
            Chart2->hideAll();
            Chart3->hideAll();
            ListViewData->clear();
            return;
        }
        ListViewData->clear();
        // The second cell is the pig's identifier, shown under the name that names_ gives it.
        for (const auto& r : analysis_->dataRows())
            addRow(ListViewData, {qs(r[0]), qs(names_(r[1])), qs(r[2]), qs(r[3]), qs(r[4])});
        setActiveTab(TabSheetData);
        LabelDataRecNum->setText(QString::number(analysis_->num_dfi));
        LabelMissingRecNum->setText(qs(analysis_->missing_days_text()));
        MeasuredPlot();
    } else if (analysis_->selectedID != selectedID_.toStdString()) {
        return;  // the pig of that row was never read
    }
    // Reached after a successful read and also when the selection of the pig read last is lost.
    // Either way only the first two tabs stay open, since the later ones would show results of
    // steps not yet run for this state.
    PageControl1->show();
    setTabShown(TabSheetMissing, true);
    for (QWidget* t : {TabSheetTTCFiltration, TabSheetFinalTTC, TabSheetPerturbations, TabSheetResponse})
        setTabShown(t, false);
    showChart2();
}

// ---- the tab pipeline ----------------------------------------------------------

void TPerturb::PageControl1Change() {
    // A tab entered always starts with Chart2, even if Button6Click had Chart3 up. Each branch
    // below first opens the next tab and closes those after it; if the step then fails, the next
    // tab is closed again, which also disables its button.
    showChart2();
    auto& a = *analysis_;
    QWidget* tab = PageControl1->currentWidget();
    auto hide = [this](std::initializer_list<QWidget*> tabs) {
        for (QWidget* t : tabs) setTabShown(t, false);
    };

    if (tab == TabSheetData) {
        setTabShown(TabSheetMissing, true);
        hide({TabSheetTTCFiltration, TabSheetFinalTTC, TabSheetPerturbations, TabSheetResponse});
        LabelDataRecNum->setText(QString::number(a.num_dfi));
        LabelMissingRecNum->setText(qs(a.missing_days_text()));
        MeasuredPlot();
    } else if (tab == TabSheetMissing) {
        setTabShown(TabSheetTTCFiltration, true);
        hide({TabSheetFinalTTC, TabSheetPerturbations, TabSheetResponse});
        // Cleared before the step, so a refused pig does not leave the numbers of an earlier run.
        for (QLabel* l : {LabelDataRecNum2, LabelMissingRecNum2, LabelEstRecNum, LabelSizeDataSet, LabelSizeDataSet2})
            l->clear();
        if (!runStep([&] { return a.MissingDataSubstituion(); })) {
            hide({TabSheetTTCFiltration});
            return;
        }
        LabelDataRecNum2->setText(QString::number(a.num_odfi));
        LabelMissingRecNum2->setText(QString::number(a.num_odfiMissing));
        LabelEstRecNum->setText(QString::number(a.num_dfiEstimated));
        LabelSizeDataSet->setText(QString::number(a.num_dfiM + 1));
        LabelSizeDataSet2->setText(QString::number(a.num_dfiM));
        AfterMissingPlot();
    } else if (tab == TabSheetTTCFiltration) {
        setTabShown(TabSheetFinalTTC, true);
        hide({TabSheetPerturbations, TabSheetResponse});
        LabelTTCType->clear();
        ListViewSteps->clear();
        // Two stages in one step: the curve type first, then the filtration. The label is written
        // in between, so the type stays readable even if the filtration is refused. The chosen
        // step goes back to 0, as a number picked earlier belongs to an older list.
        const bool ok = runStep([&] {
            if (!a.TTCtypeProc()) return false;
            LabelTTCType->setText(qs(a.FuncType));
            selectedStepI_ = 0;
            return a.TTCFiltration();
        });
        if (!ok) {
            hide({TabSheetFinalTTC});
            return;
        }
        fillSteps(ListViewSteps, 1);
        // Draws the last step, the state in which the filtration ended.
        drawStep(1, static_cast<int>(a.filtration1.steps.size()));
    } else if (tab == TabSheetFinalTTC) {
        setTabShown(TabSheetPerturbations, true);
        hide({TabSheetResponse});
        LabelFinalTTCType->clear();
        ListViewSteps2->clear();
        // Same pattern for the second filtration. Both runs share selectedStepI_, so a number
        // picked in the first list must not carry over.
        const bool ok = runStep([&] {
            if (!a.FinalTTCtypeProc()) return false;
            LabelFinalTTCType->setText(qs(a.FinalFuncType));
            selectedStepI_ = 0;
            return a.FinalTTCFiltration();
        });
        if (!ok) {
            hide({TabSheetPerturbations});
            return;
        }
        fillSteps(ListViewSteps2, 2);
        drawStep(2, static_cast<int>(a.filtration2.steps.size()));
    } else if (tab == TabSheetPerturbations) {
        setTabShown(TabSheetResponse, true);
        ListViewPerturb->clear();
        ListViewResponse->clear();
        if (!runStep([&] { return a.PerturbationsProc(); })) {
            hide({TabSheetResponse});
            return;
        }
        // Fills the response list as well, so its rows are ready before the last tab is entered.
        fillPerturbations();
        perturbPlot1();
    } else if (tab == TabSheetResponse) {
        int k = 0;
        // Here runStep only catches errors. ResponsProc gives a row number counted from 1, so 3
        // selects row 2; after an exception k is still 0 and nothing is selected.
        runStep([&] {
            k = a.ResponsProc();
            return true;
        });
        QTreeWidgetItem* item = k > 0 ? ListViewResponse->topLevelItem(k - 1) : nullptr;
        if (!item) return;
        // Selecting the row runs its calculation; a row already selected is not run again.
        if (!item->isSelected()) ListViewResponse->setCurrentItem(item);
        ListViewResponse->scrollToItem(item);
    }
}

void TPerturb::fillSteps(QTreeWidget* list, int run) {
    list->clear();
    for (const auto& r : analysis_->stepRows(run)) addRow(list, {qs(r[0]), qs(r[1]), qs(r[2]), qs(r[3])});
}

// Both lists get the same six cells in the same order. The response rows have four more, left
// blank until ListViewResponseSelectItem calculates them.
void TPerturb::fillPerturbations() {
    ListViewPerturb->clear();
    ListViewResponse->clear();
    for (const auto& r : analysis_->perturbationRows()) {
        const QStringList cells{qs(r[0]), qs(r[1]), qs(r[2]), qs(r[3]), qs(r[4]), qs(r[5])};
        addRow(ListViewPerturb, cells);
        addRow(ListViewResponse, cells + QStringList{"", "", "", ""});
    }
}

// ---- "next" buttons ---------------------------------------------------------------

void TPerturb::Button5Click() {
    // The tab is made current before others are hidden, so the current tab is not among those that
    // vanish. The step is then run by the explicit call at the end, as setActiveTab is silent.
    setActiveTab(TabSheetMissing);
    showChart2();
    for (QWidget* t : {TabSheetPerturbations, TabSheetResponse, TabSheetFinalTTC}) setTabShown(t, false);
    setTabShown(TabSheetTTCFiltration, true);
    PageControl1Change();
}

void TPerturb::Button4Click() {
    setActiveTab(TabSheetTTCFiltration);
    showChart2();
    for (QWidget* t : {TabSheetPerturbations, TabSheetResponse}) setTabShown(t, false);
    setTabShown(TabSheetFinalTTC, true);
    PageControl1Change();
}

// Opens the tab after this one in advance; PageControl1Change closes it again if the final
// filtration is refused.
void TPerturb::Button2Click() {
    setActiveTab(TabSheetFinalTTC);
    showChart2();
    setTabShown(TabSheetPerturbations, true);
    setTabShown(TabSheetResponse, false);
    PageControl1Change();
}

void TPerturb::Button1Click() {
    setActiveTab(TabSheetPerturbations);
    showChart2();
    setTabShown(TabSheetResponse, true);
    PageControl1Change();
}

// The last tab has none after it to open or close.
void TPerturb::Button3Click() {
    setActiveTab(TabSheetResponse);
    showChart2();
    PageControl1Change();
}

void TPerturb::Button6Click() {
    // isHidden asks whether the chart itself was hidden; isVisible would also be false while the
    // window around it is not shown.
    const bool model = Chart3->isHidden();
    Chart3->setVisible(model);
    Chart2->setVisible(!model);
}

// ---- list selections -----------------------------------------------------------------

void TPerturb::stepSelected(int run, QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) return;
    selectedStep_ = item->text(0);
    bool ok = false;
    // Column 0 holds the step number as plain text; a cell that is not a number gives 0, which
    // rerunFiltration treats as no choice.
    selectedStepI_ = selectedStep_.toInt(&ok);
    if (!ok) selectedStepI_ = 0;
    // The rerun refills this list: not inside its own selection signal.
    QTimer::singleShot(0, this, guarded([this, run] { rerunFiltration(run); }));
}

void TPerturb::ListViewStepsSelectItem(int row) { stepSelected(1, ListViewSteps, row); }
void TPerturb::ListViewSteps2SelectItem(int row) { stepSelected(2, ListViewSteps2, row); }

// Repeats the whole filtration and then draws the step picked, or the last one if there is no
// valid pick.
void TPerturb::rerunFiltration(int run) {
    auto& a = *analysis_;
    QTreeWidget* list = run == 1 ? ListViewSteps : ListViewSteps2;
    list->clear();
    if (!runStep([&] { return run == 1 ? a.TTCFiltration() : a.FinalTTCFiltration(); })) {
        // A refused first filtration also closes the Final TTC tab, which builds on it; a refused
        // second one leaves that tab open, as it is the one in use.
        if (run == 1) setTabShown(TabSheetFinalTTC, false);
        for (QWidget* t : {TabSheetPerturbations, TabSheetResponse}) setTabShown(t, false);
        return;
    }
    fillSteps(list, run);
    const int steps = static_cast<int>(a.filtration(run).steps.size());
    // The rerun may yield fewer steps than before: with step 5 picked and 4 found, step 4 is drawn
    // and no row is highlighted.
    const bool chosen = selectedStepI_ >= 1 && selectedStepI_ <= steps;
    drawStep(run, chosen ? selectedStepI_ : steps);
    // The refilled list highlights the step drawn, as it did when it was
    // clicked (without running it again).
    if (chosen) {
        // Without the blocker this selection would reach stepSelected, which queues another rerun,
        // and so on without end.
        const QSignalBlocker quiet(list->selectionModel());
        list->setCurrentItem(list->topLevelItem(selectedStepI_ - 1));
    }
}

void TPerturb::ListViewPerturbSelectItem(int row) {
    QTreeWidgetItem* item = ListViewPerturb->topLevelItem(row);
    if (!item) return;
    selectedStep_ = item->text(0);
    bool ok = false;
    // Skips the first character of the cell and reads the rest as the number: one character
    // followed by 12 gives 12. Anything unreadable gives 0 and draws nothing.
    selectedStepI_ = selectedStep_.mid(1).toInt(&ok);
    if (!ok) selectedStepI_ = 0;
    // Drawn at once, unlike a filtration step, because this does not refill the list that is
    // sending the signal.
    if (selectedStepI_ > 0) perturbPlot(selectedStepI_);
}

void TPerturb::ListViewResponseSelectItem(int row) {
    QTreeWidgetItem* item = ListViewResponse->topLevelItem(row);
    if (!item) return;
    selectedStep_ = item->text(0);
    bool ok = false;
    const int k = selectedStep_.mid(1).toInt(&ok);
    selectedStepI_ = ok ? k : 0;
    if (selectedStepI_ <= 0) return;
    // What the calculation says (a fit that did not converge) is shown once
    // its values are in the row and on the charts.
    QStringList said;
    // held_ points to a local list, so it must be reset before this method ends. runStep catches
    // what the calculation throws, so the reset is always reached.
    held_ = &said;
    const bool calculated = runStep([&] { return analysis_->ResponseCalculation(k); });
    held_ = nullptr;
    if (calculated) {
        const auto cells = analysis_->responseCells(k);
        // Columns 6 to 9 are the four blanks added by fillPerturbations; columns 0 to 5 describe
        // the perturbation and stay.
        for (int c = 0; c < 4; ++c) item->setText(6 + c, qs(cells[static_cast<std::size_t>(c)]));
        drawResponse();
    } else {
        // No response of this row to show: the earlier one goes.
        Chart1->setActive(DFISeries5, false);
        // Takes away only the simulated curves that drawResponse adds to Chart1 and Chart2; their
        // other series stay.
        Chart2->setActive(CfiSeries2, false);
        Chart3->hideAll();
    }
    // held_ is null again, so each message now opens its own box, in the order it came. An error
    // caught by runStep is among them.
    for (const QString& m : said) say(m);
}

}  // namespace kv::gui::perturbation
