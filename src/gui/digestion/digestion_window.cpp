/*
 * Turns the edits, marks and multipliers of the digestion window into simulation runs and shows
 * them as chart lines, tables and bars. The typical handler changes the state (the current
 * species' record in engine_->PMA, ZoldJel_, outVar_), then calls DigTablaLetre() for the table
 * heads and SzamolRajzol_uj() for the runs, in that order. SzamolRajzol_uj() takes a snapshot
 * through settings() and passes the results to abra_hydr() and digestibility_output(). In
 * continuous mode a slider drives a fifth line instead of the four runs. volt_activate_ and
 * inTrInit_ silence handlers while the program sets controls itself. A project is a snapshot of
 * the same state, and unsaved changes are found by comparing its text form with the one last
 * saved.
 */
#include "digestion/digestion_window.h"

#include <QBarSeries>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <QApplication>
#include <QGraphicsLayout>
#include <algorithm>
#include <cmath>
#include <QCloseEvent>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "digestion/apply_refusal.h"
#include "digestion/description_dialog.h"
#include "digestion/diagram_window.h"
#include "digestion/output_picker.h"
#include "digestion/output_variables.h"
#include "digestion/results.h"
#include "digestion/samples.h"
#include "digestion/timeseries_file.h"
#include "feeds/plan_file.h"
#include "ui/chart.h"
#include "ui/decimal_separator.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"
#include "ui/title_fit.h"
#include "ui/track_bar.h"
#include "ui/window_title.h"

namespace kv::gui {

namespace dg = kv::digestion;

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

void warn(const QString& text, QWidget* parent) { MyMessageDlg(text, mtWarning, {mbOK}, {"OK"}, QString(), parent); }

constexpr const char* no_output_message =
    "The last simulation could not be computed, so there are no output variables to save.\r\n"
    "Change the control parameters or the multipliers and try again.";

}  // namespace

TDigest::TDigest(QWidget* owner, kv::Store& store, std::filesystem::path folder)
    : ToolWindow(owner),
      store_(store),
      folder_(std::move(folder)),
      pert_ID_list_(store.ID_List),
      Animal_fname_(store.Animal_fname),
      engine_(std::make_unique<dg::DigestionEngine>()),
      plans_(std::make_unique<kv::PlanTable>()) {
    setObjectName("TDigest");
    buildControls();
    resize(1360, 860);
}

// Deleting through the unique_ptr members needs the complete engine and plan table types, which
// are known here; a header could do with declaring them.
TDigest::~TDigest() = default;

QColor TDigest::markedColour() { return QColor(192, 220, 192); }

bool TDigest::continuousMode() const { return CheckBoxHydrCont->isChecked(); }

// edits_ is indexed by the tag itself, counted from 1, and a slot may be null, as texts() and
// colourEdit() allow for.
ui::FilteredEdit* TDigest::edit(int tag) const {
    dg::control_param(tag);  // range check
    return edits_[static_cast<std::size_t>(tag)];
}
QWidget* TDigest::panel(Panel p) const { return panels_[static_cast<std::size_t>(p)]; }
QPushButton* TDigest::applyButton(Panel p) const { return apply_[static_cast<std::size_t>(p)]; }
QPushButton* TDigest::resetButton(Panel p) const { return reset_[static_cast<std::size_t>(p)]; }
QLineSeries* TDigest::series(int k, int s) const {
    return series_.at(static_cast<std::size_t>(k - 1)).at(static_cast<std::size_t>(s - 1));
}

// The page on show is itself the state, and the runs fill the tables only while this is true.
bool TDigest::resultsShown() const { return rightSide_->currentWidget() == PanelDigestibility; }
void TDigest::showResults(bool on) { rightSide_->setCurrentWidget(on ? PanelDigestibility : chartsPage_); }

// ---------------------------------------------------------------- set-up

void TDigest::FormActivate() { firstActivation(); }

// Serves the first opening and "New project" alike, so it has to set every piece of state a
// project can have changed, and not rely on what the constructor left.
void TDigest::firstActivation() {
    // While this is false the species and continuous mode handlers return early and the pattern
    // rule stores nothing, so half-set controls start no runs.
    volt_activate_ = false;
    // 2: the locale's decimal separator, for the edits and the tables.
    sep_ = ui::decimalSeparator().toLatin1();
    // 3, 4: the parameter table is the core's registry; no marks.
    clearMarks();
    TrackBarHydr->setEnabled(false);                               // 5
    sTitle_ = ui::toolWindowTitle("Digestibility Module");  // 6
    setWindowTitle(sTitle_);
    for (auto* c : charts_) c->hideAll();  // 7
    readFeedSequenceFile();                // 8
    engine_->model_param_resource();       // 9
    PanelSlide->show();                    // 10
    // These two change together throughout: species_ picks names and titles, param_recNo_uj_ the
    // record of engine_->PMA that panels and runs use.
    species_ = param_recNo_uj_ = dg::chicken_config;  // 11
    {
        const QSignalBlocker b1(RadioButtonChicken), b2(RadioButtonPig), b3(CheckBoxHydrCont);  // 12
        RadioButtonChicken->setChecked(true);
        RadioButtonPig->setChecked(false);
        CheckBoxHydrCont->setChecked(false);
    }
    // One output variable number per chart, in chart order. Restoring the defaults sets the same
    // four numbers, so the two places must agree.
    outVar_ = {138, 185, 238, 254};  // 13
    PageControlDig->setCurrentIndex(0);  // 14
    DigTablaLetre();
    showResults(false);
    fillAllPanels(false);  // 15
    showPanel(0);          // 16
    volt_activate_ = true;  // 17
    {
        const QSignalBlocker b(this);
        setDefaultMultipliers();  // 21 (the texts are read by the runs, so they come first)
    }
    inTrInit_ = false;
    SzamolRajzol_uj();  // 18
    descrLines_ = 0;    // 19
    description_.clear();
    projectFname_.clear();
    projectRead_ = {};
    projectSaved_ = false;
    setCaption(" - New project");  // 20
    // Comes last because it takes the state as it now stands for the saved one; a control set
    // after it would make the new project look modified.
    markSaved(QString());
}

void TDigest::readFeedSequenceFile() {
    // The window keeps the plans in a table of its own that it never reads;
    // reading them sets the main window's plan count. A file that cannot be
    // read is reported once and the set-up goes on.
    try {
        kv::read_plans_file(folder_ / std::string(kv::feedsequenceplans_csv_name), *plans_, store_.sequence_size);
    } catch (const std::exception& e) {
        MyMessageDlg(QString("The feed sequence plans file could not be read:\r\n") + e.what(), mtWarning, {mbOK},
                     {"OK"}, QString(), this);
    }
}

