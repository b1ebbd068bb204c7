#pragma once
// The fitting window: the user picks a feed sequence plan, looks at each
// animal's records against the growth model, moves the five parameters with
// sliders, fits one animal or all of them, and saves the results. One
// implementation serves both species; TParamEst (pigs) and TParamEstBroiler
// (broilers) only choose the species description.
//
// The window binds controls to the fitting engine (kv::fitting::FitEngine):
// before an engine call it hands over the texts of its edits, afterwards it
// shows what the engine holds (edits, slider values, grid, residuals,
// charts). It holds no model arithmetic. "Estimate all" runs the engine's
// session on worker threads: the grid fills row by row as animals finish, a
// progress bar counts them, Cancel stops the run, and nothing else accepts
// input meanwhile; closing the window cancels the run and the window goes
// away when the workers have stopped.
//
// A change of the plans in the plan editor reaches the window at once
// (PlanUser): the list follows, the fits in the table follow their plans
// (FitEngine::follow_plan_change), a plan deleted, or changed under fits
// of the table, leaves the window without a plan until one is chosen, and
// a plan changed without such fits is simulated under its new diets; the
// status line says what happened. While "Estimate all" runs the plans wait.
//
// A change of the feeds in the feed editor reaches the window the same way
// (FeedUser): it reads the feeds again (and after a delete the plans, whose
// feed numbers followed), the fits in the table follow their plans
// (FitEngine::follow_feed_change), and a plan in use that feeds a feed whose
// values changed is taken with its new diets, or given up while the table
// holds fits made under its former ones. While "Estimate all" runs the
// feeds wait. Fits the window clears (another plan chosen, "Overwrite" of
// "Estimate all") are told to every window that uses them (FitUser).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/store.h"
#include "feeds/plan_users.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/fit_species.h"
#include "ui/chart.h"
#include "ui/filtered_edit.h"
#include "ui/save_dialog.h"
#include "ui/string_grid.h"
#include "ui/tool_window.h"
#include "ui/track_bar.h"

class QAction;
class QMenuBar;
class QLineSeries;
class QScatterSeries;

namespace kv::fitting {
class FitSession;
}

namespace kv::gui::growthfit {

class FittingWindow : public ToolWindow, public PlanUser, public FeedUser {
    Q_OBJECT
public:
    // owner: the main window; store: its shared data (data-set name, fitted
    // tables, flags); folder: the working folder (feed.csv, plans, vdemo.ini);
    // openers: the button and data-set menu items to disable while open.
    FittingWindow(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers,
                  const FitSpecies& species);
    ~FittingWindow() override;

    const FitSpecies& species() const { return sp_; }

    // Replaces the save dialogs (tests): gets the dialog title, filter and
    // whether it asks before overwriting; returns the chosen path or "" for
    // cancel (ui::setSaveFileChooser, shared by every window).
    using SaveFileChooser = ui::SaveFileChooser;
    static void setSaveFileChooser(SaveFileChooser chooser);

    // ---- controls (named as in the window's design) ----
    QLabel* LabelFileName = nullptr;
    QComboBox* ComboBoxFeedSequence = nullptr;
    QWidget* Panel1 = nullptr;  // initial values and limits
    std::array<ui::FilteredEdit*, 6> EditI{}, EditL{}, EditU{};  // 1..5
    ui::StringGrid* ID_Grid = nullptr;
    QWidget* Panel3 = nullptr;  // chart page buttons
    QPushButton *ButtonBWFI = nullptr, *Button6 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    ui::Chart* Chart1 = nullptr;
    QScatterSeries *Series1 = nullptr, *Series24 = nullptr;
    QLineSeries *Series2 = nullptr, *Series25 = nullptr;
    QWidget* PanelSlide = nullptr;
    std::array<ui::TrackBar*, 6> TrackBar{};           // 1..5
    std::array<ui::FilteredEdit*, 6> EditTr{};         // 1..5, display only
    QLineEdit *EditFunctionValue = nullptr, *EditFunctionValueFI = nullptr, *EditFunctionValueBW = nullptr;
    QPushButton *ButtonReset = nullptr, *ButtonPEstim = nullptr, *Button1 = nullptr, *ButtonEstimAll = nullptr;
    QPushButton* BitBtn1 = nullptr;  // hidden: parameter archive
    QProgressBar* ProgressEstimAll = nullptr;
    QLabel* LabelEstimAll = nullptr;
    // Under the chart: why it shows no simulation, when the values give no
    // model to run (a broiler's intake anchors on either side of the base
    // intake curve).
    QLabel* LabelNoSimulation = nullptr;
    QPushButton* ButtonCancelEstimAll = nullptr;
    QAction *Saveoutputvariables1 = nullptr, *Savethesimulatedvalues1 = nullptr, *Exit1 = nullptr;

    // ---- behaviour (event handlers; public so tests can drive them) ----
    void ComboBoxFeedSequenceClick();
    void ID_GridMouseUp();
    void ButtonResetClick();
    // A limit or initial-value edit of parameter k (1..5) lost the focus;
    // kind 'I', 'L' or 'U'.
    void limitExit(int k, char kind);
    void TrackBarChange(int k);
    void TrackSim();
    void ButtonPEstimClick();
    void Button1Click();
    void ButtonEstimAllClick();
    void CancelEstimAllClick();
    bool estimateAllRunning() const { return running_; }
    // Gets the notices for the main window's notice area: every animal the
    // listing left out, with why (set by the main window).
    std::function<void(const std::vector<std::string>&)> onNotices;
    // Called after each animal of a running "Estimate all" (tests use it to
    // cancel or close in the middle).
    std::function<void(int done, int total)> onEstimateAllProgress;
    // Chart pages: 1 body weight, 2 cumulative intake, 3 daily intake,
    // 7 body weight and cumulative intake.
    void drawPage(int page);
    void AbraClick() { drawPage(abra_); }
    int page() const { return abra_; }
    void Saveoutputvariables1Click();
    void Savethesimulatedvalues1Click();
    void BitBtn1Click();

