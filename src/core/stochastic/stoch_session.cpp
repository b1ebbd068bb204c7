/*
 * Holds the state behind the stochastic window: the plans and feeds read from files, the pigs
 * copied from the store, their simulated runs and the last quantile bands. read_inputs has to run
 * before DataInit, which builds the table, the model and the runs; BitBtnSaveClick then resamples
 * the included pigs. Later changes of plans, feeds or fits arrive through the follow and drop
 * methods. These leave the remaining runs as they were computed and return a sentence saying what
 * no longer matches, or an empty string when there is nothing to say.
 */
#include "stochastic/stoch_session.h"

#include <chrono>

#include "app/format.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/fitted_data_set.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::stochastic {

// The tick count is split into its low and high 32 bits so that both halves enter the seed. The
// seed is not returned, so the caller cannot repeat the draws from it.
RandomEngine clock_seeded_engine() {
    const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seq{static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) >> 32)};
    return RandomEngine(seq);
}

namespace {

std::string pigs_text(int n) { return std::to_string(n) + (n == 1 ? " pig" : " pigs"); }

// Parameter k of a row as the table writes it: Precocity "%8.6f", the others "%8.4f".
std::string parameter_text(const PigRow& row, int k, char sep) {
    return format_float(k == 1 ? "%8.6f" : "%8.4f", row[k], sep);
}

}  // namespace

namespace {

std::string include_more() {
    return "Include more pigs (a click on a row of the table, a point of a scatter plot or a line of a simulation "
           "chart), then start the resampling again.";
}

std::string fit_more() {
    return "Fit at least " + std::to_string(min_pigs) + " pigs in the parameter estimation, then press Refresh.";
}

}  // namespace

// With 9 pigs listed, 4 included and 3 drawable, the text says that 1 of them could not be
// simulated and advises including more. Once the listed pigs are all included, a click cannot
// help, and the advice is to fit more.
std::string too_few_to_resample_message(int included, int drawable, int listed) {
    std::string text = "Resampling needs at least " + std::to_string(min_pigs) + " included pigs, and " +
                       (included == 1 ? "1 pig is" : std::to_string(included) + " pigs are") + " included";
    if (drawable < included) text += " (" + std::to_string(included - drawable) + " of them could not be simulated)";
    if (included < listed) return text + ". " + include_more();
    return text + ", every pig this window lists. " + fit_more();
}

// An empty table also has no included pig, so it is tested first to get its own reason. The last
// case is reached when pigs are included but none has a complete run.
std::string nothing_to_resample_message(int listed, int included) {
    // Left without a full stop because the last case continues the sentence.
    const std::string needs = " Resampling needs at least " + std::to_string(min_pigs) + " included pigs";
    if (listed == 0)
        return std::string(nothing_to_do_message) + " This window lists no pig: the fits of its pigs were cleared." +
               needs + ". " + fit_more();
    if (included == 0) return std::string(nothing_to_do_message) + " No pig is included." + needs + ". " + include_more();
    return std::string(nothing_to_do_message) +
           (included == 1 ? std::string(" The 1 pig included could not be simulated.")
                          : " None of the " + pigs_text(included) + " included could be simulated.") +
           needs + " that can be simulated. " + include_more();
}

// drawn is the number of pigs that were included at the last resampling, not its number of draws.
std::string changed_sample_message(int drawn, int now) {
    return "The included pigs have changed since the last resampling (of " + pigs_text(drawn) +
           "): its quantiles are not shown. Start the resampling again for the " + pigs_text(now) +
           " included now.";
}

// The order is that of the cells in grid_row; columns 2..6 hold parameters 1..5.
const std::array<const char*, 8> StochSession::grid_header{"",     "ID",    "Precocity", "meanPD",
                                                           "FI50", "FI100", "BW_init",   "Incl"};

StochSession::StochSession(Store& store, std::filesystem::path folder)
    : store_(store), folder_(std::move(folder)) {}

std::string StochSession::read_inputs() {
    // Starts from an empty table so that plans of an earlier read cannot remain when the file has
    // become shorter.
    PlanT = PlanTable{};
    read_plans_file(folder_ / std::string(feedsequenceplans_csv_name), PlanT, store_.sequence_size, true);
    sheets = PigSheets::builtin();
    // A fresh table: feeds beyond those read are empty, and the model knows
    // only the feeds read.
    feed_count = 0;
    read_tool_feed_table(folder_ / std::string(feed_csv_name), FeedColumns::without_fatty_acids, feedT, &feed_count);
    return unread_feeds_message(feedT, feed_count);
}