// The suffix is kept so that refreshTitle() can rebuild the whole title when the species changes.
void TDigest::setCaption(const QString& suffix) {
    captionSuffix_ = suffix;
    refreshTitle();
}

// Two windows differ in their titles by species and project; "[*]" shows
// the unsaved mark while the project is modified.
void TDigest::refreshTitle() {
    const QString species = species_ == dg::pig_config ? "Pig" : "Chicken";
    setWindowTitle(sTitle_ + " - " + species + captionSuffix_ + "[*]");
    const bool chicken = species_ != dg::pig_config;
    // Each label is stored with its pig wording, and the text is derived from that rather than
    // from what the label shows, so the species can be switched back and forth.
    for (auto& [label, pig] : stomachLabels_) {
        // A column head keeps its two lines.
        const QString text = pig == "Stomach" && chicken ? QString("Crop and\ngizzard")
                                                          : QString::fromStdString(dg::for_species(pig.toStdString(), chicken));
        // refreshTitle() runs again after text changes through updateModified(), so a label is
        // touched only when its text differs.
        if (label->text() != text) label->setText(text);
    }
}

// Compares whole project texts instead of keeping a "dirty" flag, so a change that is undone by
// hand makes the project unmodified again.
bool TDigest::projectModified() const {
    dg::DigestionProject p = currentProject();
    p.selector = 0;  // showing another panel changes nothing worth saving
    return dg::project_text(p) != savedText_;
}

// Sets the reference for projectModified(). The selector is zeroed in both places; done in one
// only, any panel but the first would count as a change.
void TDigest::markSaved(const QString& file) {
    dg::DigestionProject p = currentProject();
    p.selector = 0;
    savedText_ = dg::project_text(p);
    savedFile_ = file;
    updateModified();
}

// Qt puts the modified mark where the title has "[*]", so the title with that placeholder is set
// first.
void TDigest::updateModified() {
    refreshTitle();
    setWindowModified(projectModified());
}

// True means that the caller may go on and replace or close the project: nothing was unsaved, the
// changes were given up, or they were saved. A save that fails or is cancelled gives false, so the
// changes are kept.
bool TDigest::mayDiscardProject(const QString& before) {
    if (!projectModified()) return true;
    const QString name = savedFile_.isEmpty() ? QString("The project") : "The project " + savedFile_;
    const int r = MyMessageDlg(name + " has changes that are not saved.\r\nSave them before " + before + "?",
                               mtConfirmation, {mbYes, mbNo, mbCancel}, {"Save", "Discard", "Cancel"},
                               "Unsaved project", this);
    if (r == mrNo) return true;
    // Cancel, and any other way of leaving the box, counts as a refusal.
    if (r != mrYes) return false;
    if (savedFile_.isEmpty()) return saveAs();
    if (!saveProject(savedFile_)) return false;
    // saveProject() only writes the file; the saved state is moved here, whereas saveAs() does it
    // itself.
    markSaved(savedFile_);
    return true;
}

// An ignored close event keeps the window open.
void TDigest::closeEvent(QCloseEvent* e) {
    if (!mayDiscardProject("closing the window")) {
        e->ignore();
        return;
    }
    ToolWindow::closeEvent(e);
}

// ---------------------------------------------------------------- panels

dg::EditTexts TDigest::texts() const {
    // Slots without an edit keep the text that a new EditTexts starts with.
    dg::EditTexts t;
    for (int n = 1; n <= dg::control_count; ++n)
        if (edits_[static_cast<std::size_t>(n)]) t[n] = edits_[static_cast<std::size_t>(n)]->text().toStdString();
    return t;
}

void TDigest::setPanelTexts(Panel p, const dg::EditTexts& t) {
    for (int n : dg::panel_file_edits(p)) {
        auto* e = edits_[static_cast<std::size_t>(n)];
        // The signals are held back so that a fill by the program is not taken for typing and does
        // not go through panelEdited().
        const QSignalBlocker b(e);
        // A project keeps the separator it was saved with; the window shows its own.
        e->setText(ui::withSeparator(QString::fromStdString(t[n]), decimalSeparator()));
    }
}

// Starts from the texts on show, lets the fill put in the panel's values from the current species'
// record, and writes back only the edits of panel p. Text typed there but not applied is replaced.
void TDigest::fillPanel(Panel p, bool defaults) {
    dg::EditTexts t = texts();
    dg::fill_panel(engine_->PMA[param_recNo_uj_], p, defaults, t, sep_);
    setPanelTexts(p, t);
    // The fill is silent, so panelEdited() does not run and the button's state has to be worked
    // out here.
    if (p == Panel::Feed) applyButton(p)->setEnabled(dg::FeedResBeirColor(t, sep_).apply_enabled);
}

void TDigest::fillAllPanels(bool defaults) {
    // BodyW is filled as well, although no item of the combo box leads to it: currentProject()
    // takes the texts of all edits, so a panel left out would carry the other species' values.
    for (Panel p : {Panel::MRT, Panel::Hydrolysis, Panel::Fermentation, Panel::Absorption, Panel::Absorption2,
                    Panel::Feed, Panel::Feed2, Panel::BodyW, Panel::Pattern})
        fillPanel(p, defaults);
}

// Puts the texts of panel p into the current species' record. It starts no run; the caller does
// that once the texts were accepted.
void TDigest::applyPanel(Panel p) {
    dg::EditTexts t = texts();
    dg::apply_panel(engine_->PMA[param_recNo_uj_], p, t, sep_);
    // Text 69 may have been rewritten in t, as panelEdited() does while the user types, so it is
    // shown again without a signal.
    if (p == Panel::Feed) {
        auto* e = edits_[69];
        const QSignalBlocker b(e);
        e->setText(QString::fromStdString(t[69]));
    }
}

