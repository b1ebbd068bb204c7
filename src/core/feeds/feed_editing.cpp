/*
 * Carries a feed between its record, the texts of the editor's form and the library files feed.csv
 * and feedsequenceplans.csv. feed_form writes the texts, and feed_from_form checks them and reads
 * them back, keeping the stored digits wherever a text has not changed. save_feed and delete_feed
 * then bring the shared Store and the files along, after refusing a table that was read only in
 * part. Plans name their feeds by 1-based position in the table, which is why a deletion must look
 * for users first, renumber the plans and write both files in step.
 */
#include "feeds/feed_editing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "app/format.h"
#include "app/number_parse.h"
#include "app/text_file.h"
#include "feeds/csv_fields.h"
#include "feeds/feed_file.h"
#include "feeds/file_changes.h"
#include "feeds/plan_editing.h"
#include "feeds/plan_file.h"

namespace kv {

namespace {

using F = feed_type;
constexpr auto A = FeedKeyFilter::content;
constexpr auto B = FeedKeyFilter::mineral;
constexpr auto C = FeedKeyFilter::digestibility;
// These formats fix the digits an edit shows, and with them when feed_from_form takes a text as
// unchanged.
constexpr std::string_view f1 = "%5.1f";
constexpr std::string_view f2 = "%5.2f";

std::string trimmed(std::string_view s) {
    // The bytes are compared as unsigned, so the bytes of a UTF-8 letter, all above 127, are not
    // taken for blanks and cut off.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Throws ConversionError when the edit's text is no number, so callers either check the form first
// or let the error pass on.
double value_of(const FeedForm& form, std::string_view edit) { return strtofloatSajat(form[edit]); }

// The feed as far as the energy equations and the derived values read it.
feed_type energy_inputs(const FeedForm& form) {
    feed_type f;
    f.DMT = value_of(form, "EditDM1");
    f.AshT = value_of(form, "EditAS1");
    f.FatT = value_of(form, "EditCF1");
    f.CPT = value_of(form, "EditCP1");
    f.StarchT = value_of(form, "EditST1");
    f.SugarsT = value_of(form, "EditSU1");
    f.OMT = f.DMT - f.AshT;
    return f;
}

// The feed as the energy equations read the form: contents and the three
// digestibilities.
feed_type energy_feed(const FeedForm& form) {
    feed_type f = energy_inputs(form);
    f.OM_GT = value_of(form, "EditOMD1");
    f.Fat_GT = value_of(form, "EditCFD1");
    f.CP_GT = value_of(form, "EditCPD1");
    return f;
}

// Whether a column text of feed.csv still holds `value` to the decimals it
// is written with ("13.79" holds 13.7912; "13.8" does not hold 13.7512).
bool holds_value(const std::string& column, double value) {
    const std::string t = trimmed(field_text(column, false));
    // The decimals of a text with an exponent cannot be counted from its point, so it counts as
    // not holding the value and is written anew.
    if (t.empty() || t.find_first_of("eE") != std::string::npos) return false;
    try {
        (void)strtofloatSajat(t);
    } catch (const ConversionError&) {
        return false;
    }
    // The value is formatted with the column's own number of decimals and its own separator, then
    // compared as text. "14" has no separator and so 0 decimals: 13.7912 formats to "14" and the
    // column stays. A comma in the column is kept in the same way.
    const std::size_t point = t.find_last_of(".,");
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
    const char sep = point == std::string::npos ? '.' : t[point];
    return format_float("%." + std::to_string(decimals) + "f", value, sep) == t;
}

// The columns of feed.csv that hold what the editor derives from a feed's
// composition (its energy values for growing pigs, from the digestibilities
// it edits, and the residue): after a change of the composition, each
// column whose value is no longer the one derived takes the derived value,
// as the editor shows it. The sow columns ("S"), whose digestibilities the
// editor does not hold, stay as they are.
void write_derived_columns(std::vector<std::string>& line, const FeedForm& form, const DerivedFeedValues& d) {
    // The built-in sheet is parsed at the first call only, and the coefficients are reused from
    // then on.
    static const EnergyCoefficients coef = feuil2_rs();
    const feed_type f = energy_feed(form);
    const PigEnergy pig = pig_energy(f, coef);
    // Element 7 is the residue slot. Its digestibility is computed and not edited, so it has to
    // come from nutrient_fractions.
    const double residue_digestibility = nutrient_fractions(f).digestibility[7];
    // Columns are counted from 1 as in the file, the vector from 0. A column that still holds the
    // value keeps its text, so more or fewer decimals in the file survive a save.
    const auto put = [&](int column, double value, const std::string& text) {
        std::string& old = line.at(static_cast<std::size_t>(column - 1));
        if (!holds_value(old, value)) old = text;
    };
    put(17, pig.GE, energy_label(pig.GE));
    put(19, pig.DE, energy_label(pig.DE));
    put(21, pig.ME, energy_label(pig.ME));
    put(23, pig.NE, energy_label(pig.NE));
    put(67, d.residue, format_float(f1, d.residue));
    put(69, residue_digestibility, format_float(f1, residue_digestibility));
}

int plan_feed_number(const std::string& text) {
    const std::string t = trimmed(text);
    int n = 0;
    // from_chars stops at the first character that does not fit, so the end pointer is checked
    // too: "12" gives 12, while "12a", an empty text and a number too large for int throw. A plan
    // field that cannot be read is thus never taken for some feed number.
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size())
        throw ConversionError("'" + text + "' is not a valid integer value");
    return n;
}

}  // namespace

// The position in this table is also the position in FeedForm::values: feed_form and
// feed_from_form walk both by the same index. The names are looked up as plain text elsewhere in
// this code ("EditDM1" in energy_inputs), so renaming or removing a row means changing those
// places too. The rows are checked in this order, so the first bad one is the one reported.
const std::array<FeedEdit, feed_edit_count> feed_edits = {{
    {"EditDM1", "Dry matter", &F::DMT, f1, A},
    {"EditAS1", "Ash", &F::AshT, f1, A},
    {"EditCF1", "Crude fat", &F::FatT, f1, A},
    {"EditCP1", "Crude protein", &F::CPT, f1, A},
    {"EditST1", "Starch", &F::StarchT, f1, A},
    {"EditSU1", "Sugars", &F::SugarsT, f1, A},
    {"EditOMD1", "Organic matter digestibility", &F::OM_GT, f1, C},
    {"EditCFD1", "Crude fat digestibility", &F::Fat_GT, f1, C},
    {"EditCPD1", "Crude protein digestibility", &F::CP_GT, f1, C},
    {"EditCA1", "Ca", &F::CaT, f2, B},
    {"EditP1", "P", &F::PT, f2, B},
    {"EditLY1", "Lysine", &F::LysT, f2, B},
    {"EditME1", "Methionine", &F::MetT, f2, B},
    {"EditCY1", "Cystine", &F::CysT, f2, B},
    {"EditTR1", "Tryptophan", &F::TrpT, f2, B},
    {"EditTH1", "Threonine", &F::ThrT, f2, B},
    {"EditPH1", "Phenylalanine", &F::PheT, f2, B},
    {"EditTY1", "Tyrosine", &F::TyrT, f2, B},
    {"EditLE1", "Leucine", &F::LeuT, f2, B},
    {"EditIS1", "Isoleucine", &F::IleT, f2, B},
    {"EditVA1", "Valine", &F::ValT, f2, B},
    {"EditHI1", "Histidine", &F::HisT, f2, B},
    {"EditAR1", "Arginine", &F::ArgT, f2, B},
    {"EditCPD1dup", "Standardized crude protein digestibility", &F::Dig_N, f1, C},
    {"EditLYD1", "Standardized lysine digestibility", &F::Dig_Lys, f1, C},
    {"EditMED1", "Standardized methionine digestibility", &F::Dig_Met, f1, C},
    {"EditCYD1", "Standardized cystine digestibility", &F::Dig_Cys, f2, C},
    {"EditTRD1", "Standardized tryptophan digestibility", &F::Dig_Trp, f1, C},
    {"EditTHD1", "Standardized threonine digestibility", &F::Dig_Thr, f1, C},
    {"EditPHD1", "Standardized phenylalanine digestibility", &F::Dig_Phe, f2, C},
    {"EditTYD1", "Standardized tyrosine digestibility", &F::Dig_Tyr, f2, C},
    {"EditLED1", "Standardized leucine digestibility", &F::Dig_Leu, f2, C},
    {"EditISD1", "Standardized isoleucine digestibility", &F::Dig_Ile, f2, C},
    {"EditVAD1", "Standardized valine digestibility", &F::Dig_Val, f2, C},
    {"EditHID1", "Standardized histidine digestibility", &F::Dig_His, f2, C},
    {"EditARD1", "Standardized arginine digestibility", &F::Dig_Arg, f2, C},
    {"EditC100", "C6 + C8 + C10", &F::C100T, f2, B},
    {"EditC120", "C12:0", &F::C120T, f2, B},
    {"EditC140", "C14:0", &F::C140T, f2, B},
    {"EditC160", "C16:0", &F::C160T, f2, B},
    {"EditC161", "C16:1", &F::C161T, f2, B},
    {"EditC180", "C18:0", &F::C180T, f2, B},
    {"EditC181", "C18:1", &F::C181T, f2, B},
    {"EditC182", "C18:2", &F::C182T, f2, B},
    {"EditC183", "C18:3", &F::C183T, f2, B},
    {"EditC184", "C18:4", &F::C184T, f2, B},
    {"EditC200", "C20:0", &F::C200T, f2, B},
    {"EditC201", "C20:1", &F::C201T, f2, B},
    {"EditC204", "C20:4", &F::C204T, f2, B},
    {"EditC205", "C20:5", &F::C205T, f2, B},
    {"EditC220", "C22:0", &F::C220T, f2, B},
    {"EditC221", "C22:1", &F::C221T, f2, B},
    {"EditC225", "C22:5", &F::C225T, f2, B},
    {"EditC226", "C22:6", &F::C226T, f2, B},
    {"EditC240", "C24:0", &F::C240T, f2, B},
    {"EditFAlip", "Fatty acids (% of lipids)", &F::FAlipT, f2, C},
}};

// The upper bound serves twice, for each key typed and again for the whole form in feed_from_form.
// The number of decimals is tested only while typing.
FeedKeyLimits feed_key_limits(FeedKeyFilter f) {
    switch (f) {
        case FeedKeyFilter::content: return {999, 1};
        case FeedKeyFilter::mineral: return {100, 2};
        case FeedKeyFilter::digestibility: return {100, 1};
    }
    throw RangeError("Unknown key filter");
}

// Judges the text as it would stand after the key, not the key alone. With the mineral filter
// "12.34" passes and "12.345" is refused for its third decimal; with the content filter "999"
// passes and "1000" is over the limit. A text that does not convert is refused and does not throw.
bool feed_key_accepts(FeedKeyFilter f, char typed, std::string_view proposed, char decimal_separator) {
    if (!(typed >= '0' && typed <= '9') && typed != decimal_separator) return false;
    double v = 0;
    try {
        v = strtofloatSajat(proposed);
    } catch (const ConversionError&) {
        return false;
    }
    const FeedKeyLimits lim = feed_key_limits(f);
    const auto sep = proposed.find(decimal_separator);
    if (sep != std::string_view::npos && proposed.size() - sep - 1 > static_cast<std::size_t>(lim.decimals))
        return false;
    return v >= 0 && v <= lim.upper;
}

// Gives the 0-based row. An unknown name throws, so a misspelt edit name shows up at once and does
// not pick another edit.
int feed_edit_index(std::string_view name) {
    for (int i = 0; i < feed_edit_count; ++i)
        if (feed_edits[static_cast<std::size_t>(i)].name == name) return i;
    throw RangeError("No feed edit named " + std::string(name));
}

FeedForm feed_form(const feed_type& feed, char decimal_separator) {
    FeedForm form;
    form.name = feed.FoodNameT;
    // The texts are rounded for display, so the form alone cannot give the stored digits back.
    // feed_from_form therefore takes the loaded feed as well.
    for (std::size_t i = 0; i < feed_edits.size(); ++i)
        form.values[i] = format_float(feed_edits[i].format, feed.*feed_edits[i].field, decimal_separator);
    return form;
}

DerivedFeedValues derived_values(const FeedForm& form, char decimal_separator) {
    const feed_type f = energy_inputs(form);
    DerivedFeedValues d;
    d.organic_matter_text = format_float(f1, f.DMT - f.AshT, decimal_separator);
    // The residue starts from the organic matter as shown, so the two
    // derived edits always agree with each other.
    d.organic_matter = strtofloatSajat(d.organic_matter_text);
    // With dry matter 880.04 and ash 20 the organic matter shows as 860.0, and the residue is
    // taken from 860.0, not from 860.04.
    d.residue = d.organic_matter - (f.FatT + f.CPT + f.StarchT + f.SugarsT);
    d.residue_text = format_float(f1, d.residue, decimal_separator);
    // The difference is tested before rounding as well. With dry matter 20 and ash 20.04 it is
    // -0.04, which rounds to a zero that the residue test alone would let through when the other
    // contents are 0.
    d.save_allowed = f.DMT - f.AshT >= 0 && d.residue >= 0;
    const auto gkg = [&](double v) { return format_float("%.1f", v, decimal_separator) + " g/kg"; };
    // Tested first because, with no negative contents, a negative organic matter makes the residue
    // negative too; the ash is then the cause worth naming.
    if (f.DMT - f.AshT < 0) {
        d.refusal = "The ash (" + gkg(f.AshT) + ") exceeds the dry matter (" + gkg(f.DMT) +
                    "): the organic matter cannot be negative.";
        d.refusal_edit = "EditOM1";
    } else if (d.residue < 0) {
        d.refusal = "The residue is " + gkg(d.residue) +
                    ": crude fat, crude protein, starch and sugars together exceed the organic matter (" +
                    gkg(d.organic_matter) + ").";
        d.refusal_edit = "EditRE1";
    }
    return d;
}

// Does no checking of its own: an edit that is not a number throws ConversionError from here.
// shown_energies is the variant that checks first.
FeedEnergies form_energies(const FeedForm& form, const EnergyCoefficients& coef) {
    const feed_type f = energy_feed(form);
    return {pig_energy(f, coef), poultry_energy(f, coef)};
}

// Checks the name, then each edit, then the sums, and throws FeedFormError with the edit to blame
// at the first failure. `loaded` may be null for a new feed; every edit then counts as changed and
// no digits are carried over.
feed_type feed_from_form(const FeedForm& form, char decimal_separator, const feed_type* loaded) {
    feed_type feed;
    // Every character of the name stays, ";" and quotes too (feed.csv
    // quotes such a name); a line break, which no line can hold, is a space.
    feed.FoodNameT = trimmed(form.name);
    for (char& c : feed.FoodNameT)
        if (c == '\r' || c == '\n') c = ' ';
    if (feed.FoodNameT.empty()) throw FeedFormError("EditName", "Please give the feed composition a name.");
    // What the loaded feed showed: an edit still showing it is not a change.
    const FeedForm shown = loaded ? feed_form(*loaded, decimal_separator) : FeedForm{};
    // Compares texts, not numbers. A loaded 87.64 shows with one decimal as 87.6; while the edit
    // still shows that text, 87.64 is kept, and without this test each save would round the feed a
    // little.
    const auto unchanged = [&](std::size_t i) { return loaded && form.values[i] == shown.values[i]; };
    // Stays false only when there is a loaded feed and every edit still shows its text, so a
    // change of the name alone does not count.
    bool composition_changed = !loaded;
    for (std::size_t i = 0; i < feed_edits.size(); ++i) composition_changed = composition_changed || !unchanged(i);
    // An untouched name is taken back exactly as loaded, including blanks at its ends that the
    // trimming above removed.
    if (loaded && form.name == loaded->FoodNameT) feed.FoodNameT = loaded->FoodNameT;
    for (std::size_t i = 0; i < feed_edits.size(); ++i) {
        const FeedEdit& e = feed_edits[i];
        const std::string what = std::string(e.caption);
        double v = 0;
        try {
            v = strtofloatSajat(form.values[i]);
        } catch (const ConversionError&) {
            throw FeedFormError(std::string(e.name), "The value of " + what + " is not a valid number.");
        }
        const double upper = feed_key_limits(e.filter).upper;
        // Written as a negation so that a NaN, for which both comparisons are false, is refused
        // too.
        if (!(v >= 0 && v <= upper))
            throw FeedFormError(std::string(e.name), "The value of " + what + " must lie between 0 and " +
                                                         format_float("%.0f", upper) + ".");
        // The range was checked on the text's value; the loaded value is what goes into the feed
        // while its text is unchanged.
        feed.*e.field = unchanged(i) ? loaded->*e.field : v;
    }
    // Must follow the loop: by now each edit that derived_values converts is known to be a number
    // within its range.
    const DerivedFeedValues d = derived_values(form, decimal_separator);
    if (!d.save_allowed) throw FeedFormError(d.refusal_edit, d.refusal);
    feed.OMT = d.organic_matter;
    if (loaded) {
        const auto as_loaded = [&](std::string_view edit) {
            return unchanged(static_cast<std::size_t>(feed_edit_index(edit)));
        };
        // The loaded organic matter stays, with its digits, while it is the
        // one the editor shows.
        if (as_loaded("EditDM1") && as_loaded("EditAS1") &&
            (!composition_changed || format_float(f1, loaded->OMT, decimal_separator) == d.organic_matter_text))
            feed.OMT = loaded->OMT;
        // The new feed keeps the column texts of the line it was read from. The derived columns
        // are renewed only after a change of composition, and only in a line of the full column
        // count, since write_derived_columns addresses them by fixed number.
        feed.line_read = loaded->line_read;
        if (composition_changed && feed.line_read.size() == static_cast<std::size_t>(feed_csv_columns))
            write_derived_columns(feed.line_read, form, d);
    }
    return feed;
}

// Runs the same conversion as a save and keeps only the error, so what the editor announces and
// what a save refuses cannot drift apart. The loaded feed is not needed, as it affects the digits
// kept and not the checks. An empty reason means the form can be saved.
FeedSaveRefusal feed_save_refusal(const FeedForm& form, char decimal_separator) {
    try {
        (void)feed_from_form(form, decimal_separator);
    } catch (const FeedFormError& e) {
        return {e.what(), e.edit_name};
    }
    return {};
}

std::optional<FeedEnergies> shown_energies(const FeedForm& form, const EnergyCoefficients& coef,
                                           char decimal_separator) {
    FeedForm values = form;
    values.name = "named";  // only the values count here
    if (!feed_save_refusal(values, decimal_separator).reason.empty()) return std::nullopt;
    return form_energies(form, coef);
}

std::string feed_limit_message() {
    return "The number of different feed compositions is limited to " + std::to_string(max_feed_size) + ".";
}

int store_feed(Store& store, int target, const feed_type& feed) {
    if (target == 0) {
        if (store.feed_size >= max_feed_size) throw RangeError(feed_limit_message());
        // Feeds are counted from 1, so with 3 feeds held the new one goes to place 4 and 4 is
        // returned. The count is raised only after the feed has been copied in.
        store.feedT[store.feed_size + 1] = feed;
        return ++store.feed_size;
    }
    if (target < 1 || target > store.feed_size)
        throw RangeError("There is no feed composition #" + std::to_string(target));
    store.feedT[target] = feed;
    return target;
}

// Fields 3, 4 and 15 of a plan hold its feed numbers. A field that is no integer throws here, so a
// plan that cannot be understood stops a deletion and is not passed over as no user.
std::vector<int> plans_using_feed(const PlanTable& plans, int sequence_size, int pF) {
    std::vector<int> users;
    for (int i = 1; i <= sequence_size; ++i)
        for (int field : {3, 4, 15})
            if (plan_feed_number(plans[i][field]) == pF) {
                users.push_back(i);
                // A plan that names the feed in more than one field is listed once.
                break;
            }
    return users;
}

bool FeedUsed(const PlanTable& plans, int sequence_size, int pF) {
    return !plans_using_feed(plans, sequence_size, pF).empty();
}

std::string feed_used_message(const PlanTable& plans, const std::vector<int>& users) {
    // At most five plans are named and the rest are counted: seven users give five names and "2
    // more".
    constexpr std::size_t named = 5;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < users.size() && k < named; ++k)
        names.push_back("#" + std::to_string(users[k]) + " \"" + plans[users[k]][2] + "\"");
    if (users.size() > named) names.push_back(std::to_string(users.size() - named) + " more");
    std::string list;
    for (std::size_t k = 0; k < names.size(); ++k)
        list += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    return "The selected feed composition has been used to construct the feed sequence plan" +
           std::string(users.size() > 1 ? "s " : " ") + list + " and can't be deleted.";
}

