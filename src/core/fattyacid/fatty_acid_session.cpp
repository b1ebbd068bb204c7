/*
 * Holds what the fatty-acid window works on: the feed and plan tables, the list of fitted pigs,
 * the chosen plan, the sliders and the last complete run. initialise fills the tables and the list
 * and ends in use_plan, which derives everything that depends on the plan. select, reset and
 * move_slider go through run_and_take, which makes the charts from a run only once it has
 * succeeded. The follow_ methods, refresh and drop_cleared_pigs bring this state in line with
 * changes made elsewhere and return a sentence for the user, empty when there is nothing to say.
 */
#include "fattyacid/fatty_acid_session.h"

#include <cmath>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/text_file.h"
#include "fattyacid/fatty_acid_file.h"
#include "feeds/feed_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/ini_file.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::fattyacid {

// The data set's name is part of the key, so each data set remembers its own plan.
std::string biphase_key(const std::string& data_set) { return fitting::biphase_key_prefix + data_set; }

int LoadFromIniFeedSq(const std::filesystem::path& folder, const std::string& data_set, std::string* unread) {
    return fitting::read_settings(folder, unread)
        .read_integer(fitting::ini_section, biphase_key(data_set), default_biphase_plan);
}

std::string SaveToIniFeedSq(const std::filesystem::path& folder, const std::string& data_set, int index) {
    return fitting::change_settings(folder, [&](fitting::IniFile& ini) {
        ini.write_integer(fitting::ini_section, biphase_key(data_set), index);
    });
}

namespace {

// "from age 90" or "from 65 kg body weight": when the second diet starts.
std::string switch_condition(const PreparedPlan& p) {
    if (p.SFP2 == 1) return " from age " + std::to_string(p.TC2);
    if (p.SFP2 == 2) return " from " + std::to_string(p.TC2) + " kg body weight";
    return {};
}

// A whole number of days from a table entry.
int whole_days(double v, const char* what, const std::string& id) {
    // The test must come before the cast, which is undefined for a double that int cannot hold.
    // The fraction is dropped, not rounded: 70.9 gives 70.
    if (!std::isfinite(v) || std::fabs(v) > 1e6)
        throw ModelError("The " + std::string(what) + " of pig " + id + " is not a usable number of days");
    return static_cast<int>(std::trunc(v));
}

}  // namespace

FattyAcidSession::FattyAcidSession(Store& store, std::string Animal_fname, std::filesystem::path folder)
    : store_(store),
      Animal_fname_(std::move(Animal_fname)),
      folder_(std::move(folder)),
      result_(std::make_unique<FattyAcidResult>()) {}

FattyAcidSession::~FattyAcidSession() = default;

void FattyAcidSession::initialise() {
    // Set again only at the very end: when a table cannot be read, the exception leaves the
    // session uninitialised, and require_biphase then refuses to select a pig or write the file.
    initialised_ = false;
    current_row_ = 0;
    forget_run();
    FeedSequence_ = 0;
    plan_ = {};
    plan_ok_ = false;
    used_Lys_ = 0;
    pigs_.clear();
    feeds_unread_.clear();

    read_plans_file(folder_ / std::string(feedsequenceplans_csv_name), PlanT_, sequence_size_, false);
    store_.sequence_size = sequence_size_;
    sheets_ = PigSheets::builtin();
    read_tool_feed_table(folder_ / std::string(feed_csv_name), FeedColumns::all, feedT_, &feed_count_);
    unread_lines_ = unread_feeds_message(feedT_, feed_count_);

    // Store rows count from 1 and blank IDs are skipped, so grid row and store row can differ; k
    // goes along as par_row for drop_cleared_pigs to find the fit again.
    const int rows = std::min(store_.ParT_size, max_animal_no);
    for (int k = 1; k <= rows; ++k)
        if (!store_.ParIDT[k].empty())
            pigs_.push_back({k, store_.ParIDT[k], store_.ParT[k], store_.ParLimitT[k], store_.ParMadeUnderT[k], {}});
    names_ = animal_names(store_.ID_List);
    judge_limits();

    // Comes after the tables, the list and the names, because for a plan with a switch use_plan
    // simulates the listed pigs to count those that reach it.
    use_plan(LoadFromIniFeedSq(folder_, Animal_fname_, &settings_unread_));
    initialised_ = true;
}