    // The plan editor's changes (PlanUser).
    QString planChangeWait() const override;
    void plansChanged(const PlanChange& change, const PlanTable& plans, int size) override;
    // The feed editor's changes (FeedUser).
    QString feedChangeWait() const override;
    void feedsChanged(const FeedChange& change) override;

    // What the tests read back.
    int selectedRow() const { return selectedRow_; }
    bool simulationShown() const { return simShown_; }
    QStringList log() const;
    const fitting::FitEngine& engine() const { return *eng_; }
    // Seconds the last "Estimate all" spent fitting (SessionSummary::fitting_seconds).
    double lastEstimateAllSeconds() const { return lastRunSeconds_; }
    const std::string& Animal_fname() const { return Animal_fname_; }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    QWidget* buildLimitPanel();
    QWidget* buildSliderPanel();
    void enableForm(bool on);
    void showPlanInUse();
    bool planShown() const;
    void showSliderSimulation();
    void setInputLocked(bool locked);
    void applyGridFromState();
    // Shows every animal row again (after the limits changed: the marks of
    // the fits they exclude follow them).
    void showGridRows();
    void fitGridWidth();
    void widenGridForMarks();
    void showListingNotes();
    // The status line under the grid, with its text as tooltip.
    void setStatusLine(const QString& text);
    // Fits in the table made under a plan the list does not hold (or under
    // several plans): what the status line says while no plan is chosen;
    // empty when there are none.
    QString fitsWithoutPlanNote() const;
    // Shows what the window says of a plan or feed change (`note`) and, when
    // the plan in use was given up, waits for a plan with no simulation on
    // screen; otherwise simulates the animal shown under the plan as it now
    // is. `plan`: the plan given up that the note invites to choose again.
    void showChangeNote(const std::string& note, int plan);
    // Tells every window that uses the fitted animals that fits were cleared.
    void tellFitsCleared(const QString& why);
    // Fits were accepted into the store: every window that uses them hears so.
    void tellFitsAccepted();
    // An edit of parameter k left holding no number (empty, "-", a
    // separator alone) is refused as a limit no parameter can take: the
    // three edits of its parameter go back to what the window took last,
    // and "Limit refused" says why. Every edit is looked at, the edit of
    // `kind` of parameter k first (k 0: in their order). True when every
    // edit reads.
    bool refuseUnreadEdits(int k, char kind);
    // After an action changed how many rows hold a fit, the count of
    // "Estimate all" in the status line is brought up to date (nothing when
    // the line no longer shows it); `change` says what changed it.
    void keepCountTrue(const QString& change);
    // Writes the limits and initial values the window accepted to vdemo.ini;
    // a failed save is told, and the window goes on with them.
    void rememberLimits();
    // Tells the windows that judge the fits by the limits in use (those the
    // window took last) that they changed (nothing when they are those told
    // last).
    void tellLimitsInUse();
    void takeLimitBeingTyped();
    void showGridRow(int r);
    void selectAnimal(int r);
    void readRecords(int r);
    void clearResidualEdits();
    void SliderInit();
    void markSliderValue(int k, bool outside);
    void singleEstimation(bool bTrack);
    void onAnimalFitted(int row, int done, int total);
    // Hands the texts of the edits to the engine; false (and nothing handed
    // over) when an edit held no number and was refused (refuseUnreadEdits).
    bool pushEdits();
    void pullEdits();
    void pullSliders();
    void pullResiduals(int row, bool bForras, bool bSlide);
    // Why the values x give no simulation to show ("" when nothing says why).
    QString noSimulationReason(const fitting::ParamVector& x) const;
    // The sentence on a broiler's intake anchors FI1 and FI2 of x that give
    // no intake curve ("" when they give one).
    QString anchorsRefusal(const fitting::ParamVector& x) const;
    void ensureRecords();
    void guardedSave(bool simulated);
    double editValue(const QLineEdit* e) const;
    void report(const QString& text, const QString& title = QString());

    Store& store_;
    std::filesystem::path folder_;
    const FitSpecies& sp_;
    std::string Animal_fname_;
    std::unique_ptr<fitting::FitEngine> eng_;
    fitting::FitSession* session_ = nullptr;  // the running "Estimate all"
    int recordsRow_ = 0;                      // grid row whose records the engine holds
    QMenuBar* menu_ = nullptr;
    char sep_ = '.';

    int abra_ = 1;
    int selectedRow_ = 0;
    bool inEditInit_ = false;
    bool inTrInit_ = false;
    bool simShown_ = false;
    bool running_ = false;
    bool closePending_ = false;
    bool inRefusal_ = false;  // refuseUnreadEdits is saying a refusal
    double lastRunSeconds_ = 0;
    QString listingNote_;  // what the listing left out, for the status line
    QString planNote_;     // what the status line says of a plan changed in the plan editor
    QString limitNote_;    // what the status line says of a single fit that ended on a limit
    QString countLine_;    // the status line while it counts the fits (after "Estimate all")
    int notePlan_ = 0;     // the plan that note names as still in the list, 0 none
    LimitTexts toldLimits_;  // the limits in use as the window last told the other windows

    static constexpr int kLastGridColumnWidth = 72;
};

class TParamEst : public FittingWindow {
    Q_OBJECT
public:
    TParamEst(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers);
};

class TParamEstBroiler : public FittingWindow {
    Q_OBJECT
public:
    TParamEstBroiler(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers);
};

}  // namespace kv::gui::growthfit
