#include "app/main_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <cmath>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/about_box.h"
#include "app/application.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "app/text_file.h"
#include "broilermodel/chick_window.h"
#include "fattyacid/model_play.h"
#include "feeds/feed_composition.h"
#include "feeds/feed_sequence.h"
#include "feeds/plan_file.h"
#include "feeds/follow_changes.h"
#include "feeds/plan_users.h"
#include "digestion/digestion_window.h"
#include "growthfit/fitting_window.h"
#include "perturbation/perturb_window.h"
#include "stochastic/stoch_window.h"
#include "pigmodel/temp_pig.h"
#include "ui/message_dlg.h"
#include "ui/text_box.h"
#include "ui/tool_window.h"

namespace kv::gui {

namespace {

const char* const kNotAvailable = "\n(not available yet)";
const char* const kHintProperty = "kvHint";

// The program version of this build, as the version record of the program.
QString buildVersion() {
#if defined(KV_VERSION_MAJOR) && defined(KV_VERSION_MINOR) && defined(KV_VERSION_PATCH)
#ifndef KV_VERSION_TWEAK
#define KV_VERSION_TWEAK 0
#endif
    return QStringLiteral("%1.%2.%3.%4").arg(KV_VERSION_MAJOR).arg(KV_VERSION_MINOR).arg(KV_VERSION_PATCH).arg(KV_VERSION_TWEAK);
#else
    return {};
#endif
}

// The glyph of a tool button: a coloured tile with a small growth curve and
// the tool's short name.
QPixmap toolGlyph(const QString& label, QColor tint, int curve) {
    const QSize size(160, 124);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, tint.lighter(150));
    g.setColorAt(1, tint);
    p.setPen(QPen(tint.darker(140), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);

    // A small chart: axes and a curve whose shape tells the tools apart.
    const QRectF chart(18, 12, size.width() - 36, 54);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.drawLine(chart.bottomLeft(), chart.topLeft());
    p.drawLine(chart.bottomLeft(), chart.bottomRight());
    QPainterPath path;
    for (int i = 0; i <= 40; ++i) {
        const double x = i / 40.0;
        double y = 0;
        switch (curve) {
            case 0: y = 1.0 / (1.0 + std::exp(-10 * (x - 0.5))); break;          // growth
            case 1: y = x * x * 0.9 + 0.05; break;                               // intake
            case 2: y = 0.5 + 0.35 * std::sin(x * 9) * (1 - x); break;           // response
            default: y = 0.2 + 0.6 * x + 0.12 * std::sin(x * 25); break;        // scatter-like
        }
        const QPointF pt(chart.left() + x * chart.width(), chart.bottom() - y * chart.height());
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(tint.darker(220), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(4, 70, size.width() - 8, size.height() - 74), Qt::AlignCenter | Qt::TextWordWrap, label);
    return pm;
}

// The banner across the top of the window.
QPixmap bannerPicture(int width) {
    QPixmap pm(width, 64);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(38, 92, 66));
    g.setColorAt(1, QColor(120, 168, 96));
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 0, width - 40, 40), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Kornelvane"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(22, 40, width - 40, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Nutrition of growing pigs and broiler chickens: model fitting, nutrient models, feeds"));
    return pm;
}

}  // namespace

TForm1::TForm1(std::filesystem::path folder, QWidget* parent) : QMainWindow(parent), folder_(std::move(folder)) {
    // The program's own version record.
    if (QCoreApplication::applicationVersion().isEmpty()) QCoreApplication::setApplicationVersion(buildVersion());
    if (QCoreApplication::applicationName().isEmpty()) QCoreApplication::setApplicationName(QStringLiteral("Kornelvane"));

    setWindowTitle(QStringLiteral("Vornique WP 5 Zentrel V0.06"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setStyleHint(QFont::SansSerif);
    setFont(f);

    // FormCreate: the store starts empty (its own initialisers), no data sets.
    store_.measured = measured_const;
    store_.Animal_fname.clear();
    store_.Broiler_fname.clear();
    store_.formActive = false;
    store_.ParT_size = 0;
    store_.ParT_size_Broiler = 0;

    chooseDataFile = [this]() -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(folder_.string()),
                                                          QStringLiteral("csv (*.csv);;All files (*)"));
        if (path.isEmpty()) return std::nullopt;
        return path;
    };
    openDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    buildMenus();
    buildButtons();
    wireTools();
    aboutBox_ = new TAboutBox(this);
    resize(850, 579 + menuBar()->sizeHint().height());
    placeWhenShown(this, Placement::centreOnScreen);
    // What a tool window's save says for the user to see (vdemo.ini written
    // in another encoding) goes into the notices.
    store_.notices.listen([this](const std::string& notice) { appendMemo({notice}); });
    // What another program changed in the plans file or feed.csv, found by
    // whatever reading of the file: said in the notices, and followed by
    // every tool window.
    followOutsideChanges(this, store_, folder_);
}

