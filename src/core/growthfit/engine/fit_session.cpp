#include "growthfit/engine/fit_session.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/errors.h"
#include "app/format.h"
#include "app/text_file.h"
#include "growthfit/engine/further_starts.h"
#include "growthfit/engine/limit_marks.h"

namespace kv::fitting {
namespace {

using Clock = std::chrono::steady_clock;

// The time during which at least one fit runs, on any thread: begin() as a
// fit starts, end() as it ends (under the caller's lock when shared).
class BusyTime {
public:
    void begin() {
        if (active_++ == 0) since_ = Clock::now();
    }
    void end() {
        if (--active_ == 0) total_ += Clock::now() - since_;
    }
    double seconds() const { return std::chrono::duration<double>(total_).count(); }

private:
    int active_ = 0;
    Clock::time_point since_;
    Clock::duration total_{};
};

struct AnimalOutcome {
    bool cancelled = false;
    AnimalRecords records;
    FitResult fit;            // the kept fit, or the last attempt
    bool second_fit_kept = false;
    bool too_few_records = false;
    long evaluations = 0;
    std::vector<std::string> log;
    std::string error;        // what stopped the fit, if anything did
    int further_fits = 0;     // fits from further starts
    bool further_kept = false;  // one of them (or the polish) replaced the two fits' result
};

struct Shared {
    const GrowthRunner& runner;
    const DataRows& data;
    const ParamVector& start;
    const Limits& limits;
    Species species;
    char sep;
    const std::atomic<bool>* cancel;
};

// The refusal of an animal with too few records: it counts as failed and
// its row stays as it was; the last attempt is the start.
void refuse(const Shared& s, const std::string& label, AnimalOutcome& out) {
    out.too_few_records = true;
    out.fit.success = false;
    out.fit.IC = s.start;
    out.log = {"----------------", "Animal ID: " + label, ""};
    for (const std::string& line : split_lines(too_few_records_message(out.records.data_length)))
        if (!line.empty()) out.log.push_back(">>>>>> " + line);
}

// An animal whose fitting an error stopped: it failed, its last attempt is
// the start and its log says what stopped it.
void stopped(const Shared& s, const std::string& label, const std::string& what, AnimalOutcome& out) {
    out.fit.success = false;
    out.fit.IC = s.start;
    out.error = what;
    out.further_fits = 0;
    out.further_kept = false;
    out.log = {"----------------", "Animal ID: " + label, "", ">>>>>> " + what};
}

std::string five_values(const ParamVector& v, char sep) {
    std::string s = format_float("%8.6f", v[1], sep);
    for (std::size_t k = 2; k <= 5; ++k) s += ", " + format_float("%8.4f", v[k], sep);
    return s;
}

// The work on one animal, in stages: the two fits of every animal (with the
// restarts after a degenerate end point), then the further starts of
// further_starts.h: the first further fit, more of them for a suspect
// animal, the fits from the whole start grid for an animal whose further
// fits end lower on a degenerate end point. A stage may ask for fits
// (starts()); they are independent of one another, so they may run on any
// threads at once (run(n)), and the next stage (advance()) takes their
// results in the order of the starts. begin() and advance() return whether
// the new stage asks for fits; false: the animal is done (outcome()). The
// same calls in the same order on one thread give the same result.
class AnimalFit {
public:
    AnimalFit(const Shared& s, std::string id, std::string label)
        : s_(s), id_(std::move(id)), label_(std::move(label)) {}

    bool begin(RunBuffer& buffer) {
        out_.records = read_animal_records(s_.data, id_, s_.species);
        if (out_.records.data_length < min_records_for_estimation) {
            refuse(s_, label_, out_);
            return false;
        }
        FitResult first = fit_animal(s_.runner, out_.records, label_, s_.start, s_.limits, buffer, s_.sep, s_.cancel);
        FitResult second =
            fit_animal(s_.runner, out_.records, label_, first.IC, s_.limits, buffer, s_.sep, s_.cancel);
        // The second fit goes on from the first: both started from the start.
        second.start = first.start;
        out_.evaluations = first.evaluations + second.evaluations;
        out_.log = first.log;
        out_.log.insert(out_.log.end(), second.log.begin(), second.log.end());
        out_.second_fit_kept = keep_second_fit(first, second);
        FitResult kept =
            out_.second_fit_kept ? std::move(second) : first.success ? std::move(first) : std::move(second);
        // A kept fit at a degenerate end point is fitted again from other
        // start points; the log then goes on with what was tried.
        kept.log.clear();
        kept_evaluations_ = kept.evaluations;
        plan_ = plan_refit(s_.runner, out_.records, std::move(kept), s_.start, s_.limits, buffer, s_.cancel);
        if (!plan_.starts.empty()) return ask(Stage::restarts, plan_.starts);
        return after_restarts(buffer);
    }