// current_row_ stays, so that a follow_ method can select the same pig again. result_ stays too,
// but with sliders_set_ false no_run_note does not speak of it.
void FattyAcidSession::forget_run() {
    charts_ = {};
    too_much_ = false;
    sliders_ = {};
    sliders_set_ = false;
}

void FattyAcidSession::use_plan(int index) {
    FeedSequence_ = index >= 1 && index <= sequence_size_ ? index : 0;
    // Cleared before the early returns and before decode, so that a plan refused on the way leaves
    // plan_ok_ false and biphase() says no.
    plan_ = {};
    plan_ok_ = false;
    plan_unread_.clear();
    used_Lys_ = 0;
    pigs_reaching_switch_ = 0;
    if (FeedSequence_ == 0) return;
    // A plan that needs a feed whose line does not read runs nothing, and
    // no_run_note says why.
    plan_unread_ = plan_unread_feed(PlanT_[FeedSequence_], FeedTableView(feedT_.begin(), static_cast<std::size_t>(feed_count_)));
    if (!plan_unread_.empty()) return;
    plan_ = PreparedPlan::decode(PlanT_[FeedSequence_]);
    plan_ok_ = true;
    const int f = plan_.Diet1;
    used_Lys_ = f >= 1 && f <= feed_count_ ? feedT_[f].LysT : 0;
    // Last, since the runs it makes need plan_ok_ and used_Lys_.
    pigs_reaching_switch_ = count_pigs_reaching_switch();
}

// The switch comes on a day of the first diet, which the sliders do not
// change: one run of each pig with the feed's values tells.
int FattyAcidSession::count_pigs_reaching_switch() const {
    // Testing Diet2 here keeps second_feed() below, which is outside the try, from throwing for a
    // number outside the table.
    if (!biphase() || plan_.Diet2 < 1 || plan_.Diet2 > feed_count_) return 0;
    DietSliders table;
    table.SliderInit(second_feed());
    auto r = std::make_unique<FattyAcidResult>();
    int n = 0;
    for (const FittedPig& pig : pigs_) {
        try {
            run(table, pig, *r);
        } catch (const Error&) {
            continue;  // told when the pig is selected
        }
        if (r->FA_started) ++n;
    }
    return n;
}

std::string FattyAcidSession::refresh() {
    // When the data set now chosen has no fits, the list and charts shown are kept and only a
    // message goes back.
    if (initialised_ && !fitting::fits_of_current_data_set(store_, Species::pig))
        return pigs_.empty() ? fitting::nothing_fitted_message(store_.Animal_fname)
                             : fitting::unfitted_data_set_message(Animal_fname_, store_.Animal_fname);
    // The plan chosen in the window stays, also for another data set.
    const bool keep = initialised_;
    // Saved first because initialise resets FeedSequence_ and takes the plan remembered for the
    // data set. A choice beyond the table just read becomes 0 in use_plan.
    const int chosen = FeedSequence_;
    Animal_fname_ = store_.Animal_fname;
    initialise();
    if (keep) use_plan(chosen);
    return {};
}

std::vector<std::string> FattyAcidSession::loadCombobox() const {
    // The leading prompt makes item n plan n, and item 0 no plan, as use_plan expects.
    std::vector<std::string> items{fitting::select_plan_item};
    for (int n = 1; n <= sequence_size_; ++n) items.push_back(PlanT_[n][2]);
    return items;
}

void FattyAcidSession::choose_plan(int index) {
    // The charts show a run of the plan chosen or nothing: the run of the
    // plan before is gone, also when this one is refused.
    forget_run();
    use_plan(index);
    // Refused, it is not remembered, as a plan whose fields do not read.
    if (!plan_unread_.empty()) throw ModelError(plan_unread_);
    // FeedSequence_ rather than index is saved, so a number outside the table is remembered as 0.
    store_.notices.post(SaveToIniFeedSq(folder_, Animal_fname_, FeedSequence_));
}

