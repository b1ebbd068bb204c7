#include "pigmodel/temp_pig.h"

#include <QCloseEvent>
#include <QLayout>
#include <QTimer>
#include <algorithm>

#include "app/data_sets.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "feeds/feed_file.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/limit_marks.h"
#include "nutrient/cleared_fits.h"
#include "nutrient/diet_refill.h"
#include "stochastic/fitted_pigs.h"
#include "ui/decimal_separator.h"
#include "ui/message_dlg.h"
#include "ui/save_dialog.h"
#include "ui/widgets_util.h"
#include "ui/window_title.h"

namespace kv::gui::pigmodel {

using kv::pigmodel::FittedPig;
using kv::pigmodel::PigModelSession;
using kv::pigmodel::SessionMessage;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Sets a flag for the life of a scope (also when the scope throws).
struct FlagGuard {
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    bool& flag;
};

// The identifier cell of the simulated animal.
const QColor kSkyBlue(166, 202, 240);
// The chart is drawn at most this often while the search runs.
constexpr int kSearchDrawMs = 250;

QString parameterText(int k, double v, char sep) {
    return qs(format_float(k == 1 ? "%8.6f" : "%8.4f", v, sep)).trimmed();
}

}  // namespace

TTempPig::TTempPig(QWidget* owner, Store& store, std::filesystem::path folder, OpenerSet openers)
    : ToolWindow(owner, std::move(openers)), store_(store), folder_(std::move(folder)) {
    sep_ = ui::decimalSeparator().toLatin1();
    buildControls();
    PanelFeed->setDecimalSeparator(QChar(sep_));
    wireHandlers();
    showView(View::Animals);
}

TTempPig::~TTempPig() = default;

template <class F>
void TTempPig::request(F f) {
    try {
        f();
    } catch (...) {
        reportUnhandledException(std::current_exception());
    }
    syncPanel();
}

