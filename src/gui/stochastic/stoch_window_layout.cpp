// Building the controls of the stochastic window (Qt layouts; the texts and
// hints are the window's own).
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScatterSeries>
#include <QSplitter>
#include <QVBoxLayout>

#include "stochastic/stoch_window.h"
#include "ui/message_dlg.h"
#include "ui/widgets_util.h"

namespace kv::gui::stochastic {

namespace {

// Builds the widgets of the stochastic window: a top row with the data file and the feed sequence
// plan, then four tab pages. buildControls makes the outer frame and calls the four page builders,
// which store the controls they create in members that the handlers use later. Signals reach the
// TStoch handlers through guarded. The charts start without data; their series are filled and
// activated elsewhere, and Chart then fits axes and legend by itself. This list is the shared
// button order of the five parameter groups, so a given button index means the same parameter in
// each of them.
const QStringList kParameters{"Precocity", "meanPD", "FI50", "FI100", "BW_init"};

ui::Chart* makeChart(const QString& name, QWidget* parent) {
    auto* c = new ui::Chart(parent);
    c->setObjectName(name);
    c->setMinimumSize(360, 260);
    return c;
}

ui::RadioGroup* makeGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                          QWidget* parent) {
    auto* g = new ui::RadioGroup(caption, parent);
    g->setObjectName(name);
    g->setColumns(columns);
    g->setItems(items);
    return g;
}

}  // namespace

void TStoch::buildControls() {
    setObjectName("Stoch");
    resize(1280, 860);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("FI-BW data file", this));
    LabelFileName = new QLabel(this);
    LabelFileName->setObjectName("LabelFileName");
    QFont bold = LabelFileName->font();
    bold.setBold(true);
    LabelFileName->setFont(bold);
    top->addWidget(LabelFileName);
    top->addSpacing(30);
    // Panel2 is the parent of the caption and the combo box, so hiding or disabling it acts on
    // both at once.
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addWidget(new QLabel("Feed sequence plan", Panel2));
    ComboBoxFeedSequence = new QComboBox(Panel2);
    ComboBoxFeedSequence->setObjectName("ComboBoxFeedSequence");
    ComboBoxFeedSequence->setMinimumWidth(260);
    ComboBoxFeedSequence->setToolTip("The feed sequence plan of the parameter estimation");
    p2->addWidget(ComboBoxFeedSequence);
    top->addWidget(Panel2);
    top->addStretch(1);
    outer->addLayout(top);
    LabelPlanNote = new QLabel(this);
    LabelPlanNote->setObjectName("LabelPlanNote");
    ui::wrapWithinRoom(LabelPlanNote);
    LabelPlanNote->setStyleSheet("color: #a00000");
    // A hidden widget takes no room in the layout, so the tabs sit directly under the top row
    // until the note is shown.
    LabelPlanNote->hide();
    outer->addWidget(LabelPlanNote);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // The page builders must run before the loop below that sets the list headers, because they
    // create the three list views it uses. The pages are built without a parent; addTab hands them
    // over to the tab widget, which then owns them.
    TabSheetData = buildDataPage();
    TabSheetScatter = buildScatterPage();
    TabSheetSampleSim = buildSimulationPage();
    TabSheetResample = buildResamplePage();
    PageControl1->addTab(TabSheetData, "Descriptive Statistics");
    PageControl1->addTab(TabSheetScatter, "Scatter plots");
    PageControl1->addTab(TabSheetSampleSim, "Simulation");
    PageControl1->addTab(TabSheetResample, "Resampling");
    outer->addWidget(PageControl1, 1);
    // Columns keep their widths; the last one does not take the rest.
    for (QTreeWidget* list : {ListViewParStat, ListViewScatter, ListViewConf}) list->header()->setStretchLastSection(false);
    // Connected only after the tabs are in: adding the first tab moves the current index from -1
    // to 0 and emits currentChanged, which would run the handler while the window is still being
    // built.
    connect(PageControl1, &QTabWidget::currentChanged, this, guarded([this] { PageControl1Change(); }));
}

