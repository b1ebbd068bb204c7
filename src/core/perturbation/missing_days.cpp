/*
 * Turns a series with missing days into one with a record for each day. scan_gaps lists the gaps,
 * and drop_short_stretches removes stretches that could not support a fit, with a new scan after
 * each pass that dropped something. fill_missing_days then fits each remaining gap through the
 * shared FitContext, inserts the estimated days and rebuilds the cumulative sum. Unusable series
 * come back with a refusal text, while a slope that is not finite throws.
 */
#include "perturbation/missing_days.h"

#include <cmath>
#include <vector>

#include "app/errors.h"

namespace kv::perturbation {
namespace {

std::string age_text(double age) { return std::to_string(static_cast<long long>(age)); }

struct GapScan {
    std::vector<Gap> gaps;
    int repeated = 0;
    double first_repeated_age = 0;
    bool backwards = false;
    double backwards_age = 0;
};

// Records at ages 10 and 14 give a gap with MissAgeT 11 and MissAgeE 13, length 3. A backward step
// is also pushed as a gap, but fill_missing_days refuses such a series before it uses the list.
GapScan scan_gaps(const Series& Age, int n) {
    GapScan s;
    for (int i = 1; i <= n - 1; ++i) {
        const double D = Age[i + 1] - Age[i];
        if (D == 0) {
            // Counts repeats, not records: three records at one age add 2. The age kept is that of
            // the first repeat.
            if (s.repeated++ == 0) s.first_repeated_age = Age[i];
        } else if (D != 1) {
            if (D < 0 && !s.backwards) {
                s.backwards = true;
                s.backwards_age = Age[i + 1];
            }
            s.gaps.push_back({i, static_cast<int>(std::trunc(Age[i])) + 1, static_cast<int>(std::trunc(Age[i + 1])) - 1});
        }
    }
    return s;
}

// One pass of dropping short stretches against the gap list; returns
// whether it dropped anything. Dropped records are flagged, then the series
// is compacted.
bool drop_short_stretches(Series& Age, Series& Dfi, int& n, const std::vector<Gap>& gaps) {
    std::vector<bool> drop(static_cast<std::size_t>(n) + 1, false);
    auto flag = [&](int from, int to) {
        for (int i = from; i <= to; ++i) drop[static_cast<std::size_t>(i)] = true;
    };
    const std::size_t G = gaps.size();
    bool any = false;
    // MissRow equals the number of records before the first gap. A gap of 3 days needs 4 of them,
    // because the fit takes L + 1 points from each side.
    if (gaps[0].MissRow < gaps[0].length() + 1) {
        flag(1, gaps[0].MissRow);
        any = true;
    }
    for (std::size_t k = 0; k + 1 < G; ++k) {
        // Days between two neighbouring gaps: with gaps 11-13 and 20-21 this is 20 - 13 - 1 = 6,
        // the ages 14 to 19. That is more than 3 and more than 2, so the stretch stays.
        const int D = gaps[k + 1].MissAgeT - gaps[k].MissAgeE - 1;
        if (D <= gaps[k].length() || D <= gaps[k + 1].length()) {
            flag(gaps[k].MissRow + 1, gaps[k + 1].MissRow);
            any = true;
        }
    }
    if (n - gaps[G - 1].MissRow <= gaps[G - 1].length()) {
        flag(gaps[G - 1].MissRow + 1, n);
        any = true;
    }
    if (!any) return false;
    int kept = 0;
    // Compacting in place works because kept never passes i, so no record is overwritten before it
    // has been read.
    for (int i = 1; i <= n; ++i) {
        if (drop[static_cast<std::size_t>(i)]) continue;
        ++kept;
        Age[kept] = Age[i];
        Dfi[kept] = Dfi[i];
    }
    n = kept;
    return true;
}

}  // namespace

void cumulate(const Series& Dfi, int n, Series& cfi) {
    check_count(n);
    for (int i = 1; i <= n; ++i) cfi[i] = i == 1 ? Dfi[1] : cfi[i - 1] + Dfi[i];
}

GapFill fill_missing_days(const Series& Age_in, const Series& Dfi_in, int n_in, FitContext& ctx,
                          const std::string& id) {
    check_count(n_in);
    GapFill g;
    Series Age = Age_in, Dfi = Dfi_in;
    int n = n_in;

    GapScan scan = scan_gaps(Age, n);
    g.NumDupl = scan.repeated;
    if (scan.repeated > 0) {
        g.refusal = "Pig " + id + " has more than one record at age " + age_text(scan.first_repeated_age) +
                    "; the pig cannot be analysed.";
        return g;
    }
    if (scan.backwards) {
        g.refusal = "The ages of pig " + id + " go backwards at age " + age_text(scan.backwards_age) +
                    "; the pig cannot be analysed.";
        return g;
    }
    if (scan.gaps.empty()) {
        g.Age = Age;
        g.Dfi = Dfi;
        cumulate(Dfi, n, g.cfi);
        g.n = n;
        return g;
    }
    g.gaps_found = true;

    // Drop the stretches that are too short for the gaps around them.
    while (!scan.gaps.empty() && drop_short_stretches(Age, Dfi, n, scan.gaps)) {
        if (n == 0) {
            g.refusal = "No stretch of the record of pig " + id +
                        " is long enough to fill the missing days next to it; the pig cannot be analysed.";
            return g;
        }
        scan = scan_gaps(Age, n);
    }
    int filled_length = n;
    for (const Gap& gap : scan.gaps) filled_length += gap.length();
    if (filled_length > series_capacity) {
        g.refusal = "The record of pig " + id +
                    " spans more than 500 days once its missing days are filled; the pig cannot be analysed.";
        return g;
    }

    Series cfi;
    // Computed once, before any filling. It stays right for each fit because filling a later gap
    // moves only records behind the window of an earlier one.
    cumulate(Dfi, n, cfi);
    // Fill from the last gap to the first, so that the record numbers of the
    // gap list stay valid and each fit sees measured records only.
    for (auto it = scan.gaps.rbegin(); it != scan.gaps.rend(); ++it) {
        const int r = it->MissRow;
        const int L = it->length();
        Series X, Y, d;
        for (int j = 1; j <= 2 * L + 2; ++j) {
            // With r = 5 and L = 2, j = 1..6 picks records 3 to 8, three on each side of the gap.
            // The dropping passes guarantee that these records exist and that no other gap lies
            // among them.
            const int rec = r - L - 1 + j;
            X[j] = Age[rec];
            Y[j] = cfi[rec];
            d[j] = j <= L + 1 ? 0 : 1;
        }
        double ma0 = 0, ma1 = 0, ma2 = 0, mb0 = 0;
        if (ctx.missingDfiPred(X, Y, d, L, ma0, ma1, ma2, mb0)) ++g.failed_fits;
        if (!std::isfinite(ma2) || !std::isfinite(ma1))
            throw ModelError("The model of the missing days of pig " + id + " has no finite slope");
        // Moves from the end backwards, since going forwards would overwrite records not yet
        // moved.
        for (int i = n; i >= r + 1; --i) {
            Age[i + L] = Age[i];
            Dfi[i + L] = Dfi[i];
        }
        for (int j = 1; j <= L; ++j) {
            Age[r + j] = Age[r] + j;
            // The intake of a day is the slope of the cumulative curve at its age: a2 = 0.01 and
            // a1 = 1 at age 50 give 2 * 0.01 * 50 + 1 = 2.
            Dfi[r + j] = 2 * ma2 * Age[r + j] + ma1;
            ++g.num_dfiEstimated;
        }
        n += L;
    }
    g.Age = Age;
    g.Dfi = Dfi;
    // Summed anew because the filled days add intake that the cumulative series used for the fits
    // did not contain.
    cumulate(Dfi, n, g.cfi);
    g.n = n;
    return g;
}

}  // namespace kv::perturbation