void TTempPig::wireHandlers() {
    connect(ComboBoxFeedSequence, &QComboBox::activated, this, &TTempPig::ComboBoxFeedSequenceClick);
    connect(ID_Grid, &ui::StringGrid::rowChosen, this, [this] { AnimalSelect(); });
    connect(ButtonAnimal, &QPushButton::clicked, this, [this] { showView(View::Animals); });
    connect(ButtonTemp, &QPushButton::clicked, this, [this] {
        showView(View::Temperature);
        showTemperatureGrid();
    });
    connect(ButtonPpanel, &QPushButton::clicked, this, [this] { showView(View::Feed); });
    connect(ButtonRefresh, &QPushButton::clicked, this, [this] {
        try {
            ButtonRefreshClick();
        } catch (...) {
            reportUnhandledException(std::current_exception());
        }
    });
    for (int k = 1; k <= 5; ++k)
        connect(TrackBar[static_cast<std::size_t>(k)], &QSlider::valueChanged, this, [this, k] { TrackBarChange(k); });
    connect(ButtonReset5, &QPushButton::clicked, this, &TTempPig::ButtonReset5Click);
    connect(Savethesimulatedvalues1, &QAction::triggered, this, &TTempPig::Savethesimulatedvalues1Click);

    // The diet panel.
    nutrient::DietPanelWidget* f = PanelFeed;
    connect(f, &nutrient::DietPanelWidget::pClicked, this, &TTempPig::CheckBoxPClick);
    connect(f, &nutrient::DietPanelWidget::forcingClicked, this, &TTempPig::CheckBoxForcedReqClick);
    connect(f, &nutrient::DietPanelWidget::minimizeClicked, this, &TTempPig::ButtonMinNClick);
    connect(f, &nutrient::DietPanelWidget::picked, this, [this](int tag) {
        if (session_) request([&] { session_->pick(tag); });
    });
    connect(f, &nutrient::DietPanelWidget::sliderMoved, this, [this](int position) {
        if (inTrInit_ || !session_ || !session_->picked()) return;
        const kv::nutrient::SliderSetup p = *session_->picked();
        const double v = trackValue(position, p.L, p.U, nutrient::kCompositionWidth);
        bool ran = true;
        request([&] { ran = session_->move_slider(v); });
        // A refused value: the slider goes back to the value of the last run.
        if (!ran && session_->picked() && session_->picked()->tag == p.tag)
            PanelFeed->setSliderPosition(trackPosition(session_->panel.cur_val_e, p.L, p.U, nutrient::kCompositionWidth));
    });
    connect(f, &nutrient::DietPanelWidget::diet2Clicked, this, [this](bool on) {
        if (session_) request([&] { session_->set_diet2(on); });
    });
    connect(f, &nutrient::DietPanelWidget::diet3Clicked, this, [this](bool on) {
        if (session_) request([&] { session_->set_diet3(on); });
    });
    connect(f, &nutrient::DietPanelWidget::conditionChosen, this, [this](int d, int kind) {
        if (session_) request([&] { session_->set_condition_kind_of(d, kind); });
    });
    connect(f, &nutrient::DietPanelWidget::conditionEdited, this, [this](int d, const QString& t) {
        if (session_) request([&] { session_->set_condition_text(d, t.toStdString()); });
    });
    connect(f, &nutrient::DietPanelWidget::conditionKey, this, [this](int d) {
        if (session_) request([&] { session_->key_in_condition(d); });
    });
    connect(f, &nutrient::DietPanelWidget::energySystemChosen, this, [this](int i) {
        if (session_) request([&] { session_->set_energy_system(i); });
    });
    connect(f, &nutrient::DietPanelWidget::resetClicked, this, [this] {
        if (session_) request([&] { session_->reset_feeds(); });
    });

    // The temperature panel.
    nutrient::TemperaturePanel* t = PanelTemperature;
    connect(t, &nutrient::TemperaturePanel::temperatureClicked, this, &TTempPig::CheckBoxTempClick);
    connect(t, &nutrient::TemperaturePanel::setAllClicked, this, [this](const QString& v) {
        if (!session_) return;
        request([&] {
            if (session_->set_all_temperatures(v.toStdString())) showTemperatureGrid();
        });
    });
    connect(t, &nutrient::TemperaturePanel::setRangeClicked, this, [this] {
        if (!session_) return;
        request([&] {
            kv::nutrient::RangeTexts texts = PanelTemperature->rangeTexts();
            session_->set_temperature_range(texts);
            PanelTemperature->setRangeTexts(texts);
        });
        showTemperatureGrid();
    });
    connect(t, &nutrient::TemperaturePanel::resetClicked, this, [this] {
        if (!session_) return;
        request([&] { session_->reset_temperatures(); });
        showTemperatureGrid();
    });

    // Chart pages.
    connect(Output, &nutrient::OutputSelector::familyChosen, this, [this](int i) {
        if (volt_activate_) GrOutput(i);
    });
    connect(Output, &nutrient::OutputSelector::optionChanged, this, &TTempPig::optionClicked);
    connect(Output, &nutrient::OutputSelector::pageButton, this, &TTempPig::showPage);
    connect(Output->ButtonMinP, &QPushButton::clicked, this, &TTempPig::ButtonMinNClick);
}

// ---------------------------------------------------------------- set-up