int FeedChange::feed_after(int index) const {
    if (kind != Kind::deleted) return index;
    // After feed 4 is deleted, 3 stays 3, 4 becomes 0 for no feed, and 5 becomes 4.
    return index == feed ? 0 : index > feed ? index - 1 : index;
}

bool FeedChange::changes_diets(const PlanRow& plan) const {
    // A changed name alone leaves the diets as they were, hence the test of values_changed.
    if (kind == Kind::deleted || !values_changed || feed < 1) return false;
    for (int field : {3, 4, 15}) {
        // The try stands inside the loop, so one unreadable field does not keep the other fields
        // from being looked at.
        try {
            if (plan_feed_number(plan[field]) == feed) return true;
        } catch (const ConversionError&) {
            // Names no feed.
        }
    }
    return false;
}

int FeedChange::fit_plan_after(const PlanTable& plans, int size, int index) const {
    // An index that names no plan comes back as it is. The table's own size is tested as well,
    // because `size` comes from the caller and plans[index] must stay inside the table.
    if (index < 1 || index > size || index > PlanTable::size()) return index;
    return changes_diets(plans[index]) ? 0 : index;
}

std::string feeds_not_read_again(const FeedChange& change, const std::string& why) {
    std::string text = feed_change_sentence(change) + ", and this window could not read the feeds again: " + why;
    if (text.back() != '.') text += '.';
    return text;
}

