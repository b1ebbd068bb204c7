// Finding the perturbations in a sampled deviation curve, and the sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/errors.h"
#include "perturbation/perturbation_detection.h"

using namespace kv::perturbation;

namespace {

struct Stretch {
    double from, to, dev;  // deviation dev on [from, to)
};

// Samples every 0.125 day from age 10 to 80 (exact ages); the deviation is
// +2 % outside the stretches. After the first sample is dropped the record
// starts at 10.125, and a 7-day window ends at 17.125.
DeviationSamples samples(std::vector<Stretch> stretches) {
    DeviationSamples s;
    for (int k = 1; k <= 561; ++k) {
        const double age = 10 + (k - 1) * 0.125;
        double dev = 2;
        for (const Stretch& st : stretches)
            if (age >= st.from && age < st.to) dev = st.dev;
        s.eval_day[k] = age;
        s.dif_cfi[k] = dev;
    }
    s.count = 561;
    return s;
}

struct Period {
    double start, end;
    bool operator==(const Period&) const = default;
};

std::vector<Period> periods(const Detection& d) {
    std::vector<Period> v;
    for (const Perturbation& p : d.perturbations) v.push_back({p.start.age, p.end.age});
    return v;
}

}  // namespace

TEST(PerturbationDetection, OnePeriodAfterTheAdaptationWindow) {
    const Detection d = find_perturbations(samples({{40.5, 52.25, -8.1}}));
    EXPECT_EQ(d.crit2, 7);
    EXPECT_EQ(d.spli, 560);
    EXPECT_EQ(d.eval_day[1], 10.125);
    ASSERT_EQ(d.perturbations.size(), 1u);
    const Perturbation& p = d.perturbations[0];
    EXPECT_EQ(p.start, (Sample{244, 40.5, -8.1}));
    EXPECT_EQ(p.end, (Sample{338, 52.25, 2}));
    EXPECT_EQ(p.lowest, (Sample{244, 40.5, -8.1}));  // the first of the lowest
    EXPECT_DOUBLE_EQ(p.duration(), 11.75);
    // The slope: ten times the step to the next sample.
    EXPECT_DOUBLE_EQ(d.dif_dcfi[243], (-8.1 - 2) * 10);
}

TEST(PerturbationDetection, DepthAndDurationLimits) {
    struct Case {
        Stretch dip;
        bool listed;
    };
    const Case cases[] = {
        {{40, 50, -4.9}, false}, {{40, 50, -5}, true},  // depth
        {{40, 40.875, -9}, false}, {{40, 41, -9}, true},  // shorter than a day, one day
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_perturbations(samples({c.dip})).perturbations.size(), c.listed ? 1u : 0u)
            << c.dip.to - c.dip.from << " days at " << c.dip.dev;
}

TEST(PerturbationDetection, PeriodOpenAtTheEndClosesAtTheLastSample) {
    const Detection d = find_perturbations(samples({{30, 35, -6}, {70, 99, -6}}));
    EXPECT_EQ(periods(d), (std::vector<Period>{{30, 35}, {70, 80}}));
    EXPECT_EQ(d.perturbations[1].end.index, d.spli);
}

TEST(PerturbationDetection, AdaptationWindow) {
    struct Case {
        std::vector<Stretch> dev;
        double crit2;
        std::vector<Period> found;
    };
    const Case cases[] = {
        // Starts below the curve, back above and down again within 7 days:
        // no window, the first stretch counts from the first sample after 10.125.
        {{{10, 12, -6}, {15, 25, -8}}, 0, {{10.25, 12}, {15, 25}}},
        // Down again only after 7 days: the first stretch is in the window.
        {{{10, 12, -6}, {20, 30, -8}}, 7, {{20, 30}}},
        // Never below after the window: nothing.
        {{{10, 17.25, -6}}, 7, {}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        const Detection d = find_perturbations(samples(c.dev));
        EXPECT_EQ(d.crit2, c.crit2);
        EXPECT_EQ(periods(d), c.found);
    }
}

TEST(PerturbationDetection, EndsBeforeTheFirstStartBelongToTheWindow) {
    // Below the curve up to the window's last sample (17.125) and back at the
    // first sample after it; then one or two closed dips, each running to
    // its own end.
    const Detection one = find_perturbations(samples({{10, 17.25, -6}, {30, 36, -8}}));
    EXPECT_EQ(one.crit2, 7);
    EXPECT_EQ(periods(one), (std::vector<Period>{{30, 36}}));
    const Detection two = find_perturbations(samples({{10, 17.25, -6}, {30, 36, -8}, {50, 55, -7}}));
    EXPECT_EQ(periods(two), (std::vector<Period>{{30, 36}, {50, 55}}));
    EXPECT_EQ(two.perturbations[1].lowest.dev, -7);
    // The end at the window is dropped also when the one dip after it is
    // still open at the last sample.
    const Detection open = find_perturbations(samples({{10, 17.25, -6}, {30, 99, -8}}));
    EXPECT_EQ(periods(open), (std::vector<Period>{{30, 80}}));
}

TEST(PerturbationDetection, SmoothedAndSampledDeviation) {
    // A record 3 % below its curve throughout: the smoothing keeps -3 and
    // the spline samples ten points a day along the ages.
    Series AgeM, cfiM, ITC;
    const int n = 30;
    for (int i = 1; i <= n; ++i) {
        AgeM[i] = 40 + i;
        ITC[i] = 2 * AgeM[i];
        cfiM[i] = 0.97 * ITC[i];
    }
    const DeviationSamples s = sample_deviation(AgeM, cfiM, ITC, n);
    EXPECT_EQ(s.count, 300);
    EXPECT_NEAR(s.percent[5], -3, 1e-12);
    EXPECT_NEAR(s.res[5], -0.03 * ITC[5], 1e-12);
    for (int k = 1; k <= s.count; ++k) EXPECT_NEAR(s.dif_cfi[k], -3, 1e-9);
    // Interior segments follow the ages exactly: day v at t = cyc / 10.
    EXPECT_NEAR(s.eval_day[55], 46.4, 1e-12);
    // The last segment runs into the repeated last age and flattens there.
    EXPECT_NEAR(s.eval_day[300], 70 - 1.0 / 6 + 0.9 / 2 - 0.81 / 2 + 0.729 / 6, 1e-9);
    for (int k = 2; k <= s.count; ++k) EXPECT_GE(s.eval_day[k], s.eval_day[k - 1]);

    ITC[7] = 0;
    EXPECT_THROW(sample_deviation(AgeM, cfiM, ITC, n), kv::ModelError);
}
