#pragma once
// Filling the missing days of a pig's working series, so that the target
// trajectory curve and the perturbation search see one point per day.
//
// Stretches of records that are too short compared with the gaps around
// them are dropped first (the first stretch when it has no more records than
// the gap after it has days, the last one likewise, a middle stretch when it
// is not longer than either gap next to it), pass after pass until a pass
// drops nothing. Each remaining gap of L days is then filled, from the last
// gap to the first, with the slope 2*a2*x + a1 of the gap model fitted to
// the L + 1 measured records on each side of it.
//
//   GapFill g = fill_missing_days(Age, Dfi, num_dfi, ctx, "52100");
//   if (!g.refusal.empty()) show(g.refusal);   // nothing was filled
#include <string>

#include "perturbation/fit_context.h"
#include "perturbation/series.h"

namespace kv::perturbation {

// One gap: the record before it and its first and last missing age.
struct Gap {
    int MissRow = 0;
    int MissAgeT = 0, MissAgeE = 0;
    int length() const { return MissAgeE - MissAgeT + 1; }
};

struct GapFill {
    // The gap-filled series with its cumulative intake; valid without a refusal.
    Series Age, Dfi, cfi;
    int n = 0;
    bool gaps_found = false;    // false: the series was copied unchanged
    int num_dfiEstimated = 0;   // days filled
    int NumDupl = 0;            // repeated ages
    int failed_fits = 0;        // gap fits that did not converge (their result is used)
    std::string refusal;        // why the pig cannot be analysed
};

// Age, Dfi: the working series (n records). Refuses a series with repeated
// ages or ages going backwards, one whose stretches are all dropped, and
// one that would hold more than 500 days once filled.
GapFill fill_missing_days(const Series& Age, const Series& Dfi, int n, FitContext& ctx, const std::string& id);

// The cumulative sum of Dfi[1..n] into cfi.
void cumulate(const Series& Dfi, int n, Series& cfi);

}  // namespace kv::perturbation
