// The controls of the pig model window and where they sit.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "pigmodel/temp_pig.h"
#include "ui/widgets_util.h"

namespace kv::gui::pigmodel {

namespace {

// The button is made without a parent; the layout it is added to hands it to the panel, which then
// deletes it. An empty hint falls back on the caption, so the tooltip is never left to chance. The
// object name is what a lookup such as findChild goes by, so it is kept apart from the caption.
QPushButton* button(const QString& name, const QString& caption, const QString& hint = QString()) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    return b;
}

// The chart's 25 series in slot order: the colours, widths, pens and axes
// of the pig pages.
std::vector<ui::SeriesSpec> roster() {
    using S = ui::SeriesSpec;
    // The defaults give a solid line of width 2 on the left axis; a series passes only what
    // differs. The fields are filled by position, so a change in the order of SeriesSpec must be
    // followed here and in points.
    auto line = [](int slot, QColor c, int width = 2, Qt::PenStyle pen = Qt::SolidLine, bool right = false) {
        return S{slot, S::Line, c, width, pen, right, 2, QColor()};
    };
    auto points = [](int slot, QColor c) { return S{slot, S::Points, c, 2, Qt::SolidLine, false, 5, c}; };
    // The partition colours of series 10 .. 23.
    const QColor parts[] = {QColor(0xFF, 0x00, 0x80), QColor(0x00, 0x80, 0xFF), QColor(0xFF, 0x00, 0x00),
                            QColor(0xFF, 0xAC, 0x59), QColor(0x80, 0x00, 0xFF), QColor(0x0C, 0xE4, 0x2D),
                            QColor(0x00, 0x54, 0xA8), QColor(0x80, 0x00, 0x00), QColor(0x00, 0x00, 0xA0),
                            QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x80, 0x40), QColor(0x80, 0x00, 0x80),
                            QColor(0x00, 0x80, 0x00), QColor(0x80, 0xFF, 0xFF)};
    // Slots 1 to 9 are written out because their pens and widths differ. Slot 3 alone is drawn
    // against the right axis. Slots 1 and 24 are points, the others lines.
    std::vector<S> r = {points(1, QColor(0xFF, 0x00, 0x00)),
                        line(2, QColor(0x00, 0x00, 0x40)),
                        line(3, Qt::black, 2, Qt::DashLine, true),
                        line(4, Qt::black, 3, Qt::DotLine),
                        line(5, Qt::blue),
                        line(6, Qt::black, 3, Qt::DashDotLine),
                        line(7, Qt::black, 3, Qt::DashLine),
                        line(8, Qt::black, 3),
                        line(9, QColor(0xFF, 0x00, 0x80))};
    // Slot n takes parts[n - 10]: slot 10 reads entry 0 and slot 23 entry 13, the last of the 14
    // colours. Widening this range without adding colours would read past the array.
    for (int n = 10; n <= 23; ++n) r.push_back(line(n, parts[n - 10]));
    r.push_back(points(24, QColor(0x00, 0x80, 0x00)));
    r.push_back(line(25, QColor(0xFF, 0x00, 0xFF)));
    return r;
}

// Entry 0 is empty so that the index is the parameter number 1 to 5, as in TrackBar and EditTr.
// The texts serve both as the labels and as the endings of the object names, so rewording one also
// renames its two controls.
const char* const kParameterNames[6] = {"", "Precocity", "meanPD", "FI50", "FI100", "BW_init"};

}  // namespace

// Only creates and places the controls; no signal is connected here. The member pointers are null
// until this has run, so anything that uses a control must come after it.
void TTempPig::buildControls() {
    setObjectName("TempPig");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu("File");
    Savethesimulatedvalues1 = file->addAction("Save the simulated values of the selected animal");
    Savethesimulatedvalues1->setObjectName("Savethesimulatedvalues1");
    outer->setMenuBar(menu_);

    auto* split = new QSplitter(Qt::Horizontal);
    // Neither side can be dragged shut; each stops at its minimum width.
    split->setChildrenCollapsible(false);
    split->addWidget(buildLeft());
    auto* right = new QWidget;
    // The chart over the sliders, the page selector beside both: its tallest
    // page then needs no room of its own under the chart, and the window
    // fits a laptop screen.
    auto* rh = new QHBoxLayout(right);
    rh->setContentsMargins(0, 0, 0, 0);
    auto* rv = new QVBoxLayout;
    rv->addWidget(buildChart(), 1);
    rv->addWidget(buildSliders());
    // Adding the inner layout to one installed on a widget gives its controls their parent.
    // Stretch 1 leaves the spare width to the chart and sliders, as the selector beside them has a
    // fixed width.
    rh->addLayout(rv, 1);
    Output = new nutrient::OutputSelector(
        {QStringLiteral("GE intake"), QStringLiteral("DE intake"), QStringLiteral("ME intake"), QStringLiteral("NE intake")});
    Output->setFixedWidth(250);
    rh->addWidget(Output);
    split->addWidget(right);
    // Index 1 is the right side, so a wider window widens the chart and not the list.
    split->setStretchFactor(1, 1);
    outer->addWidget(split);
    resize(1500, 920);
}