    const std::vector<ParamVector>& starts() const { return starts_; }

    void run(std::size_t n, RunBuffer& buffer) {
        try {
            if (stage_ == Stage::restarts) {
                results_[n] =
                    fit_restart(s_.runner, out_.records, label_, starts_[n], s_.limits, buffer, s_.sep, s_.cancel);
            } else {
                // Only a fit that could replace the two fits' result needs
                // the check of its end point.
                RestartFit& r = results_[n];
                r.fit = fit_animal(s_.runner, out_.records, label_, starts_[n], s_.limits, buffer, s_.sep, s_.cancel);
                r.evaluations = r.fit.evaluations;
                if (replaces(r.fit, part_))
                    r.check = check_end_point(s_.runner, out_.records, s_.limits, r.fit.IC, buffer, r.evaluations,
                                              s_.cancel);
            }
        } catch (const FitCancelled&) {
            cancelled_[n] = true;
        } catch (const std::exception& e) {
            failed_[n] = true;
            failures_[n] = e.what();
        }
    }

    bool advance(RunBuffer& buffer) {
        for (std::size_t n = 0; n < starts_.size(); ++n)
            if (cancelled_[n]) throw FitCancelled{};
        switch (stage_) {
            case Stage::restarts:
                // The first restart that an error stopped stops the animal.
                for (std::size_t n = 0; n < starts_.size(); ++n)
                    if (failed_[n]) throw ModelError(failures_[n]);
                return after_restarts(buffer);
            case Stage::first_further:
                take_further();
                return after_first_further(buffer);
            case Stage::more_further:
                take_further();
                return after_more_further(buffer);
            case Stage::start_grid:
                take_further();
                return finish_search(buffer);
            case Stage::none:
                break;
        }
        return false;
    }

    AnimalOutcome& outcome() { return out_; }

private:
    enum class Stage { none, restarts, first_further, more_further, start_grid };
    struct Candidate {
        FitResult fit;
        bool polished = false;    // a point of a polish, not of the minimisers
        bool degenerate = false;  // the check of a minimiser fit's end point
    };

    bool ask(Stage stage, std::vector<ParamVector> starts) {
        stage_ = stage;
        starts_ = std::move(starts);
        const std::size_t n = starts_.size();
        results_.assign(n, RestartFit{});
        cancelled_.assign(n, false);
        failed_.assign(n, false);
        failures_.assign(n, std::string());
        return true;
    }

    // The further fits of a stage become candidates, summed up in one log
    // line each (their own logs are dropped, so that the log of an animal
    // keeps its size); a fit that an error stopped counts as a failed one.
    void take_further() {
        for (std::size_t n = 0; n < starts_.size(); ++n) {
            RestartFit& r = results_[n];
            FitResult& f = r.fit;
            out_.evaluations += r.evaluations;
            ++out_.further_fits;
            tried_.push_back(starts_[n]);
            std::string line = "   from Prec " + format_float("%8.6f", starts_[n][1], s_.sep) + ", meanPD " +
                               format_float("%8.4f", starts_[n][2], s_.sep) + ": ";
            if (failed_[n]) {
                further_log_.push_back(line + "stopped by an error: " + failures_[n]);
                continue;
            }
            f.log.clear();
            f.log.shrink_to_fit();
            const bool unmoved = any_unmoved(f, s_.limits);
            const bool degenerate = f.success && r.check.degenerate();
            if (!f.success)
                line += "not converged";
            else
                line += format_float("Fmin = %.6f", f.F_min, s_.sep) +
                        (unmoved      ? ", no fit: a parameter never left its start value"
                         : degenerate ? ", degenerate: " + r.check.reason()
                                      : std::string());
            further_log_.push_back(line);
            if (!f.success || unmoved) continue;
            // Another minimum than the two fits' makes the animal suspect; a
            // lower end point where the parameters act on nothing sends it
            // to the start grid.
            if (part_.success && std::fabs(f.F_min - part_.F_min) > replace_share * part_.F_min) suspect_ = true;
            if (degenerate && replaces(f, part_)) plateau_below_ = true;
            candidates_.push_back({std::move(f), false, degenerate});
        }
        results_.clear();
    }