bool same_feed_values(const feed_type& a, const feed_type& b) {
    // Compares the numeric fields in feed_fields only; name and line texts are left to the caller.
    // Values are compared exactly, and a NaN counts as a difference even against another NaN.
    for (FeedField f : feed_fields)
        if (!(a.*f == b.*f)) return false;
    return true;
}

void follow_feed_change(Store& store, const PlanTable& plans, int size, const FeedChange& change) {
    // The plans are looked at through the callback: an index whose plan feeds the changed feed
    // turns into 0, any other stays.
    follow_fit_plans(store, [&](int index) { return change.fit_plan_after(plans, size, index); });
}

std::string feed_change_sentence(const FeedChange& change) {
    const char* what = change.kind == FeedChange::Kind::deleted   ? "deleted"
                       : change.kind == FeedChange::Kind::changed ? "changed"
                                                                  : "added";
    return "The feed \"" + change.name + "\" was " + what +
           (change.outside_editor ? " in feed.csv outside the feed editor" : " in the feed editor");
}

std::vector<FeedChange> feed_table_changes(const FeedTable& before, int before_size, const FeedTable& after,
                                           int after_size) {
    // The sizes come from outside the tables, so they are brought into range before they serve as
    // indexes.
    before_size = std::clamp(before_size, 0, FeedTable::size());
    after_size = std::clamp(after_size, 0, FeedTable::size());
    std::vector<FeedChange> changes;
    const auto change = [&](FeedChange::Kind kind, int feed, const std::string& name, bool values) {
        changes.push_back({.kind = kind, .feed = feed, .name = name, .values_changed = values, .outside_editor = true});
    };
    // Feeds are matched by position, not by name, as the plans do. If A, B, C becomes A, X, B, C,
    // feeds 2 and 3 are reported as changed and feed 4 as added.
    for (int i = 1; i <= std::min(before_size, after_size); ++i) {
        // A line that stopped reading, or reads again, counts as a change of values even if the
        // numbers happen to agree.
        const bool values = !same_feed_values(before[i], after[i]) || before[i].unread_line != after[i].unread_line;
        if (values || before[i].FoodNameT != after[i].FoodNameT)
            change(FeedChange::Kind::changed, i, after[i].FoodNameT, values);
    }
    for (int i = before_size + 1; i <= after_size; ++i) change(FeedChange::Kind::added, i, after[i].FoodNameT, true);
    // Runs from the last feed down, so the numbers still hold when the changes are followed one
    // after another. Going up, the deletion of 4 would turn 5 into 4 before the change for 5 came.
    for (int i = before_size; i > after_size; --i) change(FeedChange::Kind::deleted, i, before[i].FoodNameT, false);
    return changes;
}