// A change of an edit's text by the user: the panel's Apply condition.
void TDigest::panelEdited(Panel p, int tag) {
    // The rule belongs to the edit and not to the panel, so edits on one panel may follow
    // different rules.
    const auto& c = dg::control_param(tag);
    QPushButton* apply = applyButton(p);
    const dg::EditTexts t = texts();
    switch (c.change) {
        case dg::ChangeRule::plain: apply->setEnabled(dg::plain_panel_complete(t, p)); break;
        case dg::ChangeRule::feed: {
            dg::EditTexts shown = t;
            shown[69] = dg::FeedResBeirColor(t, sep_).shown;
            // Without the blocker the text set by the program would come back here as another
            // edit.
            const QSignalBlocker b(edits_[69]);
            edits_[69]->setText(QString::fromStdString(shown[69]));
            apply->setEnabled(dg::feed_panel_applicable(t));
            break;
        }
        case dg::ChangeRule::pattern:
            // This rule writes to the record as soon as a text changes, so it must stay idle while
            // the window is being set up.
            if (!volt_activate_) return;
            // Stored at once while the panel is valid.
            apply->setEnabled(dg::pattern_changed(engine_->PMA[param_recNo_uj_], t));
            break;
        // Texts 79 and 80 are worked out from the texts on the panel, so a change of a share
        // updates both before the button's state is set.
        case dg::ChangeRule::mrt_shares: {
            const auto d = dg::MRTLICBeirColor(t, sep_);
            const QSignalBlocker b1(edits_[79]), b2(edits_[80]);
            edits_[79]->setText(QString::fromStdString(d.si2_text));
            edits_[80]->setText(QString::fromStdString(d.lic_text));
            apply->setEnabled(d.apply_enabled);
            break;
        }
        case dg::ChangeRule::none: break;
    }
    showRefusal(p);  // the reason may change while the button stays disabled
    updateModified();
}

// Follows the Apply button: an enabled one gives an empty refusal, which takes off the red frames
// and hides the line; a disabled one gives the reason and the edits to blame.
void TDigest::showRefusal(Panel p) {
    const bool refused = !applyButton(p)->isEnabled();
    const dg::ApplyRefusal r =
        refused ? dg::apply_refusal(p, texts(), sep_, species_ != dg::pig_config) : dg::ApplyRefusal{};
    for (int n : dg::panel_file_edits(p)) {
        // Every edit of the panel is set one way or the other, so a frame left from an earlier
        // reason goes away.
        const bool blocks = std::find(r.edits.begin(), r.edits.end(), n) != r.edits.end();
        edits_[static_cast<std::size_t>(n)]->setRedFrame(blocks);
    }
    QLabel* line = refusalLine(p);
    // A disabled button whose reason is empty still gets a general sentence, so the user is not
    // left without an explanation.
    line->setText(!refused ? QString()
                  : r.reason.empty() ? QString("Complete the values of this panel to apply them.")
                                     : QString::fromStdString(r.reason));
    line->setVisible(refused);
}

// The counterpart of showRefusal() for the multipliers. Here r.edits holds multiplier numbers from
// 1 to 4 instead of control tags, and an empty reason shows no line at all.
void TDigest::showMultiplierRefusal() {
    const dg::ApplyRefusal r =
        ButtonMuApply->isEnabled() ? dg::ApplyRefusal{} : dg::multiplier_refusal(settings().multipliers);
    for (int k = 1; k <= 4; ++k)
        mu_[static_cast<std::size_t>(k - 1)]->setRedFrame(std::find(r.edits.begin(), r.edits.end(), k) != r.edits.end());
    muRefusal_->setText(QString::fromStdString(r.reason));
    muRefusal_->setVisible(!r.reason.empty());
}