    // The two fits' result is complete: it is checked and polished, and the
    // grid is screened for the first further starts.
    bool after_restarts(RunBuffer& buffer) {
        out_.fit = finish_refit(std::move(plan_), std::move(results_), s_.runner, out_.records, buffer, s_.sep);
        results_.clear();
        out_.evaluations += out_.fit.evaluations - kept_evaluations_;
        out_.log.insert(out_.log.end(), out_.fit.log.begin(), out_.fit.log.end());
        out_.fit.log.clear();
        refuse_if_never_left_start(out_.fit, out_.log);
        part_ = out_.fit;
        suspect_ = !part_.success || part_.on_limit.any();
        plateau_below_ = !part_.success;

        long evaluations = 0;
        if (part_.success) {
            Polish p = polish(s_.runner, out_.records, s_.limits, part_.IC, part_.F_min, buffer, s_.cancel);
            evaluations += p.fit.evaluations;
            if (p.improved) {
                if (replaces(p.fit, part_)) suspect_ = true;
                candidates_.push_back({std::move(p.fit), true, false});
            }
        }
        const ParamVector& base = part_.success ? part_.IC : s_.start;
        points_ = screening_points(s_.species, s_.start, base, s_.limits);
        screened_ = screen(s_.runner, out_.records, s_.limits, points_, buffer, evaluations, s_.cancel);
        out_.evaluations += evaluations;
        if (part_.success)
            for (std::size_t i = 0; i < points_.size(); ++i)
                if (!screened_.plateau[i] && screened_.values[i] < part_.F_min * (1 - replace_share)) suspect_ = true;
        // The start itself was fitted from already: its fit is the first one.
        tried_.push_back(s_.start);
        Screened rank = screened_;
        for (std::size_t i = 0; i < points_.size(); ++i)
            if (points_[i] == s_.start) rank.values[i] = penalty_value;
        ranked_ = pick_starts(points_, rank, part_, further_fits_suspect);
        const std::size_t n = std::min(ranked_.size(), suspect_ ? further_fits_suspect : further_fits_plain);
        if (n == 0) return after_more_further(buffer);
        return ask(suspect_ ? Stage::more_further : Stage::first_further,
                   std::vector<ParamVector>(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(n)));
    }

    // A first further fit that ends in another minimum makes the animal
    // suspect: it is fitted from the next ranked starts too.
    bool after_first_further(RunBuffer& buffer) {
        const std::size_t done = std::min(ranked_.size(), further_fits_plain);
        if (suspect_ && ranked_.size() > done)
            return ask(Stage::more_further, std::vector<ParamVector>(ranked_.begin() + static_cast<std::ptrdiff_t>(done),
                                                                     ranked_.end()));
        return after_more_further(buffer);
    }

    // Fits that end lower than the two fits' result, but where Precocity and
    // meanPD act on nothing, say that the fits off that plateau are hard to
    // reach: they are looked for from every point of the start grid not
    // fitted from yet and not on the plateau itself (a start there leaves
    // the minimisers no slope along Precocity and meanPD).
    bool after_more_further(RunBuffer& buffer) {
        if (plateau_below_) {
            std::vector<ParamVector> grid;
            for (std::size_t i = 0; i < points_.size() && i < start_grid_points; ++i)
                if (!screened_.plateau[i] && std::find(tried_.begin(), tried_.end(), points_[i]) == tried_.end())
                    grid.push_back(points_[i]);
            if (!grid.empty()) return ask(Stage::start_grid, std::move(grid));
        }
        return finish_search(buffer);
    }

