#pragma once
// The stochastic window: how the fitted pigs of a data set vary. Four pages:
// the table of fitted pigs with the statistics of their parameters and a
// histogram; the correlations with two scatter plots in which a click marks
// a pig as an outlier; every pig's simulated curves over its fitted period;
// and quantile bands of body weight and feed intake from resampling the
// included pigs over their common age window.
//
// The window binds controls to the stochastic session
// (kv::stochastic::StochSession), which holds the table, the population run
// and the bands. Its radio groups tell only of the user's choices; where the
// window sets one from code it calls the redraw itself.
//
// The plan editor tells the window of each change of the plans (PlanUser):
// when it deletes or changes the plan the pigs were fitted under, a line
// under the plan says that what the window shows are the runs of the plan
// as it was, and Refresh waits until the pigs are fitted again. A change of
// a feed of that plan in the feed editor (FeedUser) is told the same way.
// Fits cleared in the store (FitUser) take their pigs and runs out of the
// table and the charts at once, and the line says why; fits accepted anew
// for listed pigs are named there until Refresh.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/store.h"
#include "feeds/plan_users.h"
#include "stochastic/stoch_session.h"
#include "ui/chart.h"
#include "ui/radio_group.h"
#include "ui/string_grid.h"
#include "ui/tool_window.h"

class QBarSeries;
class QLineSeries;
class QScatterSeries;
class QXYSeries;

namespace kv::gui::stochastic {

class TStoch : public ToolWindow, public PlanUser, public FeedUser, public FitUser {
    Q_OBJECT
public:
    // owner: the main window; store: its shared data (fitted pigs, data set,
    // plan of the fit); folder: the working folder (feed.csv, plans);
    // openers: the button to disable while open.
    TStoch(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers);
    ~TStoch() override;

    // ---- controls (named as in the window's design) ----
    QLabel* LabelFileName = nullptr;
    QWidget* Panel2 = nullptr;
    QComboBox* ComboBoxFeedSequence = nullptr;
    // Under the plan: what became of it in the plan or feed editor, when
    // that touched the plan of the pigs shown, and which pigs left the
    // table as their fits were cleared.
    QLabel* LabelPlanNote = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheetData = nullptr, *TabSheetScatter = nullptr, *TabSheetSampleSim = nullptr,
            *TabSheetResample = nullptr;
    // Page "Descriptive Statistics".
    ui::StringGrid* ID_Grid = nullptr;
    QPushButton* ButtonRefresh = nullptr;
    QTreeWidget* ListViewParStat = nullptr;
    // Under the statistics: the included pigs fitted on a limit, whose
    // values the statistics hold as they are; hidden while there are none.
    QLabel* LabelOnLimit = nullptr;
    ui::Chart* Chart1 = nullptr;
    QBarSeries* BarSeries1 = nullptr;
    ui::RadioGroup* RadioGroup1 = nullptr;
    // Page "Scatter plots".
    QTreeWidget* ListViewScatter = nullptr;
    ui::Chart *Chart4 = nullptr, *Chart5 = nullptr;
    QScatterSeries *ScSeries1 = nullptr, *ScSeries1R = nullptr, *ScSeries2 = nullptr, *ScSeries2R = nullptr;
    ui::RadioGroup *RadioGroupScX1 = nullptr, *RadioGroupSc1Y = nullptr, *RadioGroupSc2X = nullptr,
                   *RadioGroupSc2Y = nullptr;
    // Page "Simulation".
    ui::Chart *Chart6 = nullptr, *Chart7 = nullptr;
    ui::RadioGroup *RadioGroupSim1 = nullptr, *RadioGroupSim2 = nullptr;
    // Page "Resampling".
    QLineEdit* EditSampleSize = nullptr;
    QComboBox* ComboBoxRuns = nullptr;
    QPushButton* BitBtnSave = nullptr;
    ui::Chart* Chart2 = nullptr;
    ui::RadioGroup* RadioGroup2 = nullptr;
    QTreeWidget* ListViewConf = nullptr;
    QLabel* LabelQ = nullptr;
    QLabel* LabelWindow = nullptr;  // the common age window, and where it was cut
    QCheckBox *CheckBoxRandomPrepared = nullptr, *CheckBoxQuantiles = nullptr;