// The texts are stored first, then the heads and the runs follow from the stored values; an
// exception from applyPanel() leaves before either is touched.
void TDigest::ApplyClick(Panel p) {
    // A conversion error shows the error box; nothing was stored and no run starts.
    applyPanel(p);
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

void TDigest::ResetClick(Panel p) {
    // Reset always puts the defaults into effect, whatever the Apply button's
    // state: the defaults themselves, as Restore does for every panel.
    dg::restore_defaults(engine_->PMA[param_recNo_uj_], p);
    // false shows what the record holds, which after the line above are the defaults.
    fillPanel(p, false);
    // The silent fill does not enable the button. Enabling it also raises EnabledChange, through
    // which eventFilter() takes away the refusal line and the frames.
    applyButton(p)->setEnabled(true);
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// The handler is called directly because Qt gives no signal when the index stays the same. With
// the signal blocked it runs once in either case.
void TDigest::showPanel(int item) {
    const QSignalBlocker b(ComboBoxcONTROLpARAMETER);
    ComboBoxcONTROLpARAMETER->setCurrentIndex(item);
    ComboBoxcONTROLpARAMETERChange();
}

void TDigest::ComboBoxcONTROLpARAMETERChange() {
    // The order must match the items of the combo box. applyProject() has the same table, and a
    // project stores the index as its selector, so moving an entry would make saved projects open
    // on another panel.
    static constexpr Panel by_item[8] = {Panel::MRT,         Panel::Hydrolysis, Panel::Fermentation, Panel::Absorption,
                                         Panel::Absorption2, Panel::Feed,       Panel::Feed2,        Panel::Pattern};
    for (auto* w : panels_) w->hide();
    const int item = ComboBoxcONTROLpARAMETER->currentIndex();
    // The index is -1 when no item is chosen; all panels then stay hidden.
    if (item < 0 || item > 7) return;
    // The panel shows the values in effect, so text typed earlier and not applied does not come
    // back with it.
    fillPanel(by_item[item], false);
    panel(by_item[item])->show();
    updateModified();
}

void TDigest::RadioButtonChickenClick() {
    // The button losing its check does no work; the switch is made by the handler of the button
    // that gains it.
    if (!RadioButtonChicken->isChecked()) {
        inTrInit_ = false;
        return;
    }
    if (!volt_activate_ || inTrInit_) return;
    // Must come before the run, since SzamolRajzol_uj() takes the continuous branch while the box
    // is checked.
    endContinuousMode();
    // Each species has its own record in engine_->PMA, so values applied for the pig are kept and
    // appear again on switching back.
    species_ = param_recNo_uj_ = dg::chicken_config;
    fillAllPanels(false);  // every panel, so that a saved project holds this species' values
    ComboBoxcONTROLpARAMETERChange();
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// The same steps in the same order as for the chicken, with the pig's record; a change to one
// handler belongs in the other.
void TDigest::RadioButtonPigClick() {
    if (!RadioButtonPig->isChecked()) {
        inTrInit_ = false;
        return;
    }
    if (!volt_activate_ || inTrInit_) return;
    endContinuousMode();
    species_ = param_recNo_uj_ = dg::pig_config;
    fillAllPanels(false);
    ComboBoxcONTROLpARAMETERChange();
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// The runs are repeated on each switch because SzamolRajzol_uj() writes the tables only while they
// are shown; rows from an earlier time would not match the present settings.
void TDigest::Button1Click() {
    if (resultsShown()) {
        showResults(false);
    } else {
        showResults(true);
        DigTablaLetre();
    }
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// ---------------------------------------------------------------- marks

void TDigest::colourEdit(int tag) {
    auto* e = edits_[static_cast<std::size_t>(tag)];
    if (!e) return;
    QPalette pal = e->palette();
    // An unmarked edit takes the application's own base colour and not a fixed white, so it fits
    // the palette in use.
    pal.setColor(QPalette::Base, ZoldJel_[tag] ? markedColour() : QApplication::palette().color(QPalette::Base));
    e->setPalette(pal);
}

// Keeps mark and colour in step, but nothing more: the caller must renew the table heads and the
// runs.
void TDigest::setMark(int tag, bool on) {
    ZoldJel_[tag] = on;
    colourEdit(tag);
}

void TDigest::clearMarks() {
    // The marks go first, because colourEdit() reads ZoldJel_ to choose the colour.
    ZoldJel_.clear();
    for (int n = 1; n <= dg::control_count; ++n) colourEdit(n);
    showMarkNote(QString());
}

// At most one panel carries a note. The line of panel p gets it and the others are emptied; an
// empty note hides them all, whatever p is.
void TDigest::showMarkNote(const QString& note, Panel p) {
    for (int i = 0; i < dg::panel_count; ++i) {
        QLabel* line = markNotes_[static_cast<std::size_t>(i)];
        const bool here = !note.isEmpty() && static_cast<Panel>(i) == p;
        line->setText(here ? note : QString());
        line->setVisible(here);
    }
}

bool TDigest::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        // However an Apply button came to be disabled or enabled, the line
        // beside it follows.
        for (int i = 0; i < dg::panel_count; ++i)
            if (watched == apply_[static_cast<std::size_t>(i)]) showRefusal(static_cast<Panel>(i));
        if (watched == ButtonMuApply) showMultiplierRefusal();
    }
    // The title is fitted to the chart's size, so a resized chart needs it fitted again from the
    // full caption.
    if (e->type() == QEvent::Resize)
        for (int k = 1; k <= 4; ++k)
            if (watched == charts_[static_cast<std::size_t>(k - 1)]) fitChartTitle(k);
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            // The controls that can take a mark are known by their "Tag" property; a right click
            // on anything else goes on to the base class.
            const QVariant tag = watched->property("Tag");
            if (tag.isValid()) {
                guarded([this, t = tag.toInt()] { EditOM1RClick(t); })();
                // true ends the press here, so the control itself does not get it.
                return true;
            }
        }
    }
    return ToolWindow::eventFilter(watched, e);
}

void TDigest::EditOM1RClick(int tag) {
    if (!dg::control_param(tag).markable) return;
    // The marks decide which runs are made, so continuous mode is left before they change and the
    // four runs are drawn anew.
    endContinuousMode();
    showMarkNote(QString());
    if (ZoldJel_[tag]) {
        setMark(tag, false);
    } else {
        // At most one of the tract shares, one of the two section shares and
        // one feed fraction: the note beside the marks says which mark went.
        std::vector<int> cleared;
        for (int n : dg::marks_excluded_by(tag)) {
            // Only marks that really were set go into the note, although all the excluded ones are
            // switched off.
            if (ZoldJel_[n]) cleared.push_back(n);
            setMark(n, false);
        }
        setMark(tag, true);
        showMarkNote(QString::fromStdString(dg::mark_note(tag, cleared, species_ != dg::pig_config)),
                     dg::control_param(tag).panel);
    }
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

void TDigest::Clearallselectedcontrolparameter1Click() {
    clearMarks();
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// Stores nothing: settings() reads the multiplier edits at each run, so running again is all it
// takes to apply them.
void TDigest::ButtonMuApplyClick() {
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// ---------------------------------------------------------------- runs

dg::AnalysisSettings TDigest::settings() const {
    // Filled by value, so an analysis works on a copy, and drawContinuousMode() can change a field
    // without touching the window.
    dg::AnalysisSettings a;
    a.config = param_recNo_uj_;
    a.marks = ZoldJel_;
    // The multipliers are handed over as typed; no conversion takes place here.
    for (int k = 0; k < 4; ++k) a.multipliers[static_cast<std::size_t>(k)] = mu_[static_cast<std::size_t>(k)]->text().toStdString();
    a.continuous = CheckBoxHydrCont->isChecked();
    a.hydr_rate_mult = hydr_rate_mult_;
    a.outVars = outVar_;
    return a;
}

// The one entry for showing the present state, called after every change that affects results.
// Outside continuous mode it draws up to four runs and, while the tables are shown, fills column n
// from run n.
void TDigest::SzamolRajzol_uj() {
    if (continuousMode()) {
        drawContinuousMode();
        updateModified();
        return;
    }
    const dg::AnalysisSettings a = settings();
    const dg::AnalysisResult r = dg::SzamolRajzol_uj(*engine_, a);
    showBarCharts(r.four_runs);
    const bool tables = resultsShown();
    if (tables) rebuildRows();  // every analysis starts from empty rows
    // n counts runs from 1 while abra_hydr() counts from -1, hence n - 2: run 2, the default one,
    // goes in as 0 and lands in series_[k][1].
    for (int n = 1; n <= 4; ++n) {
        const dg::RunResult& run = r.runs[static_cast<std::size_t>(n - 1)];
        if (run.tables && tables) digestibility_output(n, *run.tables);
        if (run.charts)
            abra_hydr(n - 2, *run.charts);
        else
            clearRunLine(n);
        // Shown after this run's line was drawn or cleared, so the message does not stand over an
        // outdated line.
        if (!run.warning.empty()) warn(QString::fromStdString(run.warning), this);
    }
    showLegendEntries(r.four_runs);
    // With the current row set to none first, choosing the top row is a change even when it was
    // current already, and Qt reports the current item only when it changes.
    if (r.four_runs && tables)
        for (auto* t : tables_)
            if (t->topLevelItemCount() > 0) {
                t->setCurrentItem(nullptr);
                t->setCurrentItem(t->topLevelItem(0));
                t->scrollToItem(t->topLevelItem(0));
            }
    updateModified();
}

// Empties the tables and writes their heads: one label column and four run columns. The captions
// come from settings(), so this has to run after a change of marks, multipliers or species and
// before the runs refill the rows.
void TDigest::DigTablaLetre() {
    const auto captions = dg::column_captions(settings());
    for (int k = 1; k <= dg::result_table_count; ++k) {
        QTreeWidget* t = tables_[static_cast<std::size_t>(k - 1)];
        t->clear();
        QStringList head = {qs(dg::result_column_title(k))};
        for (const auto& c : captions) head << QString::fromStdString(c);
        t->setColumnCount(5);
        t->setHeaderLabels(head);
        t->setColumnWidth(0, 200);
        for (int c = 1; c < 5; ++c) t->setColumnWidth(c, 100);
        for (int c = 0; c < 5; ++c) t->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
}

// Writes the row labels alone. The value cells stay empty until digestibility_output() fills them,
// and drawBars() takes an empty cell for a missing result.
void TDigest::rebuildRows() {
    for (int k = 1; k <= dg::result_table_count; ++k) {
        QTreeWidget* t = tables_[static_cast<std::size_t>(k - 1)];
        // Clearing the tree changes its current item; that must not be taken for a row chosen by
        // the user.
        const QSignalBlocker b(t);
        t->clear();
        for (const auto& row : dg::result_rows(k)) {
            const std::string label = dg::for_species(row.label, species_ != dg::pig_config);
            auto* item = new QTreeWidgetItem(t, QStringList{QString::fromStdString(label)});
            for (int c = 0; c < 5; ++c) item->setTextAlignment(c, Qt::AlignCenter);
        }
    }
}

// col is the run number from 1 to 4, as column 0 holds the label. Does nothing while the charts
// are shown, since the rows are not built then.
void TDigest::digestibility_output(int col, const dg::TableValues& v) {
    if (!resultsShown()) return;
    for (int k = 1; k <= dg::result_table_count; ++k) {
        QTreeWidget* t = tables_[static_cast<std::size_t>(k - 1)];
        const QSignalBlocker b(t);
        const auto& values = v.values[static_cast<std::size_t>(k - 1)];
        // Stops at the shorter of rows and values, so neither is read past its end.
        for (int r = 0; r < t->topLevelItemCount() && r < static_cast<int>(values.size()); ++r)
            t->topLevelItem(r)->setText(col, QString::fromStdString(dg::format_result(k, values[static_cast<std::size_t>(r)], sep_)));
    }
}

void TDigest::showBarCharts(bool on) {
    for (auto* b : barCharts_) b->setVisible(on);
}

void TDigest::drawBars(int table, QTreeWidgetItem* row) {
    // Without a marked parameter there is nothing to compare between the columns.
    if (!VanZold()) return;
    std::array<double, 4> v{};
    for (int c = 1; c <= 4; ++c) {
        const QString text = row->text(c);
        if (text.isEmpty()) return;  // a failed run's column, or a single run
        // The bars are read back from the cells, so they have the digits the table shows and not
        // the full value of the run.
        v[static_cast<std::size_t>(c - 1)] = kv::strtofloatSajat(text.toStdString());
    }
    ui::Chart* chart = barCharts_[static_cast<std::size_t>(table - 1)];
    QBarSeries* s = bars_[static_cast<std::size_t>(table - 1)];
    chart->setTitle(row->text(0));
    const auto labels = dg::bar_labels(settings());
    QList<ui::Chart::Bar> bars;
    for (std::size_t i = 0; i < 4; ++i) bars.append({QString::fromStdString(labels[i]), v[i]});
    chart->setBars(s, bars);
    // The first four tables get a range worked out from their four values; the others leave the
    // scale to the chart.
    if (table <= 4) {
        const dg::BarAxis axis = dg::bar_axis(v);
        chart->setAxisRange(ui::Chart::Axis::Left, axis.min, axis.max);
    } else {
        chart->setAxisAuto(ui::Chart::Axis::Left);
    }
}

// Draws one run into all four charts. pSer runs from -1 to 2 for the four runs and is 3 for
// continuous mode; the line is series_[k][pSer + 1], so pSer = 0 gives index 1 and pSer = 3 gives
// index 4.
void TDigest::abra_hydr(int pSer, const std::array<dg::ChartSlice, 4>& slices) {
    const dg::AnalysisSettings a = settings();
    const auto legends = dg::legend_texts(a);
    for (int k = 0; k < 4; ++k) {
        ui::Chart* c = charts_[static_cast<std::size_t>(k)];
        for (int s = 0; s < 4; ++s)
            c->setLegendText(series_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)],
                             QString::fromStdString(legends[static_cast<std::size_t>(s)]));
        setChartTitle(k + 1, QString::fromStdString(dg::output_caption(outVar_[static_cast<std::size_t>(k)])));
        QList<QPointF> pts;
        pts.reserve(dg::chart_point_count);
        const auto& slice = slices[static_cast<std::size_t>(k)];
        for (int i = 0; i < dg::chart_point_count; ++i) {
            const double y = slice[static_cast<std::size_t>(i)];
            if (!std::isnan(y)) pts.append(QPointF(i, y));  // a point without value is not drawn
        }
        QLineSeries* line = series_[static_cast<std::size_t>(k)][static_cast<std::size_t>(pSer + 1)];
        // The fifth line is named after the slider's position and not after a multiplier.
        if (pSer == 3) c->setLegendText(line, continuousLegend());
        c->setPoints(line, pts);
        c->setActive(line, true);
        // An ordinary run takes the line of continuous mode off the chart, so the two kinds of
        // result are not mixed.
        if (pSer != 3) c->setActive(series_[static_cast<std::size_t>(k)][4], false);
    }
    followDefaultLine();
}

// defaultOnTop_ is a second line with the points and visibility of the default run (index 1). It
// does not follow by itself, so this must be called after that line was drawn, cleared or switched
// on or off.
void TDigest::followDefaultLine() {
    for (std::size_t k = 0; k < 4; ++k) {
        ui::Chart* c = charts_[k];
        QLineSeries* line = series_[k][1];
        c->setPoints(defaultOnTop_[k], line->points());
        c->setActive(defaultOnTop_[k], c->isActive(line));
    }
}

void TDigest::showLegendEntries(bool fourRuns) {
    for (std::size_t k = 0; k < 4; ++k) {
        ui::Chart* c = charts_[k];
        QStringList listed;
        // The default run (series 2) first: a later run with the same label
        // draws the same line.
        for (std::size_t s : {1, 0, 2, 3}) {
            QLineSeries* line = series_[k][s];
            const QString text = c->legendText(line);
            // With four runs labelled A, B, B, C the order of the loop lists B from index 1, then
            // A; index 2 is hidden as a repeat of B, and C is shown. With a single run only index
            // 1 has an entry.
            const bool shown = (fourRuns || s == 1) && !listed.contains(text);
            c->setLegendEntryVisible(line, shown);
            // Only a line that is drawn reserves its label, so a failed run does not hide a later
            // one of the same name.
            if (shown && c->isActive(line)) listed << text;
        }
        c->setLegendEntryVisible(series_[k][4], true);
    }
}

// The full caption is kept, because a title once shortened for a narrow chart could not be widened
// again.
void TDigest::setChartTitle(int k, const QString& caption) {
    chartCaptions_.at(static_cast<std::size_t>(k - 1)) = caption;
    fitChartTitle(k);
}

void TDigest::fitChartTitle(int k) {
    ui::setFittedTitle(charts_.at(static_cast<std::size_t>(k - 1)), chartCaptions_.at(static_cast<std::size_t>(k - 1)));
}

// s counts from 1, as in series(). Used for a run without charts, so that its line from an earlier
// analysis does not stay.
void TDigest::clearRunLine(int s) {
    for (int k = 0; k < 4; ++k) {
        QLineSeries* line = series_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s - 1)];
        charts_[static_cast<std::size_t>(k)]->clear(line);
        charts_[static_cast<std::size_t>(k)]->setActive(line, false);
    }
    followDefaultLine();
}

// ---------------------------------------------------------------- continuous mode

void TDigest::endContinuousMode() {
    if (!CheckBoxHydrCont->isChecked()) return;
    // The box's own handler would switch the view and run the simulation, so it is kept from
    // hearing of the change.
    const QSignalBlocker b(CheckBoxHydrCont);
    CheckBoxHydrCont->setChecked(false);
    TrackBarHydr->setEnabled(false);
    for (auto* c : charts_) c->hideAll();
    holdValueAxes(false);
}

// Holding fixes the left axes at their present range, so that moving the slider moves the line and
// not the scale. Letting go returns them to automatic scaling.
void TDigest::holdValueAxes(bool hold) {
    for (auto* c : charts_) {
        if (!hold) {
            c->setAxisAuto(ui::Chart::Axis::Left);
            continue;
        }
        c->rescale();  // the range of the lines drawn last, not a pending one
        const QValueAxis* y = c->leftAxis();
        // A chart without a left scale, or with a range of no height, stays automatic, as there is
        // no usable range to fix.
        if (c->axisScaleShown(ui::Chart::Axis::Left) && y->min() < y->max())
            c->setAxisRange(ui::Chart::Axis::Left, y->min(), y->max());
    }
}

void TDigest::CheckBoxHydrContClick() {
    if (!volt_activate_ || inTrInit_) return;
    // The slider acts on the chart lines, so the charts are brought forward first.
    showResults(false);
    if (CheckBoxHydrCont->isChecked()) {
        if (!VanZold()) {
            CheckBoxHydrCont->setChecked(false);  // runs this handler for the unchecked box
            warn("Use the RIGHT mouse button to select at least one control parameter", this);
            return;
        }
        TrackBarHydr->setEnabled(true);
        // Must precede the drawing, which reads hydr_rate_mult_.
        sliderInitHydr();
        drawContinuousMode();
    } else {
        TrackBarHydr->setEnabled(false);
        for (auto* c : charts_) c->hideAll();
        holdValueAxes(false);
        DigTablaLetre();
        inTrInit_ = false;
        SzamolRajzol_uj();
    }
}

void TDigest::sliderInitHydr() {
    // Setting the range and the position can both report a change; the flag makes
    // TrackBarHydrChange() ignore them, so the multiplier and its text are set here by hand.
    inTrInit_ = true;
    TrackBarHydr->setRange(0, dg::hydr_slider_steps);
    TrackBarHydr->setPosition(dg::hydr_slider_default_step);
    hydr_rate_mult_ = dg::hydr_multiplier(TrackBarHydr->Position());
    EditHydr->setText(QString::fromStdString(format_float("%4.1f", hydr_rate_mult_ * 100, sep_)) + "%");
    inTrInit_ = false;
}

void TDigest::TrackBarHydrChange() {
    if (inTrInit_) return;
    hydr_rate_mult_ = dg::hydr_multiplier(TrackBarHydr->Position());
    // The multiplier is shown as a percentage: 1.25 becomes "125.0%", with the window's own
    // decimal separator.
    EditHydr->setText(QString::fromStdString(format_float("%4.1f", hydr_rate_mult_ * 100, sep_)) + "%");
    if (CheckBoxHydrCont->isChecked()) continuousRun();
}

// Makes the ordinary runs first, only to find the range of the axes, then hides their lines and
// draws the slider's line within that range.
void TDigest::drawContinuousMode() {
    showBarCharts(false);
    holdValueAxes(false);
    dg::AnalysisSettings a = settings();
    // Asks for the ordinary runs; the check box is still on, so settings() says otherwise.
    a.continuous = false;
    const dg::AnalysisResult r = dg::SzamolRajzol_uj(*engine_, a);
    for (int n = 1; n <= 4; ++n) {
        const dg::RunResult& run = r.runs[static_cast<std::size_t>(n - 1)];
        if (run.charts)
            abra_hydr(n - 2, *run.charts);
        else
            clearRunLine(n);
    }
    // Must come while the lines of the runs are active and before the slider's line is drawn; the
    // axes would otherwise be fixed to another set of lines.
    holdValueAxes(true);
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t s = 0; s < 4; ++s) charts_[k]->setActive(series_[k][s], false);
        charts_[k]->setActive(series_[k][4], true);
    }
    // The runs were switched off just above, and the copy of the default line has to go with them.
    followDefaultLine();
    showLegendEntries(false);
    continuousRun();
}