// The prompt takes item 0, so the item index equals the 1-based plan number: three plans give four
// items, with plan 3 at index 3.
std::vector<std::string> StochSession::loadCombobox() const {
    std::vector<std::string> items{"Select a feed sequence plan"};
    for (int n = 1; n <= store_.sequence_size; ++n) items.push_back(PlanT[n][2]);
    return items;
}

// Checks whether a Refresh would succeed, without touching what is shown. An empty result means
// that it may go ahead.
std::string StochSession::refresh_refusal() const {
    if (!built_) return {};
    // The two messages differ by whether the window still shows pigs, possibly of another data set
    // than the one now chosen.
    if (!fitting::fits_of_current_data_set(store_, Species::pig))
        return pigs.ParT_size() == 0 ? fitting::nothing_fitted_message(store_.Animal_fname)
                                     : fitting::unfitted_data_set_message(Animal_fname_, store_.Animal_fname);
    // A trial table on the side, so the pigs shown and their inclusion marks stay as they are if
    // the answer is a refusal.
    FittedPigs fitted;
    fitted.build(store_);
    const std::string kept = pigs.ParT_size() == 0
                                 ? std::string("This window lists no pig until then.")
                                 : "This window keeps the " + pigs_text(pigs.ParT_size()) +
                                       (Animal_fname_ == store_.Animal_fname ? std::string() : " of " + Animal_fname_) +
                                       " it shows.";
    if (fitted.ParT_size() >= min_pigs) {
        // DataInit would throw for the same reason, but after it has replaced the table and
        // dropped the runs and bands. Asking here keeps them on display.
        const std::string gone = fitted_plan_gone();
        if (gone.empty()) return {};
        return gone + " " + kept + " Press Refresh once they are fitted again.";
    }
    const int n = fitted.ParT_size();
    const std::string fitted_text = n == 0   ? "No pig of " + store_.Animal_fname + " has been fitted"
                                    : n == 1 ? "Only 1 pig of " + store_.Animal_fname + " has been fitted"
                                             : "Only " + std::to_string(n) + " pigs of " + store_.Animal_fname +
                                                   " have been fitted";
    return fitted_text + ", and at least " + std::to_string(min_pigs) + " fitted pigs are required (15 or more are " +
           "suggested). " + kept + " Fit more pigs in the parameter estimation, then press Refresh.";
}

BuildOutcome StochSession::DataInit() {
    BuildOutcome out;
    FeedSequence = store_.FeedSequence_itemindex;
    Animal_fname_ = store_.Animal_fname;
    // Set before the steps that can stop or throw, so the follow methods also work for a window
    // that lists pigs without runs.
    built_ = true;
    pigs.build(store_);
    judge_limits();
    // Bands, runs and model of the earlier pigs go before the checks below. After an early return
    // or an error, the new table therefore never stands beside old curves.
    bands.reset();
    bands_rows_.clear();
    population = Population{};
    model_.reset();
    // Too few pigs is an ordinary outcome: the table stays filled, nothing is simulated, and the
    // caller learns it from enough_pigs.
    if (pigs.ParT_size() < min_pigs) return out;
    out.enough_pigs = true;

    if (const std::string gone = fitted_plan_gone(); !gone.empty()) throw ModelError(gone);
    // The view ends after feed_count entries, so the model does not see the unused rest of feedT.
    model_ = std::make_unique<PigGrowthModel>(
        sheets, FeedTableView(feedT.begin(), static_cast<std::size_t>(feed_count)), PlanT, FeedSequence);
    population = ElozetesSim5(*model_, pigs, threads);
    out.warning = failure_message(population.failed_rows);
    return out;
}

// Judges the plan number now in the store, not the copy in FeedSequence. Number 0 gets the
// explanation of a deleted or changed plan; number 4 with three plans in the file is reported with
// both figures.
std::string StochSession::fitted_plan_gone() const {
    const int plan = store_.FeedSequence_itemindex;
    if (plan >= 1 && plan <= store_.sequence_size) return {};
    return "The pigs of " + store_.Animal_fname + " were fitted under a feed sequence plan that " +
           std::string(feedsequenceplans_csv_name) + " no longer holds" +
           (plan == 0 ? " as it was (it was deleted, or its diets were changed, in the plan editor, or a feed of "
                        "its diets was changed in the feed editor)"
                      : " (plan " + std::to_string(plan) + ", and the file holds " +
                            std::to_string(store_.sequence_size) + ")") +
           ": their growth cannot be simulated. Fit them again under a plan in the parameter estimation.";
}

