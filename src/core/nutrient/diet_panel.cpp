// The diet panel of the nutrient model windows, without a window.
#include "nutrient/diet_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "feeds/feed_file.h"
#include "nutrient/climate_table.h"

namespace kv::nutrient {

namespace {

// Amino-acid row by row code 12..26.
constexpr int kAaRow[max_row_code + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 6, 0, 0, 0, 10, 11, 12, 13, 4, 7, 8, 9};

// The width pads short values with leading blanks, so 7.5 becomes "  7.5". These padded texts are
// what the edits hold and what number() later reads back, so the decimals chosen here limit the
// precision of every calculation that starts from an edit.
std::string f1(double v) { return format_float("%5.1f", v); }
std::string f2(double v) { return format_float("%5.2f", v); }

// An energy label: "%7.3f" without its leading blanks, and the unit. Like
// every text of the panel it is kept with "."; the window shows it with its
// own separator.
std::string label(double v) { return energy_label(v) + " MJ/kg"; }

// The multiplier's edit shows "1.00", without the width's blank.
std::string multiplier_text(double v) {
    std::string t = format_float("%5.2f", v);
    t.erase(0, t.find_first_not_of(' '));
    return t;
}

bool is_blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Parses one plan field as a whole number. Blanks and tabs around it are dropped, and what is left
// must be used up entirely: " 12 " gives 12, while "12.5", "12a", an empty field and a number too
// large for int all throw ConversionError. The range is left to the caller.
int plan_int(const std::string& text, const char* what) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it can't use without reporting an error, so the test
    // on ptr is what refuses "12.5". Overflow shows up in ec.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        throw ConversionError(std::string("The plan's ") + what + " '" + text + "' is not a whole number");
    return value;
}

const char* aa_caption(int code) {
    switch (code) {
        case rLys: return "Lysine";
        case rMet: return "Methionine";
        case rTrp: return "Tryptophan";
        case rThr: return "Threonine";
        case rIle: return "Isoleucine";
        case rVal: return "Valine";
        case rHis: return "Histidine";
        case rArg: return "Arginine";
        case rCys: return "Cystine";
        case rPhe: return "Phenylalanine";
        case rTyr: return "Tyrosine";
        case rLeu: return "Leucine";
        default: return "";
    }
}

// Maps an amino-acid row to the total content field of a feed. Row 13 is served by the default
// branch, so any row outside 2..12 also yields arginine; callers must pass 2..13.
double feed_aa(const feed_type& f, int aa_row) {
    switch (aa_row) {
        case 2: return f.LysT;
        case 3: return f.MetT;
        case 4: return f.CysT;
        case 5: return f.TrpT;
        case 6: return f.ThrT;
        case 7: return f.PheT;
        case 8: return f.TyrT;
        case 9: return f.LeuT;
        case 10: return f.IleT;
        case 11: return f.ValT;
        case 12: return f.HisT;
        default: return f.ArgT;
    }
}
// The digestibility twin of feed_aa. Both switches must keep the row order of kAaRow, otherwise an
// edit would show one acid's content beside another's digestibility.
double feed_aa_dig(const feed_type& f, int aa_row) {
    switch (aa_row) {
        case 2: return f.Dig_Lys;
        case 3: return f.Dig_Met;
        case 4: return f.Dig_Cys;
        case 5: return f.Dig_Trp;
        case 6: return f.Dig_Thr;
        case 7: return f.Dig_Phe;
        case 8: return f.Dig_Tyr;
        case 9: return f.Dig_Leu;
        case 10: return f.Dig_Ile;
        case 11: return f.Dig_Val;
        case 12: return f.Dig_His;
        default: return f.Dig_Arg;
    }
}

}  // namespace

const std::array<int, 12> aa_codes_fill_order = {rLys, rMet, rTrp, rThr, rCys, rPhe, rTyr, rLeu, rIle, rVal, rHis, rArg};

