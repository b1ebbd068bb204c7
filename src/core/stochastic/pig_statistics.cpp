#include "stochastic/pig_statistics.h"

#include <cmath>

#include "app/format.h"
#include "growthfit/engine/limit_marks.h"
#include "numlib/math_functions.h"
#include "numlib/statistics.h"

namespace kv::stochastic {

namespace {

using numlib::TVector;

// The five parameter columns of the included pigs, elements 1..n.
struct Gathered {
    int n = 0;
    std::array<TVector, 5> par;
};

Gathered gather_included(const FittedPigs& pigs) {
    Gathered g;
    for (auto& v : g.par) v = TVector(pigs.ParT_size());
    for (int k = 1; k <= pigs.ParT_size(); ++k) {
        if (!pigs.included(k)) continue;
        ++g.n;
        for (int p = 0; p < 5; ++p) g.par[static_cast<std::size_t>(p)][g.n] = pigs.value(k, p + 1);
    }
    return g;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

StatTable alapstat(const FittedPigs& pigs, char sep) {
    StatTable t;
    Gathered g = gather_included(pigs);
    t.n = g.n;
    for (int p = 0; p < 5; ++p) {
        ListRow row{parameter_names[p], std::to_string(g.n)};
        if (g.n >= 1) {
            TVector& v = g.par[static_cast<std::size_t>(p)];
            TVector copy = v;  // the median sorts its vector
            ParameterStats s;
            s.median = numlib::Median(copy, 1, g.n, false);
            s.mean = numlib::Mean(v, 1, g.n);
            s.sd = numlib::StDev(v, 1, g.n, s.mean);  // not a number for one pig
            s.max = numlib::Max(v, 1, g.n);
            s.min = numlib::Min(v, 1, g.n);
            for (double x : {s.mean, s.sd, s.min, s.median, s.max})
                row.push_back(std::isfinite(x) ? format_float("%9.5f", x, sep) : std::string());
            t.stats[static_cast<std::size_t>(p)] = s;
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

namespace {

// "3 of the 8 included pigs", "The included pig", "Both included pigs", "All
// 8 included pigs": n of the included pigs.
std::string included_pigs(std::size_t n, int included) {
    if (static_cast<int>(n) < included) return std::to_string(n) + " of the " + std::to_string(included) + " included pigs";
    return n == 1 ? "The included pig" : n == 2 ? "Both included pigs" : "All " + std::to_string(n) + " included pigs";
}

// The first three, "and 3 more" after them.
std::string first_named(const std::vector<std::string>& names) {
    constexpr std::size_t named = 3;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < named; ++i) text += (i > 0 ? ", " : "") + names[i];
    if (names.size() > named) text += " and " + std::to_string(names.size() - named) + " more";
    return text;
}

}  // namespace

std::string on_limit_note(const FittedPigs& pigs) {
    std::vector<std::string> outside, marked;
    int included = 0, told = 0;
    for (int r = 1; r <= pigs.ParT_size(); ++r) {
        if (!pigs.included(r)) continue;
        ++included;
        const LimitSides& out = pigs.outside(r);
        // A limit the fit ended on is no longer the one that matters where
        // the limits as they now stand exclude the parameter.
        const LimitSides sides = fitting::still_on_limit(pigs.limit_sides(r), out);
        if (out.any()) outside.push_back(pigs.shown_id(r));
        if (sides.any()) marked.push_back(pigs.shown_id(r) + " (" + fitting::limit_note(sides, Species::pig) + ")");
        if (out.any() || sides.any()) ++told;
    }
    if (told == 0) return {};
    std::string text;
    if (!outside.empty())
        text += included_pigs(outside.size(), included) + (outside.size() == 1 ? " lies" : " lie") +
                " outside the limits as they now stand (framed in red in the table; fitted under other limits): " +
                first_named(outside) + ". ";
    if (!marked.empty())
        text += included_pigs(marked.size(), included) + (marked.size() == 1 ? " was" : " were") +
                " fitted on a limit (marked in the table): " + first_named(marked) + ". ";
    return text + "The statistics, the correlations and the resampling take " + (told == 1 ? "its" : "their") +
           " values as they are; a click on a pig's row excludes it.";
}

CorrelTable korrelacio(const FittedPigs& pigs, char sep) {
    CorrelTable t;
    const Gathered g = gather_included(pigs);
    t.n = g.n;
    if (g.n >= min_pigs) {
        for (int i = 0; i < 5; ++i) {
            t.r[i][i] = 1.0;
            for (int j = i + 1; j < 5; ++j) {
                const double r = numlib::Correl(g.par[static_cast<std::size_t>(i)], g.par[static_cast<std::size_t>(j)],
                                                1, g.n);
                // A constant parameter has no correlation: its cells stay blank.
                if (std::isfinite(r)) t.r[i][j] = t.r[j][i] = r;
            }
        }
    }
    for (int i = 0; i < 5; ++i) {
        ListRow row{parameter_names[i]};
        if (g.n >= min_pigs)
            for (int j = 0; j < 5; ++j) {
                const auto& r = t.r[i][j];
                row.push_back(r ? format_float("%9.5f", *r, sep) : std::string());
            }
        t.rows.push_back(std::move(row));
    }
    return t;
}

namespace {

// x >= 0 rounded to the nearest multiple of 10^d (d > 0), a value exactly
// halfway to the even multiple. The remainder of a division by a whole power
// of ten is exact, so the halfway test sees the value as it is, not a
// product that has already been rounded.
double round_to_power(double x, int d) {
    const double step = std::pow(10.0, d);
    const double rem = std::fmod(x, step);
    const double down = x - rem;
    if (2 * rem < step) return down;
    if (2 * rem > step) return down + step;
    return std::fmod(down / step, 2.0) == 0 ? down : down + step;
}

// x written with `decimals` decimals; fewer than 0 rounds to tens, hundreds ...
std::string with_decimals(double x, int decimals, char sep) {
    if (decimals >= 0) return format_float("%." + std::to_string(decimals) + "f", x, sep);
    const double r = round_to_power(std::fabs(x), -decimals);
    return (x < 0 && r != 0 ? "-" : "") + format_float("%.0f", r, sep);
}

bool adjacent_labels_differ(const std::vector<HistogramBin>& bins) {
    for (std::size_t i = 1; i < bins.size(); ++i)
        if (bins[i].label == bins[i - 1].label) return false;
    return true;
}

// Labels of bins `width` apart that tell each bin from its neighbours: all
// with the fewest decimals that keep a step of at most the bin width, one
// more while two neighbours still read the same.
void label_bins_apart(std::vector<HistogramBin>& bins, double width, char sep) {
    const int first = static_cast<int>(std::ceil(-std::log10(width)));
    for (int decimals = first; decimals <= first + 3 && decimals <= 40; ++decimals) {
        for (auto& b : bins) b.label = with_decimals(b.mid, decimals, sep);
        if (adjacent_labels_differ(bins)) return;
    }
}

}  // namespace

int histogram_bin_count(int n) {
    if (n < 1) return 0;
    return static_cast<int>(std::trunc(5.3 * numlib::Log10(static_cast<double>(n)) + 1));
}

Histogram histBelso(const FittedPigs& pigs, int p, char sep) {
    if (p < 1 || p > 5) throw RangeError("Parameter column " + std::to_string(p) + " outside 1..5");
    Histogram h;
    h.title = std::string("Histogram of ") + parameter_names[p - 1];
    h.axis_title = parameter_names[p - 1];
    const int n = pigs.ParT_size();
    const int B = histogram_bin_count(n);
    if (B < 1) return h;
    double lo = pigs.value(1, p), hi = lo;
    for (int r = 2; r <= n; ++r) {
        lo = std::min(lo, pigs.value(r, p));
        hi = std::max(hi, pigs.value(r, p));
    }
    const double w = (hi - lo) / B;
    h.bins.resize(static_cast<std::size_t>(B));
    for (int i = 1; i <= B; ++i) {
        HistogramBin& b = h.bins[static_cast<std::size_t>(i - 1)];
        b.upper = lo + i * w;
        b.mid = lo + w / 2 + (i - 1) * w;
        b.label = hist_roundS(b.mid, sep);
    }
    // Each label is rounded to a scale of its own size, which may be coarser
    // than the bins: then every label gets the decimals that tell the bins apart.
    if (w > 0 && !adjacent_labels_differ(h.bins)) label_bins_apart(h.bins, w, sep);
    h.bins.back().upper = hi + 1;  // the largest value falls into the last bin
    for (int r = 1; r <= n; ++r) {
        const double x = pigs.value(r, p);
        for (auto& b : h.bins)
            if (x < b.upper) {
                ++b.count;
                break;
            }
    }
    return h;
}

std::string hist_roundS(double x, char sep) {
    std::string sign;
    if (x < 0) {
        sign = "-";
        x = -x;
    }
    struct Step {
        double below;
        int d;
        const char* format;
    };
    static constexpr Step steps[] = {{0.00001, -6, "%8.6f"}, {0.0001, -5, "%7.5f"}, {0.001, -4, "%6.4f"},
                                     {0.01, -3, "%5.3f"},    {0.1, -2, "%4.2f"},    {10, -1, "%3.1f"},
                                     {100, 0, "%2.0f"},      {1000, 1, "%3.0f"}};
    int d = 3;
    const char* format = "%8.0f";
    for (const Step& s : steps)
        if (x < s.below) {
            d = s.d;
            format = s.format;
            break;
        }
    // Rounding to 10^d with d <= 0 is what the format does with its -d
    // decimals: the formatter rounds the exact value of x (half to even), so
    // 0.015, which is a little below 0.015 in binary, reads 0.01. Tens and
    // thousands are rounded first.
    const double rounded = d > 0 ? round_to_power(x, d) : x;
    return sign + trim(format_float(format, rounded, sep));
}

}  // namespace kv::stochastic