    // A candidate is a sound fit: a minimiser fit whose end point is not
    // degenerate, or a polished point where protein deposition is not
    // limited by amino acids on every day.
    bool sound(const Candidate& c, RunBuffer& buffer) {
        if (!c.polished) return !c.degenerate;
        s_.runner.run(c.fit.IC, out_.records, buffer);
        ++out_.evaluations;
        return !every_day_amino_acid_limited(buffer.common());
    }

    // The best further fit is polished (and fitted again from where the
    // polish ends when it got lower); the lowest sound candidate replaces
    // the two fits' result if it lowers its sum by more than replace_share.
    bool finish_search(RunBuffer& buffer) {
        stage_ = Stage::none;
        starts_.clear();
        const auto by_sum = [](const Candidate& a, const Candidate& b) { return a.fit.F_min < b.fit.F_min; };
        std::stable_sort(candidates_.begin(), candidates_.end(), by_sum);
        for (const Candidate& c : candidates_) {
            if (!replaces(c.fit, part_)) break;
            if (c.polished || c.degenerate) continue;
            Polish p = polish(s_.runner, out_.records, s_.limits, c.fit.IC, c.fit.F_min, buffer, s_.cancel);
            out_.evaluations += p.fit.evaluations;
            if (p.improved) {
                RestartFit again =
                    fit_restart(s_.runner, out_.records, label_, p.fit.IC, s_.limits, buffer, s_.sep, s_.cancel);
                out_.evaluations += again.evaluations;
                ++out_.further_fits;
                again.fit.log.clear();
                const bool moved = !any_unmoved(again.fit, s_.limits);
                further_log_.push_back(
                    format_float("   polished from the best of them: Fmin = %.6f", p.fit.F_min, s_.sep) +
                    (again.fit.success ? format_float(", fitted again from there: Fmin = %.6f", again.fit.F_min, s_.sep)
                                       : std::string(", fitted again from there: not converged")));
                candidates_.push_back({std::move(p.fit), true, false});
                if (again.fit.success && moved)
                    candidates_.push_back({std::move(again.fit), false, again.check.degenerate()});
                std::stable_sort(candidates_.begin(), candidates_.end(), by_sum);
            }
            break;
        }
        const FitResult* chosen = nullptr;
        for (const Candidate& c : candidates_) {
            if (!replaces(c.fit, part_)) break;
            if (s_.cancel && s_.cancel->load()) throw FitCancelled{};
            if (sound(c, buffer)) {
                chosen = &c.fit;
                break;
            }
        }
        std::vector<std::string>& log = out_.log;
        log.push_back("");
        log.push_back(">>>>>> Further starts: " + std::to_string(points_.size()) + " points screened, " +
                      std::to_string(out_.further_fits) + " fitted from:");
        log.insert(log.end(), further_log_.begin(), further_log_.end());
        further_log_.clear();
        if (chosen) {
            const double before = part_.F_min;
            FitResult kept = *chosen;
            kept.restarts = part_.restarts;
            out_.fit = std::move(kept);
            out_.further_kept = true;
            log.push_back(part_.success ? ">>>>>> A further start lowers the residual sum by " +
                                              format_float("%.1f", 100 * (before - out_.fit.F_min) / before, s_.sep) +
                                              " %; it replaces the fit above:"
                                        : ">>>>>> A further start gives the fit:");
            log.push_back("   Prec         meanPD       FI50         FI100       BW_init");
            log.push_back(five_values(out_.fit.IC, s_.sep));
            log.push_back(format_float("Fmin  = %12.6f", out_.fit.F_min, s_.sep));
        } else {
            log.push_back(part_.success ? ">>>>>> No further start lowers the residual sum by more than 0.1 %: the "
                                          "fit above stays."
                                        : ">>>>>> No further start gives a fit.");
        }
        candidates_.clear();
        return false;
    }

