// Writes the built-in feed table (resources/feed) to standard output:
// the feed.csv header and 17 feed lines, CRLF line ends, decimals with ".".
// Not part of the build; run by hand from the source root:
//   g++ -std=c++20 -O1 tools/gen_feed_table.cpp -o /tmp/gen_feed_table
//   /tmp/gen_feed_table > resources/feed
// It uses no randomness: the output depends only on the tables below.
//
// What it assumes:
// - Name, Type, DM, Ash, Fat, CP, Starch, Sugars, the three digestibilities
//   (growing pigs, "G"), Ca, P, Lys and FA/lipid of each feed are fixed
//   values and are written exactly as given here.
// - OM = DM - Ash; Residue = OM - (Fat + CP + Starch + Sugars).
// - The "S" (sow) digestibilities lie a little above the "G" ones
//   (OM +2, fat +3, CP +1.5, fibre +10 points).
// - GE and the energy columns come from the fraction-based equations with
//   the pig coefficients of the "feuil2" sheet; residue digestibility is the
//   digestible organic matter left after fat, protein, starch and sugars.
// - The other amino acids are lysine times an ideal-protein ratio (one set
//   for pig diets, one for broiler diets). Their standardised ileal
//   digestibilities are typical values for cereal-soya diets, shifted with
//   the feed's protein digestibility, all within 75-95 %; Dig. N is the CP
//   digestibility plus 3 points.
// - Fatty acids: total fatty acids = Fat x FA/lipid / 100, shared by a
//   profile in % of fatty acids. Diets 1-7 and 12 (no added fat) carry a
//   cereal-soya profile; diets 8-11, 13 and 14 carry their 3.2 g/kg of basal
//   fat with that profile plus the added fat with the profile of its source
//   (fat blend, fish oil, high-oleic sunflower, linseed, sunflower, tallow);
//   broiler diets carry a soya-oil profile.
// - Minerals, trace elements, phosphorus digestibility, phytate, phytase and
//   fibre fractions are typical constants (no reader uses them).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Given {
    const char* name;
    const char* type;
    const char *dm, *ash, *fat, *cp, *starch, *sugars, *omg, *fatg, *cpg, *ca, *p, *lys, *falip;
};

const Given feeds[17] = {
    {"Finisher diet (low CP)", "11", "873.3", "52.5", "19", "141.7", "509.4", "29.6", "88.9", "37.7", "84.7", "9.72", "6.02", "8.17", "78.4"},
    {"Grower diet (low CP)", "11", "873.9", "54.4", "19", "156.3", "484.5", "32", "88.8", "37.6", "85.1", "9.83", "6.14", "9.43", "78.3"},
    {"Standard finisher diet", "11", "873", "50", "26", "175", "479", "33.5", "88.7", "47.5", "84.7", "9.91", "6.18", "8.4", "81"},
    {"Standard grower diet", "11", "873", "54", "24", "201", "438", "37.1", "88.4", "46.8", "85.1", "10.7", "6.37", "10.2", "80.6"},
    {"High protein finisher diet", "11", "873.8", "59.6", "23.2", "190.6", "420.5", "37.9", "88.4", "45.9", "85.2", "10.11", "6.41", "9.63", "80.4"},
    {"High protein grower diet", "11", "874.9", "63.5", "21.9", "218.5", "372.4", "42.9", "88", "43.5", "85.6", "10.34", "6.68", "11.54", "79.4"},
    {"High CP diet", "11", "876.8", "71.1", "20.3", "273.1", "278.1", "52.6", "87.3", "40.2", "86.1", "10.77", "7.19", "15.31", "77.9"},
    {"Ostra FB", "11", "879", "51.1", "116", "158", "323.2", "33.3", "84.5", "78.1", "82.5", "8.81", "3.99", "8.84", "88.2"},
    {"Ostra FO", "11", "879", "51.6", "115", "161", "323.2", "33.3", "84.5", "78.1", "82.5", "8.81", "3.99", "9.01", "88.2"},
    {"Ostra HOSF", "11", "881", "48.3", "126", "151", "323.9", "33.4", "84.5", "78.1", "82.5", "8.83", "4", "8.45", "88.2"},
    {"Ostra LO", "11", "876", "50.9", "116", "159", "322.1", "33.2", "84.5", "78.1", "82.5", "8.78", "3.98", "8.9", "88.2"},
    {"Ostra NF", "11", "880", "29.3", "3.2", "141", "323.5", "33.3", "84.5", "78.1", "82.5", "8.82", "3.99", "7.89", "88.2"},
    {"Ostra SFO", "11", "879", "48.2", "134", "155", "323.2", "33.3", "84.5", "78.1", "82.5", "8.81", "3.99", "8.67", "88.2"},
    {"Ostra Tallow", "10", "880", "50.3", "127", "156", "323.5", "33.3", "84.5", "78.1", "82.5", "8.82", "3.99", "8.5", "88.2"},
    {"Broiler starter", "10", "879.7", "49.2", "88.4", "229.3", "325.3", "40.2", "88.4", "70", "80", "12", "8.402923545", "16.875", "78.4"},
    {"Broiler grower", "10", "878.9", "41.5", "90", "213.7", "355.8", "37.3", "88.4", "70", "80", "12", "8.402923545", "15.375", "78.4"},
    {"Broiler finisher", "10", "878", "35", "90.5", "193", "390.3", "33.9", "88.4", "70", "80", "12", "8.402923545", "12.5", "78.4"},
};