// The energy names stand in the same order as the coefficient sets of pig_energy_systems, because
// ComboBoxNE is used as the index into those sets.
const PanelSpecies pig_panel{13, {"DE", "ME", "NE"}, true, true};
// Two energy systems, matching the two sets of broiler_energy_systems. The last flag is off, so a
// move of the rCPdup edit is rewritten with one decimal instead of keeping four.
const PanelSpecies broiler_panel{14, {"AMEn", "NE"}, false, false};

// Codes outside the table give 0, just like codes inside it that name no amino acid, so callers
// can use 0 as the "not an amino acid" answer without a range check of their own.
int aa_row_of_code(int code) { return code >= 0 && code <= max_row_code ? kAaRow[code] : 0; }

int code_of_aa_row(int aa_row) {
    // A linear search keeps kAaRow the single source of the mapping. Row 4 is found at code 23,
    // for example. Rows 1 and 14 occur nowhere in the table and end in the RangeError.
    for (int c = 0; c <= max_row_code; ++c)
        if (kAaRow[c] == aa_row) return c;
    throw RangeError("No panel row holds amino-acid row " + std::to_string(aa_row));
}

TagInfo decode_tag(int tag) {
    // The two switch tags must be tested first: 300 and 500 have row code 0, which the general
    // rule below refuses.
    if (tag == tag_cond2) return {2, false, 0, true};
    if (tag == tag_cond3) return {3, false, 0, true};
    // The hundreds digit carries both diet and kind: odd is content, even is digestibility. Tag
    // 405 gives h = 4 and code 5, so diet (4 + 1) / 2 = 2, digestibility, crude protein. Tag 512
    // gives h = 5, so diet 3, content, lysine.
    const int h = tag / 100, code = tag % 100;
    if (h < 1 || h > 6 || code < 1 || code > max_row_code) throw RangeError("No diet edit has the tag " + std::to_string(tag));
    return {(h + 1) / 2, h % 2 == 0, code, false};
}
// The inverse of decode_tag for column edits: diet 2 with code 5 gives 305 here and 405 from
// digest_tag. Neither function checks its arguments; a bad pair is caught only when the tag is
// decoded.
int content_tag(int diet, int code) { return 100 + 200 * (diet - 1) + code; }
int digest_tag(int diet, int code) { return 200 + 200 * (diet - 1) + code; }

double RunView::first(int kind) const {
    // The day lists are 1-based, so element 1 is the first day and element `duration` the last.
    // Without a simulated day there is no span to offer, hence the exception. Any kind other than
    // 2 is read as age.
    if (duration < 1) throw RangeError("No day has been simulated");
    return kind == 2 ? BW.at(1) : Agemm.at(1);
}
double RunView::last(int kind) const {
    if (duration < 1) throw RangeError("No day has been simulated");
    return kind == 2 ? BW.at(static_cast<std::size_t>(duration)) : Agemm.at(static_cast<std::size_t>(duration));
}

EnergySystems pig_energy_systems(const EnergyCoefficients& c) { return {c.CoefDE, c.CoefME, c.CoefNE}; }
EnergySystems broiler_energy_systems() { return {CoefAMEn, CoefNEc}; }

// Resolves a tag to the string that stores the edit and returns it by reference, so move_slider
// can write through it. An invalid tag throws in decode_tag before any storage is touched.
std::string& DietPanel::text(int tag) {
    const TagInfo t = decode_tag(tag);
    if (t.condition) return t.diet == 2 ? EditCond2 : EditCond3;
    // The multiplier is one value for all diets: tags 116, 316 and 516 all lead to EditKA1, not to
    // a slot of their column.
    if (t.code == rKA && !t.digest) return EditKA1;
    DietColumn& c = diet[static_cast<std::size_t>(t.diet)];
    return t.digest ? c.digest[static_cast<std::size_t>(t.code)] : c.content[static_cast<std::size_t>(t.code)];
}
// The cast is sound because the non-const overload only selects a member and changes nothing; the
// result goes out as const again.
const std::string& DietPanel::text(int tag) const { return const_cast<DietPanel*>(this)->text(tag); }

double DietPanel::number(int tag) const { return strtofloatSajat(text(tag)); }