TForm1::~TForm1() {
    store_.outside_changes = {};
    store_.notices.listen({});
}

// ---------------------------------------------------------------------------
// Building the window

void TForm1::buildMenus() {
    auto item = [this](QMenu* menu, const char* caption, void (TForm1::*handler)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
        return a;
    };
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    OpenJRPdatafile1 = item(File1, "Pig Sample data set #1", &TForm1::OpenJRPdatafile1Click);
    Opendatafile1 = item(File1, "Pig Sample data set #2", &TForm1::Opendatafile1Click);
    QeldataHalvornMorvelleRepA11 =
        item(File1, "Pig Qel data Halvorn Morvelle RepA #1", &TForm1::QeldataHalvornMorvelleRepA11Click);
    QeldataHalvornMorvelleRepA21 =
        item(File1, "Pig Qel data Halvorn Morvelle RepA #2", &TForm1::QeldataHalvornMorvelleRepA21Click);
    QeldataHalvornMorvelleRepA31 =
        item(File1, "Pig Qel data Halvorn Morvelle RepA #3", &TForm1::QeldataHalvornMorvelleRepA31Click);
    Broilermaledataset1 = item(File1, "Broiler male data set", &TForm1::Broilermaledataset1Click);
    Broilerfemaledataset1 = item(File1, "Broiler female data set", &TForm1::Broilerfemaledataset1Click);
    OpenUserdatafile1 = item(File1, "Open Pig User data file", &TForm1::OpenUserdatafile1Click);
    OpenBroilerUserdatafile1 = item(File1, "Open Broiler User data file", &TForm1::OpenBroilerUserdatafile1Click);
    OpenUserdatafileCumulated1 = item(File1, "Open Pig User data file with cumulated feedintake",
                                      &TForm1::OpenUserdatafileCumulated1Click);
    OpenBroilerUserdatafileCumulated1 = item(File1, "Open Broiler User data file with cumulated feedintake",
                                             &TForm1::OpenBroilerUserdatafileCumulated1Click);
    OpenUserdatafileCumulated1->setVisible(false);
    OpenBroilerUserdatafileCumulated1->setVisible(false);
    File1->addSeparator();
    Exit1 = item(File1, "Exit", &TForm1::Exit1Click);
    for (QAction* a : pigDataSetItems()) a->setCheckable(true);
    for (QAction* a : broilerDataSetItems()) a->setCheckable(true);

    Feed1 = menuBar()->addMenu(QStringLiteral("Feed"));
    Feedcomposition1 = item(Feed1, "Feed composition", &TForm1::Feedcomposition1Click);
    Feedsequenceplan1 = item(Feed1, "Feed sequence plan", &TForm1::Feedsequenceplan1Click);

    Perturbations1 = menuBar()->addMenu(QStringLiteral("Perturbations"));
    Perturbationdemo1 = item(Perturbations1, "Perturbation demo", &TForm1::Perturbationdemo1Click);
    Perturbations1->menuAction()->setVisible(false);

    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help2 = item(Help1, "Help", &TForm1::Help2Click);
    bout1 = item(Help1, "About", &TForm1::bout1Click);
}

