// Running sums over the last simulated day, digestibilities, digestible
// minerals of the feed, total-tract absorption and transit times.
#include <cmath>
#include <vector>

#include "digestion/model_math.h"
#include "digestion/stages.h"

namespace kv::digestion::stages {
namespace {

std::string grid_text(int p) { return std::to_string(p); }

// C[1] := no value, C[PosLD] := F[PosLD], then the running sum to N.
void running_sum(SeriesStore& s, S flow, S cumul, int PosLD) {
    // F and C refer to the stored series, so what is written to C is what later steps read back
    // through s.
    Series F = s[flow], C = s[cumul];
    C[1] = no_value;
    // The sum starts afresh at PosLD, which keeps earlier days out of it. Points 2 to PosLD - 1
    // are not written. With PosLD = 5, F[5] = 2 and F[6] = 3 the sums are C[5] = 2 and C[6] = 5.
    C[PosLD] = F[PosLD];
    for (int t = PosLD + 1; t <= N; ++t) C[t] = C[t - 1] + F[t];
}

// A nutrient group; fibre has no ileal flow (has_ileal false: its ileal
// fields repeat its faecal ones and are not read).
struct Group {
    // The rows below fill this struct by position, so a member moved or inserted here shifts the
    // series of every group. The code serves only to name the group in the error text.
    const char* code;
    double I;
    // The two flows are inputs; their cumulated series are filled by running_sum and have to be
    // ready before a digestibility is taken from them.
    S ileal, ileal_cumul, faecal, faecal_cumul;
    S app_ileal, tru_ileal, app_faecal, tru_faecal;
    std::vector<S> secretions;      // cumulated secretions of the upper tract and small intestine
    std::vector<S> lic_secretions;  // added for the faecal digestibility only
    bool has_ileal = true;
};

// Both digestibilities divide by the intake, so a diet that lacks a group entirely ends the
// computation with that group's code in the message.
void check_intake(double I, const char* code) {
    if (I == 0) throw ModelError(std::string("The digestion model cannot be computed: the daily intake of the group ") +
                                 code + " is 0");
}

// An empty list gives 0, and the true digestibility then equals the apparent one apart from
// rounding, as for SUG, FIB and ST.
double secretion_sum(SeriesStore& s, const std::vector<S>& list, int t) {
    double e = 0;
    for (S x : list) e += s[x][t];
    return e;
}

void apparent_digestibility(SeriesStore& s, S cumul, S app, double I, int PosLD, const char* code) {
    check_intake(I, code);
    Series C = s[cumul], A = s[app];
    A[1] = no_value;
    // The share of the intake that has not passed this point of the tract. With an intake of 200
    // and 50 passed so far the result is 0.75; it becomes negative when more passes than was
    // eaten.
    for (int t = PosLD; t <= N; ++t) A[t] = 1 - C[t] / I;
}

void true_digestibility(SeriesStore& s, S cumul, S tru, double I, const std::vector<S>& E_list, int PosLD,
                        const char* code) {
    check_intake(I, code);
    Series C = s[cumul], T = s[tru];
    T[1] = no_value;
    for (int t = PosLD; t <= N; ++t) {
        const double E = secretion_sum(s, E_list, t);
        // The outflow is first scaled down to the part that stems from the feed, as if feed and
        // secretions were digested alike. With I = 200, E = 50 and C = 50 that part is 50 * 200 /
        // 250 = 40, and the result is 1 - 40 / 200 = 0.8, against an apparent 0.75.
        T[t] = 1 - checked_div(C[t] * I, I + E, "intake plus endogenous secretions is 0") / I;
    }
}

}  // namespace

// Works through numbered steps whose order matters: each running sum has to exist before the
// digestibility, absorption total or transit time that reads it. The flows, secretions and
// quantities must already be in the store for the whole grid, since nothing here simulates them.
void digestibilities_and_transit(Context& c) {
    SeriesStore& s = c.s;
    const RunValues& v = c.v;
    const int PosLD = v.PosLD;
    // Point 1 holds no_value in the cumulated series, so a last day starting there would overwrite
    // it. Beyond N there would be no point to write to.
    if (PosLD < 2 || PosLD > N)
        throw RangeError("First point of the last day " + grid_text(PosLD) + " outside the time grid");

    // The secretion lists name cumulated series, not flows, and each one named must also appear in
    // the tables of steps 3 and 7, or it would be read without having been summed. The order of
    // the rows decides which group is reported first when several intakes are 0.
    const std::vector<Group> groups = {
        {"DM", v.DailyDMInt, S::FDMSI2LIC, S::FDMSI2LIC_cumul, S::FDMLICFEC, S::FDMLICFEC_cumul, S::APPILEDIGDM,
         S::TRUILEDIGDM, S::APPFECDIGDM, S::TRUFECDIGDM, {S::EDMSTO_cumul, S::EDMSI_cumul}, {S::EDMLIC_cumul}},
        {"CP", v.DailyCPInt, S::FCPSI2LIC, S::FCPSI2LIC_cumul, S::FCPLICFEC, S::FCPLICFEC_cumul, S::APPILEDIGCP,
         S::TRUILEDIGCP, S::APPFECDIGCP, S::TRUFECDIGCP, {S::EPROSTO_cumul, S::ECPSI_cumul}, {S::EPROLIC_cumul}},
        {"TOTN", v.DailyCPInt, S::FTOTNSI2LIC, S::FTOTNSI2LIC_cumul, S::FTOTNLICFEC, S::FTOTNLICFEC_cumul,
         S::APPILEDIGTOTN, S::TRUILEDIGTOTN, S::APPFECDIGTOTN, S::TRUFECDIGTOTN,
         {S::ETOTNSTO_cumul, S::ETOTNSI_cumul}, {S::ETOTNLIC_cumul}},
        {"TOTLIP", v.DailyLIPInt, S::FTOTLIPSI2LIC, S::FTOTLIPSI2LIC_cumul, S::FTOTLIPLICFEC,
         S::FTOTLIPLICFEC_cumul, S::APPILEDIGTOTLIP, S::TRUILEDIGTOTLIP, S::APPFECDIGTOTLIP, S::TRUFECDIGTOTLIP,
         {S::ELIPSI_cumul}, {}},
        {"SUG", v.DailySUGInt, S::FSUGSI2LIC, S::FSUGSI2LIC_cumul, S::FSUGLICFEC, S::FSUGLICFEC_cumul,
         S::APPILEDIGSUG, S::TRUILEDIGSUG, S::APPFECDIGSUG, S::TRUFECDIGSUG, {}, {}},
        {"FIB", v.DailyFIBInt, S::FFIBLICFEC, S::FFIBLICFEC_cumul, S::FFIBLICFEC, S::FFIBLICFEC_cumul,
         S::APPFECDIGFIB, S::TRUFECDIGFIB, S::APPFECDIGFIB, S::TRUFECDIGFIB, {}, {}, false},
        {"CA", v.DailyCAInt, S::FCASI2LIC, S::FCASI2LIC_cumul, S::FCALICFEC, S::FCALICFEC_cumul, S::APPILEDIGCA,
         S::TRUILEDIGCA, S::APPFECDIGCA, S::TRUFECDIGCA, {S::ECASI1_cumul}, {}},
        {"PHO", v.DailyPHOInt, S::FPHOSI2LIC, S::FPHOSI2LIC_cumul, S::FPHOLICFEC, S::FPHOLICFEC_cumul,
         S::APPILEDIGPHO, S::TRUILEDIGPHO, S::APPFECDIGPHO, S::TRUFECDIGPHO, {S::ENPPSI1_cumul}, {}},
        {"ST", v.DailySTInt, S::FSTSI2LIC, S::FSTSI2LIC_cumul, S::FSTLICFEC, S::FSTLICFEC_cumul, S::APPILEDIGST,
         S::TRUILEDIGST, S::APPFECDIGST, S::TRUFECDIGST, {}, {}},
        {"OM", v.DailyOMInt, S::FOMSI2LIC, S::FOMSI2LIC_cumul, S::FOMLICFEC, S::FOMLICFEC_cumul, S::APPILEDIGOM,
         S::TRUILEDIGOM, S::APPFECDIGOM, S::TRUFECDIGOM, {S::EOMSTO_cumul, S::EOMSI_cumul}, {S::EOMLIC_cumul}},
        {"EN", v.DailyENInt, S::FENSI2LIC, S::FENSI2LIC_cumul, S::FENLICFEC, S::FENLICFEC_cumul, S::APPILEDIGEN,
         S::TRUILEDIGEN, S::APPFECDIGEN, S::TRUFECDIGEN, {S::EENSTO_cumul, S::EENSI_cumul}, {S::EENLIC_cumul}},
    };

    // 1 and 2: ileal running sums and apparent ileal digestibilities.
    for (const auto& g : groups)
        if (g.has_ileal) running_sum(s, g.ileal, g.ileal_cumul, PosLD);
    for (const auto& g : groups)
        if (g.has_ileal) apparent_digestibility(s, g.ileal_cumul, g.app_ileal, g.I, PosLD, g.code);
    // 3 and 4: secretions of the upper tract and the small intestine, true ileal digestibilities.
    const std::pair<S, S> upper_secretions[] = {
        {S::EDMSTO, S::EDMSTO_cumul}, {S::EPROSTO, S::EPROSTO_cumul}, {S::ETOTNSTO, S::ETOTNSTO_cumul},
        {S::EOMSTO, S::EOMSTO_cumul}, {S::EENSTO, S::EENSTO_cumul},   {S::EDMSI, S::EDMSI_cumul},
        {S::ECPSI, S::ECPSI_cumul},   {S::ETOTNSI, S::ETOTNSI_cumul}, {S::ELIPSI, S::ELIPSI_cumul},
        {S::ECASI1, S::ECASI1_cumul}, {S::ENPPSI1, S::ENPPSI1_cumul}, {S::EOMSI, S::EOMSI_cumul},
        {S::EENSI, S::EENSI_cumul}};
    // Summed ahead of the loop over the groups because the true ileal digestibilities read these
    // series through g.secretions.
    for (const auto& [e, ec] : upper_secretions) running_sum(s, e, ec, PosLD);
    for (const auto& g : groups)
        if (g.has_ileal) true_digestibility(s, g.ileal_cumul, g.tru_ileal, g.I, g.secretions, PosLD, g.code);
    // 5 and 6: faecal running sums and apparent faecal digestibilities.
    for (const auto& g : groups) running_sum(s, g.faecal, g.faecal_cumul, PosLD);
    // Fibre takes part from step 5 on, so an intake of 0 for FIB is noticed here and not in the
    // ileal steps.
    for (const auto& g : groups)
        apparent_digestibility(s, g.faecal_cumul, g.app_faecal, g.I, PosLD, g.code);
    // 7 and 8: secretions of the large intestine, true faecal digestibilities.
    const std::pair<S, S> lic_secretions[] = {{S::EDMLIC, S::EDMLIC_cumul},
                                              {S::EPROLIC, S::EPROLIC_cumul},
                                              {S::ETOTNLIC, S::ETOTNLIC_cumul},
                                              {S::EOMLIC, S::EOMLIC_cumul},
                                              {S::EENLIC, S::EENLIC_cumul}};
    for (const auto& [e, ec] : lic_secretions) running_sum(s, e, ec, PosLD);
    for (const auto& g : groups) {
        // A copy, because the groups are constant. What leaves the large intestine carries
        // secretions from the whole tract, so DM is corrected for three series here and for two in
        // the ileal step.
        std::vector<S> all = g.secretions;
        all.insert(all.end(), g.lic_secretions.begin(), g.lic_secretions.end());
        true_digestibility(s, g.faecal_cumul, g.tru_faecal, g.I, all, PosLD, g.code);
    }

    // 9: digestible calcium and phosphorus of the feed.
    const param_species& PM = c.PM;
    // The fractions are stored unscaled, so 0.003, 0.005 and 0.002 make ca = 0.01; with a true
    // faecal digestibility of 0.5 the feed holds 0.005 of digestible calcium.
    const double ca = PM.PCAamnsFEED + PM.PCAvnsFEED + PM.PCAsFEED;
    const double pho = PM.PPPnsFEED + PM.PNPPnsFEED + PM.PNPPsFEED;
    Series PDIGCAFEED = s[S::PDIGCAFEED], PDIGPHOFEED = s[S::PDIGPHOFEED], TRUFECDIGCA = s[S::TRUFECDIGCA],
           TRUFECDIGPHO = s[S::TRUFECDIGPHO];
    for (int t = 1; t <= N; ++t) {
        PDIGCAFEED[t] = ca * TRUFECDIGCA[t];
        PDIGPHOFEED[t] = pho * TRUFECDIGPHO[t];
    }

    // 10: total-tract absorption.
    Series AAATDT = s[S::AAATDT], ANPNTDT = s[S::ANPNTDT], AFATDT = s[S::AFATDT], AVFATDT = s[S::AVFATDT],
           ASSTDT = s[S::ASSTDT], ACATDT = s[S::ACATDT], ANPPTDT = s[S::ANPPTDT];
    // Filled over the whole grid, while the cumulated series made from them afterwards cover the
    // last day only.
    for (int t = 1; t <= N; ++t) {
        AAATDT[t] = s[S::AAASI1][t] + s[S::AAASI2][t];
        ANPNTDT[t] = s[S::ANPNSI2][t] + s[S::ANPNLIC][t];
        AFATDT[t] = s[S::AFASI1][t] + s[S::AFASI2][t];
        // There is a single absorption site for this one, so the total is a plain copy; it still
        // gets a series of its own so that all seven can be summed alike.
        AVFATDT[t] = s[S::AVFALIC][t];
        ASSTDT[t] = s[S::ASSSI1][t] + s[S::ASSSI2][t];
        ACATDT[t] = s[S::ACASI1][t] + s[S::ACASI2][t];
        ANPPTDT[t] = s[S::ANPPSI1][t] + s[S::ANPPSI2][t];
    }
    const std::pair<S, S> absorption[] = {{S::AAATDT, S::AAATDT_cumul}, {S::ANPNTDT, S::ANPNTDT_cumul},
                                          {S::AFATDT, S::AFATDT_cumul}, {S::AVFATDT, S::AVFATDT_cumul},
                                          {S::ASSTDT, S::ASSTDT_cumul}, {S::ACATDT, S::ACATDT_cumul},
                                          {S::ANPPTDT, S::ANPPTDT_cumul}};
    for (const auto& [a, ac] : absorption) running_sum(s, a, ac, PosLD);

    // 11: undigestible dry matter present.
    Series QUDMSTO = s[S::QUDMSTO], QUDMSI = s[S::QUDMSI], QUDMLIC = s[S::QUDMLIC], QUDMTDT = s[S::QUDMTDT];
    for (int t = 1; t <= N; ++t) {
        QUDMSTO[t] = s[S::QUFSTO][t] + s[S::QRESSTO][t];
        // The two sections of the small intestine are taken together, so there is one transit time
        // for both.
        QUDMSI[t] = s[S::QUFSI1][t] + s[S::QRESSI1][t] + s[S::QUFSI2][t] + s[S::QRESSI2][t];
        QUDMLIC[t] = s[S::QUFLIC][t] + s[S::QRESLIC][t];
        // Has to follow the three lines above, since it adds up the values they have just stored
        // for the same t.
        QUDMTDT[t] = QUDMSTO[t] + QUDMSI[t] + QUDMLIC[t];
    }
    const std::pair<S, S> udm[] = {{S::QUDMSTO, S::QUDMSTO_cumul},
                                   {S::QUDMSI, S::QUDMSI_cumul},
                                   {S::QUDMLIC, S::QUDMLIC_cumul},
                                   {S::QUDMTDT, S::QUDMTDT_cumul}};
    // These are quantities present and not flows, so the sums mean nothing as amounts; they are
    // the numerators of step 12.
    for (const auto& [q, qc] : udm) running_sum(s, q, qc, PosLD);

    // 12: transit times: the mean quantity present over the last day divided
    // by the undigestible dry matter eaten per day.
    const int t = v.H_stop + 1;
    if (t < 1 || t > N) throw RangeError("Last grid point " + grid_text(t) + " outside the time grid");
    const std::pair<S, S> transit[] = {{S::QUDMSTO_cumul, S::TTSTO},
                                       {S::QUDMSI_cumul, S::TTSI},
                                       {S::QUDMLIC_cumul, S::TTLIC},
                                       {S::QUDMTDT_cumul, S::TTTDT}};
    for (const auto& [qc, tt] : transit) {
        s[tt][1] = no_value;
        // Just point 1 and this point of a transit series are written. A sum of 4800 over an
        // intake of 200 gives 24. All four share the divisor and QUDMTDT is the sum of the other
        // three, so TTTDT equals TTSTO + TTSI + TTLIC apart from rounding.
        s[tt][t] = checked_div(s[qc][t], v.DailyUDMInt, "the daily intake of undigestible dry matter is 0");
    }
}

}  // namespace kv::digestion::stages
