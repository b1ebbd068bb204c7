// Building the controls of the perturbation window (Qt layouts; the texts,
// hints, columns and series are the window's own).
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "perturbation/perturb_window.h"
#include "ui/widgets_util.h"

namespace kv::gui::perturbation {

namespace {

// Columns with their widths in pixels; headers and cells are centred.
void setColumns(QTreeWidget* list, std::initializer_list<std::pair<const char*, int>> columns) {
    QStringList titles;
    for (const auto& c : columns) titles << c.first;
    // The columns must exist before they get widths, because Qt ignores a width set for a section
    // the header does not have.
    list->setColumnCount(static_cast<int>(titles.size()));
    int i = 0;
    // Widths go in before the titles. Set afterwards, they would undo the widening for a long
    // title and cut it off.
    for (const auto& c : columns) list->setColumnWidth(i++, c.second);
    // The list widens a column whose title is longer than its width.
    list->setHeaderLabels(titles);
    for (i = 0; i < titles.size(); ++i) list->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    // A tree view stretches its last column by default; with this off the last column keeps its
    // given width and spare room stays empty at the right.
    list->header()->setStretchLastSection(false);
}

// Makes any of the window's push buttons, whatever the caption. It only creates the button under
// its parent: the caller still has to put it in a layout, and no click is connected here.
QPushButton* nextButton(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // In a dialog, Enter can press a button that is autoDefault, even when the focus is in another
    // control such as a list.
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

// The label starts empty, and its minimum width keeps a place for the value until a text is set.
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(40);
    // Only the weight changes in this copy of the label's font; the copy must be set back, since
    // editing it does not touch the label.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A tab: labelled values on top (or a list), the button at the bottom right.
QWidget* tabPage(const char* name, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

// The stretch in the row pushes the button to the right only. It lands at the bottom because the
// caller adds a vertical stretch to v first.
void placeButton(QVBoxLayout* v, QPushButton* b) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b);
    v->addLayout(row);
}

// The form is returned empty but already sits in v, which owns it, so what the caller adds to v
// later comes below the rows.
QFormLayout* form(QVBoxLayout* v) {
    auto* f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignLeft);
    f->setHorizontalSpacing(12);
    v->addLayout(f);
    return f;
}

}  // namespace

