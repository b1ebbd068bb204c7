#pragma once
// One simulation of a fitted broiler under up to three diets: the set-up of
// the bird (fixed broiler constants, the ad libitum intake curve from the two
// intake anchors, the first-day body and the protein curve anchored on the
// fitted record length), then the day loop: the diet phase of the day from
// the switch controls, the diet of that phase, and the day step once, twice
// (the P option feeds the intake that digestible P allows back in) or through
// the intake solver (the temperature option, when the climate allows less
// than the intake curve).
//
// How to call it:
//   BroilerRunInputs in;  // parameters, days, diets of the three phases, switches, options
//   auto run = std::make_unique<BroilerRun>();   // ~1 MB: keep and reuse it
//   FuncBase(sheets, in, *run, log);             // throws on a run that cannot be computed
//   run->CalcNSurplus, run->s.BW[d], run->napk[2] ...
//
// A run writes only into the BroilerRun it is given; a caller that must keep
// the previous results whole when a run fails runs into a scratch copy and
// swaps it in afterwards.
//
// Errors: kv::ModelError (intake anchors on opposite sides of the base intake
// curve, a feed number of the diet in force outside 1..100, a day that cannot
// be computed, a solver day without any clean evaluation) and kv::RangeError
// (a run or an age series longer than the day series).
#include <array>

#include "broilermodel/day_step.h"
#include "growthfit/growth_model.h"
#include "growthfit/parameter_sheets.h"
#include "nutrient/solver_log.h"

namespace kv::broiler {

// The phase controls of the diet panel at the time of a run.
struct PhaseSwitches {
    bool diet2 = false, diet3 = false;  // CheckBoxDiet2, CheckBoxDiet3
    int cond2 = 0, cond3 = 0;           // 0 none, 1 age (days), 2 body weight (kg)
    int value2 = 0, value3 = 0;         // the whole switch values
};

// Diet phase of day i (1, 2, 3): each diet from the day after its switch
// age (day i - 1 >= value, as the estimation switches: broiler_switch_age)
// or from the body weight of the morning; diet 3 only with diet 2 on.
int diet_phase(const PhaseSwitches& sw, int i, double BW);

// A day's climate comes from a table of the simulated days.
struct ClimateDays {
    const DaySeries* T_ambient = nullptr;  // degC
    const DaySeries* Air_speed = nullptr;  // m/s
};

struct BroilerRunInputs {
    // G_Precocity, G_meanPD, G_Y1, G_Y2 (MJ/d) and G_BW_init (g).
    GrowthParameters X;
    double Agemm1 = 0;      // G_Agemm1: first age of the fitted record
    double Simulength = 0;  // G_Simulength: fitted record length, anchors the protein curve
    int first_age = 0;      // Trunc of the fitted table's first age (the ages of the days)
    int fitted_length = 0;  // Trunc of the fitted table's record length
    int duration = 0;       // days simulated
    int sex = 1;
    int Diet1 = 0, Diet2 = 0;  // feed numbers of the plan (Diet2 0: Diet1)
    PhaseSwitches switches;
    std::array<BroilerDayDiet, 4> diets;  // by phase 1..3
    ClimateDays climate;
    BroilerDayOptions options;
    char decimal_separator = '.';  // of the numbers in what a refused run says
};

struct BroilerRun {
    BroilerDayState s;
    DayInts Agem;  // age of each simulated day (the fitted first age onwards)
    int duration = 0;
    int nap2 = 0, nap3 = 0;     // days fed diet 2 and diet 3
    OneBased<int, 9> napk;      // napk[p]: first day of phase p (2, 3), 0 when not reached
    double CalcNSurplus = 0;    // cumulative N surplus, g
    AaTable AaBody, kAA;        // the body contents and efficiencies the run used
    BroilerDayOptions options;  // the options the run used
    int day_step_calls = 0;     // calls of the day step
    int solved_days = 0;        // days whose intake the climate limited
};

// Cumulative N surplus over days 1..duration (g): digestible N intake less
// maintenance, retention and the obligatory loss of the deposited protein.
double n_surplus(const BroilerDayState& s, int duration);

// The set-up and the day loop of one run (sheets: the broiler sheets, kAA
// already scaled by the kAA multiplier). Each run opens the log with a blank
// line and a rule; the intake solver logs its failures there.
bool FuncBase(const BroilerSheets& sheets, const BroilerRunInputs& in, BroilerRun& run, nutrient::SolverLog& log);

}  // namespace kv::broiler
