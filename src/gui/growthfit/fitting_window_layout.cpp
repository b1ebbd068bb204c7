// Building the controls of the fitting window (Qt layouts; the texts and
// hints are the window's own).
#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QScatterSeries>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

#include "growthfit/fitting_window.h"

#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/parameter_bounds.h"
#include "ui/widgets_util.h"

namespace kv::gui::growthfit {

namespace {

QPushButton* button(const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

ui::FilteredEdit* numberEdit(const QString& name, QWidget* parent) {
    auto* e = new ui::FilteredEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(64);
    return e;
}

const char* const kParamNames[6] = {"", "Precocity", "meanPD", "FI50", "FI100", "BW_init"};

}  // namespace

QWidget* FittingWindow::buildLimitPanel() {
    auto* box = new QGroupBox(this);
    box->setObjectName("Panel1");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(3);
    const QString rows[3] = {"Initial values", "Lower limits", "Upper limits"};
    for (int k = 1; k <= 5; ++k) {
        auto* t = new QLabel(sp_.panelTitles[static_cast<std::size_t>(k - 1)], box);
        t->setAlignment(Qt::AlignCenter);
        g->addWidget(t, 0, k);
    }
    for (int i = 0; i < 3; ++i) g->addWidget(new QLabel(rows[i], box), i + 1, 0);
    for (int k = 1; k <= 5; ++k) {
        const auto K = static_cast<std::size_t>(k);
        // Only the window's separator, and no value beyond what the parameter
        // can take; a value not above 0 is refused when the edit is left.
        const double most = fitting::parameter_bound(sp_.species, k).most;
        const ui::KeyFilter filter = ui::numberKeyFilter(QChar(sep_), sp_.maxDecimals, false, most);
        const QString takes = ui::positiveTakes(most, sp_.maxDecimals, QChar(sep_));
        EditI[K] = numberEdit(QString("EditI") + kParamNames[k], box);
        EditL[K] = numberEdit(QString("EditL") + kParamNames[k], box);
        EditU[K] = numberEdit(QString("EditU") + kParamNames[k], box);
        g->addWidget(EditI[K], 1, k);
        g->addWidget(EditL[K], 2, k);
        g->addWidget(EditU[K], 3, k);
        for (auto [e, kind] : {std::pair{EditI[K], 'I'}, std::pair{EditL[K], 'L'}, std::pair{EditU[K], 'U'}}) {
            e->setKeyFilter(filter, takes);
            connect(e, &ui::FilteredEdit::exited, this, [this, k, kind = kind] { limitExit(k, kind); });
        }
    }
    return box;
}

QWidget* FittingWindow::buildSliderPanel() {
    auto* panel = new QGroupBox(this);
    panel->setObjectName("PanelSlide");
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(6, 6, 6, 6);

    auto* sliders = new QGridLayout;
    sliders->setVerticalSpacing(2);
    for (int k = 1; k <= 5; ++k) {
        const auto K = static_cast<std::size_t>(k);
        auto* label = new QLabel(sp_.sliderLabels[K - 1], panel);
        label->setMinimumWidth(60);
        TrackBar[K] = new ui::TrackBar(panel);
        TrackBar[K]->setObjectName(QString("TrackBar") + kParamNames[k]);
        TrackBar[K]->setMinimumWidth(200);
        EditTr[K] = numberEdit(QString("EditTr") + kParamNames[k], panel);
        EditTr[K]->setReadOnly(true);  // display only
        EditTr[K]->setFocusPolicy(Qt::NoFocus);
        // Wide enough for the longest value the parameter can take in its
        // format ("5000.0000" g), so that no value is cut at the left.
        const double most = fitting::parameter_bound(sp_.species, k).most;
        const QString widest = QString::number(most, 'f', k == 1 ? 6 : 4);
        QStyleOptionFrame frame;
        frame.initFrom(EditTr[K]);
        const int width =
            EditTr[K]->style()
                ->sizeFromContents(QStyle::CT_LineEdit, &frame,
                                   QSize(EditTr[K]->fontMetrics().horizontalAdvance(widest + "0") + 8, 0), EditTr[K])
                .width();
        EditTr[K]->setMinimumWidth(width);
        EditTr[K]->setMaximumWidth(std::max(width, 90));
        sliders->addWidget(label, k - 1, 0);
        sliders->addWidget(TrackBar[K], k - 1, 1);
        sliders->addWidget(EditTr[K], k - 1, 2);
        connect(TrackBar[K], &QSlider::valueChanged, this, [this, k] { TrackBarChange(k); });
    }
    sliders->setColumnStretch(1, 1);
    h->addLayout(sliders, 1);

    auto* sep = new QFrame(panel);
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Sunken);
    h->addWidget(sep);