void TForm1::buildButtons() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* banner = new QLabel(central);
    banner->setPixmap(bannerPicture(850));
    banner->setScaledContents(true);
    banner->setFixedHeight(64);
    outer->addWidget(banner);

    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setContentsMargins(20, 16, 20, 16);
    struct Spec {
        QPushButton** field;
        const char* name;
        const char* hint;
        const char* label;
        QColor tint;
        int curve;
        void (TForm1::*handler)();
        QLabel** needs = nullptr;  // a tool that opens after a fit: the line saying which
        const char* needsText = nullptr;
    };
    const char* const needsPigFit = "Needs a fit in Pig parameter estimation";
    const char* const needsBroilerFit = "Needs a fit in Broiler parameter estimation";
    const QColor pig(236, 170, 170), broiler(240, 212, 120), other(160, 196, 226);
    const Spec specs[] = {
        {&BitBtnParamEst, "BitBtnParamEst", "Parameter estimation of the growing pig model", "Pig parameter estimation",
         pig, 0, &TForm1::BitBtnParamEstClick},
        {&BitBtnFittedPig, "BitBtnFittedPig", "The fitted growing pig model", "Fitted pig model", pig, 1,
         &TForm1::BitBtnFittedPigClick, &LabelFittedPigNeeds, needsPigFit},
        {&BitBtnParamEstBroiler, "BitBtnParamEstBroiler", "Parameter estimation of the broiler model",
         "Broiler parameter estimation", broiler, 0, &TForm1::BitBtnParamEstBroilerClick},
        {&BitBtnFittedChick, "BitBtnFittedChick", "The fitted broiler model", "Fitted broiler model", broiler, 1,
         &TForm1::BitBtnFittedChickClick, &LabelFittedChickNeeds, needsBroilerFit},
        {&BitBtnModelPlay, "BitBtnModelPlay", "The fatty acid model", "Fatty acid model", other, 1,
         &TForm1::BitBtnModelPlayClick, &LabelModelPlayNeeds, needsPigFit},
        {&BitBtnStoch, "BitBtnStoch", "Stochasticity of the fitted growing pig model", "Stochastic pig population",
         other, 3, &TForm1::BitBtnStochClick, &LabelStochNeeds, needsPigFit},
        {&BitBtnPerturb, "BitBtnPerturb", "Modelling Response to Perturbation", "Response to perturbation", other, 2,
         &TForm1::BitBtnPerturbClick},
        {&BitBtnDigest, "BitBtnDigest", "Modelling digestibility", "Digestibility", other, 3,
         &TForm1::BitBtnDigestClick},
    };
    int k = 0;
    for (const Spec& s : specs) {
        auto* b = new QPushButton(central);
        b->setObjectName(QString::fromUtf8(s.name));
        b->setFixedSize(173, 139);
        b->setIcon(QIcon(toolGlyph(QString::fromUtf8(s.label), s.tint, s.curve)));
        b->setIconSize(QSize(160, 124));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setProperty(kHintProperty, QString::fromUtf8(s.hint));
        // The name written on the glyph, for screen readers (and the guide).
        b->setAccessibleName(QString::fromUtf8(s.label));
        auto handler = s.handler;
        connect(b, &QPushButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
        // Each row of buttons has a row of notes under it.
        grid->addWidget(b, 2 * (k / 4), k % 4);
        *s.field = b;
        if (s.needs) {
            auto* note = new QLabel(QString::fromUtf8(s.needsText), central);
            note->setObjectName(QString::fromUtf8(s.name).replace("BitBtn", "Label") + "Needs");
            note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            note->setWordWrap(true);
            note->setFixedWidth(173);
            note->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90);"));
            // The buttons do not move when the note goes.
            QSizePolicy keep = note->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            note->setSizePolicy(keep);
            grid->addWidget(note, 2 * (k / 4) + 1, k % 4);
            *s.needs = note;
        }
        ++k;
    }
    grid->setVerticalSpacing(2);
    auto* gridHolder = new QHBoxLayout;
    gridHolder->addStretch(1);
    gridHolder->addLayout(grid);
    gridHolder->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(gridHolder);
    outer->addStretch(1);

    auto* Panel1 = new QWidget(central);
    auto* panelLay = new QVBoxLayout(Panel1);
    panelLay->setContentsMargins(8, 4, 8, 8);
    Memo1 = new ui::TextBox(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(120);
    Memo1->setPlainText(QStringLiteral("Notices of the data-set scans appear here."));
    panelLay->addWidget(Memo1);
    outer->addWidget(Panel1);

    setCentralWidget(central);
}