// The list, the temperature panel and the diets sit in the same column with equal stretch. A
// hidden widget takes no room in a box layout, so the view that is shown alone fills the space
// under the buttons.
QWidget* TTempPig::buildLeft() {
    auto* w = new QWidget;
    w->setObjectName("PanelLeft");
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 4, 0);
    auto* lines = new QGridLayout;
    ComboBoxFeedSequence = new QComboBox;
    ComboBoxFeedSequence->setObjectName("ComboBoxFeedSequence");
    ComboBoxFeedSequence->setToolTip("The feed sequence plan of the simulation");
    // The width follows the 30 characters set next and not the longest plan name, so a long name
    // cannot push the panel wider.
    ComboBoxFeedSequence->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxFeedSequence->setMinimumContentsLength(30);
    LabelFileName = new QLabel;
    LabelFileName->setObjectName("LabelFileName");
    LabelFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(new QLabel("Feed sequence"), 0, 0);
    lines->addWidget(ComboBoxFeedSequence, 0, 1);
    lines->addWidget(new QLabel("FI-BW data file"), 1, 0);
    lines->addWidget(LabelFileName, 1, 1);
    LabelFitPlan = new QLabel;
    LabelFitPlan->setObjectName("LabelFitPlan");
    ui::wrapWithinRoom(LabelFitPlan);
    lines->addWidget(LabelFitPlan, 2, 0, 1, 2);
    lines->setColumnStretch(1, 1);
    v->addLayout(lines);

    auto* views = new QHBoxLayout;
    ButtonAnimal = button("ButtonAnimal", "Animal List", "Show the fitted animals");
    ButtonTemp = button("ButtonTemp", "Temperature", "Switch on the temperature data panel");
    ButtonPpanel = button("ButtonPpanel", "Feed Composition", "Show the diets of the feed sequence");
    ButtonRefresh = button("ButtonRefresh", "Refresh", "Refresh the parameter table values");
    views->addWidget(ButtonAnimal);
    views->addWidget(ButtonTemp);
    views->addWidget(ButtonPpanel);
    views->addStretch(1);
    views->addWidget(ButtonRefresh);
    v->addLayout(views);

    ID_Grid = new ui::StringGrid(7);
    ID_Grid->setObjectName("ID_Grid");
    ID_Grid->setFixedRows(1);
    ID_Grid->setDefaultColWidth(52);
    v->addWidget(ID_Grid, 1);

    PanelTemperature = new nutrient::TemperaturePanel;
    v->addWidget(PanelTemperature, 1);

    PanelFeed = new nutrient::DietPanelWidget({QStringLiteral("DE"), QStringLiteral("ME"), QStringLiteral("NE")});
    // The diets start hidden, in keeping with view_, which starts at the animal list.
    PanelFeed->hide();
    v->addWidget(PanelFeed, 1);
    w->setMinimumWidth(kLeftLeastWidth);
    return w;
}

QWidget* TTempPig::buildChart() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    Chart1 = new ui::Chart;
    Chart1->setObjectName("Chart1");
    Chart1->setBottomAxisTitle("Age (day)");
    // Room beside the list of the fitted pigs at its widest, every
    // parameter column with a limit mark, on a laptop screen.
    Chart1->setMinimumSize(540, 420);
    // A legend that finds no free corner of the plot goes below it, so the
    // plot keeps the chart's width.
    Chart1->setLegendDock(ui::Chart::LegendDock::Below);
    // The renderer is given the chart it draws on, so Chart1 must exist before this line.
    pages_ = std::make_unique<ui::ChartPageRenderer>(Chart1, roster());
    v->addWidget(Chart1, 1);
    LabelLimit = new QLabel;
    LabelLimit->setObjectName("LabelLimit");
    LabelLimit->setStyleSheet("color: #a00000;");
    v->addWidget(LabelLimit);
    return w;
}

// Builds one label, slider and readout for each parameter, three grid columns to a set and two
// sets to a row.
QWidget* TTempPig::buildSliders() {
    auto* w = new QGroupBox("Animal parameters");
    w->setObjectName("PanelSlide");
    auto* g = new QGridLayout(w);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // k = 1 gives row 0, column 0; k = 2 row 0, column 3; k = 5 row 2, column 0. The right
        // half of row 2 stays free for the Reset button.
        const int row = (k - 1) / 2, col = ((k - 1) % 2) * 3;
        TrackBar[i] = new ui::TrackBar;
        TrackBar[i]->setObjectName(QStringLiteral("TrackBar%1").arg(kParameterNames[k]));
        // Every slider has the same whole-number range, so its position is a step between the
        // limits and not the parameter's value; it must be converted both ways.
        TrackBar[i]->setRange(0, kv::track_width);
        TrackBar[i]->setMinimumWidth(100);  // two columns of sliders under the chart: no wider than it
        EditTr[i] = new ui::FilteredEdit;
        EditTr[i]->setObjectName(QStringLiteral("EditTr%1").arg(kParameterNames[k]));
        // The readout only displays; the user moves a parameter with its slider.
        EditTr[i]->setReadOnly(true);
        EditTr[i]->setFixedWidth(80);
        EditTr[i]->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(kParameterNames[k]), row, col);
        g->addWidget(TrackBar[i], row, col + 1);
        g->addWidget(EditTr[i], row, col + 2);
    }
    ButtonReset5 = button("ButtonReset5", "Reset", "Reset the animal parameters");
    g->addWidget(ButtonReset5, 2, 5, Qt::AlignRight);
    // Which limits the sliders, and so the marks of a value outside them,
    // judge a fit by.
    LabelSliderLimits = new QLabel;
    LabelSliderLimits->setObjectName("LabelSliderLimits");
    ui::wrapWithinRoom(LabelSliderLimits);
    g->addWidget(LabelSliderLimits, 3, 0, 1, 6);
    // Columns 1 and 4 hold the sliders and share the spare width; labels and readouts keep theirs.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    return w;
}

}  // namespace kv::gui::pigmodel
