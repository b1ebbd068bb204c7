#include "growthfit/engine/fit_session.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/errors.h"
#include "app/text_file.h"

namespace kv::fitting {
namespace {

struct AnimalOutcome {
    bool cancelled = false;
    AnimalRecords records;
    FitResult fit;            // the kept fit, or the last attempt
    bool second_fit_kept = false;
    bool too_few_records = false;
    long evaluations = 0;
    std::vector<std::string> log;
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

AnimalOutcome fit_one(const Shared& s, const std::string& id, const std::string& label, RunBuffer& buffer) {
    AnimalOutcome out;
    try {
        out.records = read_animal_records(s.data, id, s.species);
        if (out.records.data_length < min_records_for_estimation) {
            // Too few records to estimate five parameters: refused as by the
            // single fit, so the animal counts as failed and its row stays
            // as it was; the last attempt is the start.
            out.too_few_records = true;
            out.fit.success = false;
            out.fit.IC = s.start;
            out.log = {"----------------", "Animal ID: " + label, ""};
            for (const std::string& line : split_lines(too_few_records_message(out.records.data_length)))
                if (!line.empty()) out.log.push_back(">>>>>> " + line);
            return out;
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
        const long kept_evaluations = kept.evaluations;
        out.fit = refit_if_degenerate(s.runner, out.records, label, std::move(kept), s.start, s.limits, buffer, s.sep,
                                      s.cancel);
        out.evaluations += out.fit.evaluations - kept_evaluations;
        out.log.insert(out.log.end(), out.fit.log.begin(), out.fit.log.end());
    } catch (const FitCancelled&) {
        out.cancelled = true;
    } catch (const std::exception& e) {
        // Nothing was tried: the last attempt is the start.
        out.fit.success = false;
        out.fit.IC = s.start;
        out.log = {"----------------", "Animal ID: " + label, "", ">>>>>> " + std::string(e.what())};
    }
    return out;
}

}  // namespace

bool keep_second_fit(const FitResult& first, const FitResult& second) {
    return second.success && (!first.success || second.F_min <= first.F_min);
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
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    unsigned workers = threads_ > 0 ? static_cast<unsigned>(threads_) : std::max(1u, std::thread::hardware_concurrency());
    if (workers > n) workers = static_cast<unsigned>(n);

    auto work = [&] {
        struct NotifyOnExit {
            std::mutex& m;
            std::condition_variable& cv;
            ~NotifyOnExit() {
                { std::lock_guard<std::mutex> lock(m); }
                cv.notify_all();
            }
        } notify{mutex, ready};
        RunBuffer buffer(e.species());
        for (;;) {
            if (cancel_.load()) return;
            const std::size_t i = next.fetch_add(1);
            if (i >= n) return;
            AnimalOutcome out = fit_one(shared, ids[i], labels[i], buffer);
            {
                std::lock_guard<std::mutex> lock(mutex);
                slots[i] = std::move(out);
            }
            ready.notify_all();
        }
    };

    std::vector<std::thread> pool;
    struct Joiner {
        std::vector<std::thread>& pool;
        std::atomic<bool>& cancel;
        ~Joiner() {
            if (std::uncaught_exceptions() > 0) cancel.store(true);
            for (auto& t : pool)
                if (t.joinable()) t.join();
        }
    } joiner{pool, cancel_};
    if (workers > 1)
        for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);

    RunBuffer serial_buffer(e.species());
    int last_row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<AnimalOutcome> out;
        if (workers > 1) {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return slots[i].has_value() || cancel_.load(); });
            if (slots[i]) out = std::move(slots[i]);
        } else if (!cancel_.load()) {
            out = fit_one(shared, ids[i], labels[i], serial_buffer);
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
                               out->too_few_records};
        summary.animals.push_back(report);
        ++summary.stored;
        if (report.restarts > 0) ++summary.refitted;
        if (report.too_few_records) ++summary.too_few_records;
        (report.success ? summary.succeeded : summary.failed)++;
        summary.evaluations += report.evaluations;
        if (progress) progress(report, summary.stored, summary.planned);
    }
    if (summary.cancelled) cancel_.store(true);  // stops the workers still fitting
    for (auto& t : pool) t.join();
    pool.clear();

    // Leave the last stored animal simulated with its fit, as after a single fit.
    if (last_row > 0 && e.ID_Grid.fitted(last_row)) e.TrackSim();
    return summary;
}

}  // namespace kv::fitting
