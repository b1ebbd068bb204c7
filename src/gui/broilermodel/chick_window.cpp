/*
 * Runs the broiler model for one bird at a time and shows it as a chart page beside controls for
 * its feed plan, diets, temperatures, parameters and duration. User actions are handed to a
 * BroilerSession, which holds the model state; mirror() then copies that state back into the
 * widgets, so the widgets are not the source of truth. The session answers through hooks for
 * messages, redraws and finished runs. What is drawn depends on the session's run together with
 * the page selection sel_, and KivalasztottAbra() joins the two. FormActivate() has to start the
 * session first: updates about changes made elsewhere are ignored until it reports started().
 */
#include "broilermodel/chick_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/format.h"
#include "app/number_parse.h"
#include "broilermodel/chart_pages.h"
#include "nutrient/diet_refill.h"
#include "ui/decimal_separator.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"
#include "ui/widgets_util.h"
#include "ui/window_title.h"

namespace kv::gui::broilermodel {

using kv::broiler::BroilerSession;
using kv::broiler::SessionMessage;
using kv::nutrient::Family;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The chart's 25 series, in the order of the chart and its legend.
std::vector<ui::SeriesSpec> roster() {
    using S = ui::SeriesSpec;
    // A plain coloured line; the slot number identifies the series, while its place in the list
    // below sets the legend order.
    auto line = [](int slot, QColor c) { return S{slot, S::Line, c, 2, Qt::SolidLine, false, 2, QColor()}; };
    // Black lines are told apart by pen style. The flag is true for slot 3 alone, which also gets
    // 1 where the other black lines get 3.
    auto black = [](int slot, Qt::PenStyle pen, bool right) {
        return S{slot, S::Line, Qt::black, right ? 1 : 3, pen, right, 2, QColor()};
    };
    // The list does not run in slot order: after 1, 2 and 5 come 9 to 25, and the black slots 3,
    // 4, 6, 7 and 8 close it. A series must therefore be found by slot, not by position. Colour
    // does not identify one either: 9 and 10 share a colour, and so do 17 and 21.
    return {
        S{1, S::Points, QColor(255, 0, 0), 2, Qt::SolidLine, false, 5, QColor(255, 0, 0)},
        line(2, QColor(0, 0, 64)),
        line(5, QColor(0, 0, 255)),
        line(9, QColor(255, 0, 128)),
        line(10, QColor(255, 0, 128)),
        line(11, QColor(0, 128, 255)),
        line(12, QColor(255, 0, 0)),
        line(13, QColor(255, 172, 89)),
        line(14, QColor(128, 0, 255)),
        line(15, QColor(12, 228, 45)),
        line(16, QColor(0, 84, 168)),
        line(17, QColor(128, 0, 128)),
        line(18, QColor(128, 0, 64)),
        line(19, QColor(255, 0, 255)),
        line(20, QColor(255, 128, 64)),
        line(21, QColor(128, 0, 128)),
        line(22, QColor(0, 128, 0)),
        line(23, QColor(128, 255, 255)),
        S{24, S::Points, QColor(0, 128, 0), 2, Qt::SolidLine, false, 5, QColor(0, 128, 0)},
        line(25, QColor(255, 0, 255)),
        black(3, Qt::DashLine, true),
        black(4, Qt::DotLine, false),
        black(6, Qt::DashDotLine, false),
        black(7, Qt::DashLine, false),
        black(8, Qt::SolidLine, false),
    };
}

// Parameters are numbered from 1, as in the session's calls, so entry 0 is an unused blank. All
// three name tables and the arrays TrackBar and EditTr share this index.
const char* const kParameterNames[6] = {"", "Precocity", "meanPD", "FI1", "FI2", "BW_init"};
// Object names follow the same index but not the captions: k = 3 has the caption FI1 and the names
// TrackBarFI50 and EditTrFI50.
const char* const kTrackNames[6] = {"", "TrackBarPrecocity", "TrackBarmeanPD", "TrackBarFI50", "TrackBarFI100",
                                    "TrackBarBW_init"};
const char* const kEditNames[6] = {"", "EditTrPrecocity", "EditTrmeanPD", "EditTrFI50", "EditTrFI100",
                                   "EditTrBW_init"};

}  // namespace