// A multiplier of 1.25 gives "default +25.0%" and 0.8 gives "default -20.0%".
QString TDigest::continuousLegend() const {
    // The slider's change from the default as the strip shows it: none
    // (100.0 %) is the default run.
    const double percent = (hydr_rate_mult_ - 1) * 100;
    const QString change = QString::fromStdString(format_float("%.1f", std::fabs(percent), sep_));
    // The comparison is made on the rounded text, so 1.0004, a change of 0.04 %, also reads
    // "default" and not "+0.0%".
    if (change == QString("0") + QChar(sep_) + "0") return "default";
    return QString("default ") + (percent >= 0 ? "+" : "-") + change + "%";
}

void TDigest::continuousRun() {
    try {
        const dg::RunResult run = dg::continuous_run(*engine_, settings());
        if (resultsShown()) {
            // Column 1 takes the run and the rows are built anew, so the other columns stay empty
            // and do not keep older values.
            rebuildRows();
            digestibility_output(1, *run.tables);
        }
        abra_hydr(3, *run.charts);
    } catch (...) {
        // The line of a run that failed is not left standing as if current.
        for (std::size_t k = 0; k < 4; ++k) charts_[k]->clear(series_[k][4]);
        reportUnhandledException(std::current_exception());
    }
}

// ---------------------------------------------------------------- chart variables