    auto* right = new QVBoxLayout;
    auto* rss = new QFormLayout;
    rss->setLabelAlignment(Qt::AlignRight);
    auto mk = [&](const QString& name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMaximumWidth(110);
        return e;
    };
    EditFunctionValueFI = mk("EditFunctionValueFI");
    EditFunctionValueBW = mk("EditFunctionValueBW");
    EditFunctionValue = mk("EditFunctionValue");
    rss->addRow("RSS FI:", EditFunctionValueFI);
    rss->addRow("RSS BW:", EditFunctionValueBW);
    rss->addRow("RSS", EditFunctionValue);
    right->addLayout(rss);
    ButtonReset = button("Reset", "Slider values are to be reset to the initial or the estimated values ", panel);
    ButtonPEstim = button("Estimation (Initial values)",
                          "Parameter estimation of the selected animal using the Initial values", panel);
    Button1 = button("Estimation (Slider values)",
                     "Parameter estimation of the selected animal using the slider values", panel);
    ButtonEstimAll = button("Estimate all", "Parameter estimation of all the animals using the Initial values", panel);
    for (QPushButton* b : {ButtonReset, ButtonPEstim, Button1, ButtonEstimAll}) right->addWidget(b);
    right->addStretch(1);
    h->addLayout(right);

    connect(ButtonReset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
    connect(ButtonPEstim, &QPushButton::clicked, this, [this] { ButtonPEstimClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ButtonEstimAll, &QPushButton::clicked, this, [this] { ButtonEstimAllClick(); });
    return panel;
}

void FittingWindow::buildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu("File");
    Saveoutputvariables1 = file->addAction("Save the estimated parameters");
    Savethesimulatedvalues1 = file->addAction("Save the simulated values");
    file->addSeparator();
    Exit1 = file->addAction("Exit ");
    connect(Saveoutputvariables1, &QAction::triggered, this, [this] { Saveoutputvariables1Click(); });
    connect(Savethesimulatedvalues1, &QAction::triggered, this, [this] { Savethesimulatedvalues1Click(); });
    // "Exit " closes this window (a menu item that does nothing looks broken).
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    outer->setMenuBar(menu_);

    auto* body = new QWidget(this);
    auto* main = new QVBoxLayout(body);
    main->setContentsMargins(8, 6, 8, 8);
    main->setSpacing(6);
    outer->addWidget(body);

    // Data file and plan.
    auto* top = new QHBoxLayout;
    auto* fileLabel = new QLabel("FI-BW data file", body);
    LabelFileName = new QLabel(body);
    LabelFileName->setObjectName("LabelFileName");
    LabelFileName->setFrameShape(QFrame::StyledPanel);
    LabelFileName->setMinimumWidth(180);
    LabelFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* planLabel = new QLabel("Feed sequence plan", body);
    ComboBoxFeedSequence = new QComboBox(body);
    ComboBoxFeedSequence->setObjectName("ComboBoxFeedSequence");
    ComboBoxFeedSequence->setToolTip("Select one of the available feed sequence plans");
    ComboBoxFeedSequence->setMinimumWidth(260);
    ComboBoxFeedSequence->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(ComboBoxFeedSequence, &QComboBox::activated, this, [this] { ComboBoxFeedSequenceClick(); });
    BitBtn1 = button(QString(), "Save the estimated parameters for further usage", body);
    BitBtn1->setVisible(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    top->addWidget(fileLabel);
    top->addWidget(LabelFileName, 1);
    top->addSpacing(16);
    top->addWidget(planLabel);
    top->addWidget(ComboBoxFeedSequence, 1);
    top->addWidget(BitBtn1);
    main->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, body);
    split->setChildrenCollapsible(false);
    main->addWidget(split, 1);

    // Left: limits over the grid.
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    Panel1 = buildLimitPanel();
    Panel1->setParent(left);
    lv->addWidget(Panel1);
    ID_Grid = new ui::StringGrid(8, left);
    ID_Grid->setObjectName("ID_Grid");
    ID_Grid->setDefaultColWidth(62);
    ID_Grid->setDefaultRowHeight(20);
    ID_Grid->setFixedRows(1);
    ID_Grid->setColumnWidth(0, 30);
    ID_Grid->setColumnWidth(1, 58);
    ID_Grid->setColumnWidth(2, 70);
    ID_Grid->setColumnWidth(3, 70);
    ID_Grid->setColumnWidth(7, kLastGridColumnWidth);
    // Room from the start for the mark of a fit on a limit, on its line under
    // the value ("(upper limit)"): such a fit then widens neither the grid
    // nor the window, whose width the user keeps.
    for (int k = 1; k <= 5; ++k)
        for (int side : {-1, 1}) {
            LimitSides at;
            at.side[static_cast<std::size_t>(k)] = side;
            const std::string marked = fitting::marked_cell_text("0", at, k);
            ID_Grid->reserveColumnFor(k + 1, QString::fromStdString(marked.substr(marked.find('('))));
        }
    fitGridWidth();
    ID_Grid->horizontalHeader()->setStretchLastSection(true);
    connect(ID_Grid, &ui::StringGrid::rowChosen, this, [this] { ID_GridMouseUp(); });
    lv->addWidget(ID_Grid, 1);

    // Right: chart pages, chart, sliders.
    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QWidget(right);
    Panel3->setObjectName("Panel3");
    auto* pages = new QHBoxLayout(Panel3);
    pages->setContentsMargins(0, 0, 0, 0);
    ButtonBWFI = button("BW && CFI", "Measured and simulated body weight and cumulative feed intake", Panel3);
    Button6 = button("Daily FI", "Measured and simulated daily feed intake", Panel3);
    Button2 = button("BW", "Measured and simulated body weight", Panel3);
    Button3 = button("Cumulative FI", "Measured and simulated cumulative feed intake", Panel3);
    for (QPushButton* b : {ButtonBWFI, Button6, Button2, Button3}) pages->addWidget(b);
    pages->addStretch(1);
    connect(Button2, &QPushButton::clicked, this, [this] { drawPage(1); });
    connect(Button3, &QPushButton::clicked, this, [this] { drawPage(2); });
    connect(Button6, &QPushButton::clicked, this, [this] { drawPage(3); });
    connect(ButtonBWFI, &QPushButton::clicked, this, [this] { drawPage(7); });
    rv->addWidget(Panel3);

    Chart1 = new ui::Chart(right);
    Chart1->setObjectName("Chart1");
    Chart1->setMinimumSize(420, 260);
    Chart1->setBottomAxisTitle("Age (day)");
    Series1 = Chart1->addPointSeries("", QColor(255, 0, 0), 6);
    Series2 = Chart1->addLineSeries("", QColor(0, 0, 64), 2);
    Series24 = Chart1->addPointSeries("", QColor(0, 128, 0), 6);
    Series25 = Chart1->addLineSeries("", QColor(255, 0, 255), 2);
    // Each legend entry is written in the colour of its series.
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{Series1, Series2, Series24, Series25})
        Chart1->setLegendTextColour(s, s->color());
    Chart1->hideAll();
    rv->addWidget(Chart1, 1);
    LabelNoSimulation = new QLabel(right);
    LabelNoSimulation->setObjectName("LabelNoSimulation");
    ui::wrapWithinRoom(LabelNoSimulation);
    LabelNoSimulation->setVisible(false);
    rv->addWidget(LabelNoSimulation);