// Creates the six pages and sets the window's pointers to their labels, lists and buttons, so code
// using those pointers must run after it. The caller has to place the returned widget in a layout.
QWidget* TPerturb::buildTabs() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setDocumentMode(false);

    // "Data"
    TabSheetData = tabPage("TabSheetData", PageControl1);
    {
        auto* v = new QVBoxLayout(TabSheetData);
        auto* f = form(v);
        LabelDataRecNum = valueLabel("LabelDataRecNum", TabSheetData);
        LabelMissingRecNum = valueLabel("LabelMissingRecNum", TabSheetData);
        LabelMissingRecNum->setWordWrap(true);  // a day recorded twice is told in words
        f->addRow("Number of data records:", LabelDataRecNum);
        f->addRow("Number of missing dfi data:", LabelMissingRecNum);
        // Takes the spare height between the form and the button, so the values stay at the top
        // and the button at the bottom.
        v->addStretch(1);
        Button5 = nextButton("Button5", "next", "Skip to missing data substitution", TabSheetData);
        placeButton(v, Button5);
    }
    // "Missing"
    TabSheetMissing = tabPage("TabSheetMissing", PageControl1);
    {
        auto* v = new QVBoxLayout(TabSheetMissing);
        auto* f = form(v);
        LabelDataRecNum2 = valueLabel("LabelDataRecNum2", TabSheetMissing);
        LabelMissingRecNum2 = valueLabel("LabelMissingRecNum2", TabSheetMissing);
        LabelEstRecNum = valueLabel("LabelEstRecNum", TabSheetMissing);
        LabelSizeDataSet = valueLabel("LabelSizeDataSet", TabSheetMissing);
        LabelSizeDataSet2 = valueLabel("LabelSizeDataSet2", TabSheetMissing);
        f->addRow("Number of data records:", LabelDataRecNum2);
        f->addRow("Number of missing dfi data:", LabelMissingRecNum2);
        f->addRow("Number of estimated dfi data:", LabelEstRecNum);
        f->addRow("Size of dataset after missing data substitution:", LabelSizeDataSet);
        f->addRow("Size of dataset after removing the last record:", LabelSizeDataSet2);
        v->addStretch(1);
        Button4 = nextButton("Button4", "next", "Skip to finding the suitable function for the TTC curve", TabSheetMissing);
        placeButton(v, Button4);
    }
    // "TTC filtration" and "Final TTC": the curve's form and the step list.
    auto stepTab = [&](const char* name, const char* caption, QLabel*& label, const char* labelName,
                       QTreeWidget*& list, const char* listName, QPushButton*& button, const char* buttonName,
                       const QString& hint) {
        // The label, list and button come in as references to the window's own pointers, so each
        // call fills three members as well as returning its page.
        QWidget* tab = tabPage(name, PageControl1);
        auto* v = new QVBoxLayout(tab);
        auto* f = form(v);
        label = valueLabel(labelName, tab);
        f->addRow(caption, label);
        list = ui::makeReadOnlyListView(listName, QString(), tab);
        setColumns(list, {{"Step", 40}, {"Total", 40}, {"Removed", 70}, {"Remaining", 70}});
        auto* row = new QHBoxLayout;
        row->addWidget(list, 1);
        button = nextButton(buttonName, "next", hint, tab);
        auto* side = new QVBoxLayout;
        side->addStretch(1);
        side->addWidget(button);
        row->addLayout(side);
        // With stretch 1 the list takes the height the form leaves, so this page needs no spacer
        // like the ones on the first two tabs.
        v->addLayout(row, 1);
        return tab;
    };
    TabSheetTTCFiltration = stepTab("TabSheetTTCFiltration", "Type of the Target Trajectory Curve:", LabelTTCType,
                                    "LabelTTCType", ListViewSteps, "ListViewSteps", Button2, "Button2",
                                    "Skip to Final TTC");
    TabSheetFinalTTC = stepTab("TabSheetFinalTTC", "Type of the Final Target Trajectory Curve:", LabelFinalTTCType,
                               "LabelFinalTTCType", ListViewSteps2, "ListViewSteps2", Button1, "Button1", QString());

    // "Perturbations" and "Response": the perturbation lists.
    auto listTab = [&](const char* name, QTreeWidget*& list, const char* listName, QPushButton*& button,
                       const char* buttonName, const QString& caption, const QString& hint, bool response) {
        QWidget* tab = tabPage(name, PageControl1);
        auto* row = new QHBoxLayout(tab);
        list = ui::makeReadOnlyListView(listName, QString(), tab);
        // The first six columns are the same in both lists and take 360 pixels; the response list
        // adds four of 70, so it needs 640, or more where a title widens its column.
        if (response)
            setColumns(list, {{"Pert", 40},
                              {"Start", 60},
                              {"End", 60},
                              {"Duration", 70},
                              {"Min.Day", 70},
                              {"Min.%", 60},
                              {"DFI% Left", 70},
                              {"Adaptation (%/%)", 70},
                              {"Start of Pert", 70},
                              {"End of Pert", 70}});
        else
            setColumns(list, {{"Pert", 40}, {"Start", 60}, {"End", 60}, {"Duration", 70}, {"Min.Day", 70}, {"Min.%", 60}});
        row->addWidget(list, 1);
        button = nextButton(buttonName, caption, hint, tab);
        auto* side = new QVBoxLayout;
        side->addStretch(1);
        side->addWidget(button);
        row->addLayout(side);
        return tab;
    };
    TabSheetPerturbations =
        listTab("TabSheetPerturbations", ListViewPerturb, "ListViewPerturb", Button3, "Button3", "next", QString(), false);
    TabSheetResponse = listTab("TabSheetResponse", ListViewResponse, "ListViewResponse", Button6, "Button6",
                               "Simulation <-> Model", "Switch between CFI simulation and CFI response model", true);

    // Until now the pages are plain children of the tab widget. The order of these calls sets the
    // tab indexes, from 0 for "Data" to 5 for "Response", so moving a line shifts the index of
    // other tabs.
    PageControl1->addTab(TabSheetData, "Data");
    PageControl1->addTab(TabSheetMissing, "Missing");
    PageControl1->addTab(TabSheetTTCFiltration, "TTC filtration");
    PageControl1->addTab(TabSheetFinalTTC, "Final TTC");
    PageControl1->addTab(TabSheetPerturbations, "Perturbations");
    PageControl1->addTab(TabSheetResponse, "Response");
    // One height for every tab: the charts below stay in place while the
    // user walks from tab to tab.
    PageControl1->setFixedHeight(230);
    // A hidden widget takes no room in its layout, so until the tabs are shown the charts have the
    // full height.
    PageControl1->hide();  // until a pig is chosen
    return PageControl1;
}