QWidget* TStoch::buildDataPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheetData");
    auto* h = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    ID_Grid = new ui::StringGrid(8, page);
    ID_Grid->setObjectName("ID_Grid");
    ID_Grid->setFixedRows(1);
    ID_Grid->setToolTip("Click a pig to include it in or exclude it from the statistics");
    ID_Grid->setMinimumWidth(kGridLeastWidth);
    // A click of the left button (pressed and released on one row) toggles
    // the pig under it (and highlights it); a drag over the rows moves the
    // highlight only, and the other buttons and moving through the rows with
    // the keys toggle nothing.
    connect(ID_Grid, &ui::StringGrid::rowClicked, this,
            [this](int, int r) { guarded([this, r] { ID_GridMouseUp(r); })(); });
    left->addWidget(ID_Grid, 1);
    ButtonRefresh = new QPushButton("Refresh", page);
    ButtonRefresh->setObjectName("ButtonRefresh");
    ButtonRefresh->setToolTip("Refresh the parameter table values");
    // In a dialog, Qt would otherwise let the Enter key press this button while it or another
    // control has the focus.
    ButtonRefresh->setAutoDefault(false);
    connect(ButtonRefresh, &QPushButton::clicked, this, guarded([this] { ButtonRefreshClick(); }));
    auto* refreshRow = new QHBoxLayout;
    refreshRow->addWidget(ButtonRefresh);
    refreshRow->addStretch(1);
    left->addLayout(refreshRow);
    // The stretch factors 5 here and 6 for the right side divide the width: of 1100 pixels the
    // grid side gets about 500 and the statistics side 600, as far as the minimum widths allow.
    h->addLayout(left, 5);

    auto* right = new QVBoxLayout;
    ListViewParStat = ui::makeReadOnlyListView("ListViewParStat", "Statistics of the included pigs", page);
    ListViewParStat->setFixedHeight(150);
    right->addWidget(ListViewParStat);
    LabelOnLimit = new QLabel(page);
    LabelOnLimit->setObjectName("LabelOnLimit");
    ui::wrapWithinRoom(LabelOnLimit);
    LabelOnLimit->hide();
    right->addWidget(LabelOnLimit);
    auto* chartRow = new QHBoxLayout;
    Chart1 = makeChart("Chart1", page);
    Chart1->setLeftAxisTitle("Frequency");
    // Sets a least tick step of 1, as frequencies are counts. With a highest bar of 3 the fit
    // alone would choose a step of 0.5; the limit raises it to 1, giving ticks at 0, 1, 2 and 3.
    Chart1->setAxisWholeNumbers(ui::Chart::Axis::Left, true);
    // Adding a bar series turns the bottom axis into labelled slots centred on 0, 1, 2 and so on.
    // A width of 0.95 makes the first bar run from -0.475 to 0.475, leaving a gap of 0.05 slot to
    // the next.
    BarSeries1 = Chart1->addBarSeries(QString(), QColor(70, 130, 180), 0.95);
    Chart1->setLegendEntryVisible(BarSeries1, false);
    // An inactive series is left out of the axis fit and the slot labels, so the chart shows no
    // scale yet. Setting bars does not activate it: whoever fills BarSeries1 must also call
    // setActive with true.
    Chart1->setActive(BarSeries1, false);
    chartRow->addWidget(Chart1, 1);
    RadioGroup1 = makeGroup("RadioGroup1", "Parameter", kParameters, 1, page);
    connect(RadioGroup1, &ui::RadioGroup::userSelected, this, guarded([this] { RadioGroup1Click(); }));
    chartRow->addWidget(RadioGroup1, 0, Qt::AlignTop);
    right->addLayout(chartRow, 1);
    h->addLayout(right, 6);
    return page;
}

