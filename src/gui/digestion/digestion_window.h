#pragma once
// The digestion window (TDigest): control parameters of a chicken or a pig
// in nine panels, marks and multipliers of the sensitivity analysis, result
// tables with bar charts, four time-course charts, projects and the
// time-series file. The window only moves texts and numbers between its
// controls and its own digestion engine (src/core/digestion); several
// windows may be open at once, each with its own engine.
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/plan.h"
#include "app/store.h"
#include "digestion/engine.h"
#include "digestion/input_rules.h"
#include "digestion/project_file.h"
#include "digestion/sensitivity.h"
#include "ui/tool_window.h"

class QAction;
class QBarSeries;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv::gui::ui {
class Chart;
class FilteredEdit;
class TrackBar;
}  // namespace kv::gui::ui

namespace kv::gui {

class TDigest : public ToolWindow {
    Q_OBJECT
public:
    using Panel = kv::digestion::Panel;

    // owner: the main window; store: its shared store (the pig animal list
    // and data-set name are kept and never read; the plan count is set by
    // the set-up); folder: the working folder of feedsequenceplans.csv.
    TDigest(QWidget* owner, kv::Store& store, std::filesystem::path folder);
    ~TDigest() override;

    // ---- commands (menu items, buttons), callable by tests
    void RadioButtonChickenClick();
    void RadioButtonPigClick();
    void ComboBoxcONTROLpARAMETERChange();
    void Button1Click();
    void EditOM1RClick(int tag);  // right click on a control-parameter edit
    void Clearallselectedcontrolparameter1Click();
    void ButtonMuApplyClick();
    void CheckBoxHydrContClick();
    void TrackBarHydrChange();
    void ApplyClick(Panel p);
    void ResetClick(Panel p);
    void Digestibilityvalues1Click();
    void Plots1Click();
    void chooseOutputVariable(int chart);  // 1..4 (Select1Click, MenuItem1Click ...)
    void Newproject1Click();
    void Openproject1Click();
    void Saveprojectas1Click();
    void Saveoutputvariables1Click();
    void sampleProject(int k);  // 1..4
    void Digestibilityprojectdescription1Click();
    void Diagramofthedigestivemodel1Click();
    void Restorethedefaultvaluesofallcontrolparameters1Click();
    // Reads a project and applies it whole (one recalculation); a file that
    // does not check out changes nothing and is reported. Returns success.
    bool loadProject(const QString& file);
    // Writes the project to `file`. Over a project file that changed on
    // disk since it was read nothing is written, and the message says what
    // works instead, naming no command just refused: under "Save project as"
    // (`underSaveAs`), opening the project again or saving it under another
    // name; under the Save of the unsaved-changes question, those two with
    // "Save project as". Returns success.
    bool saveProject(const QString& file, bool underSaveAs = false);
    // Whether the panels, marks, multipliers, chart variables or description
    // differ from the project last saved, loaded or started (a new project or
    // a sample). The title then carries the unsaved mark.
    bool projectModified() const;

    // ---- hooks for tests: file dialogs and modal dialogs
    // Returns the chosen file name, or "" when cancelled.
    using FileChooser = std::function<QString(const QString& title, const QString& filter, bool save)>;
    void setFileChooser(FileChooser f) { fileChooser_ = std::move(f); }
    // Runs a modal dialog (the output-variable picker, the description
    // dialog, the diagram window) and returns its result.
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner r) { dialogRunner_ = std::move(r); }
    // The folder the file dialogs open in: the current project's, or the
    // working folder while the project has no file.
    QString dialogFolder() const;

    // ---- state and controls, for tests
    kv::digestion::DigestionEngine& engine() { return *engine_; }
    int species() const { return species_; }
    bool marked(int tag) const { return ZoldJel_[tag]; }
    bool continuousMode() const;
    int outVar(int chart) const { return outVar_.at(static_cast<std::size_t>(chart - 1)); }
    const QString& description() const { return description_; }
    int descrLines() const { return descrLines_; }
    const QString& projectFname() const { return projectFname_; }
    const QString& sTitle() const { return sTitle_; }
    double hydrRateMult() const { return hydr_rate_mult_; }
    QChar decimalSeparator() const { return QChar(sep_); }