// Fatty-acid profiles, % of fatty acids, in the column order C6-10:0, C12:0,
// C14:0, C16:0, C16:1, C18:0, C18:1, C18:2, C18:3, C18:4, C20:0, C20:1,
// C20:4, C20:5, C22:0, C22:1, C22:5, C22:6, C24:0. Each sums to 100.
using Profile = std::array<double, 19>;
const Profile cereal = {0, 0.1, 0.3, 16.5, 0.4, 3.0, 25.0, 50.0, 3.5, 0, 0.4, 0.5, 0, 0, 0.2, 0, 0, 0, 0.1};
const Profile fat_blend = {0.1, 0.2, 2.0, 20.0, 2.0, 10.0, 33.0, 27.0, 3.5, 0, 0.4, 0.8, 0.3, 0, 0.3, 0.1, 0.1, 0, 0.2};
const Profile fish_oil = {0, 0.2, 7.0, 17.0, 8.0, 3.5, 14.0, 3.0, 1.5, 3.0, 0.3, 8.0, 1.0, 13.0, 0.2, 7.0, 1.8, 11.0, 0.5};
const Profile high_oleic_sunflower = {0, 0, 0.1, 4.0, 0.1, 3.5, 81.5, 8.5, 0.3, 0, 0.3, 0.3, 0, 0, 1.0, 0, 0, 0, 0.4};
const Profile linseed = {0, 0, 0.1, 5.5, 0.1, 3.5, 19.0, 16.0, 55.0, 0, 0.2, 0.2, 0, 0, 0.2, 0, 0, 0, 0.2};
const Profile sunflower = {0, 0, 0.1, 6.2, 0.1, 4.3, 22.0, 65.0, 0.2, 0, 0.3, 0.2, 0, 0, 0.8, 0, 0, 0, 0.8};
const Profile tallow = {0.2, 0.3, 3.5, 25.0, 3.5, 20.0, 40.0, 4.5, 1.0, 0, 0.4, 0.6, 0.2, 0, 0.2, 0, 0.3, 0, 0.3};
const Profile soya_oil = {0, 0.1, 0.2, 11.5, 0.3, 4.0, 24.0, 51.5, 7.0, 0, 0.4, 0.3, 0, 0, 0.4, 0, 0, 0, 0.3};
const double basal_fat = 3.2;  // g/kg of fat in the diet without added fat

// Ideal-protein ratios to lysine: Met, Cys, Trp, Thr, Phe, Tyr, Leu, Ile,
// Val, His, Arg.
const std::array<double, 11> pig_ratio = {0.30, 0.32, 0.19, 0.66, 0.58, 0.42, 1.02, 0.56, 0.68, 0.34, 0.48};
const std::array<double, 11> broiler_ratio = {0.40, 0.34, 0.16, 0.67, 0.62, 0.45, 1.09, 0.68, 0.78, 0.35, 1.05};
// Standardised digestibility (%) of Lys, Met, Cys, Trp, Thr, Phe, Tyr, Leu,
// Ile, Val, His, Arg at a protein digestibility of 85 % (pig) / 80 % (broiler).
const std::array<double, 12> pig_dig = {88, 90, 83, 86, 84, 87, 87, 88, 87, 85, 88, 91};
const std::array<double, 12> broiler_dig = {87, 90, 78, 84, 80, 86, 86, 87, 85, 84, 86, 89};

