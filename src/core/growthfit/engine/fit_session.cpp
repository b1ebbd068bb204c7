#include "growthfit/engine/fit_session.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "app/errors.h"
#include "app/text_file.h"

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
    out.log = {"----------------", "Animal ID: " + label, "", ">>>>>> " + what};
}

// The two fits of an animal and the check of the kept fit's end point. When
// the plan has restart points, out waits for them (finish()).
struct FirstFits {
    RefitPlan plan;
    long kept_evaluations = 0;
};
bool fit_twice(const Shared& s, const std::string& id, const std::string& label, RunBuffer& buffer,
               AnimalOutcome& out, FirstFits& first_fits) {
    out.records = read_animal_records(s.data, id, s.species);
    if (out.records.data_length < min_records_for_estimation) {
        refuse(s, label, out);
        return false;
    }
    FitResult first = fit_animal(s.runner, out.records, label, s.start, s.limits, buffer, s.sep, s.cancel);
    FitResult second = fit_animal(s.runner, out.records, label, first.IC, s.limits, buffer, s.sep, s.cancel);
    out.evaluations = first.evaluations + second.evaluations;
    out.log = first.log;
    out.log.insert(out.log.end(), second.log.begin(), second.log.end());
    out.second_fit_kept = keep_second_fit(first, second);
    FitResult kept = out.second_fit_kept ? std::move(second) : first.success ? std::move(first) : std::move(second);
    // A kept fit at a degenerate end point is fitted again from other
    // start points; the log then goes on with what was tried.
    kept.log.clear();
    first_fits.kept_evaluations = kept.evaluations;
    first_fits.plan = plan_refit(s.runner, out.records, std::move(kept), s.start, s.limits, buffer, s.cancel);
    return true;
}
void finish(const Shared& s, FirstFits first_fits, std::vector<RestartFit> restarts, RunBuffer& buffer,
            AnimalOutcome& out) {
    out.fit = finish_refit(std::move(first_fits.plan), std::move(restarts), s.runner, out.records, buffer, s.sep);
    out.evaluations += out.fit.evaluations - first_fits.kept_evaluations;
    out.log.insert(out.log.end(), out.fit.log.begin(), out.fit.log.end());
}

// An animal from start to end on the calling thread.
AnimalOutcome fit_one(const Shared& s, const std::string& id, const std::string& label, RunBuffer& buffer) {
    AnimalOutcome out;
    try {
        FirstFits first_fits;
        if (!fit_twice(s, id, label, buffer, out, first_fits)) return out;
        std::vector<RestartFit> restarts;
        for (const ParamVector& start : first_fits.plan.starts)
            restarts.push_back(fit_restart(s.runner, out.records, label, start, s.limits, buffer, s.sep, s.cancel));
        finish(s, std::move(first_fits), std::move(restarts), buffer, out);
    } catch (const FitCancelled&) {
        out.cancelled = true;
    } catch (const std::exception& e) {
        stopped(s, label, e.what(), out);
    }
    return out;
}