    ui::FilteredEdit* edit(int tag) const;
    QWidget* panel(Panel p) const;
    QPushButton* applyButton(Panel p) const;
    QPushButton* resetButton(Panel p) const;
    // The line beside a panel's Apply button that says why it is disabled
    // (hidden while it is enabled); the same under the multipliers.
    QLabel* refusalLine(Panel p) const { return refusal_.at(static_cast<std::size_t>(p)); }
    QLabel* multiplierRefusalLine() const { return muRefusal_; }
    // The note of a panel that says which mark a new mark cleared (hidden
    // while there is none).
    QLabel* markNote(Panel p) const { return markNotes_.at(static_cast<std::size_t>(p)); }
    QComboBox* selector() const { return ComboBoxcONTROLpARAMETER; }
    QRadioButton* chickenButton() const { return RadioButtonChicken; }
    QRadioButton* pigButton() const { return RadioButtonPig; }
    ui::FilteredEdit* multiplierEdit(int k) const { return mu_.at(static_cast<std::size_t>(k - 1)); }
    QPushButton* multiplierApply() const { return ButtonMuApply; }
    QCheckBox* continuousBox() const { return CheckBoxHydrCont; }
    ui::TrackBar* slider() const { return TrackBarHydr; }
    QLineEdit* sliderText() const { return EditHydr; }
    QWidget* digestibilityPanel() const { return PanelDigestibility; }
    QTabWidget* resultTabs() const { return PageControlDig; }
    QTreeWidget* table(int k) const { return tables_.at(static_cast<std::size_t>(k - 1)); }
    ui::Chart* barChart(int k) const { return barCharts_.at(static_cast<std::size_t>(k - 1)); }
    QBarSeries* barSeries(int k) const { return bars_.at(static_cast<std::size_t>(k - 1)); }
    ui::Chart* chart(int k) const { return charts_.at(static_cast<std::size_t>(k - 1)); }
    // The whole title of chart k; the chart shows it broken into lines that
    // fit its width.
    const QString& chartCaption(int k) const { return chartCaptions_.at(static_cast<std::size_t>(k - 1)); }
    // Series s (1..5) of chart k.
    QLineSeries* series(int k, int s) const;
    QMenuBar* menuBar() const { return menuBar_; }

    // The bar colour of marked edits (money green).
    static QColor markedColour();

protected:
    void FormActivate() override;
    // Closing a window with an unsaved project asks first.
    void closeEvent(QCloseEvent* e) override;
    // Right clicks on the markable edits.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Layout (digestion_window_layout.cpp).
    void buildControls();
    QWidget* buildPanel(Panel p);
    QWidget* buildCharts();
    QWidget* buildResults();
    QWidget* buildStrip();
    void buildMenus();

    // The steps of the set-up, in their order.
    void firstActivation();
    void readFeedSequenceFile();

    // Panels and edits.
    kv::digestion::EditTexts texts() const;
    void setPanelTexts(Panel p, const kv::digestion::EditTexts& t);
    void fillPanel(Panel p, bool defaults);
    void fillAllPanels(bool defaults);
    void applyPanel(Panel p);
    void panelEdited(Panel p, int tag);
    void colourEdit(int tag);
    // Shows why a disabled Apply refuses: the blocking edits framed red and
    // the reason beside the button; nothing while it is enabled.
    void showRefusal(Panel p);
    void showMultiplierRefusal();
    void setMark(int tag, bool on);
    void clearMarks();
    // The note beside the marks of panel p (none: every note hidden).
    void showMarkNote(const QString& note, Panel p = Panel::MRT);
    void setDefaultMultipliers();
    bool VanZold() const { return ZoldJel_.any(); }
    void showPanel(int selectorItem);
    bool resultsShown() const;
    void showResults(bool on);

    // Runs and results.
    kv::digestion::AnalysisSettings settings() const;
    void SzamolRajzol_uj();
    void DigTablaLetre();
    void rebuildRows();
    void digestibility_output(int col, const kv::digestion::TableValues& v);
    void abra_hydr(int pSer, const std::array<kv::digestion::ChartSlice, 4>& slices);
    void clearRunLine(int s);
    // The copy of the default line drawn on top follows the default line.
    void followDefaultLine();
    // Legend entries: one per distinct run of the analysis just drawn (the
    // default alone after a single run), or the continuous line alone.
    void showLegendEntries(bool fourRuns);
    void setChartTitle(int k, const QString& caption);
    void fitChartTitle(int k);
    void drawBars(int table, QTreeWidgetItem* row);
    void showBarCharts(bool on);
    void endContinuousMode();
    // Continuous mode keeps the value axes where the analysis before it left
    // them, so a slider move shows as a moving line, not as new tick labels.
    void holdValueAxes(bool hold);
    void sliderInitHydr();
    void continuousRun();
    // Draws the charts for the continuous mode: the sensitivity analysis
    // sets the value axes (its lines then hidden), and the run at the
    // slider's multiplier is the one line shown. Every recalculation in the
    // mode draws this way, so a new chart variable gets its own axis.
    void drawContinuousMode();
    QString continuousLegend() const;