// Call it only once plans_using_feed has found no user of k: a field holding k itself is left
// alone and would then name the feed that moves into its place. With k = 12, "13" becomes "12" and
// "5" keeps its text.
void renumber_plan_feeds(PlanTable& plans, int sequence_size, int k) {
    for (int i = 1; i <= sequence_size; ++i)
        for (int field : {3, 4, 15}) {
            const int n = plan_feed_number(plans[i][field]);
            if (n > k) plans[i][field] = std::to_string(n - 1);
        }
}

std::string feed_used_reason(Store& store, const FeedLibraryFiles& files, int pF) {
    PlanTable plans;
    int n = 0;
    try {
        read_plans_taking_changes(store, files.plans_file(), plans, n);
    } catch (...) {
        // Even when the reading fails, the store takes the number of plans it got to, and the same
        // error goes on to the caller.
        store.sequence_size = n;
        throw;
    }
    const std::vector<int> users = plans_using_feed(plans, n, pF);
    return users.empty() ? std::string() : feed_used_message(plans, users);
}

// A plans file that cannot be read throws here too, so false does mean that no plan read from it
// names the feed.
bool FeedUsed(Store& store, const FeedLibraryFiles& files, int pF) { return !feed_used_reason(store, files, pF).empty(); }

void follow_feed_change(Store& store, const FeedLibraryFiles& files, const FeedChange& change) {
    if (!change.values_changed || change.kind == FeedChange::Kind::deleted) return;  // no plan's diets changed
    PlanTable plans;
    int n = 0;
    try {
        read_plans_taking_changes(store, files.plans_file(), plans, n);
        // Calls the overload above that takes a table already read.
        follow_feed_change(store, plans, n, change);
    } catch (const Error&) {
        // No plans file that reads: no plan feeds the feed.
    }
}

