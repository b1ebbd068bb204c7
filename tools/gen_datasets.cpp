// Generates the seven built-in animal data sets (resources/sample_data_set_1,
// sample_data_set_2, Qel_dataHalvorn_Morvelle_RepA1..3, BroilerMale,
// BroilerFemale). Deterministic: a fixed seed and our own random generator
// and normal deviates, so every platform writes the same bytes. Run by hand,
// its output is committed:
//
//   g++ -std=c++20 -O2 -o gen_datasets tools/gen_datasets.cpp
//   ./gen_datasets resources
//
// File format: header "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT", then one
// row per animal and day, the rows of an animal consecutive and in rising
// age, CRLF line ends, "." decimals. WEIGHT_NA holds the weight on weighing
// days and "NA" otherwise; WEIGHT holds the weight or nothing. Pigs: kg,
// intake with 3 decimals, weight with 1. Broilers: g, intake with 1
// decimal, weight whole grams. The row counts below count data rows (the
// header excluded).
//
// What the records assume (a small simulation, not measured data):
//
// Pigs (growing-finishing, ad libitum, electronic feeders):
// - start at 25-35 kg (RepA groups 30-38 kg) at 60-80 days of age; end at
//   110-130 kg (RepA groups 105-125 kg, fixed 79-81 day trials);
// - daily net energy intake follows NEI(BW) = 0.75 BW^0.6 (1 + a b BW
//   exp(-b BW)) through two anchors FI50 and FI100 (MJ NE/d at 50 and 100 kg),
//   FI100/FI50 drawn per pig in 1.28-1.42; the level is found per pig so that
//   the simulated pig reaches its drawn final weight on its last day;
// - one diet throughout: NE 9.75 MJ/kg, 17.1 % digestible crude protein (the
//   standard grower diet of the feed table), intake kg = NEI / 9.75;
// - the body follows the energy partition of the program's own pig growth
//   model with the constants of its built-in animal sheet: fasting heat and
//   maintenance from intake and BW^0.6, protein deposition on a Gompertz
//   curve drawn per pig (Precocity 0.010-0.016 /d; mean deposition 100-175
//   g/d, higher for pigs that must grow faster, so fast growers are lean),
//   limited to 60 % of the NE above maintenance when intake drops; NE of
//   excess protein and urinary losses; lipid takes the rest (negative when
//   intake drops: lipid mobilised); empty body and body weight from the
//   protein/lipid allometry; initial protein 16 % of the empty body. Fits
//   with that model and the single-diet plan therefore converge, and the
//   remaining misfit is the noise and the drops below;
// - real daily intake varies around the curve (AR(1), sd 6 %) and the
//   feeder records it with a further 7 % error; the body follows the real
//   intake;
// - about a third of the pigs have one or two intake drops (health or
//   heat events): intake falls to 35-70 % within a day, stays 2-5 days and
//   recovers linearly over 3-8 days;
// - pigs are weighed weekly on the group's weighing day plus their first
//   and last day (sd 0.6 kg); about 4 % of weighings are missed;
// - about 8 % of pigs have 1-3 missing days: a missing row (sample sets) or a
//   row whose intake reads "NA" (feeder failure); those animals keep their
//   gaps in the animal list and are left out of fitting.
//
// Broilers (8 pens per sex, pen means per bird, ages 1 to 31, no missing
// days): Gompertz growth W(t) = 42 g exp(L/K (1 - exp(-K t))), K 0.057 /d,
// L set for about 1900 g (males) and 1650 g (females) at 31 days (about
// 190, 520, 1040 and 1650 g for males at 7, 14, 21 and 28 days), pen effects
// 1 % on L and 3 % on the hatch weight; daily intake = gain x (1.15 + 0.4 BW
// kg), a daily feed conversion rising from 1.2 to 1.9, with 4 % day noise;
// pens weighed at 1, 7, 14, 21, 28 and 31 days (sd 1 %).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast, identical everywhere.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0,1)
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    int integer(int a, int b) { return a + static_cast<int>(uniform() * (b - a + 1)); }  // [a,b]
    double normal() {  // Box-Muller, one deviate per call
        double u1 = uniform();
        while (u1 <= 1e-300) u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }
    bool chance(double p) { return uniform() < p; }
};

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// ---------------------------------------------------------------- pigs

struct PigPlan {
    std::string id;
    int age0 = 0;
    int days = 0;  // days from the first to the last record, inclusive
    double bw0 = 0, bw_final_target = 0;
    double ratio = 0;            // FI100 / FI50
    double Precocity = 0, meanPD = 0;  // Gompertz protein curve (1/d, g/d)
    std::vector<double> real_noise, record_noise, perturb;  // per day
    std::vector<bool> weighed, row_absent, intake_na;
    std::vector<double> weigh_noise;
};

