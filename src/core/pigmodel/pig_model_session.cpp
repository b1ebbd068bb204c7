// The state and operations of one pig model window.
#include "pigmodel/pig_model_session.h"

#include <array>
#include <cmath>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "nutrient/diet_refill.h"
#include "nutrient/forcing.h"
#include "pigmodel/simulated_values.h"

namespace kv::pigmodel {

using namespace nutrient;

namespace {
const char* const kNoPlan = "Please select a feed sequence plan";
const char* const kNegativeResidue =
    "Forcing the AA and P contents to meet the required values\r\nwould result in negative residue. No change happened.";
const char* const kNegativeStarch =
    "Forcing the AA and P contents to meet the required values\r\nwould result in negative starch. No change happened.";
const char* const kSearchFailed =
    "The N surplus minimization process failed.\r\nPlease re-estimate the parameters with a higher CP content.";
}  // namespace

double& parameter(GrowthParameters& X, int k) {
    switch (k) {
        case 1: return X.Precocity;
        case 2: return X.meanPD;
        case 3: return X.FI50;
        case 4: return X.FI100;
        case 5: return X.BW_init;
        default: throw RangeError("There is no growth parameter " + std::to_string(k));
    }
}

double parameter(const GrowthParameters& X, int k) { return parameter(const_cast<GrowthParameters&>(X), k); }

PigModelInputs PigModelInputs::builtin(std::vector<feed_type> feeds, const PlanTable& plans, int plan_count) {
    return {PigSheets::builtin(), import_051115P_RS(), std::move(feeds), plans, plan_count};
}

PigModelSession::PigModelSession(PigModelInputs inputs)
    : climate(readTempFile_rs(pig_climate)),
      in_(std::move(inputs)),
      model_(in_.sheets, in_.phosphorus),
      systems_(pig_energy_systems(in_.sheets.feuil2)),
      current_(std::make_unique<PigNutrientResult>()),
      scratch_(std::make_unique<PigNutrientResult>()) {
    P_dig = in_.phosphorus.P_dig;
}

void PigModelSession::message(const std::string& text, const std::string& title, SessionMessage::Kind k) const {
    if (hooks.message) hooks.message({k, text, title});
}
void PigModelSession::redraw() const {
    if (hooks.redraw) hooks.redraw();
}

PigRunInputs PigModelSession::run_inputs(std::vector<std::string>& messages) const {
    PigRunInputs in;
    in.X = animal_.X;
    in.first_age = animal_.first_age;
    in.length = animal_.length;
    in.options = options;
    in.climate = &climate;
    PhaseSwitches& sw = in.switches;
    sw.diet2 = panel.CheckBoxDiet2;
    sw.diet3 = panel.CheckBoxDiet3;
    sw.kind2 = panel.ComboBoxCondition2;
    sw.kind3 = panel.ComboBoxCondition3;
    // A switch value is read once before the first day: one that is not a
    // whole number is reported once and its phase does not start.
    auto value = [&](int d, int kind, std::optional<int>& tc) {
        if (kind <= 0) return;
        try {
            tc = panel.condition_value(d);
        } catch (const ConversionError&) {
            messages.push_back(panel.condition_value_refusal(d));
        }
    };
    if (sw.diet2) value(2, sw.kind2, sw.TC2);
    if (sw.diet2 && sw.diet3) value(3, sw.kind3, sw.TC3);
    const int last = !sw.diet2 ? 1 : sw.diet3 ? 3 : 2;
    for (int d = 1; d <= last; ++d) {
        const DietSource s = panel.values(d);
        in.diets[static_cast<std::size_t>(d)] = decode_diet(s, in_.sheets.feuil2);
    }
    for (int d = last + 1; d <= 3; ++d) in.diets[static_cast<std::size_t>(d)] = in.diets[1];
    return in;
}

bool PigModelSession::run_or_report(bool report) {
    run_failed_ = false;
    if (!have_animal_ || panel.FeedSequence < 1) return false;
    try {
        std::vector<std::string> messages;
        const PigRunInputs in = run_inputs(messages);
        for (const auto& m : messages) message(m, "", SessionMessage::Error);
        model_.kaa_change(panel.mult_kAA);
        const RunReport rep = model_.simulation5(in, *scratch_, log_);
        std::swap(current_, scratch_);
        report_ = rep;
        simulated_ = animal_;
        have_run_ = true;
        ++runs_;
        if (hooks.ran) hooks.ran();
        return true;
    } catch (const kv::Error& e) {
        run_failed_ = true;
        if (!report) throw;
        message(e.what(), "Error", SessionMessage::Error);
        return false;
    }
}

bool PigModelSession::simulation5() { return run_or_report(!in_MinN_); }

void PigModelSession::resimulate(bool with_forcing) {
    // A change of the switches forces anew from the diets before any
    // forcing, never from the diets forced for the switches before.
    if (with_forcing && CheckBoxForcedReq) unforced_.restore(panel);
    simulation5();
    redraw();
    if (with_forcing && CheckBoxForcedReq) CheckBoxForcedReqClick();
}

DietPanel PigModelSession::user_diets() const { return unforced_.user_diets(panel, CheckBoxForcedReq); }

bool PigModelSession::diets_changed() const {
    const int n = panel.FeedSequence;
    return !plan_name(in_.plans, in_.plan_count, n).empty() &&
           !user_diets().is_fill_of(in_.plans[n], in_.feeds, P_dig, systems_);
}

void PigModelSession::forget_animal() {
    have_animal_ = false;
    have_run_ = false;
    animal_ = simulated_ = FittedPig{};
}

void PigModelSession::keep_animal(const FittedPig& pig) {
    animal_ = pig;
    have_animal_ = true;
}

RefreshPlan PigModelSession::take_settings(const PigModelSession& old, int last_fit_plan, int place_now) {
    climate = old.climate;
    options = old.options;
    panel.ComboBoxNE = old.panel.ComboBoxNE;
    const int n = old.panel.FeedSequence;
    const std::string old_name = plan_name(old.in_.plans, old.in_.plan_count, n);
    const DietPanel user = old.user_diets();
    const bool changed = old.diets_changed();
    const auto refusal = [&](int k) { return fill_refusal(panel, {in_.plans[k], in_.feeds, P_dig, systems_}); };
    RefreshPlan next = plan_after_refresh(old_name, old.plan_chosen_, changed, last_fit_plan, in_.plans,
                                          in_.plan_count, "pigs", place_now, refusal);
    if (next.plan < 1) return next;
    if (next.kept && changed) {
        // What the user changed stays; the rest is the plan's fill from the
        // tables read now. Diets whose plan cannot be filled stay whole.
        const DietRefill r = refill_from_tables(user, {old.in_.plans[n], old.in_.feeds, old.P_dig, old.systems_},
                                                {in_.plans[next.plan], in_.feeds, P_dig, systems_});
        panel = r.panel;
        panel.FeedSequence = next.plan;
        CheckBoxForcedReq = old.CheckBoxForcedReq;
        unforced_.take(panel);
        plan_chosen_ = old.plan_chosen_;
        // The energy coefficients were read again.
        panel.NEFuncLabel(systems_);
        next.diets_kept = kept_diets_sentence(r);
        return next;
    }
    CheckBoxForcedReq = old.CheckBoxForcedReq;
    choose_plan(next.plan, next.kept && old.plan_chosen_);
    return next;
}

bool PigModelSession::simulate_animal(const FittedPig& pig) {
    animal_ = pig;
    have_animal_ = true;
    if (panel.FeedSequence < 1) {
        message(kNoPlan);
        return false;
    }
    const bool ok = simulation5();
    redraw();
    return ok;
}

bool PigModelSession::select_animal(const FittedPig& pig) {
    // While the box is ticked the diets are forced for the pig simulated,
    // from the diets as they stood before the forcing: another pig, or this
    // one under its fit again, is forced anew as a fresh window would force
    // it (a refusal unticks the box and says why). A pig that does not run
    // leaves the diets as they were.
    const DietPanel shown = panel;
    if (CheckBoxForcedReq) unforced_.restore(panel);
    const bool ok = simulate_animal(pig);
    if (!ok) {
        panel = shown;
        return ok;
    }
    if (CheckBoxForcedReq) CheckBoxForcedReqClick();
    return ok;
}

bool PigModelSession::move_parameter(int k, double v) {
    FittedPig pig = animal_;
    parameter(pig.X, k) = v;
    const GrowthParameters before = animal_.X;
    if (simulate_animal(pig)) return true;
    if (run_failed_) animal_.X = before;
    return false;
}

bool PigModelSession::choose_plan(int n, bool by_user) {
    if (n < 1 || n > in_.plan_count) {
        message(kNoPlan);
        return false;
    }
    try {
        panel.fill(in_.plans[n], in_.feeds, P_dig, systems_);
    } catch (const kv::Error& e) {
        message(e.what(), "Error", SessionMessage::Error);
        return false;
    }
    panel.FeedSequence = n;
    plan_chosen_ = by_user;
    picked_.reset();
    // While the box is ticked the plan's diets are forced.
    unforced_.take(panel);
    const bool ok = simulation5();
    redraw();
    if (ok && CheckBoxForcedReq) CheckBoxForcedReqClick();
    return ok;
}

std::string PigModelSession::fit_plan_note() const {
    if (!have_animal_) return {};
    return nutrient::fit_plan_note(animal_.name.empty() ? animal_.id : animal_.name, animal_.plan, panel.FeedSequence,
                                   in_.plans, in_.plan_count, plan_chosen_, diets_changed());
}

void PigModelSession::set_P(bool on) {
    options.P = on;
    options.Temp = false;
    simulation5();
    redraw();
}

void PigModelSession::set_temperature_effect(bool on) {
    options.Temp = on;
    options.P = false;
    simulation5();
    redraw();
}

void PigModelSession::set_diet2(bool on) {
    if (panel.CheckBoxDiet2 == on && !in_MinN_) {
        // A click that changes nothing still runs the handler.
    }
    panel.CheckBoxDiet2 = on;
    if (on && blank(panel.text(content_tag(2, rDM)))) {
        picked_.reset();
        unforced_.copy_column_when_empty(1, 2);
        panel.copy_column(1, 2);
        panel.NEFuncLabel(systems_);
    }
    if (panel.ComboBoxCondition2 <= 0) {
        panel.ComboBoxCondition2 = 2;
        panel.labelUnit2 = "kg";
        set_condition_text(2, "65");
    }
    resimulate(true);
    relabel_energies();
}

// The energy value stands under every diet in use, and only there.
void PigModelSession::relabel_energies() {
    if (panel.FeedSequence >= 1) panel.NEFuncLabel(systems_);
}

void PigModelSession::set_diet3(bool on) {
    panel.CheckBoxDiet3 = on;
    if (!panel.CheckBoxDiet2) {
        panel.CheckBoxDiet3 = false;
        relabel_energies();
        return;
    }
    if (on && blank(panel.text(content_tag(3, rDM)))) {
        picked_.reset();
        unforced_.copy_column_when_empty(2, 3);
        panel.copy_column(2, 3);
        panel.NEFuncLabel(systems_);
    }
    if (panel.ComboBoxCondition3 <= 0) {
        int v2 = 0;
        try {
            v2 = panel.condition_value(2);
        } catch (const ConversionError&) {
            panel.CheckBoxDiet3 = false;
            relabel_energies();
            message("The third diet needs the switch value of the second diet first.");
            return;
        }
        panel.ComboBoxCondition3 = panel.ComboBoxCondition2;
        panel.labelUnit3 = panel.labelUnit2;
        set_condition_text(3, std::to_string(v2 + 1));
    }
    resimulate(true);
    relabel_energies();
}

void PigModelSession::set_condition_kind_of(int diet, int kind) {
    const bool unchecked = panel.set_condition_kind(diet, kind);
    // Unchecking the box from code runs its handler.
    if (unchecked) diet == 2 ? set_diet2(false) : set_diet3(false);
    picked_.reset();
    if (!in_MinN_) resimulate(true);
}

void PigModelSession::set_condition_text(int diet, const std::string& text) {
    std::string& t = diet == 2 ? panel.EditCond2 : panel.EditCond3;
    if (t == text) return;
    t = text;
    if (!in_MinN_ && !blank(text)) resimulate(true);
}

void PigModelSession::key_in_condition(int diet) {
    if (diet == 2 && panel.CheckBoxDiet2) set_diet2(false);
    if (panel.CheckBoxDiet3) set_diet3(false);
}

void PigModelSession::reset_feeds() {
    CheckBoxForcedReq = false;
    if (panel.FeedSequence >= 1) {
        try {
            panel.fill(in_.plans[panel.FeedSequence], in_.feeds, P_dig, systems_);
        } catch (const kv::Error& e) {
            message(e.what(), "Error", SessionMessage::Error);
            return;
        }
        unforced_.take(panel);
    }
    picked_.reset();
    simulation5();
    redraw();
}

void PigModelSession::set_energy_system(int sys) {
    panel.ComboBoxNE = sys;
    // Before a plan fills the diets there is no energy value to show.
    if (panel.FeedSequence >= 1) panel.NEFuncLabel(systems_);
}

std::optional<SliderSetup> PigModelSession::pick(int tag) {
    RunView v;
    if (const PigNutrientResult* r = result()) {
        v.duration = r->duration;
        v.Agemm.assign(static_cast<std::size_t>(r->duration) + 1, 0);
        v.BW.assign(static_cast<std::size_t>(r->duration) + 1, 0);
        for (int d = 1; d <= r->duration; ++d) {
            v.Agemm[static_cast<std::size_t>(d)] = r->Agemm[d];
            v.BW[static_cast<std::size_t>(d)] = r->BW[d];
        }
    }
    auto s = panel.slider_setup(tag, limits, v);
    if (s) {
        picked_ = s;
        panel.cur_val_e = s->cur;
    }
    return s;
}

bool PigModelSession::move_slider(double value) {
    if (!picked_) return false;
    const int tag = picked_->tag;
    const DietPanel before = panel;
    // A switch moved while the box is ticked is forced from the diets before
    // any forcing, as a switch typed is.
    const bool reforce = decode_tag(tag).condition && CheckBoxForcedReq;
    if (reforce) unforced_.restore(panel);
    panel.move_slider(tag, value);
    const bool ok = simulation5();
    if (!ok && run_failed_) {
        // A value at which the run fails is refused: the diets keep the values of the last run.
        panel = before;
        return false;
    }
    redraw();
    // A diet value moved is the user's: the diets the forcing starts from
    // take it too.
    unforced_.move_slider(tag, value);
    if (reforce) CheckBoxForcedReqClick();
    panel.NEFuncLabel(systems_);
    return ok;
}

void PigModelSession::set_forcing(bool on) {
    if (CheckBoxForcedReq == on) return;
    // A refused tick leaves the diets as they were before it, also where the
    // forcing was to start from other diets than those shown.
    std::optional<BeforeForcing> before;
    if (on && !in_MinN_) before = before_forcing();
    CheckBoxForcedReq = on;
    // Ticked, the forcing starts from the diets as the user set them (the
    // run is made again when the forced contents of an earlier tick go).
    if (on && unforced_.tick(panel)) simulation5();
    force_or_refuse(before ? &*before : nullptr);
}

PigModelSession::BeforeForcing PigModelSession::before_forcing() const { return {panel, picked_, runs_}; }

void PigModelSession::refused(const BeforeForcing* before) {
    if (before && !in_MinN_) {
        // Every value as it was, to the last digit: the diets' stored values
        // and texts, the pick and the slider's value (not read back from its
        // edit), and the run of those diets.
        panel = before->panel;
        picked_ = before->picked;
        if (runs_ != before->runs) simulation5();
        redraw();
    } else {
        redraw();
        if (picked_) pick(picked_->tag);
    }
    // A search reports its refusal once, when it has put everything back.
    if (!in_MinN_) message(refusal_, "");
}

bool PigModelSession::force_diets() {
    const PigNutrientResult* r = result();
    if (!r) return false;
    const AminoAcidSheet& aa = model_.sheets().feuil1;
    const SlotArray& coefNE = in_.sheets.feuil2.CoefNE;
    const bool on[4] = {false, true, panel.CheckBoxDiet2, panel.CheckBoxDiet2 && panel.CheckBoxDiet3};
    auto start_day = [&](const PigNutrientResult& x, int d) { return d == 1 ? 1 : d == 2 ? x.napk2 : x.napk3; };
    // The amino-acid (rows 2..13) and P contents diet d needs on day dn of run x.
    struct Needs {
        std::array<double, 14> AA{};
        double P = 0;
    };
    auto needs = [&](const PigNutrientResult& x, int d, int dn) {
        Needs n;
        for (int k = 2; k <= 13; ++k)
            n.AA[static_cast<std::size_t>(k)] = requirement(x.PotPD[dn], aa.AaBody[k], aa.kAA[k], x.AA_m[k][dn],
                                                            panel.number(d, code_of_aa_row(k), true), x.FI_actual[dn], dn);
        n.P = P_requirement(x.dig_Preq_day[dn], panel.number(d, rP, true), x.FI_actual[dn], dn);
        return n;
    };
    // The caller puts everything back and says why.
    auto refuse = [&](const std::string& text) {
        refusal_ = text;
        CheckBoxForcedReq = false;
        return false;
    };
    // Crude protein, starch and residue of every diet from the run before the
    // forcing; every requirement is tried once on that run, so a digestibility
    // or intake of 0 refuses the forcing before any diet changes.
    EnergyNeutral balance[4];
    bool force[4] = {false, false, false, false};
    try {
        for (int d = 1; d <= 3; ++d) {
            if (!on[d]) continue;
            const int dn = start_day(*r, d);
            if (dn == 0) {
                // The phase never started: there is no day to take its requirement from.
                log_.add("Diet " + std::to_string(d) + " is not forced: its phase did not start");
                continue;
            }
            const double cp = requirement(r->PotPD[dn], aa.AaBody[1], aa.kAA[1], r->AA_m[1][dn],
                                          panel.number(d, rCP, true), r->FI_actual[dn], dn);
            needs(*r, d, dn);
            const DietColumn& c = panel.diet[static_cast<std::size_t>(d)];
            balance[d] = energy_neutral({strtofloatSajat(c.OM), panel.number(d, rOMD, true),
                                         panel.number(d, rCF), panel.number(d, rCF, true), panel.number(d, rSU), c.CP,
                                         c.ST, panel.number(d, rCP, true)},
                                        cp, coefNE);
            if (balance[d].RE < 0 || balance[d].ST < 0) return refuse(balance[d].RE < 0 ? kNegativeResidue : kNegativeStarch);
            force[d] = true;
        }
    } catch (const ModelError& e) {
        return refuse(std::string("The diets cannot be forced to the requirements: ") + e.what());
    }
    for (int d = 1; d <= 3; ++d) {
        if (!force[d]) continue;
        const PigNutrientResult& x = *result();
        const int dn = start_day(x, d);
        if (dn == 0) continue;
        // All of a diet's requirements before any of its edits changes.
        Needs n;
        try {
            n = needs(x, d, dn);
        } catch (const ModelError& e) {
            return refuse(std::string("The diets cannot be forced to the requirements: ") + e.what());
        }
        DietColumn& c = panel.diet[static_cast<std::size_t>(d)];
        for (int k = 2; k <= 13; ++k) {
            c.AA[static_cast<std::size_t>(k)] = n.AA[static_cast<std::size_t>(k)];
            c.content[static_cast<std::size_t>(code_of_aa_row(k))] = format_float("%5.2f", n.AA[static_cast<std::size_t>(k)]);
        }
        c.CP = c.elozoCP = balance[d].CP;
        c.content[rCP] = c.content[rCPdup] = format_float("%6.1f", c.CP);
        c.ST = balance[d].ST;
        c.content[rST] = format_float("%5.1f", c.ST);
        c.REv = balance[d].RE;
        c.RE = format_float("%5.1f", c.REv);
        c.content[rP] = format_float("%5.2f", n.P);
        if (d < 3) simulation5();
    }
    return true;
}

void PigModelSession::CheckBoxForcedReqClick() { force_or_refuse(nullptr); }

void PigModelSession::force_or_refuse(const BeforeForcing* before) {
    if (!CheckBoxForcedReq) {
        redraw();
        if (picked_) pick(picked_->tag);
        return;
    }
    std::optional<BeforeForcing> now;
    if (!before && !in_MinN_) now = before_forcing();
    if (force_diets()) {
        unforced_.forced(panel);
        simulation5();
        // The energy values follow the forced contents.
        panel.NEFuncLabel(systems_);
        redraw();
        if (picked_) pick(picked_->tag);
    } else if (!CheckBoxForcedReq) {
        refused(before ? before : now ? &*now : nullptr);
    }
}

// The host of the search.
int PigModelSession::condition_kind(int diet) const { return panel.condition_kind(diet); }
void PigModelSession::set_condition_kind(int diet, int kind) { panel.set_condition_kind(diet, kind); }
bool PigModelSession::condition_blank(int diet) const { return panel.condition_blank(diet); }
int PigModelSession::condition_value(int diet) const { return panel.condition_value(diet); }
void PigModelSession::set_condition_value(int diet, int value) { set_condition_text(diet, std::to_string(value)); }
void PigModelSession::set_diet(int diet, bool on) {
    bool& box = diet == 2 ? panel.CheckBoxDiet2 : panel.CheckBoxDiet3;
    if (box == on) return;
    diet == 2 ? set_diet2(on) : set_diet3(on);
}
void PigModelSession::simulate() {
    if (!run_or_report(false)) throw ModelError("No animal or plan to simulate");
}
double PigModelSession::CalcNSurplus() const { return report_.CalcNSurplus; }
double PigModelSession::BW(int day) const { return current_->BW[day]; }
int PigModelSession::Agemm(int day) const { return current_->Agemm[day]; }
int PigModelSession::duration() const { return current_->duration; }
int PigModelSession::napk2() const { return current_->napk2; }

SwitchSearchResult PigModelSession::minimize_N(const SearchProgress& progress) {
    const DietPanel before = panel;
    const bool forced_before = CheckBoxForcedReq;
    const std::optional<SliderSetup> picked_before = picked_;
    const UnforcedDiets unforced_before = unforced_;
    refusal_.clear();
    in_MinN_ = true;
    SwitchSearchResult r;
    try {
        r = search_switch_points(*this, pig_switch_search, progress);
    } catch (...) {
        in_MinN_ = false;
        throw;
    }
    in_MinN_ = false;
    if (r.outcome != SearchOutcome::Done) {
        // Nothing of a search that did not end stays (cancelled, refused, or
        // a run that failed on the way): the diets, the switch values and the
        // forcing are as they were, and so is the run.
        panel = before;
        CheckBoxForcedReq = forced_before;
        // So are the diets the next forcing starts from.
        unforced_ = unforced_before;
        simulation5();
        // The pick as it was, with the value the slider had put there (picking
        // again would read the value back from its rounded edit).
        picked_ = picked_before;
        if (r.outcome == SearchOutcome::Refused) message(kSearchRefused + refusal_, "Warning");
        if (r.outcome == SearchOutcome::Failed) message(kSearchFailed, "Warning");
    } else {
        // The energy values of the diets the search leaves.
        panel.NEFuncLabel(systems_);
    }
    redraw();
    return r;
}

bool PigModelSession::set_all_temperatures(const std::string& t) {
    if (!nutrient::set_all_temperatures(climate, t)) return false;
    simulation5();
    redraw();
    return true;
}

RangeOutcome PigModelSession::set_temperature_range(RangeTexts& texts) {
    const PigNutrientResult* r = result();
    const int first = r && r->duration > 0 ? r->Agemm[1] : animal_.first_age;
    const int last = r && r->duration > 0 ? r->Agemm[r->duration] : animal_.first_age + animal_.length - 1;
    const RangeOutcome o = nutrient::set_temperature_range(climate, texts, first, last, pig_climate);
    if (o == RangeOutcome::Incorrect) message(age_range_refusal(first, last));
    if (o == RangeOutcome::Set) {
        simulation5();
        redraw();
    }
    return o;
}

void PigModelSession::reset_temperatures() {
    climate = readTempFile_rs(pig_climate);
    simulation5();
    redraw();
}

void PigModelSession::save(const std::filesystem::path& file, char sep) const {
    const PigNutrientResult* r = result();
    if (!r) throw ModelError("Nothing has been simulated yet");
    Simulwrite(file, simulated_.id, *r, climate, sep);
}

}  // namespace kv::pigmodel
