#pragma once
// The fitted growing pig model window: the user picks a fitted pig and a
// feed sequence plan, moves the five growth parameters, any diet value,
// switch point or daily temperature, and sees at once the growth and the
// energy, amino-acid, N and P partitioning on chart pages; the diets can be
// forced to the requirements, the switch points of least N surplus can be
// searched, and the simulated days can be saved.
//
// The window binds controls to one pigmodel::PigModelSession: each handler
// hands the request to the session, then shows what the session holds
// (diet panel, options, limitation label, red frames) and draws the chosen
// chart page, built in the core (pigmodel::pig_chart_page) and drawn by the
// shared ui::ChartPageRenderer. The feed panel, the temperature view and the
// page selector with its option panels are the widgets of the broiler window
// too. Controls set from code do not signal. The switch
// point search runs in the window's thread with a modal progress dialog:
// nothing else takes input meanwhile, Cancel stops it, and closing the
// window cancels the search first.
//
// The editors and the estimation windows tell the window of their changes
// at once: a feed table or plans written (FeedUser, PlanUser) are taken as
// "Refresh" takes them, for what the user did not change, with the pig
// simulated again; fits of the pigs cleared (FitUser) leave the list, the
// chart and the save at once, and fits accepted anew are told until
// "Refresh" takes them. A line under the plan says what happened.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/store.h"
#include "feeds/plan_users.h"
#include "growthfit/engine/animal_records.h"
#include "nutrient/diet_panel_widget.h"
#include "nutrient/output_selector.h"
#include "nutrient/search_progress.h"
#include "nutrient/temperature_panel.h"
#include "pigmodel/chart_pages.h"
#include "pigmodel/pig_model_session.h"
#include "pigmodel/window_inputs.h"
#include "ui/chart.h"
#include "ui/chart_page_renderer.h"
#include "ui/filtered_edit.h"
#include "ui/string_grid.h"
#include "ui/tool_window.h"
#include "ui/track_bar.h"

class QMenuBar;

namespace kv::stochastic {
class FittedPigs;
}

namespace kv::gui::pigmodel {

class TTempPig : public ToolWindow, public PlanUser, public FeedUser, public FitUser {
    Q_OBJECT
public:
    // owner: the main window; store: its shared data (fitted pigs, data-set
    // name, plan of the last fit); folder: the working folder (feed.csv,
    // plans, vdemo.ini); openers: the button to disable while open.
    TTempPig(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers);
    ~TTempPig() override;

    // ---- controls (named as in the window's design) ----
    QComboBox* ComboBoxFeedSequence = nullptr;
    QLabel* LabelFileName = nullptr;
    QLabel* LabelFitPlan = nullptr;  // the plan the pig on the chart was fitted under
    QPushButton *ButtonAnimal = nullptr, *ButtonTemp = nullptr, *ButtonPpanel = nullptr, *ButtonRefresh = nullptr;
    ui::StringGrid* ID_Grid = nullptr;
    nutrient::TemperaturePanel* PanelTemperature = nullptr;  // StringGridTemp and PanelTemp
    // The diets, with CheckBoxP, CheckBoxForcedReq and ButtonMinN.
    nutrient::DietPanelWidget* PanelFeed = nullptr;
    ui::Chart* Chart1 = nullptr;
    QLabel* LabelLimit = nullptr;
    // RadioGroupGrOutput and PanelO0 .. PanelO6 with the option controls, the
    // surplus labels and the hidden "Minimize P surplus".
    nutrient::OutputSelector* Output = nullptr;
    std::array<ui::TrackBar*, 6> TrackBar{};     // 1..5: Precocity, meanPD, FI50, FI100, BW_init
    std::array<ui::FilteredEdit*, 6> EditTr{};   // 1..5, display only
    QPushButton* ButtonReset5 = nullptr;
    QLabel* LabelSliderLimits = nullptr;  // the limits in use, which the sliders take, and where they come from
    QAction* Savethesimulatedvalues1 = nullptr;

    // ---- behaviour (event handlers; public so tests can drive them) ----
    // The set-up of the first activation.
    void setUp();
    // "Refresh": the tables, the fitted pigs and the data set read again; the
    // plan, the diets, the temperatures, the options, the chart page and the
    // simulated pig (while it is still listed) stay as the user set them.
    // While the main window's data set has no fit yet, nothing changes and
    // the window says why.
    void ButtonRefreshClick();
    void AnimalSelect();
    void ComboBoxFeedSequenceClick(int item);
    void TrackBarChange(int k);
    void ButtonReset5Click();
    void CheckBoxPClick(bool on);
    void CheckBoxTempClick(bool on);
    void CheckBoxForcedReqClick(bool on);
    void ButtonMinNClick();
    // Chart pages: the group switch, the option controls' redraw of their
    // group's page, and the dispatcher of the page in abra().
    void GrOutput(int group);
    void optionClicked(kv::nutrient::Family group);
    void showPage(int code);
    void KivalasztottAbra();
    int abra() const { return sel_.abra; }
    const kv::nutrient::PageSelection& pageSelection() const { return sel_; }
    void Savethesimulatedvalues1Click();
    // The editors' and the estimation windows' changes.
    void plansChanged(const PlanChange& change, const PlanTable& plans, int size) override;
    void feedsChanged(const FeedChange& change) override;
    void fitsCleared(Species species, const QString& why) override;
    void fitsAccepted(Species species) override;
    // The pig parameter estimation took other limits: the sliders and the
    // list take them at once, the pig and its values staying as they are.
    void limitsChanged(Species species) override;
    // What the window says of the last change made elsewhere (empty for none).
    const QString& changeNote() const { return changeNote_; }
    // The three views of the left panel.
    enum class View { Animals, Temperature, Feed };
    void showView(View v);
    View view() const { return view_; }

