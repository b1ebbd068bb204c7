/*
 * Runs one digestion simulation: model_main has perturbed build a scaled copy of the chosen
 * parameter set, then hands it to the stages in a fixed order. The stages share one context built
 * on the series store, the run values and the meal flag vectors, which the two flag queries read
 * by 1-based grid index. A success flag is lowered before the work and raised after the last
 * stage.
 */
#include "digestion/engine.h"

#include <cmath>

#include "digestion/model_math.h"
#include "digestion/stages.h"

namespace kv::digestion {
namespace {

void check_config(int pii) {
    if (pii < 1 || pii > max_configurations)
        throw RangeError("Configuration " + std::to_string(pii) + " outside 1.." + std::to_string(max_configurations));
}

// r1 = a / (a + b) of two shares that split what another share leaves.
void split_rest(double& moved, double& a, double& b) {
    // r1 keeps the old ratio of a to b. With moved 40, a 30 and b 50, r1 is 0.375 and the two
    // become 22.5 and 37.5, so that the three sum to 100.
    const double r1 = checked_div(a, a + b, "two retention-time shares are both 0");
    const double r2 = 1 - r1;
    a = (100 - moved) * r1;
    b = (100 - moved) * r2;
}

}  // namespace

DigestionEngine::DigestionEngine()
    : PMA(digestion::model_param_resource()),
      store_(std::make_unique<SeriesStore>()),
      meal_begin_(times_size + 1, 0),
      meal_half_(times_size + 1, 0) {}

void DigestionEngine::model_param_resource() { PMA = digestion::model_param_resource(); }

bool DigestionEngine::isMealBeginning(int t) const {
    if (t < 1 || t > times_size) throw RangeError("Grid index " + std::to_string(t) + " outside the time grid");
    return meal_begin_[static_cast<std::size_t>(t)] != 0;
}

bool DigestionEngine::isMealBeginPlusHalfMRTSTO(int t) const {
    if (t < 1 || t > times_size) throw RangeError("Grid index " + std::to_string(t) + " outside the time grid");
    return meal_half_[static_cast<std::size_t>(t)] != 0;
}

param_species DigestionEngine::perturbed(const param_species& source, double mlp, const Marks& ZoldJel) {
    param_species p = source;
    auto v = [&p](int n) -> double& { return control_value(p, n); };
    // Marks apply in ascending order, so a later one can move a share that an earlier one has set.
    // A value of -1 is a marker and is not scaled.
    for (int kk = 1; kk <= control_count; ++kk) {
        if (!ZoldJel[kk] || v(kk) == -1) continue;
        v(kk) *= mlp;
        if (kk >= 56 && kk <= 68) {
            // A feed fraction: the other fractions (the residue included)
            // share what it leaves, so that the fourteen sum to one.
            if (v(kk) > 1) v(kk) = 1;
            double restsum = 0;
            for (int ik = 56; ik <= 69; ++ik)
                if (ik != kk) restsum += v(ik);
            // restsum holds the sum from before the loop below changes the fractions. If 0.5 grows
            // to 0.6, another fraction of 0.25 becomes 0.4 * 0.25 / 0.5 = 0.2.
            const double rest = 1 - v(kk);
            for (int ik = 56; ik <= 69; ++ik)
                if (ik != kk) v(ik) = checked_div(rest * v(ik), restsum, "the other feed fractions sum to 0");
        } else if (kk >= 76 && kk <= 80) {
            // The cap leaves at least 1 percent for the other shares.
            if (v(kk) > 99) v(kk) = 99;
            switch (kk) {
                case 78: v(79) = 100 - v(78); break;
                case 79: v(78) = 100 - v(79); break;
                case 76: split_rest(v(76), v(77), v(80)); break;
                case 77: split_rest(v(77), v(76), v(80)); break;
                case 80: split_rest(v(80), v(76), v(77)); break;
            }
        }
    }
    // Passage rates, always derived from the retention time and its shares.
    const double mrt = v(75), mrtsto = v(76), mrtsi = v(77), mrtsi1 = v(78);
    const double mrtsi2 = 100 - mrtsi1, mrtlic = 100 - mrtsto - mrtsi;
    // With 75 at 10 and 76 at 25 the divisor is 10 * 60 * 25 / 100 = 150, a rate of 1/150.
    v(81) = checked_div(1, mrt * 60 * mrtsto / 100, "retention time in the stomach is 0");
    v(82) = checked_div(1, mrt * 60 * mrtsi / 100 * mrtsi1 / 100, "retention time in small intestine 1 is 0");
    v(83) = checked_div(1, mrt * 60 * mrtsi / 100 * mrtsi2 / 100, "retention time in small intestine 2 is 0");
    v(84) = checked_div(1, mrt * 60 * mrtlic / 100, "retention time in the large intestine is 0");
    return p;
}

void DigestionEngine::model_main(int pii, double mlp, const Marks& ZoldJel) {
    check_config(pii);
    // Counted after the index check, so a refused index neither counts nor clears last_run_ok_.
    ++runs_started_;
    last_run_ok_ = false;
    // The run reads only PM, a perturbed copy: PMA is never written.
    PM_ = perturbed(PMA[pii], mlp, ZoldJel);

    H_start = 0;
    TimeStep = 1;
    values_ = RunValues{};
    values_.N_days = trunc_to_int(PM_.N_days, "number of days out of range");
    values_.H_stop = values_.N_days * DAY_DURATION;
    // Ten days give H_stop 14400 and H_last_day 12961, the first minute of the last day.
    values_.H_last_day = values_.H_stop - DAY_DURATION + 1;

    stages::Context c{*store_, PM_, values_, meal_begin_, meal_half_, H_start, TimeStep};
    stages::meal_pattern_and_intake(c);
    if (PM_.species == "chicken")
        stages::crop_and_gizzard(c);
    else if (PM_.species == "pig")
        stages::pig_stomach(c);
    stages::small_intestine1(c);
    stages::small_intestine2(c);
    stages::large_intestine(c);
    values_.PosLD = date2pos(values_.H_last_day, H_start, TimeStep);
    stages::digestibilities_and_transit(c);
    // A stage that throws skips this, so last_species_ keeps the name from an earlier run.
    last_run_ok_ = true;
    last_species_ = PM_.species;
}

}  // namespace kv::digestion
