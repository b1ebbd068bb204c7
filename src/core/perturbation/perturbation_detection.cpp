#include "perturbation/perturbation_detection.h"

#include <cmath>

#include "app/errors.h"

namespace kv::perturbation {
namespace {

// Uniform cubic B-spline segment through control values p0..p3 at t in [0, 1).
double bspline(double p0, double p1, double p2, double p3, double t) {
    const double c3 = ((p1 - p2) * 3 - p0 + p3) / 6;
    const double c2 = (p0 - 2 * p1 + p2) / 2;
    const double c1 = (p2 - p0) / 2;
    const double c0 = (p0 + 4 * p1 + p2) / 6;
    return c3 * t * t * t + c2 * t * t + c1 * t + c0;
}

}  // namespace

DeviationSamples sample_deviation(const Series& AgeM, const Series& cfiM, const Series& ITC, int n) {
    check_count(n);
    if (n < 2) throw ModelError("The deviation from the target trajectory curve needs at least two days");
    DeviationSamples s;
    for (int i = 1; i <= n; ++i) {
        if (ITC[i] == 0) throw ModelError("The target trajectory curve is 0 at a day of the record");
        s.res[i] = cfiM[i] - ITC[i];
        s.percent[i] = s.res[i] / ITC[i] * 100;
    }

    // Holt's smoothing: level S and trend b. The two entries after the last
    // day repeat it, so the spline can run to the end (a local copy: the
    // series may be full).
    std::vector<double> A(static_cast<std::size_t>(n) + 3), S(A.size()), b(A.size());
    S[1] = s.percent[1];
    b[1] = (s.percent[n] - s.percent[1]) / (n - 1);
    for (int i = 2; i <= n; ++i) {
        S[i] = (1 - holt_alpha) * (S[i - 1] + b[i - 1]) + holt_alpha * s.percent[i];
        b[i] = holt_gamma * (S[i] - S[i - 1]) + (1 - holt_gamma) * b[i - 1];
    }
    for (int i = 1; i <= n; ++i) A[i] = AgeM[i];
    A[n + 1] = A[n + 2] = A[n];
    S[n + 1] = S[n + 2] = S[n];

    int k = 0;
    for (int v = 1; v <= n; ++v) {
        const int v0 = v == 1 ? 1 : v - 1;
        for (int cyc = 0; cyc <= 9; ++cyc) {
            const double t = cyc / 10.0;
            ++k;
            s.eval_day[k] = bspline(A[v0], A[v], A[v + 1], A[v + 2], t);
            s.dif_cfi[k] = bspline(S[v0], S[v], S[v + 1], S[v + 2], t);
            if (!std::isfinite(s.dif_cfi[k]))
                throw ModelError("The smoothed deviation from the target trajectory curve is not finite");
        }
    }
    s.count = k;
    return s;
}

Detection find_perturbations(const DeviationSamples& s) {
    const int N = s.count;
    check_count(N, sample_capacity);
    if (N < 2) throw ModelError("The deviation curve needs at least two samples");

    // Slope and crossing flags: end_p is -1 where the deviation turns
    // negative and +1 where it comes back to zero or above.
    SampleSeries dcfi;
    for (int i = 1; i <= N - 1; ++i) dcfi[i] = (s.dif_cfi[i + 1] - s.dif_cfi[i]) * 10;
    dcfi[N] = dcfi[N - 1];
    std::vector<int> end_p(static_cast<std::size_t>(N) + 1, 0);
    for (int i = 2; i <= N; ++i)
        end_p[static_cast<std::size_t>(i)] = (s.dif_cfi[i - 1] < 0 ? 1 : 0) - (s.dif_cfi[i] < 0 ? 1 : 0);

    // The first sample is dropped.
    Detection d;
    d.spli = N - 1;
    for (int i = 1; i <= d.spli; ++i) {
        d.eval_day[i] = s.eval_day[i + 1];
        d.dif_cfi[i] = s.dif_cfi[i + 1];
        d.dif_dcfi[i] = dcfi[i + 1];
        end_p[static_cast<std::size_t>(i)] = end_p[static_cast<std::size_t>(i) + 1];
    }
    auto endp = [&](int i) { return end_p[static_cast<std::size_t>(i)]; };
    auto sample = [&](int i) { return Sample{static_cast<double>(i), d.eval_day[i], d.dif_cfi[i]}; };
    const double ev1 = d.eval_day[1];

    // First and second crossings (age 0: none).
    auto next_crossing = [&](int flag, int after) {
        for (int i = after + 1; i <= d.spli; ++i)
            if (endp(i) == flag) return i;
        return 0;
    };
    const int i_nd1 = next_crossing(1, 0), i_pd1 = next_crossing(-1, 0);
    const int i_nd2 = i_nd1 ? next_crossing(1, i_nd1) : 0, i_pd2 = i_pd1 ? next_crossing(-1, i_pd1) : 0;
    const double nd1 = i_nd1 ? d.eval_day[i_nd1] : 0, pd1 = i_pd1 ? d.eval_day[i_pd1] : 0;
    const double nd2 = i_nd2 ? d.eval_day[i_nd2] : 0, pd2 = i_pd2 ? d.eval_day[i_pd2] : 0;

    // Adaptation window at the start of the record.
    const double w = adaptation_days;
    if (nd1 - ev1 < w && nd1 < pd1 && pd1 < ev1 + w) d.crit2 = 0;
    else if (nd1 - ev1 < w && nd1 < pd1 && pd1 > ev1 + w) d.crit2 = w;
    else if (nd1 - ev1 < w && nd1 > pd1 && pd2 > ev1 + w) d.crit2 = w;
    else if (nd1 - ev1 < w && nd1 > pd1 && pd2 < ev1 + w) d.crit2 = 0;
    else {
        const double win_end = ev1 + w < nd1 ? nd1 : nd2;
        double m = 10000;
        for (int i = 1; i <= d.spli; ++i)
            if (d.eval_day[i] >= ev1 + w && d.eval_day[i] <= win_end && d.dif_cfi[i] < m) m = d.dif_cfi[i];
        d.crit2 = (m < -5 && win_end - ev1 >= 5) ? w : 0;
    }
    auto after_window = [&](int i) { return d.eval_day[i] > ev1 + d.crit2; };

    // The first negative sample after the window; without one there is no
    // perturbation.
    int i_dev = 0;
    for (int i = 1; i <= d.spli && !i_dev; ++i)
        if (after_window(i) && d.dif_cfi[i] < 0) i_dev = i;
    if (!i_dev) return d;

    std::vector<Sample> starts, ends;
    for (int i = 1; i <= d.spli; ++i) {
        if (!after_window(i)) continue;
        if (d.dif_cfi[i] < 0 && endp(i) == -1) starts.push_back(sample(i));
        if (endp(i) == 1) ends.push_back(sample(i));
    }
    // A stretch already below the curve when the window ends starts at the
    // first sample after it.
    const Sample dev = sample(i_dev);
    if (starts.empty() || starts.front().age != dev.age) starts.insert(starts.begin(), dev);

    // Each start runs to the first end after it; an end before the first
    // start closes a stretch that began inside the window; a period without
    // an end closes at the last sample.
    std::vector<Perturbation> periods;
    for (const Sample& st : starts) {
        Perturbation p;
        p.start = st;
        p.end = sample(d.spli);
        for (const Sample& e : ends)
            if (e.index > st.index) {
                p.end = e;
                break;
            }
        periods.push_back(p);
    }

    for (Perturbation& p : periods) {
        if (!(p.end.age - p.start.age >= min_perturbation_days)) continue;
        double lowest = 100000;
        for (int l = static_cast<int>(std::trunc(p.start.index)); l <= static_cast<int>(std::trunc(p.end.index)); ++l)
            if (d.dif_cfi[l] < lowest) {
                lowest = d.dif_cfi[l];
                p.lowest = sample(l);
            }
        if (lowest <= min_perturbation_depth) d.perturbations.push_back(p);
    }
    if (d.perturbations.size() > 500) throw RangeError("More than 500 perturbations");
    return d;
}

}  // namespace kv::perturbation