bool DietPanel::set_condition_kind(int d, int kind) {
    (d == 2 ? ComboBoxCondition2 : ComboBoxCondition3) = kind;
    return set_unit_label(d);
}

bool DietPanel::condition_blank(int d) const { return blank(d == 2 ? EditCond2 : EditCond3); }

// Reads the switch value strictly, as plan_int does, but strips only spaces. "21" gives 21, while
// "21.5" or an empty edit throws ConversionError. slider_setup relies on this for the neighbouring
// diet's bound.
int DietPanel::condition_value(int d) const {
    const std::string& t = d == 2 ? EditCond2 : EditCond3;
    std::string_view s = t;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
        throw ConversionError("The diet " + std::to_string(d) + " condition value '" + t + "' is not a whole number");
    return value;
}

std::string DietPanel::condition_value_refusal(int d) const {
    const std::string& t = d == 2 ? EditCond2 : EditCond3;
    const std::string diet = "diet " + std::to_string(d);
    // An edit of spaces only is reported as empty, since quoting it would show the user nothing
    // useful. Otherwise the text is quoted as typed, for example: The switch value of diet 2,
    // '21.5', is not a whole number.
    const bool blanks = t.find_first_not_of(' ') == std::string::npos;
    const int kind = condition_kind(d);
    const std::string what = kind == 1   ? "the age in days at which " + diet + " starts"
                             : kind == 2 ? "the body weight in kg at which " + diet + " starts"
                                         : "the age in days or the body weight in kg at which " + diet + " starts";
    return "The switch value of " + diet + (blanks ? " is empty" : ", '" + t + "', is not a whole number") +
           ": it must be a whole number from 0 to 999, " + what + ".";
}

// Collects a run's input from two sources. Most values are parsed from the edit texts and so carry
// their rounding; crude protein, starch and the amino acids come from the full-precision store. A
// single edit without a number makes the whole call throw, which is what happens for a cleared
// column.
DietValues DietPanel::values(int d) const {
    DietValues s;
    s.DM = number(d, rDM);
    s.Ash = number(d, rAsh);
    s.CF = number(d, rCF);
    s.SU = number(d, rSU);
    s.OMD = number(d, rOMD, true);
    s.CFD = number(d, rCF, true);
    s.CPD = number(d, rCP, true);
    s.Ca = number(d, rCa);
    s.P = number(d, rP);
    s.PD = number(d, rP, true);
    const DietColumn& c = diet[static_cast<std::size_t>(d)];
    s.CP = c.CP;
    s.ST = c.ST;
    for (int k = 2; k <= 13; ++k) {
        s.AA[static_cast<std::size_t>(k)] = c.AA[static_cast<std::size_t>(k)];
        // SID is indexed by amino-acid row while the edits are indexed by row code, so the row is
        // translated back first: row 4 reads the digestibility edit of code 23.
        s.SID[static_cast<std::size_t>(k)] = number(d, code_of_aa_row(k), true);
    }
    return s;
}

// Sets the store to the feed's unrounded values and makes elozoCP the base of the next amino_mod
// scaling. The residue is not set here; it comes from fill_column or is assigned by fill.
void DietPanel::store_from_feed(int d, const feed_type& f) {
    DietColumn& c = diet[static_cast<std::size_t>(d)];
    c.CP = c.elozoCP = f.CPT;
    c.ST = c.elozoST = f.StarchT;
    for (int k = 2; k <= 13; ++k) c.AA[static_cast<std::size_t>(k)] = feed_aa(f, k);
}

