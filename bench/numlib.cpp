// Timing of the two minimisers on a 5-parameter least-squares fit of a
// growth-like curve (Gompertz plus a linear term) to 150 daily values with
// a fixed, deterministic disturbance. Reports the objective evaluations
// per run, the outcome code and the residual sum of squares reached.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numlib/bfgs.h"
#include "numlib/marquardt.h"
#include "numlib/numeric_derivatives.h"

using namespace kv::numlib;

namespace {

// The data are rebuilt identically by each constructor, and the counter belongs to the object, so
// a new instance gives a fresh count on the same problem.
struct CurveFit {
    std::vector<double> t, y;
    long evaluations = 0;

    // Parameters are indexed from 1 to 5. With the true values the curve runs from about 7.1 at t
    // = 1 to about 128.2 at t = 150.
    static double model(const TVector& p, double t) {
        return p[1] * std::exp(-p[2] * std::exp(-p[3] * t)) + p[4] * t + p[5];
    }

    CurveFit() {
        TVector truth(5);
        truth[1] = 100;
        truth[2] = 3;
        truth[3] = 0.03;
        truth[4] = 0.2;
        truth[5] = 1.5;
        for (int i = 1; i <= 150; ++i) {
            t.push_back(i);
            // The disturbance depends only on i, so runs are repeatable. It leaves a residual sum
            // of about 0.64 * 75 = 48 at the true parameters, so a good fit does not reach zero.
            y.push_back(model(truth, i) + 0.8 * std::sin(1.7 * i));
        }
    }

    double operator()(TVector& p) {
        ++evaluations;
        double rss = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double r = y[i] - model(p, t[i]);
            rss += r * r;
        }
        return rss;
    }
};

TVector start_point() {
    TVector x(5);
    x[1] = 80;
    x[2] = 2.5;
    x[3] = 0.025;
    x[4] = 0.15;
    x[5] = 1.0;
    return x;
}

void report(benchmark::State& state, long evaluations, int code, double f_min) {
    // The total covers all iterations and is averaged here, while the code and the residual sum
    // come from the last iteration alone.
    state.counters["evaluations"] = static_cast<double>(evaluations) / static_cast<double>(state.iterations());
    state.counters["outcome"] = code;
    state.counters["rss"] = f_min;
}

void BM_Marquardt5(benchmark::State& state) {
    long evaluations = 0;
    int code = 0;
    double f_min = 0;
    for (auto _ : state) {
        // Building the 150 points falls inside the timed loop, so its cost is part of the reported
        // time.
        CurveFit fit;
        NumericHessGrad hg{fit, 5};
        TVector x = start_point(), g(5);
        TMatrix h_inv(5, 5);
        double det;
        Marquardt(fit, hg, x, 1, 5, 150, 1e-6, f_min, g, h_inv, det);
        code = MathErr();
        evaluations += fit.evaluations;
        benchmark::DoNotOptimize(x);
    }
    report(state, evaluations, code, f_min);
}
BENCHMARK(BM_Marquardt5)->Unit(benchmark::kMicrosecond);

void BM_BFGS5(benchmark::State& state) {
    long evaluations = 0;
    int code = 0;
    double f_min = 0;
    for (auto _ : state) {
        CurveFit fit;
        NumericGradient gr{fit, 5};
        TVector x = start_point(), g(5);
        TMatrix h_inv(5, 5);
        // Bounds, iteration arguments and start point match the Marquardt run, which keeps the two
        // results comparable.
        BFGS(fit, gr, x, 1, 5, 150, 1e-6, f_min, g, h_inv);
        code = MathErr();
        evaluations += fit.evaluations;
        benchmark::DoNotOptimize(x);
    }
    report(state, evaluations, code, f_min);
}
BENCHMARK(BM_BFGS5)->Unit(benchmark::kMicrosecond);

}  // namespace