std::string FattyAcidSession::follow_plan_change(const PlanChange& change, const PlanTable& plans, int size) {
    if (!initialised_) return {};
    PlanT_ = plans;
    sequence_size_ = size;
    // A plan the change does not touch keeps its run and charts; only its number may shift.
    if (!change.touches(FeedSequence_)) {
        FeedSequence_ = change.plan_after(FeedSequence_);
        return {};
    }
    forget_run();
    const std::string said = plan_change_sentence(change);
    if (change.kind == PlanChange::Kind::deleted) {
        use_plan(0);
        return said + ".";  // no_run_note() says that nothing is simulated, and what to choose
    }
    use_plan(change.plan);
    // select would throw without a switch, and without a selected pig there is nothing to run
    // again.
    if (!biphase() || current_row_ < 1) return said + ".";
    select(current_row_);
    return said + ": the charts show pig " + names_(pigs_[static_cast<std::size_t>(current_row_ - 1)].id) +
           " under its new diets, the sliders those of its second diet.";
}

std::string FattyAcidSession::follow_feed_change(const FeedChange& change) {
    if (!initialised_) return {};
    try {
        read_tool_feed_table(folder_ / std::string(feed_csv_name), FeedColumns::all, feedT_, &feed_count_);
        // A renumbering changes the feed numbers inside the plans, so both tables must be read
        // together.
        if (change.renumbers_plans()) {
            read_plans_file(folder_ / std::string(feedsequenceplans_csv_name), PlanT_, sequence_size_, false);
            store_.sequence_size = sequence_size_;
        }
    } catch (const Error& e) {
        // run() throws this text while it is set, so feeds and plans that may no longer match are
        // not simulated. initialise or a later successful read clears it.
        feeds_unread_ = feeds_not_read_again(change, e.what()) + " Nothing is simulated until Refresh reads them.";
        forget_run();
        return feeds_unread_;
    }
    feeds_unread_.clear();
    // Lines of feed.csv that do not read are said after what the change did.
    unread_lines_ = unread_feeds_message(feedT_, feed_count_);
    const auto with_unread = [&](std::string said) {
        return unread_lines_.empty() ? said : said.empty() ? unread_lines_ : said + "\r\n" + unread_lines_;
    };
    if (FeedSequence_ > sequence_size_) use_plan(0);
    if (FeedSequence_ < 1 || !change.changes_diets(PlanT_[FeedSequence_])) {
        // The same diets under the numbers that follow a delete.
        if (plan_ok_) plan_ = PreparedPlan::decode(PlanT_[FeedSequence_]);
        return with_unread({});
    }
    forget_run();
    // The plan number is the same, but the lysine, the unread-feed check and the count of pigs
    // depend on the feed values.
    use_plan(FeedSequence_);
    const std::string said =
        feed_change_sentence(change) + ", and the plan \"" + PlanT_[FeedSequence_][2] + "\" feeds it";
    if (!biphase() || current_row_ < 1) return with_unread(said + ".");
    select(current_row_);
    return with_unread(said + ": the charts show pig " + names_(pigs_[static_cast<std::size_t>(current_row_ - 1)].id) +
                       " under its new values, the sliders those of its second diet.");
}

