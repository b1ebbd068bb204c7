// Building the controls of the fatty-acid window (Qt layouts; the texts and
// hints are the window's own).
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "fattyacid/model_play.h"
#include "ui/title_fit.h"
#include "ui/widgets_util.h"

namespace kv::gui::fattyacid {

namespace fa = kv::fattyacid;

namespace {

QPushButton* button(const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// The class colours of the fatty-acid charts (C14:0 ... C18:3).
const QColor kClassColour[fa::chart_class_count] = {
    QColor(68, 102, 163), QColor(255, 128, 64), QColor(255, 0, 0),    QColor(0, 128, 0),
    QColor(255, 0, 255),  QColor(128, 128, 255), QColor(0, 198, 198),
};

ui::Chart* chart(const QString& name, const QString& title, QWidget* parent) {
    auto* c = new ui::Chart(parent);
    c->setObjectName(name);
    c->setTitle(title);
    c->setBottomAxisTitle("Age (day)");
    return c;
}

}  // namespace

// Builds one row per slider, with the warning and Reset below them, and returns the box unplaced;
// buildControls puts it under the list of pigs. The box starts as a child of the window and passes
// to body once its layout joins that of body.
QWidget* TModelPlay::buildDietPanel() {
    auto* box = new QGroupBox("Diet content", this);
    box->setObjectName("PanelDiet");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 6, 6, 6);
    g->setVerticalSpacing(2);
    // labels, names, TrackBar and Edit share the index k, which is also what TrackBarChange
    // receives. Another order here would put a caption beside the slider of another acid.
    const char* const labels[fa::slider_count] = {"Crude fat (g/kg)", "C16:0 (g/kg)", "C18:0 (g/kg)", "C18:1 (g/kg)",
                                                  "C18:2 (g/kg)"};
    const char* const names[fa::slider_count] = {"Fat", "C160", "C180", "C181", "C182"};
    for (int k = 0; k < fa::slider_count; ++k) {
        const auto K = static_cast<std::size_t>(k);
        auto* label = new QLabel(labels[k], box);
        TrackBar[K] = new ui::TrackBar(box);
        TrackBar[K]->setObjectName(QString("TrackBar") + names[k]);
        TrackBar[K]->setMinimumWidth(160);
        if (k == fa::FatSlider) TrackBar[K]->setToolTip("Modify the content");
        Edit[K] = new QLineEdit(box);
        Edit[K]->setObjectName(QString("Edit") + names[k]);
        Edit[K]->setReadOnly(true);
        // The edits only display a value; without focus the Tab key goes from slider to slider
        // past them.
        Edit[K]->setFocusPolicy(Qt::NoFocus);
        Edit[K]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Edit[K]->setMaximumWidth(80);
        g->addWidget(label, k, 0);
        g->addWidget(TrackBar[K], k, 1);
        g->addWidget(Edit[K], k, 2);
        // k is captured by value, as the loop variable is gone when the signal comes. valueChanged
        // also fires when code sets the value, or a range that moves it, hence the need to block
        // signals there.
        connect(TrackBar[K], &QSlider::valueChanged, this, [this, k] { TrackBarChange(k); });
    }
    g->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    LabelFATooMuch = new QLabel(fa::too_much_text, box);
    LabelFATooMuch->setObjectName("LabelFATooMuch");
    LabelFATooMuch->setStyleSheet("color: red; font-weight: bold;");
    // Starts hidden. A hidden widget takes no room in the layout, and the stretch after it keeps
    // Reset at the right edge either way.
    LabelFATooMuch->setVisible(false);
    ButtonReset = button("Reset", "Reset the sliders to the initial values", box);
    connect(ButtonReset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
    bottom->addWidget(LabelFATooMuch);
    bottom->addStretch(1);
    bottom->addWidget(ButtonReset);
    // Rows 0 to slider_count - 1 hold the sliders, so slider_count is the first free row; the cell
    // spans the three columns.
    g->addLayout(bottom, fa::slider_count, 0, 1, 3);
    return box;
}

// Creates the controls and connects them to the handlers, but loads no pigs, plans or slider
// values. The handlers use these pointers, which are null until this has run.
void TModelPlay::buildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu("File");
    Savethesimulatedvalues1 = file->addAction("Save the simulated values");
    file->addSeparator();
    Exit1 = file->addAction("Exit ");
    connect(Savethesimulatedvalues1, &QAction::triggered, this, [this] { Savethesimulatedvalues1Click(); });
    // "Exit " closes this window, as in the other tool windows.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    outer->setMenuBar(menu_);

    auto* body = new QWidget(this);
    auto* main = new QVBoxLayout(body);
    main->setContentsMargins(8, 6, 8, 8);
    main->setSpacing(6);
    outer->addWidget(body);

    // Data file and plan.
    auto* top = new QHBoxLayout;
    LabelFileName = new QLabel(body);
    LabelFileName->setObjectName("LabelFileName");
    LabelFileName->setFrameShape(QFrame::StyledPanel);
    LabelFileName->setMinimumWidth(180);
    LabelFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ComboBoxFeedSequence = new QComboBox(body);
    ComboBoxFeedSequence->setObjectName("ComboBoxFeedSequence");
    ComboBoxFeedSequence->setToolTip("Select one of the available feed sequence plans");
    ComboBoxFeedSequence->setMinimumWidth(260);
    ComboBoxFeedSequence->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Only a choice of the user counts, not a change made by code.
    connect(ComboBoxFeedSequence, &QComboBox::activated, this, [this] { ComboBoxFeedSequenceClick(); });
    top->addWidget(new QLabel("FI-BW data file", body));
    top->addWidget(LabelFileName, 1);
    top->addSpacing(16);
    top->addWidget(new QLabel("Feed sequence", body));
    top->addWidget(ComboBoxFeedSequence, 1);
    main->addLayout(top);

