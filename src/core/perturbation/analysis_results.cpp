// The plain results that the perturbation window lists and draws.
#include <cmath>

#include "app/errors.h"
#include "app/format.h"
#include "perturbation/perturbation_analysis.h"
#include "perturbation/result_text.h"

namespace kv::perturbation {
namespace {

// Points (x[i], y[i]) for i = 1..n where keep[i] > 0.
Points positive(const Series& x, const Series& y, const Series& keep, int n) {
    Points p;
    // Entries are read from 1. The test is on keep, not y, so a curve can be limited to the ages
    // that have a measurement; a zero, negative or NaN keep[i] drops the point.
    for (int i = 1; i <= n; ++i)
        if (keep[i] > 0) p.push_back({x[i], y[i]});
    return p;
}

// Counts from 0, unlike the Series overload, and y is its own filter. The loop runs to x.size(),
// so y must be at least as long as x.
Points positive(const std::vector<double>& x, const std::vector<double>& y) {
    Points p;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (y[i] > 0) p.push_back({x[i], y[i]});
    return p;
}

}  // namespace

// Lists all num_odfi entries without the positive filter of the charts, so a zero intake still
// gets its row. Ages are rounded to whole days, halves away from zero: 70.5 shows as 71.
std::vector<std::array<std::string, 5>> PerturbationAnalysis::dataRows() const {
    std::vector<std::array<std::string, 5>> rows;
    for (int i = 1; i <= num_odfi; ++i)
        rows.push_back({std::to_string(i), selectedID, std::to_string(static_cast<long long>(std::lround(Age[i]))),
                        with_decimal_separator(Dfis[i], sep_), format_float("%8.4f", cfi[i], sep_)});
    return rows;
}

Points PerturbationAnalysis::measuredDfi() const { return positive(Age, Dfi, Dfi, num_dfi); }
Points PerturbationAnalysis::measuredCfi() const { return positive(Age, cfi, cfi, num_dfi); }
Points PerturbationAnalysis::afterMissingDfi() const { return positive(AgeM, DfiM, DfiM, num_dfiM); }
Points PerturbationAnalysis::afterMissingCfi() const { return positive(AgeM, cfiM, cfiM, num_dfiM); }

// Both step functions fetch their run through here, so a run other than 1 or 2 throws before any
// step is read. The reference points into this object.
const FiltrationRun& PerturbationAnalysis::filtration(int run) const {
    if (run == 1) return filtration1;
    if (run == 2) return filtration2;
    throw RangeError("Filtration run " + std::to_string(run) + " outside 1..2");
}

std::vector<std::array<std::string, 4>> PerturbationAnalysis::stepRows(int run) const {
    std::vector<std::array<std::string, 4>> rows;
    for (const FiltrationStep& s : filtration(run).steps)
        rows.push_back({std::to_string(s.step), std::to_string(s.total), std::to_string(s.removed),
                        std::to_string(s.remaining)});
    return rows;
}

PerturbationAnalysis::StepChart PerturbationAnalysis::stepChart(int run, int step) const {
    const auto& steps = filtration(run).steps;
    // Checked before the cast below, where step 0 would wrap to a huge index. With no steps
    // stored, every step is refused.
    if (step < 1 || step > static_cast<int>(steps.size()))
        throw RangeError("Filtration step " + std::to_string(step) + " outside 1.." + std::to_string(steps.size()));
    const FiltrationStep& s = steps[static_cast<std::size_t>(step) - 1];
    StepChart c;
    c.dfi = measuredDfi();
    c.cfi = measuredCfi();
    c.remainingDfi = positive(s.x, s.Z);
    c.remainingCfi = positive(s.x, s.Y);
    // Filtered by the measured intake, not the predicted one: the curve gets a point at the same
    // ages as the measured series, even where its own value is zero or negative.
    c.ttcDfi = positive(Age, s.predDfi, Dfi, num_dfi);
    c.ttcCfi = positive(Age, s.predCfi, cfi, num_dfi);
    return c;
}

std::vector<std::array<std::string, 6>> PerturbationAnalysis::perturbationRows() const {
    std::vector<std::array<std::string, 6>> rows;
    for (int k = 1; k <= param_2_pert_size; ++k) {
        const Perturbation& p = perturbation(k);
        std::string caption = "P";
        caption += std::to_string(k);
        // The duration is subtracted from the stored ages before formatting, so it may differ in
        // the last digit from the difference of the two ages shown.
        rows.push_back({caption, hash_00(p.start.age, sep_), hash_00(p.end.age, sep_),
                        hash_00(p.end.age - p.start.age, sep_), hash_00(p.lowest.age, sep_),
                        hash_00(p.lowest.dev, sep_)});
    }
    return rows;
}

PerturbationAnalysis::DeviationChart PerturbationAnalysis::deviationChart() const {
    DeviationChart c;
    // No positive filter here, since deviations below zero must be drawn too. The zero line takes
    // the same days, so it spans exactly the smoothed curve.
    for (int i = 1; i <= spli; ++i) {
        c.zero.push_back({eval_day[i], 0});
        c.smoothed.push_back({eval_day[i], dif_cfi[i]});
    }
    c.ttcCfi = positive(Age, ITC, cfi, num_dfi);
    return c;
}

PerturbationAnalysis::PerturbChart PerturbationAnalysis::perturbChart(int k) const {
    const Perturbation& p = perturbation(k);
    PerturbChart c;
    // Whole-day bounds, both included: a perturbation from 80.7 to 95.9 takes the intakes of ages
    // 80 to 95, so the day it starts in is kept.
    const double from = std::trunc(p.start.age), to = std::trunc(p.end.age);
    for (int i = 1; i <= num_dfiM; ++i)
        if (from <= AgeM[i] && AgeM[i] <= to) c.cfi.push_back({AgeM[i], cfiM[i]});
    // The sample positions are truncated likewise: indices 12.6 to 15.2 give samples 12, 13, 14
    // and 15.
    for (int l = static_cast<int>(std::trunc(p.start.index)); l <= static_cast<int>(std::trunc(p.end.index)); ++l)
        c.samples.push_back({eval_day[l], dif_cfi[l]});
    return c;
}

std::array<std::string, 4> PerturbationAnalysis::responseCells(int k) const {
    // The result is dropped; the call comes first so that anything it throws for a bad k precedes
    // the k - 1 index below.
    perturbation(k);
    return responseCells_[static_cast<std::size_t>(k) - 1];
}

PerturbationAnalysis::ResponseChart PerturbationAnalysis::responseChart() const {
    ResponseChart c;
    // With responseK at 0 the chart stays wholly empty, without even the measured points.
    if (responseK == 0) return c;
    const ResponseResult& r = response;
    c.dfi = afterMissingDfi();
    c.ttcDfi = positive(Age, ITD, Dfi, num_dfi);
    // Daily intake is the step between neighbouring cumulative values, placed at the earlier age:
    // 10 then 12.5 gives 2.5 at the first. Hence n values yield n - 1 points.
    for (int i = 1; i <= r.n - 1; ++i) c.dfiSim.push_back({AgeM[i], r.elso[i + 1] - r.elso[i]});
    for (int i = 1; i <= r.n; ++i) {
        c.cfiSim.push_back({AgeM[i], r.elso[i]});
        c.resilience.push_back({AgeM[i], r.CompFI[i] * 100});
        c.resistance.push_back({AgeM[i], r.resist[i]});
    }
    return c;
}

}  // namespace kv::perturbation