    const Shared& s_;
    const std::string id_, label_;
    AnimalOutcome out_;
    Stage stage_ = Stage::none;
    std::vector<ParamVector> starts_;   // of the stage
    std::vector<RestartFit> results_;   // the stage's fits, by start
    std::vector<char> cancelled_, failed_;
    std::vector<std::string> failures_;
    RefitPlan plan_;
    long kept_evaluations_ = 0;
    FitResult part_;                    // the result of the two fits
    bool suspect_ = false;
    bool plateau_below_ = false;
    std::vector<ParamVector> points_;   // screened
    Screened screened_;
    std::vector<ParamVector> ranked_;   // the screened starts to fit from, best first
    std::vector<ParamVector> tried_;    // the starts fitted from
    std::vector<Candidate> candidates_;
    std::vector<std::string> further_log_;  // one line per further fit
};

// begin() and advance() of an animal with what stops it caught: a cancel
// marks the outcome cancelled, an error stops the animal.
template <class Step>
bool step_safely(const Shared& s, const std::string& label, AnimalFit& animal, Step&& step) {
    try {
        return step();
    } catch (const FitCancelled&) {
        animal.outcome().cancelled = true;
    } catch (const std::exception& e) {
        stopped(s, label, e.what(), animal.outcome());
    }
    return false;
}

// An animal from start to end on the calling thread.
AnimalOutcome fit_one(const Shared& s, const std::string& id, const std::string& label, RunBuffer& buffer) {
    AnimalFit animal(s, id, label);
    bool more = step_safely(s, label, animal, [&] { return animal.begin(buffer); });
    while (more) {
        for (std::size_t n = 0; n < animal.starts().size(); ++n) animal.run(n, buffer);
        more = step_safely(s, label, animal, [&] { return animal.advance(buffer); });
    }
    return std::move(animal.outcome());
}

// The work of a session on worker threads. Each animal is a task; the fits
// a stage of an animal asks for become tasks of their own, taken before any
// animal not yet begun, so that an animal fitted from several start points
// spreads over the threads instead of holding one thread after the others
// have finished. The worker that finishes the last fit of a stage moves the
// animal on.
class TaskPool {
public:
    TaskPool(const Shared& s, const std::vector<std::string>& ids, const std::vector<std::string>& labels,
             std::vector<std::optional<AnimalOutcome>>& slots, std::mutex& mutex, std::condition_variable& changed,
             const std::atomic<bool>& cancel, BusyTime& busy)
        : s_(s), ids_(ids), labels_(labels), slots_(slots), mutex_(mutex), changed_(changed), cancel_(cancel),
          busy_(busy), pending_(ids.size()) {}

    // One worker: takes tasks until none is left or the session is cancelled.
    void work(Species species) {
        RunBuffer buffer(species);
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return cancel_.load() || !fits_.empty() || next_ < ids_.size() || animals_open_ == 0;
                });
                if (cancel_.load()) return;
                if (!fits_.empty()) {
                    task = fits_.front();
                    fits_.pop_front();
                } else if (next_ < ids_.size()) {
                    task = {next_++, npos};
                    ++animals_open_;
                } else {
                    return;  // every task taken; none can come any more
                }
                busy_.begin();
            }
            if (task.fit == npos)
                begin_animal(task.animal, buffer);
            else
                fit(task, buffer);
            std::lock_guard<std::mutex> lock(mutex_);
            busy_.end();
        }
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    struct Task {
        std::size_t animal = 0;
        std::size_t fit = npos;  // the fit of the animal's stage, npos to begin the animal
    };
    struct Pending {
        std::unique_ptr<AnimalFit> animal;
        std::size_t left = 0;  // fits of the stage not yet done
    };

    void begin_animal(std::size_t i, RunBuffer& buffer) {
        auto animal = std::make_unique<AnimalFit>(s_, ids_[i], labels_[i]);
        const bool more = step_safely(s_, labels_[i], *animal, [&] { return animal->begin(buffer); });
        std::lock_guard<std::mutex> lock(mutex_);
        pending_[i].animal = std::move(animal);
        moved_on(i, more);
    }

    void fit(const Task& task, RunBuffer& buffer) {
        Pending& p = pending_[task.animal];
        // The animal does not change while the fits of its stage run.
        p.animal->run(task.fit, buffer);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--p.left > 0) return;
        }
        AnimalFit& animal = *p.animal;
        const bool more = step_safely(s_, labels_[task.animal], animal, [&] { return animal.advance(buffer); });
        std::lock_guard<std::mutex> lock(mutex_);
        moved_on(task.animal, more);
    }

    // Under the lock: the fits of the animal's new stage become tasks, or
    // the animal is done.
    void moved_on(std::size_t i, bool more) {
        Pending& p = pending_[i];
        if (more) {
            const std::size_t n = p.animal->starts().size();
            p.left = n;
            for (std::size_t k = n; k-- > 0;) fits_.push_front({i, k});
        } else {
            slots_[i] = std::move(p.animal->outcome());
            p.animal.reset();
            --animals_open_;
        }
        changed_.notify_all();
    }

    const Shared& s_;
    const std::vector<std::string>& ids_;
    const std::vector<std::string>& labels_;
    std::vector<std::optional<AnimalOutcome>>& slots_;
    std::mutex& mutex_;
    std::condition_variable& changed_;
    const std::atomic<bool>& cancel_;
    BusyTime& busy_;
    std::vector<Pending> pending_;
    std::deque<Task> fits_;
    std::size_t next_ = 0;          // the next animal not yet begun
    std::size_t animals_open_ = 0;  // animals begun and not done (they may add fits)
};

}  // namespace