    // Projects.
    kv::digestion::DigestionProject currentProject() const;
    void applyProject(const kv::digestion::DigestionProject& p);
    QString chooseFile(const QString& title, const QString& filter, const QString& suffix, bool save);
    int runDialog(QDialog& d);
    // The title: the module, the species, then `suffix` (the project).
    void setCaption(const QString& suffix);
    // The title and the labels that name the compartment before the small
    // intestine (stomach, or crop and gizzard) follow the species.
    void refreshTitle();
    // The current state becomes the saved one; `file` holds it ("" for a
    // new project or a sample, which have no file yet).
    void markSaved(const QString& file);
    void updateModified();
    // Before a command that replaces the project: true when nothing unsaved
    // would be lost, or the user saved it or chose to discard it; false when
    // the user cancelled (or the save failed), and the command must not go on.
    bool mayDiscardProject(const QString& before);
    bool saveAs();
    // The description dialog; false when it was cancelled.
    bool describe();

    kv::Store& store_;
    std::filesystem::path folder_;
    kv::StringList pert_ID_list_;
    std::string Animal_fname_;
    std::unique_ptr<kv::digestion::DigestionEngine> engine_;
    std::unique_ptr<kv::PlanTable> plans_;

    bool volt_activate_ = false;
    bool inTrInit_ = false;
    char sep_ = '.';
    QString sTitle_;
    int species_ = 1;
    int param_recNo_uj_ = 1;
    std::array<int, 4> outVar_ = {138, 185, 238, 254};
    QString description_;
    int descrLines_ = 0;
    QString projectFname_;
    bool projectSaved_ = false;
    QString captionSuffix_;
    std::string savedText_;  // the project as last saved, loaded or started
    QString savedFile_;      // the file that holds it, "" when none
    // The project file as it was read or last written: a save over it
    // writes only over the file as it was.
    kv::FileAsRead projectRead_;
    kv::digestion::Marks ZoldJel_;
    double hydr_rate_mult_ = 1;

    FileChooser fileChooser_;
    DialogRunner dialogRunner_;

    // Controls.
    QMenuBar* menuBar_ = nullptr;
    QComboBox* ComboBoxcONTROLpARAMETER = nullptr;
    QRadioButton* RadioButtonChicken = nullptr;
    QRadioButton* RadioButtonPig = nullptr;
    std::array<QWidget*, kv::digestion::panel_count> panels_{};
    std::array<QPushButton*, kv::digestion::panel_count> apply_{};
    std::array<QPushButton*, kv::digestion::panel_count> reset_{};
    std::array<QLabel*, kv::digestion::panel_count> refusal_{};
    std::array<QLabel*, kv::digestion::panel_count> markNotes_{};
    QLabel* muRefusal_ = nullptr;
    std::array<ui::FilteredEdit*, kv::digestion::control_count + 1> edits_{};
    std::array<ui::FilteredEdit*, 4> mu_{};
    QPushButton* ButtonMuApply = nullptr;
    QCheckBox* CheckBoxHydrCont = nullptr;
    ui::TrackBar* TrackBarHydr = nullptr;
    QLineEdit* EditHydr = nullptr;
    QPushButton* Button1 = nullptr;
    QWidget* PanelSlide = nullptr;
    QStackedWidget* rightSide_ = nullptr;
    QWidget* chartsPage_ = nullptr;
    QWidget* PanelDigestibility = nullptr;
    QTabWidget* PageControlDig = nullptr;
    std::array<QTreeWidget*, 5> tables_{};
    std::array<ui::Chart*, 5> barCharts_{};
    std::array<QBarSeries*, 5> bars_{};
    std::array<ui::Chart*, 4> charts_{};
    std::array<QString, 4> chartCaptions_;
    // Series 1..5 of each chart (index 0..4).
    std::array<std::array<QLineSeries*, 5>, 4> series_{};
    // Labels that name the stomach, with their text for the pig.
    std::vector<std::pair<QLabel*, QString>> stomachLabels_;
    // The default run's line once more, drawn over the others.
    std::array<QLineSeries*, 4> defaultOnTop_{};
};

}  // namespace kv::gui
