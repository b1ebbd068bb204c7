// The controls of the digestion window: left column (panel selector,
// species, the nine control-parameter panels, multipliers), right part
// (four time-course charts, or the result tables with their bar charts),
// bottom strip and menus.
#include <QAction>
#include <QBarSeries>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <vector>

#include "digestion/output_variables.h"
#include "digestion/results.h"
#include "digestion/samples.h"
#include "digestion/digestion_window.h"
#include "ui/chart.h"
#include "ui/decimal_separator.h"
#include "ui/filtered_edit.h"
#include "ui/message_dlg.h"
#include "ui/track_bar.h"
#include "ui/widgets_util.h"

namespace kv::gui {

namespace dg = kv::digestion;

namespace {

// Width in pixels shared by the parameter edits and the multiplier edits. A larger value widens
// the panel grids and the multiplier row alike, and both must still fit the left column, which
// buildControls fixes at 470 pixels.
constexpr int edit_width = 62;

// The line breaks split the longer heads in two so that they fit over edits 62 pixels wide;
// Column::none gives an empty head. buildPanel stores its own "Stomach" literal as the pig's text
// for the first head, so the two texts must stay the same.
QString columnHead(dg::Column c) {
    switch (c) {
        case dg::Column::Stomach: return "Stomach";
        case dg::Column::SmallIntestine1: return "Small\nintestine1";
        case dg::Column::SmallIntestine2: return "Small\nintestine2";
        case dg::Column::LargeIntestine: return "Large\nintestine";
        case dg::Column::none: break;
    }
    return {};
}

// Headings of a panel above its edits: (text, bold) lines.
std::vector<QString> headings(dg::Panel p) {
    // Each string becomes a label of its own under the panel title, which is how a unit such as
    // "(% / min)" gets a separate line. Panels not listed get no heading.
    switch (p) {
        case dg::Panel::Hydrolysis: return {"Fractional rate of degradation of", "(% / min)"};
        case dg::Panel::Fermentation: return {"Fractional rate of uptake of"};
        case dg::Panel::Absorption: return {"Fractional rate of degradation of"};
        case dg::Panel::Absorption2: return {"Maximum velocity for absorption flow of", "(g / min)"};
        case dg::Panel::Feed: return {"Proportion in the feed (%)"};
        default: return {};
    }
}

// Stands under the table of the last result tab. It names the stomach, so buildResults also
// registers its label in stomachLabels_, with this text as the wording for the pig.
constexpr const char* transit_note =
    "Mean residence times, in minutes, of the undigestible dry matter over the last simulated day. Those of the "
    "stomach and of the first section of the small intestine are their shares of the mean retention time; the "
    "delay at the end of the small intestine and the fill of the large intestine make the others longer or "
    "shorter than their shares (see the user guide).";

// Chooses the layout in buildPanel: true gives a matrix with the parameter's label as the row and
// its compartment as the column, false a plain list of label and edit. In a matrix panel two
// parameters with the same label and the same column would land in one cell.
bool multiColumn(dg::Panel p) {
    return p == dg::Panel::Hydrolysis || p == dg::Panel::Fermentation || p == dg::Panel::Absorption ||
           p == dg::Panel::Absorption2;
}

}  // namespace

// Builds one panel from top to bottom: title, headings, grid of edits, mark note, refusal line and
// buttons. The edits are not made here but taken from edits_, so buildControls must have created
// them first, and each number in the panel's list must belong to a shown parameter, as edits_
// holds null for the others. The returned widget has no parent until the caller adds it to a
// layout.
QWidget* TDigest::buildPanel(Panel p) {
    auto* w = new QWidget;
    // The engine's texts come as a pointer and a length. Both are passed on, here and below,
    // because fromUtf8 without a length reads up to a terminating zero.
    w->setObjectName(QString::fromUtf8(dg::panel_name(p).data(), static_cast<int>(dg::panel_name(p).size())));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(4, 4, 4, 4);
    auto* title = new QLabel(QString::fromUtf8(dg::panel_title(p).data(), static_cast<int>(dg::panel_title(p).size())));
    QFont f = title->font();
    f.setUnderline(true);
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    for (const QString& h : headings(p)) v->addWidget(new QLabel(h));

    // The panel's edits in their order on the panel (the reverse of the
    // project file's order).
    const auto file_order = dg::panel_file_edits(p);
    // After the sort the numbers ascend, so rows follow the parameter numbers whatever order the
    // file list has: 7, 5, 6 ends as 5, 6, 7.
    std::vector<int> tags(file_order.rbegin(), file_order.rend());
    std::sort(tags.begin(), tags.end());

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    if (multiColumn(p)) {
        // Rows by label in the order of their first parameter, columns by compartment.
        std::vector<QString> rows;
        std::vector<dg::Column> cols;
        for (int n : tags) {
            const auto& c = dg::control_param(n);
            const QString label = QString::fromUtf8(c.label.data(), static_cast<int>(c.label.size()));
            // Labels and columns are collected once each, in the order they are first met.
            // Parameters A/Stomach, A/SmallIntestine1 and B/Stomach give the rows A, B and two
            // columns.
            if (std::find(rows.begin(), rows.end(), label) == rows.end()) rows.push_back(label);
            if (std::find(cols.begin(), cols.end(), c.column) == cols.end()) cols.push_back(c.column);
        }
        // Columns are put in the order of the Column enumerators, whichever parameter mentioned
        // them first; rows stay as met.
        std::sort(cols.begin(), cols.end());
        for (std::size_t c = 0; c < cols.size(); ++c) {
            auto* head = new QLabel(columnHead(cols[c]));
            head->setAlignment(Qt::AlignCenter);
            // Registered so that the head can change with the species; a label that names the
            // stomach and is missing from this list would keep the pig's wording for a chicken.
            if (cols[c] == dg::Column::Stomach) stomachLabels_.push_back({head, "Stomach"});
            // Grid row 0 holds the heads and grid column 0 the labels, hence the 1 added to each
            // index here and below.
            grid->addWidget(head, 0, static_cast<int>(c) + 1);
        }
        for (std::size_t r = 0; r < rows.size(); ++r) grid->addWidget(new QLabel(rows[r]), static_cast<int>(r) + 1, 0);
        // The second pass looks up the positions found by the first. Both walk the same tags, so
        // the searches always find their entry; the second label in the first compartment goes to
        // row 2, column 1.
        for (int n : tags) {
            const auto& c = dg::control_param(n);
            const QString label = QString::fromUtf8(c.label.data(), static_cast<int>(c.label.size()));
            const int row = static_cast<int>(std::find(rows.begin(), rows.end(), label) - rows.begin()) + 1;
            const int col = static_cast<int>(std::find(cols.begin(), cols.end(), c.column) - cols.begin()) + 1;
            grid->addWidget(edits_[static_cast<std::size_t>(n)], row, col);
        }
    } else {
        int row = 0;
        for (int n : tags) {
            const auto& c = dg::control_param(n);
            auto* label = new QLabel(QString::fromUtf8(c.label.data(), static_cast<int>(c.label.size())));
            // The search is case-sensitive: a label is registered when it contains "Stomach" with
            // a capital S. Its whole text is kept, not just that word.
            if (label->text().contains("Stomach")) stomachLabels_.push_back({label, label->text()});
            grid->addWidget(label, row, 0);
            grid->addWidget(edits_[static_cast<std::size_t>(n)], row, 1);
            ++row;
        }
    }
    // The label column takes the spare width, which keeps the edits together at the right edge.
    grid->setColumnStretch(0, 1);
    v->addLayout(grid);
    // Says which mark a new mark cleared, under the marks.
    const auto i0 = static_cast<std::size_t>(p);
    markNotes_[i0] = new QLabel;
    markNotes_[i0]->setObjectName(QString::fromUtf8(dg::panel_name(p).data(), static_cast<int>(dg::panel_name(p).size())) +
                                  "MarkNote");
    markNotes_[i0]->setWordWrap(true);
    markNotes_[i0]->hide();
    v->addWidget(markNotes_[i0]);

    auto* buttons = new QHBoxLayout;
    const auto i = static_cast<std::size_t>(p);
    // Both name tables are indexed by the number of the Panel, so their entries must follow the
    // order of the enumerators, and a new panel needs an entry in each.
    static const char* reset_names[] = {"ButtonMRTReset",      "ButtonHydroReset",  "ButtonFermentationReset",
                                        "ButtonAbsorptionDefault", "ButtonAbsorption2Reset", "ButtonFeedReset",
                                        "ButtonFeed2Reset",    "ButtonBodyWReset",  "ButtonPatternReset"};
    static const char* apply_names[] = {"ButtonMRTApply",        "ButtonHydroApply",       "ButtonFermentationApply",
                                        "ButtonAbsorptionApply", "ButtonAbsorption2Apply", "ButtonFeedApply",
                                        "ButtonFeed2Apply",      "ButtonBodyWApply",       "ButtonPatternApply"};
    reset_[i] = new QPushButton("Reset");
    reset_[i]->setObjectName(reset_names[i]);
    reset_[i]->setToolTip("Reset the parameters to the default values");
    apply_[i] = new QPushButton("Apply");
    apply_[i]->setObjectName(apply_names[i]);
    apply_[i]->setToolTip("Recalculation using the current parameter values");
    // Says why Apply is disabled, beside it, as soon as it is.
    refusal_[i] = new QLabel;
    refusal_[i]->setObjectName(QString(apply_names[i]) + "Why");
    refusal_[i]->setWordWrap(true);
    refusal_[i]->setStyleSheet("color: #a00000");
    refusal_[i]->hide();
    // Lets the window's eventFilter see the button's events, among them the change of its enabled
    // state, whichever code caused it.
    apply_[i]->installEventFilter(this);
    // While the refusal line is hidden it takes no room, and the stretch after it keeps the two
    // buttons at the right.
    buttons->addWidget(refusal_[i], 1);
    buttons->addStretch();
    buttons->addWidget(reset_[i]);
    buttons->addWidget(apply_[i]);
    v->addLayout(buttons);
    v->addStretch();
    // The panel is captured by value because the handler outlives this call.
    connect(reset_[i], &QPushButton::clicked, this, guarded([this, p] { ResetClick(p); }));
    connect(apply_[i], &QPushButton::clicked, this, guarded([this, p] { ApplyClick(p); }));
    return w;
}

// Builds the page of four charts, each with five run lines and a copy of the default line. The
// lines start without names or points; the runs fill them later through series_ and defaultOnTop_.
// Indices are 0-based here, while the window's methods count charts from 1, hence the k + 1 in the
// handlers.
QWidget* TDigest::buildCharts() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(4);
    // Series 1..4: the runs of the four multipliers; 5: the continuous mode.
    const QColor colours[5] = {QColor(0xFF, 0x55, 0xAA), QColor(0x00, 0x80, 0xC0), QColor(0xFF, 0x80, 0x40),
                               QColor(0x00, 0x80, 0x40), QColor(Qt::black)};
    // Index 1 is the run of the second multiplier, fixed at 1.00. As the default run it is drawn 2
    // pixels wide, the others 1.
    const int widths[5] = {1, 2, 1, 1, 1};
    static const char* names[4] = {"Chart1", "Chart2", "Chart3", "Chart4"};
    static const char* select_names[4] = {"Select1", "MenuItem1", "MenuItem2", "MenuItem3"};
    for (int k = 0; k < 4; ++k) {
        auto* c = new ui::Chart;
        c->setObjectName(names[k]);
        c->setBottomAxisTitle("time [min]");
        c->setMinimumSize(320, 240);
        // The legend lists the series in the order they are added: the
        // default run first, then the runs of multipliers 1, 3 and 4, then
        // the continuous run. A copy of the default line without a legend
        // entry, added last, draws it on top of the others.
        for (int s : {1, 0, 2, 3, 4})
            series_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)] =
                c->addLineSeries(QString(), colours[s], widths[s]);
        // Colour and width are those of index 1, so the copy covers the default line exactly once
        // followDefaultLine has given it the same points. It is kept outside series_, so a loop
        // over series_ does not reach it and it has to be updated separately.
        defaultOnTop_[static_cast<std::size_t>(k)] = c->addLineSeries(QString(), colours[1], widths[1]);
        c->setLegendEntryVisible(defaultOnTop_[static_cast<std::size_t>(k)], false);
        c->hideAll();
        c->setLegendDock(ui::Chart::LegendDock::Below);  // a legend that finds no free corner keeps the plot wide
        // The title is fitted to the chart's width, and again when a legend
        // docked beside the plot takes some of it.
        c->installEventFilter(this);
        // A new title can change the plot area and raise this signal again, so fitChartTitle has
        // to come to rest once the text fits.
        connect(c->chart(), &QChart::plotAreaChanged, this, [this, k] { fitChartTitle(k + 1); });
        // With this policy a right click lists the widget's own actions, so adding the action to
        // the chart is enough to give it a menu.
        c->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* select = new QAction("Select another output variable", c);
        select->setObjectName(select_names[k]);
        c->addAction(select);
        connect(select, &QAction::triggered, this, guarded([this, k] { chooseOutputVariable(k + 1); }));
        charts_[static_cast<std::size_t>(k)] = c;
        // Charts 0 to 3 go to (0,0), (0,1), (1,0) and (1,1): top left, top right, bottom left,
        // bottom right, the order of the entries in the View menu.
        g->addWidget(c, k / 2, k % 2);
    }
    return page;
}