std::string StochSession::follow_plan_change(const PlanChange& change) {
    if (!built_ || FeedSequence < 1) return {};
    // Asked with the old number, before the next line replaces it. A change to another plan may
    // still renumber this one, so FeedSequence is updated even when no message follows.
    const bool touched = change.touches(FeedSequence);
    FeedSequence = change.plan_after(FeedSequence);
    if (!touched) return {};
    return plan_change_sentence(change) + ": the pigs were fitted under " +
           (change.kind == PlanChange::Kind::deleted ? "it" : "its former diets") +
           ", and the runs, curves and quantiles shown here are those of the plan as it was. Refresh shows the "
           "pigs again once they have been fitted under a plan.";
}

// Reads the files again so that the next build uses the new feeds, but leaves the runs alone. A
// read error is caught and returned as text, because the curves on display remain usable as those
// of the old feeds.
std::string StochSession::follow_feed_change(const FeedChange& change) {
    if (!built_) return {};
    // The model was built from feedT and PlanT, which read_inputs is about to refill.
    model_.reset();  // built again, from what is read now, at the next build
    std::string unread;
    try {
        unread = read_inputs();
    } catch (const Error& e) {
        return feeds_not_read_again(change, e.what()) +
               " The runs, curves and quantiles shown here are those of the feeds as they were; Refresh reads them "
               "again.";
    }
    // Lines of feed.csv that do not read are said after what the change did.
    if (FeedSequence < 1 || FeedSequence > store_.sequence_size || !change.changes_diets(PlanT[FeedSequence]))
        return unread;
    // Reached with a plan number inside the range just read, so PlanT can be indexed by it. Notes
    // on unreadable feed lines follow on a line of their own.
    return feed_change_sentence(change) + ", and the plan the pigs were fitted under, \"" + PlanT[FeedSequence][2] +
           "\", feeds it: the runs, curves and quantiles shown here are those of its former values. Refresh shows "
           "the pigs again once they have been fitted under a plan." + (unread.empty() ? "" : "\r\n" + unread);
}

// Removes the pigs whose fits are gone from the store and keeps the runs of the others. With
// nothing removed it returns an empty text and leaves the bands valid.
std::string StochSession::drop_cleared_pigs(const std::string& why) {
    if (!built_) return {};
    const int listed = pigs.ParT_size();
    if (listed == 0) {
        // Nothing listed to drop: the data set named is still the one
        // Refresh lists the pigs of, also after another one was chosen.
        if (Animal_fname_ == store_.Animal_fname) return {};
        Animal_fname_ = store_.Animal_fname;
        return fitting::cleared_why_sentence(why) + ": this window lists no pig. Press Refresh once at least " + std::to_string(min_pigs) +
               " pigs of " + Animal_fname_ + " are fitted.";
    }
    std::vector<bool> keep(static_cast<std::size_t>(listed));
    int kept = 0;
    for (int r = 1; r <= listed; ++r) {
        // Looked up under the data set the pigs came from, which may differ from the one now
        // chosen in the store.
        const bool fitted = fitting::still_fitted(store_, Species::pig, Animal_fname_, pigs.ParT_index(r), pigs.ParIDT(r));
        keep[static_cast<std::size_t>(r - 1)] = fitted;
        kept += fitted ? 1 : 0;
    }
    if (kept == listed) return {};
    // The table is filtered before the runs because keep_runs computes the age window from the
    // pigs left in it.
    pigs.keep_rows(keep);
    keep_runs(population, keep, pigs);
    // The bands may rest on pigs just removed, and the row numbers in bands_rows_ no longer fit
    // the shortened table.
    bands.reset();
    bands_rows_.clear();
    // No pig of the data set before is listed: the data set shown is the
    // one Refresh lists the pigs of, and no plan is in use, as no run is
    // shown (Refresh takes the plan of the pigs it lists).
    if (kept == 0) {
        Animal_fname_ = store_.Animal_fname;
        FeedSequence = 0;
    }
    // With 10 pigs listed and 7 kept, gone is 3 and the text speaks of 3 of the 10 pigs. The
    // wording for kept == 0 is separate because no curves or window remain to describe.
    const int gone = listed - kept;
    if (kept == 0)
        return fitting::cleared_why_sentence(why) + ": " +
               (gone == 1 ? std::string("the pig this window showed has") : "the " + pigs_text(gone) + " this window showed have") +
               " no fit any more, so it lists and draws none. Press Refresh once at least " + std::to_string(min_pigs) +
               " pigs are fitted again.";
    return fitting::cleared_why_sentence(why) + ": " + std::to_string(gone) + " of the " + pigs_text(listed) + " this window showed " +
           (gone == 1 ? "has" : "have") + " no fit any more, so it lists and draws only the " + std::to_string(kept) +
           " still fitted; the common age window follows them, and the quantiles of the resampling are gone.";
}

// The comparison is against the fits copied into the table, since a pig fitted again in the store
// does not change the copy shown here.
std::string StochSession::refitted_note() const {
    if (!built_) return {};
    return fitting::refitted_note(fitting::refitted_animals(store_, Species::pig, Animal_fname_, pigs.copied_fits()),
                                  "pigs", pigs.names());
}

