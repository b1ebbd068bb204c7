// Meal pattern, intake of the feed fractions and daily intakes.
#include <cmath>

#include "digestion/model_math.h"
#include "digestion/stages.h"

namespace kv::digestion::stages {
namespace {

// Grid point of minute h (as date2pos, on 64-bit minutes so that no sum of
// large meal times overflows).
long long position(long long h, const Context& c) {
    // Ties go to the even step, and 1 is added because the series count from 1. With H_start 0 and
    // TimeStep 2, minute 5 gives 2.5, rounded to 2, so point 3.
    return static_cast<long long>(std::nearbyint(static_cast<double>(h - c.H_start) / c.TimeStep)) + 1;
}

// Holds what all meals of a run share. QDMINT and both flag arrays must be cleared before the
// first meal() call, which adds to the former and only ever sets flags to 1.
struct Meals {
    Context& c;
    Series QDMINT;
    double DailyDMInt;
    int Du_meal;
    int HalfMRTSTO;

    // One meal starting at minute h eating share p of the day's intake.
    // Meals that overlap add their intake.
    void meal(long long h, double p) {
        const long long s = position(h, c);
        // A start outside the grid ends the run before this meal writes anything, whereas a meal
        // that starts inside and runs past N is cut off there.
        if (s < 1 || s > N)
            throw ModelError("The digestion model cannot be computed: a meal starts at minute " + std::to_string(h) +
                             ", outside the simulated " + std::to_string(N - 1) + " minutes");
        c.isMealBeginning[static_cast<std::size_t>(s)] = 1;
        const long long half = s + HalfMRTSTO;
        if (half >= 1 && half <= N) c.isMealBeginPlusHalfMRTSTO[static_cast<std::size_t>(half)] = 1;
        // The end point itself is excluded. With H_start 0, TimeStep 1, h 480 and Du_meal 60, s is
        // 481 and last is 540, so 60 points share DailyDMInt * p. A duration of 0 gives last = s -
        // 1, and the division is not reached.
        const long long last = position(h + Du_meal, c) - 1;
        for (long long t = s; t <= last && t <= N; ++t)
            QDMINT[static_cast<int>(t)] += DailyDMInt * p / Du_meal * c.TimeStep;
    }
};

}  // namespace

// Needs v.N_days set beforehand. It also leaves v.DailyDMInt, from which large_intestine scales
// its excretion weight.
void meal_pattern_and_intake(Context& c) {
    const param_species& PM = c.PM;
    RunValues& v = c.v;
    const int H_meal_morning = trunc_to_int(PM.H_meal_morning, "time of the morning meal out of range");
    const int H_meal_evening = trunc_to_int(PM.H_meal_evening, "time of the evening meal out of range");
    const int H_meal_day_interval = trunc_to_int(PM.H_meal_day_interval, "meal interval out of range");
    const int Du_meal = trunc_to_int(PM.Du_meal, "meal duration out of range");
    const double DailyDMInt = PM.DailyDMInt;
    const double P_meal_morning = PM.P_meal_morning;
    const double P_meal_evening = PM.P_meal_evening;
    // Half of the reciprocal of the passage rate: 0.01 gives 100, then 50. Meals adds it directly
    // to a grid position.
    v.HalfMRTSTO = round_to_int(checked_div(checked_div(1, PM.RFDMSTOSI1, "passage rate out of the stomach is 0"), 2,
                                            "half stomach retention time"),
                                "half stomach retention time out of range");

    std::fill(c.isMealBeginning.begin(), c.isMealBeginning.end(), 0);
    std::fill(c.isMealBeginPlusHalfMRTSTO.begin(), c.isMealBeginPlusHalfMRTSTO.end(), 0);
    Series QDMINT = c.s[S::QDMINT];
    QDMINT.fill(0);

    // An interval of -1 means no meals between morning and evening. Any other value below 1 would
    // keep the loop over H from advancing.
    if (H_meal_day_interval != -1 && H_meal_day_interval <= 0)
        cannot_compute("the interval of the regular meals is not positive");
    Meals m{c, QDMINT, DailyDMInt, Du_meal, v.HalfMRTSTO};
    for (int d = 1; d <= v.N_days; ++d) {
        const long long H_morning = static_cast<long long>(d - 1) * DAY_DURATION + H_meal_morning;
        const long long H_evening = static_cast<long long>(d - 1) * DAY_DURATION + H_meal_evening;
        m.meal(H_morning, P_meal_morning);
        if (H_meal_day_interval != -1) {
            // Counts the meals strictly between morning and evening, matching the loop below. From
            // 480 to 1080 with interval 120, 600 / 120 - 1 gives 4: 600, 720, 840 and 960.
            const double N_meals_day =
                std::ceil(static_cast<double>(H_evening - H_morning) / H_meal_day_interval) - 1;
            // The regular meals split what the two main meals leave: shares of 0.3 and 0.3 with 4
            // meals give 0.1 each. A count of 0 throws even if nothing is left to share.
            const double P_meal_day = checked_div(1 - P_meal_morning - P_meal_evening, N_meals_day,
                                                  "the meal interval leaves no meal between morning and evening");
            for (long long H = H_morning + H_meal_day_interval; H < H_evening; H += H_meal_day_interval)
                m.meal(H, P_meal_day);
        }
        m.meal(H_evening, P_meal_evening);
    }

    struct Fraction {
        S series;
        double share;
    };
    const Fraction fractions[] = {
        {S::QAAINT, PM.PAAFEED},         {S::QPROINT, PM.PPROFEED},     {S::QLIPINT, PM.PLIPFEED},
        {S::QSTINT, PM.PSTFEED},         {S::QSSINT, PM.PSSFEED},       {S::QUFINT, PM.PUFFEED},
        {S::QDFINT, PM.PDFFEED},         {S::QCAamnsINT, PM.PCAamnsFEED}, {S::QCAvnsINT, PM.PCAvnsFEED},
        {S::QCAsINT, PM.PCAsFEED},       {S::QPPINT, PM.PPPnsFEED},     {S::QNPPnsINT, PM.PNPPnsFEED},
        {S::QNPPsINT, PM.PNPPsFEED},     {S::QRESINT, PM.PRESFEED},
    };
    for (const auto& f : fractions) {
        Series q = c.s[f.series];
        for (int i = 1; i <= N; ++i) q[i] = QDMINT[i] * f.share;
    }
    Series QPHYmINT = c.s[S::QPHYmINT], QPHYvINT = c.s[S::QPHYvINT];
    for (int i = 1; i <= N; ++i) {
        // These two contents are per thousand of dry matter, unlike the plain ratios above: a
        // content of 5 at an intake of 2 gives 0.01.
        QPHYmINT[i] = QDMINT[i] * PM.QPHYmFEED / 1000;
        QPHYvINT[i] = QDMINT[i] * PM.QPHYvFEED / 1000;
    }

    v.DailyDMInt = DailyDMInt;
    v.DailyCPInt = (PM.PAAFEED + PM.PPROFEED) * DailyDMInt;
    v.DailyLIPInt = PM.PLIPFEED * DailyDMInt;
    v.DailyDFInt = PM.PDFFEED * DailyDMInt;
    v.DailyUFInt = PM.PUFFEED * DailyDMInt;
    v.DailyUDMInt = (PM.PUFFEED + PM.PRESFEED) * DailyDMInt;
    v.DailyFIBInt = (PM.PUFFEED + PM.PDFFEED) * DailyDMInt;
    v.DailyCAInt = (PM.PCAamnsFEED + PM.PCAvnsFEED + PM.PCAsFEED) * DailyDMInt;
    v.DailyPHOInt = (PM.PPPnsFEED + PM.PNPPnsFEED + PM.PNPPsFEED) * DailyDMInt;
    v.DailySTInt = PM.PSTFEED * DailyDMInt;
    v.DailySSInt = PM.PSSFEED * DailyDMInt;
    v.DailySUGInt = v.DailySTInt + v.DailySSInt;
    // Built from totals assigned above, so it has to stay after them.
    v.DailyOMInt = v.DailyCPInt + v.DailyLIPInt + v.DailyFIBInt + v.DailySUGInt;
    v.DailyENInt = 5.42 * v.DailyCPInt + 4.1 * v.DailySSInt + 4.16 * v.DailySTInt +
                   4.59 * (v.DailyDFInt + v.DailyUFInt) + 9.36 * v.DailyLIPInt;
}

}  // namespace kv::digestion::stages