namespace {

// ", 111 kept the fits they had, 40 of them outside the limits as they now
// stand"; "" when no row kept its fit.
std::string kept_note(const SessionSummary& summary) {
    if (summary.kept <= 0) return {};
    constexpr const char* outside = "outside the limits as they now stand";
    if (summary.kept == 1)
        return ", 1 kept the fit it had" +
               (summary.kept_outside > 0 ? std::string(", which lies ") + outside : std::string());
    return ", " + std::to_string(summary.kept) + " kept the fits they had" +
           (summary.kept_outside > 0 ? ", " + std::to_string(summary.kept_outside) + " of them " + outside
                                     : std::string());
}

}  // namespace

bool keep_second_fit(const FitResult& first, const FitResult& second) {
    return second.success && (!first.success || second.F_min <= first.F_min);
}

std::string fitted_count_note(const SessionSummary& summary, char sep) {
    return std::to_string(summary.succeeded) + " of " + std::to_string(summary.planned) + " animals fitted" +
           (summary.cancelled ? " (cancelled)" : "") + " in " + format_float("%.1f", summary.fitting_seconds, sep) +
           " s" +
           kept_note(summary);
}

std::string fits_held_note(int fitted, int rows, const std::string& change) {
    return std::to_string(fitted) + " of " + std::to_string(rows) + " animals hold a fit: " + change;
}

std::string not_fitted_reason(const AnimalFitReport& a) {
    if (a.success) return {};
    if (a.too_few_records) return "fewer than " + std::to_string(min_records_for_estimation) + " records";
    if (!a.error.empty()) return a.error;
    if (a.never_left_start) return "never left its start values";
    return "not converged";
}