namespace {

// The feeds the table holds (at most max_feed_size).
std::span<const feed_type> held_feeds(const Store& store) {
    // The clamp also keeps a negative count from turning into a huge unsigned length.
    return {store.feedT.begin(), static_cast<std::size_t>(std::clamp(store.feed_size, 0, max_feed_size))};
}

// Whether the line the start-up stopped at is held as an unread feed (else
// the table stops before it: a table of more feeds than it can hold).
bool unread_line_held(const Store& store) {
    const auto feeds = held_feeds(store);
    // The test for above 0 keeps a feed without an unread line from matching a store whose own
    // feed_unread_line is 0.
    return std::any_of(feeds.begin(), feeds.end(),
                       [&](const feed_type& f) { return f.unread_line > 0 && f.unread_line == store.feed_unread_line; });
}

// "Line 12 of the feed composition file feed.csv could not be read at
// start-up", naming every line that did not read ("Lines 9 and 12 ..."):
// each unread feed's, and the line the reading stopped at; for a file that
// could not be read at all, the same without the lines.
std::string unread_feed_file(const Store& store) {
    const std::string file = "the feed composition file feed.csv could not be read at start-up";
    // With no line to name, the phrase opens the sentence, so its first letter is made a capital.
    if (store.feed_unread_line <= 0) return "T" + file.substr(1);
    std::vector<int> lines;
    for (const feed_type& f : held_feeds(store))
        if (f.unread_line > 0) lines.push_back(f.unread_line);
    // Adds the line where the reading stopped unless one of the held feeds already stands for it.
    // The list therefore has at least one entry from here on.
    if (!unread_line_held(store)) lines.push_back(store.feed_unread_line);
    constexpr std::size_t named = 10;
    std::string text = lines.size() == 1 ? "Line " : "Lines ";
    // " and " comes before the last line only when that line is among the ten named. With twelve
    // unread lines, ten are parted by commas and " and 2 more" closes the list.
    for (std::size_t k = 0; k < lines.size() && k < named; ++k) {
        if (k > 0) text += k + 1 == lines.size() ? " and " : ", ";
        text += std::to_string(lines[k]);
    }
    if (lines.size() > named) text += " and " + std::to_string(lines.size() - named) + " more";
    return text + " of " + file;
}

// The unread feeds' lines, each with its column and why, after a line end;
// "" when the table holds none.
std::string unread_feed_reasons(const Store& store) {
    const std::string lines = unread_feed_lines(held_feeds(store));
    return lines.empty() ? lines : "\r\n" + lines;
}

// Both save_feed and delete_feed call this before they change anything, as writing a partial table
// would replace a file that holds more than the table does.
void refuse_partial_feed_table(const Store& store) {
    if (store.feed_table_partial) throw FileError(feed_table_partial_message(store));
}

}  // namespace