// Builds one tab per result table, with the list above its bar chart. The lists get their rows
// later; selecting a row draws its bars in the chart of the same tab. tab_names, tables_, bars_
// and barCharts_ have five places each, which result_table_count must not exceed.
QWidget* TDigest::buildResults() {
    PanelDigestibility = new QWidget;
    PanelDigestibility->setObjectName("PanelDigestibility");
    auto* v = new QVBoxLayout(PanelDigestibility);
    v->setContentsMargins(0, 0, 0, 0);
    PageControlDig = new QTabWidget;
    PageControlDig->setObjectName("PageControlDig");
    static const char* tab_names[5] = {"TabSheetAPPIL", "TabSheetAPPFEC", "TabSheetTRUIL", "TabSheetTRUFEC",
                                       "TabSheet1"};
    for (int k = 1; k <= dg::result_table_count; ++k) {
        auto* tab = new QWidget;
        tab->setObjectName(tab_names[k - 1]);
        auto* tv = new QVBoxLayout(tab);
        auto* list = ui::makeReadOnlyListView(QString("ListView%1").arg(k), QString());
        list->setMinimumHeight(200);
        tables_[static_cast<std::size_t>(k - 1)] = list;
        auto* bars = new ui::Chart;
        bars->setObjectName(QString("BChart%1").arg(k));
        bars->setMinimumHeight(260);
        // A chart has a single bar series, reused for whichever row is selected, so a legend entry
        // would tell nothing.
        bars_[static_cast<std::size_t>(k - 1)] = bars->addBarSeries(QString());
        bars->setLegendEntryVisible(bars_[static_cast<std::size_t>(k - 1)], false);
        barCharts_[static_cast<std::size_t>(k - 1)] = bars;
        // The last table holds transit times in minutes, the ones before it digestibilities as
        // fractions, so the axis title depends on k.
        bars->setLeftAxisTitle(k == dg::result_table_count ? "Transit time (min)" : "Digestibility (fraction)");
        tv->addWidget(list, 1);
        if (k == dg::result_table_count) {
            // What the transit times are, and why they are not the shares
            // of the retention time set in the MRT panel.
            auto* note = new QLabel(QString::fromUtf8(transit_note));
            note->setObjectName("TransitNote");
            note->setWordWrap(true);
            stomachLabels_.push_back({note, note->text()});
            tv->addWidget(note);
        }
        tv->addWidget(bars, 1);
        const auto caption = dg::result_tab_caption(k);
        PageControlDig->addTab(tab, QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
        // The current item becomes null when the list is emptied, and drawBars is then not called.
        // The guarded handler is made and called on the spot because it takes no arguments and
        // needs the row captured.
        connect(list, &QTreeWidget::currentItemChanged, this, [this, k](QTreeWidgetItem* now, QTreeWidgetItem*) {
            if (now) guarded([this, k, now] { drawBars(k, now); })();
        });
    }
    v->addWidget(PageControlDig);
    return PanelDigestibility;
}

// Builds the bottom strip: the continuous mode with its slider, and the button that switches the
// right side. The signals are connected last, after the range is set, so the set-up of the
// controls starts no run.
QWidget* TDigest::buildStrip() {
    PanelSlide = new QWidget;
    PanelSlide->setObjectName("PanelSlide");
    auto* h = new QHBoxLayout(PanelSlide);
    h->setContentsMargins(4, 2, 4, 2);
    CheckBoxHydrCont = new QCheckBox("Continuous control");
    CheckBoxHydrCont->setObjectName("CheckBoxHydrCont");
    TrackBarHydr = new ui::TrackBar;
    TrackBarHydr->setObjectName("TrackBarHydr");
    // The slider works in whole steps from 0 to hydr_slider_steps; its position is not itself the
    // multiplier and has to be converted.
    TrackBarHydr->setRange(0, dg::hydr_slider_steps);
    TrackBarHydr->setMinimumWidth(ui::track_width);
    EditHydr = new QLineEdit;
    EditHydr->setObjectName("EditHydr");
    // Disabled because it displays the slider's value and takes no input.
    EditHydr->setEnabled(false);
    EditHydr->setFixedWidth(70);
    EditHydr->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton("Digestibility values and transit times <-> Plots");
    Button1->setObjectName("Button1");
    Button1->setToolTip("Switching between the digestibility values and the time dependent plots");
    h->addWidget(CheckBoxHydrCont);
    h->addWidget(TrackBarHydr, 1);
    h->addWidget(EditHydr);
    h->addStretch();
    h->addWidget(Button1);
    PanelSlide->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* item = new QAction("Select another control variable", PanelSlide);
    item->setObjectName("MenuItem4");
    PanelSlide->addAction(item);
    // The strip's menu picks the variable of chart 1, the same command as the top left entry of
    // the View menu.
    connect(item, &QAction::triggered, this, guarded([this] { chooseOutputVariable(1); }));
    // toggled and valueChanged are also emitted when code changes the control, not just on a
    // user's action. Code that sets the box or the slider therefore runs these handlers too,
    // unless it blocks the signals.
    connect(CheckBoxHydrCont, &QCheckBox::toggled, this, guarded([this] { CheckBoxHydrContClick(); }));
    connect(TrackBarHydr, &QSlider::valueChanged, this, guarded([this] { TrackBarHydrChange(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    return PanelSlide;
}

// Builds the menu bar and stores it in menuBar_; it must run before buildControls hands that bar
// to the root layout.
void TDigest::buildMenus() {
    menuBar_ = new QMenuBar(this);
    // Gives each entry its object name and wraps its handler in guarded, so an entry added without
    // this helper would lack both. The handler is auto because each lambda has its own type.
    auto add = [this](QMenu* m, const QString& text, const char* name, auto handler) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, guarded(handler));
        return a;
    };
    QMenu* file = menuBar_->addMenu("File");
    add(file, "New project", "Newproject1", [this] { Newproject1Click(); });
    add(file, "Open project", "Openproject1", [this] { Openproject1Click(); });
    add(file, "Save project as", "Saveprojectas1", [this] { Saveprojectas1Click(); });
    QMenu* samples = file->addMenu("Sample projects");
    // Sample k takes the name at k - 1, so the order must match sample_info, and sample_count must
    // not exceed four.
    static const char* sample_names[4] = {"Hydrolysisexample1", "Hydrolysisratepigexample1",
                                          "Meanretentiontimeexample11", "Meanretentiontimeexample21"};
    for (int k = 1; k <= dg::sample_count; ++k) {
        const auto menu = dg::sample_info(k).menu;
        add(samples, QString::fromUtf8(menu.data(), static_cast<int>(menu.size())), sample_names[k - 1],
            [this, k] { sampleProject(k); });
    }
    add(file, "Save output variables", "Saveoutputvariables1", [this] { Saveoutputvariables1Click(); });
    file->addSeparator();
    // Goes through close() and so through closeEvent, which asks about an unsaved project;
    // quitting in another way would skip that question.
    add(file, "Exit", "Exit1", [this] { close(); });

    QMenu* view = menuBar_->addMenu("View");
    static const char* places[4] = {"Top Left plot output variable", "Top Right plot output variable",
                                    "Bottom Left plot output variable", "Bottom Right plot output variable"};
    static const char* place_names[4] = {"TopLeftplotoutputvariable1", "TopRightplotoutputvariable1",
                                         "BottomLeftplotoutputvariable1", "BottomRightplotoutputvariable1"};
    for (int k = 1; k <= 4; ++k) add(view, places[k - 1], place_names[k - 1], [this, k] { chooseOutputVariable(k); });
    view->addSeparator();
    add(view, "Digestibility values and transit times", "Digestibilityvalues1", [this] { Digestibilityvalues1Click(); });
    add(view, "Plots", "Plots1", [this] { Plots1Click(); });
    view->addSeparator();
    add(view, "Diagram of the digestive model", "Diagramofthedigestivemodel1",
        [this] { Diagramofthedigestivemodel1Click(); });

    QMenu* tools = menuBar_->addMenu("Tools");
    add(tools, "Clear all selected control parameters", "Clearallselectedcontrolparameter1",
        [this] { Clearallselectedcontrolparameter1Click(); });
    add(tools, "Restore the default values of all control parameters",
        "Restorethedefaultvaluesofallcontrolparameters1", [this] { Restorethedefaultvaluesofallcontrolparameters1Click(); });
    add(tools, "Digestibility project description", "Digestibilityprojectdescription1",
        [this] { Digestibilityprojectdescription1Click(); });
}

// Creates the controls in an order that matters: the edits first, because buildPanel places them
// from edits_, and the menus before the root layout takes the bar. Widgets are made without a
// parent and get one when their layout is installed.
void TDigest::buildControls() {
    // What each edit takes, told when a key or a paste is refused: the
    // separator is the system's, as the first activation takes it.
    const QChar sep = ui::decimalSeparator();
    const auto takes = [sep](dg::KeyFilterKind kind) {
        const dg::KeyFilter& f = dg::key_filter(kind);
        return ui::rangeTakes(f.min, f.max, f.decimals, sep);
    };
    // The edits, bound to their parameters by number only.
    for (int n = 1; n <= dg::control_count; ++n) {
        const auto& c = dg::control_param(n);
        // Parameters that are not shown keep a null entry in edits_, as does index 0, since
        // numbering starts at 1. Code that walks edits_ has to check for null.
        if (!c.shown) continue;
        auto* e = new ui::FilteredEdit;
        e->setObjectName(QString::fromUtf8(c.edit.data(), static_cast<int>(c.edit.size())));
        // The parameter number travels with the widget; the same number indexes edits_ and the
        // marks in ZoldJel_.
        e->setProperty("Tag", n);
        e->setAlignment(Qt::AlignCenter);
        // The limit also holds for text set by code: setText cuts it after the seventh character,
        // so 12345.678 would show as 12345.6.
        e->setMaxLength(7);
        e->setFixedWidth(edit_width);
        e->setReadOnly(c.read_only);
        if (c.filter != dg::KeyFilterKind::none) {
            const auto kind = c.filter;
            e->setKeyFilter(
                [this, kind](QChar typed, const QString& proposed) {
                    // sep_ is read at each key and not copied, because it still has its initial
                    // '.' while the controls are built. A typed character outside Latin-1 arrives
                    // here as 0.
                    return dg::proposed_text_accepted(kind, proposed.toStdString(), typed.toLatin1(), sep_);
                },
                takes(kind));
        }
        // A right click on a markable edit sets its mark, so the edit's own context menu is
        // switched off and the click is taken in eventFilter.
        if (c.markable) {
            e->setContextMenuPolicy(Qt::NoContextMenu);
            e->installEventFilter(this);
        }
        const Panel p = c.panel;
        // textChanged also fires when code sets the text, so filling a panel runs panelEdited for
        // each edit whose text changes.
        connect(e, &QLineEdit::textChanged, this, guarded([this, p, n] { panelEdited(p, n); }));
        edits_[static_cast<std::size_t>(n)] = e;
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    buildMenus();
    root->setMenuBar(menuBar_);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    ComboBoxcONTROLpARAMETER = new QComboBox;
    ComboBoxcONTROLpARAMETER->setObjectName("ComboBoxcONTROLpARAMETER");
    ComboBoxcONTROLpARAMETER->setPlaceholderText("Select a control parameter");
    // Eight items stand for nine panels: the one with the ButtonBodyWApply button has no item.
    // Item index and Panel number therefore agree from 0 to 6 but not for the feeding pattern,
    // which is item 7 and panel 8.
    ComboBoxcONTROLpARAMETER->addItems({"Effect of the mean retention time (MRT)", "Effect of the hydrolysis",
                                        "Effect of the fermentation", "Effect of the absorption",
                                        "Effect of the absorption (maximum velocity)", "Effect of the feed composition",
                                        "Effect of the feed composition #2", "Effect of the feeding pattern"});
    ComboBoxcONTROLpARAMETER->setMaxVisibleItems(9);
    // No item is selected, so the placeholder shows. This comes before the connection below, so
    // the change handler does not run during the set-up.
    ComboBoxcONTROLpARAMETER->setCurrentIndex(-1);
    connect(ComboBoxcONTROLpARAMETER, &QComboBox::currentIndexChanged, this,
            guarded([this] { ComboBoxcONTROLpARAMETERChange(); }));
    left->addWidget(ComboBoxcONTROLpARAMETER);

    auto* speciesRow = new QHBoxLayout;
    RadioButtonChicken = new QRadioButton("Chicken");
    RadioButtonChicken->setObjectName("RadioButtonChicken");
    RadioButtonPig = new QRadioButton("Pig");
    RadioButtonPig->setObjectName("RadioButtonPig");
    speciesRow->addWidget(RadioButtonChicken);
    speciesRow->addWidget(RadioButtonPig);
    speciesRow->addStretch();
    left->addLayout(speciesRow);
    // The two buttons exclude each other, so one switch emits toggled on both and both handlers
    // run, one of them for the button that went off. The signal's value is not passed on; a
    // handler has to read the button itself.
    connect(RadioButtonChicken, &QRadioButton::toggled, this, guarded([this] { RadioButtonChickenClick(); }));
    connect(RadioButtonPig, &QRadioButton::toggled, this, guarded([this] { RadioButtonPigClick(); }));

    auto* stack = new QWidget;
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    // The panels share one column and start hidden. A hidden widget takes no room in a layout, so
    // the panel shown sits at the top. The cast needs Panel numbered from 0 to panel_count - 1
    // without gaps.
    for (int i = 0; i < dg::panel_count; ++i) {
        panels_[static_cast<std::size_t>(i)] = buildPanel(static_cast<Panel>(i));
        panels_[static_cast<std::size_t>(i)]->hide();
        stackLayout->addWidget(panels_[static_cast<std::size_t>(i)]);
    }
    stackLayout->addStretch();
    left->addWidget(stack, 1);

    auto* muTitle = new QLabel("Sensitivity multipliers");
    left->addWidget(muTitle);
    auto* muRow = new QHBoxLayout;
    static const char* mu_names[4] = {"EditMu1", "EditMu2", "EditMu3", "EditMu4"};
    static const char* mu_texts[4] = {"0.75", "1.00", "1.25", "1.50"};
    for (int k = 0; k < 4; ++k) {
        auto* e = new ui::FilteredEdit;
        e->setObjectName(mu_names[k]);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(edit_width);
        // The text is set before textChanged is connected: the handler uses ButtonMuApply, which
        // is created after this loop, and would otherwise meet a null pointer.
        e->setText(mu_texts[k]);
        e->setKeyFilter(
            [this](QChar typed, const QString& proposed) {
                return dg::proposed_text_accepted(dg::KeyFilterKind::multiplier, proposed.toStdString(),
                                                  typed.toLatin1(), sep_);
            },
            takes(dg::KeyFilterKind::multiplier));
        // One change checks the four multipliers together. The button's state is set first,
        // because the refusal line explains a disabled Apply and must see the new state.
        connect(e, &QLineEdit::textChanged, this, [this] {
            ButtonMuApply->setEnabled(dg::multipliers_complete(settings().multipliers));
            showMultiplierRefusal();
            updateModified();
        });
        mu_[static_cast<std::size_t>(k)] = e;
        muRow->addWidget(e);
    }
    // The second multiplier stays at 1.00 because its run is the default one, against which the
    // others are compared. Read-only stops typing, but code can still set the text.
    mu_[1]->setReadOnly(true);
    mu_[1]->setToolTip("This multiplier is read only");
    ButtonMuApply = new QPushButton("Apply");
    ButtonMuApply->setObjectName("ButtonMuApply");
    ButtonMuApply->setToolTip("Recalculation using the modified sensitivity multipliers");
    connect(ButtonMuApply, &QPushButton::clicked, this, guarded([this] { ButtonMuApplyClick(); }));
    muRow->addWidget(ButtonMuApply);
    muRow->addStretch();
    left->addLayout(muRow);
    muRefusal_ = new QLabel;
    muRefusal_->setObjectName("ButtonMuApplyWhy");
    muRefusal_->setStyleSheet("color: #a00000");
    muRefusal_->hide();
    ButtonMuApply->installEventFilter(this);
    left->addWidget(muRefusal_);
    auto* hint =
        new QLabel("Hint: select one or more control parameters for the sensitivity analysis with the RIGHT "
                   "mouse button.");
    hint->setWordWrap(true);
    left->addWidget(hint);

    auto* leftWidget = new QWidget;
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(470);
    body->addWidget(leftWidget);

    rightSide_ = new QStackedWidget;
    // The first page added becomes the current one, so the window starts with the charts and not
    // the result tables.
    chartsPage_ = buildCharts();
    rightSide_->addWidget(chartsPage_);
    rightSide_->addWidget(buildResults());
    body->addWidget(rightSide_, 1);
    root->addLayout(body, 1);
    root->addWidget(buildStrip());
}

}  // namespace kv::gui