// Pig coefficients of fat, protein, starch, sugars, residue.
const std::array<double, 5> coef_ge = {38.76, 22.64, 17.54, 16.71, 18.58};
const std::array<double, 5> coef_de = {39, 23.31, 17.45, 16.62, 16.61};
const std::array<double, 5> coef_me = {39, 20.34, 17.45, 16.62, 15.51};
const std::array<double, 5> coef_ne = {35.01, 12.08, 14.32, 11.94, 8.64};

double num(const char* s) { return std::strtod(s, nullptr); }

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    std::string s = buf;
    if (s == "-0.00" || s == "-0.0") s.erase(0, 1);
    return s;
}

struct Energy {
    double ge, de, me, ne, residue_dig;
};

// Contents in g/kg, digestibilities in %.
Energy energy(double dm, double ash, double fat, double cp, double st, double su, double omd, double fatd,
              double cpd) {
    const double om = 0.1 * (dm - ash);
    const std::array<double, 5> c = {0.1 * fat, 0.1 * cp, 0.1 * st, 0.1 * su,
                                     om - 0.1 * (fat + cp + st + su)};
    std::array<double, 5> dc = {c[0] * fatd / 100, c[1] * cpd / 100, c[2], c[3], 0};
    dc[4] = om * omd / 100 - (dc[0] + dc[1] + dc[2] + dc[3]);
    Energy e{};
    for (int k = 0; k < 5; ++k) {
        e.ge += 0.01 * c[k] * coef_ge[k];
        e.de += 0.01 * dc[k] * coef_de[k];
        e.me += 0.01 * dc[k] * coef_me[k];
        e.ne += 0.01 * dc[k] * coef_ne[k];
    }
    e.residue_dig = c[4] > 0 ? dc[4] / c[4] * 100 : 0;
    return e;
}

const char* header =
    "Name;Comment;Type;DM;Ash;OM;Fat;CP;Starch;Sugars;Dig. OM S;Dig. OM G;Dig. fat S;Dig. fat G;"
    "Dig. CP S;Dig. CP G;GE;DE S;DE G;ME S;ME G;NE S;NE G;Ca;P;Na;K;Mg;Cl;S;Cu;Zn;Mn;Fe;Se;Co;Mo;I;"
    "Dig. P (pellets);Dig. P (mash);Phytate P;Endogenous phytase act.;Microbial phytase act.;"
    "C6-10:0;C12:0;C14:0;C16:0;C16:1;C18:0;C18:1;C18:2;C18:3;C18:4;C20:0;C20:1;C20:4;C20:5;C22:0;"
    "C22:1;C22:5;C22:6;C24:0;FA/lipid;CF;Dig. CF S;Dig. CF G;Residue;Dig. residu S;Dig. residue G;"
    "NDF;ADF;ADL;TDF;Lys;Met;Cys;Trp;Thr;Phe;Tyr;Leu;Ile;Val;His;Arg;Dig. N;Dig. Lys;Dig. Met;"
    "Dig. Cys;Dig. Trp;Dig. Thr;Dig. Phe;Dig. Tyr;Dig. Leu;Dig. Ile;Dig. Val;Dig. His;Dig. Arg";

}  // namespace

