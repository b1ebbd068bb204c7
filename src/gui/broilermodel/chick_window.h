#pragma once
// The fitted broiler window: the user picks a feed sequence plan and a
// fitted bird, moves its five growth parameters and any diet value with
// sliders, switches diet phases, forces the diets to the requirements,
// searches the switch points of least nitrogen surplus, reads every
// partition on the chart pages and saves the bird's simulated days.
//
// The window binds its controls to the core session
// (kv::broiler::BroilerSession) and draws the core's chart pages; it holds no
// model arithmetic. Controls set from code have their signals blocked, so
// every user action costs what the session says it costs.
//
// The editors and the estimation windows tell the window of their changes
// at once: a feed table or plans written (FeedUser, PlanUser) are taken as
// "Refresh" takes them, for what the user did not change, with the bird
// simulated again; fits of the birds cleared (FitUser) leave the list, the
// chart and the save at once, and fits accepted anew are told until
// "Refresh" takes them. A line under the plan says what happened.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <memory>

#include "app/store.h"
#include "broilermodel/broiler_session.h"
#include "feeds/plan_users.h"
#include "nutrient/diet_panel_widget.h"
#include "nutrient/output_selector.h"
#include "nutrient/page_selection.h"
#include "nutrient/search_progress.h"
#include "nutrient/temperature_panel.h"
#include "ui/chart.h"
#include "ui/chart_page_renderer.h"
#include "ui/filtered_edit.h"
#include "ui/string_grid.h"
#include "ui/tool_window.h"
#include "ui/track_bar.h"

class QAction;
class QMenuBar;

namespace kv::gui::broilermodel {

class TChick : public ToolWindow, public PlanUser, public FeedUser, public FitUser {
    Q_OBJECT
public:
    // owner: the main window; store: its shared data (fitted birds, data set,
    // sex, plan of the last broiler fit); folder: the working folder;
    // openers: the button to disable while the window is open.
    TChick(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers);
    ~TChick() override;

    // ---- controls (named as in the window's design) ----
    QLabel* LabelFileName = nullptr;
    QLabel* LabelFitPlan = nullptr;  // the plan the bird on the chart was fitted under
    QComboBox* ComboBoxFeedSequence = nullptr;
    QPushButton *ButtonAnimal = nullptr, *ButtonPpanel = nullptr, *ButtonTemp = nullptr, *ButtonRefresh = nullptr;
    ui::StringGrid* ID_Grid = nullptr;
    nutrient::DietPanelWidget* PanelFeed = nullptr;
    nutrient::TemperaturePanel* Temperature = nullptr;  // StringGridTemp and PanelTemp
    ui::Chart* Chart1 = nullptr;
    nutrient::OutputSelector* Output = nullptr;  // RadioGroupGrOutput and PanelO0..PanelO6
    std::array<ui::TrackBar*, 6> TrackBar{};     // 1..5: Precocity, meanPD, FI1, FI2, BW_init
    std::array<ui::FilteredEdit*, 6> EditTr{};  // 1..5, display only
    QPushButton* ButtonReset5 = nullptr;
    QLabel* LabelSliderLimits = nullptr;  // the limits in use, which the sliders take, and where they come from
    ui::FilteredEdit* EditDuration = nullptr;
    QLabel* LabelLimit = nullptr;
    QAction* Savethesimulatedvalues1 = nullptr;

    // ---- behaviour (event handlers; public so tests can drive them) ----
    void ID_GridMouseUp();
    void ComboBoxFeedSequenceClick(int index);
    // The tables and the fitted birds read again; what the user set stays
    // (see BroilerSession::refresh), and so does the chart page.
    void ButtonRefreshClick();
    void ButtonReset5Click();
    void TrackBarChange(int k);
    void EditDurationChange();
    void RadioGroupGrOutputClick(int family);
    void OptionClick(kv::nutrient::Family family);
    void PageButtonClick(int code);
    void KivalasztottAbra();
    void ButtonMinNClick();
    void Savethesimulatedvalues1Click();
    // The editors' and the estimation windows' changes.
    void plansChanged(const PlanChange& change, const PlanTable& plans, int size) override;
    void feedsChanged(const FeedChange& change) override;
    void fitsCleared(Species species, const QString& why) override;
    void fitsAccepted(Species species) override;
    // The broiler parameter estimation took other limits: the sliders and
    // the list take them at once, the bird and its values staying as they are.
    void limitsChanged(Species species) override;
    // What the window says of the last change made elsewhere (empty for none).
    const QString& changeNote() const { return changeNote_; }
    // The left-hand views: 0 the animal list, 1 the feed panel, 2 the temperature view.
    void showView(int view);

    // What the tests read back.
    kv::broiler::BroilerSession& session() { return *session_; }
    const kv::nutrient::PageSelection& selection() const { return sel_; }
    ui::ChartPageRenderer& renderer() { return *renderer_; }
    long redraws() const { return redraws_; }
    bool searching() const { return search_.running(); }
    QProgressDialog* progress() const { return search_.dialog(); }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    QWidget* buildSliders();
    void connectControls();
    void startup(bool refresh);
    void fillGrid();
    void fillPlans();
    // Shows the session's state in every control.
    void mirror();
    void mirrorSliders();
    void showMessage(const kv::broiler::SessionMessage& m);
    void drawSoon();
    // The feed table and plans as written now, taken for what the user did
    // not change (place_now: where the plan in use stands now, -1 by name);
    // `lead` says what changed when it touched the plan in use.
    void takeTables(const std::string& lead, int place_now);

    Store& store_;
    std::filesystem::path folder_;
    std::unique_ptr<kv::broiler::BroilerSession> session_;
    std::unique_ptr<ui::ChartPageRenderer> renderer_;
    kv::nutrient::PageSelection sel_;
    QMenuBar* menu_ = nullptr;
    nutrient::SearchProgress search_{this};
    long redraws_ = 0;
    QString changeNote_;
    QString refitNote_;  // the listed birds fitted again since they were listed, until Refresh
    qint64 last_search_draw_ = 0;

    static constexpr int kViewsLeastWidth = 470;  // the left views' width without limit marks
};

}  // namespace kv::gui::broilermodel