// The tools whose windows exist in this build. A later tool is enabled here
// when its window is wired into its handler.
void TForm1::wireTools() {
    for (QPushButton* b : {BitBtnParamEst, BitBtnFittedPig, BitBtnParamEstBroiler, BitBtnFittedChick, BitBtnModelPlay,
                           BitBtnStoch, BitBtnPerturb, BitBtnDigest})
        setToolAvailable(b, false);
    for (QAction* a : {Feedcomposition1, Feedsequenceplan1, Perturbationdemo1}) setToolAvailable(a, false);
    setToolAvailable(Feedcomposition1, true);
    setToolAvailable(Feedsequenceplan1, true);
    setToolAvailable(BitBtnParamEst, true);
    setToolAvailable(BitBtnParamEstBroiler, true);
    setToolAvailable(BitBtnStoch, true);
    setToolAvailable(BitBtnPerturb, true);
    setToolAvailable(Perturbationdemo1, true);
    setToolAvailable(BitBtnModelPlay, true);
    setToolAvailable(BitBtnDigest, true);
    setToolAvailable(BitBtnFittedPig, true);
    setToolAvailable(BitBtnFittedChick, true);
}

void TForm1::setToolAvailable(QPushButton* b, bool available) {
    if (!b) return;
    const QString hint = b->property(kHintProperty).toString();
    b->setToolTip(available ? hint : hint + QString::fromUtf8(kNotAvailable));
    b->setEnabled(available);
}

void TForm1::setToolAvailable(QAction* a, bool available) {
    if (!a) return;
    if (!a->property(kHintProperty).isValid()) a->setProperty(kHintProperty, a->text());
    const QString caption = a->property(kHintProperty).toString();
    a->setToolTip(available ? caption : caption + QStringLiteral(" (not available yet)"));
    a->setStatusTip(a->toolTip());
    a->setEnabled(available);
}

std::vector<QAction*> TForm1::pigDataSetItems() const {
    return {OpenJRPdatafile1,           Opendatafile1,     QeldataHalvornMorvelleRepA11,
            QeldataHalvornMorvelleRepA21, QeldataHalvornMorvelleRepA31, OpenUserdatafile1,
            OpenUserdatafileCumulated1};
}

std::vector<QAction*> TForm1::broilerDataSetItems() const {
    return {Broilermaledataset1, Broilerfemaledataset1, OpenBroilerUserdatafile1, OpenBroilerUserdatafileCumulated1};
}

QStringList TForm1::memoLines() const { return Memo1->toPlainText().split(QLatin1Char('\n')); }

// The memo follows its newest line.
void TForm1::appendMemo(const std::vector<std::string>& lines) {
    for (const auto& l : lines) Memo1->appendPlainText(QString::fromStdString(l));
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

// A window opened again on the same data set says the same of it: a line
// the memo holds already is not added again.
void TForm1::appendNewNotices(const std::vector<std::string>& lines) {
    const QStringList memo = memoLines();
    QSet<QString> held(memo.begin(), memo.end());
    std::vector<std::string> fresh;
    for (const auto& l : lines) {
        const QString line = QString::fromStdString(l);
        if (held.contains(line)) continue;
        held.insert(line);
        fresh.push_back(l);
    }
    if (!fresh.empty()) appendMemo(fresh);
}

// ---------------------------------------------------------------------------
// First activation

bool TForm1::event(QEvent* e) {
    // The fitted flags change in the fitting windows: the notes follow when
    // the user comes back to the buttons (a closed tool window hands the
    // activation back to this one).
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Enter) refreshToolNeeds();
    if (!store_.formActive) {
        if (e->type() == QEvent::WindowActivate) {
            FormActivate();
        } else if (e->type() == QEvent::Show) {
            // Not every window system activates a new window (offscreen never
            // does): run the first activation once the show is done.
            QPointer<TForm1> self(this);
            QTimer::singleShot(0, this, guarded([self] {
                                   if (self) self->FormActivate();
                               }));
        }
    }
    return QMainWindow::event(e);
}