    auto* centre = new QHBoxLayout;
    main->addLayout(centre, 1);

    // Left: the fitted pigs over the diet sliders.
    auto* left = new QVBoxLayout;
    ID_Grid = new ui::StringGrid(7, body);
    ID_Grid->setObjectName("ID_Grid");
    ID_Grid->setFixedRows(1);
    ID_Grid->setDefaultColWidth(62);
    ID_Grid->setDefaultRowHeight(20);
    ID_Grid->setColumnWidth(0, 30);
    ID_Grid->setColumnWidth(2, 70);
    // The columns come to 30 + 70 + 5 * 62 = 410, and kGridLeastWidth adds 24 to that: 434 in all.
    // Another width above calls for the same change in the constant.
    ID_Grid->setMinimumWidth(kGridLeastWidth);
    connect(ID_Grid, &ui::StringGrid::rowChosen, this, [this] { ID_GridMouseUp(); });
    // Only the list has a stretch in this column, so a taller window shows more pigs and leaves
    // the sliders at their height.
    left->addWidget(ID_Grid, 1);
    auto* refresh = new QHBoxLayout;
    ButtonRefresh = button("Refresh", "Refresh the parameter table values", body);
    ButtonRefresh->setObjectName("ButtonRefresh");
    connect(ButtonRefresh, &QPushButton::clicked, this, [this] { ButtonRefreshClick(); });
    refresh->addStretch(1);
    refresh->addWidget(ButtonRefresh);
    left->addLayout(refresh);
    PanelDiet = buildDietPanel();
    left->addWidget(PanelDiet);
    centre->addLayout(left, 0);

    // Right: the two large charts over the four small ones, and over them
    // the note of why they show nothing.
    auto* right = new QVBoxLayout;
    LabelNote = new QLabel(body);
    LabelNote->setObjectName("LabelNote");
    ui::wrapWithinRoom(LabelNote);
    LabelNote->setStyleSheet("color: #a00000; font-weight: bold;");
    LabelNote->setVisible(false);
    right->addWidget(LabelNote);
    auto* charts = new QGridLayout;
    charts->setSpacing(4);
    const QString title = "Fatty acid content of the growing-finishing pig (%)";
    Chart1 = chart("Chart1", title, body);
    Chart2 = chart("Chart2", title, body);
    // c picks the class in fa_classes, kClassColour and both series arrays, so a class has one
    // colour in the lines and in the areas.
    for (int c = 0; c < fa::chart_class_count; ++c) {
        const auto K = static_cast<std::size_t>(c);
        const QString label = fa::fa_classes[K].label;
        Chart1Series[K] = Chart1->addLineSeries(label, kClassColour[c], 2);
        Chart1->setLegendTextColour(Chart1Series[K], kClassColour[c]);
        Chart2Series[K] = Chart2->addStackedAreaSeries(label, kClassColour[c]);
        // The legend of Chart1 already names the same classes in the same colours.
        Chart2->setLegendEntryVisible(Chart2Series[K], false);
    }
    // Seven entries beside the plot would leave too little of it, and of the title.
    Chart1->setLegendDock(ui::Chart::LegendDock::Below);
    // Room beside the list of the fitted pigs at its widest, every
    // parameter column with a limit mark, on a laptop screen: a title too
    // long for its chart goes on two lines.
    Chart1->setMinimumSize(380, 300);
    Chart2->setMinimumSize(380, 300);
    // c and title are captured by value because both locals end with this method, while the signal
    // comes with later changes of the plot area. Passing this as context drops the connection when
    // the window goes.
    for (ui::Chart* c : {Chart1, Chart2})
        connect(c->chart(), &QChart::plotAreaChanged, this, [c, title] { ui::setFittedTitle(c, title); });
    // The grid has four columns: a large chart spans two of them, a small one takes one.
    charts->addWidget(Chart1, 0, 0, 1, 2);
    charts->addWidget(Chart2, 0, 2, 1, 2);
    const char* const small[4] = {"C16:0 Content (%)", "C18:0 Content (%)", "C18:1 Content (%)", "C18:2 Content (%)"};
    for (std::size_t s = 0; s < ChartFA.size(); ++s) {
        ChartFA[s] = chart(QString("ChartFA%1").arg(s + 1), small[s], body);
        // small_chart_classes turns the position 0 to 3 into a class index, so a small chart draws
        // in the colour its class has above. Its order has to match the titles in small.
        const int cls = fa::small_chart_classes[s];
        ChartFASeries[s] = ChartFA[s]->addLineSeries(QString(), kClassColour[cls], 2);
        ChartFA[s]->setLegendEntryVisible(ChartFASeries[s], false);
        // Two small charts and the spacing of 4 make 188 + 4 + 188 = 380, the least width of the
        // large chart above them.
        ChartFA[s]->setMinimumSize(188, 220);
        charts->addWidget(ChartFA[s], 1, static_cast<int>(s));
    }
    charts->setRowStretch(0, 3);
    charts->setRowStretch(1, 2);
    right->addLayout(charts, 1);
    centre->addLayout(right, 1);
}

}  // namespace kv::gui::fattyacid
