#pragma once
// "Estimate all": fits every animal row of a FitEngine's grid, usable
// without any window.
//
//   if (estimate_all_needs_question(engine)) ask estimate_all_question with the
//       buttons "Keep values", "Overwrite", "Cancel" -> EstimateAllAnswer
//   FitSession session(engine, answer);            // threads: 0 = one per core
//   SessionSummary s = session.run([&](const AnimalFitReport& a, int done, int total) {
//       show progress; process window events; a Cancel button calls session.cancel();
//   });
//
// Each animal is fitted twice: from the initial values, then from the first
// fit's result (its minimum, or its last attempt when it failed). The better
// successful fit is kept (a second fit with a higher residual sum does not
// replace the first); an animal whose fits both fail keeps its row as it was.
// A kept fit at a degenerate end point is fitted again from other start
// points (refit_if_degenerate, estimation.h). An animal with fewer than
// min_records_for_estimation records is not fitted, as the single fit
// refuses it: it counts as failed and its log says why.
// "Overwrite" first empties every animal row: its grid cells, its row of the
// table of fit results and the store's ParIDT of that row. "Keep values"
// fits only the rows without a fit.
//
// The animals run on a pool of worker threads, each with its own model
// result; the restarts of an animal fitted again from other start points run
// as tasks of their own, before the animals not yet begun. Every fit depends
// only on its animal, its start, the edits, the plan and the feeds, so the
// results are those of a serial run (threads = 1). Results
// are stored in grid order on the thread that called run(), which also
// calls the progress callback after each animal; the fitting time counts
// only while a fit runs (SessionSummary::fitting_seconds). cancel() (from any thread,
// also from the callback) stops the session after the animal being stored:
// rows stored so far keep their fits, the others stay as they were.
// Afterwards the engine's current row is the last stored animal, with its
// records read and simulated with its fit.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "growthfit/engine/fit_engine.h"

namespace kv::fitting {

inline constexpr const char* estimate_all_question =
    "The parameter table is not empty.\r\nDo you want to overwrite the existing values?";

enum class EstimateAllAnswer { KeepValues, Overwrite, Cancel };

// True when any animal row is fitted (the question must be asked; without a
// fitted row the answer is Overwrite).
bool estimate_all_needs_question(const FitEngine& engine);

// Whether the second fit of an animal replaces its first: only a successful
// fit whose residual sum is not higher than that of a successful first fit.
bool keep_second_fit(const FitResult& first, const FitResult& second);

struct AnimalFitReport {
    int row = 0;
    std::string id;
    bool success = false;
    bool second_fit_kept = false;  // the second fit replaced the first
    int restarts = 0;              // start points tried after a degenerate end point
    bool degenerate = false;       // the kept fit is degenerate all the same
    double F_min = 0;              // of the kept fit, or of the last attempt
    long evaluations = 0;          // objective evaluations of all fits and checks
    bool too_few_records = false;  // refused, as the single fit refuses it
    int records = 0;               // the animal's records read
    std::string not_determined;    // of a failed fit: the parameters the records do not determine, and why
    std::string error;             // the error that stopped the animal's fit, if one did
    std::string on_limit;          // of a fit: the limits it ended on (limit_note), empty when none
    bool never_left_start = false; // not fitted: its fits ended at the values they started from
    int further_fits = 0;          // fits from further starts (further_starts.h)
    bool further_kept = false;     // a further start replaced the result of the two fits
};

struct SessionSummary {
    int planned = 0;    // rows to fit
    int kept = 0;       // rows that kept the fit they had ("Keep values")
    int kept_outside = 0;  // of those, fits that the limits as they now stand exclude
    int stored = 0;     // rows processed and stored (fitted or failed)
    int succeeded = 0;
    int failed = 0;
    int refitted = 0;   // animals fitted again after a degenerate end point
    int too_few_records = 0;  // failed for having fewer than min_records_for_estimation
    int on_limit = 0;         // fitted on a limit
    int further_kept = 0;     // animals whose fit came from a further start
    long further_fits = 0;    // fits from further starts, all animals
    bool cancelled = false;
    long evaluations = 0;
    std::vector<AnimalFitReport> animals;  // in grid order
    // Seconds during which an animal was being fitted: the time the session
    // waited for its caller (a progress callback held up, say, by a message
    // box of another window while no fit was left to run) does not count.
    double fitting_seconds = 0;
    // How the notes below name the animals (DataRows::names).
    AnimalNames names;
};

// The count of a run for the status line, written with the decimal
// separator `sep`: "112 of 112 animals fitted in 3.1 s", "(cancelled)"
// after "fitted" for a cancelled run, and ", 111 kept the fits they had"
// when "Keep values" left fitted rows out of the run, with ", 40 of them
// outside the limits as they now stand" when the limits exclude some.
std::string fitted_count_note(const SessionSummary& summary, char sep);

// What the status line says once an action after "Estimate all" changed
// how many rows hold a fit, so that the count stays true: "7 of 8 animals
// hold a fit: " followed by `change`, what changed it.
std::string fits_held_note(int fitted, int rows, const std::string& change);

// Why the animal of a report was not fitted, in a few words for a status
// line ("not converged", "fewer than 8 records", or the error that stopped
// its fit); empty for a fitted animal.
std::string not_fitted_reason(const AnimalFitReport& animal);

// The animals of a session that were not fitted, for a status line:
// "4 not fitted (3 not converged, 1 with fewer than 8 records): 52388 (not
// converged), ... and 1 more, all named in the notices of the main window",
// naming the first `named`; empty when every stored animal was fitted.
std::string not_fitted_note(const SessionSummary& summary, std::size_t named = 3);

// The fitted animals that ended on a limit, for a status line: "2 on a
// limit: 52298 (Precocity at its lower limit), 41226 (BW_init at its lower
// limit)", naming the first `named` (and "... and 3 more, all named in the
// notices of the main window"); empty when none did.
std::string on_limit_note(const SessionSummary& summary, std::size_t named = 3);

// One notice for every fitted animal that ended on a limit, naming the data
// file without its folders: "pigs.csv: the fit of animal 52298 by Estimate
// all ended with Precocity at its lower limit: widen the limit or try other
// initial values."
std::vector<std::string> on_limit_notices(const SessionSummary& summary, std::string_view data_file);

// One notice for every animal not fitted, with the whole reason, naming the
// data file as the other notices do, without its folders
// (kv::notice_file_name): "pigs.csv: animal 52388 was not fitted by
// Estimate all: the parameter estimation has not converged."
std::vector<std::string> not_fitted_notices(const SessionSummary& summary, std::string_view data_file);

class FitSession {
public:
    using Progress = std::function<void(const AnimalFitReport& animal, int done, int total)>;

    // threads: 0 one per hardware thread, 1 a serial run on the calling thread.
    FitSession(FitEngine& engine, EstimateAllAnswer answer, int threads = 0);
    FitSession(const FitSession&) = delete;
    FitSession& operator=(const FitSession&) = delete;

    // Runs the session to its end (or its cancellation). Errors that stop
    // the whole session before any fit (vdemo.ini not writable, a plan that
    // cannot be used, an edit that does not convert, the data set unreadable)
    // throw before any row changes.
    SessionSummary run(const Progress& progress = {});
    void cancel() { cancel_.store(true); }
    bool cancelled() const { return cancel_.load(); }

private:
    FitEngine& engine_;
    EstimateAllAnswer answer_;
    int threads_;
    std::atomic<bool> cancel_{false};
};

}  // namespace kv::fitting