std::string FattyAcidSession::drop_cleared_pigs(const std::string& why) {
    if (!initialised_) return {};
    const std::size_t listed = pigs_.size();
    if (listed == 0) {
        // Nothing listed to drop: the data set named is still the one
        // Refresh lists the pigs of, also after another one was chosen.
        if (Animal_fname_ == store_.Animal_fname) return {};
        Animal_fname_ = store_.Animal_fname;
        return fitting::cleared_why_sentence(why) + ": this window lists no pig. Press Refresh once pigs of " + Animal_fname_ + " are fitted.";
    }
    std::vector<FittedPig> kept;
    int current = 0;
    for (std::size_t i = 0; i < listed; ++i) {
        const FittedPig& pig = pigs_[i];
        if (!fitting::still_fitted(store_, Species::pig, Animal_fname_, pig.par_row, pig.id)) continue;
        kept.push_back(pig);
        // Rows count from 1, so i + 1 is the old row and kept.size() the new one: of five pigs
        // with row 4 selected, dropping the second makes it row 3. It stays 0 when the selected
        // pig is dropped.
        if (static_cast<int>(i) + 1 == current_row_) current = static_cast<int>(kept.size());
    }
    if (kept.size() == listed) return {};
    const std::size_t gone = listed - kept.size();
    pigs_ = std::move(kept);
    current_row_ = current;
    if (current_row_ == 0) {
        // The selected pig left: nothing of its run stays on the charts.
        charts_ = {};
        too_much_ = false;
    }
    // The count covered the dropped pigs as well, and switch_note relies on it.
    pigs_reaching_switch_ = count_pigs_reaching_switch();
    // No pig of the data set before is listed: the data set shown is the
    // one Refresh lists the pigs of.
    if (pigs_.empty()) Animal_fname_ = store_.Animal_fname;
    if (pigs_.empty())
        return fitting::cleared_why_sentence(why) + ": " +
               (gone == 1 ? std::string("the pig this window listed has")
                          : "the " + std::to_string(gone) + " pigs this window listed have") +
               " no fit any more, so it lists, draws and saves none. Press Refresh once pigs are fitted again.";
    return fitting::cleared_why_sentence(why) + ": " + std::to_string(gone) + " of the " + std::to_string(listed) + " pigs this window listed " +
           (gone == 1 ? "has" : "have") + " no fit any more, so it lists, draws and saves only the " +
           std::to_string(pigs_.size()) + " still fitted.";
}

std::string FattyAcidSession::refitted_note() const {
    if (!initialised_) return {};
    std::vector<fitting::CopiedFit> listed;
    listed.reserve(pigs_.size());
    for (const FittedPig& pig : pigs_) listed.push_back({pig.par_row, pig.id, pig.par});
    return fitting::refitted_note(fitting::refitted_animals(store_, Species::pig, Animal_fname_, listed), "pigs",
                                  names_);
}

// plan_ok_ is needed besides the number, as a refused plan keeps its number while plan_ is blank.
bool FattyAcidSession::biphase() const { return FeedSequence_ > 0 && plan_ok_ && plan_.SFP2 != 0; }

std::string FattyAcidSession::plan_refusal() const {
    if (biphase()) return {};
    // A plan that needs an unread feed may well have a switch: the line is
    // what keeps it from running.
    if (!plan_unread_.empty()) return plan_unread_;
    return biphase_message;
}

std::string FattyAcidSession::no_run_note() const {
    if (!initialised_) return {};
    if (!feeds_unread_.empty()) return feeds_unread_;
    // Ahead of the tests below: such a plan has plan_ok_ false and would otherwise be said to have
    // no second diet.
    if (!plan_unread_.empty()) return plan_unread_;
    if (biphase()) {
        // sliders_set_ tells that result_ is a run the window has taken over; once its FA_started
        // is set there are points to show.
        if (current_row_ < 1 || !sliders_set_ || result_->FA_started) return {};
        const FattyAcidResult& r = *result_;
        const int last = r.simlength;
        return "Nothing to show: pig " + names_(pigs_[static_cast<std::size_t>(current_row_ - 1)].id) +
               " does not reach the second diet of the plan \"" + PlanT_[FeedSequence_][2] + "\"" +
               switch_condition(plan_) + "; its simulation ends at age " + std::to_string(r.Agemm[last]) + " with " +
               format_float("%.1f", r.BW[last], decimal_separator()) + " kg.";
    }
    if (FeedSequence_ == 0) return "Nothing is simulated: choose a feed sequence plan with a second diet.";
    return "Nothing is simulated: the plan \"" + PlanT_[FeedSequence_][2] +
           "\" has no second diet. Choose a plan with a diet switch.";
}