std::string not_fitted_note(const SessionSummary& summary, std::size_t named) {
    std::vector<const AnimalFitReport*> failed;
    int not_converged = 0, at_start = 0, stopped = 0;
    for (const AnimalFitReport& a : summary.animals) {
        if (a.success) continue;
        failed.push_back(&a);
        if (a.too_few_records) continue;
        ++(!a.error.empty() ? stopped : a.never_left_start ? at_start : not_converged);
    }
    if (failed.empty()) return {};
    std::string counts;
    const auto add = [&](int n, const std::string& what) {
        if (n == 0) return;
        counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(not_converged, "not converged");
    add(at_start, at_start == 1 ? "that never left its start values" : "that never left their start values");
    add(summary.too_few_records, "with fewer than " + std::to_string(min_records_for_estimation) + " records");
    add(stopped, "stopped by an error");
    std::string note = std::to_string(failed.size()) + " not fitted (" + counts + ")";
    if (named == 0) return note;
    note += ": ";
    for (std::size_t i = 0; i < failed.size() && i < named; ++i)
        note += (i > 0 ? ", " : "") + summary.names(failed[i]->id) + " (" + not_fitted_reason(*failed[i]) + ")";
    if (failed.size() > named)
        note += " and " + std::to_string(failed.size() - named) + " more, all named in the notices of the main window";
    return note;
}

std::string on_limit_note(const SessionSummary& summary, std::size_t named) {
    std::vector<const AnimalFitReport*> marked;
    for (const AnimalFitReport& a : summary.animals)
        if (a.success && !a.on_limit.empty()) marked.push_back(&a);
    if (marked.empty()) return {};
    std::string note = std::to_string(marked.size()) + " on a limit";
    if (named == 0) return note;
    note += ": ";
    for (std::size_t i = 0; i < marked.size() && i < named; ++i)
        note += (i > 0 ? ", " : "") + summary.names(marked[i]->id) + " (" + marked[i]->on_limit + ")";
    if (marked.size() > named)
        note += " and " + std::to_string(marked.size() - named) + " more, all named in the notices of the main window";
    return note;
}

std::vector<std::string> on_limit_notices(const SessionSummary& summary, std::string_view data_file) {
    std::vector<std::string> out;
    for (const AnimalFitReport& a : summary.animals)
        if (a.success && !a.on_limit.empty())
            out.push_back(notice_file_name(data_file) + ": the fit of animal " + summary.names(a.id) +
                          " by Estimate all ended with " +
                          a.on_limit + ": " + limit_remedy);
    return out;
}

std::vector<std::string> not_fitted_notices(const SessionSummary& summary, std::string_view data_file) {
    std::vector<std::string> out;
    for (const AnimalFitReport& a : summary.animals) {
        if (a.success) continue;
        std::string why;
        if (a.too_few_records)
            why = "it has " + std::to_string(a.records) + (a.records == 1 ? " record" : " records") +
                  ", and the estimation needs at least " + std::to_string(min_records_for_estimation) + ".";
        else if (!a.error.empty())
            why = "its fit was stopped by an error: " + a.error;
        else if (a.never_left_start)
            why = std::string(never_left_start_sentence) + " No further start gave a fit either.";
        else
            why = "the parameter estimation has not converged." +
                  (a.not_determined.empty() ? std::string() : " " + a.not_determined);
        out.push_back(notice_file_name(data_file) + ": animal " + summary.names(a.id) +
                      " was not fitted by Estimate all: " + why);
    }
    return out;
}

bool estimate_all_needs_question(const FitEngine& engine) { return engine.ID_Grid.fitted_count() > 0; }

FitSession::FitSession(FitEngine& engine, EstimateAllAnswer answer, int threads)
    : engine_(engine), answer_(answer), threads_(threads) {}

SessionSummary FitSession::run(const Progress& progress) {
    SessionSummary summary;
    if (answer_ == EstimateAllAnswer::Cancel) return summary;
    FitEngine& e = engine_;

    // Everything that can stop the whole session comes before any change.
    e.SaveToIni();
    const ParamVector start = e.initial_values();
    const Limits limits = e.limits();
    const GrowthRunner runner = e.make_runner();
    const std::shared_ptr<const DataRows> data = e.data_rows();
    summary.names = data->names();

    if (answer_ == EstimateAllAnswer::Overwrite) {
        StoreFields s = store_fields(e.store(), e.species());
        for (int r = 1; r < e.ID_Grid.RowCount(); ++r) {
            e.ID_Grid.clear_fit_cells(r);
            e.ID_Grid.clear_matrix_row(r);
            if (r <= max_animal_no) s.ParIDT[r].clear();
        }
    }
    std::vector<int> rows;
    for (int r = 1; r < e.ID_Grid.RowCount(); ++r)
        if (!e.ID_Grid.fitted(r)) rows.push_back(r);
    summary.planned = static_cast<int>(rows.size());
    summary.kept = e.ID_Grid.fitted_count();
    for (int r = 1; r < e.ID_Grid.RowCount(); ++r)
        if (e.outside_limits(r).any()) ++summary.kept_outside;
    if (rows.empty()) return summary;

    std::vector<std::string> ids, labels;
    for (int r : rows) {
        ids.push_back(e.ID_Grid.cell(1, r));
        labels.push_back(e.row_label(r));
    }
    const Shared shared{runner, *data, start, limits, e.species(), e.decimal_separator(), &cancel_};
    const std::size_t n = rows.size();

    std::vector<std::optional<AnimalOutcome>> slots(n);
    std::mutex mutex;
    std::condition_variable changed;
    unsigned workers = threads_ > 0 ? static_cast<unsigned>(threads_) : std::max(1u, std::thread::hardware_concurrency());
    // An animal keeps at most as many threads busy at once as one stage of
    // it asks fits for (four restarts, or its further starts).
    const std::size_t per_animal = start_grid_points;
    if (workers > per_animal * n) workers = static_cast<unsigned>(per_animal * n);
    BusyTime busy;  // the pool's, under `mutex`; the serial run's on this thread
    TaskPool tasks(shared, ids, labels, slots, mutex, changed, cancel_, busy);

    auto work = [&] {
        // Whatever ends the worker, the thread waiting for results looks again.
        struct NotifyOnExit {
            std::mutex& m;
            std::condition_variable& cv;
            ~NotifyOnExit() {
                { std::lock_guard<std::mutex> lock(m); }
                cv.notify_all();
            }
        } notify{mutex, changed};
        tasks.work(e.species());
    };

    std::vector<std::thread> pool;
    struct Joiner {
        std::vector<std::thread>& pool;
        std::atomic<bool>& cancel;
        std::mutex& m;
        std::condition_variable& cv;
        ~Joiner() {
            if (std::uncaught_exceptions() > 0) cancel.store(true);
            { std::lock_guard<std::mutex> lock(m); }
            cv.notify_all();
            for (auto& t : pool)
                if (t.joinable()) t.join();
        }
    } joiner{pool, cancel_, mutex, changed};
    if (workers > 1)
        for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);

    e.begin_estimate_log();
    RunBuffer serial_buffer(e.species());
    int last_row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<AnimalOutcome> out;
        if (workers > 1) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return slots[i].has_value() || cancel_.load(); });
            if (slots[i]) out = std::move(slots[i]);
        } else if (!cancel_.load()) {
            busy.begin();
            out = fit_one(shared, ids[i], labels[i], serial_buffer);
            busy.end();
        }
        if (!out || out->cancelled || cancel_.load()) {
            summary.cancelled = true;
            break;
        }
        const int row = rows[i];
        e.Memo1.insert(e.Memo1.end(), out->log.begin(), out->log.end());
        e.records = std::move(out->records);
        e.current_row = row;
        if (out->fit.success)
            e.GetValues(row, out->fit);
        else
            e.getFailureValues(out->fit);
        last_row = row;

        AnimalFitReport report;
        report.row = row;
        report.id = ids[i];
        report.success = out->fit.success;
        report.second_fit_kept = out->second_fit_kept;
        report.restarts = out->fit.restarts;
        report.degenerate = out->fit.degenerate;
        report.F_min = out->fit.F_min;
        report.evaluations = out->evaluations;
        report.too_few_records = out->too_few_records;
        report.records = e.records.data_length;
        report.not_determined = out->fit.not_determined;
        report.error = out->error;
        report.never_left_start = out->fit.never_left_start;
        report.further_fits = out->further_fits;
        report.further_kept = out->further_kept;
        if (out->fit.success) report.on_limit = limit_note(out->fit.on_limit, e.species());
        summary.animals.push_back(report);
        ++summary.stored;
        if (report.restarts > 0) ++summary.refitted;
        if (report.too_few_records) ++summary.too_few_records;
        if (!report.on_limit.empty()) ++summary.on_limit;
        if (report.further_kept) ++summary.further_kept;
        summary.further_fits += report.further_fits;
        (report.success ? summary.succeeded : summary.failed)++;
        summary.evaluations += report.evaluations;
        if (progress) progress(report, summary.stored, summary.planned);
    }
    if (summary.cancelled) {
        cancel_.store(true);  // stops the workers still fitting
        { std::lock_guard<std::mutex> lock(mutex); }
        changed.notify_all();
    }
    for (auto& t : pool) t.join();
    pool.clear();
    summary.fitting_seconds = busy.seconds();

    // Leave the last stored animal simulated with its fit, as after a single fit.
    if (last_row > 0 && e.ID_Grid.fitted(last_row)) e.TrackSim();
    return summary;
}

}  // namespace kv::fitting