std::string feed_table_partial_message(const Store& store) {
    // Also decides the wording below: with reasons listed, several lines may be in play, so the
    // line from which feeds would be lost is given by number and not as "that line".
    const std::string reasons = unread_feed_reasons(store);
    std::string why = ", so the feeds are shown read-only and the file is left as it is.";
    // A table that stops before the line: the feeds from there on would go.
    if (store.feed_unread_line > 0 && !unread_line_held(store))
        why = ", so the feeds are shown read-only: saving them would lose every feed from " +
              (reasons.empty() ? std::string("that line") : "line " + std::to_string(store.feed_unread_line)) + " on.";
    return unread_feed_file(store) + why + reasons +
           "\r\nCorrect the file and restart the Kornelvane application to edit the feeds.";
}

std::string plans_need_whole_feed_table_message(const Store& store) {
    return unread_feed_file(store) +
           ", so the feed sequence plans, which name their feeds by their place in that file, are shown read-only." +
           unread_feed_reasons(store) + "\r\nCorrect the file and restart the Kornelvane application to edit the plans.";
}

FeedSaveResult save_feed(Store& store, const FeedLibraryFiles& files, int target, const feed_type& feed) {
    refuse_partial_feed_table(store);
    FeedSaveResult r;
    // store_feed changes the shared table before the file is written, so the whole table and its
    // size are kept for the way back.
    const FeedTable before = store.feedT;
    const int before_size = store.feed_size;
    r.position = store_feed(store, target, feed);
    try {
        r.notice = save_feed_table(files.feed_file(), store.feedT, store.feed_size, '.', store.feed_file_read);
        // The two failures below end differently. When the file changed on disk, the store is put
        // back and the error goes on to the caller. After any other Error the feed stays in the
        // store, and the caller learns of it through `written` and `failure`.
        r.written = true;
    } catch (const FileChangedOnDisk&) {
        // The file holds what the table does not: nothing changes.
        store.feedT = before;
        store.feed_size = before_size;
        throw;
    } catch (const Error& e) {
        r.written = false;
        r.failure = e.what();
    }
    return r;
}