void TForm1::FormActivate() {
    if (store_.formActive || activating_) return;
    activating_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{activating_};
    store_.sTitle = Form1_Version().toStdString();
    Opendatafile1Click();
    Broilermaledataset1Click();
    // A failure to create the plans file is reported once; the first
    // activation still completes, so the data-set choices are not redone
    // at every later activation.
    try {
        sequence_write_resource(folder_);
        // The plans as they are at start-up: every reading of the file
        // after tells the windows what changed in it since.
        store_.plans_file_read = read_file_as_read(folder_ / feedsequenceplans_csv_name);
    } catch (...) {
        reportUnhandledException(std::current_exception());
    }
    store_.formActive = true;
    store_.estimation_NO = 0;
    store_.ParT_size = 0;
    store_.estimation_NO_Broiler = 0;
    store_.ParT_size_Broiler = 0;
    refreshToolNeeds();
    // A file that cannot be opened gets the "locked" message; one that does
    // not read names its bad line.
    FeedLoadFailure why;
    if (!load_feed_table_at_start(store_, folder_, &why))
        MyMessageDlg(QString::fromStdString(feed_load_message(why)), mtWarning, {mbOK}, {QStringLiteral("OK")},
                     QString(), this);
}

// ---------------------------------------------------------------------------
// Data sets

void TForm1::setCheck(const std::vector<QAction*>& group, QAction* item) {
    for (QAction* a : group) a->setChecked(a == item);
    if (group.front() == OpenJRPdatafile1)
        pigChecked_ = item;
    else
        broilerChecked_ = item;
}

void TForm1::chooseBuiltin(QAction* item, std::string_view name) {
    const bool pig = item != Broilermaledataset1 && item != Broilerfemaledataset1;
    const auto group = pig ? pigDataSetItems() : broilerDataSetItems();
    setWindowTitle(QString::fromStdString(store_.sTitle));
    const std::string before = pig ? store_.Animal_fname : store_.Broiler_fname;
    bool chosen = false;
    try {
        appendMemo(choose_builtin_data_set(store_, name));
        setCheck(group, item);
        chosen = true;
    } catch (const std::exception&) {
        // A missing built-in set is passed over silently: the current data
        // set and its check mark stay as they were.
        setCheck(group, pig ? pigChecked_ : broilerChecked_);
    }
    refreshToolNeeds();
    if (chosen) tellFitsCleared(pig ? Species::pig : Species::broiler, before);
}

void TForm1::tellFitsCleared(Species species, const std::string& before) {
    const std::string& now = species == Species::pig ? store_.Animal_fname : store_.Broiler_fname;
    const QString why = now == before
                            ? QString("the data set %1 was chosen again in the main window, which asks for a new fit")
                                  .arg(QString::fromStdString(now))
                            : QString("another data set, %1, was chosen in the main window in place of %2")
                                  .arg(QString::fromStdString(now), QString::fromStdString(before));
    for (FitUser* u : toolWindowsOf<FitUser>(this)) u->fitsCleared(species, why);
}

void TForm1::OpenJRPdatafile1Click() { chooseBuiltin(OpenJRPdatafile1, "sample_data_set_1"); }
void TForm1::Opendatafile1Click() { chooseBuiltin(Opendatafile1, "sample_data_set_2"); }
void TForm1::QeldataHalvornMorvelleRepA11Click() {
    chooseBuiltin(QeldataHalvornMorvelleRepA11, "Qel_dataHalvorn_Morvelle_RepA1");
}
void TForm1::QeldataHalvornMorvelleRepA21Click() {
    chooseBuiltin(QeldataHalvornMorvelleRepA21, "Qel_dataHalvorn_Morvelle_RepA2");
}
void TForm1::QeldataHalvornMorvelleRepA31Click() {
    chooseBuiltin(QeldataHalvornMorvelleRepA31, "Qel_dataHalvorn_Morvelle_RepA3");
}
void TForm1::Broilermaledataset1Click() { chooseBuiltin(Broilermaledataset1, "BroilerMale"); }
void TForm1::Broilerfemaledataset1Click() { chooseBuiltin(Broilerfemaledataset1, "BroilerFemale"); }

