// The controls of the pig model window and where they sit.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenuBar>
#include <QScatterSeries>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "pigmodel/temp_pig.h"

namespace kv::gui::pigmodel {

namespace {

QPushButton* button(const QString& name, const QString& caption, const QString& hint = QString()) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    return b;
}

QCheckBox* checkBox(const QString& name, const QString& caption, const QString& hint = QString()) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    if (!hint.isEmpty()) c->setToolTip(hint);
    return c;
}

ui::RadioGroup* radioGroup(const QString& name, const QString& caption, const QStringList& items, int columns = 1) {
    auto* g = new ui::RadioGroup(caption);
    g->setObjectName(name);
    g->setItems(items);
    g->setColumns(columns);
    return g;
}

QStringList aaItems() {
    QStringList out;
    for (const char* n : kv::pigmodel::aa_item_names) out << QString::fromUtf8(n);
    return out;
}

QWidget* panel(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 0, 0);
    v->setSpacing(6);
    return w;
}

QVBoxLayout* vbox(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

const char* const kParameterNames[6] = {"", "Precocity", "meanPD", "FI50", "FI100", "BW_init"};

}  // namespace

void TTempPig::buildControls() {
    setObjectName("TempPig");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu("File");
    Savethesimulatedvalues1 = file->addAction("Save the simulated values of the selected  animal");
    Savethesimulatedvalues1->setObjectName("Savethesimulatedvalues1");
    outer->setMenuBar(menu_);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    split->addWidget(buildLeft());
    auto* right = new QWidget;
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(buildChart(), 1);
    top->addWidget(buildOptions());
    rv->addLayout(top, 1);
    rv->addWidget(buildSliders());
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    outer->addWidget(split);
    resize(1500, 920);
}

QWidget* TTempPig::buildLeft() {
    auto* w = new QWidget;
    w->setObjectName("PanelLeft");
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 4, 0);
    auto* lines = new QGridLayout;
    ComboBoxFeedSequence = new QComboBox;
    ComboBoxFeedSequence->setObjectName("ComboBoxFeedSequence");
    ComboBoxFeedSequence->setToolTip("The feed sequence plan of the simulation");
    ComboBoxFeedSequence->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxFeedSequence->setMinimumContentsLength(30);
    LabelFileName = new QLabel;
    LabelFileName->setObjectName("LabelFileName");
    LabelFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(new QLabel("Feed sequence"), 0, 0);
    lines->addWidget(ComboBoxFeedSequence, 0, 1);
    lines->addWidget(new QLabel("FI-BW data file"), 1, 0);
    lines->addWidget(LabelFileName, 1, 1);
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

    PanelTemperature = new ui::TemperaturePanel;
    v->addWidget(PanelTemperature, 1);

    auto* feed = new QWidget;
    feed->setObjectName("FeedView");
    auto* fv = new QVBoxLayout(feed);
    fv->setContentsMargins(0, 0, 0, 0);
    PanelFeed = new ui::DietPanelView(ui::standardDietRows(), {"DE", "ME", "NE"});
    CheckBoxP = checkBox("CheckBoxP", "P effect active", "Let the phosphorus supply limit deposition and intake");
    PanelFeed->elementaryExtras->addWidget(CheckBoxP);
    fv->addWidget(PanelFeed);
    auto* forcing = new QHBoxLayout;
    CheckBoxForcedReq = checkBox("CheckBoxForcedReq", "AA and P contents are forced to meet requirements",
                                 "Set the amino acids, crude protein and P of each diet to the requirement at the "
                                 "start of its phase, at the same net energy");
    ButtonMinN = button("ButtonMinN", "Minimize N surplus",
                        "Search the switch points of a three-phase plan with the least cumulative N surplus");
    forcing->addWidget(CheckBoxForcedReq);
    forcing->addStretch(1);
    forcing->addWidget(ButtonMinN);
    fv->addLayout(forcing);
    fv->addStretch(1);
    v->addWidget(feed, 1);
    feed->setVisible(false);
    w->setMinimumWidth(500);
    return w;
}

QWidget* TTempPig::buildChart() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    Chart1 = new ui::Chart;
    Chart1->setObjectName("Chart1");
    Chart1->setBottomAxisTitle("Age (day)");
    Chart1->setMinimumSize(560, 420);
    makeSeries();
    v->addWidget(Chart1, 1);
    LabelLimit = new QLabel;
    LabelLimit->setObjectName("LabelLimit");
    LabelLimit->setStyleSheet("color: #a00000;");
    v->addWidget(LabelLimit);
    return w;
}