// Writes the texts of a column and its residue, but not the stored crude protein, starch or amino
// acids. A column is complete only when store_from_feed has run for it as well.
void DietPanel::fill_column(int d, const feed_type& f, double P_dig) {
    DietColumn& c = diet[static_cast<std::size_t>(d)];
    c.content[rDM] = f1(f.DMT);
    c.content[rAsh] = f1(f.AshT);
    c.OM = f1(f.DMT - f.AshT);
    c.content[rCF] = f1(f.FatT);
    c.content[rCP] = c.content[rCPdup] = f1(f.CPT);
    c.content[rST] = f1(f.StarchT);
    c.content[rSU] = f1(f.SugarsT);
    // The residue is the organic matter not explained by fat, protein, starch and sugars. With DM
    // 880, ash 50, fat 40, protein 160, starch 450 and sugars 40 it is 830 - 690 = 140. The
    // unrounded value goes to the store, since it bounds the slider spans.
    const double re = f.DMT - f.AshT - (f.FatT + f.CPT + f.StarchT + f.SugarsT);
    c.RE = f1(re);
    c.REv = c.elozoRE = re;
    c.digest[rOMD] = f1(f.OM_GT);
    c.digest[rCF] = f1(f.Fat_GT);
    c.digest[rCP] = c.digest[rCPdup] = f1(f.CP_GT);
    // Every digestibility with one decimal, as the crude protein's beside
    // them and as a slider move writes them.
    for (int code : aa_codes_fill_order) {
        const int row = aa_row_of_code(code);
        c.content[static_cast<std::size_t>(code)] = f2(feed_aa(f, row));
        c.digest[static_cast<std::size_t>(code)] = f1(feed_aa_dig(f, row));
    }
    c.content[rCa] = f2(f.CaT);
    c.content[rP] = f2(f.PT);
    // Phosphorus digestibility comes from the argument, not from the feed, and is a fraction: 0.45
    // is shown as 45.00.
    c.digest[rP] = f2(P_dig * 100);
}

// Only texts are emptied. The store keeps its numbers, so a diet that is off still holds the
// composition that fill gave it.
void DietPanel::clear_column(int d) {
    DietColumn& c = diet[static_cast<std::size_t>(d)];
    for (auto& t : c.content) t.clear();
    for (auto& t : c.digest) t.clear();
    c.OM.clear();
    c.RE.clear();
    LabelNE[static_cast<std::size_t>(d)].clear();
}

bool DietPanel::set_unit_label(int d) {
    const int item = d == 2 ? ComboBoxCondition2 : ComboBoxCondition3;
    std::string& label = d == 2 ? labelUnit2 : labelUnit3;
    bool& box = d == 2 ? CheckBoxDiet2 : CheckBoxDiet3;
    // Item 0 is the only one that touches the check box. Choosing a kind sets just the unit;
    // switching the diet on is a separate step, as fill does. The old state is returned so that
    // the caller learns whether a running diet was really switched off.
    if (item == 0) {
        label.clear();
        const bool was = box;
        box = false;
        return was;
    }
    if (item == 1) label = "day";
    if (item == 2) label = "kg";
    return false;
}