// Only a file that opens moves the check mark and replaces the data set; a
// cancelled dialog or a file that does not open leaves the data set, its
// fits and the check marks as they were.
void TForm1::openUserFile(QAction* item, Species species) {
    const bool pig = species == Species::pig;
    const auto group = pig ? pigDataSetItems() : broilerDataSetItems();
    // Triggering a checkable item has already ticked it: the tick goes back
    // unless the file opens.
    setCheck(group, pig ? pigChecked_ : broilerChecked_);
    const auto path = chooseDataFile ? chooseDataFile() : std::nullopt;
    if (!path) return;
    const std::filesystem::path p = path->toStdString();
    // The store as it was, for a sex question closed without an answer.
    const std::optional<Store> before = pig ? std::nullopt : std::optional<Store>(store_);
    const std::string dataSetBefore = pig ? store_.Animal_fname : store_.Broiler_fname;
    std::vector<std::string> notices;
    try {
        notices = open_user_data_file(store_, species, p);
    } catch (const DataFileRefused& e) {
        appendMemo(e.notices);
        const std::string& current = pig ? store_.Animal_fname : store_.Broiler_fname;
        const std::string unchanged = current.empty()
                                          ? std::string("Nothing was changed.")
                                          : "The data set in use, " + current + ", and its fits are unchanged.";
        MyMessageDlg(QString::fromStdString(std::string(e.what()) + "\r\n\r\n" + unchanged), mtWarning, {mbOK},
                     {QStringLiteral("OK")}, QStringLiteral("The data file was not opened"), this);
        return;
    }
    if (!pig) {
        // The model of a bird depends on its sex: closing the question
        // (Cancel, Escape or the frame) opens nothing, and the data set in
        // use and its fits stay.
        const int answer = MyMessageDlg(QStringLiteral("Please select the sex of the birds."), mtInformation,
                                        {mbNo, mbOK, mbCancel},
                                        {QStringLiteral("Female"), QStringLiteral("Male"), QStringLiteral("Cancel")},
                                        QStringLiteral("Requesting information"), this);
        if (answer != mrOk && answer != mrNo) {
            store_ = *before;
            return;
        }
        store_.BroilerSex = answer == mrOk ? 1 : 0;
    }
    setWindowTitle(QString::fromStdString(store_.sTitle));
    appendMemo(notices);
    setCheck(group, item);
    refreshToolNeeds();
    tellFitsCleared(species, dataSetBefore);
}

void TForm1::OpenUserdatafile1Click() { openUserFile(OpenUserdatafile1, Species::pig); }
void TForm1::OpenBroilerUserdatafile1Click() { openUserFile(OpenBroilerUserdatafile1, Species::broiler); }
void TForm1::OpenUserdatafileCumulated1Click() { openUserFile(OpenUserdatafileCumulated1, Species::pig); }
void TForm1::OpenBroilerUserdatafileCumulated1Click() {
    openUserFile(OpenBroilerUserdatafileCumulated1, Species::broiler);
}

// ---------------------------------------------------------------------------
// Tool windows

void TForm1::gateFailed() {
    MyMessageDlg(QStringLiteral("Please execute the parameter estimation first."), mtWarning, {mbOK},
                 {QStringLiteral("OK")}, QString(), this);
}

bool TForm1::pigGate() {
    if (store_.estimation_NO != 0) return true;
    gateFailed();
    return false;
}

bool TForm1::broilerGate() {
    if (store_.estimation_NO_Broiler != 0) return true;
    gateFailed();
    return false;
}

void TForm1::openToolWindow(QWidget* w) {
    lastTool_ = w;
    w->show();
}

void TForm1::refreshToolNeeds() {
    if (!LabelFittedChickNeeds) return;  // the buttons are not built yet
    const bool pigs = store_.estimation_NO != 0, broilers = store_.estimation_NO_Broiler != 0;
    for (QLabel* l : {LabelFittedPigNeeds, LabelModelPlayNeeds, LabelStochNeeds}) l->setVisible(!pigs);
    LabelFittedChickNeeds->setVisible(!broilers);
}

