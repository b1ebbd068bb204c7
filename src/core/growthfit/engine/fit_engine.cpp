/*
 * Runs a fitting window for one species: it fills the grid of animals, simulates the current one,
 * fits its growth parameters and keeps the results in step with the shared store. Choosing a row
 * loads that animal's records, simulates it and sets the sliders; an estimation then uses those
 * same records, so a row must be selected first. A successful fit goes to grid, matrix and store
 * together. FeedSequence, the plan in use, steers simulations and fits, and 0 means none is
 * chosen. Feeds and plans have to be read before a plan is named or a model run is set up.
 */
#include "growthfit/engine/fit_engine.h"

#include <algorithm>
#include <cmath>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/text_file.h"
#include "feeds/plan_file.h"
#include "growthfit/engine/further_starts.h"
#include "growthfit/engine/output_files.h"
#include "growthfit/engine/parameter_bounds.h"

namespace kv::fitting {

FitEngine::FitEngine(Store& store, Species species, std::string Animal_fname, std::filesystem::path folder)
    : store_(store),
      species_(species),
      Animal_fname_(std::move(Animal_fname)),
      folder_(std::move(folder)),
      display_(species) {
    // The default texts stand until load_edits or LoadFromIni replaces them, so limits and sliders
    // have something to parse from the start.
    edits = default_parameter_texts(species);
    slider = edits.initial;
}

// ---- First activation --------------------------------------------------------

std::string FitEngine::import() {
    // Counted after every feed, so the feeds read stay counted if the file
    // stops being readable half-way.
    read_tool_feed_table(folder_ / std::string(feed_csv_name), FeedColumns::without_fatty_acids, feedT,
                         &feed_count);
    // These three are copies, so they are taken again on each import. A read that throws leaves
    // the former values in place.
    used_Ca = feedT[7].CaT;
    used_P = feedT[7].PT;
    used_Lys = feedT[7].LysT;
    return unread_feeds_message(feedT, feed_count);
}

void FitEngine::readFeedSequenceFile() {
    read_plans_file(folder_ / std::string(feedsequenceplans_csv_name), PlanT, store_.sequence_size, false);
}

// The prompt takes item 0, so item n is plan n and the item index can be used as FeedSequence
// without conversion. That is also why choose_plan ignores index 0.
std::vector<std::string> FitEngine::loadCombobox() const {
    std::vector<std::string> items{select_plan_item};
    for (int n = 1; n <= store_.sequence_size; ++n) items.push_back(PlanT[n][2]);
    return items;
}

// An empty text means there is nothing to refuse, and an index outside the plans in use gives the
// same. The view covers just the feed_count feeds that were read, not the whole table.
std::string FitEngine::plan_refusal(int index) const {
    if (index < 1 || index > store_.sequence_size || index > PlanTable::size()) return {};
    return plan_unread_feed(PlanT[index], FeedTableView(feedT.begin(), static_cast<std::size_t>(feed_count)));
}

// estimation_NO becomes 1 when GetValues stores a fit and 0 when clear_fit removes the last one.
// It therefore tells whether the store has fits to rebuild from or the data set must be listed
// anew.
void FitEngine::build_grid() {
    if (store_fields(store_, species_).estimation_NO != 0)
        Param_list();
    else
        Animal_list();
}

void FitEngine::Animal_list() {
    Memo1.push_back("");
    Memo1.push_back("Opening datafile - " + Animal_fname_);
    Memo1.push_back("---");
    data_.reset();  // a listing reads the data set afresh
    const std::shared_ptr<const DataRows> data = data_rows();
    if (species_ == Species::broiler) sex = store_.BroilerSex;
    listing = list_animals(*data);
    Memo1.insert(Memo1.end(), listing.log.begin(), listing.log.end());
    build_grid_from_listing(ID_Grid, store_, species_, listing.ids);
    ID_List = listing.ids;
    // Row 0 holds the titles, so 0 here means that no animal is chosen: TrackSim and both
    // estimation buttons do nothing until a row is selected.
    current_row = 0;
    listing_log_ = Memo1;
}

void FitEngine::Param_list() {
    listing = AnimalListing{};
    data_.reset();
    if (species_ == Species::broiler) sex = store_.BroilerSex;
    ID_List = rebuild_grid_from_store(ID_Grid, store_, species_, decimal_separator());
    current_row = 0;
    listing_log_ = Memo1;
    // The table comes from the store, but what the data set holds besides
    // its rows is said as at the first opening: the same listing.
    // A data set that cannot be read now only leaves that unsaid: the fits
    // stand as the store holds them.
    try {
        listing = list_animals(*data_rows());
    } catch (const Error&) {
        listing = AnimalListing{};
        // The rows may have been read before the listing failed. Dropping them makes the next
        // data_rows call read the data set again.
        data_.reset();
    }
}

std::string FitEngine::LoadFromIni(std::string* unread) {
    edits = fitting::LoadFromIni(folder_, species_, unread);
    // The copy is taken before the bounds are applied, so it keeps the texts as the file gave them
    // even where edits is corrected. SaveToIni passes both on.
    edits_as_read_ = edits;
    return bring_within_bounds(edits, species_);
}

std::string FitEngine::load_edits(std::string* unread) {
    if (unread) unread->clear();
    std::string warning;
    // Edits held in the store win over the settings file, so a window opened again continues with
    // the limits last used. The file is read, and a bounds warning can arise, just when nothing is
    // held.
    if (const std::optional<HeldEdits>& held = store_fields(store_, species_).EstimationEdits) {
        edits = held->edits;
        edits_as_read_ = held->as_read;
    } else {
        warning = LoadFromIni(unread);
    }
    hold_edits();
    return warning;
}

void FitEngine::hold_edits() {
    // Without texts read from a file, the present edits stand in as their own "as read" copy.
    store_fields(store_, species_).EstimationEdits = HeldEdits{edits, edits_as_read_ ? *edits_as_read_ : edits};
}

void FitEngine::SaveToIni() {
    // The limits in use are these, also when they cannot be remembered.
    hold_edits();
    store_.notices.post(fitting::SaveToIni(folder_, species_, edits, edits_as_read_ ? &*edits_as_read_ : nullptr));
    // Held a second time so that the store has the as-read texts as they stand after the save. The
    // first call covers the case that saving throws.
    hold_edits();
}

MadeUnder FitEngine::current_made_under() {
    LimitTexts now{edits.lower, edits.upper};
    // Rows fitted under the same limit texts share one object, and a new one is made when a lower
    // or upper text differs. Older rows keep pointing to theirs, so the object must not be changed
    // in place. Texts are compared, not numbers: "1.0" and "1.00" count as different limits.
    if (!made_under_ || *made_under_ != now) made_under_ = std::make_shared<const LimitTexts>(std::move(now));
    return made_under_;
}

// The pointer is borrowed from the store. Clearing or refitting the row can end the life of what
// it points to, so it should not be kept across such calls.
const LimitTexts* FitEngine::made_under(int row) const {
    if (row <= 0 || row >= ID_Grid.RowCount() || row > max_animal_no || !ID_Grid.fitted(row)) return nullptr;
    return store_fields(store_, species_).ParMadeUnderT[row].get();
}
int FitEngine::LoadFromIniFeedSq() const { return fitting::LoadFromIniFeedSq(folder_, species_, Animal_fname_); }
void FitEngine::SaveToIniFeedSq() const {
    store_.notices.post(fitting::SaveToIniFeedSq(folder_, species_, Animal_fname_, FeedSequence));
}

// ---- Parameters ----------------------------------------------------------------

ParamVector FitEngine::parse_five(const OneBased<std::string, 5>& texts) const {
    ParamVector v{};
    // A text that is not a number throws ConversionError. limits_now, fit_within_limits and
    // outside_limits catch it; the simulation and estimation paths let it through.
    for (int k = 1; k <= 5; ++k) v[static_cast<std::size_t>(k)] = strtofloatSajat(texts[k]);
    // Broiler BW_init is shown in thousandths of a kg, while the model works in kg: the text "42"
    // becomes 0.042. Initial values, limits, sliders and grid texts all pass through here, so they
    // can be compared with each other.
    if (species_ == Species::broiler) v[5] /= 1000;
    return v;
}

ParamVector FitEngine::initial_values() const { return parse_five(edits.initial); }
ParamVector FitEngine::slider_values() const {
    ParamVector v = parse_five(slider);
    // A slider that still shows the text of the row's fit yields the fitted number, not its
    // rounded text. With a fitted Precocity of 0.01234567 the slider reads "0.012346"; left alone
    // it gives 0.01234567, and once moved its own text counts. estimation5 relies on this to
    // recognise a start from the row's own fit.
    if (slider_fit_)
        for (int k = 1; k <= 5; ++k)
            if (slider[k] == slider_fit_texts_[k]) v[static_cast<std::size_t>(k)] = (*slider_fit_)[static_cast<std::size_t>(k)];
    return v;
}

Limits FitEngine::limits() const {
    return {parse_five(edits.lower), parse_five(edits.upper)};
}

ParamVector FitEngine::grid_values(int row) const {
    if (const EstimationGrid::FittedValues* fitted = ID_Grid.fitted_values(row)) return *fitted;
    OneBased<std::string, 5> t;
    // Parameter k sits in column k + 1, because columns 0 and 1 hold the row number and the
    // identifier. The texts are used just for a row that holds no unrounded values.
    for (int k = 1; k <= 5; ++k) t[k] = ID_Grid.cell(k + 1, row);
    return parse_five(t);
}

// ---- Animals and simulation ------------------------------------------------------

std::shared_ptr<const DataRows> FitEngine::data_rows() const {
    // The data set is read on first use and then shared. A caller keeps its rows alive through the
    // pointer even if data_ is reset meanwhile.
    if (!data_) data_ = std::make_shared<const DataRows>(read_data_set_text(Animal_fname_, folder_));
    return data_;
}

GrowthRunner FitEngine::make_runner() const {
    // feeds_unread_ is set when follow_feed_change could not read the feeds again. simulation5,
    // estimation5 and Simulwrite all get their runner here, so this one test stops them from
    // running on outdated feeds.
    if (!feeds_unread_.empty()) throw ModelError(feeds_unread_);
    return GrowthRunner(species_, feedT, feed_count, PlanT, FeedSequence, sex);
}

void FitEngine::rfi_jrp_by_id(const std::string& sID) {
    records = read_animal_records(*data_rows(), sID, species_);
}

void FitEngine::select_row(int r) {
    if (r <= 0) return;
    current_row = r;
    // The records must be loaded before the simulation, which compares the model with them. A
    // later estimation of this row uses them as well.
    rfi_jrp_by_id(ID_Grid.cell(1, r));
    if (ID_Grid.fitted(r))
        simulation5(r, false, false);
    else
        simulation5(r, true, false);
    // The slider values follow the animal, so that the sliders and the
    // chart never show two different animals.
    ButtonResetClick();
}

void FitEngine::set_residual_texts(double value) {
    const char sep = decimal_separator();
    // A broiler's sums are thousandths of a kg²: three decimals would leave
    // one digit to compare.
    const char* format = species_ == Species::broiler ? "%9.6f" : "%9.3f";
    EditFunctionValue = format_float(format, value, sep);
    EditFunctionValueFI = format_float(format, ssFuncFI, sep);
    EditFunctionValueBW = format_float(format, ssfuncBw, sep);
}

void FitEngine::simulation5(int pRow, bool bForras, bool bSlide) {
    // bSlide takes precedence over bForras; with neither set, the row's own fit is simulated. This
    // and the limits are parsed outside the try block, so an unreadable text reaches the caller,
    // while a failing model run does not.
    const ParamVector X = bSlide ? slider_values() : bForras ? initial_values() : grid_values(pRow);
    const Limits lim = limits();
    EditFunctionValue.clear();
    try {
        const GrowthRunner runner = make_runner();
        Objective Func(runner, records, lim, display_);
        numlib::TVector IC(7);
        for (int k = 1; k <= 5; ++k) IC[k] = X[static_cast<std::size_t>(k)];
        // The parts keep the values of the last run of the model.
        Func.ssFuncFI = ssFuncFI;
        Func.ssfuncBw = ssfuncBw;
        Func.ssFuncFIBw = ssFuncFIBw;
        const double value = Func(IC);
        // Copied back after the run has returned: if Func throws, these lines are skipped and the
        // members keep the parts of the last run.
        ssFuncFI = Func.ssFuncFI;
        ssfuncBw = Func.ssfuncBw;
        ssFuncFIBw = Func.ssFuncFIBw;
        set_residual_texts(value);
    } catch (const std::exception&) {
        // A simulation that cannot run leaves the texts as they were.
    }
}

void FitEngine::TrackSim() {
    if (current_row <= 0) return;
    simulation5(current_row, false, true);
}

void FitEngine::SliderSetupInit() { slider = edits.initial; }

void FitEngine::ButtonResetClick() {
    if (current_row <= 0 && ID_Grid.RowCount() > 1) current_row = 1;
    if (current_row > 0 && current_row < ID_Grid.RowCount() && ID_Grid.fitted(current_row)) {
        for (int k = 1; k <= 5; ++k) slider[k] = ID_Grid.cell(k + 1, current_row);
        // The fitted numbers and the texts that show them are stored as a pair. slider_values
        // compares against the texts and substitutes the numbers, so both must come from the same
        // row.
        slider_fit_ = grid_values(current_row);
        slider_fit_texts_ = slider;
    } else {
        slider = edits.initial;
        // Without this, a slider text that happens to equal one of an earlier animal's fit would
        // be replaced by that animal's fitted number.
        slider_fit_.reset();
    }
}

void FitEngine::choose_plan(int index) {
    if (index <= 0) return;
    // Set before select_row, since the simulation started there builds its runner with this plan.
    // With animals in the grid, the first one becomes current.
    FeedSequence = index;
    if (ID_Grid.RowCount() > 1) select_row(1);
    ButtonResetClick();
    SaveToIniFeedSq();
}

// Restores lower <= initial <= upper after one edit, where kind tells which text was just changed:
// 'I', 'L' or 'U'. Comparison is by number, but the text itself is copied, so the edits show the
// same digits. Returns what was corrected, or an empty text when nothing was.
std::string FitEngine::check_limits(int k, char kind) {
    std::string& L = edits.lower[k];
    std::string& I = edits.initial[k];
    std::string& U = edits.upper[k];
    const std::string name = parameter_name(species_, (k - 1) % 5 + 1);
    const auto v = [](const std::string& s) { return strtofloatSajat(s); };
    std::string note;
    // The first correction names the parameter; a second one follows from it.
    const auto told = [&](const std::string& sentence) { note += (note.empty() ? "" : " ") + sentence; };
    switch (kind) {
        case 'I':
            if (v(L) > v(I)) {
                told("The initial value of " + name + " (" + I + ") is below its lower limit (" + L +
                     "), so it is set to " + L + ".");
                I = L;
            }
            if (v(U) < v(I)) {
                told("The initial value of " + name + " (" + I + ") is above its upper limit (" + U +
                     "), so it is set to " + U + ".");
                I = U;
            }
            break;
        case 'L':
            // The limits are settled against each other first, because the initial value has to
            // follow the corrected limit. With lower 5, initial 3 and upper 4, the lower limit
            // becomes 4 and then the initial value is raised to 4.
            if (v(U) < v(L)) {
                told("The lower limit of " + name + " (" + L + ") is above its upper limit (" + U +
                     "), so it is set to " + U + ".");
                L = U;
            }
            if (v(L) > v(I)) {
                told("The initial value of " + name + " (" + I + ") is below the lower limit, so it is set to " + L +
                     " too.");
                I = L;
            }
            break;
        case 'U':
            // Mirrors the 'L' case: with lower 2, initial 3 and upper 1, the upper limit becomes 2
            // and then the initial value drops to 2.
            if (v(L) > v(U)) {
                told("The upper limit of " + name + " (" + U + ") is below its lower limit (" + L +
                     "), so it is set to " + L + ".");
                U = L;
            }
            if (v(U) < v(I)) {
                told("The initial value of " + name + " (" + I + ") is above the upper limit, so it is set to " + U +
                     " too.");
                I = U;
            }
            break;
        default:
            throw Error(std::string("Unknown limit edit kind '") + kind + "'");
    }
    return note;
}

// ---- Fits and plans ---------------------------------------------------------------

int FitEngine::fit_plan(int row) const {
    const double p = ID_Grid.matrix(row, 7);
    // The matrix holds doubles, so the index is rounded back to an integer. The range is tested
    // first because lround has no defined result for NaN or a number too large for its type; such
    // entries give -1, the same as "no value".
    return std::isfinite(p) && std::fabs(p) < 1e6 ? static_cast<int>(std::lround(p)) : -1;
}

// A fit whose plan index is -1 or 0 also differs from any real plan, so it is listed too.
std::vector<int> FitEngine::rows_fitted_under_other_plan(int plan) const {
    std::vector<int> rows;
    for (int r = 1; r < ID_Grid.RowCount(); ++r)
        if (ID_Grid.fitted(r) && fit_plan(r) != plan) rows.push_back(r);
    return rows;
}

// Gives no value when the grid has no fits, the plan when all fits share it, and -1 when they
// differ: plans 2, 2 give 2, while 2, 3 give -1.
std::optional<int> FitEngine::plan_of_fits() const {
    std::optional<int> plan;
    for (int r = 1; r < ID_Grid.RowCount(); ++r) {
        if (!ID_Grid.fitted(r)) continue;
        if (plan && *plan != fit_plan(r)) return -1;
        plan = fit_plan(r);
    }
    return plan;
}

std::string FitEngine::plan_name(int index) const {
    if (index >= 1 && index <= store_.sequence_size) return "\"" + PlanT[index][2] + "\"";
    return "a plan that is no longer in the list";
}

std::string FitEngine::plan_change_question(int plan) const {
    const std::vector<int> rows = rows_fitted_under_other_plan(plan);
    if (rows.empty()) return {};
    std::vector<std::string> names;
    for (int r : rows) {
        const std::string name = plan_name(fit_plan(r));
        // Each plan is named once, however many fits it has. Plans gone from the list share one
        // wording and so appear as a single entry.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string under;
    for (std::size_t i = 0; i < names.size(); ++i)
        under += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    const bool one = rows.size() == 1;
    const std::string chosen = plan_name(plan);
    return (one ? std::string("The fit of 1 animal") : "The fits of " + std::to_string(rows.size()) + " animals") +
           " in the table " + (one ? "was" : "were") + " made under " +
           (names.size() == 1 ? "another feed sequence plan: " : "other feed sequence plans: ") + under + "; " +
           (one ? "it does" : "they do") + " not hold under " + chosen + ".\r\n\r\nChoosing " + chosen + " clears " +
           (one ? "this fit" : "these fits") + "; save " + (one ? "it" : "them") + " first to keep " +
           (one ? "it" : "them") + ". Clear and choose " + chosen + "?";
}

void FitEngine::clear_fits_of_other_plans(int plan) {
    // The row list is complete before the first fit is cleared, and clearing leaves the row count
    // alone, so the indices stay valid throughout.
    for (int r : rows_fitted_under_other_plan(plan)) clear_fit(r);
}

void FitEngine::clear_fit(int r) {
    StoreFields s = store_fields(store_, species_);
    ID_Grid.clear_fit_cells(r);
    ID_Grid.clear_matrix_row(r);
    if (r <= max_animal_no) {
        // An empty identifier marks the store's row as having no current fit, so a rebuild shows
        // it blank even though ParT still has the old numbers. The bound keeps grid rows beyond
        // the store's tables from being indexed.
        s.ParIDT[r].clear();
        s.ParMadeUnderT[r].reset();
    }
    // With the last fit gone, the next build_grid lists the data set instead of rebuilding from
    // the store.
    if (ID_Grid.fitted_count() == 0) s.estimation_NO = 0;
}

namespace {

// "the fit of 1 animal in the table was", "the fits of 3 animals in the table were".
std::string fits_in_table_were(int n) {
    return n == 1 ? "the fit of 1 animal in the table was"
                  : "the fits of " + std::to_string(n) + " animals in the table were";
}

}  // namespace

// Passes each fit's plan index through after and returns how many fits of the plan in use ended at
// 0, meaning under no present plan. Suppose plan 2 is in use, the fits have plans 2, 2, 3, and
// after maps 2 to 0 and 3 to 2: the matrix then holds 0, 0, 2 and the result is 2. Callers must
// run it before they change FeedSequence, which the count is compared with.
int FitEngine::follow_fit_plans(const std::function<int(int)>& after) {
    int under = 0;
    for (int r = 1; r < ID_Grid.RowCount(); ++r) {
        const int p = ID_Grid.fitted(r) ? fit_plan(r) : -1;
        if (p < 0) continue;
        const int q = after(p);
        if (p == FeedSequence && p != 0 && q == 0) ++under;
        ID_Grid.matrix(r, 7) = q;
    }
    return under;
}

std::string FitEngine::follow_plan_change(const PlanChange& change, const PlanTable& plans, int size) {
    PlanT = plans;
    store_.sequence_size = size;
    const int under = follow_fit_plans([&](int p) { return change.fit_plan_after(p); });
    // A plan in use that the change does not touch needs at most a new index, so nothing is said.
    if (!change.touches(FeedSequence)) {
        FeedSequence = change.plan_after(FeedSequence);
        return {};
    }
    const std::string said = plan_change_sentence(change);
    const std::string fits = fits_in_table_were(under);
    if (change.kind == PlanChange::Kind::deleted) {
        FeedSequence = 0;
        // fits begins with a lower-case "the"; here it opens a sentence, so its first letter is
        // replaced by "T".
        return said + ": nothing is fitted or simulated under it any more. " +
               (under > 0 ? "T" + fits.substr(1) + " made under it: choose a plan to go on (you are asked before " +
                                (under == 1 ? "it is" : "they are") + " cleared)."
                          : std::string("Choose a plan to go on."));
    }
    if (under == 0) return said + ": the window now simulates and fits under its new diets.";
    // With no plan in use, the user has to choose one again before going on, and that is where the
    // question about the former fits belongs. When no fits were affected, the plan simply stays in
    // use.
    FeedSequence = 0;
    return said + ": " + fits + " made under its former diets. Choose a plan to go on (choosing \"" + change.name +
           "\" again fits under its new diets; you are asked before the former " + (under == 1 ? "fit is" : "fits are") +
           " cleared).";
}

std::string FitEngine::follow_feed_change(const FeedChange& change) {
    std::string unread;
    try {
        unread = import();
        if (change.renumbers_plans()) readFeedSequenceFile();
    } catch (const Error& e) {
        FeedSequence = 0;
        // Keeping the message blocks make_runner from now on. A later feed change that reads
        // successfully clears it and lifts the block.
        feeds_unread_ = feeds_not_read_again(change, e.what()) +
                        " This window fits and simulates nothing until it is closed and opened again.";
        return feeds_unread_;
    }
    feeds_unread_.clear();
    // Lines of feed.csv that do not read are said after what the change did.
    const auto with_unread = [&](std::string said) {
        return unread.empty() ? said : said.empty() ? unread : said + "\r\n" + unread;
    };
    // Taken after the plans may have been read again, so that it matches the PlanT used below.
    const int size = store_.sequence_size;
    const int under = follow_fit_plans([&](int p) { return change.fit_plan_after(PlanT, size, p); });
    // With no plan in use, or one whose diets do not change, only unread feed lines are reported.
    if (FeedSequence < 1 || FeedSequence > size || !change.changes_diets(PlanT[FeedSequence])) return with_unread({});
    const std::string plan = plan_name(FeedSequence);
    const std::string said = feed_change_sentence(change) + ", and the plan in use, " + plan + ", feeds it";
    if (under == 0) return with_unread(said + ": the window now simulates and fits under its new values.");
    FeedSequence = 0;
    return with_unread(said + ": " + fits_in_table_were(under) + " made under its former values. Choose a plan to go on " +
                       "(choosing " + plan + " again fits under the new values; you are asked before the former " +
                       (under == 1 ? "fit is" : "fits are") + " cleared).");
}

// ---- Estimation ------------------------------------------------------------------

std::string too_few_records_message(int data_length) {
    return "Number of datarecords: " + std::to_string(data_length) + "\r\n\r\nParameter estimation is not possible.";
}

std::string FitEngine::too_few_records_message() const { return fitting::too_few_records_message(records.data_length); }

std::string FitEngine::row_label(int row) const {
    return animal_name(ID_Grid.cell(1, row)) + "(" + std::to_string(row) + ")";
}

std::string FitEngine::animal_name(const std::string& id) const {
    try {
        return data_rows()->names()(id);
    } catch (const FileError&) {
        // A missing data file must not break labels and messages, so the identifier serves as the
        // name. Other errors pass through.
        return id;
    }
}

// An empty text means the new fit may be stored without asking. That holds for a row without a
// fit, for one fitted under another plan, whose RSS belongs to other diets, and for one without a
// usable RSS.
std::string FitEngine::replace_question(int row, const FitResult& fit) const {
    if (!fit.success || row <= 0 || row >= ID_Grid.RowCount() || !ID_Grid.fitted(row)) return {};
    if (fit_plan(row) != FeedSequence) return {};
    const double held = ID_Grid.matrix(row, 6);
    if (!std::isfinite(held) || held < 0) return {};
    // Above as the grid shows them: a fit that ends where the row's did, a
    // few last digits apart, is no worse fit.
    const auto shown = [&](double rss) { return strtofloatSajat(rss_cell_text(rss, species_, '.')); };
    // Both sums are rounded as in the grid before they are compared: for pigs 12.344 and 12.341
    // both read 12.34, so no question is asked. A held fit outside the present limits is not
    // defended either, however low its RSS.
    if (!(shown(fit.F_min) > shown(held)) || !fit_within_limits(row)) return {};
    const char sep = decimal_separator();
    return "The new fit of " + row_label(row) + " has a residual sum of squares (RSS) of " +
           std::string(trim_blanks(rss_cell_text(fit.F_min, species_, sep))) + ", above the RSS of " +
           std::string(trim_blanks(rss_cell_text(held, species_, sep))) +
           " of the fit its row holds.\r\n\r\nReplace that fit with the new one, or keep the fit the row has?";
}

bool FitEngine::fit_within_limits(int row) const {
    if (row <= 0 || row >= ID_Grid.RowCount() || !ID_Grid.fitted(row)) return false;
    try {
        return !Outbound(grid_values(row), limits());
    } catch (const ConversionError&) {
        // Values or limits that cannot be read count as not within the limits, so such a fit is
        // replaced without a question and is cleared when an estimation fails.
        return false;
    }
}

std::optional<LimitsNow> FitEngine::limits_now() const {
    try {
        return LimitsNow{{edits.lower, edits.upper}, limits()};
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

LimitSides FitEngine::outside_limits(int row) const {
    if (row <= 0 || row >= ID_Grid.RowCount() || !ID_Grid.fitted(row)) return {};
    const std::optional<LimitsNow> now = limits_now();
    if (!now) return {};
    try {
        return outside_sides(grid_values(row), now->values);
    } catch (const ConversionError&) {
        return {};
    }
}

FitResult FitEngine::estimation5(const std::string& sID, int pRow, bool bTrack, const ReplaceAnswer& replace) {
    SaveToIni();
    const ParamVector start = bTrack ? slider_values() : initial_values();
    const Limits lim = limits();
    const GrowthRunner runner = make_runner();
    begin_estimate_log();
    FitResult fit = fit_animal(runner, records, sID, start, lim, display_, decimal_separator());
    // The initial values are passed in addition to the first fit, so a second attempt does not
    // depend on where the sliders stood.
    fit = refit_if_degenerate(runner, records, sID, std::move(fit), initial_values(), lim, display_,
                              decimal_separator());
    // Exact comparison of doubles works because slider_values returns the stored numbers for
    // untouched sliders. A fit started from its own result may rightly stay there, so it is exempt
    // from the refusal that applies to other starts.
    const bool from_own_fit = pRow > 0 && pRow < ID_Grid.RowCount() && ID_Grid.fitted(pRow) &&
                              ID_Grid.fitted_values(pRow) && *ID_Grid.fitted_values(pRow) == start;
    if (!from_own_fit) refuse_if_never_left_start(fit, fit.log);
    Memo1.insert(Memo1.end(), fit.log.begin(), fit.log.end());
    if (fit.success) {
        // A better fit the row holds is the user's work: it is replaced only
        // when the user says so.
        const std::string question = replace_question(pRow, fit);
        // Without a callback to answer, the question counts as declined and the row keeps its fit.
        if (!question.empty() && !(replace && replace(question))) {
            fit.row_fit_kept = true;
            Memo1.push_back("The row keeps the fit it held, of a lower residual sum.");
            // Puts the sliders back on the kept fit, so that TrackSim below simulates what the row
            // shows and not the rejected result.
            ButtonResetClick();
        } else {
            GetValues(pRow, fit);
        }
        TrackSim();
    } else {
        // The sliders show where the failed fit ended, but nothing is simulated and the row is not
        // written.
        getFailureValues(fit);
        // A fit the limits exclude, made under other limits, does not stand
        // in the row as if it were this estimation's result.
        if (pRow > 0 && pRow < ID_Grid.RowCount() && ID_Grid.fitted(pRow) && !fit_within_limits(pRow)) {
            clear_fit(pRow);
            fit.row_fit_cleared = true;
            Memo1.push_back("The fit the row held lay outside the limits and is cleared.");
        }
    }
    return fit;
}

std::optional<FitResult> FitEngine::ButtonPEstimClick(const ReplaceAnswer& replace) {
    if (current_row <= 0 || !enough_records()) return std::nullopt;
    // This button starts from the initial values, and the sliders are set to match. Button1Click
    // starts from wherever the sliders stand. Both return no value when no animal is chosen or its
    // records are too few.
    SliderSetupInit();
    return estimation5(row_label(current_row), current_row, false, replace);
}

std::optional<FitResult> FitEngine::Button1Click(const ReplaceAnswer& replace) {
    if (current_row <= 0 || !enough_records()) return std::nullopt;
    return estimation5(row_label(current_row), current_row, true, replace);
}

void FitEngine::GetValues(int pRow, const FitResult& fit) {
    StoreFields s = store_fields(store_, species_);
    const double shown[6] = {fit.IC[1], fit.IC[2], fit.IC[3], fit.IC[4], shown_BW_init(fit.IC[5]), fit.F_min};
    const auto texts = fit_cell_texts(shown, species_, decimal_separator());
    ParRow& stored = s.ParT[pRow];  // throws outside 1..1000 before anything changes
    for (int c = 2; c <= 7; ++c) ID_Grid.cell(c, pRow) = texts[static_cast<std::size_t>(c - 2)];
    // Stored as fitted, unrounded and with BW_init in kg, whereas the texts and the matrix take
    // the converted value from shown. grid_values prefers these numbers.
    ID_Grid.set_fitted_values(pRow, fit.IC);
    ID_Grid.set_limit_sides(pRow, fit.on_limit);
    for (int c = 1; c <= 6; ++c) ID_Grid.matrix(pRow, c) = shown[c - 1];
    ID_Grid.matrix(pRow, 7) = FeedSequence;
    ID_Grid.matrix(pRow, 8) = species_ == Species::broiler ? 1 : records.Age_init;
    ID_Grid.matrix(pRow, 9) = records.duration;
    // The store gets the same nine values as the matrix row, so a rebuild gives back the same
    // table.
    for (int c = 1; c <= 9; ++c) stored[c] = ID_Grid.matrix(pRow, c);
    s.ParLimitT[pRow] = fit.on_limit;
    s.ParMadeUnderT[pRow] = current_made_under();
    // A filled identifier is what marks the store's row as fitted, and estimation_NO then makes
    // the next build_grid rebuild instead of list.
    s.ParIDT[pRow] = ID_Grid.cell(1, pRow);
    s.estimation_NO = 1;
    s.FeedSequence_itemindex = FeedSequence;
    // Comes last because it reads the row's new texts and fitted numbers into the sliders.
    ButtonResetClick();
}

void FitEngine::getFailureValues(const FitResult& fit) {
    const char sep = decimal_separator();
    // The formats match those of the grid cells, and BW_init is converted back to the shown unit
    // because slider texts are parsed in that unit.
    slider[1] = format_float("%8.6f", fit.IC[1], sep);
    for (int k = 2; k <= 4; ++k) slider[k] = format_float("%8.4f", fit.IC[static_cast<std::size_t>(k)], sep);
    slider[5] = format_float("%8.4f", shown_BW_init(fit.IC[5]), sep);
}

// ---- Output files ---------------------------------------------------------------------

void FitEngine::Paramwrite(const std::filesystem::path& file) const {
    const std::optional<LimitsNow> now = limits_now();
    // If a limit text cannot be read, a null pointer is passed and the file is written without the
    // present limits.
    fitting::Paramwrite(file, ID_Grid, species_, decimal_separator(), now ? &*now : nullptr);
}

void FitEngine::write_parameter_archive(const std::filesystem::path& file) const {
    fitting::write_parameter_archive(file, ID_Grid, Animal_fname_, FeedSequence, decimal_separator());
}

void FitEngine::Simulwrite(const std::filesystem::path& file) const {
    const bool measured = store_.measured;
    std::vector<std::string> lines{simulated_values_header(species_, measured)};
    const std::shared_ptr<const DataRows> data = data_rows();
    const GrowthRunner runner = make_runner();
    RunBuffer buffer(species_);
    for (int r = 1; r < ID_Grid.RowCount(); ++r) {
        if (!ID_Grid.fitted(r)) continue;
        const std::string& id = ID_Grid.cell(1, r);
        const AnimalRecords rec = read_animal_records(*data, id, species_);
        if (rec.data_length < 1) throw ModelError("Animal " + animal_name(id) + " has no records in " + Animal_fname_);
        // Runs with the unrounded fitted values where the row holds them, so the written curve
        // belongs to the fit itself and not to its rounded texts.
        runner.run(grid_values(r), rec, buffer);
        auto animal = simulated_values_lines(species_, id, rec, buffer.common(), measured, decimal_separator());
        lines.insert(lines.end(), std::make_move_iterator(animal.begin()), std::make_move_iterator(animal.end()));
    }
    // Writing starts after all animals have been simulated, so an error on any of them leaves an
    // existing file as it was.
    write_file_atomic(file, join_lines_crlf(lines));
}

}  // namespace kv::fitting