QWidget* TStoch::buildScatterPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheetScatter");
    auto* v = new QVBoxLayout(page);
    ListViewScatter = ui::makeReadOnlyListView("ListViewScatter", "Correlations of the parameters over the included pigs",
                                               page);
    ListViewScatter->setFixedHeight(150);
    v->addWidget(ListViewScatter);

    auto* charts = new QHBoxLayout;
    // One row per scatter plot. The members are still unset when the table is built, so it holds
    // their addresses and the loop stores the new objects through them.
    struct Side {
        ui::Chart** chart;
        const char* chartName;
        const char* title;
        QScatterSeries **in, **out;
        ui::RadioGroup **gx, **gy;
        const char *xName, *yName;
        void (TStoch::*redraw)();
    };
    const Side sides[] = {
        {&Chart4, "Chart4", "Scatter plot #1", &ScSeries1, &ScSeries1R, &RadioGroupScX1, &RadioGroupSc1Y, "RadioGroupScX1",
         "RadioGroupSc1Y", &TStoch::RadioGroupScX1Click},
        {&Chart5, "Chart5", "Scatter plot #2", &ScSeries2, &ScSeries2R, &RadioGroupSc2X, &RadioGroupSc2Y, "RadioGroupSc2X",
         "RadioGroupSc2Y", &TStoch::RadioGroupSc2XClick},
    };
    for (const Side& s : sides) {
        auto* box = new QGridLayout;
        ui::Chart* c = makeChart(s.chartName, page);
        c->setTitle(s.title);
        *s.chart = c;
        *s.in = c->addPointSeries("Included animal", QColor(30, 90, 200), 8);
        *s.out = c->addPointSeries("Marked as outlier", QColor(255, 128, 128), 8);
        // The signal carries arguments the handler needs, so the guarded call is made inside the
        // lambda and run at once. Point series derive from QXYSeries, so the cast succeeds for
        // both series here; index is the point's place within its own series. Where markers of
        // both series are equally near the click, the outlier series wins, because it is added
        // second and Chart searches from the last series back.
        connect(c, &ui::Chart::seriesClicked, this, [this](QAbstractSeries* series, int index) {
            guarded([this, series, index] { ScatterClickSeries(qobject_cast<QXYSeries*>(series), index); })();
        });
        *s.gy = makeGroup(s.yName, "y", kParameters, 1, page);
        *s.gx = makeGroup(s.xName, "x", kParameters, 5, page);
        // Copied out so that the lambda can capture it by value: s refers to the local table,
        // which is gone by the time a button is clicked.
        const auto redraw = s.redraw;
        for (ui::RadioGroup* g : {*s.gx, *s.gy})
            connect(g, &ui::RadioGroup::userSelected, this, guarded([this, redraw] { (this->*redraw)(); }));
        // The y group stands left of the chart and the x group below it, like the axes they
        // choose. Only the chart's row and column stretch, so extra room goes to the plot.
        box->addWidget(*s.gy, 0, 0, Qt::AlignTop);
        box->addWidget(c, 0, 1);
        box->addWidget(*s.gx, 1, 1);
        box->setColumnStretch(1, 1);
        box->setRowStretch(0, 1);
        charts->addLayout(box, 1);
    }
    v->addLayout(charts, 1);
    return page;
}

QWidget* TStoch::buildSimulationPage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheetSampleSim");
    auto* h = new QHBoxLayout(page);
    QStringList items;
    for (const char* i : kv::stochastic::sim_items) items << i;
    // The same scheme as on the scatter page: addresses of members that the loop fills in, one row
    // per chart.
    struct Side {
        ui::Chart** chart;
        const char* chartName;
        ui::RadioGroup** group;
        const char* groupName;
        void (TStoch::*redraw)();
    };
    const Side sides[] = {{&Chart6, "Chart6", &RadioGroupSim1, "RadioGroupSim1", &TStoch::RadioGroupSim1Click},
                          {&Chart7, "Chart7", &RadioGroupSim2, "RadioGroupSim2", &TStoch::RadioGroupSim2Click}};
    for (const Side& s : sides) {
        auto* v = new QVBoxLayout;
        ui::Chart* c = makeChart(s.chartName, page);
        // Chart hides axis titles while an axis has no data, so this text appears only once an
        // active series has points.
        c->setBottomAxisTitle("Age (day)");
        // Only the series matters here, so the point index is dropped. A series that is not a
        // QXYSeries, such as an area or bars, would arrive in the handler as null.
        connect(c, &ui::Chart::seriesClicked, this, [this](QAbstractSeries* series, int) {
            guarded([this, series] { SimClickSeries(qobject_cast<QXYSeries*>(series)); })();
        });
        *s.chart = c;
        v->addWidget(c, 1);
        *s.group = makeGroup(s.groupName, QString(), items, 6, page);
        // Taken by value for the same reason as on the scatter page: the table does not outlive
        // this method.
        const auto redraw = s.redraw;
        connect(*s.group, &ui::RadioGroup::userSelected, this, guarded([this, redraw] { (this->*redraw)(); }));
        v->addWidget(*s.group);
        h->addLayout(v, 1);
    }
    return page;
}