// The handlers below open their tool windows once those are built; until
// then their buttons and items are disabled (wireTools).
void TForm1::BitBtnParamEstClick() {
    OpenerSet openers{BitBtnParamEst};
    for (QAction* a : pigDataSetItems()) openers.add(a);
    auto* w = new growthfit::TParamEst(this, store(), workFolder(), openers);
    w->onNotices = [this](const std::vector<std::string>& lines) { appendNewNotices(lines); };
    openToolWindow(w);
}
void TForm1::BitBtnParamEstBroilerClick() {
    OpenerSet openers{BitBtnParamEstBroiler};
    for (QAction* a : broilerDataSetItems()) openers.add(a);
    auto* w = new growthfit::TParamEstBroiler(this, store(), workFolder(), openers);
    w->onNotices = [this](const std::vector<std::string>& lines) { appendNewNotices(lines); };
    openToolWindow(w);
}
void TForm1::BitBtnFittedPigClick() {
    if (!pigGate()) return;
    openToolWindow(new pigmodel::TTempPig(this, store(), workFolder(), {BitBtnFittedPig}));
}
void TForm1::BitBtnFittedChickClick() {
    if (!broilerGate()) return;
    openToolWindow(new broilermodel::TChick(this, store(), workFolder(), {BitBtnFittedChick}));
}
void TForm1::BitBtnStochClick() {
    if (!pigGate()) return;
    openToolWindow(new stochastic::TStoch(this, store(), workFolder(), {BitBtnStoch}));
}
void TForm1::BitBtnModelPlayClick() {
    if (!pigGate()) return;
    openToolWindow(new fattyacid::TModelPlay(this, store(), workFolder(), {BitBtnModelPlay}));
}
void TForm1::BitBtnPerturbClick() { Perturbationdemo1Click(); }
void TForm1::Perturbationdemo1Click() {
    // Opens whether or not any pig was fitted: the window reads the data set.
    OpenerSet openers{BitBtnPerturb};
    openers.add(Perturbationdemo1);
    openToolWindow(new perturbation::TPerturb(this, store(), workFolder(), openers));
}
// Each click opens a new digestion window; the button stays enabled.
void TForm1::BitBtnDigestClick() { openToolWindow(new TDigest(this, store(), workFolder())); }
void TForm1::Feedcomposition1Click() {
    openToolWindow(new TFeedComposition(this, store(), workFolder(), {Feedcomposition1}));
}
void TForm1::Feedsequenceplan1Click() {
    openToolWindow(new TFeedSequence(this, store(), workFolder(), {Feedsequenceplan1}));
}

// ---------------------------------------------------------------------------
// Help, About, Exit

void TForm1::Help2Click() {
    const std::filesystem::path pdf = folder_ / "userguide.pdf";
    // Rewritten on every click; a failure goes to the error report and the
    // guide is not opened.
    write_file_atomic(pdf, resources::get("userguide"));
    const QString path = QString::fromStdString(pdf.string());
    if (openDocument && !openDocument(path))
        MyMessageDlg(QStringLiteral("No program to show PDF files could be started. The user guide was written to ") +
                         path + QStringLiteral("; open it with a PDF viewer."),
                     mtWarning, {mbOK}, {QStringLiteral("OK")}, QString(), this);
}

void TForm1::bout1Click() { aboutBox_->exec(); }

void TForm1::Exit1Click() { close(); }

void TForm1::closeEvent(QCloseEvent* e) {
    // Destroying the tool windows with this one would drop their unsaved
    // work without a question. Every open window is asked first; a Cancel
    // anywhere leaves all of them open, also those asked before it.
    QList<QPointer<ToolWindow>> open;
    for (ToolWindow* w : findChildren<ToolWindow*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) open << w;
    for (const QPointer<ToolWindow>& w : open)
        if (w && !w->askToClose()) {
            e->ignore();
            return;
        }
    for (const QPointer<ToolWindow>& w : open)
        if (w) w->closeAsked();
    QMainWindow::closeEvent(e);
}

}  // namespace kv::gui