// The order of the steps matters: connectControls() captures the raw session pointer and the
// renderer needs Chart1, which buildControls() creates. No model runs here; that waits for
// FormActivate().
TChick::TChick(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)), store_(store), folder_(std::move(folder)) {
    session_ = std::make_unique<BroilerSession>(store_, folder_);
    buildControls();
    renderer_ = std::make_unique<ui::ChartPageRenderer>(Chart1, roster());
    connectControls();
    // The hooks capture this window, which owns the session, so the session cannot outlive the
    // object they call.
    session_->hooks.message = [this](const SessionMessage& m) { showMessage(m); };
    session_->hooks.redraw = [this] { drawSoon(); };
    session_->hooks.ran = [this] {
        // The line of the last search says nothing of a later run.
        PanelFeed->LabelMinN->clear();
        // The format pads the number to eight characters, which trimmed() removes for the label.
        // The separator is read from the store at each run rather than remembered.
        Output->LabelNSurplus->setText(
            qs(format_shown("%8.2f", session_->CalcNSurplus(), store_.separator_dot ? '.' : ',')).trimmed());
    };
    resize(1360, 860);
}

TChick::~TChick() = default;

// ---------------------------------------------------------------- layout

void TChick::buildControls() {
    // Creates and arranges the widgets without connecting them, so setting ranges and texts here
    // reaches no handler. From the top the window holds the menu, the row with plan and buttons,
    // the note line, and a body with views, chart and sliders on the left and the page selector on
    // the right.
    setObjectName(QStringLiteral("Chick"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 0, 4, 4);
    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu(QStringLiteral("File"));
    Savethesimulatedvalues1 = file->addAction(QStringLiteral("Save the simulated values of the selected animal"));
    Savethesimulatedvalues1->setObjectName(QStringLiteral("Savethesimulatedvalues1"));
    root->setMenuBar(menu_);

    // The plan, the data set and the view buttons.
    auto* top = new QHBoxLayout;
    ComboBoxFeedSequence = new QComboBox(this);
    ComboBoxFeedSequence->setObjectName(QStringLiteral("ComboBoxFeedSequence"));
    ComboBoxFeedSequence->setMinimumWidth(260);
    LabelFileName = new QLabel(this);
    LabelFileName->setObjectName(QStringLiteral("LabelFileName"));
    ButtonAnimal = new QPushButton(QStringLiteral("Animal List"), this);
    ButtonAnimal->setObjectName(QStringLiteral("ButtonAnimal"));
    ButtonPpanel = new QPushButton(QStringLiteral("Feed Composition"), this);
    ButtonPpanel->setObjectName(QStringLiteral("ButtonPpanel"));
    ButtonTemp = new QPushButton(QStringLiteral("Temperature"), this);
    ButtonTemp->setObjectName(QStringLiteral("ButtonTemp"));
    // The button is still connected and laid out; being hidden, it takes no room in the row.
    ButtonTemp->hide();  // created hidden: no operation shows it
    ButtonRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    ButtonRefresh->setObjectName(QStringLiteral("ButtonRefresh"));
    top->addWidget(new QLabel(QStringLiteral("Feed sequence plan"), this));
    top->addWidget(ComboBoxFeedSequence);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Data file:"), this));
    top->addWidget(LabelFileName, 1);
    top->addWidget(ButtonAnimal);
    top->addWidget(ButtonPpanel);
    top->addWidget(ButtonTemp);
    top->addWidget(ButtonRefresh);
    root->addLayout(top);
    LabelFitPlan = new QLabel(this);
    LabelFitPlan->setObjectName(QStringLiteral("LabelFitPlan"));
    ui::wrapWithinRoom(LabelFitPlan);
    root->addWidget(LabelFitPlan);

    // The views and the chart over the sliders, the page selector beside
    // them all: its tallest page then needs no room of its own under the
    // chart, and the window fits a laptop screen.
    auto* body = new QHBoxLayout;
    auto* main = new QVBoxLayout;
    auto* middle = new QHBoxLayout;
    // Left: the animal list, the feed panel or the temperature view.
    auto* views = new QStackedWidget(this);
    views->setObjectName(QStringLiteral("Views"));
    // The grid has to stay a direct child of the stacked widget: showView() and fillGrid() reach
    // the stack through ID_Grid->parentWidget().
    ID_Grid = new ui::StringGrid(7, views);
    ID_Grid->setObjectName(QStringLiteral("ID_Grid"));
    ID_Grid->setFixedRows(1);
    ID_Grid->setColumnWidth(0, 28);
    PanelFeed = new nutrient::DietPanelWidget({QStringLiteral("AMEn"), QStringLiteral("NE")}, views);
    PanelFeed->setDecimalSeparator(ui::decimalSeparator());
    Temperature = new nutrient::TemperaturePanel(views);
    // The order of these three calls fixes the page numbers showView() takes: 0 is the animal
    // list, 1 the feed panel and 2 the temperature view.
    views->addWidget(ID_Grid);
    views->addWidget(PanelFeed);
    views->addWidget(Temperature);
    // A starting width; fillGrid() sets it again once the columns of the list are known.
    views->setFixedWidth(kViewsLeastWidth);
    middle->addWidget(views);

    // The chart with the page selector beside it.
    Chart1 = new ui::Chart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setBottomAxisTitle(QStringLiteral("Age (day)"));
    QFont title = Chart1->chart()->titleFont();
    title.setFamily(QStringLiteral("Sans Serif"));
    title.setPixelSize(13);
    Chart1->chart()->setTitleFont(title);
    Chart1->setMinimumSize(520, 420);
    // A legend that finds no free corner of the plot goes below it, so the
    // plot keeps the chart's width.
    Chart1->setLegendDock(ui::Chart::LegendDock::Below);
    middle->addWidget(Chart1, 1);
    Output = new nutrient::OutputSelector({QStringLiteral("GE intake"), QStringLiteral("AMEn intake"),
                                           QStringLiteral("NE intake")},
                                          this);
    Output->setFixedWidth(240);
    // The measured-data pages are in grams here: no captions in kg beside their buttons.
    for (QLabel* l : Output->LabelMeasured) l->hide();
    main->addLayout(middle, 1);
    main->addWidget(buildSliders());
    body->addLayout(main, 1);
    body->addWidget(Output);
    root->addLayout(body, 1);
}

// Builds one row per parameter with name, slider and readout, and beside them the reset button and
// the duration. The values come later, from mirrorSliders().
QWidget* TChick::buildSliders() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelSlide"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(1);
    // Parameter k goes into grid row k - 1, so rows 0 to 4 are taken and the limits line below can
    // use row 5.
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto* label = new QLabel(QString::fromLatin1(kParameterNames[k]), panel);
        TrackBar[i] = new ui::TrackBar(panel);
        TrackBar[i]->setObjectName(QString::fromLatin1(kTrackNames[k]));
        // Positions run from 0 to track_width whatever the parameter. The session converts between
        // a position and the parameter's value, so no parameter range is needed here.
        TrackBar[i]->setRange(0, ui::track_width);
        EditTr[i] = new ui::FilteredEdit(panel);
        EditTr[i]->setObjectName(QString::fromLatin1(kEditNames[k]));
        EditTr[i]->setReadOnly(true);
        EditTr[i]->setEnabled(false);  // the value edits only display
        EditTr[i]->setAlignment(Qt::AlignRight);
        EditTr[i]->setFixedWidth(90);
        g->addWidget(label, k - 1, 0);
        g->addWidget(TrackBar[i], k - 1, 1);
        g->addWidget(EditTr[i], k - 1, 2);
    }
    // Which limits the sliders, and so the marks of a value outside them,
    // judge a fit by.
    LabelSliderLimits = new QLabel(panel);
    LabelSliderLimits->setObjectName(QStringLiteral("LabelSliderLimits"));
    ui::wrapWithinRoom(LabelSliderLimits);
    g->addWidget(LabelSliderLimits, 5, 0, 1, 3);
    g->setColumnStretch(1, 1);
    h->addLayout(g, 1);

    auto* side = new QVBoxLayout;
    ButtonReset5 = new QPushButton(QStringLiteral("Reset"), panel);
    ButtonReset5->setObjectName(QStringLiteral("ButtonReset5"));
    auto* duration = new QHBoxLayout;
    duration->addWidget(new QLabel(QStringLiteral("Duration of the simulation"), panel));
    EditDuration = new ui::FilteredEdit(panel);
    EditDuration->setObjectName(QStringLiteral("EditDuration"));
    // Two digits cap the entry at 99 days. The text can also be empty while the user retypes it,
    // and it goes to the session in that state too.
    EditDuration->setMaxLength(2);
    EditDuration->setFixedWidth(40);
    EditDuration->setToolTip(QStringLiteral("Duration of the simulation (day)"));
    EditDuration->setKeyFilter(
        [](QChar key, const QString& proposed) {
            // isDigit() is also true for digits of other scripts, such as the Arabic-Indic ones;
            // the comparison with '9' keeps the entry to 0 to 9.
            return key.isDigit() && key.unicode() <= '9' && ui::isNumberText(proposed);
        },
        QStringLiteral("whole days, at most two digits"));
    duration->addWidget(EditDuration);
    LabelLimit = new QLabel(panel);
    LabelLimit->setObjectName(QStringLiteral("LabelLimit"));
    side->addWidget(ButtonReset5);
    side->addLayout(duration);
    side->addWidget(LabelLimit);
    side->addStretch();
    h->addLayout(side);
    return panel;
}