    PanelSlide = buildSliderPanel();
    PanelSlide->setParent(right);
    rv->addWidget(PanelSlide);

    // Progress of "Estimate all", along the bottom of the window.
    auto* prog = new QHBoxLayout;
    ProgressEstimAll = new QProgressBar(body);
    ProgressEstimAll->setObjectName("ProgressEstimAll");
    LabelEstimAll = new QLabel(body);
    LabelEstimAll->setObjectName("LabelEstimAll");
    // A long note of left-out animals wraps instead of widening the window,
    // also when a name in it is longer than the line.
    ui::wrapWithinRoom(LabelEstimAll);
    // Three lines whatever it says (the whole text is its tooltip), so that
    // the chart, the sliders and the buttons above do not move as the status
    // line grows or shrinks; no part of a fourth line shows under them.
    LabelEstimAll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelEstimAll->setFixedHeight(3 * LabelEstimAll->fontMetrics().lineSpacing());
    ButtonCancelEstimAll = button("Cancel", "Stop estimating all the animals", body);
    connect(ButtonCancelEstimAll, &QPushButton::clicked, this, [this] { CancelEstimAllClick(); });
    prog->addWidget(LabelEstimAll, 2);
    prog->addWidget(ProgressEstimAll, 1);
    prog->addWidget(ButtonCancelEstimAll);
    main->addLayout(prog);
    // The status line keeps its room while hidden, so that the window does
    // not jump when it first appears; it has the whole width while no
    // "Estimate all" runs, and shares it with the progress bar while one does.
    QSizePolicy keep = LabelEstimAll->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    LabelEstimAll->setSizePolicy(keep);
    for (QWidget* w : std::initializer_list<QWidget*>{ProgressEstimAll, LabelEstimAll, ButtonCancelEstimAll})
        w->setVisible(false);

    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({500, 640});
}

}  // namespace kv::gui::growthfit