    // What the tests read back.
    const kv::pigmodel::PigModelSession* session() const { return session_.get(); }
    kv::pigmodel::PigModelSession* session() { return session_.get(); }
    int selectedRow() const { return selectedRow_; }
    const kv::nutrient::ChartPage& lastPage() const { return page_; }
    ui::ChartPageRenderer& renderer() { return *pages_; }
    const fitting::AnimalRecords* records() const { return records_ ? &*records_ : nullptr; }
    // Called between the evaluations of a running search (tests cancel or
    // close in the middle); the progress dialog while it runs.
    std::function<void(int done, int estimate)> onSearchProgress;
    QProgressDialog* searchDialog() const { return search_.dialog(); }
    int pagesDrawn() const { return pagesDrawn_; }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void start(bool refresh);
    QWidget* buildLeft();
    QWidget* buildChart();
    QWidget* buildSliders();
    void wireHandlers();
    void listAnimals();
    // Shows the parameters of row r of the list, marked as every list of
    // fits marks them (kv::fitting::fit_cell).
    void markAnimal(int r);
    // limits_ from the limits in use, the line under the sliders with them;
    // `warn`: a warning of vdemo.ini's limits is said (once).
    void readLimits(bool warn);
    void readRecords(const std::string& id);
    void param5SlideInit();
    // The readout of parameter k shows `value`: framed in red, with why,
    // when the value lies outside the slider's limits.
    void markSliderValue(int k, double value);
    void syncPanel();
    void afterRun();
    void showTemperatureGrid();
    void report(const kv::pigmodel::SessionMessage& m);
    std::unique_ptr<kv::pigmodel::PigModelSession> newSession(kv::pigmodel::PigModelInputs in);
    void fillPlanList(int plan);
    // The plan list shows the plan in use (that of the session held while
    // the tables cannot be read; the first item for none).
    void showPlanInUse();
    // The chart emptied, with the lines under it that describe a run.
    void emptyChart();
    // The line under the data file: the last change made elsewhere, the plan
    // the pig on the chart was fitted under, and the newer fits of listed pigs.
    void showNotes();
    // The parameter sliders work on the pig simulated; without one they are
    // disabled and their values blank.
    void enableSliders(bool on);
    // What the line says of the listed pigs fitted again since they were listed.
    QString refittedNote() const;
    // The feed table and plans as written now, taken for what the user did
    // not change (place_now: where the plan in use stands now, -1 by name);
    // `lead` says what changed when it touched the plan in use.
    void takeTables(const std::string& lead, int place_now);
    // Runs a session request with the failures it throws shown in a box;
    // the panel shows the session's state afterwards.
    template <class F>
    void request(F f);

    Store& store_;
    std::filesystem::path folder_;
    std::string dataSet_;  // the data set whose fitted pigs are listed
    char sep_ = '.';
    std::unique_ptr<kv::pigmodel::PigModelSession> session_;
    // The session of before while the feed table or the plans cannot be read
    // after a change made elsewhere: nothing runs on it; "Refresh" takes what
    // the user set from it.
    std::unique_ptr<kv::pigmodel::PigModelSession> held_;
    std::unique_ptr<kv::stochastic::FittedPigs> pigs_;
    fitting::DataRows data_;
    std::optional<fitting::AnimalRecords> records_;
    QString changeNote_;
    QString refitNote_;  // the listed pigs fitted again since they were listed, until Refresh
    std::optional<std::string> cleared_;  // why the pigs' fits were cleared
    kv::pigmodel::ParameterLimits limits_;
    bool limitsWarned_ = false;
    std::unique_ptr<ui::ChartPageRenderer> pages_;
    kv::nutrient::ChartPage page_;
    QMenuBar* menu_ = nullptr;
    nutrient::SearchProgress search_{this};
    QElapsedTimer lastDraw_;

    static constexpr int kLeftLeastWidth = 500;  // the left panel's width without limit marks
    kv::nutrient::PageSelection sel_;  // the chart page and the option controls it was drawn with
    int selectedRow_ = 0;
    int lastAA_ = 0, lastNR_AA_ = 0;
    int pagesDrawn_ = 0;
    View view_ = View::Animals;
    bool volt_activate_ = false;
    bool inTrInit_ = false;
    bool drawPending_ = false;
};

}  // namespace kv::gui::pigmodel