QWidget* TStoch::buildResamplePage() {
    auto* page = new QWidget;
    page->setObjectName("TabSheetResample");
    auto* h = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    EditSampleSize = new QLineEdit(page);
    EditSampleSize->setObjectName("EditSampleSize");
    EditSampleSize->setReadOnly(true);
    EditSampleSize->setMaximumWidth(90);
    form->addRow("Size of the original sample", EditSampleSize);
    ComboBoxRuns = new QComboBox(page);
    ComboBoxRuns->setObjectName("ComboBoxRuns");
    ComboBoxRuns->setEditable(false);
    // Items are added in the order of run_counts, so item i stands for run_counts[i]; the text is
    // the plain number without group separators.
    for (long long n : kv::stochastic::run_counts) ComboBoxRuns->addItem(QString::number(n));
    ComboBoxRuns->setToolTip("Number of pigs drawn, with replacement, from the included pigs");
    form->addRow("Runs of resampling", ComboBoxRuns);
    left->addLayout(form);
    BitBtnSave = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), "Start resampling", page);
    BitBtnSave->setObjectName("BitBtnSave");
    BitBtnSave->setAutoDefault(false);
    BitBtnSave->setToolTip("Resample the included pigs and compute the quantile bands");
    connect(BitBtnSave, &QPushButton::clicked, this, guarded([this] { BitBtnSaveClick(); }));
    left->addWidget(BitBtnSave);
    RadioGroup2 = makeGroup("RadioGroup2", "Trait", {"BW", "cFI", "dFI"}, 3, page);
    connect(RadioGroup2, &ui::RadioGroup::userSelected, this, guarded([this] { RadioGroup2Click(); }));
    left->addWidget(RadioGroup2);
    LabelQ = new QLabel(page);
    LabelQ->setObjectName("LabelQ");
    LabelQ->setWordWrap(true);
    left->addWidget(LabelQ);
    ListViewConf = ui::makeReadOnlyListView("ListViewConf", "Quantiles of the last day of the common age window", page);
    // With the panel fixed at 630 pixels below, this leaves 20 for the layout's left and right
    // margins. Change the two widths together, or the list is squeezed or cut off.
    ListViewConf->setMinimumWidth(610);
    ListViewConf->setFixedHeight(110);
    left->addWidget(ListViewConf);
    LabelWindow = new QLabel(page);
    LabelWindow->setObjectName("LabelWindow");
    LabelWindow->setWordWrap(true);
    left->addWidget(LabelWindow);
    // This check box and the next are invisible and in no layout. If one is ever to be shown, add
    // it to a layout first, since it would otherwise appear at the page's top left corner over
    // other controls.
    CheckBoxRandomPrepared = new QCheckBox("Random sample prepared", page);
    CheckBoxRandomPrepared->setObjectName("CheckBoxRandomPrepared");
    CheckBoxRandomPrepared->setVisible(false);
    CheckBoxQuantiles = new QCheckBox("Quantiles calculated", page);
    CheckBoxQuantiles->setObjectName("CheckBoxQuantiles");
    CheckBoxQuantiles->setVisible(false);
    left->addStretch(1);
    // A layout cannot be given a fixed width, so a widget carries it. setLayout also moves the
    // controls in the layout from page to leftPanel as their parent; the two hidden check boxes
    // stay children of page.
    auto* leftPanel = new QWidget(page);
    leftPanel->setLayout(left);
    leftPanel->setFixedWidth(630);
    h->addWidget(leftPanel);

    Chart2 = makeChart("Chart2", page);
    Chart2->setBottomAxisTitle("Age (day)");
    // The only stretching item in the row: the left panel keeps its width and the chart takes the
    // rest. No series is added here, so Chart2 starts without scales.
    h->addWidget(Chart2, 1);
    return page;
}

}  // namespace kv::gui::stochastic