std::string FattyAcidSession::switch_note() const {
    if (!initialised_ || !biphase() || pigs_.empty() || pigs_reaching_switch_ > 0) return {};
    return "No pig of the list reaches the second diet of the plan \"" + PlanT_[FeedSequence_][2] + "\"" +
           switch_condition(plan_) +
           " within its simulated days, so there are no fatty acids of the body fat to show. Choose a plan whose "
           "diet switch the pigs reach.";
}

void FattyAcidSession::require_biphase() const {
    if (!initialised_) throw ModelError("The fatty-acid window has not read its tables");
    if (!biphase()) throw ModelError(plan_refusal());
}

void FattyAcidSession::judge_limits() {
    const fitting::LimitsInUse now = fitting::limits_in_use(store_, Species::pig, folder_);
    limits_now_ = now.texts;
    for (FittedPig& p : pigs_) p.outside = fitting::outside_sides(fitting::parameters_of(p.par), now.values);
}

fitting::FitCell FattyAcidSession::cell(int r, int k) const {
    // r is not checked here: grid_cells throws for a row outside the list, and the note and
    // warning methods return nothing before they get here.
    const FittedPig& p = pigs_[static_cast<std::size_t>(r - 1)];
    const char sep = decimal_separator();
    return fitting::fit_cell(format_float(k == 1 ? "%8.6f" : "%8.4f", p.par[k], sep), p.limits, p.outside, k,
                             limits_now_, p.made_under.get(), Species::pig, sep);
}

std::array<std::string, 7> FattyAcidSession::grid_cells(int r) const {
    if (r < 1 || r > pig_count())
        throw RangeError("Grid row " + std::to_string(r) + " outside 1.." + std::to_string(pig_count()));
    const auto parameter = [&](int k) { return cell(r, k).text; };
    // Columns 0 and 1 are row number and name, so parameter k stands in column k + 1, which is why
    // the note and the warning ask for c - 1.
    return {std::to_string(r), names_(pigs_[static_cast<std::size_t>(r - 1)].id), parameter(1), parameter(2),
            parameter(3), parameter(4), parameter(5)};
}

std::string FattyAcidSession::grid_cell_note(int c, int r) const {
    if (c < 2 || c > 6 || r < 1 || r > pig_count()) return {};
    return cell(r, c - 1).note;
}

std::string FattyAcidSession::grid_cell_warning(int c, int r) const {
    if (c < 2 || c > 6 || r < 1 || r > pig_count()) return {};
    return cell(r, c - 1).warning;
}

const feed_type& FattyAcidSession::second_feed() const {
    const int f = plan_.Diet2;
    // Tested before the range, whose message would read 1..0 for an empty table.
    if (feed_count_ == 0) throw ModelError(no_feed_refusal);
    if (f < 1 || f > feed_count_)
        throw ModelError("Feed number " + std::to_string(f) + " of the feed sequence plan is outside the feed table (1.." +
                         std::to_string(feed_count_) + ")");
    if (feedT_[f].unread_line > 0) throw ModelError(unread_feed_refusal(f, feedT_[f]));
    return feedT_[f];
}

// Writes only to r and throws on failure, so counting and saving can use it without touching the
// run on show.
void FattyAcidSession::run(const DietSliders& sliders, const FittedPig& pig, FattyAcidResult& r) const {
    if (!feeds_unread_.empty()) throw ModelError(feeds_unread_);
    // Feed f is feedT_[f] here and element f - 1 of the view, which counts from 0.
    const FattyAcidModel model(sheets_, FeedTableView(feedT_.begin(), static_cast<std::size_t>(feed_count_)),
                               PlanT_, FeedSequence_);
    const ParRow& p = pig.par;
    const GrowthParameters X{p[1], p[2], p[3], p[4], p[5]};
    const std::string name = names_(pig.id);
    const RunSpan span = RunSpan::of(whole_days(p[8], "first age", name), whole_days(p[9], "simulation length", name));
    model.FuncBase(X, span, sliders.inputs(used_Lys_), r);
}