void TTempPig::makeSeries() {
    using A = ui::Chart::Axis;
    auto line = [&](int n, QColor c, int width = 2, A axis = A::Left) {
        Series[static_cast<std::size_t>(n)] = Chart1->addLineSeries(QString(), c, width, axis);
    };
    auto points = [&](int n, QColor c) {
        Series[static_cast<std::size_t>(n)] = Chart1->addPointSeries(QString(), c, 5);
    };
    // The partition colours of series 10 .. 23.
    const QColor parts[] = {QColor(0xFF, 0x00, 0x80), QColor(0x00, 0x80, 0xFF), QColor(0xFF, 0x00, 0x00),
                            QColor(0xFF, 0xAC, 0x59), QColor(0x80, 0x00, 0xFF), QColor(0x0C, 0xE4, 0x2D),
                            QColor(0x00, 0x54, 0xA8), QColor(0x80, 0x00, 0x00), QColor(0x00, 0x00, 0xA0),
                            QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x80, 0x40), QColor(0x80, 0x00, 0x80),
                            QColor(0x00, 0x80, 0x00), QColor(0x80, 0xFF, 0xFF)};
    points(1, QColor(0xFF, 0x00, 0x00));
    line(2, QColor(0x00, 0x00, 0x40));
    line(3, Qt::black, 2, A::Right);
    line(4, Qt::black, 3);
    line(5, Qt::blue);
    line(6, Qt::black, 3);
    line(7, Qt::black, 3);
    line(8, Qt::black, 3);
    line(9, QColor(0xFF, 0x00, 0x80));
    for (int n = 10; n <= 23; ++n) line(n, parts[n - 10]);
    points(24, QColor(0x00, 0x80, 0x00));
    line(25, QColor(0xFF, 0x00, 0xFF));
    Chart1->setLineStyle(Series[3], Qt::DashLine);
    Chart1->setLineStyle(Series[4], Qt::DotLine);
    Chart1->setLineStyle(Series[6], Qt::DashDotLine);
    Chart1->setLineStyle(Series[7], Qt::DashLine);
    pages_ = std::make_unique<ui::PageRenderer>(Chart1);
    for (int n = 1; n <= 25; ++n) pages_->addSlot(n, Series[static_cast<std::size_t>(n)]);
    pages_->clear();
}