void DietPanel::fill(const PlanRow& plan, const std::vector<feed_type>& feeds, double P_dig,
                     const EnergySystems& systems) {
    // Everything the fill needs is checked before the panel changes.
    const int n = static_cast<int>(feeds.size());
    // Validates a 1-based feed number. The empty table is tested before the range, since the range
    // message would otherwise read "1..0". A feed with an unread line is refused too, as its
    // values can't be relied on for a diet.
    auto feed_no = [&](const std::string& field, const char* what) {
        const int f = plan_int(field, what);
        if (n == 0) throw RangeError(no_feed_refusal);
        if (f < 1 || f > n)
            throw RangeError(std::string("The plan's ") + what + " " + std::to_string(f) + " is outside the feed table (1.." +
                             std::to_string(n) + ")");
        const feed_type& feed = feeds[static_cast<std::size_t>(f - 1)];
        if (feed.unread_line > 0) throw ModelError(unread_feed_refusal(f, feed));
        return f;
    };
    auto condition = [&](const std::string& field, const char* what) {
        const int c = plan_int(field, what);
        if (c < 0 || c > 2) throw RangeError(std::string("The plan's ") + what + " " + std::to_string(c) + " is not 0, 1 or 2");
        return c;
    };
    const int d1 = feed_no(plan[3], "feed 1 number");
    const int c2 = condition(plan[5], "diet 2 condition");
    // Feed 2 is read only when diet 2 has a condition, so whatever stands in that field of a
    // one-diet plan does no harm. The same holds for feed 3 below.
    const int d2 = c2 != 0 ? feed_no(plan[4], "feed 2 number") : 0;
    // Diet 3 needs diet 2: without it the field is ignored altogether. A blank field counts as
    // "none" instead of failing in plan_int.
    const int c3 = c2 != 0 && !is_blank(plan[16]) ? condition(plan[16], "diet 3 condition") : 0;
    const int d3 = c3 != 0 ? feed_no(plan[15], "feed 3 number") : 0;
    const auto& fd = [&](int f) -> const feed_type& { return feeds[static_cast<std::size_t>(f - 1)]; };

    if (species_->fill_clears_labels)
        for (auto& l : LabelNE) l.clear();
    Diet1 = d1;
    Diet2 = c2 != 0 ? d2 : 0;
    Diet3 = d3;
    fill_column(1, fd(d1), P_dig);
    // All three stores start from feed 1, so diets that stay off carry the composition of the diet
    // before them. store_from_feed leaves the residue alone, so it is copied from column 1, where
    // fill_column has just worked it out.
    for (int d = 1; d <= 3; ++d) {
        store_from_feed(d, fd(d1));
        diet[static_cast<std::size_t>(d)].REv = diet[static_cast<std::size_t>(d)].elozoRE = diet[1].REv;
    }
    // NEFunc reads the edit texts, so the label can be written only after fill_column has filled
    // them.
    LabelNE[1] = label(NEFunc(1, ComboBoxNE, systems));
    mult_kAA = 1;
    EditKA1 = multiplier_text(mult_kAA);
    // Both switches go back to "none" before the plan's own conditions are applied; nothing of an
    // earlier plan's second or third diet may survive.
    ComboBoxCondition2 = ComboBoxCondition3 = 0;
    EditCond2.clear();
    EditCond3.clear();
    CheckBoxDiet2 = CheckBoxDiet3 = false;
    if (c2 == 0) {
        clear_column(2);
        clear_column(3);
        labelUnit2.clear();
        labelUnit3.clear();
        return;
    }
    ComboBoxCondition2 = c2;
    set_unit_label(2);
    // Condition 3 is still 0 here, so this call empties its unit label and keeps diet 3 off until
    // the plan is found to have one.
    set_unit_label(3);
    EditCond2 = plan[6];
    CheckBoxDiet2 = true;
    fill_column(2, fd(d2), P_dig);
    // Columns 2 and 3 now take over feed 2, replacing the feed 1 values stored above. If diet 3 is
    // off, its store therefore follows diet 2.
    for (int d = 2; d <= 3; ++d) {
        store_from_feed(d, fd(d2));
        diet[static_cast<std::size_t>(d)].REv = diet[static_cast<std::size_t>(d)].elozoRE = diet[2].REv;
    }
    LabelNE[2] = label(NEFunc(2, ComboBoxNE, systems));
    clear_column(3);
    if (c3 == 0) return;
    ComboBoxCondition3 = c3;
    set_unit_label(3);
    EditCond3 = plan[13];
    CheckBoxDiet3 = true;
    fill_column(3, fd(d3), P_dig);
    // The residue needs no copy this time: fill_column has set it for column 3 itself.
    store_from_feed(3, fd(d3));
    LabelNE[3] = label(NEFunc(3, ComboBoxNE, systems));
}