// Creates the three charts and keeps their series in members; no points are added here. The charts
// start as children of the window and move under the splitter when they are placed.
QWidget* TPerturb::buildCharts() {
    const QColor darkBlue(0, 0, 64), simDfi(0, 202, 51), simCfi(0, 198, 50);
    auto chart = [&](const char* name, const QString& title) {
        auto* c = new ui::Chart(this);
        c->setObjectName(name);
        c->setTitle(title);
        c->setBottomAxisTitle("Age (day)");
        c->setMinimumSize(380, 300);
        return c;
    };
    auto coloured = [](ui::Chart* c, QAbstractSeries* s, QColor colour) { c->setLegendTextColour(s, colour); };

    Chart1 = chart("Chart1", "Daily feed intake (kg/day)");
    DfiSeries1 = Chart1->addPointSeries("DFI", Qt::red, 5);
    DfiSeries2 = Chart1->addLineSeries("", darkBlue, 2);
    DfiSeries3 = Chart1->addLineSeries("TTC", Qt::blue, 2);
    DFISeries4 = Chart1->addPointSeries("DFI", Qt::black, 6);
    DFISeries5 = Chart1->addLineSeries("DFI sim", simDfi, 2);
    coloured(Chart1, DfiSeries1, Qt::red);
    coloured(Chart1, DfiSeries2, darkBlue);
    coloured(Chart1, DfiSeries3, Qt::blue);
    coloured(Chart1, DFISeries4, Qt::black);
    coloured(Chart1, DFISeries5, simDfi);
    // This line has no name, so its legend entry would be a mark without a text.
    Chart1->setLegendEntryVisible(DfiSeries2, false);
    // The simulated line does have a name, but starts without an entry, like "CFI sim" in Chart2;
    // showing it takes another call of this setter.
    Chart1->setLegendEntryVisible(DFISeries5, false);

    Chart2 = chart("Chart2", "Cumulative feed intake (kg)");
    CfiSeries1 = Chart2->addPointSeries("CFI", Qt::red, 5);
    CFISeries4 = Chart2->addPointSeries("CFI", Qt::black, 6);
    CfiSeries3 = Chart2->addLineSeries("TTC", Qt::blue, 2);
    CfiSeries2 = Chart2->addLineSeries("CFI sim", simCfi, 2);
    coloured(Chart2, CfiSeries1, Qt::red);
    coloured(Chart2, CFISeries4, Qt::black);
    coloured(Chart2, CfiSeries3, Qt::blue);
    coloured(Chart2, CfiSeries2, simCfi);
    Chart2->setLegendEntryVisible(CfiSeries2, false);

    Chart3 = chart("Chart3", "Changes in DFI during and after the perturbation (%)");
    PointSeries1 = Chart3->addPointSeries("CFI", Qt::red, 5);
    PointSeries2 = Chart3->addPointSeries("CFI", Qt::black, 5);
    LineSeries1 = Chart3->addLineSeries("Resistance", Qt::blue, 2);
    LineSeries2 = Chart3->addLineSeries("Resilience", simCfi, 2);
    // Only the first pair spells out its type. The list takes its element type from it, and the
    // other braces convert to that, turning the series pointers into QAbstractSeries* and the Qt
    // colours into QColor.
    for (auto [s, c] : {std::pair<QAbstractSeries*, QColor>{PointSeries1, Qt::red}, {PointSeries2, Qt::black},
                        {LineSeries1, Qt::blue}, {LineSeries2, simCfi}})
        coloured(Chart3, s, c);
    Chart3->hideAll();
    // Chart3 takes Chart2's place only when asked for: hidden from the
    // start, so the first layout (which decides whether the window fits the
    // screen) holds one chart on the left, not two.
    Chart3->hide();

    // Chart2 and Chart3 share the left place; Chart1 is on the right.
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    // Without this the layout's default margins would inset the left chart, and its edges would
    // not line up with Chart1's.
    lv->setContentsMargins(0, 0, 0, 0);
    // Both charts stay in this layout, and a hidden one takes no room. Swapping them means hiding
    // one and showing the other; with both visible the left side would need at least 600 pixels of
    // height.
    lv->addWidget(Chart2);
    lv->addWidget(Chart3);
    // The left holder becomes index 0 and Chart1 index 1; the stretch factors and sizes below go
    // by these indexes.
    split->addWidget(left);
    split->addWidget(Chart1);
    // Dragging the handle stops at a chart's minimum width of 380 instead of folding the chart
    // away.
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // The splitter scales these sizes to the width it really gets, so it is their ratio that
    // counts: 540 to 540 gives two halves.
    split->setSizes({540, 540});
    return split;
}

// Builds the whole window and installs its top layout. Call it once per window: a widget takes
// only one layout, and a second call would also replace the member pointers.
void TPerturb::buildControls() {
    ListViewID = ui::makeReadOnlyListView("ListViewID", QString(), this);
    setColumns(ListViewID, {{"#", 30}, {"ID", 60}, {"Start", 50}, {"End", 50}, {"NA", 50}});
    // The columns add up to 30 + 60 + 3 * 50 = 240, which leaves 45 pixels for the frame and a
    // scroll bar.
    ListViewID->setMinimumWidth(285);
    ListViewID->setMaximumWidth(320);

    ListViewData = ui::makeReadOnlyListView("ListViewData", QString(), this);
    setColumns(ListViewData, {{"#", 30}, {"ID", 60}, {"Age", 50}, {"DFI", 50}, {"CFI", 50}});
    // This list is a child of the window but joins no layout here, so merely showing it would not
    // give it a place beside the other controls.
    ListViewData->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(buildTabs(), 0);
    // Stretch 1 against 0 gives the charts all height beyond the fixed 230 of the tabs.
    right->addWidget(buildCharts(), 1);

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(ListViewID);
    // Extra width goes to the tabs and charts, since the list on the left stops at 320.
    main->addLayout(right, 1);
    // A starting size only. The layout's own minimum is about 12 + 285 + 2 * 380 = 1057 wide, plus
    // spacing and the splitter handle, so the window can still be made narrower.
    resize(1380, 860);
}

}  // namespace kv::gui::perturbation
