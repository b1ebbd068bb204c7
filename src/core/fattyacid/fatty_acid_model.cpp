/*
 * Runs the pig growth model day by day and, from each day's feed intake and lipid deposition,
 * works out the dietary, synthesised and body fatty acids. FuncBase prepares the diets, clears the
 * result and drives the days; fatty_acid_day fills one day of the series. Days must run in order,
 * since the body fatty acids of a day build on those of the day before, and FA_started in the
 * result tells whether there are such.
 */
#include "fattyacid/fatty_acid_model.h"

#include <cmath>
#include <string>

#include "app/errors.h"

namespace kv::fattyacid {

// A result is used again for run after run. With FA_started left set, the first day of the second
// diet would carry on from the day before instead of taking the initial body profile.
void FattyAcidResult::reset_fatty_acids() {
    for (DaySeries* s : {&FA_I_Lipint, &FA_I_TOTFAint, &FA_E_Sum, &FA_N_FA, &FA_IN_body_FA, &FA_B_SUM_FA})
        s->fill(0);
    for (auto* per_class : {&FA_I, &FA_D, &FA_E, &FA_N, &FA_B, &FA_BODY})
        for (DaySeries& s : *per_class) s.fill(0);
    FA_LINE.fill(0);
    FA_started = false;
    Fatty_acids_too_much = false;
}

// C18:4 counts here but has no class of its own: in fatty_acid_day it is part of what is left for
// Other.
double named_fatty_acid_sum(const feed_type& feed, const DietInputs& in) {
    return feed.C140T + in.C160_slider + feed.C161T + in.C180_slider + in.C181_slider + in.C182_slider + feed.C183T +
           feed.C184T;
}

FattyAcidModel::FattyAcidModel(const PigSheets& sheets, FeedTableView feeds, const PlanTable& plans,
                               int FeedSequence)
    : growth_(sheets, feeds, plans, FeedSequence), feeds_(feeds) {}

bool FattyAcidModel::FuncBase(const GrowthParameters& X, const RunSpan& span, const DietInputs& in,
                              FattyAcidResult& r) const {
    // The diets of this run: lysine of the first feed everywhere, the slider
    // fat in the second and third diet. A phase whose feed is not in the
    // table stays undecoded; the growth model reports it when a day needs it.
    std::array<DietRecord, 4> diets{};
    std::array<bool, 4> decoded{};
    const int feed_size = static_cast<int>(feeds_.size());
    for (int ph = 1; ph <= 3; ++ph) {
        const int f = growth_.plan().feed_of_phase(ph);
        if (f < 1 || f > feed_size) continue;
        feed_type feed = feeds_[static_cast<std::size_t>(f - 1)];
        feed.LysT = in.used_Lys;
        if (ph >= 2) feed.FatT = in.CrudeFat_slider;
        diets[static_cast<std::size_t>(ph)] = pig_diet_record(feed, f, growth_.sheets().feuil2);
        decoded[static_cast<std::size_t>(ph)] = true;
    }

    growth_.setup(X, span, r);
    r.reset_fatty_acids();
    const int n = r.simlength;
    for (int i = 1; i <= n; ++i) {
        const int ph = growth_.phase_of_day(r, i);
        r.phase[i] = ph;
        const auto p = static_cast<std::size_t>(ph);
        const DietRecord& diet = decoded[p] ? diets[p] : growth_.diet(ph);
        const feed_type& feed = feeds_[static_cast<std::size_t>(diet.feed - 1)];
        const bool diet2 = ph >= 2;
        if (diet2 && !r.Fatty_acids_too_much && named_fatty_acid_sum(feed, in) > in.CrudeFat_slider)
            r.Fatty_acids_too_much = true;
        growth_.day(r, i, diet);
        // Comes after day(), whose feed intake and lipid deposition it reads, and before
        // next_day() moves the state on.
        fatty_acid_day(r, i, feed, in, diet2);
        if (i < n || span.state_after_last_day) growth_.next_day(r, i);
    }
    return true;
}

void FattyAcidModel::fatty_acid_day(FattyAcidResult& r, int i, const feed_type& feed, const DietInputs& in,
                                    bool diet2) const {
    const double FI = r.FI_actual[i];  // kg/d

    // Intake, digestible and deposited dietary fatty acids, de novo synthesis.
    const double content[fa_class_count - 1] = {feed.C140T,     in.C160_slider, feed.C161T, in.C180_slider,
                                                in.C181_slider, in.C182_slider, feed.C183T};
    const double Lipint = FI * in.CrudeFat_slider;
    const double TOTFAint = Lipint * feed.FAlipT / 100;
    double intake[fa_class_count];
    double named = 0;
    for (int c = 0; c < fa_class_count - 1; ++c) {
        intake[c] = FI * content[c];
        named += intake[c];
    }
    // The rest of the total, negative when the named classes exceed it: 2 kg of feed with 40 g/kg
    // of fat and FAlipT 90 give 72 g in total, so named classes of 76 g leave -4 g.
    intake[Other] = TOTFAint - named;
    double E[fa_class_count];
    double E_Sum = 0;
    for (int c = 0; c < fa_class_count; ++c) {
        const double D = fa_classes[static_cast<std::size_t>(c)].digestibility * intake[c];
        E[c] = fa_deposition * D;
        E_Sum += E[c];
        r.FA_I[static_cast<std::size_t>(c)][i] = intake[c];
        r.FA_D[static_cast<std::size_t>(c)][i] = D;
        r.FA_E[static_cast<std::size_t>(c)][i] = E[c];
    }
    // With LD 200 and E_Sum 60 this is 160 - 60 = 100 g, of which C18:1 gets 54. The de novo
    // shares add up to 1, so the split loses nothing.
    const double N_FA = fa_share_of_lipid * r.LD[i] - E_Sum;
    double N[fa_class_count];
    for (int c = 0; c < fa_class_count; ++c) {
        N[c] = fa_classes[static_cast<std::size_t>(c)].de_novo_share * N_FA;
        r.FA_N[static_cast<std::size_t>(c)][i] = N[c];
    }
    r.FA_I_Lipint[i] = Lipint;
    r.FA_I_TOTFAint[i] = TOTFAint;
    r.FA_E_Sum[i] = E_Sum;
    r.FA_N_FA[i] = N_FA;

    // Body fatty acids.
    r.FA_LINE[i] = 0;
    double B[fa_class_count];
    if (diet2 && !r.FA_started) {
        r.FA_started = true;
        r.FA_LINE[i] = 1;
        const double IN = fa_share_of_lipid * r.Lip[i];
        r.FA_IN_body_FA[i] = IN;
        double profile = 0;
        for (int c = 0; c < fa_class_count - 1; ++c) {
            B[c] = fa_classes[static_cast<std::size_t>(c)].initial_body_share * IN;
            profile += B[c];
        }
        // Taken as the rest so that the eight add up to IN: Lip 10 gives IN 8, the named classes
        // 7.412 and Other 0.588.
        B[Other] = IN - profile;
    } else if (r.FA_started) {
        if (diet2) r.FA_LINE[i] = 1;
        for (int c = 0; c < fa_class_count; ++c) {
            // FA_started was set on an earlier day, so day i - 1 exists and holds body values.
            B[c] = r.FA_B[static_cast<std::size_t>(c)][i - 1];
            if (diet2) B[c] += (N[c] + E[c]) / 1000;
            // The body cannot lose more of a class than it holds.
            if (B[c] < 0) B[c] = 0;
        }
    } else {
        return;
    }
    double SUM = 0;
    for (int c = 0; c < fa_class_count; ++c) SUM += B[c];
    // A NaN in B passes the test against 0 above and shows up here in SUM, before any share is
    // divided by it.
    if (SUM == 0 || !std::isfinite(SUM))
        throw ModelError("The fatty-acid model cannot compute day " + std::to_string(i) +
                         ": the body fatty acids sum to " + (SUM == 0 ? "0" : "a value that is not finite"));
    r.FA_B_SUM_FA[i] = SUM;
    for (int c = 0; c < fa_class_count; ++c) {
        r.FA_B[static_cast<std::size_t>(c)][i] = B[c];
        r.FA_BODY[static_cast<std::size_t>(c)][i] = B[c] / SUM;
    }
}

}  // namespace kv::fattyacid