bool DietPanel::is_fill_of(const PlanRow& plan, const std::vector<feed_type>& feeds, double P_dig,
                           const EnergySystems& systems) const {
    // Compares by doing the fill again on a scratch panel. It needs the same species and energy
    // system, because fill computes labels with them, though the labels themselves are not
    // compared.
    DietPanel fresh(*species_);
    fresh.ComboBoxNE = ComboBoxNE;
    try {
        fresh.fill(plan, feeds, P_dig, systems);
    } catch (const Error&) {
        return false;
    }
    // Columns are compared exactly, texts and stored doubles alike. A slider moved and put back
    // can still count as a change, because a move rebuilds the residue from rounded texts.
    return fresh.diet == diet && fresh.CheckBoxDiet2 == CheckBoxDiet2 && fresh.CheckBoxDiet3 == CheckBoxDiet3 &&
           fresh.ComboBoxCondition2 == ComboBoxCondition2 && fresh.ComboBoxCondition3 == ComboBoxCondition3 &&
           fresh.EditCond2 == EditCond2 && fresh.EditCond3 == EditCond3 && fresh.mult_kAA == mult_kAA &&
           fresh.Diet1 == Diet1 && fresh.Diet2 == Diet2 && fresh.Diet3 == Diet3;
}

// Takes over texts, store and the elozo values, so later scaling in the copy starts from the same
// base. The energy label, check box and switch value lie outside the column and are not copied.
void DietPanel::copy_column(int from, int to) {
    const DietColumn& a = diet[static_cast<std::size_t>(from)];
    DietColumn& b = diet[static_cast<std::size_t>(to)];
    b = a;
}

double DietPanel::NEFunc(int d, int sys, const EnergySystems& systems) const {
    if (sys < 0 || sys >= static_cast<int>(systems.size())) throw RangeError("No energy system " + std::to_string(sys));
    // The factor 0.1 turns g/kg into percent: 40 g/kg fat becomes 4.
    const double DM = 0.1 * number(d, rDM), Ash = 0.1 * number(d, rAsh), CF = 0.1 * number(d, rCF),
                 CP = 0.1 * number(d, rCP), ST = 0.1 * number(d, rST), SU = 0.1 * number(d, rSU);
    const double OMD = number(d, rOMD, true), CFD = number(d, rCF, true), CPD = number(d, rCP, true);
    const double OM = DM - Ash;
    // The index in `dig` matches the coefficient slot: 3 fat, 4 protein, 5 starch, 6 sugars. Fat
    // of 4 % with a digestibility of 50 gives 2. Starch and sugars enter whole, as fully
    // digestible.
    const double dig[8] = {DM * OMD / 100, 0, OM * OMD / 100, CF * CFD / 100, CP * CPD / 100, ST, SU, 0};
    // The digestible residue is what remains of the digestible organic matter after the four named
    // nutrients; it is weighted with slot 7. The factor 0.01 below turns each percentage into a
    // fraction.
    const double digRE = dig[2] - (dig[3] + dig[4] + dig[5] + dig[6]);
    const SlotArray& c = systems[static_cast<std::size_t>(sys)];
    return dig[3] * 0.01 * c[3] + dig[4] * 0.01 * c[4] + dig[5] * 0.01 * c[5] + dig[6] * 0.01 * c[6] + digRE * 0.01 * c[7];
}

void DietPanel::NEFuncLabel(const EnergySystems& systems) {
    LabelNE[1] = label(NEFunc(1, ComboBoxNE, systems));
    // Both labels are emptied first, so a diet that is off shows no energy and its blank edits are
    // never parsed.
    LabelNE[2].clear();
    LabelNE[3].clear();
    if (CheckBoxDiet2) LabelNE[2] = label(NEFunc(2, ComboBoxNE, systems));
    if (CheckBoxDiet3) LabelNE[3] = label(NEFunc(3, ComboBoxNE, systems));
}