std::array<std::string, 8> StochSession::grid_row(int r) const {
    const PigRow& row = pigs.ParT(r);
    const char sep = decimal_separator();
    // The cell gets the number already formatted and returns the text to show. grid_cell_note and
    // grid_cell_warning pass the same formatted number, so the three stay in step.
    const auto parameter = [&](int k) { return pigs.cell(r, k, parameter_text(row, k, sep), sep).text; };
    return {std::to_string(r), pigs.shown_id(r), parameter(1), parameter(2), parameter(3), parameter(4), parameter(5),
            pigs.included(r) ? "X" : ""};
}

std::string StochSession::grid_cell_note(int c, int r) const {
    // The row number, ID and inclusion columns have no parameter behind them. Column c maps to
    // parameter c - 1, so column 2 is parameter 1.
    if (c < 2 || c > 6) return {};
    const char sep = decimal_separator();
    return pigs.cell(r, c - 1, parameter_text(pigs.ParT(r), c - 1, sep), sep).note;
}

std::string StochSession::grid_cell_warning(int c, int r) const {
    if (c < 2 || c > 6) return {};
    const char sep = decimal_separator();
    return pigs.cell(r, c - 1, parameter_text(pigs.ParT(r), c - 1, sep), sep).warning;
}

// Has to follow pigs.build, as DataInit does, so that the rows judged are the new ones.
void StochSession::judge_limits() {
    const fitting::LimitsInUse now = fitting::limits_in_use(store_, Species::pig, folder_);
    pigs.judge(now.values, now.texts);
}

// Runs through the refusals from the most basic to the most specific, then draws. Each refusal
// returns before bands is assigned, so the quantiles of an earlier resampling survive it.
ResampleOutcome StochSession::BitBtnSaveClick(int run_item) {
    ResampleOutcome out;
    // resample expects PartU already compacted, so this comes before the included pigs are first
    // counted.
    pigs.MaradekAtpakol();
    if (pigs.ParT_sizeU() == 0) {
        out.status = ResampleOutcome::Status::nothing_to_do;
        out.refusal = nothing_to_resample_message(pigs.ParT_size(), 0);
        return out;
    }
    if (population.window.empty()) {
        out.status = ResampleOutcome::Status::empty_window;
        return out;
    }
    // Set ahead of the next checks so that the pigs that failed are named even when the resampling
    // is then refused.
    out.warning = failure_message(failed_included(population, pigs));
    const int drawable = drawable_count(population, pigs);
    if (drawable == 0) {
        out.status = ResampleOutcome::Status::nothing_to_do;
        out.refusal = nothing_to_resample_message(pigs.ParT_size(), pigs.ParT_sizeU());
        return out;
    }
    // Bands of fewer pigs are little more than those pigs' own curves; the
    // window asks for as many pigs as it does to open.
    if (drawable < min_pigs) {
        out.status = ResampleOutcome::Status::too_few;
        out.refusal = too_few_to_resample_message(pigs.ParT_sizeU(), drawable, pigs.ParT_size());
        return out;
    }
    // The upper bound in the text is written out and matches the six entries of run_counts; both
    // have to change together. Item 2, for example, means 10000 draws.
    if (run_item < 0 || run_item >= static_cast<int>(run_counts.size()))
        throw RangeError("Run count item " + std::to_string(run_item) + " outside 0..5");
    RandomEngine g = make_generator();
    // If resample throws, neither bands nor bands_rows_ has been changed, so the old pair still
    // belongs together.
    bands = resample(population, pigs, run_counts[static_cast<std::size_t>(run_item)], g);
    bands_rows_.clear();
    // Remembers which table rows were included, which current_bands compares with the present
    // choice.
    for (int u = 1; u <= pigs.ParT_sizeU(); ++u) bands_rows_.push_back(pigs.table_row_of(u));
    return out;
}

// Returns the bands while the included rows are the same as at the resampling, else null. With
// rows 1, 3, 4 drawn, excluding row 4 hides the bands and including it again brings them back
// without a new draw.
const QuantileBands* StochSession::current_bands() const {
    if (!bands) return nullptr;
    std::size_t k = 0;
    for (int r = 1; r <= pigs.ParT_size(); ++r) {
        if (!pigs.included(r)) continue;
        // Catches a row that was added or takes another's place. A row missing at the end shows up
        // in the final comparison, where k stays below the stored count.
        if (k == bands_rows_.size() || bands_rows_[k] != r) return nullptr;
        ++k;
    }
    return k == bands_rows_.size() ? &*bands : nullptr;
}

}  // namespace kv::stochastic