int TDigest::runDialog(QDialog& d) { return dialogRunner_ ? dialogRunner_(d) : d.exec(); }

void TDigest::chooseOutputVariable(int chart) {
    TDigOutputVarF picker(this, chart, outVar_.at(static_cast<std::size_t>(chart - 1)));
    // Cancelling, or leaving the dialog without a variable (0), keeps the chart as it is.
    if (runDialog(picker) != QDialog::Accepted || picker.outVar() == 0) return;
    outVar_[static_cast<std::size_t>(chart - 1)] = picker.outVar();
    // Set here as well as in abra_hydr(), so the title names the new variable even if the run that
    // follows gives no chart.
    setChartTitle(chart, picker.ChartTitleCaption());
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// The page must be switched before the run, since that fills the tables only while they are shown.
void TDigest::Digestibilityvalues1Click() {
    showResults(true);
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

void TDigest::Plots1Click() {
    showResults(false);
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

// ---------------------------------------------------------------- projects

QString TDigest::dialogFolder() const {
    // Dialogs start beside the project in use; without one they start in the folder given to the
    // window.
    if (!projectFname_.isEmpty()) return QFileInfo(projectFname_).absolutePath();
    return QString::fromStdString(folder_.string());
}

QString TDigest::chooseFile(const QString& title, const QString& filter, const QString& suffix, bool save) {
    // A chooser that has been set answers in place of the dialog. In every branch an empty name
    // means that no file was chosen.
    if (fileChooser_) return fileChooser_(title, filter, save);
    if (save) return ui::runSaveDialog(this, title, dialogFolder(), filter, suffix, true);
    QFileDialog dlg(this, title, dialogFolder(), filter);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

// Called for each check of unsaved changes, so it must stay free of side effects.
dg::DigestionProject TDigest::currentProject() const {
    dg::DigestionProject p;
    p.species = species_;
    p.selector = ComboBoxcONTROLpARAMETER->currentIndex();
    // Texts that give back the values in effect, so that the project reopens
    // with the same results.
    p.texts = dg::project_texts(engine_->PMA[param_recNo_uj_], texts(), sep_);
    // A mark is written twice, as a colour and as the mark itself; applyProject() goes by the
    // mark.
    for (int n = 1; n <= dg::control_count; ++n) p.colour(n) = ZoldJel_[n] ? dg::colour_marked : dg::colour_window;
    p.marks = ZoldJel_;
    const auto s = settings();
    p.multipliers = s.multipliers;
    p.outVars = outVar_;
    p.description = description_.toStdString();
    p.descrLines = descrLines_;
    return p;
}

// Puts a project into the window and runs it. The species comes first, because the record filled
// further down is chosen by it. The edits get rounded texts for display, while the record takes
// the full digits from p.texts and is not read back from the edits.
void TDigest::applyProject(const dg::DigestionProject& p) {
    endContinuousMode();
    species_ = param_recNo_uj_ = p.species;
    {
        const QSignalBlocker b1(RadioButtonChicken), b2(RadioButtonPig);
        RadioButtonChicken->setChecked(p.species == dg::chicken_config);
        RadioButtonPig->setChecked(p.species == dg::pig_config);
    }
    // The panels show what a fill would show for texts that carry more
    // digits than they show.
    const dg::EditTexts shown = dg::shown_texts(p.texts, sep_);
    for (Panel panel : dg::panel_file_order) setPanelTexts(panel, shown);
    {
        const QSignalBlocker b(ComboBoxcONTROLpARAMETER);
        ComboBoxcONTROLpARAMETER->setCurrentIndex(p.selector);
    }
    for (auto* w : panels_) w->hide();
    static constexpr Panel by_item[8] = {Panel::MRT,         Panel::Hydrolysis, Panel::Fermentation, Panel::Absorption,
                                         Panel::Absorption2, Panel::Feed,       Panel::Feed2,        Panel::Pattern};
    // A selector outside 0 to 7 shows no panel.
    if (p.selector >= 0 && p.selector <= 7) panel(by_item[p.selector])->show();
    // The marks are the state; the colours follow them.
    for (int n = 1; n <= dg::control_count; ++n) setMark(n, p.marks[n]);
    showMarkNote(QString());
    for (int k = 0; k < 4; ++k) {
        const QSignalBlocker b(mu_[static_cast<std::size_t>(k)]);
        mu_[static_cast<std::size_t>(k)]->setText(
            ui::withSeparator(QString::fromStdString(p.multipliers[static_cast<std::size_t>(k)]), decimalSeparator()));
    }
    ButtonMuApply->setEnabled(dg::multipliers_complete(p.multipliers));
    // Every panel into effect, as its Apply does (the texts were checked
    // when read), with every digit the project holds.
    dg::apply_project_values(engine_->PMA[param_recNo_uj_], p.texts);
    // The fills were silent, so the buttons may still be disabled from what was typed before.
    for (Panel panel : dg::panel_file_order) applyButton(panel)->setEnabled(true);
    outVar_ = p.outVars;
    description_ = QString::fromStdString(p.description);
    descrLines_ = p.descrLines;
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

bool TDigest::loadProject(const QString& file) {
    dg::DigestionProject p;
    std::string notice;
    kv::FileAsRead read;
    try {
        // The file is read into a local project first, so a failure leaves the window and its
        // project as they were.
        p = dg::loadProject(file.toStdString(), sep_, &notice, &read);
    } catch (...) {
        reportUnhandledException(std::current_exception());
        return false;
    }
    applyProject(p);
    setCaption(" - Project: " + file);
    projectFname_ = file;
    // Kept for saving: saveProject() hands it over with the project, and a file that changed on
    // disk in the meantime is reported there.
    projectRead_ = std::move(read);
    // Comes after applyProject(), so the reference is what the window makes of the file and not
    // the file's own text.
    markSaved(file);
    // Lines read in another encoding than the rest of the file: the
    // description may not be what was typed.
    if (!notice.empty())
        MyMessageDlg(QString::fromStdString(notice) + ".", mtWarning, {mbOK}, {"OK"}, "Open project", this);
    return true;
}

// Checks and writes the file and reports any failure itself; false means that the project is not
// saved. Caption, file name and saved state are left to the caller.
bool TDigest::saveProject(const QString& file, bool underSaveAs) {
    // The project is taken once, so what is checked below is what gets written.
    const dg::DigestionProject p = currentProject();
    // Only a project that opens again is written: texts the panels cannot
    // put into effect (an emptied edit, feed fractions above 100 %) are
    // refused here with the reason opening would give, and nothing is saved.
    try {
        (void)dg::parse_project(dg::project_text(p), sep_);
    } catch (const std::exception& e) {
        static const QRegularExpression line(QStringLiteral("^Line \\d+ of the project file: "));
        const QString why = QString::fromStdString(e.what()).remove(line);
        MyMessageDlg("The project is not saved, as it could not be opened again: " + why +
                         "\r\n\r\nCorrect the value and save again.",
                     mtWarning, {mbOK}, {"OK"}, "Save project", this);
        return false;
    }
    std::string notice;
    try {
        notice = dg::saveProject(file.toStdString(), p, projectRead_);
    } catch (const kv::FileChangedOnDisk& e) {
        // The advice names no command that was just refused.
        const QString elsewhere = QStringLiteral("Open the project again to see the file as it is now, or save this "
                                                 "project under another name");
        ui::reportChangedOnDisk(this, e,
                                underSaveAs ? elsewhere + "." : elsewhere + " with \"Save project as\".",
                                underSaveAs ? QStringLiteral("Save project as") : QStringLiteral("Save project"));
        return false;
    } catch (const std::exception& e) {
        // The cause, and that an earlier file of that name is as it was.
        ui::reportSaveFailure(this, e);
        return false;
    }
    // A file of two encodings is written in one now: say so.
    if (!notice.empty())
        MyMessageDlg(QString::fromStdString(notice), mtInformation, {mbOK}, {"OK"}, "Save project", this);
    return true;
}

void TDigest::Newproject1Click() {
    if (!mayDiscardProject("starting a new project")) return;
    firstActivation();
    clearMarks();
}

void TDigest::Openproject1Click() {
    if (!mayDiscardProject("opening another project")) return;
    const QString file = chooseFile("Open project", "Kornelvane digestion project (*.prj)", QString(), false);
    if (file.isEmpty()) return;
    loadProject(file);
    // Brings the window back to the front after the file dialog.
    raise();
    activateWindow();
}

void TDigest::Saveprojectas1Click() { saveAs(); }

bool TDigest::saveAs() {
    // A project without a description asks for one first; cancelling that
    // question (Escape) cancels the save.
    if (description_.isEmpty() && !describe()) return false;
    const QString file = chooseFile("Save project as", "Kornelvane digestion project (*.prj)", "prj", true);
    if (file.isEmpty()) return false;
    // Caption, name and saved state change only after the file was written; a failed save leaves
    // the project tied to its former file.
    if (!saveProject(file, true)) return false;
    setCaption(" - Project: " + file);
    projectFname_ = file;
    projectSaved_ = true;
    markSaved(file);
    raise();
    activateWindow();
    return true;
}

void TDigest::Saveoutputvariables1Click() {
    // Nothing to save is said before the dialog asks for a name.
    if (!engine_->last_run_ok()) {
        MyMessageDlg(no_output_message, mtWarning, {mbOK}, {"OK"}, "Save output variables", this);
        return;
    }
    const QString file = chooseFile("Save output variables", "*.csv (*.csv)", "csv", true);
    if (file.isEmpty()) return;
    raise();
    activateWindow();
    try {
        // The species is that of the last run, because the series being written belong to it.
        dg::write_timeseries(file.toStdString(), engine_->series(), engine_->run_values(),
                             engine_->last_run_species() == "chicken", sep_);
    } catch (const std::exception& e) {
        ui::reportSaveFailure(this, e);
    }
}

// Sample 2 is built on the pig's record, the other numbers on the chicken's.
void TDigest::sampleProject(int k) {
    if (!mayDiscardProject("opening the sample project")) return;
    endContinuousMode();
    // endContinuousMode() does this only if the mode was on; here the slider and the lines are
    // reset in any case.
    TrackBarHydr->setEnabled(false);
    for (auto* c : charts_) c->hideAll();
    const dg::DigestionProject p =
        dg::sample_project(k, engine_->PMA[k == 2 ? dg::pig_config : dg::chicken_config], sep_);
    applyProject(p);
    // A sample comes from no file, so the record of one read earlier must not be used when it is
    // saved.
    projectRead_ = {};
    setCaption(qs(dg::sample_info(k).suffix));
    markSaved(QString());  // an untouched sample loses nothing when closed
}

void TDigest::Digestibilityprojectdescription1Click() { describe(); }

bool TDigest::describe() {
    TDigDescrF dlg(this, description_);
    // Cancelling leaves the description alone; saveAs() takes the false as giving up the save.
    if (runDialog(dlg) != QDialog::Accepted) return false;
    description_ = dlg.Udescription();
    descrLines_ = dlg.nLines();
    updateModified();
    return true;
}

void TDigest::Diagramofthedigestivemodel1Click() {
    TDigDiagF dlg(this);
    runDialog(dlg);
}

// The four sensitivity multipliers of a new window: 0.75, 1.00, 1.25, 1.50.
void TDigest::setDefaultMultipliers() {
    for (int k = 0; k < 4; ++k) {
        const QSignalBlocker b(mu_[static_cast<std::size_t>(k)]);
        // k = 0 gives 0.75 and k = 3 gives 1.50. k = 1 gives 1.00, which belongs to the line
        // treated as the default run.
        mu_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(format_float("%2.2f", 0.75 + 0.25 * k, sep_)));
    }
    ButtonMuApply->setEnabled(true);
}

void TDigest::Restorethedefaultvaluesofallcontrolparameters1Click() {
    // Everything the runs depend on as a newly opened window has it: the
    // defaults themselves of both species (not their texts read back: a text
    // rounds them, four decimals of a feed fraction, and the residual would
    // be recomputed from the rounded fractions), no marks, the default
    // multipliers and chart variables, continuous control off with its
    // slider at rest. The species, the panel and view shown, the description
    // and the project's name stay.
    endContinuousMode();
    {
        const QSignalBlocker b(TrackBarHydr);
        TrackBarHydr->setEnabled(false);
        TrackBarHydr->setPosition(0);
    }
    // Set directly, since the slider is silent here and its position is not converted.
    // sliderInitHydr() sets position, multiplier and text again when the mode is next switched on.
    hydr_rate_mult_ = 1;
    EditHydr->clear();
    clearMarks();
    // Both records are restored, so switching the species later shows defaults too; the panels
    // filled next show only the current one.
    for (int config : {dg::chicken_config, dg::pig_config})
        for (Panel panel : dg::panel_file_order) dg::restore_defaults(engine_->PMA[config], panel);
    fillAllPanels(false);
    for (Panel panel : dg::panel_file_order) applyButton(panel)->setEnabled(true);
    setDefaultMultipliers();
    outVar_ = {138, 185, 238, 254};
    DigTablaLetre();
    inTrInit_ = false;
    SzamolRajzol_uj();
}

}  // namespace kv::gui