// Describes the slider for a picked edit without changing the panel. In particular it doesn't set
// cur_val_e, which move_slider needs to hold the edit's current value before the first move.
std::optional<SliderSetup> DietPanel::slider_setup(int tag, const SliderLimits& lim, const RunView& run) const {
    if (is_blank(text(tag))) return std::nullopt;
    const TagInfo t = decode_tag(tag);
    const DietColumn& c = diet[static_cast<std::size_t>(t.diet)];
    const double res = c.REv;
    SliderSetup s;
    s.tag = tag;
    s.readout = text(tag);
    s.cur = number(tag);
    auto span = [&](const char* caption, double L, double U) {
        s.caption = caption;
        s.L = L;
        s.U = U;
    };
    if (t.condition) {
        // Each switch is spanned by its own kind; while diet 3 is on, the other
        // switch bounds it when both are of the same kind.
        const int kind = t.diet == 2 ? ComboBoxCondition2 : ComboBoxCondition3;
        if (kind != 1 && kind != 2) return std::nullopt;
        // Two switches can be compared only when both are ages or both are weights. With diet 2 at
        // day 21 and diet 3 at day 42, diet 2 may move from the first day to 42 and diet 3 from 21
        // to the last day.
        const bool bounded = CheckBoxDiet3 && ComboBoxCondition2 == ComboBoxCondition3;
        if (t.diet == 2)
            span("Diet 2 condition value", run.first(kind),
                 bounded && !is_blank(EditCond3) ? condition_value(3) : run.last(kind));
        else
            span("Diet 3 condition value", bounded && !is_blank(EditCond2) ? condition_value(2) : run.first(kind),
                 run.last(kind));
        return s;
    }
    const int aa = aa_row_of_code(t.code);
    if (!t.digest) {
        switch (t.code) {
            case rDM:
                // Dry matter can't fall below the sum of its parts, or the residue would turn
                // negative: ash 50, fat 40, protein 160, starch 450 and sugars 40 give a lower
                // bound of 740.
                span("Dry matter",
                     number(t.diet, rAsh) + number(t.diet, rCF) + c.CP + c.ST + number(t.diet, rSU), 950);
                break;
            // A part can grow only by what the residue still holds: ash 50 with a residue of 140
            // ends at 190. The other proximate parts and the amino acids follow the same rule.
            case rAsh: span("Ash", 0, s.cur + res); break;
            case rCF: span("Crude fat", 0, s.cur + res); break;
            case rCP:
            case rCPdup:
                s.cur = c.CP;
                span("Crude protein", 0, c.CP + res);
                // The lowest step is 2 because a crude protein of 0 would make amino_mod zero
                // every amino acid and elozoCP, after which no later move could scale them back.
                s.minimum = 2;
                break;
            case rST: span("Starch", 0, c.ST + res); break;
            case rSU: span("Sugars", 0, s.cur + res); break;
            case rKA: span("kAA multiplier", lim.mult_kAAL, lim.mult_kAAU); break;
            case rCa: span("Ca", lim.LCa, lim.UCa); break;
            case rP: span("P", lim.LP, lim.UP); break;
            default:
                if (aa == 0) throw RangeError("No diet edit has the tag " + std::to_string(tag));
                // The stored value replaces the rounded text, so that the first difference taken
                // in move_slider doesn't include a rounding step.
                s.cur = c.AA[static_cast<std::size_t>(aa)];
                {
                    // The upper limit doubles once the value passes half of ULys. With ULys 20, a
                    // content of 8 keeps the limit 20 and a content of 12 gets 40; the residue may
                    // still lower it.
                    const double Uprime = s.cur > lim.ULys / 2 ? 2 * lim.ULys : lim.ULys;
                    span(aa_caption(t.code), lim.LLys, std::min(Uprime, s.cur + res));
                }
        }
        return s;
    }
    switch (t.code) {
        case rOMD: span("OM digestibility", 75, 100); break;
        case rCF: span("Crude fat digestibility", 35, 65); break;
        case rCP:
        case rCPdup: span("Crude protein digestibility", 75, 100); break;
        case rP: span("P digestibility", 5, 100); break;
        default:
            if (aa == 0) throw RangeError("No diet edit has the tag " + std::to_string(tag));
            s.caption = std::string(aa_caption(t.code)) + " SID";
            s.L = lim.LLysD;
            s.U = lim.ULysD;
    }
    return s;
}