// The work of a session on worker threads. Each animal is a task; the
// restarts of an animal whose kept fit ends at a degenerate point become
// tasks of their own, taken before any animal not yet begun, so that an
// animal fitted again from several start points spreads over the threads
// instead of holding one thread after the others have finished. The worker
// that finishes an animal's last restart completes the animal.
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
                    return cancel_.load() || !restarts_.empty() || next_ < ids_.size() || animals_begun_ == 0;
                });
                if (cancel_.load()) return;
                if (!restarts_.empty()) {
                    task = restarts_.front();
                    restarts_.pop_front();
                } else if (next_ < ids_.size()) {
                    task = {next_++, npos};
                    ++animals_begun_;
                } else {
                    return;  // every task taken; none can come any more
                }
                busy_.begin();
            }
            if (task.start == npos)
                begin_animal(task.animal, buffer);
            else
                restart(task, buffer);
            std::lock_guard<std::mutex> lock(mutex_);
            busy_.end();
        }
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    struct Task {
        std::size_t animal = 0;
        std::size_t start = npos;  // the restart point, npos for the animal's first fits
    };
    // An animal waiting for its restarts.
    struct Pending {
        AnimalOutcome out;
        FirstFits first_fits;
        std::vector<RestartFit> restarts;
        std::size_t left = 0;            // restarts not yet done
        std::size_t failed_at = npos;    // the first restart that threw
        std::string failure;
        bool cancelled = false;
    };

    void begin_animal(std::size_t i, RunBuffer& buffer) {
        AnimalOutcome out;
        FirstFits first_fits;
        bool wait_for_restarts = false;
        try {
            if (fit_twice(s_, ids_[i], labels_[i], buffer, out, first_fits)) {
                if (first_fits.plan.starts.empty())
                    finish(s_, std::move(first_fits), {}, buffer, out);
                else
                    wait_for_restarts = true;
            }
        } catch (const FitCancelled&) {
            out.cancelled = true;
        } catch (const std::exception& e) {
            stopped(s_, labels_[i], e.what(), out);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --animals_begun_;
        if (wait_for_restarts) {
            Pending& p = pending_[i];
            const std::size_t n = first_fits.plan.starts.size();
            p.out = std::move(out);
            p.first_fits = std::move(first_fits);
            p.restarts.resize(n);
            p.left = n;
            for (std::size_t k = n; k-- > 0;) restarts_.push_front({i, k});
        } else {
            slots_[i] = std::move(out);
        }
        changed_.notify_all();
    }

    void restart(const Task& task, RunBuffer& buffer) {
        Pending& p = pending_[task.animal];
        // The plan and the records are not changed while restarts run.
        RestartFit fit;
        bool cancelled = false;
        std::string failure;
        bool failed = false;
        try {
            fit = fit_restart(s_.runner, p.out.records, labels_[task.animal], p.first_fits.plan.starts[task.start],
                              s_.limits, buffer, s_.sep, s_.cancel);
        } catch (const FitCancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            failed = true;
            failure = e.what();
        }
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            p.restarts[task.start] = std::move(fit);
            p.cancelled = p.cancelled || cancelled;
            if (failed && task.start < p.failed_at) {
                p.failed_at = task.start;
                p.failure = std::move(failure);
            }
            last = --p.left == 0;
        }
        if (!last) return;
        // Every restart is done: the animal is completed as a serial run
        // would have completed it.
        AnimalOutcome out = std::move(p.out);
        if (p.cancelled) {
            out.cancelled = true;
        } else if (p.failed_at != npos) {
            stopped(s_, labels_[task.animal], p.failure, out);
        } else {
            try {
                finish(s_, std::move(p.first_fits), std::move(p.restarts), buffer, out);
            } catch (const std::exception& e) {
                stopped(s_, labels_[task.animal], e.what(), out);
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[task.animal] = std::move(out);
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
    std::deque<Task> restarts_;
    std::size_t next_ = 0;           // the next animal not yet begun
    std::size_t animals_begun_ = 0;  // animals in their first fits (they may add restarts)
};

}  // namespace

bool keep_second_fit(const FitResult& first, const FitResult& second) {
    return second.success && (!first.success || second.F_min <= first.F_min);
}

std::string not_fitted_reason(const AnimalFitReport& a) {
    if (a.success) return {};
    if (a.too_few_records) return "fewer than " + std::to_string(min_records_for_estimation) + " records";
    if (!a.error.empty()) return a.error;
    return "not converged";
}

std::string not_fitted_note(const SessionSummary& summary, std::size_t named) {
    std::vector<const AnimalFitReport*> failed;
    int not_converged = 0, stopped = 0;
    for (const AnimalFitReport& a : summary.animals) {
        if (a.success) continue;
        failed.push_back(&a);
        if (!a.too_few_records) ++(a.error.empty() ? not_converged : stopped);
    }
    if (failed.empty()) return {};
    std::string counts;
    const auto add = [&](int n, const std::string& what) {
        if (n == 0) return;
        counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(not_converged, "not converged");
    add(summary.too_few_records, "with fewer than " + std::to_string(min_records_for_estimation) + " records");
    add(stopped, "stopped by an error");
    std::string note = std::to_string(failed.size()) + " not fitted (" + counts + ")";
    if (named == 0) return note;
    note += ": ";
    for (std::size_t i = 0; i < failed.size() && i < named; ++i)
        note += (i > 0 ? ", " : "") + failed[i]->id + " (" + not_fitted_reason(*failed[i]) + ")";
    if (failed.size() > named)
        note += " and " + std::to_string(failed.size() - named) + " more, all named in the notices of the main window";
    return note;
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
        else
            why = "the parameter estimation has not converged." +
                  (a.not_determined.empty() ? std::string() : " " + a.not_determined);
        out.push_back(notice_file_name(data_file) + ": animal " + a.id + " was not fitted by Estimate all: " + why);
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
    // An animal keeps at most four threads busy at once (its restarts).
    if (workers > 4 * n) workers = static_cast<unsigned>(4 * n);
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

        AnimalFitReport report{row,
                               ids[i],
                               out->fit.success,
                               out->second_fit_kept,
                               out->fit.restarts,
                               out->fit.degenerate,
                               out->fit.F_min,
                               out->evaluations,
                               out->too_few_records,
                               e.records.data_length,
                               out->fit.not_determined,
                               out->error};
        summary.animals.push_back(report);
        ++summary.stored;
        if (report.restarts > 0) ++summary.refitted;
        if (report.too_few_records) ++summary.too_few_records;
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