void FattyAcidSession::run_and_take(int row, const DietSliders& sliders) {
    ++runs_;
    if (!scratch_) scratch_ = std::make_unique<FattyAcidResult>();
    // The run goes into scratch_, so if it throws, result_, the row, the sliders and the charts
    // still belong together. The swap then keeps the old result's memory for the next run.
    run(sliders, pigs_[static_cast<std::size_t>(row - 1)], *scratch_);
    // Complete: the run and what it was run with are the window's now.
    std::swap(result_, scratch_);
    current_row_ = row;
    sliders_ = sliders;
    sliders_set_ = true;
    too_much_ = result_->Fatty_acids_too_much;
    charts_ = fatty_acid_charts(*result_);
}

void FattyAcidSession::select(int r) {
    require_biphase();
    if (r < 1 || r > pig_count())
        throw RangeError("Grid row " + std::to_string(r) + " outside 1.." + std::to_string(pig_count()));
    const FittedPig& pig = pigs_[static_cast<std::size_t>(r - 1)];
    // Read before the run but stored in records_ only after it, so that a failed read or run
    // leaves the pig shown with its own records.
    fitting::AnimalRecords records;
    if (store_.measured)
        records = fitting::read_animal_records(fitting::parse_data_records(read_data_set(Animal_fname_, folder_)),
                                               pig.id, Species::pig);
    DietSliders sliders;
    sliders.SliderInit(second_feed());
    run_and_take(r, sliders);
    if (store_.measured) records_ = std::move(records);
}

void FattyAcidSession::reset() {
    require_biphase();
    // With no pig selected there is nothing to run; otherwise the row and its records stay and
    // only the sliders go back to the feed's values.
    if (current_row_ < 1) return;
    DietSliders sliders;
    sliders.SliderInit(second_feed());
    run_and_take(current_row_, sliders);
}

bool FattyAcidSession::move_slider(int k, int position) {
    // The move is tried on a copy: when the run throws, sliders_ keeps the values that belong to
    // the charts.
    DietSliders moved = sliders_;
    if (!moved.move_to_position(k, position)) return false;
    // After drop_cleared_pigs has removed the selected pig, a slider still moves but no run
    // follows, and false says that the charts are unchanged.
    if (current_row_ < 1 || !biphase()) {
        sliders_ = moved;
        return false;
    }
    run_and_take(current_row_, moved);
    return true;
}

std::string FattyAcidSession::simulated_values_text() const {
    require_biphase();
    const bool measured = store_.measured;
    const char sep = decimal_separator();
    // The same flag rules the header and the lines below, which keeps the columns aligned.
    std::vector<std::string> lines{fatty_acid_file_header(measured)};
    fitting::DataRows data;
    if (measured) data = fitting::parse_data_records(read_data_set(Animal_fname_, folder_));
    const feed_type& feed = second_feed();
    auto r = std::make_unique<FattyAcidResult>();
    for (const FittedPig& pig : pigs_) {
        DietSliders table;
        table.SliderInit(feed);
        // Each pig runs on the feed's table values, whatever the sliders show. An error is not
        // caught here, unlike in the count, so one failing pig stops the whole text instead of
        // leaving a gap.
        run(table, pig, *r);
        fitting::AnimalRecords rec;
        if (measured) rec = fitting::read_animal_records(data, pig.id, Species::pig);
        auto pig_lines = fatty_acid_file_lines(pig.id, *r, measured ? &rec : nullptr, sep);
        lines.insert(lines.end(), std::make_move_iterator(pig_lines.begin()), std::make_move_iterator(pig_lines.end()));
    }
    return join_lines_crlf(lines);
}

void FattyAcidSession::Simulwrite(const std::filesystem::path& file) const {
    // The text is complete before the file is touched, so a failed run leaves an existing file as
    // it was.
    write_file_atomic(file, simulated_values_text());
}

}  // namespace kv::fattyacid