// Keeps the amino acids in proportion to crude protein: going from 160 to 168 gives a ratio of
// 1.05, so 10 g/kg lysine becomes 10.5. It reads the rCP edit, which must already show the new
// value.
void DietPanel::amino_mod(int d) {
    DietColumn& c = diet[static_cast<std::size_t>(d)];
    const double cp = number(d, rCP);
    // Without a previous crude protein there is nothing to scale from.
    if (c.elozoCP != 0) {
        const double ar = cp / c.elozoCP;
        for (int k = 2; k <= 13; ++k) {
            c.AA[static_cast<std::size_t>(k)] *= ar;
            c.content[static_cast<std::size_t>(code_of_aa_row(k))] = f2(c.AA[static_cast<std::size_t>(k)]);
        }
    }
    // The new value becomes the base of the next call. Without this, each further move would apply
    // the earlier changes again.
    c.elozoCP = cp;
}

bool DietPanel::move_slider(int tag, double v) {
    const TagInfo t = decode_tag(tag);
    if (t.condition) {
        // Switch values are whole numbers, so the slider's value is rounded before it is written;
        // condition_value would refuse a fraction.
        const double w = std::nearbyint(v);
        cur_val_e = w;
        (t.diet == 2 ? EditCond2 : EditCond3) = std::to_string(static_cast<long long>(w));
        return false;
    }
    DietColumn& c = diet[static_cast<std::size_t>(t.diet)];
    // This four-decimal text is provisional. The branches below overwrite it, except for rCPdup of
    // a species with cp_dup_keeps_readout.
    text(tag) = format_float("%8.4f", v);
    // The change since the last move, valid only if cur_val_e held this edit's value. The
    // amino-acid branch uses it to shift protein and residue.
    const double d = v - cur_val_e;
    cur_val_e = v;
    const int aa = t.digest ? 0 : aa_row_of_code(t.code);
    // Lysine moved from 10 to 10.5 raises crude protein from 160 to 160.5 and lowers the residue
    // from 140 to 139.5, so organic and dry matter stay unchanged.
    if (aa != 0) {
        // An amino acid is part of the crude protein and comes out of the residue.
        c.CP += d;
        c.content[rCP] = c.content[rCPdup] = f1(c.CP);
        c.REv -= d;
        c.RE = f1(c.REv);
        c.AA[static_cast<std::size_t>(aa)] = v;
        text(tag) = f2(v);
        return false;
    }
    bool kaa = false;
    if (!t.digest) {
        switch (t.code) {
            case rCP: c.CP = v; text(tag) = f1(v); break;
            case rCPdup:
                c.CP = v;
                if (!species_->cp_dup_keeps_readout) text(tag) = f1(v);
                break;
            case rST: c.ST = v; text(tag) = f1(v); break;
            case rDM:
            case rAsh:
            case rCF:
            case rSU: text(tag) = f1(v); break;
            case rKA:
                text(tag) = multiplier_text(v);
                mult_kAA = v;
                kaa = true;
                break;
            default: text(tag) = f2(v);  // Ca, P
        }
    } else {
        text(tag) = f1(v);  // every digestibility shows one decimal
    }
    // The two crude-protein edits of a diet, and their digestibilities, show one value.
    if (t.code == rCP) (t.digest ? c.digest : c.content)[rCPdup] = text(tag);
    // This copy must come before amino_mod, which reads the rCP edit even when rCPdup was moved.
    if (t.code == rCPdup) (t.digest ? c.digest : c.content)[rCP] = text(tag);
    const bool proximate = !t.digest && (t.code == rDM || t.code == rAsh || (t.code >= rCF && t.code <= rSU) ||
                                         t.code == rCPdup);
    // The residue is rebuilt from the column instead of shifted by the difference: with OM 830,
    // raising protein from 160 to 170 takes it from 140 to 130. Digestibilities, minerals and the
    // multiplier don't enter this sum and skip it.
    if (proximate) {
        const double OM = number(t.diet, rDM) - number(t.diet, rAsh);
        c.OM = f1(OM);
        c.REv = strtofloatSajat(c.OM) - (number(t.diet, rCF) + c.CP + c.ST + number(t.diet, rSU));
        c.RE = f1(c.REv);
        if (t.code == rCP || t.code == rCPdup) amino_mod(t.diet);
    }
    return kaa;
}

}  // namespace kv::nutrient