struct PigDay {
    double bw = 0;       // start of day
    double intake = 0;   // real intake, kg
};

constexpr double diet_ne = 9.75;

// NE intake curve through NEI(50) = fi50 and NEI(100) = fi100.
struct IntakeCurve {
    double ag = 0, bg = 0;
    bool base_only = false;
    IntakeCurve(double fi50, double fi100) {
        const double c = 0.75, d = 0.6;
        const double P = c * std::exp(d * std::log(50.0)) - fi50;
        const double Q = c * std::exp(d * std::log(100.0)) - fi100;
        const double r = 0.5 * Q / P;
        if (!(r > 0)) {
            base_only = true;
            return;
        }
        ag = -2 * P * P * std::exp(-d * std::log(25.0)) / (Q * c * (d * std::log(2.0) - std::log(r)));
        bg = 0.02 * (d * std::log(2.0) - std::log(r));
    }
    double operator()(double bw) const {
        const double base = 0.75 * std::pow(bw, 0.6);
        return base_only ? base : base * (1 + ag * bg * bw * std::exp(-bg * bw));
    }
};

// Body and energy constants of the growing pig (the values of the built-in
// animal sheet) and the diet fed throughout: NE 9.75 MJ/kg and 17.1 %
// digestible crude protein, the standard grower diet of the feed table.
constexpr double a_eBW = 0.8901791, b_eBW = 1.0142019;
constexpr double P_allom = 8.7845, B_allom = 0.94406, L_allom = 1.2566;
constexpr double FHP_slope = 0.17540541, FHP_init = 436.47, standing = 4, NEact60h = 51.7241379, kBR = 0.7084;
constexpr double GEprot = 23.8, kprot = 0.52, VarUrineLoss = 31.1, NEPD = 0.484;
constexpr double dig_cp = 17.1, ne_coef_cp = 12.08;

double empty_body(double prot, double lip) {
    return (L_allom * std::pow(1000 * std::max(lip, 0.0), B_allom) + P_allom * std::pow(1000 * prot, B_allom)) / 1000;
}

std::vector<PigDay> simulate_pig(const PigPlan& p, double fi50) {
    const IntakeCurve curve(fi50, fi50 * p.ratio);
    std::vector<PigDay> out(static_cast<std::size_t>(p.days) + 1);
    const double ebw0 = a_eBW * std::pow(p.bw0, b_eBW);
    double prot = 0.16 * ebw0;
    const double q = (1000 * ebw0 - P_allom * std::pow(1000 * prot, B_allom)) / L_allom;
    double lip = q > 0 ? std::pow(q, 1 / B_allom) / 1000 : 0;
    // Gompertz protein curve through the initial protein and the protein
    // after the whole period at the mean deposition rate.
    const double prot_final = prot + p.days * p.meanPD / 1000;
    const double bg = std::exp(-p.Precocity * p.days);
    const double pmat = prot_final * std::pow(prot_final / prot, bg / (1 - bg));
    double bw = p.bw0;
    for (int t = 0; t <= p.days; ++t) {
        out[static_cast<std::size_t>(t)].bw = bw;
        if (t == p.days) break;
        const double nei = curve(bw) * std::exp(p.real_noise[static_cast<std::size_t>(t)]) *
                           p.perturb[static_cast<std::size_t>(t)];  // MJ/d
        const double fi = nei / diet_ne;
        out[static_cast<std::size_t>(t)].intake = fi;
        const double w06 = std::pow(bw, 0.6);
        const double fhp = FHP_init + FHP_slope * nei * 1000 / w06;
        const double nem = w06 * (standing * NEact60h + kBR * fhp);  // kJ/d
        // Protein deposition: the Gompertz potential, unless energy runs
        // short (intake drops): then at most 60 % of the NE above maintenance.
        double pd = 1000 * p.Precocity * prot * std::log(pmat / prot);
        pd = std::clamp(pd, 0.0, std::max(0.0, 0.6 * (nei * 1000 - nem) / (GEprot * (1 + NEPD))));
        const double excess = dig_cp / 100 * fi * 1000 - pd;  // g/d
        const double urine = excess / 6.25 * VarUrineLoss + 168 * std::pow(bw, 0.175);
        const double ne_excess = kprot * (excess * GEprot - urine);
        const double ne_free = (diet_ne - dig_cp * ne_coef_cp / 100) * fi * 1000;
        const double ld = (ne_excess + ne_free - nem - GEprot * pd * NEPD) / 39;  // g/d
        prot += pd / 1000;
        lip = std::max(0.2, lip + ld / 1000);
        bw = std::pow(empty_body(prot, lip) / a_eBW, 1 / b_eBW);
    }
    return out;
}