QWidget* TTempPig::buildOptions() {
    auto* w = new QWidget;
    w->setObjectName("PanelOptions");
    w->setFixedWidth(250);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 0, 0);
    RadioGroupGrOutput = radioGroup("RadioGroupGrOutput", " Graphical output ",
                                    {"Performance", "Energy partitioning", "AA partitioning", "P partitioning",
                                     "N partitioning", "Nutrient requirements", "Measured data"});
    v->addWidget(RadioGroupGrOutput);
    auto* stack = new QWidget;
    auto* sv = new QVBoxLayout(stack);
    sv->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k <= 6; ++k) {
        PanelO[static_cast<std::size_t>(k)] = panel(QStringLiteral("PanelO%1").arg(k));
        sv->addWidget(PanelO[static_cast<std::size_t>(k)]);
    }
    v->addWidget(stack, 1);

    // Performance.
    ButtonF5 = button("ButtonF5", "Body composition");
    ButtonF4 = button("ButtonF4", "Daily deposition");
    ButtonF6 = button("ButtonF6", "Feed conversion ratio");
    for (QPushButton* b : {ButtonF5, ButtonF4, ButtonF6}) vbox(PanelO[0])->addWidget(b);

    // Energy.
    RadioGroupNP = radioGroup("RadioGroupNP", " Unit ", {"MJ/d", "%"}, 2);
    RadioGroupES = radioGroup("RadioGroupES", "Energy System", {"GE intake", "DE intake", "ME intake", "NE intake"});
    RadioGroupES->setItemIndex(0);
    CheckBoxES = checkBox("CheckBoxES", "Show system", "Show the intake line of the energy system");
    CheckBoxNRStacked = checkBox("CheckBoxNRStacked", "Stacked plot");
    for (QWidget* c : std::initializer_list<QWidget*>{RadioGroupNP, RadioGroupES, CheckBoxES, CheckBoxNRStacked})
        vbox(PanelO[1])->addWidget(c);

    // Amino acids.
    RadioGroupAAUnit = radioGroup("RadioGroupAAUnit", " Unit ", {"g/d", "%"}, 2);
    RadioGroupAADigest = radioGroup("RadioGroupAADigest", " Non digestible AA ", {"included", "excluded"}, 2);
    RadioGroupAA_AA = radioGroup("RadioGroupAA_AA", " AA ", aaItems(), 2);
    RadioGroupAA_AA->setItemIndex(0);
    CheckBoxAAStacked = checkBox("CheckBoxAAStacked", "Stacked line plot");
    auto* surplus = new QGroupBox("Cumulative surplus (g)");
    auto* sg = new QGridLayout(surplus);
    sg->setVerticalSpacing(0);
    static const char* const labelNames[12] = {"LabelLysSurpl", "LabelMetSurpl", "LabelCysSurpl", "LabelTrySurpl",
                                               "LabelThrSurpl", "LabelPheSurpl", "LabelTyrSurpl", "LabelLeuSurpl",
                                               "LabelIsoSurpl", "LabelValSurpl", "LabelHisSurpl", "LabelArgSurpl"};
    for (int k = 0; k < 12; ++k) {
        auto* l = new QLabel;
        l->setObjectName(labelNames[k]);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LabelAASurpl[static_cast<std::size_t>(k)] = l;
        sg->addWidget(new QLabel(QString::fromUtf8(kv::pigmodel::aa_item_names[static_cast<std::size_t>(k)])), k, 0);
        sg->addWidget(l, k, 1);
    }
    for (QWidget* c : std::initializer_list<QWidget*>{RadioGroupAAUnit, RadioGroupAADigest, RadioGroupAA_AA,
                                                      CheckBoxAAStacked, surplus})
        vbox(PanelO[2])->addWidget(c);

    // Phosphorus.
    RadioGroupPUnit = radioGroup("RadioGroupPUnit", " Unit ", {"g/d", "%"}, 2);
    RadioGroupPDigest = radioGroup("RadioGroupPDigest", " Non digestible P", {"included", "excluded"}, 2);
    CheckBoxPStacked = checkBox("CheckBoxPStacked", "Stacked plot");
    LabelPSurplus = new QLabel;
    LabelPSurplus->setObjectName("LabelPSurplus");
    auto* ps = new QHBoxLayout;
    ps->addWidget(new QLabel("Cumulative surplus P (g)"));
    ps->addWidget(LabelPSurplus, 1, Qt::AlignRight);
    Button2 = button("Button2", "Minimize P surplus");
    Button2->setVisible(false);
    for (QWidget* c : std::initializer_list<QWidget*>{RadioGroupPUnit, RadioGroupPDigest, CheckBoxPStacked})
        vbox(PanelO[3])->addWidget(c);
    vbox(PanelO[3])->addLayout(ps);
    vbox(PanelO[3])->addWidget(Button2);

    // Nitrogen.
    RadioGroupNUnit = radioGroup("RadioGroupNUnit", " Unit ", {"g/d", "%"}, 2);
    RadioGroupNDigest = radioGroup("RadioGroupNDigest", " Non digestible N", {"included", "excluded"}, 2);
    CheckBoxNStacked = checkBox("CheckBoxNStacked", "Stacked line plot");
    LabelNSurplus = new QLabel;
    LabelNSurplus->setObjectName("LabelNSurplus");
    auto* ns = new QHBoxLayout;
    ns->addWidget(new QLabel("Cumulative surplus N (g)"));
    ns->addWidget(LabelNSurplus, 1, Qt::AlignRight);
    for (QWidget* c : std::initializer_list<QWidget*>{RadioGroupNUnit, RadioGroupNDigest, CheckBoxNStacked})
        vbox(PanelO[4])->addWidget(c);
    vbox(PanelO[4])->addLayout(ns);

    // Requirements.
    RadioGroupNR_AA = radioGroup("RadioGroupNR_AA", " AA ", aaItems(), 2);
    vbox(PanelO[5])->addWidget(RadioGroupNR_AA);

    // Measured data.
    ButtonBWFI = button("ButtonBWFI", "BW FI", "Measured and simulated body weight an feed intake");
    ButtondFI = button("ButtondFI", "daily FI", "Measured and simulated daily feed intake with spring and damper model");
    vbox(PanelO[6])->addWidget(new QLabel("Cumulative feed intake  and "));
    vbox(PanelO[6])->addWidget(new QLabel("  body weight (kg)"));
    vbox(PanelO[6])->addWidget(ButtonBWFI);
    vbox(PanelO[6])->addWidget(new QLabel("Daily feed intake (kg/d)"));
    vbox(PanelO[6])->addWidget(ButtondFI);

    for (QWidget* p : PanelO) {
        vbox(p)->addStretch(1);
        p->setVisible(false);
    }
    return w;
}

QWidget* TTempPig::buildSliders() {
    auto* w = new QGroupBox("Animal parameters");
    w->setObjectName("PanelSlide");
    auto* g = new QGridLayout(w);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int row = (k - 1) / 2, col = ((k - 1) % 2) * 3;
        TrackBar[i] = new ui::TrackBar;
        TrackBar[i]->setObjectName(QStringLiteral("TrackBar%1").arg(kParameterNames[k]));
        TrackBar[i]->setRange(0, kv::track_width);
        TrackBar[i]->setMinimumWidth(200);
        EditTr[i] = new ui::FilteredEdit;
        EditTr[i]->setObjectName(QStringLiteral("EditTr%1").arg(kParameterNames[k]));
        EditTr[i]->setReadOnly(true);
        EditTr[i]->setFixedWidth(80);
        EditTr[i]->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(kParameterNames[k]), row, col);
        g->addWidget(TrackBar[i], row, col + 1);
        g->addWidget(EditTr[i], row, col + 2);
    }
    ButtonReset5 = button("ButtonReset5", "Reset", "Reset the animal parameters");
    g->addWidget(ButtonReset5, 2, 5, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    return w;
}

}  // namespace kv::gui::pigmodel
