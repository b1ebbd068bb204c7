// The state and operations of the fitted broiler window.
#include "broilermodel/broiler_session.h"

#include <algorithm>
#include <cmath>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/track_position.h"
#include "broilermodel/day_diet.h"
#include "feeds/feed_file.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/limit_marks.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/ini_file.h"
#include "nutrient/cleared_fits.h"
#include "nutrient/diet_refill.h"
#include "nutrient/forcing.h"
#include "nutrient/parameter_limits.h"

namespace kv::broiler {

using namespace nutrient;

namespace {

constexpr const char* kDurationKey = "BREditDuration.Text";
constexpr const char* kDefaultDuration = "42";
constexpr const char* kNegativeStarch =
    "Forcing the AA and P contents to meet the required values\r\nwould result in negative starch. No change happened.";

bool whole_0_to_99(const std::string& text) {
    int v = 0;
    return parse_whole_number(text, v) && v >= 0 && v <= 99;
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

// The scope of one user operation; nested operations share it.
class BroilerSession::Operation {
public:
    explicit Operation(BroilerSession& s) : s_(s) {
        if (s_.operation_depth_++ == 0) s_.failure_reported_ = s_.limits_warned_ = false;
    }
    ~Operation() { --s_.operation_depth_; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    BroilerSession& s_;
};

BroilerSession::BroilerSession(Store& store, std::filesystem::path folder)
    : climate(readTempFile_rs(broiler_climate)),
      store_(store),
      folder_(std::move(folder)),
      tables_(std::make_unique<BroilerTables>()),
      systems_(broiler_energy_systems()),
      current_(std::make_unique<BroilerRun>()),
      scratch_(std::make_unique<BroilerRun>()),
      inputs_(std::make_unique<BroilerRunInputs>()) {
    panel.ComboBoxNE = 1;
}

void BroilerSession::message(const std::string& text, const std::string& title, SessionMessage::Kind k) const {
    if (hooks.message) hooks.message({k, text, title});
}

void BroilerSession::report_failure(const std::string& text) {
    if (failure_reported_) return;
    failure_reported_ = true;
    message(text, "Error", SessionMessage::Error);
}

void BroilerSession::redraw() const {
    if (hooks.redraw) hooks.redraw();
}

// ---------------------------------------------------------------------------
// Start-up

void BroilerSession::startup() { start(false); }

bool BroilerSession::refresh() {
    // After another data set was chosen the store's fits are those of the set
    // before until one of the new set is accepted: the birds and the name
    // listed stay, and the user is told why.
    if ((started_ || halted_) && !fitting::fits_of_current_data_set(store_, Species::broiler)) {
        message(cleared_ ? cleared_fits_note("birds", *cleared_)
                         : fitting::unfitted_data_set_message(Animal_fname_, store_.Broiler_fname),
                "Refresh");
        return false;
    }
    start(true);
    return true;
}

void BroilerSession::start(bool refresh) {
    Operation op(*this);
    // Every table first: a failure leaves the session as it was.
    auto tables = std::make_unique<BroilerTables>();
    read_broiler_tables(folder_, *tables);
    // Feed lines that do not read: the other feeds and the plans are read,
    // and a plan that needs such a feed is refused when it is filled.
    if (const std::string unread = unread_feeds_message(tables->feeds); !unread.empty())
        message(unread, "Feed table", SessionMessage::Warning);
    ClimateTable table = readTempFile_rs(broiler_climate);

    // A refresh keeps what the user set: the climate, the options, the
    // simulation length, the energy system, the plan with the parts of the
    // diets the user changed (the others are filled again from the new
    // tables), the forcing box, and the bird.
    // A plan the user did not choose follows the plan of the last fit, and
    // one the new plans no longer hold gives way to it; the window says so.
    // Also after tables that could not be read stopped the session (halted_):
    // what the user set then stays as it was.
    const bool keep = refresh && (started_ || halted_);
    const int old_energy = panel.ComboBoxNE;
    std::optional<DietPanel> kept;
    RefreshPlan next;
    next.plan = store_.FeedSequence_itemindex_Broiler;
    if (keep) next = plan_on(*tables, -1, kept);
    const bool chosen = next.kept && plan_chosen_;
    const bool forced = keep && CheckBoxForcedReq;
    const std::string old_bird = keep && bird_ ? bird_->id : std::string();

    started_ = false;
    tables_ = std::move(tables);
    if (!keep) {
        climate = table;
        options = {};
    }
    store_.sequence_size = tables_->sequence_size;
    Animal_fname_ = store_.Broiler_fname;
    sex_ = store_.BroilerSex;
    limits = SliderLimits{};
    CheckBoxForcedReq = false;
    picked_.reset();
    have_run_ = false;
    simulated_id_.clear();

    // The simulation length of the settings file (a text that is not 0..99:
    // 42, said with the limits below).
    std::string duration_note;
    if (!keep) {
        try {
            const auto ini = fitting::IniFile::load(fitting::ini_path(folder_));
            duration_text_ = ini.read_string(fitting::ini_section, kDurationKey, kDefaultDuration);
        } catch (const FileError&) {
            duration_text_ = kDefaultDuration;
        }
        if (!whole_0_to_99(duration_text_)) {
            duration_note = std::string(kDurationKey) + " = '" + duration_text_ +
                            "': not a whole number of days from 0 to 99; the simulation lasts " + kDefaultDuration +
                            " days.";
            duration_text_ = kDefaultDuration;
        }
    }
    load_limits(duration_note);

    // Every fitted bird of the store, rows without an identifier left out.
    birds_.clear();
    names_ = animal_names(store_.Broiler_ID_List);
    const int rows = std::clamp(store_.ParT_size_Broiler, 0, max_animal_no);
    for (int k = 1; k <= rows; ++k) {
        if (store_.ParIDT_Broiler[k].empty()) continue;
        FittedBird b;
        b.table_row = k;
        b.id = store_.ParIDT_Broiler[k];
        for (int c = 1; c <= 9; ++c) b.par[static_cast<std::size_t>(c)] = store_.ParT_Broiler[k][c];
        b.limits = store_.ParLimitT_Broiler[k];
        b.made_under = store_.ParMadeUnderT_Broiler[k];
        b.outside = fitting::outside_sides(fitting::parameters_of(b.par), limits_.values());
        birds_.push_back(std::move(b));
    }
    selected_row_ = 0;
    bird_.reset();
    cleared_.reset();

    // The diets kept, or the plan kept (or else that of the last broiler
    // fit) filled from the tables; outside the plans read, none.
    const int energy = keep ? old_energy : 1;
    started_ = true;
    halted_ = false;
    plan_chosen_ = chosen;
    CheckBoxForcedReq = forced;
    take_diets(next.plan, kept, energy);
    int row = 1;
    const auto same = std::find_if(birds_.begin(), birds_.end(), [&](const FittedBird& b) { return b.id == old_bird; });
    if (same != birds_.end()) row = static_cast<int>(same - birds_.begin()) + 1;
    // A refresh that leaves no plan says so once, below, instead of asking
    // for one when it selects the bird.
    if (!birds_.empty() && (next.message.empty() || panel.FeedSequence >= 1)) select_animal(row);
    panel.ComboBoxNE = energy;
    if (panel.FeedSequence >= 1) panel.NEFuncLabel(systems_);
    if (!next.said().empty()) message(next.said(), "Refresh", SessionMessage::Information);
}

DietPanel BroilerSession::user_diets() const { return unforced_.user_diets(panel, CheckBoxForcedReq); }

bool BroilerSession::diets_changed() const {
    const int n = panel.FeedSequence;
    return !nutrient::plan_name(tables_->plans, tables_->sequence_size, n).empty() &&
           !user_diets().is_fill_of(tables_->plans[n], tables_->feeds, P_dig, systems_);
}

RefreshPlan BroilerSession::plan_on(const BroilerTables& t, int place_now, std::optional<DietPanel>& kept) const {
    const int n = panel.FeedSequence;
    const std::string old_name = nutrient::plan_name(tables_->plans, tables_->sequence_size, n);
    const DietPanel user = user_diets();
    const bool changed = diets_changed();
    const auto refusal = [&](int k) { return fill_refusal(panel, {t.plans[k], t.feeds, P_dig, systems_}); };
    RefreshPlan next = plan_after_refresh(old_name, plan_chosen_, changed, store_.FeedSequence_itemindex_Broiler,
                                          t.plans, t.sequence_size, "birds", place_now, refusal);
    if (!next.kept || !changed) return next;
    // What the user changed stays; the rest is the plan's fill from the
    // tables read now. Diets whose plan cannot be filled stay whole.
    const DietRefill r = refill_from_tables(user, {tables_->plans[n], tables_->feeds, P_dig, systems_},
                                            {t.plans[next.plan], t.feeds, P_dig, systems_});
    kept = r.panel;
    next.diets_kept = kept_diets_sentence(r);
    return next;
}

void BroilerSession::take_diets(int plan, const std::optional<DietPanel>& kept, int energy) {
    if (kept) {
        panel = *kept;
        panel.FeedSequence = plan;
    } else {
        panel = DietPanel(broiler_panel);
        panel.ComboBoxNE = energy;
        if (plan >= 1 && plan <= tables_->sequence_size) {
            try {
                panel.fill(tables_->plans[plan], tables_->feeds, P_dig, systems_);
                panel.FeedSequence = plan;
            } catch (const Error& e) {
                message(e.what(), "Error", SessionMessage::Error);
            }
        }
        panel.mult_kAA = 1;
    }
    unforced_.take(panel);
}

RefreshPlan BroilerSession::take_tables(int place_now) {
    Operation op(*this);
    if (!started_) return {};
    auto tables = std::make_unique<BroilerTables>();
    try {
        read_broiler_tables(folder_, *tables);
    } catch (const Error&) {
        // Nothing goes on with the tables of before: the session waits for
        // "Refresh" to read them.
        started_ = false;
        halted_ = true;
        have_run_ = false;
        simulated_id_.clear();
        throw;
    }
    if (const std::string unread = unread_feeds_message(tables->feeds); !unread.empty())
        message(unread, "Feed table", SessionMessage::Warning);
    std::optional<DietPanel> kept;
    const RefreshPlan next = plan_on(*tables, place_now, kept);
    const int energy = panel.ComboBoxNE;
    plan_chosen_ = next.kept && plan_chosen_;
    tables_ = std::move(tables);
    store_.sequence_size = tables_->sequence_size;
    picked_.reset();
    take_diets(next.plan, kept, energy);
    panel.ComboBoxNE = energy;
    if (panel.FeedSequence >= 1) panel.NEFuncLabel(systems_);
    if (bird_ && panel.FeedSequence >= 1) {
        // The bird as it is, its parameters as the user left them.
        if (CheckBoxForcedReq) unforced_.restore(panel);
        force_for_the_bird(simulation5());
        redraw();
    } else {
        // Nothing is simulated under a plan that is gone.
        have_run_ = false;
        simulated_id_.clear();
        CheckBoxForcedReq = false;
    }
    return next;
}

void BroilerSession::follow_plan_change(const PlanChange& change) {
    for (FittedBird& b : birds_) b.par[7] = change.fit_plan_after(static_cast<int>(b.par[7]));
    if (bird_) bird_->par[7] = change.fit_plan_after(static_cast<int>(bird_->par[7]));
}

void BroilerSession::follow_feed_change(const FeedChange& change) {
    if (!started_) return;
    auto after = [&](double plan) {
        return change.fit_plan_after(tables_->plans, tables_->sequence_size, static_cast<int>(plan));
    };
    for (FittedBird& b : birds_) b.par[7] = after(b.par[7]);
    if (bird_) bird_->par[7] = after(bird_->par[7]);
}

std::string BroilerSession::refitted_note() const {
    if (!started_) return {};
    std::vector<fitting::CopiedFit> listed(birds_.size());
    for (std::size_t i = 0; i < birds_.size(); ++i) {
        listed[i].row = birds_[i].table_row;
        listed[i].id = birds_[i].id;
        for (int c = 1; c <= 9; ++c) listed[i].par[c] = birds_[i].par[static_cast<std::size_t>(c)];
    }
    return fitting::refitted_note(fitting::refitted_animals(store_, Species::broiler, Animal_fname_, listed), "birds",
                                  names_);
}

std::string BroilerSession::drop_cleared_birds(const std::string& why) {
    if (!started_) return {};
    std::vector<nutrient::ListedAnimal> listed;
    for (const FittedBird& b : birds_) listed.push_back({b.table_row, b.id, names_(b.id)});
    const nutrient::StillFitted still = nutrient::still_fitted_animals(
        store_, Species::broiler, Animal_fname_, listed, have_run_ && bird_ ? selected_row_ : 0, "birds", why);
    if (still.note.empty()) return {};
    cleared_ = why;
    std::vector<FittedBird> kept;
    for (std::size_t i = 0; i < birds_.size(); ++i)
        if (still.keep[i]) kept.push_back(std::move(birds_[i]));
    birds_ = std::move(kept);
    selected_row_ = still.row_after(selected_row_);
    if (selected_row_ == 0) {
        // The bird selected left: nothing of its run stays.
        bird_.reset();
        have_run_ = false;
        simulated_id_.clear();
        records_ = fitting::AnimalRecords{};
        measured_ = MeasuredDays{};
    }
    if (birds_.empty()) Animal_fname_ = store_.Broiler_fname;
    return still.note;
}

void BroilerSession::load_limits(const std::string& duration_note) {
    // A limit the estimation window would not take, or a pair the wrong way
    // round, gives way with its partner to their defaults, and a file that
    // cannot be read or decoded gives every default; one warning says so.
    limits_ = nutrient::parameter_limits_in_use(store_, folder_, Species::broiler);
    const nutrient::ParameterLimits& lim = limits_;
    L_ = lim.L;
    U_ = lim.U;
    for (FittedBird& b : birds_) b.outside = fitting::outside_sides(fitting::parameters_of(b.par), lim.values());
    // Start-up reads them twice (settings, then the first bird): one warning,
    // which names a duration that gave way too.
    if (!duration_note.empty())
        message(lim.warning.empty()
                    ? "This value of vdemo.ini cannot be used, so its default is taken:\r\n" + duration_note
                    : lim.warning + "\r\n" + duration_note);
    else if (!lim.warning.empty() && !limits_warned_)
        message(lim.warning);
    limits_warned_ = !lim.warning.empty();
}

// ---------------------------------------------------------------------------
// Fitted birds

std::string BroilerSession::grid_cell(int col, int row) const {
    static const char* const headers[7] = {"", "ID", "Precocity", "meanPD", "FI1", "FI2", "BW_init"};
    if (col < 0 || col > 6) throw RangeError("The animal grid has no column " + std::to_string(col));
    if (row == 0) return headers[col];
    if (row < 0 || row > static_cast<int>(birds_.size()))
        throw RangeError("The animal grid has no row " + std::to_string(row));
    if (col == 0) return std::to_string(row);
    if (col == 1) return names_(birds_[static_cast<std::size_t>(row - 1)].id);
    return cell(row, col - 1).text;
}

fitting::FitCell BroilerSession::cell(int row, int k) const {
    const FittedBird& b = birds_[static_cast<std::size_t>(row - 1)];
    const char sep = store_.separator_dot ? '.' : ',';
    return fitting::fit_cell(format_float(k == 1 ? "%8.6f" : "%8.4f", b.par[static_cast<std::size_t>(k)], sep),
                             b.limits, b.outside, k, limits_.texts(), b.made_under.get(), Species::broiler, sep);
}

std::string BroilerSession::grid_cell_note(int col, int row) const {
    if (col < 2 || col > 6 || row < 1 || row > static_cast<int>(birds_.size())) return {};
    return cell(row, col - 1).note;
}

std::string BroilerSession::grid_cell_warning(int col, int row) const {
    if (col < 2 || col > 6 || row < 1 || row > static_cast<int>(birds_.size())) return {};
    return cell(row, col - 1).warning;
}

std::string BroilerSession::parameter_outside_note(int k) const {
    if (!bird_ || !nutrient::outside_limits(limits_, k, parameter(k))) return {};
    // A value moved since is no fit: it stands outside the limits without a
    // word of the limits of the fit.
    const LimitTexts now = limits_.texts();
    const bool fitted = bird_->par[static_cast<std::size_t>(k)] == parameter(k);
    const char sep = store_.separator_dot ? '.' : ',';
    return nutrient::outside_limits_note(limits_, Species::broiler, k, std::string(trim_blanks(parameter_text(k))),
                                         sep, fitted ? bird_->made_under.get() : &now);
}

void BroilerSession::take_bird_parameters() {
    for (int k = 1; k <= 5; ++k) G_[static_cast<std::size_t>(k)] = bird_->par[static_cast<std::size_t>(k)];
    load_limits();
}

bool BroilerSession::select_animal(int row) {
    Operation op(*this);
    if (!started_ || row < 1 || row > static_cast<int>(birds_.size())) return false;
    if (panel.FeedSequence < 1) {
        message(kNoPlanMessage);
        return false;
    }
    const FittedBird& b = birds_[static_cast<std::size_t>(row - 1)];
    try {
        records_ = fitting::read_animal_records(fitting::parse_data_records(read_data_set(Animal_fname_, folder_)),
                                                b.id, Species::broiler);
    } catch (const Error& e) {
        report_failure(e.what());
        return false;
    }
    // The bird's records in grams, as the data set holds them.
    measured_ = MeasuredDays{};
    for (int j = 1; j <= records_.data_length; ++j) {
        measured_.FId[j] = 1000 * records_.FId[j];
        measured_.FIm[j] = 1000 * records_.FIm[j];
        measured_.BWm[j] = 1000 * records_.BWm[j];
    }
    selected_row_ = row;
    bird_ = b;
    take_bird_parameters();
    // While the box is ticked the bird is forced from the diets as they
    // stood before the forcing; a bird that does not run leaves the diets.
    const DietPanel shown = panel;
    if (CheckBoxForcedReq) unforced_.restore(panel);
    const bool ok = simulation5();
    if (!ok) panel = shown;
    redraw();
    force_for_the_bird(ok);
    return ok;
}

void BroilerSession::force_for_the_bird(bool simulated) {
    // While the box is ticked the diets are forced for the bird simulated:
    // another bird, or this one under its fit again, is forced anew (a
    // refusal unticks the box and says why).
    if (simulated && CheckBoxForcedReq) CheckBoxForcedReqClick();
}

void BroilerSession::reset_parameters() {
    Operation op(*this);
    if (!bird_) return;
    take_bird_parameters();
    const DietPanel shown = panel;
    if (CheckBoxForcedReq) unforced_.restore(panel);
    const bool ok = simulation5();
    if (!ok) panel = shown;
    force_for_the_bird(ok);
    redraw();
}

// ---------------------------------------------------------------------------
// Plans and parameters

bool BroilerSession::choose_plan(int k) {
    Operation op(*this);
    if (!started_ || k < 1 || k > tables_->sequence_size) return false;
    try {
        panel.fill(tables_->plans[k], tables_->feeds, P_dig, systems_);
    } catch (const Error& e) {
        message(e.what(), "Error", SessionMessage::Error);
        return false;
    }
    panel.FeedSequence = k;
    plan_chosen_ = true;
    picked_.reset();
    // While the box is ticked the plan's diets are forced.
    unforced_.take(panel);
    if (bird_) {
        const bool ok = simulation5();
        redraw();
        force_for_the_bird(ok);
    }
    return true;
}

std::string BroilerSession::fit_plan_note() const {
    if (!bird_) return {};
    return nutrient::fit_plan_note(names_(bird_->id), static_cast<int>(bird_->par[7]), panel.FeedSequence,
                                   tables_->plans, tables_->sequence_size, plan_chosen_, diets_changed());
}

std::string BroilerSession::parameter_text(int k) const {
    return format_float(k == 1 ? "%8.6f" : "%8.4f", parameter(k), store_.separator_dot ? '.' : ',');
}

int BroilerSession::parameter_position(int k) const { return trackPosition(parameter(k), lower(k), upper(k)); }

void BroilerSession::move_parameter(int k, int position) {
    Operation op(*this);
    if (!bird_ || k < 1 || k > 5) return;
    double& g = G_[static_cast<std::size_t>(k)];
    const double before = g;
    g = trackValue(position, lower(k), upper(k));
    // A value at which the run fails is refused: the last value that ran stays.
    if (!simulation5() && run_failed_) g = before;
    redraw();
}

void BroilerSession::set_duration_text(const std::string& text) {
    Operation op(*this);
    if (duration_text_ == text) return;
    duration_text_ = text;
    if (!started_ || trimmed(text).empty()) return;
    try {
        store_.notices.post(fitting::change_settings(folder_, [&](fitting::IniFile& ini) {
            ini.write_string(fitting::ini_section, kDurationKey, text);
        }));
    } catch (const FileError& e) {
        message(e.what(), "Error", SessionMessage::Error);
    }
    simulation5();
    redraw();
}

// ---------------------------------------------------------------------------
// Runs

bool BroilerSession::run_inputs(BroilerRunInputs& in) {
    if (!started_ || !bird_ || panel.FeedSequence < 1) return false;
    const std::string days = trimmed(duration_text_);
    if (days.empty()) return false;
    int duration = 0;
    if (!parse_whole_number(days, duration))
        throw ConversionError("'" + duration_text_ + "' is not a valid number of days");
    const FittedBird& b = *bird_;
    in.X = {G_[1], G_[2], G_[3], G_[4], G_[5]};
    in.Agemm1 = b.par[8];
    in.Simulength = b.par[9];
    in.first_age = static_cast<int>(std::trunc(b.par[8]));
    in.fitted_length = static_cast<int>(std::trunc(b.par[9]));
    in.duration = duration;
    in.sex = sex_;
    in.Diet1 = panel.Diet1;
    in.Diet2 = panel.Diet2;
    in.options = options;
    in.climate = {&climate.T_ambient_194, &climate.Air_speed_192};
    in.decimal_separator = store_.separator_dot ? '.' : ',';

    // A switch value is read once, before the first day: one that is not a
    // whole number is reported once and nothing runs.
    PhaseSwitches& sw = in.switches;
    sw.diet2 = panel.CheckBoxDiet2;
    sw.diet3 = panel.CheckBoxDiet2 && panel.CheckBoxDiet3;
    sw.cond2 = panel.ComboBoxCondition2;
    sw.cond3 = panel.ComboBoxCondition3;
    for (int d = 2; d <= 3; ++d) {
        const bool on = d == 2 ? sw.diet2 : sw.diet3;
        const int kind = d == 2 ? sw.cond2 : sw.cond3;
        if (!on || kind <= 0) continue;
        try {
            (d == 2 ? sw.value2 : sw.value3) = panel.condition_value(d);
        } catch (const ConversionError&) {
            report_failure(panel.condition_value_refusal(d));
            return false;
        }
    }

    // The diets: contents, digestibilities and minerals as the edits show
    // them, crude protein, starch and amino acids as the store keeps them.
    const int last = !sw.diet2 ? 1 : sw.diet3 ? 3 : 2;
    for (int d = 1; d <= last; ++d) {
        const DietComposition c = panel.values(d);
        const int feed = d == 1 ? panel.Diet1 : d == 2 ? panel.Diet2 : panel.Diet3;
        in.diets[static_cast<std::size_t>(d)] = broiler_day_diet(c, tables_->feuil2, feed);
    }
    for (int d = last + 1; d <= 3; ++d) in.diets[static_cast<std::size_t>(d)] = in.diets[static_cast<std::size_t>(d - 1)];
    return true;
}

bool BroilerSession::run_or_report(bool report) {
    run_failed_ = false;
    try {
        if (!run_inputs(*inputs_)) return false;
        BroilerSheets sheets = tables_->sheets;
        panel.kaa_change(sheets.feuil1BR.kAA, tables_->kAA_eredeti);
        FuncBase(sheets, *inputs_, *scratch_, log_);
    } catch (const Error& e) {
        run_failed_ = true;
        if (!report) throw;
        report_failure(e.what());
        return false;
    }
    std::swap(current_, scratch_);
    have_run_ = true;
    ++runs_;
    simulated_id_ = bird_->id;
    if (hooks.ran) hooks.ran();
    return true;
}

bool BroilerSession::simulation5() {
    Operation op(*this);
    return run_or_report(!in_MinN_);
}

void BroilerSession::resimulate(bool with_forcing) {
    // A change of the switches forces anew from the diets before any
    // forcing, never from the diets forced for the switches before.
    if (with_forcing && CheckBoxForcedReq) unforced_.restore(panel);
    simulation5();
    redraw();
    if (with_forcing && CheckBoxForcedReq) CheckBoxForcedReqClick();
}

// ---------------------------------------------------------------------------
// Options

void BroilerSession::set_P(bool on) {
    Operation op(*this);
    options.P = on;
    options.temperature = false;
    simulation5();
    redraw();
}

void BroilerSession::set_temperature_effect(bool on) {
    Operation op(*this);
    options.temperature = on;
    options.P = false;
    simulation5();
    redraw();
}

// ---------------------------------------------------------------------------
// Diet panel

void BroilerSession::set_diet2(bool on) {
    Operation op(*this);
    panel.CheckBoxDiet2 = on;
    if (!started_ || panel.FeedSequence < 1) return;
    if (on && blank(panel.text(content_tag(2, rDM)))) {
        picked_.reset();
        unforced_.copy_column_when_empty(1, 2);
        panel.copy_column(1, 2);
        panel.NEFuncLabel(systems_);
    }
    if (panel.ComboBoxCondition2 <= 0) {
        panel.ComboBoxCondition2 = 2;
        panel.labelUnit2 = "kg";
        set_condition_text(2, "65");
    }
    resimulate(true);
    panel.NEFuncLabel(systems_);
}

void BroilerSession::set_diet3(bool on) {
    Operation op(*this);
    panel.CheckBoxDiet3 = on;
    if (!started_ || panel.FeedSequence < 1) return;
    // The third phase needs the second; the energy values stand under the
    // diets in use only.
    if (!panel.CheckBoxDiet2) {
        panel.CheckBoxDiet3 = false;
        panel.NEFuncLabel(systems_);
        return;
    }
    int value2 = 0;
    if (panel.ComboBoxCondition3 <= 0) {
        try {
            value2 = panel.condition_value(2);
        } catch (const ConversionError&) {
            panel.CheckBoxDiet3 = false;
            panel.NEFuncLabel(systems_);
            message(panel.condition_value_refusal(2));
            return;
        }
    }
    if (on && blank(panel.text(content_tag(3, rDM)))) {
        picked_.reset();
        unforced_.copy_column_when_empty(2, 3);
        panel.copy_column(2, 3);
        panel.NEFuncLabel(systems_);
    }
    if (panel.ComboBoxCondition3 <= 0) {
        panel.ComboBoxCondition3 = panel.ComboBoxCondition2;
        panel.labelUnit3 = panel.labelUnit2;
        set_condition_text(3, std::to_string(value2 + 1));
    }
    resimulate(true);
    panel.NEFuncLabel(systems_);
}

void BroilerSession::set_condition_kind_of(int diet, int kind) {
    Operation op(*this);
    // The blank item unchecks the diet, whose own handler runs first.
    const bool unchecked = panel.set_condition_kind(diet, kind);
    if (unchecked) diet == 2 ? set_diet2(false) : set_diet3(false);
    picked_.reset();
    if (started_ && panel.FeedSequence >= 1 && !in_MinN_) resimulate(true);
}

void BroilerSession::set_condition_text(int diet, const std::string& text) {
    Operation op(*this);
    std::string& t = diet == 2 ? panel.EditCond2 : panel.EditCond3;
    if (t == text) return;
    t = text;
    if (started_ && panel.FeedSequence >= 1 && !in_MinN_ && !blank(text)) resimulate(true);
}

void BroilerSession::key_in_condition(int diet) {
    Operation op(*this);
    if (diet == 2 && panel.CheckBoxDiet2) set_diet2(false);
    if (panel.CheckBoxDiet3) set_diet3(false);
}

void BroilerSession::reset_feeds() {
    Operation op(*this);
    if (!started_) return;
    CheckBoxForcedReq = false;
    if (panel.FeedSequence >= 1) {
        try {
            panel.fill(tables_->plans[panel.FeedSequence], tables_->feeds, P_dig, systems_);
        } catch (const Error& e) {
            message(e.what(), "Error", SessionMessage::Error);
            return;
        }
        unforced_.take(panel);
    }
    picked_.reset();
    simulation5();
    redraw();
}

void BroilerSession::set_energy_system(int sys) {
    Operation op(*this);
    panel.ComboBoxNE = sys;
    if (panel.FeedSequence >= 1) panel.NEFuncLabel(systems_);
}

// ---------------------------------------------------------------------------
// The composition slider

std::optional<SliderSetup> BroilerSession::pick(int tag) {
    Operation op(*this);
    RunView v;
    if (const BroilerRun* r = run()) {
        v.duration = r->duration;
        v.Agemm.assign(static_cast<std::size_t>(r->duration) + 1, 0);
        v.BW.assign(static_cast<std::size_t>(r->duration) + 1, 0);
        for (int d = 1; d <= r->duration; ++d) {
            v.Agemm[static_cast<std::size_t>(d)] = r->s.Agemm[d];
            v.BW[static_cast<std::size_t>(d)] = r->s.BW[d];
        }
    }
    std::optional<SliderSetup> s;
    try {
        s = panel.slider_setup(tag, limits, v);
    } catch (const Error& e) {
        report_failure(e.what());
        return std::nullopt;
    }
    if (s) {
        picked_ = s;
        panel.cur_val_e = s->cur;
    }
    return s;
}

int BroilerSession::picked_position() const {
    if (!picked_) return 0;
    return trackPosition(picked_->cur, picked_->L, picked_->U, composition_track_width);
}

int BroilerSession::value_position() const {
    if (!picked_) return 0;
    return trackPosition(panel.cur_val_e, picked_->L, picked_->U, composition_track_width);
}

bool BroilerSession::move_slider(int position) {
    Operation op(*this);
    if (!picked_) return false;
    const int tag = picked_->tag;
    const DietPanel before = panel;
    const double value = trackValue(position, picked_->L, picked_->U, composition_track_width);
    // A switch moved while the box is ticked is forced from the diets before
    // any forcing, as a switch typed is.
    const bool reforce = decode_tag(tag).condition && CheckBoxForcedReq;
    if (reforce) unforced_.restore(panel);
    panel.move_slider(tag, value);
    const bool ok = simulation5();
    if (!ok && run_failed_) {
        // A value at which the run fails is refused: the diets keep the values of the last run.
        panel = before;
        return false;
    }
    redraw();
    // A diet value moved is the user's: the diets the forcing starts from
    // take it too.
    unforced_.move_slider(tag, value);
    if (reforce) CheckBoxForcedReqClick();
    panel.NEFuncLabel(systems_);
    return ok;
}

// ---------------------------------------------------------------------------
// Forcing the diets to the requirements

void BroilerSession::set_forcing(bool on) {
    Operation op(*this);
    if (CheckBoxForcedReq == on) return;
    // A refused tick leaves the diets as they were before it, also where the
    // forcing was to start from other diets than those shown.
    std::optional<BeforeForcing> before;
    if (on && !in_MinN_) before = before_forcing();
    CheckBoxForcedReq = on;
    // Ticked, the forcing starts from the diets as the user set them (the
    // run is made again when the forced contents of an earlier tick go).
    if (on && unforced_.tick(panel)) simulation5();
    force_or_refuse(before ? &*before : nullptr);
}

BroilerSession::BeforeForcing BroilerSession::before_forcing() const { return {panel, picked_, runs_}; }

void BroilerSession::refused(const BeforeForcing* before) {
    if (before && !in_MinN_) {
        // Every value as it was, to the last digit: the diets' stored values
        // and texts, the pick and the slider's value (not read back from its
        // edit), and the run of those diets.
        panel = before->panel;
        picked_ = before->picked;
        if (runs_ != before->runs) simulation5();
        redraw();
    } else {
        redraw();
        if (picked_) pick(picked_->tag);
    }
    // A search reports its refusal once, when it has put everything back; a
    // run that failed on the forced diets was reported when it failed.
    if (!in_MinN_ && !refusal_.empty()) message(refusal_, "");
}

bool BroilerSession::force_diets() {
    // Nothing simulated yet: nothing to force to.
    const BroilerRun* r = run();
    if (!r) return true;
    const AaTable& body = r->AaBody;
    const AaTable& eff = r->kAA;
    const bool on[4] = {false, true, panel.CheckBoxDiet2, panel.CheckBoxDiet2 && panel.CheckBoxDiet3};
    auto start_day = [](const BroilerRun& x, int d) { return d == 1 ? 1 : x.napk[d]; };
    // The caller puts everything back and says why.
    auto refuse = [&](const std::string& text) {
        refusal_ = text;
        CheckBoxForcedReq = false;
        return false;
    };

    // Every active diet is checked before any changes; crude protein, starch
    // and residue come from the run before the forcing.
    EnergyNeutral balance[4];
    bool force[4] = {false, false, false, false};
    double arginine1 = 0;  // diet 1's arginine: the largest need of its phase
    try {
        for (int d = 1; d <= 3; ++d) {
            if (!on[d]) continue;
            const int dn = start_day(*r, d);
            if (dn == 0) {
                log_.add("Diet " + std::to_string(d) + " is not forced: its phase did not start");
                continue;
            }
            const double cpd = panel.number(d, rCP, true);
            const double cp = requirement(r->s.PotPD[dn], body[1], eff[1], r->s.AA_m[1][dn], cpd, r->s.FI_actual[dn], dn);
            const DietColumn& c = panel.diet[static_cast<std::size_t>(d)];
            const double OM = strtofloatSajat(c.OM), CF = panel.number(d, rCF), SU = panel.number(d, rSU);
            balance[d] = energy_neutral({OM, panel.number(d, rOMD, true), CF, panel.number(d, rCF, true), SU, c.CP, c.ST, cpd},
                                        cp, CoefNEc);
            if (d == 1) {
                auto arg = [&](int day) {
                    return requirement(r->s.PotPD[day], body[13], eff[13], r->s.AA_m[13][day],
                                       panel.number(1, rArg, true), r->s.FI_actual[day], day);
                };
                const double first = arg(1);
                arginine1 = first;
                const int end = on[2] ? r->napk[2] - 1 : r->duration;
                for (int day = 2; day <= end; ++day) arginine1 = std::max(arginine1, arg(day));
                // The crude protein rises with the arginine, and the residue falls with it.
                balance[1].CP += arginine1 - first;
                balance[1].RE = OM - CF - balance[1].CP - balance[1].ST - SU;
            }
            if (balance[d].RE < 0) return refuse(kNegativeResidue);
            if (balance[d].ST < 0) return refuse(kNegativeStarch);
            force[d] = true;
        }
    } catch (const Error& e) {
        if (in_MinN_ && !dynamic_cast<const ModelError*>(&e)) throw;
        return refuse(std::string("Forcing the AA and P contents to meet the required values\r\nis not possible: ") +
                      e.what() + " No change happened.");
    }

    // Each diet in turn, on the requirements of the bird fed the diets forced
    // before it; a failure on the way leaves the caller to put them back.
    try {
        for (int d = 1; d <= 3; ++d) {
            if (!force[d]) continue;
            const BroilerRun& x = *run();
            const int dn = start_day(x, d);
            if (dn == 0) {
                log_.add("Diet " + std::to_string(d) + " is not forced: its phase did not start");
                continue;
            }
            DietColumn& c = panel.diet[static_cast<std::size_t>(d)];
            for (int k = 2; k <= 13; ++k) {
                const int code = code_of_aa_row(k);
                const double req = d == 1 && k == 13 ? arginine1
                                                     : requirement(x.s.PotPD[dn], body[k], eff[k], x.s.AA_m[k][dn],
                                                                   panel.number(d, code, true), x.s.FI_actual[dn], dn);
                c.AA[static_cast<std::size_t>(k)] = req;
                c.content[static_cast<std::size_t>(code)] = format_float("%5.2f", req);
            }
            c.CP = c.elozoCP = balance[d].CP;
            c.content[rCP] = c.content[rCPdup] = format_float("%6.1f", c.CP);
            c.ST = c.elozoST = balance[d].ST;
            c.content[rST] = format_float("%5.1f", c.ST);
            c.REv = c.elozoRE = balance[d].RE;
            c.RE = format_float("%5.1f", c.REv);
            c.content[rP] = format_float(
                "%5.2f", P_requirement(x.s.dig_Preq_day[dn], panel.number(d, rP, true), x.s.FI_actual[dn], dn));
            if (!run_or_report(!in_MinN_)) throw ModelError("The bird could not be simulated with the forced diet");
        }
    } catch (const Error& e) {
        if (in_MinN_) throw;
        report_failure(e.what());
        refusal_.clear();
        CheckBoxForcedReq = false;
        return false;
    }
    return true;
}

void BroilerSession::CheckBoxForcedReqClick() { force_or_refuse(nullptr); }

void BroilerSession::force_or_refuse(const BeforeForcing* before) {
    Operation op(*this);
    if (!started_) return;
    if (CheckBoxForcedReq) {
        std::optional<BeforeForcing> now;
        if (!before && !in_MinN_) now = before_forcing();
        if (!force_diets()) {
            refused(before ? before : now ? &*now : nullptr);
            return;
        }
        unforced_.forced(panel);
        // The energy values follow the forced contents.
        panel.NEFuncLabel(systems_);
    }
    redraw();
    if (picked_) pick(picked_->tag);
}

// ---------------------------------------------------------------------------
// The switch-point search

int BroilerSession::condition_kind(int diet) const { return panel.condition_kind(diet); }
void BroilerSession::set_condition_kind(int diet, int kind) { panel.set_condition_kind(diet, kind); }
bool BroilerSession::condition_blank(int diet) const { return panel.condition_blank(diet); }
int BroilerSession::condition_value(int diet) const { return panel.condition_value(diet); }
void BroilerSession::set_condition_value(int diet, int value) { set_condition_text(diet, std::to_string(value)); }
void BroilerSession::set_diet(int diet, bool on) {
    const bool box = diet == 2 ? panel.CheckBoxDiet2 : panel.CheckBoxDiet3;
    if (box == on) return;
    diet == 2 ? set_diet2(on) : set_diet3(on);
}
void BroilerSession::simulate() {
    if (!run_or_report(false)) throw ModelError("There is no bird, plan or simulation length to simulate");
}
double BroilerSession::BW(int day) const { return current_->s.BW[day]; }
int BroilerSession::Agemm(int day) const { return current_->s.Agemm[day]; }
int BroilerSession::duration() const { return current_->duration; }
int BroilerSession::napk2() const { return current_->napk[2]; }

SwitchSearchResult BroilerSession::minimize_N(const SearchProgress& progress) {
    Operation op(*this);
    SwitchSearchResult r;
    if (!have_run_) {
        r.outcome = SearchOutcome::Failed;
        r.error = "Nothing has been simulated";
        return r;
    }
    // What a cancel restores.
    const DietPanel panel_before = panel;
    const bool forced_before = CheckBoxForcedReq;
    const auto run_before = std::make_unique<BroilerRun>(*current_);
    const std::string id_before = simulated_id_;
    const std::optional<SliderSetup> picked_before = picked_;
    const UnforcedDiets unforced_before = unforced_;
    refusal_.clear();
    in_MinN_ = true;
    try {
        r = search_switch_points(*this, broiler_switch_search, progress);
    } catch (...) {
        in_MinN_ = false;
        throw;
    }
    in_MinN_ = false;
    if (r.outcome != SearchOutcome::Done) {
        // Nothing of a search that did not end stays (cancelled, refused, or
        // a run that failed on the way): the diets, the switch values, the
        // forcing and the run are as they were.
        panel = panel_before;
        CheckBoxForcedReq = forced_before;
        // So are the diets the next forcing starts from.
        unforced_ = unforced_before;
        *current_ = *run_before;
        simulated_id_ = id_before;
        // The pick as it was, with the value the slider had put there.
        picked_ = picked_before;
        if (r.outcome == SearchOutcome::Refused) message(kSearchRefused + refusal_, "Warning");
        if (r.outcome == SearchOutcome::Failed) message(kSearchFailed, "Warning");
    }
    redraw();
    if (panel.FeedSequence >= 1) panel.NEFuncLabel(systems_);
    return r;
}

// ---------------------------------------------------------------------------
// Climate

bool BroilerSession::set_all_temperatures(const std::string& t) {
    Operation op(*this);
    if (!nutrient::set_all_temperatures(climate, t)) return false;
    simulation5();
    redraw();
    return true;
}

RangeOutcome BroilerSession::set_temperature_range(RangeTexts& texts) {
    Operation op(*this);
    const BroilerRun* r = run();
    const int first = r && r->duration > 0 ? r->s.Agemm[1] : 1;
    const int last = r && r->duration > 0 ? r->s.Agemm[r->duration] : 0;
    const RangeOutcome o = nutrient::set_temperature_range(climate, texts, first, last, broiler_climate);
    if (o == RangeOutcome::Incorrect) message(age_range_refusal(first, last), "");
    if (o == RangeOutcome::Set) {
        simulation5();
        redraw();
    }
    return o;
}

void BroilerSession::reset_temperatures() {
    Operation op(*this);
    climate = readTempFile_rs(broiler_climate);
    simulation5();
    redraw();
}

// ---------------------------------------------------------------------------
// The file

void BroilerSession::save(const std::filesystem::path& file, char decimal_separator) const {
    const BroilerRun* r = run();
    if (!r) throw ModelError("Nothing has been simulated yet");
    Simulwrite(file, simulated_id_, *r, store_.measured ? &measured_ : nullptr, decimal_separator);
}

}  // namespace kv::broiler
