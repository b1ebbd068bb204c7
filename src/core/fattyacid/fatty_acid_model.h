#pragma once
// The growth model of one fitted pig extended by the fatty-acid composition
// of its body fat.
//
// The run is the pig growth model's own (PigGrowthModel: setup, then per day
// phase_of_day, day and next_day), with three changes:
//   - the diets are decoded once per run from copies of their feeds in which
//     lysine is `used_Lys` in every phase and, in the second and third diet,
//     the crude fat is the crude-fat slider value (so the slider also moves
//     the residue and the energy of those diets);
//   - on every day of the second or third diet the sum of the named fatty
//     acids of the diet (C14:0, the four slider acids, C16:1, C18:3 and
//     C18:4) is compared with the crude fat; a sum above it raises
//     Fatty_acids_too_much for the rest of the run;
//   - between day() and next_day() the fatty-acid day runs: intake,
//     digestible and deposited dietary fatty acids of eight classes, de novo
//     synthesis (0.8 LD minus what the diet deposits, split by fixed shares,
//     no floor: it may be negative) and, from the first day of the second
//     diet, the body fatty acids and their shares.
//
// Body fatty acids: on the first day of the second diet they are 0.8 Lip
// (kg, lipid at the start of the day) split by a fixed initial profile, and
// that day's deposition is not added; on every later day of the second or
// third diet each class adds (de novo + dietary deposition) / 1000, and a
// class that this would take below 0 holds 0: a diet whose named fatty acids
// exceed its fatty acids has a negative "other" intake (and a fat-rich diet
// a negative de novo synthesis), which may take more of a class than the
// body holds. So every share lies within 0..1 and the eight add up to 1. A day
// without the diet-2 flag after the start (a weight switch that the body
// weight falls back below) carries the body fatty acids unchanged and is not
// an FA day (FA_LINE 0). FA_LINE is 1 on every FA day.
//
// The fatty-acid series, FA_LINE and the flags are cleared at the start of
// every run, so days before the switch hold 0 whatever ran before.
//
//   FattyAcidModel model(sheets, feeds, PlanT, FeedSequence);
//   auto r = std::make_unique<FattyAcidResult>();     // large: keep it on the heap
//   model.FuncBase(X, RunSpan::of(Age_init, duration), sliders.inputs(used_Lys), *r);
//   r->FA_LINE[d], r->FA_BODY[C160][d] ...
//
// Errors: those of the growth model (ModelError, ConversionError from the
// plan) and a ModelError naming the day when the body fatty acids of an FA
// day sum to 0 (their shares would not be numbers).
#include <array>

#include "growthfit/growth_model.h"

namespace kv::fattyacid {

// The eight fatty-acid classes, in the order of every per-class table.
enum FaClass { C140, C160, C161, C180, C181, C182, C183, Other };
inline constexpr int fa_class_count = 8;

struct FaClassConstants {
    const char* suffix;         // in series and column names: "C140" ... "Other"
    const char* label;          // in charts: "C14:0" ...
    double digestibility;       // of the dietary fatty acids
    double de_novo_share;       // share of the de novo synthesis
    double initial_body_share;  // body profile on the first day of the second diet
};
// Other's initial share is the rest of the profile (0.0735).
inline constexpr std::array<FaClassConstants, fa_class_count> fa_classes = {{
    {"C140", "C14:0", 0.909, 0.01, 0.0134},
    {"C160", "C16:0", 0.907, 0.24, 0.239},
    {"C161", "C16:1", 0.853, 0.02, 0.0252},
    {"C180", "C18:0", 0.86, 0.19, 0.136},
    {"C181", "C18:1", 0.939, 0.54, 0.3915},
    {"C182", "C18:2", 0.962, 0, 0.1127},
    {"C183", "C18:3", 0.944, 0, 0.0087},
    {"Other", "Other", 0.95, 0, 0},
}};
// Fraction of the digestible dietary fatty acids deposited.
inline constexpr double fa_deposition = 0.85;
// Fatty acids per kg of lipid, deposited and in the body.
inline constexpr double fa_share_of_lipid = 0.8;

// What the window sets for a run: the diet-2 slider values (g/kg of feed)
// and the lysine of every diet (g/kg, the plan's first feed).
struct DietInputs {
    double CrudeFat_slider = 0, C160_slider = 0, C180_slider = 0, C181_slider = 0, C182_slider = 0;
    double used_Lys = 0;
};

struct FattyAcidResult : PigGrowthResult {
    DaySeries FA_I_Lipint, FA_I_TOTFAint;  // g/d
    // Per class (FaClass): intake, digestible, deposited from the diet and
    // synthesised de novo (g/d); body fatty acids (kg) and their shares.
    std::array<DaySeries, fa_class_count> FA_I, FA_D, FA_E, FA_N, FA_B, FA_BODY;
    DaySeries FA_E_Sum, FA_N_FA;  // g/d
    DaySeries FA_IN_body_FA;      // kg, on the first day of the second diet
    DaySeries FA_B_SUM_FA;        // kg
    DayInts FA_LINE;              // 1 on the FA days
    bool FA_started = false;
    bool Fatty_acids_too_much = false;

    // Clears every fatty-acid series, FA_LINE and both flags.
    void reset_fatty_acids();
};

class FattyAcidModel {
public:
    // feeds must outlive the model. Plan FeedSequence of the table (1..1000).
    FattyAcidModel(const PigSheets& sheets, FeedTableView feeds, const PlanTable& plans, int FeedSequence);

    // A whole run from day 1. Returns true.
    bool FuncBase(const GrowthParameters& X, const RunSpan& span, const DietInputs& in, FattyAcidResult& r) const;

    const PigGrowthModel& growth() const { return growth_; }

private:
    void fatty_acid_day(FattyAcidResult& r, int i, const feed_type& feed, const DietInputs& in, bool diet2) const;

    PigGrowthModel growth_;
    FeedTableView feeds_;
};

// The sum that the crude fat is checked against: the named fatty acids of
// the feed with the four slider acids in place of the feed's.
double named_fatty_acid_sum(const feed_type& feed, const DietInputs& in);

}  // namespace kv::fattyacid