// The intake level (FI50) that brings the pig to its target final weight.
double calibrate(const PigPlan& p) {
    double lo = 8, hi = 45;
    for (int k = 0; k < 80; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (simulate_pig(p, mid).back().bw < p.bw_final_target) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}

struct PigSetSpec {
    const char* name;
    int animals;
    int rows;
    bool fixed_length;      // trial groups: every pig has rows/animals rows
    double bw0_lo, bw0_hi;  // start weight
    double end_lo, end_hi;  // final weight
    int age_lo, age_hi;
    std::string (*id)(int k, Rng& rng);
    std::uint64_t seed;
};

std::string sample1_id(int k, Rng&) { return std::to_string(41000 + 7 * k + k % 5); }
std::string sample2_id(int k, Rng&) { return std::to_string(52100 + 3 * k); }
std::string rep1_id(int k, Rng&) { return "A1-" + fmt("%02.0f", k + 1); }
std::string rep2_id(int k, Rng&) { return "A2-" + fmt("%02.0f", k + 1); }
std::string rep3_id(int k, Rng&) { return "A3-" + fmt("%02.0f", k + 1); }

std::string write_pig_set(const PigSetSpec& s) {
    Rng rng{s.seed};
    // Rows per animal: equal for trial groups, otherwise drawn and then
    // adjusted one by one until the total is exact.
    std::vector<int> rows(static_cast<std::size_t>(s.animals), s.rows / s.animals);
    if (!s.fixed_length) {
        const double mean = static_cast<double>(s.rows) / s.animals;
        for (auto& r : rows) r = static_cast<int>(std::lround(mean + rng.uniform(-14, 14)));
    }
    int total = 0;
    for (int r : rows) total += r;
    while (total != s.rows) {
        auto& r = rows[static_cast<std::size_t>(rng.integer(0, s.animals - 1))];
        if (total < s.rows) ++r, ++total;
        else --r, --total;
    }

    const int weigh_weekday = rng.integer(0, 6);
    std::string out = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
    double sum_fi50 = 0, sum_fcr = 0;
    int perturbed = 0, with_missing = 0;
    const int group_age0 = rng.integer(s.age_lo + 3, s.age_hi - 3);
    for (int k = 0; k < s.animals; ++k) {
        PigPlan p;
        p.id = s.id(k, rng);
        p.age0 = s.fixed_length ? group_age0 + rng.integer(-3, 3) : rng.integer(s.age_lo, s.age_hi);
        p.bw0 = rng.uniform(s.bw0_lo, s.bw0_hi);
        p.bw_final_target = rng.uniform(s.end_lo, s.end_hi);
        p.ratio = rng.uniform(1.28, 1.42);

        // Missing days: absent rows lengthen the span, "NA" rows do not.
        const int n_rows = rows[static_cast<std::size_t>(k)];
        int absent = 0, na_rows = 0;
        if (rng.chance(0.08)) {
            const int m = rng.integer(1, 3);
            if (s.fixed_length || rng.chance(0.5)) na_rows = m;
            else absent = m;
            ++with_missing;
        }
        p.days = n_rows + absent;
        const auto n = static_cast<std::size_t>(p.days);
        p.row_absent.assign(n, false);
        p.intake_na.assign(n, false);
        for (int m = 0; m < absent + na_rows; ++m) {
            // Never the first or last day, so the age range stays the same.
            std::size_t d;
            do d = static_cast<std::size_t>(rng.integer(1, p.days - 2));
            while (p.row_absent[d] || p.intake_na[d]);
            (m < absent ? p.row_absent : p.intake_na)[d] = true;
        }

        p.real_noise.resize(n);
        double ar = rng.normal() * 0.06;
        for (std::size_t d = 0; d < n; ++d) {
            ar = 0.7 * ar + std::sqrt(1 - 0.49) * 0.06 * rng.normal();
            p.real_noise[d] = ar - 0.5 * 0.06 * 0.06;
        }
        p.record_noise.resize(n);
        for (auto& e : p.record_noise) e = 0.07 * rng.normal();

        p.perturb.assign(n, 1.0);
        if (rng.chance(0.33)) {
            ++perturbed;
            const int events = rng.chance(0.3) ? 2 : 1;
            for (int e = 0; e < events; ++e) {
                const int start = rng.integer(p.days / 6, p.days * 5 / 6);
                const double depth = rng.uniform(0.35, 0.70);
                const int hold = rng.integer(2, 5), recover = rng.integer(3, 8);
                for (int d = start; d < std::min(p.days, start + hold + recover); ++d) {
                    const double f = d < start + hold ? depth
                                                      : depth + (1 - depth) * (d - start - hold + 1) / (recover + 1.0);
                    p.perturb[static_cast<std::size_t>(d)] = std::min(p.perturb[static_cast<std::size_t>(d)], f);
                }
            }
        }

        p.weighed.assign(n, false);
        p.weigh_noise.resize(n);
        for (std::size_t d = 0; d < n; ++d) {
            const bool day = d == 0 || d + 1 == n || (p.age0 + static_cast<int>(d)) % 7 == weigh_weekday;
            p.weighed[d] = day && (d == 0 || d + 1 == n || !rng.chance(0.04));
            p.weigh_noise[d] = 0.6 * rng.normal();
        }

        // Fast growers are lean growers: the protein deposition rises with the
        // daily gain the pig needs, so fast pigs do not need extreme intakes.
        const double adg = (p.bw_final_target - p.bw0) / p.days;
        p.meanPD = std::clamp(100 + 70 * (adg - 0.65) / 0.40, 100.0, 175.0) * rng.uniform(0.95, 1.05);
        p.Precocity = rng.uniform(0.010, 0.016);
        const double fi50 = calibrate(p);
        sum_fi50 += fi50;
        const auto sim = simulate_pig(p, fi50);
        double eaten = 0;
        for (std::size_t d = 0; d < n; ++d) eaten += sim[d].intake;
        sum_fcr += eaten / (sim[n].bw - sim[0].bw);

        for (std::size_t d = 0; d < n; ++d) {
            if (p.row_absent[d]) continue;
            std::string row = p.id + ";" + std::to_string(p.age0 + static_cast<int>(d)) + ";";
            if (p.intake_na[d]) row += "NA";
            else row += fmt("%.3f", std::max(0.05, sim[d].intake * std::exp(p.record_noise[d])));
            if (p.weighed[d] && !p.row_absent[d]) {
                const std::string w = fmt("%.1f", sim[d].bw + p.weigh_noise[d]);
                row += ";" + w + ";" + w;
            } else {
                row += ";NA;";
            }
            out += row + "\r\n";
        }
    }
    std::fprintf(stderr, "%-32s %3d animals, %5d rows; mean FI50 %.1f MJ NE/d, mean FCR %.2f; %d with drops, %d with missing days\n",
                 s.name, s.animals, s.rows, sum_fi50 / s.animals, sum_fcr / s.animals, perturbed, with_missing);
    return out;
}

// ------------------------------------------------------------ broilers

std::string write_broiler_set(const char* name, bool male, std::uint64_t seed) {
    Rng rng{seed};
    std::string out = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
    const double w0 = 42, K = 0.057;
    const double target31 = male ? 1900 : 1650;
    const double L = K * std::log(target31 / w0) / (1 - std::exp(-K * 31));
    for (int pen = 1; pen <= 8; ++pen) {
        const double Lp = L * (1 + 0.01 * rng.normal());
        const double w0p = w0 * (1 + 0.03 * rng.normal());
        auto bw = [&](double t) { return w0p * std::exp(Lp / K * (1 - std::exp(-K * t))); };
        const std::string id = std::string(male ? "M" : "F") + std::to_string(pen);
        for (int age = 1; age <= 31; ++age) {
            const double w_start = bw(age - 1), w_end = bw(age);
            const double gain = w_end - w_start;
            const double intake = gain * (1.15 + 0.4 * w_start / 1000) * std::exp(0.04 * rng.normal());
            std::string row = id + ";" + std::to_string(age) + ";" + fmt("%.1f", intake);
            const bool weighed = age == 1 || age % 7 == 0 || age == 31;
            if (weighed) {
                const std::string w = fmt("%.0f", w_end * (1 + 0.01 * rng.normal()));
                row += ";" + w + ";" + w;
            } else {
                row += ";NA;";
            }
            out += row + "\r\n";
        }
    }
    std::fprintf(stderr, "%-32s   8 pens, 248 rows\n", name);
    return out;
}

bool save(const std::string& folder, const char* name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_datasets <resources folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const PigSetSpec pigs[] = {
        {"sample_data_set_1", 116, 13954, false, 25, 35, 110, 130, 60, 80, sample1_id, 20240101},
        {"sample_data_set_2", 119, 12009, false, 25, 35, 110, 130, 60, 80, sample2_id, 20240202},
        {"Qel_dataHalvorn_Morvelle_RepA1", 32, 2592, true, 30, 38, 105, 125, 68, 80, rep1_id, 20240303},
        {"Qel_dataHalvorn_Morvelle_RepA2", 27, 2160, true, 30, 38, 105, 125, 68, 80, rep2_id, 20240404},
        {"Qel_dataHalvorn_Morvelle_RepA3", 32, 2528, true, 30, 38, 105, 125, 68, 80, rep3_id, 20240505},
    };
    bool ok = true;
    for (const auto& s : pigs) ok = save(folder, s.name, write_pig_set(s)) && ok;
    ok = save(folder, "BroilerMale", write_broiler_set("BroilerMale", true, 20240606)) && ok;
    ok = save(folder, "BroilerFemale", write_broiler_set("BroilerFemale", false, 20240707)) && ok;
    if (!ok) std::fprintf(stderr, "gen_datasets: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