std::string feed_not_written_message(const std::string& failure) {
    return failure + "\r\nThe feed composition is kept for this session only; save it again once feed.csv can be written.";
}

// All refusals come before the first write: a number out of range, a built-in feed, a partial
// table, a feed in use, and a file changed on disk. The shared feed table is replaced only once
// the writing is done.
std::string delete_feed(Store& store, const FeedLibraryFiles& files, int k) {
    if (k < 1 || k > store.feed_size) throw RangeError("There is no feed composition #" + std::to_string(k));
    if (feed_is_builtin(k)) throw Error("The built-in feed compositions cannot be deleted.");
    refuse_partial_feed_table(store);

    PlanTable plans;
    int plan_count = 0;
    read_plans_taking_changes(store, files.plans_file(), plans, plan_count);
    // Taken after the plans were read, so it describes the file those plans came from. It is a
    // copy, which leaves the store's record alone until the plans are saved. Without bytes there
    // is no plans file to keep in step, and none is written.
    FileAsRead plans_read = store.plans_file_read;
    const bool have_plans = plans_read.bytes.has_value();
    if (const auto users = plans_using_feed(plans, plan_count, k); !users.empty())
        throw Error(feed_used_message(plans, users));
    renumber_plan_feeds(plans, plan_count, k);

    // The new table, built beside the shared one.
    FeedTable table = store.feedT;
    // Moves up from k + 1, so each feed is copied before its place is overwritten: with k = 12 of
    // 15 feeds, 13 goes to 12, 14 to 13 and 15 to 14. The old place 15 is not cleared; the smaller
    // size leaves it out.
    for (int p = k + 1; p <= store.feed_size; ++p) table[p - 1] = table[p];
    const int size = store.feed_size - 1;

    // Neither file is written when either changed on disk since it was read.
    check_unchanged_since_read(store.feed_file_read, files.feed_file());
    // Checked before feed.csv is written. Found out later, a changed plans file would meet a feed
    // table whose numbers had already shifted.
    check_unchanged_since_read(plans_read, files.plans_file());
    // The file as it is, to be put back should the plans file fail.
    const FileAsRead feed_read = store.feed_file_read;
    // Stays empty when feed.csv cannot be read; the old table is then written from the store
    // should it have to come back.
    std::optional<std::string> before;
    try {
        before = read_file(files.feed_file());
    } catch (const Error&) {
    }
    // If this throws, the plans file is untouched and the store still holds the old table.
    std::string notice = save_feed_table(files.feed_file(), table, size, '.', store.feed_file_read);
    if (have_plans) {
        try {
            const std::string plans_notice = save_plans(files.plans_file(), plans, plan_count, plans_read);
            if (!plans_notice.empty()) notice += (notice.empty() ? "" : "\r\n") + plans_notice;
        } catch (const Error&) {
            // Keep the two files in step: put the old table back.
            try {
                // The bytes read before are preferred, since they bring the file back exactly.
                // Otherwise store.feedT serves, which is still the table with feed k in it.
                if (before)
                    write_file_atomic(files.feed_file(), *before);
                else
                    (void)save_feed_table(files.feed_file(), store.feedT, store.feed_size);
                // The record of the file as read goes back together with its content, so that
                // later checks for a change on disk compare with the restored file.
                store.feed_file_read = feed_read;
            } catch (const Error&) {
            }
            // Passes on the error from saving the plans. An error while putting the old table back
            // is caught above and does not take its place.
            throw;
        }
        store.plans_file_read = plans_read;
    }
    // From here on no file is written, so the store changes only when both files agree with it.
    // The number of plans is the one read from the plans file at the start of this deletion.
    store.feedT = std::move(table);
    store.feed_size = size;
    store.sequence_size = plan_count;
    return notice;
}

}  // namespace kv
