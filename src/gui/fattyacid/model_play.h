#pragma once
// The fatty-acid window: the user picks a fitted pig and a feed sequence
// plan with a diet switch, and follows the fatty-acid composition of the
// pig's body fat from the first day of the second diet, while five sliders
// change the crude fat and four fatty acids of that diet. Six charts follow
// every move; File > "Save the simulated values" writes every listed pig's
// daily values.
//
// The window binds its controls to the core session
// (kv::fattyacid::FattyAcidSession) and holds no model arithmetic. Every
// change that code makes to the sliders happens with their signals
// blocked, so each move of the user gives exactly one model run and one
// redraw.
//
// A change of the plans in the plan editor reaches the window at once
// (PlanUser): the list follows; a deleted plan in use leaves the prompt,
// a changed one runs the pig under its new diets, and the note over the
// charts says so until the next choice of plan or pig.
//
// A change of the feeds in the feed editor reaches it in the same way
// (FeedUser): the window reads the feeds again (and after a delete the
// plans), and a chosen plan that feeds a feed whose values changed runs the
// pig under its new values. Fits cleared in the store (FitUser) take their
// pigs off the list at once; the note says why until Refresh, and names the
// listed pigs fitted anew in the parameter estimation.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <memory>

#include "app/store.h"
#include "fattyacid/fatty_acid_session.h"
#include "feeds/plan_users.h"
#include "ui/chart.h"
#include "ui/string_grid.h"
#include "ui/tool_window.h"
#include "ui/track_bar.h"

class QAction;
class QMenuBar;
class QAreaSeries;
class QLineSeries;

namespace kv::gui::fattyacid {

class TModelPlay : public ToolWindow, public PlanUser, public FeedUser, public FitUser {
    Q_OBJECT
public:
    // owner: the main window; store: its shared data (data-set name, fitted
    // pigs); folder: the working folder (feed.csv, plans, vdemo.ini);
    // openers: the button to disable while the window is open.
    TModelPlay(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers);
    ~TModelPlay() override;

    // ---- controls (named as in the window's design) ----
    QLabel* LabelFileName = nullptr;
    QComboBox* ComboBoxFeedSequence = nullptr;
    // Over the charts, shown when they show no run: why not; what became of
    // the plan in use when the plan or feed editor changed it; and which
    // pigs left the list as their fits were cleared.
    QLabel* LabelNote = nullptr;
    ui::StringGrid* ID_Grid = nullptr;
    QPushButton* ButtonRefresh = nullptr;
    QWidget* PanelDiet = nullptr;
    // By kv::fattyacid::SliderId: fat, C16:0, C18:0, C18:1, C18:2.
    std::array<ui::TrackBar*, 5> TrackBar{};
    std::array<QLineEdit*, 5> Edit{};
    QLabel* LabelFATooMuch = nullptr;
    QPushButton* ButtonReset = nullptr;
    ui::Chart* Chart1 = nullptr;  // seven lines
    ui::Chart* Chart2 = nullptr;  // seven stacked areas
    std::array<ui::Chart*, 4> ChartFA{};  // C16:0, C18:0, C18:1, C18:2
    std::array<QLineSeries*, 7> Chart1Series{};
    std::array<QAreaSeries*, 7> Chart2Series{};
    std::array<QLineSeries*, 4> ChartFASeries{};
    QAction *Savethesimulatedvalues1 = nullptr, *Exit1 = nullptr;

    // ---- behaviour (event handlers; public so tests can drive them) ----
    void ComboBoxFeedSequenceClick();
    void ID_GridMouseUp();
    void ButtonRefreshClick();
    void ButtonResetClick();
    void TrackBarChange(int k);
    // Redraws the six charts from the session.
    void Button1Click();
    void Savethesimulatedvalues1Click();
    // The plan editor's changes (PlanUser).
    void plansChanged(const PlanChange& change, const PlanTable& plans, int size) override;
    // The feed editor's changes (FeedUser).
    void feedsChanged(const FeedChange& change) override;
    // Fits cleared in the store (FitUser).
    void fitsCleared(Species species, const QString& why) override;
    // Fits accepted in the parameter estimation (FitUser): the pigs listed
    // with a fit of before are named until Refresh takes the newer ones.
    void fitsAccepted(Species species) override;
    // The pig parameter estimation took other limits (FitUser): the list
    // judges the pigs by them.
    void limitsChanged(Species species) override;

    // What the tests read back.
    const kv::fattyacid::FattyAcidSession& session() const { return *session_; }
    int selectedRow() const { return selectedRow_; }
    long redraws() const { return redraws_; }

protected:
    void FormActivate() override;

private:
    void buildControls();
    QWidget* buildDietPanel();
    void initialise(bool refresh);
    void fillGrid();
    void showRow(int r);
    void fillPlanList();
    void selection(int r);
    // Says why nothing runs under the chosen plan (plan_refusal), if so;
    // returns whether it said anything.
    bool BiphaseMessage();
    // Says that no listed pig reaches the chosen plan's switch, if so.
    void SwitchMessage();
    void showSliders();
    // The note over the charts (hidden while it says nothing).
    void showNote();

    Store& store_;
    std::filesystem::path folder_;
    std::unique_ptr<kv::fattyacid::FattyAcidSession> session_;
    QMenuBar* menu_ = nullptr;
    int selectedRow_ = 0;
    long redraws_ = 0;
    QString planNote_;  // what the note says of a plan or feed changed in an editor
    QString fitsNote_;  // what the note says of pigs whose fits were cleared, until Refresh
    QString refitNote_;  // the listed pigs fitted again since they were listed, until Refresh

    // The list's width without limit marks: the number, the identifier and
    // five parameters.
    static constexpr int kGridLeastWidth = 30 + 70 + 5 * 62 + 24;
};

}  // namespace kv::gui::fattyacid
