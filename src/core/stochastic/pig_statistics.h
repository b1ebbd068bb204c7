#pragma once
// Statistics of the fitted parameters over the pigs of the table: the
// descriptive statistics (alapstat), the correlation table (korrelacio), the
// histogram bins (histBelso) and the bin labels (hist_roundS). Pure functions
// over a FittedPigs table; the texts are those the lists and the chart show.
//
//   StatTable s = alapstat(pigs);        // included pigs; s.rows -> list view
//   CorrelTable c = korrelacio(pigs);    // included pigs; c.rows -> list view
//   Histogram h = histBelso(pigs, p);    // every pig, parameter column p 1..5
//   std::string l = on_limit_note(pigs); // included pigs whose fit ended on a limit
//
// Numbers are written with the given decimal separator.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "stochastic/fitted_pigs.h"

namespace kv::stochastic {

struct ParameterStats {
    double mean = 0, sd = 0, min = 0, median = 0, max = 0;
};

// One list row: the caption, then the cells.
using ListRow = std::vector<std::string>;

struct StatTable {
    int n = 0;  // included pigs (what the sample-size box shows)
    // Per parameter 1..5 (index 0..4); empty when no pig is included. The
    // standard deviation of a single pig is not a number.
    std::array<std::optional<ParameterStats>, 5> stats;
    // Five rows: caption, n, then mean, sd, min, median, max ("%9.5f"; the
    // sd cell is empty for a single pig), or only the caption and n when no
    // pig is included.
    std::vector<ListRow> rows;
};

struct CorrelTable {
    int n = 0;  // included pigs (what the sample-size box shows afterwards)
    // r[i][j], i, j = 0..4; empty where undefined (a constant parameter) and
    // everywhere when n < 4. The diagonal is 1.
    std::array<std::array<std::optional<double>, 5>, 5> r;
    // Five rows: caption, then five cells ("%9.5f"; empty where r is
    // undefined); captions only when n < 4.
    std::vector<ListRow> rows;
};

struct HistogramBin {
    double upper = 0;   // a value below it (and above the previous bound) falls in
    double mid = 0;
    std::string label;  // hist_roundS(mid)
    int count = 0;
};

struct Histogram {
    std::string title;       // "Histogram of <parameter>"
    std::string axis_title;  // the parameter's name, under the bins
    std::vector<HistogramBin> bins;
};

StatTable alapstat(const FittedPigs& pigs, char decimal_separator = '.');
// What the statistics hold of fits the limits mark: how many of the
// included pigs lie outside the limits as they now stand (of the last
// FittedPigs::judge: fitted under other limits), the first three named; how
// many were fitted with a parameter on one of its limits (one the limits now
// do not exclude), the first three named with their limits ("P2 (meanPD at
// its upper limit)"); and that their values count as they are; empty when
// no included pig is marked. Such a fit is not what the records say under
// the limits in use, so the user is told and may exclude them; the numbers
// stay those of the included pigs.
std::string on_limit_note(const FittedPigs& pigs);
CorrelTable korrelacio(const FittedPigs& pigs, char decimal_separator = '.');

// Number of bins for n pigs: trunc(5.3 * log10(n) + 1).
int histogram_bin_count(int n);
// Bins of parameter column p (1..5) over every pig of the table, included or
// not. An empty table gives no bins. RangeError for p outside 1..5. Each bin
// is labelled hist_roundS(midpoint), unless two neighbours would then read
// the same: then every label has as many decimals as it takes to tell the
// bins apart (bins of equal midpoints keep equal labels).
Histogram histBelso(const FittedPigs& pigs, int p, char decimal_separator = '.');
// The label of a bin midpoint: x rounded to a power of ten that depends on
// its size and written with as many decimals as that keeps. Only a value
// exactly halfway (in binary) goes to the even multiple: 0.015, stored a
// little below it, reads 0.01.
std::string hist_roundS(double x, char decimal_separator = '.');

}  // namespace kv::stochastic
