#pragma once
// Perturbations: the periods in which a pig's CFI falls below its target
// trajectory curve. The deviation (CFI - TTC, % of the TTC) is smoothed by
// Holt's double exponential smoothing (alpha = gamma = 0.7) and sampled ten
// times a day along a uniform cubic B-spline. The periods in which the
// sampled deviation is negative are then found, after an adaptation window
// at the start of the record (7 days or none, decided from the shape of the
// deviation), and kept when they last at least one day and reach -5 % or
// lower.
//
//   DeviationSamples s = sample_deviation(AgeM, cfiM, ITC, num_dfiM);
//   Detection d = find_perturbations(s);
//   for (const Perturbation& p : d.perturbations) ...
#include <vector>

#include "perturbation/series.h"

namespace kv::perturbation {

inline constexpr int sample_capacity = 5000;
using SampleSeries = FixedSeries<double, sample_capacity>;

inline constexpr double holt_alpha = 0.7;
inline constexpr double holt_gamma = 0.7;
inline constexpr double adaptation_days = 7;
inline constexpr double min_perturbation_days = 1;
inline constexpr double min_perturbation_depth = -5;  // %

// The smoothed deviation sampled along the spline: 10 samples per day,
// before the first sample is dropped.
struct DeviationSamples {
    Series res, percent;        // CFI - TTC (kg) and its % of the TTC, per day
    SampleSeries eval_day;      // age of each sample
    SampleSeries dif_cfi;       // smoothed deviation, %
    int count = 0;              // 10 * days
};

// A sample of the deviation curve: its index (after the first sample is
// dropped), age and deviation.
struct Sample {
    double index = 0, age = 0, dev = 0;
    bool operator==(const Sample&) const = default;
};

// A perturbation: its start, end and lowest sample.
struct Perturbation {
    Sample start, end, lowest;
    double duration() const { return end.age - start.age; }
};

struct Detection {
    SampleSeries eval_day, dif_cfi, dif_dcfi;  // after the first sample is dropped
    int spli = 0;                              // samples left
    double crit2 = 0;                          // adaptation window, days
    std::vector<Perturbation> perturbations;
};

// Deviation, smoothing and sampling for n days (n >= 2). A TTC of 0 throws
// kv::ModelError.
DeviationSamples sample_deviation(const Series& AgeM, const Series& cfiM, const Series& ITC, int n);

// Finds the perturbations in the samples (at least 2).
Detection find_perturbations(const DeviationSamples& s);

}  // namespace kv::perturbation
