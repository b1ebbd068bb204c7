#pragma once
// The perturbation window: the user picks a pig of the current pig data set
// and walks six tabs in order, each computing from the one before: the
// record ("Data"), the filled missing days ("Missing"), the target
// trajectory curve (TTC) with its filtration steps ("TTC filtration", "Final
// TTC"), the perturbations found ("Perturbations") and the pig's response to
// one of them ("Response"). Each tab shows its result in lists and on three
// charts: daily intake (Chart1), cumulative intake (Chart2) and the changes
// in intake during and after a perturbation (Chart3, in Chart2's place).
//
// The window binds controls to a kv::perturbation::PerturbationAnalysis: it
// runs the analysis's step of a tab when the tab is entered (by a tab click
// or a "next" button; never by a change of the tab from code), shows the
// analysis's messages in message boxes, and draws the plain results the
// analysis gives. When a step refuses the pig or fails, the message is shown
// and the later tabs stay hidden.
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/data_sets.h"
#include "app/store.h"
#include "perturbation/perturbation_analysis.h"
#include "ui/chart.h"
#include "ui/tool_window.h"

namespace kv::gui::perturbation {

class TPerturb : public ToolWindow {
    Q_OBJECT
public:
    // owner: the main window; store: its shared data, of which the window
    // copies the pig animal list and the data-set name now; folder: the
    // working folder (for a data file named by a relative path); openers:
    // the launchers to disable while the window is open.
    TPerturb(QWidget* owner, const Store& store, std::filesystem::path folder, OpenerSet openers);
    ~TPerturb() override;

    // ---- what the window was given ----
    const std::string& Animal_fname() const { return Animal_fname_; }
    const QStringList& pert_ID_list() const { return idList_; }

    // ---- controls (named as in the window's design) ----
    QTreeWidget* ListViewID = nullptr;
    QTreeWidget* ListViewData = nullptr;  // never shown
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheetData = nullptr, *TabSheetMissing = nullptr, *TabSheetTTCFiltration = nullptr,
            *TabSheetFinalTTC = nullptr, *TabSheetPerturbations = nullptr, *TabSheetResponse = nullptr;
    QLabel *LabelDataRecNum = nullptr, *LabelMissingRecNum = nullptr;
    QLabel *LabelDataRecNum2 = nullptr, *LabelMissingRecNum2 = nullptr, *LabelEstRecNum = nullptr,
           *LabelSizeDataSet = nullptr, *LabelSizeDataSet2 = nullptr;
    QLabel *LabelTTCType = nullptr, *LabelFinalTTCType = nullptr;
    QTreeWidget *ListViewSteps = nullptr, *ListViewSteps2 = nullptr, *ListViewPerturb = nullptr,
                *ListViewResponse = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button6 = nullptr;
    ui::Chart *Chart1 = nullptr, *Chart2 = nullptr, *Chart3 = nullptr;
    QScatterSeries *DfiSeries1 = nullptr, *DFISeries4 = nullptr;
    QLineSeries *DfiSeries2 = nullptr, *DfiSeries3 = nullptr, *DFISeries5 = nullptr;
    QScatterSeries *CfiSeries1 = nullptr, *CFISeries4 = nullptr;
    QLineSeries *CfiSeries3 = nullptr, *CfiSeries2 = nullptr;
    QScatterSeries *PointSeries1 = nullptr, *PointSeries2 = nullptr;
    QLineSeries *LineSeries1 = nullptr, *LineSeries2 = nullptr;

    // ---- behaviour (event handlers; public so tests can drive them) ----
    // A row of the pig list became selected (or lost its selection).
    void ListViewIDSelectItem(int row, bool selected);
    // The tab pipeline: runs the step of the active tab.
    void PageControl1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // "Simulation <-> Model": swaps Chart2 and Chart3.
    void Button6Click();
    // A row of a list became selected.
    void ListViewStepsSelectItem(int row);
    void ListViewSteps2SelectItem(int row);
    void ListViewPerturbSelectItem(int row);
    void ListViewResponseSelectItem(int row);

    // Drawing routines over the analysis's results.
    void MeasuredPlot();
    void AfterMissingPlot();
    void drawStep(int run, int step);
    void perturbPlot1();
    void perturbPlot(int k);
    void drawResponse();

    // ---- what the tests read back ----
    const kv::perturbation::PerturbationAnalysis& analysis() const { return *analysis_; }
    const QString& selectedID() const { return selectedID_; }
    int selectedStepI() const { return selectedStepI_; }
    const QString& selectedStep() const { return selectedStep_; }
    bool tabShown(QWidget* tab) const;

protected:
    void FormActivate() override;

private:
    void buildControls();
    QWidget* buildTabs();
    QWidget* buildCharts();
    void setTabShown(QWidget* tab, bool on);
    void setActiveTab(QWidget* tab);
    void showChart2();
    // The record (or the gap-filled series) in red, nothing else.
    void plotRecord(const kv::perturbation::Points& dfi, const kv::perturbation::Points& cfi);
    // Shows a message of the analysis (or an error) in the window's box.
    void say(const QString& text);
    // Runs a step; an error it throws is shown and false returned.
    bool runStep(const std::function<bool()>& step);
    void fillSteps(QTreeWidget* list, int run);
    void fillPerturbations();
    void rerunFiltration(int run);
    void stepSelected(int run, QTreeWidget* list, int row);

    std::string Animal_fname_;
    QStringList idList_;
    ::kv::AnimalNames names_;  // how the list names the pigs of idList_
    std::unique_ptr<kv::perturbation::PerturbationAnalysis> analysis_;
    QString selectedID_;
    QString selectedStep_;
    int selectedStepI_ = 0;
    // While set, say() collects the messages here instead of showing them.
    QStringList* held_ = nullptr;
};

}  // namespace kv::gui::perturbation
