/*
 * Turns one diet column into the feed record that the fraction and energy routines take, and from
 * their results builds the diet the day step reads. Amino-acid rows, phosphorus and calcium bypass
 * those routines and come straight from the column. No state is kept between calls.
 */
#include "broilermodel/day_diet.h"

namespace kv::broiler {

feed_type diet_feed(const DietComposition& c) {
    feed_type f;
    f.DMT = c.DM, f.AshT = c.Ash, f.FatT = c.CF, f.CPT = c.CP, f.StarchT = c.ST, f.SugarsT = c.SU;
    // The one derived field: dry matter 880 less ash 60 gives 820 g/kg.
    f.OMT = c.DM - c.Ash;
    f.OM_GT = c.OMD, f.Fat_GT = c.CFD, f.CP_GT = c.CPD;
    f.CaT = c.Ca, f.PT = c.P;
    f.LysT = c.AA[2], f.MetT = c.AA[3], f.CysT = c.AA[4], f.TrpT = c.AA[5], f.ThrT = c.AA[6], f.PheT = c.AA[7];
    f.TyrT = c.AA[8], f.LeuT = c.AA[9], f.IleT = c.AA[10], f.ValT = c.AA[11], f.HisT = c.AA[12], f.ArgT = c.AA[13];
    f.Dig_N = c.CPD;
    f.Dig_Lys = c.SID[2], f.Dig_Met = c.SID[3], f.Dig_Cys = c.SID[4], f.Dig_Trp = c.SID[5], f.Dig_Thr = c.SID[6];
    f.Dig_Phe = c.SID[7], f.Dig_Tyr = c.SID[8], f.Dig_Leu = c.SID[9], f.Dig_Ile = c.SID[10];
    f.Dig_Val = c.SID[11], f.Dig_His = c.SID[12], f.Dig_Arg = c.SID[13];
    return f;
}

BroilerDayDiet broiler_day_diet(const DietComposition& c, const EnergyCoefficients& coef, int feed_no) {
    // Positions in the arrays of nutrient_fractions, so the order here must match the order it
    // fills.
    enum { sDM, sAsh, sOM, sFat, sProtein, sStarch, sSugars, sResidue };
    const feed_type feed = diet_feed(c);
    const NutrientFractions f = nutrient_fractions(feed);
    const PoultryEnergy e = poultry_energy(feed, coef);
    BroilerDayDiet d;
    DietRecord& r = d.rec;
    r.feed = feed_no;
    r.DM = f.content[sDM];
    r.Ash = f.content[sAsh];
    r.OM = f.content[sOM];
    r.CrudeFat = f.content[sFat];
    r.CrudeProt = f.content[sProtein];
    r.Starch = f.content[sStarch];
    r.Sugars = f.content[sSugars];
    r.Residu = f.content[sResidue];
    r.DigCP = f.digestible[sProtein];
    r.NE = e.NE;
    d.AMEN = e.AMEn;
    d.GE = e.GE;
    d.DE = e.AME;
    d.DM_P = 0.001 * c.DM;
    d.DigCrudeProt = c.CPD;
    d.dietary_P = c.P;
    d.dietary_Ca = c.Ca;
    d.dietary_PD = c.PD / 100;

    r.AA_Content[1] = c.CP;
    r.SID[1] = c.CPD;
    for (std::size_t j = 2; j <= 13; ++j) {
        r.AA_Content[j] = c.AA[j] / 10;
        r.SID[j] = c.SID[j];
    }
    const double sulphur = c.AA[3] + c.AA[4];
    r.AA_Content[14] = sulphur / 10;
    // Methionine 5 g/kg at 90 % and cystine 3 at 80 % give 690 / 8 = 86.25 %; the test avoids 0 /
    // 0.
    r.SID[14] = sulphur != 0 ? (c.SID[3] * c.AA[3] + c.SID[4] * c.AA[4]) / sulphur : 0;
    // Must follow the filling of rows 1 and 14. Row 1 stays in g/kg: 200 at 85 % gives 170.
    for (std::size_t j = 1; j <= 14; ++j) r.AA_DigContent[j] = 0.01 * r.AA_Content[j] * r.SID[j];
    return d;
}

}  // namespace kv::broiler