    // ---- behaviour (event handlers; public so tests can drive them) ----
    void ButtonRefreshClick();
    // A mouse-up over grid row r: toggles the pig (rows <= 0 are ignored).
    void ID_GridMouseUp(int r);
    void PageControl1Change();
    void alapstat();
    void korrelacio();
    void RadioGroup1Click();
    void RadioGroupScX1Click();
    void RadioGroupSc2XClick();
    // A click on point `index` of a series of Chart4 or Chart5.
    void ScatterClickSeries(QXYSeries* series, int index);
    void RadioGroupSim1Click();
    void RadioGroupSim2Click();
    // A click on a pig's line of Chart6 or Chart7.
    void SimClickSeries(QXYSeries* series);
    void ElozetesAbra();
    void RadioGroup2Click();
    void QuantilisAbra2();
    void BitBtnSaveClick();
    // The plan editor's changes (PlanUser).
    void plansChanged(const PlanChange& change, const PlanTable& plans, int size) override;
    // The feed editor's changes (FeedUser).
    void feedsChanged(const FeedChange& change) override;
    // Fits cleared in the store (FitUser).
    void fitsCleared(Species species, const QString& why) override;
    // Fits accepted in the parameter estimation (FitUser): the pigs listed
    // with a fit of before are named until Refresh takes the newer ones.
    void fitsAccepted(Species species) override;
    // The pig parameter estimation took other limits (FitUser): the table
    // and the line under the statistics judge the pigs by them.
    void limitsChanged(Species species) override;

    // What the tests read back.
    const kv::stochastic::StochSession& session() const { return *session_; }
    kv::stochastic::StochSession& session() { return *session_; }
    // The table rows of the points of a scatter series, in point order.
    const std::vector<int>& scatterRows(QXYSeries* s) const;
    const std::vector<int>& ScList() const { return ScList_; }
    const std::vector<int>& ScListR() const { return ScListR_; }
    // The line of table row r in a simulation or population chart, or null.
    QLineSeries* pigLine(ui::Chart* chart, int r) const;

protected:
    void FormActivate() override;

private:
    void buildControls();
    QWidget* buildDataPage();
    QWidget* buildScatterPage();
    QWidget* buildSimulationPage();
    QWidget* buildResamplePage();
    // The activation steps, shared by the first activation and Refresh.
    // Returns false when the window closed.
    bool activate();
    bool DataInit();
    void fillGrid();
    void showRow(int r);
    void showOnLimitNote();
    // Adds a line to LabelPlanNote (kept until the next build).
    void addNote(const std::string& note);
    // LabelPlanNote: the lines of the changes made elsewhere, then the
    // newer fits of listed pigs; hidden while it says nothing.
    void showNotes();
    void showDataSet();
    void showAgeWindow();
    void showIncluded(int r);
    void drawScatter(ui::Chart* chart, QScatterSeries* in, QScatterSeries* out, ui::RadioGroup* gx,
                     ui::RadioGroup* gy, bool keepLists);
    void drawSimulation(ui::Chart* chart, ui::RadioGroup* group, const char* namePrefix);
    void moveScatterPig(int r, bool include);
    void showQuantileList();
    void fillList(QTreeWidget* list, const std::vector<std::vector<std::string>>& rows);

    Store& store_;
    std::filesystem::path folder_;
    std::unique_ptr<kv::stochastic::StochSession> session_;
    std::vector<int> ScList_, ScListR_;
    std::vector<int> rows1_, rows1R_, rows2_, rows2R_;  // table rows of the scatter points
    bool listColumnsMade_ = false;
    QString notes_;      // the changes made elsewhere since the build, a line each
    QString refitNote_;  // the listed pigs fitted again since the build

    static constexpr int kGridLeastWidth = 560;  // the table's width without limit marks
};

}  // namespace kv::gui::stochastic