int main() {
    std::string out = header;
    out += "\r\n";
    for (int i = 0; i < 17; ++i) {
        const Given& g = feeds[i];
        const bool broiler = i >= 14;
        const bool fat_source = i >= 7 && i <= 13 && i != 11;
        std::vector<std::string> col;
        auto add = [&](const std::string& s) { col.push_back(s); };
        const double dm = num(g.dm), ash = num(g.ash), fat = num(g.fat), cp = num(g.cp);
        const double st = num(g.starch), su = num(g.sugars);
        const double omg = num(g.omg), fatg = num(g.fatg), cpg = num(g.cpg), p = num(g.p);
        const double oms = omg + 2, fats = fatg + 3, cps = cpg + 1.5;
        const Energy eg = energy(dm, ash, fat, cp, st, su, omg, fatg, cpg);
        const Energy es = energy(dm, ash, fat, cp, st, su, oms, fats, cps);

        add(g.name);
        add(broiler ? "Broiler diet" : fat_source || i == 11 ? "Pig diet, fat source trial" : "Pig diet");
        add(g.type);
        add(g.dm), add(g.ash), add(fmt("%.1f", dm - ash));
        add(g.fat), add(g.cp), add(g.starch), add(g.sugars);
        add(fmt("%.1f", oms)), add(g.omg), add(fmt("%.1f", fats)), add(g.fatg), add(fmt("%.1f", cps)), add(g.cpg);
        add(fmt("%.2f", eg.ge));
        add(fmt("%.2f", es.de)), add(fmt("%.2f", eg.de));
        add(fmt("%.2f", es.me)), add(fmt("%.2f", eg.me));
        add(fmt("%.2f", es.ne)), add(fmt("%.2f", eg.ne));
        add(g.ca), add(g.p);
        // Na K Mg Cl S (g/kg); Cu Zn Mn Fe (mg/kg); Se Co Mo I (mg/kg)
        for (const char* s : {broiler ? "1.6" : "2.0", "8.5", "1.8", broiler ? "2.2" : "3.0", "2.2", "15", "100",
                              "40", "180", "0.3", "0.2", "0.6", "1.0"})
            add(s);
        add(fmt("%.2f", 0.55 * p)), add(fmt("%.2f", 0.50 * p));  // digestible P, pellets / mash
        add(fmt("%.2f", broiler ? 2.6 : 2.4));                    // phytate P
        add(broiler ? "100" : "250"), add(broiler ? "1000" : "500");  // phytase activities, FTU/kg

        Profile prof = broiler ? soya_oil : cereal;
        if (fat_source) {
            const Profile* src = nullptr;
            switch (i) {
                case 7: src = &fat_blend; break;
                case 8: src = &fish_oil; break;
                case 9: src = &high_oleic_sunflower; break;
                case 10: src = &linseed; break;
                case 12: src = &sunflower; break;
                case 13: src = &tallow; break;
            }
            for (int k = 0; k < 19; ++k) prof[k] = (basal_fat * cereal[k] + (fat - basal_fat) * (*src)[k]) / fat;
        }
        const double fa_total = fat * num(g.falip) / 100;
        for (int k = 0; k < 19; ++k) add(fmt("%.2f", fa_total * prof[k] / 100));
        add(g.falip);

        const double cf = broiler ? 30 : fat_source || i == 11 ? 38 : 40;
        add(fmt("%.1f", cf));
        add(broiler ? "25.0" : "50.0"), add(broiler ? "15.0" : "40.0");  // Dig. CF S, G
        add(fmt("%.1f", dm - ash - (fat + cp + st + su)));
        add(fmt("%.1f", es.residue_dig)), add(fmt("%.1f", eg.residue_dig));
        add(fmt("%.1f", broiler ? 95 : 3.4 * cf)), add(fmt("%.1f", broiler ? 38 : 1.2 * cf));
        add(fmt("%.1f", broiler ? 6 : 0.2 * cf)), add(fmt("%.1f", broiler ? 110 : 4.0 * cf));

        const double lys = num(g.lys);
        add(g.lys);
        const auto& ratio = broiler ? broiler_ratio : pig_ratio;
        for (double r : ratio) add(fmt("%.2f", lys * r));
        add(fmt("%.1f", cpg + 3));
        const auto& dig = broiler ? broiler_dig : pig_dig;
        const double shift = 0.5 * (cpg - (broiler ? 80 : 85));
        for (double d : dig) add(fmt("%.1f", d + shift));

        if (col.size() != 98) {
            std::fprintf(stderr, "feed %d: %zu columns\n", i + 1, col.size());
            return 1;
        }
        for (std::size_t k = 0; k < col.size(); ++k) {
            if (k) out += ';';
            out += col[k];
        }
        out += "\r\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
