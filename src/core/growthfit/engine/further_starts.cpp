/*
 * Looks for a lower residual sum than that of a kept fit by plain model runs, without derivatives.
 * screening_points lists candidate points, screen runs the model once at each, and pick_starts
 * ranks them into start points; polish instead walks downhill from one given point. The values and
 * plateau flags of screen are matched to the points by index, so pick_starts needs the same list
 * in the same order. Both searches run in the caller's RunBuffer, and a cancellation leaves them
 * as an exception. Parameters are held at indices 1 to 5.
 */
#include "growthfit/engine/further_starts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "growthfit/engine/limit_marks.h"

namespace kv::fitting {

namespace {

// Precocity and meanPD of the grids, in the pig's units.
constexpr double grid_precocity[] = {0.005, 0.01, 0.015, 0.02, 0.03, 0.05};
constexpr double grid_mean_pd[] = {120, 200};
constexpr double screen_mean_pd[] = {80, 120, 160, 200, 240};
// A broiler's Precocity and meanPD against the pig's.
constexpr double broiler_precocity_factor = 4;
constexpr double broiler_mean_pd_factor = 1.0 / 20;

// Steps of the polish, as shares of a parameter's value.
constexpr double polish_first_step = 0.04;
constexpr double polish_last_step = 0.001;
// Starts nearer than this factor to the kept fit in both Precocity and
// meanPD are left to the polish.
constexpr double near_factor = 1.1;

double inside(double v, const Limits& limits, std::size_t k) {
    const double lower = limits.lower[k], upper = limits.upper[k];
    const double margin = start_margin_share * (upper - lower);
    // Also keeps the clamp below from getting a lower bound above its upper one. With limits 0 and
    // 0.2 the margin is 0.001, so a value of 0 becomes 0.001 and one of 0.3 becomes 0.199.
    if (!(margin > 0)) return lower;  // limits that fix the parameter
    return std::clamp(v, lower + margin, upper - margin);
}

bool same_point(const ParamVector& a, const ParamVector& b) {
    for (std::size_t k = 1; k <= 5; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// One residual sum; penalty_value where the model cannot run.
double value_at(Objective& Func, const ParamVector& X) {
    numlib::TVector P(7);
    for (int k = 1; k <= 5; ++k) P[k] = X[static_cast<std::size_t>(k)];
    try {
        return Func(P);
    } catch (const FitCancelled&) {
        // Caught ahead of the general handler so that a cancellation ends the search and is not
        // scored as a point where the model cannot run.
        throw;
    } catch (const std::exception&) {
        return penalty_value;
    }
}

}  // namespace

bool replaces(const FitResult& candidate, const FitResult& kept) {
    if (!candidate.success) return false;
    if (!kept.success) return true;
    // With a kept sum of 200 a candidate must end below 199.8; at 199.9 the kept fit stays.
    return candidate.F_min < kept.F_min * (1 - replace_share);
}

bool never_left_start(const FitResult& fit) { return same_point(fit.IC, fit.start); }

bool refuse_if_never_left_start(FitResult& fit, std::vector<std::string>& log) {
    if (!fit.success || !never_left_start(fit)) return false;
    fit.success = false;
    fit.never_left_start = true;
    log.push_back(">>>>>> The fit never left its start values: no fit.");
    return true;
}

bool any_unmoved(const FitResult& fit, const Limits& limits) {
    if (!fit.success) return false;
    // A parameter whose limits coincide cannot move, so it is passed over; otherwise every fit
    // with a fixed parameter would count as unmoved.
    for (std::size_t k = 1; k <= 5; ++k)
        if (limits.upper[k] > limits.lower[k] && fit.IC[k] == fit.start[k]) return true;
    return false;
}

std::vector<ParamVector> screening_points(Species species, const ParamVector& initial, const ParamVector& base,
                                          const Limits& limits) {
    const bool broiler = species == Species::broiler;
    const double fp = broiler ? broiler_precocity_factor : 1, fm = broiler ? broiler_mean_pd_factor : 1;
    std::vector<ParamVector> points;
    // Points are moved inside the limits before they are compared, as that is what makes them
    // coincide. With Precocity limited to 0 .. 0.02, the grid values 0.02, 0.03 and 0.05 all
    // become 0.0199 and give one point for each meanPD.
    const auto add = [&](ParamVector p) {
        for (std::size_t k = 1; k <= 5; ++k) p[k] = inside(p[k], limits, k);
        for (const ParamVector& q : points)
            if (same_point(p, q)) return;
        points.push_back(p);
    };
    // Precocity by each meanPD, the other parameters those of `others`.
    const auto add_grid = [&](const ParamVector& others, const auto& mean_pds) {
        for (double prec : grid_precocity)
            for (double mpd : mean_pds) {
                ParamVector p = others;
                p[1] = prec * fp;
                p[2] = mpd * fm;
                add(p);
            }
    };
    // The grid around the initial values goes first: an earlier point is kept over a later
    // duplicate, and pick_starts prefers it when sums are equal. Without duplicates this gives 12
    // points, and the next call adds 30.
    add_grid(initial, grid_mean_pd);
    add_grid(base, screen_mean_pd);
    return points;
}

Screened screen(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits,
                const std::vector<ParamVector>& points, RunBuffer& buffer, long& evaluations,
                const std::atomic<bool>* cancel) {
    Objective Func(runner, records, limits, buffer, cancel);
    Screened s;
    s.values.reserve(points.size());
    s.plateau.reserve(points.size());
    for (const ParamVector& p : points) {
        const double v = value_at(Func, p);
        s.values.push_back(v);
        // The buffer holds the run of p when it gave a value.
        s.plateau.push_back(v < penalty_value && every_day_amino_acid_limited(buffer.common()));
    }
    // Reached only when no cancellation was thrown, so a cancelled screening adds nothing to the
    // caller's count.
    evaluations += Func.evaluations;
    return s;
}

std::vector<ParamVector> pick_starts(const std::vector<ParamVector>& points, const Screened& screened,
                                     const FitResult& kept, std::size_t count) {
    const std::vector<double>& values = screened.values;
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Points off the plateau come first whatever their sums, then lower sums. The stable sort
    // leaves equal ones in list order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (screened.plateau[a] != screened.plateau[b]) return screened.plateau[b] != 0;
        return values[a] < values[b];
    });
    const auto near = [&](const ParamVector& p) {
        if (!kept.success) return false;
        for (std::size_t k = 1; k <= 2; ++k) {
            const double a = p[k], b = kept.IC[k];
            // Near means a ratio of at most 1.1 in both parameters: 0.0109 is near 0.01, 0.0112 is
            // not. Values that are not positive have no usable ratio and count as far.
            if (!(a > 0 && b > 0) || std::max(a, b) > near_factor * std::min(a, b)) return false;
        }
        return true;
    };
    std::vector<std::size_t> listed;
    std::vector<double> taken;
    for (std::size_t i : order) {
        const double v = values[i];
        if (!(v < penalty_value)) continue;
        if (std::find(taken.begin(), taken.end(), v) != taken.end()) continue;
        // Tested before the sum is noted as taken, so a point dropped here does not keep out a
        // more distant one with the same sum.
        if (near(points[i])) continue;
        taken.push_back(v);
        listed.push_back(i);
    }
    // Above and below the kept fit's Precocity in turn, so that the first
    // starts look on both sides of it.
    std::vector<std::size_t> up, down;
    // Each side keeps its ranking. With a kept Precocity of 0.02 and points ranked 0.005, 0.01,
    // 0.03, 0.05, the starts become 0.03, 0.005, 0.05, 0.01. Without a kept fit the split is not
    // used.
    for (std::size_t i : listed) (kept.success && points[i][1] > kept.IC[1] ? up : down).push_back(i);
    std::vector<ParamVector> starts;
    if (kept.success) {
        for (std::size_t n = 0; n < std::max(up.size(), down.size()); ++n) {
            if (n < up.size()) starts.push_back(points[up[n]]);
            if (n < down.size()) starts.push_back(points[down[n]]);
        }
    } else {
        for (std::size_t i : listed) starts.push_back(points[i]);
    }
    if (starts.size() > count) starts.resize(count);
    return starts;
}

Polish polish(const GrowthRunner& runner, const AnimalRecords& records, const Limits& limits, const ParamVector& X,
              double F, RunBuffer& buffer, const std::atomic<bool>* cancel) {
    Objective Func(runner, records, limits, buffer, cancel);
    ParamVector x = X;
    // F is not computed again, so it must be the residual sum at X for these records and limits;
    // every step is judged against it.
    double fx = F;
    // The shares tried are 0.04, 0.02, 0.01, 0.005, 0.0025 and 0.00125; the next half falls below
    // the last step and ends the search.
    for (double step = polish_first_step; step >= polish_last_step;) {
        bool lower = false;
        for (std::size_t k = 1; k <= 5; ++k) {
            for (const double sign : {1.0, -1.0}) {
                ParamVector y = x;
                // The step is a share of the current value: 200 is tried at 208, then at 192. A
                // parameter at 0 stays there.
                y[k] = x[k] * (1 + sign * step);
                if (y[k] < limits.lower[k] || y[k] > limits.upper[k]) continue;
                const double fy = value_at(Func, y);
                // Strictly lower, so the search does not drift along a flat stretch or return to a
                // point it has left. A step taken is the base for the parameters after it.
                if (fy < fx) {
                    x = y;
                    fx = fy;
                    lower = true;
                    break;
                }
            }
        }
        // The share is kept as long as a pass over the five parameters lowers the sum, and halved
        // only after a pass without gain.
        if (!lower) step /= 2;
    }
    Polish out;
    out.improved = fx < F;
    // Set even when no step helped; the fit then ends at X with the sum F, and improved tells the
    // two cases apart.
    out.fit.success = true;
    out.fit.IC = x;
    out.fit.F_min = fx;
    out.fit.start = X;
    out.fit.on_limit = limit_sides(x, limits);
    out.fit.evaluations = Func.evaluations;
    return out;
}

}  // namespace kv::fitting