void TChick::connectControls() {
    // The row number in the signal is dropped because ID_GridMouseUp() reads the current row from
    // the grid.
    connect(ID_Grid, &ui::StringGrid::rowChosen, this, [this](int) { safely([this] { ID_GridMouseUp(); }); });
    // activated is sent for a choice by the user and not for setCurrentIndex(), so mirror() can
    // set the list without choosing a plan again.
    connect(ComboBoxFeedSequence, &QComboBox::activated, this,
            [this](int i) { safely([this, i] { ComboBoxFeedSequenceClick(i); }); });
    connect(ButtonRefresh, &QPushButton::clicked, this, [this] { safely([this] { ButtonRefreshClick(); }); });
    connect(ButtonReset5, &QPushButton::clicked, this, [this] { safely([this] { ButtonReset5Click(); }); });
    // Switching views changes nothing in the session, so these three need no mirror().
    connect(ButtonAnimal, &QPushButton::clicked, this, [this] { showView(0); });
    connect(ButtonPpanel, &QPushButton::clicked, this, [this] { showView(1); });
    connect(ButtonTemp, &QPushButton::clicked, this, [this] { showView(2); });
    // valueChanged is also sent when code moves a slider. mirrorSliders() therefore has to block
    // the signals, or showing a value would count as the user moving it.
    for (int k = 1; k <= 5; ++k)
        connect(TrackBar[static_cast<std::size_t>(k)], &QSlider::valueChanged, this,
                [this, k](int) { safely([this, k] { TrackBarChange(k); }); });
    // textEdited follows typing and not setText(), so a text put back by mirror() does not start
    // another change.
    connect(EditDuration, &QLineEdit::textEdited, this, [this] { safely([this] { EditDurationChange(); }); });
    connect(Savethesimulatedvalues1, &QAction::triggered, this,
            [this] { safely([this] { Savethesimulatedvalues1Click(); }); });

    // The diet panel: every user action goes to the session, then the panel is shown again.
    BroilerSession* s = session_.get();
    // Turns a session call into a slot: it runs inside safely() and mirror() follows. If the call
    // throws, mirror() is skipped and the widgets stay as they were. The inner lambda holds its
    // arguments by reference, so it must run before the slot returns.
    auto act = [this](auto f) {
        return [this, f](auto... args) {
            safely([&] {
                f(args...);
                mirror();
            });
        };
    };
    connect(PanelFeed, &nutrient::DietPanelWidget::picked, this, act([s](int tag) { s->pick(tag); }));
    // The user has already moved the knob when this arrives. If the session refuses the move, the
    // knob is put back at the position of the value still in force.
    connect(PanelFeed, &nutrient::DietPanelWidget::sliderMoved, this, act([this, s](int p) {
                if (!s->move_slider(p)) PanelFeed->setSliderPosition(s->value_position());
            }));
    connect(PanelFeed, &nutrient::DietPanelWidget::diet2Clicked, this, act([s](bool on) { s->set_diet2(on); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::diet3Clicked, this, act([s](bool on) { s->set_diet3(on); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::conditionChosen, this,
            act([s](int d, int item) { s->set_condition_kind_of(d, item); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::conditionEdited, this,
            act([s](int d, const QString& t) { s->set_condition_text(d, t.toStdString()); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::conditionKey, this, act([s](int d) { s->key_in_condition(d); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::energySystemChosen, this,
            act([s](int sys) { s->set_energy_system(sys); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::resetClicked, this, act([s] { s->reset_feeds(); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::forcingClicked, this, act([s](bool on) { s->set_forcing(on); }));
    connect(PanelFeed, &nutrient::DietPanelWidget::pClicked, this, act([s](bool on) { s->set_P(on); }));
    // Not wrapped in act(), because ButtonMinNClick() calls mirror() itself and then still has the
    // slider and the result line to set.
    connect(PanelFeed, &nutrient::DietPanelWidget::minimizeClicked, this, [this] { safely([this] { ButtonMinNClick(); }); });
    connect(Output->ButtonMinP, &QPushButton::clicked, this, [this] { safely([this] { ButtonMinNClick(); }); });

    // The temperature view.
    auto days = [this] {
        // The table covers the days of the current run; without a run it is asked for zero days.
        const int n = session_->run() ? session_->run()->duration : 0;
        Temperature->showDays(session_->climate, n, 1, "%2.1f", store_.separator_dot ? '.' : ',');
    };
    connect(Temperature, &nutrient::TemperaturePanel::temperatureClicked, this,
            act([s](bool on) { s->set_temperature_effect(on); }));
    // The table is filled again only if the session took the text; a refused entry leaves the
    // shown days alone.
    connect(Temperature, &nutrient::TemperaturePanel::setAllClicked, this, act([s, days](const QString& t) {
                if (s->set_all_temperatures(t.toStdString())) days();
            }));
    connect(Temperature, &nutrient::TemperaturePanel::setRangeClicked, this, act([this, s, days] {
                // The texts go to the session as a variable and are written back whatever the
                // outcome, so a correction it makes to them becomes visible. The table itself is
                // refilled only when the range was set.
                kv::nutrient::RangeTexts texts = Temperature->rangeTexts();
                const auto o = s->set_temperature_range(texts);
                Temperature->setRangeTexts(texts);
                if (o == kv::nutrient::RangeOutcome::Set) days();
            }));
    connect(Temperature, &nutrient::TemperaturePanel::resetClicked, this, act([s, days] {
                s->reset_temperatures();
                days();
            }));

    // The page selector and its options.
    connect(Output, &nutrient::OutputSelector::familyChosen, this,
            [this](int f) { safely([this, f] { RadioGroupGrOutputClick(f); }); });
    connect(Output, &nutrient::OutputSelector::optionChanged, this,
            [this](Family f) { safely([this, f] { OptionClick(f); }); });
    connect(Output, &nutrient::OutputSelector::pageButton, this,
            [this](int code) { safely([this, code] { PageButtonClick(code); }); });
}

// ---------------------------------------------------------------- start-up

void TChick::FormActivate() {
    // Checks for the support files, then starts the session. Either failure ends in a message and
    // a closed window.
    setWindowTitle(ui::toolWindowTitle(QStringLiteral("The fitted broiler model")));
    if (!AllTheFilesExist()) {
        MyMessageDlg(QStringLiteral("The fitted broiler module reports: missing support files."), mtWarning, {mbOK},
                     {QStringLiteral("OK")}, QString(), this);
        // The zero timer lets the activation finish first; close() then runs from the event loop
        // instead of inside the handler.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    try {
        startup(false);
    } catch (...) {
        // Nothing half-read is kept: the window shows why and closes.
        reportUnhandledException(std::current_exception());
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Page family "Measured data" first, then the session's start-up (which
// simulates the first bird), then the controls. A refresh keeps the page; one
// that the session refuses (its message says why) changes nothing.
void TChick::startup(bool refresh) {
    if (refresh) {
        // This return comes before the notes and the chart are cleared, which is what leaves
        // everything in place after a refusal.
        if (!session_->refresh()) return;
        changeNote_.clear();
        refitNote_.clear();
        renderer_->clear();
    } else {
        renderer_->clear();
        // The selection is set before session_->startup(), because simulating the first bird asks
        // for a redraw, and that redraw uses sel_.
        sel_ = kv::nutrient::PageSelection{};
        sel_.abra = 10;
        sel_.GrOutput(6);
    }
    showView(0);
    if (!refresh) session_->startup();
    // Both lists are filled before mirror(), which selects an item and a row in them and needs
    // these to exist.
    fillPlans();
    fillGrid();
    mirror();
    KivalasztottAbra();
}

void TChick::fillPlans() {
    // The prompt takes item 0, so an item's index equals its plan number; with three plans the
    // list has items 0 to 3. mirror() and ComboBoxFeedSequenceClick() rely on this. Clearing the
    // list loses the chosen item, so mirror() has to follow.
    const QSignalBlocker block(ComboBoxFeedSequence);
    ComboBoxFeedSequence->clear();
    ComboBoxFeedSequence->addItem(QStringLiteral("Select a feed sequence plan"));
    for (int k = 1; k <= session_->plan_count(); ++k) ComboBoxFeedSequence->addItem(qs(session_->plan_name(k)));
}

void TChick::fillGrid() {
    // Grid row r holds bird r and row 0 the headings, which the session supplies as well. With no
    // birds the heading row remains.
    const int rows = static_cast<int>(session_->birds().size());
    ID_Grid->setRowCount(rows + 1);
    for (int c = 0; c <= 6; ++c)
        for (int r = 0; r <= rows; ++r) {
            ID_Grid->setCells(c, r, qs(session_->grid_cell(c, r)), qs(session_->grid_cell_note(c, r)));
            // A value the limits in use exclude is framed in red.
            ID_Grid->setCellWarning(c, r, qs(session_->grid_cell_warning(c, r)));
        }
    // Every column whole, a limit mark included: the views widen with the list.
    ui::showEveryColumnWhole(ID_Grid, 0);
    // Has to follow the sizing of the columns, since it reads the resulting minimum width. A
    // narrow list still leaves the other two views their least width.
    ID_Grid->parentWidget()->setFixedWidth(std::max(kViewsLeastWidth, ID_Grid->minimumWidth()));
}

// ---------------------------------------------------------------- mirror

void TChick::mirror() {
    // Copies one way, from the session to the widgets, and can be repeated without changing the
    // session. It does not draw the chart: that comes from the redraw hook or from a caller using
    // KivalasztottAbra().
    BroilerSession& s = *session_;
    LabelFileName->setText(qs(s.data_set()));
    QStringList lines;
    // The order is the latest change, the plan of the fits, then fits made since. Empty notes are
    // left out so that no double spaces appear.
    for (const QString& line : {changeNote_, qs(s.fit_plan_note()), refitNote_})
        if (!line.isEmpty()) lines << line;
    LabelFitPlan->setText(lines.join(" "));
    {
        const QSignalBlocker block(ComboBoxFeedSequence);
        ComboBoxFeedSequence->setCurrentIndex(s.plan());
    }
    // Row 0 means no bird is selected. The grid is then left untouched, so a caller that removes
    // the selected bird must clear the old mark itself, as fitsCleared() does.
    if (s.selected_row() > 0) {
        ID_Grid->setRow(s.selected_row());
        ID_Grid->setPaintedCell(1, s.selected_row(), QColor(166, 202, 240));
    }
    mirrorSliders();
    // This runs after every keystroke in the field, and setText() would move the cursor to the
    // end. Comparing first leaves the field alone while the session holds what was typed.
    if (EditDuration->text() != qs(s.duration_text())) {
        const QSignalBlocker block(EditDuration);
        EditDuration->setText(qs(s.duration_text()));
    }
    PanelFeed->showState(s.panel, s.picked(), s.picked_position(), s.CheckBoxForcedReq);
    {
        // Blocked because setChecked() signals a change, and these values come from the session
        // rather than from the user.
        const QSignalBlocker b1(PanelFeed->CheckBoxP), b2(Temperature->CheckBoxTemp);
        PanelFeed->CheckBoxP->setChecked(s.options.P);
        Temperature->CheckBoxTemp->setChecked(s.options.temperature);
    }
    Output->showSelection(sel_);
    LabelLimit->clear();
    // Without a run the line of the last search describes nothing shown.
    if (!s.run()) PanelFeed->LabelMinN->clear();
}

// The sliders work on the bird simulated; without one their values are
// blank and they show no knob.
// A value outside the limits (a fit made under wider limits than those in
// use now) has its knob at the nearer end, where it cannot be read: the
// readout is framed in red and says why, as in the parameter estimation.
void TChick::mirrorSliders() {
    const bool on = session_->bird() != nullptr;
    const kv::nutrient::ParameterLimits& lim = session_->slider_limits();
    const char sep = store_.separator_dot ? '.' : ',';
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Without the block, setPosition() would reach TrackBarChange(), and the rounded slider
        // position would replace the parameter's exact value in the session.
        const QSignalBlocker block(TrackBar[i]);
        TrackBar[i]->setBlank(!on);
        if (on) TrackBar[i]->setPosition(session_->parameter_position(k));
        EditTr[i]->setText(on ? qs(session_->parameter_text(k)) : QString());
        const QString outside = on ? qs(session_->parameter_outside_note(k)) : QString();
        EditTr[i]->setRedFrame(!outside.isEmpty());
        EditTr[i]->setToolTip(outside);
    }
    ButtonReset5->setEnabled(on);
    // The limits belong to the species and are shown even when no bird is simulated.
    LabelSliderLimits->setText(qs(kv::nutrient::limits_line(lim, Species::broiler, sep)));
}

void TChick::showMessage(const SessionMessage& m) {
    // Any kind other than Information is shown as a warning.
    const TMsgDlgType kind = m.kind == SessionMessage::Information ? mtInformation : mtWarning;
    MyMessageDlg(qs(m.text), kind, {mbOK}, {QStringLiteral("OK")}, qs(m.title), this);
}

// The session asks for the page again after a run. While the search runs
// the chart follows at most a few times a second.
void TChick::drawSoon() {
    if (search_.running()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Draws are at least 250 ms apart: after one at 1000 ms, a request at 1200 is dropped and
        // one at 1250 is drawn. The last result of a search may be among those dropped, so
        // ButtonMinNClick() draws once more at its end.
        if (now - last_search_draw_ < 250) return;
        last_search_draw_ = now;
    }
    KivalasztottAbra();
}

// ---------------------------------------------------------------- handlers

void TChick::showView(int view) {
    auto* views = qobject_cast<QStackedWidget*>(ID_Grid->parentWidget());
    views->setCurrentIndex(view);
    // Refresh goes with the animal list and is hidden in the other two views.
    ButtonRefresh->setVisible(view == 0);
    // The table is filled each time the view is opened, so it has the length of the run in use at
    // that moment.
    if (view == 2) {
        const int n = session_->run() ? session_->run()->duration : 0;
        Temperature->showDays(session_->climate, n, 1, "%2.1f", store_.separator_dot ? '.' : ',');
    }
}

void TChick::ID_GridMouseUp() {
    const int row = ID_Grid->Row();
    // A click on a bird makes the note about an outside change obsolete; a click on the heading
    // keeps it. The session gets the row in both cases and decides what to do with it.
    if (row >= 1 && row <= static_cast<int>(session_->birds().size())) changeNote_.clear();
    session_->select_animal(row);
    mirror();
}

// The first item chooses nothing and a plan the session refuses (it says
// why) is not taken: mirror() puts the list back on the plan in use.
void TChick::ComboBoxFeedSequenceClick(int index) {
    if (session_->choose_plan(index)) changeNote_.clear();
    mirror();
}

// ---------------------------------------------------------------- changes made elsewhere

void TChick::takeTables(const std::string& lead, int place_now) {
    // Shared by plan and feed changes. An empty lead means the change does not concern what is
    // shown here: the tables are still taken, but no note is written and an earlier one stays.
    if (!session_->started()) return;
    kv::nutrient::RefreshPlan p;
    try {
        p = session_->take_tables(place_now);
    } catch (const kv::Error& e) {
        // A table that cannot be read is reported even with an empty lead, since the chart
        // disappears with it. Exceptions other than kv::Error pass on to the caller.
        changeNote_ = qs(kv::nutrient::tables_unread_note(lead, e.what()));
        renderer_->clear();
        mirror();
        return;
    }
    if (!lead.empty()) changeNote_ = qs(kv::nutrient::tables_taken_note(lead, p));
    fillPlans();
    mirror();
    // Taking the tables can leave the window without a run; an old page would then describe
    // nothing in use, so the chart is emptied.
    if (session_->run())
        KivalasztottAbra();
    else
        renderer_->clear();
}

void TChick::plansChanged(const PlanChange& change, const PlanTable&, int) {
    if (!session_->started()) return;
    // A plan can change its place in the table, so plan_after() gives the place to read from now.
    // With no plan chosen, plan() is 0 and -1 is passed instead.
    session_->follow_plan_change(change);
    const int plan = session_->plan();
    takeTables(change.touches(plan) ? plan_change_sentence(change) : std::string(),
               plan >= 1 ? change.plan_after(plan) : -1);
}

void TChick::feedsChanged(const FeedChange& change) {
    if (!session_->started()) return;
    // A feed change does not move plans, so the plan number is passed on as it is.
    session_->follow_feed_change(change);
    takeTables(kv::nutrient::feed_change_touches(change, session_->panel) ? feed_change_sentence(change) : std::string(),
               session_->plan());
}

void TChick::fitsCleared(Species species, const QString& why) {
    if (species != Species::broiler || !session_->started()) return;
    // An empty note means no bird of this window was affected, and the list, chart and notes stay
    // as they are.
    const std::string note = session_->drop_cleared_birds(why.toStdString());
    if (note.empty()) return;
    fillGrid();
    // The bird simulated stays painted at its new row (mirror); one that left takes its chart along.
    ID_Grid->setPaintedCell(-1, -1);
    // The rows were renumbered by fillGrid(), and mirror() marks a row only if a bird is still
    // selected. Without this reset, the mark could remain on a row that now holds another bird.
    ID_Grid->setRow(0);
    if (!session_->run()) renderer_->clear();
    changeNote_ = qs(note);
    refitNote_ = qs(session_->refitted_note());
    mirror();
}

void TChick::fitsAccepted(Species species) {
    if (species != Species::broiler || !session_->started()) return;
    // Accepting a fit elsewhere changes the note here but starts no run, so the chart in view
    // stays.
    refitNote_ = qs(session_->refitted_note());
    mirror();
}

void TChick::limitsChanged(Species species) {
    if (species != Species::broiler || !session_->started()) return;
    // The limits come first because both the red frames of the list and the marks of the sliders
    // are judged by them. No run is started.
    session_->reload_limits();
    fillGrid();
    mirrorSliders();
}

void TChick::ButtonRefreshClick() {
    try {
        startup(true);
    } catch (...) {
        // The tables the window had stay in use.
        reportUnhandledException(std::current_exception());
        // The start-up may have stopped between two of its steps, so both lists and the controls
        // are rebuilt from what the session holds.
        fillPlans();
        fillGrid();
        mirror();
    }
}

void TChick::ButtonReset5Click() {
    session_->reset_parameters();
    mirror();
}

void TChick::TrackBarChange(int k) {
    // mirror() then sets knob and readout from the session's value, so the two agree even if the
    // session adjusted the position.
    session_->move_parameter(k, TrackBar[static_cast<std::size_t>(k)]->Position());
    mirror();
}

void TChick::EditDurationChange() {
    session_->set_duration_text(EditDuration->text().toStdString());
    mirror();
}

void TChick::RadioGroupGrOutputClick(int family) {
    // Clicking the current family again is ignored, so the page chosen within it is kept.
    if (!session_->started() || family == sel_.family) return;
    sel_.GrOutput(family);
    Output->showSelection(sel_);
    KivalasztottAbra();
}

void TChick::OptionClick(Family family) {
    // The options are read before the test for a bird, so a choice made with none selected is
    // remembered for the next page drawn.
    Output->readOptions(sel_);
    if (session_->selected_row() <= 0) return;
    const int code = sel_.option_page(family);
    // Code 0 means this option has no page of its own, and the current page stays.
    if (code == 0) return;
    sel_.abra = code;
    KivalasztottAbra();
}

void TChick::PageButtonClick(int code) {
    // Unlike an option, a page button pressed without a selected bird leaves no trace in sel_.
    if (session_->selected_row() <= 0) return;
    sel_.abra = code;
    KivalasztottAbra();
}

// Draws the page sel_.abra from the current run. Without a bird, a run or a page for that code it
// returns and leaves the chart as it is, so callers that lose the run must clear the renderer
// themselves.
void TChick::KivalasztottAbra() {
    const BroilerSession& s = *session_;
    if (s.selected_row() <= 0 || !s.run()) return;
    const char sep = store_.separator_dot ? '.' : ',';
    // The temperature setting is taken from the run, not from the session's current options, so
    // the page describes the conditions that were simulated.
    const kv::broiler::BroilerPageInputs in{*s.run(), s.measured(), s.records().data_length, sel_,
                                            s.run()->options.temperature, sep};
    const auto page = kv::broiler::broiler_page(sel_.abra, in);
    if (!page) return;
    renderer_->render(*page);
    const std::vector<std::string>& labels = page->labels;
    // These pages also carry figures for labels in the page selector. The loop stops at the
    // shorter of the two lists: with three labels the first three widgets are set and the rest
    // keep their text.
    if (page->code == 21 || page->code == 22)
        for (std::size_t k = 0; k < Output->LabelAASurpl.size() && k < labels.size(); ++k)
            Output->LabelAASurpl[k]->setText(qs(labels[k]).trimmed());
    if ((page->code == 31 || page->code == 32) && !labels.empty()) Output->LabelPSurplus->setText(qs(labels[0]).trimmed());
    if ((page->code == 41 || page->code == 42) && !labels.empty()) Output->LabelNSurplus->setText(qs(labels[0]).trimmed());
    // Counts pages that were drawn; the early returns above do not add to it.
    ++redraws_;
}

void TChick::ButtonMinNClick() {
    // Two buttons lead here, so a second click during a search has to be turned away. A search
    // also needs a run to start from.
    if (search_.running() || !session_->run()) return;
    // A search that changes nothing leaves the slider where the user put it.
    const int position = PanelFeed->TrackBarSl->Position();
    bool unchanged = false;
    QString line;
    // The lambda writes r's outcome and text into local variables, which are read after run()
    // returns. A line is made for a finished search alone; otherwise it stays empty.
    search_.run([&](const nutrient::SearchProgress::Step& step) {
        const auto r = session_->minimize_N(step);
        unchanged = r.outcome != kv::nutrient::SearchOutcome::Done;
        if (r.outcome == kv::nutrient::SearchOutcome::Done)
            line = qs(kv::nutrient::search_line(r, store_.separator_dot ? '.' : ','));
    });
    mirror();
    // mirror() has just moved the knob to the session's position, so the user's own position is
    // restored after it. With no feed picked there is no position to restore.
    if (unchanged && session_->picked()) PanelFeed->setSliderPosition(position);
    // Must come after the search and mirror(): the ran hook clears this label at each run, and
    // mirror() clears it when there is no run.
    PanelFeed->LabelMinN->setText(line);
    KivalasztottAbra();
}

void TChick::closeEvent(QCloseEvent* e) {
    // A running search stops first; the window closes when it has.
    if (search_.holdClose()) {
        // The search still works with this window's session and widgets, so the window has to stay
        // until it ends.
        e->ignore();
        return;
    }
    ToolWindow::closeEvent(e);
}

void TChick::Savethesimulatedvalues1Click() {
    // With fitted birds but no run the user gets the note. With no fitted birds at all the code
    // goes on, and guardedSave() is told through its flag that there is nothing to save.
    if (!session_->started() || (session_->fitted_rows() > 0 && !session_->run())) {
        // Without a run there is no file to write: say why instead of the writer's failure
        // (not started: the tables could not be read after a change made elsewhere).
        MyMessageDlg(qs(kv::nutrient::nothing_to_save_note(session_->started(), session_->plan() >= 1, "bird")),
                     mtWarning, {mbOK}, {QStringLiteral("OK")}, QString(), this);
        return;
    }
    // The dialog is titled as the menu item that opened it.
    ui::guardedSave(
        this, session_->fitted_rows() > 0,
        [this](const std::filesystem::path& file) { session_->save(file, store_.separator_dot ? '.' : ','); },
        Savethesimulatedvalues1->text());
}

}  // namespace kv::gui::broilermodel
