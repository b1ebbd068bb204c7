#include "broilermodel/driver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/errors.h"
#include "app/format.h"
#include "app/store.h"
#include "numlib/math_functions.h"
#include "nutrient/intake_solver.h"

namespace kv::broiler {

using numlib::Power;

namespace {

void check_feed(int feed, int i) {
    if (feed < 1 || feed > max_feed_size)
        throw RangeError("Day " + std::to_string(i) + ": the feed number " + std::to_string(feed) +
                         " of the diet in force is outside 1.." + std::to_string(max_feed_size));
}

}  // namespace

int diet_phase(const PhaseSwitches& sw, int i, double BW) {
    if (!sw.diet2) return 1;
    // The estimation's rule, which fitted the bird, at the estimation's age.
    return switched_phase(sw.cond2, sw.value2, sw.diet3, sw.cond3, sw.value3, broiler_switch_age(i), BW);
}

double n_surplus(const BroilerDayState& s, int duration) {
    double sum = 0;
    for (int d = 1; d <= duration; ++d) {
        const double FI = s.FI_actual[d];
        const double digestible = FI * (10 * s.CrudeProt_day[d]) * (s.DigCrudeProt_day[d] / 100);
        const double maintenance = 0.4655 * Power(s.BW[d], 0.75) + (s.DM_day[d] / 100) * FI * 8.5167;
        sum += (digestible - maintenance - 1.15 * s.PD[d]) / 6.25;
    }
    return sum;
}

bool FuncBase(const BroilerSheets& sheets, const BroilerRunInputs& in, BroilerRun& run, nutrient::SolverLog& log) {
    if (const std::string why = broiler_intake_anchors_refusal(in.X.FI50, in.X.FI100, in.decimal_separator);
        !why.empty())
        throw ModelError(why);
    const BroilerGrowthModel model(sheets, in.sex);
    const BroilerDayStep step(model);
    BroilerDayState& s = run.s;

    // The ages of the days: the fitted first age onwards, over the fitted
    // period or the days simulated, whichever is longer.
    const int ages = std::max(in.fitted_length, in.duration);
    if (ages > max_days)
        throw RangeError("The age series of " + std::to_string(ages) + " days is longer than the " +
                         std::to_string(max_days) + " days the day series hold");
    for (int k = 0; k < ages; ++k) run.Agem[k + 1] = in.first_age + k;

    // The bird: intake curve, first-day body and feathers, protein curve
    // anchored on the fitted record length; bone P at its potential.
    GrowthParameters X = in.X;
    X.BW_init = in.X.BW_init / 1000;
    const RunSpan span{static_cast<int>(std::trunc(in.Agemm1)), static_cast<int>(std::trunc(in.Simulength)),
                       in.duration, true};
    auto set_up = [&] {
        model.setup(X, span, s);
        s.BoneP_mass[1] = s.potBoneP_mass[1] = initial_bone_P(s.Prot_init);
        s.total_BoneP_ret[1] = s.total_P_ret[1] = s.total_surlpus_P[1] = 0;
    };
    set_up();
    bool set = true;  // the bird is as set up, before any day
    run.AaBody = sheets.feuil1BR.AaBody;
    run.kAA = sheets.feuil1BR.kAA;
    run.options = in.options;
    run.duration = 0;
    log.add("");
    log.add(std::string(47, '-'));

    const int Diet1 = in.Diet1;
    const int Diet2 = in.Diet2 == 0 ? in.Diet1 : in.Diet2;
    int day_step_calls = 0;  // of every attempt of the run
    // The run from its first day; under the temperature option, made again
    // when the bracketing search could not vouch for a day.
    auto run_days = [&](nutrient::ClimateRun& climate_run) {
        if (!set) set_up();
        set = false;
        run.nap2 = run.nap3 = 0;
        run.napk.fill(0);
        run.day_step_calls = 0;
        run.solved_days = 0;
        for (int i = 1; i <= s.simlength && !climate_run.gave_up; ++i) {
            s.rate_ratio[i] = 1;
            s.Agemm[i] = i;

            // The phase of the day and its diet.
            const int phase = diet_phase(in.switches, i, s.BW[i]);
            s.phase[i] = phase;
            if (in.switches.diet2) {
                if (phase == 2) ++run.nap2;
                if (phase == 3) ++run.nap3;
                if (phase >= 2 && run.napk[phase] == 0) run.napk[phase] = i;
            }
            const int feed = phase == 1 ? Diet1 : Diet2;
            check_feed(feed, i);
            const BroilerDayDiet& diet = in.diets[static_cast<std::size_t>(phase)];
            s.GE_day[i] = diet.GE;
            s.DE_day[i] = diet.DE;
            for (int j = 2; j <= 13; ++j) {
                s.AA_Content[j][i] = diet.rec.AA_Content[static_cast<std::size_t>(j)];
                s.SID[j][i] = diet.rec.SID[static_cast<std::size_t>(j)];
            }
            s.T_ambient_194[i] = in.climate.T_ambient ? (*in.climate.T_ambient)[i] : 30;
            s.Air_speed_192[i] = in.climate.Air_speed ? (*in.climate.Air_speed)[i] : 2;

            // The ad libitum NE intake of the morning's body weight.
            const double NEint = s.curve.NEI(s.BW[i]);
            if (in.options.temperature) {
                // The intake at which the climate allows what is offered; the P
                // option is not looked at by the driver.
                auto day = [&](double XX) {
                    ++run.day_step_calls;
                    return nutrient::DayOutcome{step.SuvendaModDay(s, i, diet, XX, in.options), XX};
                };
                const nutrient::ClimateDay c = nutrient::settle_climate_day(NEint, day, {i, 2 * i - 1},
                                                                            nutrient::broiler_solver, log, climate_run);
                if (c.mode == nutrient::ClimateMode::Limited) ++run.solved_days;
            } else if (in.options.P) {
                // The day once more at the intake that digestible P allows.
                const double r1 = step.SuvendaModDay(s, i, diet, NEint, in.options);
                step.SuvendaModDay(s, i, diet, r1, in.options);
                s.FI_actual[i] = s.FI_actual_not_limited_by_P_intake[i];
                run.day_step_calls += 2;
            } else {
                step.SuvendaModDay(s, i, diet, NEint, in.options);
                ++run.day_step_calls;
            }
        }
        day_step_calls += run.day_step_calls;
    };
    nutrient::climate_run(run_days);
    run.day_step_calls = day_step_calls;
    run.duration = s.simlength;
    run.CalcNSurplus = n_surplus(s, run.duration);
    return true;
}

}  // namespace kv::broiler