void TTempPig::FormActivate() {
    try {
        setUp();
    } catch (...) {
        // A window that could not read its inputs is of no use: say why and
        // close it, so that its button opens a fresh one.
        reportUnhandledException(std::current_exception());
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TTempPig::setUp() { start(false); }

void TTempPig::ButtonRefreshClick() {
    // After another data set was chosen the store's fits are those of the set
    // before until one of the new set is accepted: the window keeps the pigs
    // and the name it shows, and says so.
    // Fits cleared since the window listed them: it says so again.
    if (volt_activate_ && !fitting::fits_of_current_data_set(store_, fitting::Species::pig)) {
        MyMessageDlg(qs(cleared_ ? kv::nutrient::cleared_fits_note("pigs", *cleared_)
                                 : fitting::unfitted_data_set_message(dataSet_, store_.Animal_fname)),
                     mtWarning, {mbOK}, {"OK"}, "Refresh", this);
        return;
    }
    start(true);
}

void TTempPig::start(bool refresh) {
    ButtonRefresh->setVisible(true);
    // Everything is read before anything is shown: a failure leaves the
    // window as it was.
    int sequence_size = 0;
    kv::pigmodel::PigModelInputs in = kv::pigmodel::read_pig_model_inputs(folder_, sequence_size);
    // Feed lines that do not read: the other feeds and the plans are read,
    // and a plan that needs such a feed is refused when it is chosen.
    if (const std::string unread = kv::unread_feeds_message(in.feeds); !unread.empty())
        MyMessageDlg(qs(unread), mtWarning, {mbOK}, {"OK"}, "Feed table", this);
    auto pigs = std::make_unique<kv::stochastic::FittedPigs>();
    pigs->build(store_);
    fitting::DataRows data;
    std::string dataError;
    try {
        data = fitting::parse_data_records(read_data_set(store_.Animal_fname, folder_));
    } catch (const kv::Error& e) {
        dataError = e.what();
    }

    store_.sequence_size = sequence_size;
    auto next = newSession(std::move(in));
    // A refresh takes the new tables and fits and keeps what the user set,
    // also when the tables could not be read for a while (the session held
    // then); it says when it takes another plan and what of the diets it kept.
    const PigModelSession* before = session_ ? session_.get() : held_.get();
    const bool carried = refresh && before;
    std::string keptPig;
    kv::nutrient::RefreshPlan refreshed;
    if (carried) {
        refreshed = next->take_settings(*before, store_.FeedSequence_itemindex);
        if (before->result()) keptPig = before->animal().id;
    }
    session_ = std::move(next);
    held_.reset();
    pigs_ = std::move(pigs);
    data_ = std::move(data);
    records_.reset();
    selectedRow_ = 0;
    changeNote_.clear();
    refitNote_.clear();
    cleared_.reset();

    emptyChart();
    enableSliders(false);
    showView(View::Animals);
    setWindowTitle(ui::toolWindowTitle("The fitted growing pig model"));
    volt_activate_ = true;

    fillPlanList(carried ? session_->plan() : store_.FeedSequence_itemindex);
    dataSet_ = store_.Animal_fname;
    LabelFileName->setText(qs(dataSet_));
    listAnimals();
    if (!dataError.empty())
        MyMessageDlg(qs("The measured records cannot be shown: " + dataError), mtWarning, {mbOK}, {"OK"}, QString(), this);
    if (!carried && ComboBoxFeedSequence->currentIndex() > 0)
        request([&] { session_->choose_plan(ComboBoxFeedSequence->currentIndex()); });

    if (!refresh) {
        sel_.abra = 10;
        GrOutput(6);
    }
    if (ID_Grid->RowCount() > 1) {
        int row = 1;
        for (int r = ID_Grid->RowCount() - 1; r >= 1; --r)
            if (!keptPig.empty() && pigs_->ParIDT(r) == keptPig) row = r;
        ID_Grid->setRow(row);
        // A refresh that leaves no plan says so once, below; otherwise the
        // pig is simulated (or the plan asked for).
        if (refreshed.message.empty() || session_->plan() >= 1) AnimalSelect();
    }
    request([&] { session_->set_energy_system(refresh ? session_->panel.ComboBoxNE : 2); });
    if (!refreshed.said().empty()) MyMessageDlg(qs(refreshed.said()), mtInformation, {mbOK}, {"OK"}, "Refresh", this);
}

std::unique_ptr<PigModelSession> TTempPig::newSession(kv::pigmodel::PigModelInputs in) {
    auto next = std::make_unique<PigModelSession>(std::move(in));
    next->hooks.ran = [this] { afterRun(); };
    next->hooks.redraw = [this] { KivalasztottAbra(); };
    next->hooks.message = [this](const SessionMessage& m) { report(m); };
    return next;
}

void TTempPig::fillPlanList(int plan) {
    const QSignalBlocker b(ComboBoxFeedSequence);
    ComboBoxFeedSequence->clear();
    ComboBoxFeedSequence->addItem("Select a feed sequence plan");
    for (int n = 1; n <= session_->inputs().plan_count; ++n)
        ComboBoxFeedSequence->addItem(qs(session_->inputs().plans[n][2]));
    ComboBoxFeedSequence->setCurrentIndex(plan >= 0 && plan <= session_->inputs().plan_count ? plan : 0);
}

void TTempPig::emptyChart() {
    pages_->clear();
    Chart1->setTitle(QString());
    LabelLimit->clear();
    Output->LabelNSurplus->clear();
    PanelFeed->LabelMinN->clear();
    PanelFeed->setRedFrames({});
}

// ---------------------------------------------------------------- changes made elsewhere

void TTempPig::takeTables(const std::string& lead, int place_now) {
    if (!volt_activate_ || !session_) return;
    int sequence_size = 0;
    std::unique_ptr<PigModelSession> next;
    try {
        next = newSession(kv::pigmodel::read_pig_model_inputs(folder_, sequence_size));
    } catch (const kv::Error& e) {
        // Nothing goes on with the tables of before: the window holds its
        // session aside, for "Refresh" to take what the user set from it
        // once it reads the tables; the list keeps showing its plan.
        held_ = std::move(session_);
        emptyChart();
        changeNote_ = qs(kv::nutrient::tables_unread_note(lead, e.what()));
        showNotes();
        return;
    }
    if (const std::string unread = kv::unread_feeds_message(next->inputs().feeds); !unread.empty())
        MyMessageDlg(qs(unread), mtWarning, {mbOK}, {"OK"}, "Feed table", this);
    const kv::nutrient::RefreshPlan p = next->take_settings(*session_, store_.FeedSequence_itemindex, place_now);
    const bool hadPig = session_->has_animal() && selectedRow_ >= 1;
    FittedPig pig = session_->animal();
    if (hadPig && selectedRow_ <= pigs_->ParT_size()) pig.plan = pigs_->fit_plan(selectedRow_);
    store_.sequence_size = sequence_size;
    session_ = std::move(next);
    fillPlanList(session_->plan());
    if (!lead.empty()) changeNote_ = qs(kv::nutrient::tables_taken_note(lead, p));
    if (session_->plan() >= 1 && hadPig) {
        request([&] { session_->select_animal(pig); });
        showTemperatureGrid();
    } else {
        // Without a plan nothing runs; the pig stays, with the parameters
        // its sliders show, and runs once a plan is chosen.
        if (hadPig) session_->keep_animal(pig);
        emptyChart();
        syncPanel();
    }
}

void TTempPig::plansChanged(const PlanChange& change, const PlanTable&, int) {
    if (!volt_activate_ || !session_) return;
    for (int r = 1; r <= pigs_->ParT_size(); ++r) pigs_->set_fit_plan(r, change.fit_plan_after(pigs_->fit_plan(r)));
    const int plan = session_->plan();
    takeTables(change.touches(plan) ? plan_change_sentence(change) : std::string(),
               plan >= 1 ? change.plan_after(plan) : -1);
}

void TTempPig::feedsChanged(const FeedChange& change) {
    if (!volt_activate_ || !session_) return;
    // A fit made under a plan whose diets the change changed stands under
    // no plan, as in the store (the plans file is the same before and after
    // a change of values).
    const kv::pigmodel::PigModelInputs& in = session_->inputs();
    for (int r = 1; r <= pigs_->ParT_size(); ++r)
        pigs_->set_fit_plan(r, change.fit_plan_after(in.plans, in.plan_count, pigs_->fit_plan(r)));
    takeTables(kv::nutrient::feed_change_touches(change, session_->panel) ? feed_change_sentence(change) : std::string(),
               session_->plan());
}

void TTempPig::fitsCleared(Species species, const QString& why) {
    if (species != Species::pig || !volt_activate_) return;
    std::vector<kv::nutrient::ListedAnimal> listed;
    for (int r = 1; r <= pigs_->ParT_size(); ++r)
        listed.push_back({pigs_->ParT_index(r), pigs_->ParIDT(r), pigs_->shown_id(r)});
    const bool simulated = session_ && session_->result() && selectedRow_ >= 1;
    const kv::nutrient::StillFitted still = kv::nutrient::still_fitted_animals(
        store_, Species::pig, dataSet_, listed, simulated ? selectedRow_ : 0, "pigs", why.toStdString());
    if (still.note.empty()) return;
    // The pigs still fitted stay, each with the plan it was fitted under.
    pigs_->keep_rows(still.keep);
    listAnimals();
    selectedRow_ = still.row_after(selectedRow_);
    if (selectedRow_ >= 1) {
        // The pig simulated stays with its run as it was.
        ID_Grid->setRow(selectedRow_);
        ID_Grid->setPaintedCell(1, selectedRow_, kSkyBlue);
    } else {
        records_.reset();
        if (session_) session_->forget_animal();
        emptyChart();
        enableSliders(false);
    }
    if (still.kept == 0) {
        // No pig of the data set before is listed: the data file shown is
        // the one "Refresh" lists the pigs of.
        dataSet_ = store_.Animal_fname;
        LabelFileName->setText(qs(dataSet_));
    }
    cleared_ = why.toStdString();
    changeNote_ = qs(still.note);
    refitNote_ = refittedNote();
    if (session_)
        syncPanel();
    else
        showNotes();
}

void TTempPig::fitsAccepted(Species species) {
    if (species != Species::pig || !volt_activate_) return;
    refitNote_ = refittedNote();
    showNotes();
}

QString TTempPig::refittedNote() const {
    return qs(fitting::refitted_note(fitting::refitted_animals(store_, Species::pig, dataSet_, pigs_->copied_fits()),
                                     "pigs", pigs_->names()));
}

void TTempPig::listAnimals() {
    ID_Grid->setUpdatesEnabled(false);
    const int n = pigs_->ParT_size();
    ID_Grid->setRowCount(n + 1);
    ID_Grid->setColumnWidth(0, 28);
    const char* const titles[] = {"", "ID", "Precocity", "meanPD", "FI50", "FI100", "BW_init"};
    for (int c = 1; c <= 6; ++c) ID_Grid->setCells(c, 0, titles[c]);
    readLimits(false);
    pigs_->judge(limits_.values(), limits_.texts());
    for (int r = 1; r <= n; ++r) {
        ID_Grid->setCells(0, r, QString::number(r));
        ID_Grid->setCells(1, r, qs(pigs_->shown_id(r)));
        markAnimal(r);
    }
    ID_Grid->setPaintedCell(-1, -1);
    ID_Grid->setRow(0);
    ID_Grid->setUpdatesEnabled(true);
    // Every column whole, a limit mark included: the panel widens with the list.
    ui::showEveryColumnWhole(ID_Grid, 0);
    QWidget* left = ID_Grid->parentWidget();
    left->setMinimumWidth(std::max(kLeftLeastWidth, left->layout()->minimumSize().width()));
}

// A parameter is shown as the parameter estimation's grid shows it: marked
// with the limit its fit ended on, or framed in red where the limits in use
// exclude it (a fit made before a limit was narrowed).
void TTempPig::markAnimal(int r) {
    const kv::stochastic::PigRow& p = pigs_->ParT(r);
    for (int c = 2; c <= 6; ++c) {
        const fitting::FitCell cell = pigs_->cell(r, c - 1, parameterText(c - 1, p[c - 1], sep_).toStdString(), sep_);
        ID_Grid->setCells(c, r, qs(cell.text), qs(cell.note));
        ID_Grid->setCellWarning(c, r, qs(cell.warning));
    }
}

// The limits in use: those of the pig parameter estimation, or, before it
// has opened, those of vdemo.ini, read again each time.
void TTempPig::readLimits(bool warn) {
    limits_ = kv::nutrient::parameter_limits_in_use(store_, folder_, fitting::Species::pig);
    LabelSliderLimits->setText(qs(kv::nutrient::limits_line(limits_, fitting::Species::pig, sep_)));
    if (warn && !limits_.warning.empty() && !limitsWarned_) {
        limitsWarned_ = true;
        MyMessageDlg(qs(limits_.warning), mtWarning, {mbOK}, {"OK"}, QString(), this);
    }
}

void TTempPig::readRecords(const std::string& id) {
    records_.reset();
    if (data_.empty()) return;
    try {
        records_ = fitting::read_animal_records(data_, id, fitting::Species::pig);
    } catch (const kv::Error&) {
        // Records that cannot be read leave the measured points out.
    }
}

// ---------------------------------------------------------------- animals

void TTempPig::AnimalSelect() {
    const int r = ID_Grid->Row();
    if (r < 1 || !session_) return;
    if (session_->plan() < 1) {
        MyMessageDlg("Please select a feed sequence plan", mtWarning, {mbOK}, {"OK"}, QString(), this);
        return;
    }
    const std::string id = pigs_->ParIDT(r);
    readRecords(id);
    selectedRow_ = r;
    changeNote_.clear();
    ID_Grid->setPaintedCell(1, r, kSkyBlue);
    if (ID_Grid->Cells(2, r).isEmpty()) return;
    const kv::stochastic::PigRow& p = pigs_->ParT(r);
    const FittedPig pig{id, {p[1], p[2], p[3], p[4], p[5]}, static_cast<int>(p[8]), static_cast<int>(p[9]),
                        pigs_->fit_plan(r), pigs_->shown_id(r)};
    param5SlideInit();
    enableSliders(true);
    for (int k = 1; k <= 5; ++k) {
        const QSignalBlocker b(TrackBar[static_cast<std::size_t>(k)]);
        EditTr[static_cast<std::size_t>(k)]->setText(parameterText(k, p[k], sep_));
        TrackBar[static_cast<std::size_t>(k)]->setPosition(
            trackPosition(p[k], limits_.L[static_cast<std::size_t>(k)], limits_.U[static_cast<std::size_t>(k)]));
        markSliderValue(k, p[k]);
    }
    request([&] { session_->select_animal(pig); });
    // The grid of temperatures follows the animal's ages at once.
    showTemperatureGrid();
}

void TTempPig::param5SlideInit() {
    FlagGuard g(inTrInit_);
    const LimitTexts before = limits_.texts();
    readLimits(true);
    // The list judges its pigs by the limits of the sliders.
    if (limits_.texts() == before) return;
    pigs_->judge(limits_.values(), limits_.texts());
    for (int r = 1; r <= pigs_->ParT_size(); ++r) markAnimal(r);
    ui::showEveryColumnWhole(ID_Grid, 0);
}

// A value outside the limits (a fit made under wider limits than those in
// use now) has its knob at the nearer end, where it cannot be read: the
// readout is framed in red and says why, as in the parameter estimation,
// naming the limits the fit was made under.
void TTempPig::markSliderValue(int k, double value) {
    const auto i = static_cast<std::size_t>(k);
    const bool outside = kv::nutrient::outside_limits(limits_, k, value);
    EditTr[i]->setRedFrame(outside);
    if (!outside) {
        EditTr[i]->setToolTip(QString());
        return;
    }
    // A value moved since is no fit: it stands outside the limits without
    // a word of the limits of the fit.
    const bool fitted = selectedRow_ >= 1 && selectedRow_ <= pigs_->ParT_size() && pigs_->ParT(selectedRow_)[k] == value;
    const LimitTexts now = limits_.texts();
    EditTr[i]->setToolTip(qs(kv::nutrient::outside_limits_note(limits_, fitting::Species::pig, k,
                                                               parameterText(k, value, sep_).toStdString(), sep_,
                                                               fitted ? pigs_->made_under(selectedRow_) : &now)));
}

void TTempPig::limitsChanged(Species species) {
    if (species != Species::pig || !volt_activate_) return;
    param5SlideInit();
    // Without a pig simulated the values are blank: the next pig clicked
    // takes the limits.
    if (!session_ || !session_->has_animal() || selectedRow_ < 1 || EditTr[1]->text().isEmpty()) return;
    for (int k = 1; k <= 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double v = kv::pigmodel::parameter(session_->animal().X, k);
        const QSignalBlocker b(TrackBar[i]);
        TrackBar[i]->setPosition(trackPosition(v, limits_.L[i], limits_.U[i]));
        markSliderValue(k, v);
    }
}

void TTempPig::TrackBarChange(int k) {
    if (inTrInit_ || !session_ || selectedRow_ < 1) return;
    const auto i = static_cast<std::size_t>(k);
    const double v = trackValue(TrackBar[i]->Position(), limits_.L[i], limits_.U[i]);
    EditTr[i]->setText(parameterText(k, v, sep_));
    markSliderValue(k, v);
    bool ran = true;
    request([&] { ran = session_->move_parameter(k, v); });
    if (ran) return;
    // A refused value: the slider and its readout go back to the value of the last run.
    const double kept = kv::pigmodel::parameter(session_->animal().X, k);
    const QSignalBlocker b(TrackBar[i]);
    TrackBar[i]->setPosition(trackPosition(kept, limits_.L[i], limits_.U[i]));
    EditTr[i]->setText(parameterText(k, kept, sep_));
    markSliderValue(k, kept);
}

void TTempPig::ButtonReset5Click() {
    const int r = ID_Grid->Row();
    if (r < 1 || !session_ || ID_Grid->Cells(2, r).isEmpty()) return;
    selectedRow_ = r;
    AnimalSelect();
}

// ---------------------------------------------------------------- plan and options

void TTempPig::ComboBoxFeedSequenceClick(int item) {
    if (!volt_activate_ || inTrInit_) return;
    // The first item chooses nothing, a plan the session refuses (it says
    // why) is not taken, and without tables nothing is: the list goes back
    // to the plan in use, so it never shows a plan the window does not use.
    if (!session_ || item < 1) {
        showPlanInUse();
        return;
    }
    request([&] { session_->choose_plan(item, true); });
    if (session_->plan() != item) return;
    changeNote_.clear();
    showNotes();
    // A pig clicked while no plan was chosen (the click was refused) is
    // simulated now, so the highlighted pig is the one on the chart.
    if (ID_Grid->Row() >= 1 && ID_Grid->Row() != selectedRow_) AnimalSelect();
}

void TTempPig::showPlanInUse() {
    const QSignalBlocker b(ComboBoxFeedSequence);
    const PigModelSession* s = session_ ? session_.get() : held_.get();
    ComboBoxFeedSequence->setCurrentIndex(s ? s->plan() : 0);
}

void TTempPig::CheckBoxPClick(bool on) {
    if (session_) request([&] { session_->set_P(on); });
}

void TTempPig::CheckBoxTempClick(bool on) {
    if (session_) request([&] { session_->set_temperature_effect(on); });
}

void TTempPig::CheckBoxForcedReqClick(bool on) {
    if (session_) request([&] { session_->set_forcing(on); });
}

void TTempPig::syncPanel() {
    if (!session_) return;
    showPlanInUse();
    const auto& p = session_->picked();
    const int position = p ? trackPosition(p->cur, p->L, p->U, nutrient::kCompositionWidth) : 0;
    PanelFeed->showState(session_->panel, p, position, session_->CheckBoxForcedReq);
    showNotes();
    const QSignalBlocker b1(PanelFeed->CheckBoxP), b2(PanelTemperature->CheckBoxTemp);
    PanelFeed->CheckBoxP->setChecked(session_->options.P);
    PanelTemperature->CheckBoxTemp->setChecked(session_->options.Temp);
}

void TTempPig::showNotes() {
    QStringList lines;
    for (const QString& line : {changeNote_, session_ ? qs(session_->fit_plan_note()) : QString(), refitNote_})
        if (!line.isEmpty()) lines << line;
    LabelFitPlan->setText(lines.join(" "));
}

void TTempPig::enableSliders(bool on) {
    for (int k = 1; k <= 5; ++k) {
        // Without a pig the values are blank, and the sliders show no knob.
        TrackBar[static_cast<std::size_t>(k)]->setBlank(!on);
        if (on) continue;
        EditTr[static_cast<std::size_t>(k)]->clear();
        EditTr[static_cast<std::size_t>(k)]->setRedFrame(false);
        EditTr[static_cast<std::size_t>(k)]->setToolTip(QString());
    }
    ButtonReset5->setEnabled(on);
}

void TTempPig::afterRun() {
    const kv::pigmodel::RunReport& rep = session_->report();
    // The line of the last search says nothing of a later run.
    PanelFeed->LabelMinN->clear();
    LabelLimit->setText(qs(rep.LabelLimit));
    Output->LabelNSurplus->setText(qs(format_shown("%8.2f", rep.CalcNSurplus, sep_)).trimmed());
    std::vector<int> tags;
    if (rep.red_diet >= 1)
        for (int code : kv::pigmodel::red_rows(rep.red_code))
            if (code > 0) tags.push_back(kv::nutrient::content_tag(rep.red_diet, code));
    PanelFeed->setRedFrames(tags);
}

void TTempPig::showTemperatureGrid() {
    if (!session_) return;
    const kv::pigmodel::PigNutrientResult* r = session_->result();
    const bool run = r && r->duration > 0;
    const int first = run ? r->Agemm[1] : session_->animal().first_age;
    const int days = run ? r->duration : session_->animal().length;
    PanelTemperature->showDays(session_->climate, std::clamp(days, 0, max_days - 1), first, "%2.0f");
}

void TTempPig::report(const SessionMessage& m) {
    const TMsgDlgType kind = m.kind == SessionMessage::Error         ? mtError
                             : m.kind == SessionMessage::Information ? mtInformation
                                                                     : mtWarning;
    MyMessageDlg(qs(m.text), kind, {mbOK}, {"OK"}, qs(m.title), this);
}

void TTempPig::showView(View v) {
    view_ = v;
    ID_Grid->setVisible(v == View::Animals);
    ButtonRefresh->setVisible(v == View::Animals);
    PanelTemperature->setVisible(v == View::Temperature);
    PanelFeed->setVisible(v == View::Feed);
}

// ---------------------------------------------------------------- chart pages

void TTempPig::GrOutput(int group) {
    Output->readOptions(sel_);
    sel_.GrOutput(group);
    Output->showSelection(sel_);
    KivalasztottAbra();
}

void TTempPig::optionClicked(kv::nutrient::Family group) {
    Output->readOptions(sel_);
    if (ID_Grid->Row() < 1) return;
    const int code = sel_.option_page(group);
    if (code > 0) showPage(code);
}

void TTempPig::showPage(int code) {
    if (ID_Grid->Row() < 1) return;
    sel_.abra = code;
    KivalasztottAbra();
}

void TTempPig::KivalasztottAbra() {
    if (ID_Grid->Row() < 1 || !session_ || !session_->result() || !kv::pigmodel::is_pig_page(sel_.abra)) return;
    if (search_.running() && lastDraw_.isValid() && lastDraw_.elapsed() < kSearchDrawMs) {
        drawPending_ = true;
        return;
    }
    drawPending_ = false;
    Output->readOptions(sel_);
    // With no amino acid chosen the pages keep the last one drawn.
    kv::nutrient::PageSelection c = sel_;
    if (c.AA_AA < 0) c.AA_AA = lastAA_;
    if (c.NR_AA < 0) c.NR_AA = lastNR_AA_;
    lastAA_ = c.AA_AA;
    lastNR_AA_ = c.NR_AA;
    page_ = kv::pigmodel::pig_chart_page(
        sel_.abra, {*session_->result(), records(), &session_->climate, session_->model().sheets(), sep_}, c);
    pages_->render(page_);
    const int code = sel_.abra;
    if (code == 21 || code == 22)
        for (std::size_t k = 0; k < Output->LabelAASurpl.size() && k < page_.labels.size(); ++k)
            Output->LabelAASurpl[k]->setText(qs(page_.labels[k]).trimmed());
    if ((code == 31 || code == 32) && !page_.labels.empty()) Output->LabelPSurplus->setText(qs(page_.labels[0]).trimmed());
    if ((code == 41 || code == 42) && !page_.labels.empty()) Output->LabelNSurplus->setText(qs(page_.labels[0]).trimmed());
    ++pagesDrawn_;
    lastDraw_.restart();
}

// ---------------------------------------------------------------- search

void TTempPig::ButtonMinNClick() {
    if (search_.running() || !session_) return;
    if (!session_->result()) {
        MyMessageDlg("Please select a feed sequence plan", mtWarning, {mbOK}, {"OK"}, QString(), this);
        return;
    }
    lastDraw_.invalidate();
    // A search that changes nothing leaves the slider where the user put it.
    const int position = PanelFeed->TrackBarSl->Position();
    bool unchanged = false;
    QString line;
    search_.run(
        [&](const nutrient::SearchProgress::Step& step) {
            request([&] {
                const auto r = session_->minimize_N(step);
                unchanged = r.outcome != kv::nutrient::SearchOutcome::Done;
                if (r.outcome == kv::nutrient::SearchOutcome::Done) line = qs(kv::nutrient::search_line(r, sep_));
            });
        },
                [&](int done, int estimate) {
                    if (onSearchProgress) onSearchProgress(done, estimate);
                    if (drawPending_ && lastDraw_.elapsed() >= kSearchDrawMs) {
                        KivalasztottAbra();
                        syncPanel();
                    }
                });
    KivalasztottAbra();
    syncPanel();
    if (unchanged && session_->picked()) PanelFeed->setSliderPosition(position);
    PanelFeed->LabelMinN->setText(line);
}

void TTempPig::closeEvent(QCloseEvent* e) {
    // A running search stops first; the window closes when it has.
    if (search_.holdClose()) {
        e->ignore();
        return;
    }
    ToolWindow::closeEvent(e);
}

// ---------------------------------------------------------------- save

void TTempPig::Savethesimulatedvalues1Click() {
    if (search_.running()) return;
    int fitted = 0;
    for (int r = 1; r < ID_Grid->RowCount(); ++r)
        if (!ID_Grid->Cells(2, r).isEmpty()) ++fitted;
    if (!session_ || (fitted > 0 && !session_->result())) {
        // Without a run there is no file to write: say why instead of the writer's failure
        // (no session: the tables could not be read after a change made elsewhere).
        MyMessageDlg(qs(kv::nutrient::nothing_to_save_note(session_ != nullptr, session_ && session_->plan() >= 1, "pig")),
                     mtWarning, {mbOK}, {"OK"}, QString(), this);
        return;
    }
    // The dialog is titled as the menu item that opened it.
    ui::guardedSave(
        this, fitted > 0, [&](const std::filesystem::path& file) { session_->save(file, sep_); },
        Savethesimulatedvalues1->text());
}

}  // namespace kv::gui::pigmodel
