#pragma once
// Editing rules of the feed composition editor, free of any window:
//
//   feed_edits            the 56 numeric edits: control name, row caption,
//                         feed field, display format and key filter
//   feed_key_accepts      the key filters (contents, minerals, digestibilities)
//   feed_form             a feed as the edits show it
//   derived_values        organic matter and residue shown beside the edits,
//                         and whether the feed may be saved
//   form_energies         pig and poultry energy of the edits as they stand
//   shown_energies        the same, or none while the values are refused
//   feed_from_form        the edits converted and checked, all or nothing
//   store_feed            put a feed into the table (replace or append)
//   FeedUsed              whether any plan names a feed
//   renumber_plan_feeds   plan feed numbers after a feed was removed
//   FeedChange            what the editor wrote, and which plans' diets and
//                         which fits it touched (follow_feed_change)
//   save_feed, delete_feed  the table operations with their files
//
// Feeds 1 to builtin_feed_count are the built-in ones: only their name may
// change, and they cannot be deleted. The table holds at most max_feed_size
// feeds.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/errors.h"
#include "app/feed_type.h"
#include "app/plan.h"
#include "app/store.h"
#include "feeds/energy.h"
#include "feeds/feed_file.h"

namespace kv {

inline constexpr int builtin_feed_count = 17;

// Filters of the numeric edits, by what they hold.
enum class FeedKeyFilter {
    content,        // DM, ash, fat, protein, starch, sugars: 0..999, 1 decimal
    mineral,        // Ca, P, amino acids, fatty acids: 0..100, 2 decimals
    digestibility,  // digestibilities and fatty acids of lipid: 0..100, 1 decimal
};
struct FeedKeyLimits {
    double upper;
    int decimals;
};
FeedKeyLimits feed_key_limits(FeedKeyFilter f);

// Whether a typed character goes into an edit: only digits and the decimal
// separator are typed, and `proposed` (the text the edit would then hold)
// must convert, keep within the filter's decimals and lie in 0..upper.
// Backspace and editing keys are not characters and always pass.
bool feed_key_accepts(FeedKeyFilter f, char typed, std::string_view proposed, char decimal_separator);

struct FeedEdit {
    std::string_view name;     // control name, e.g. "EditDM1"
    std::string_view caption;  // what the value is, e.g. "Dry matter"
    FeedField field;
    std::string_view format;  // "%5.1f" or "%5.2f"
    FeedKeyFilter filter;
};
inline constexpr int feed_edit_count = 56;
// Every field of feed_type except the organic matter (derived from DM and
// ash), in record order.
extern const std::array<FeedEdit, feed_edit_count> feed_edits;
// Position of an edit in feed_edits; throws RangeError for an unknown name.
int feed_edit_index(std::string_view name);

// The texts of the name edit and of the numeric edits (feed_edits order).
struct FeedForm {
    std::string name;
    std::array<std::string, feed_edit_count> values;

    std::string& operator[](std::string_view edit_name) { return values[feed_edit_index(edit_name)]; }
    const std::string& operator[](std::string_view edit_name) const {
        return values[feed_edit_index(edit_name)];
    }
};
FeedForm feed_form(const feed_type& feed, char decimal_separator);

// Organic matter (DM - ash) and residue (the organic matter as shown minus
// fat, protein, starch and sugars), formatted as "%5.1f"; saving is allowed
// only when neither is negative. Otherwise `refusal` says why, with the
// numbers, and `refusal_edit` names the derived edit that shows the negative
// value ("EditOM1" or "EditRE1"). Throws ConversionError when one of the six
// contents does not convert.
struct DerivedFeedValues {
    double organic_matter = 0, residue = 0;
    std::string organic_matter_text, residue_text;
    bool save_allowed = false;
    std::string refusal, refusal_edit;
};
DerivedFeedValues derived_values(const FeedForm& form, char decimal_separator);

// Energy values from the six contents and three digestibilities as typed.
// Throws ConversionError when one of them does not convert.
struct FeedEnergies {
    PigEnergy pig;
    PoultryEnergy poultry;
};
FeedEnergies form_energies(const FeedForm& form, const EnergyCoefficients& coef);

// A value of the form that cannot be stored: which edit, and why.
struct FeedFormError : Error {
    FeedFormError(std::string edit, const std::string& message) : Error(message), edit_name(std::move(edit)) {}
    std::string edit_name;
};
// Converts every edit into a feed. The name is trimmed and keeps every
// character (feed.csv quotes a name holding ";" or quotes; a line break
// becomes a space); the organic matter is the one shown. Throws
// FeedFormError, before anything is stored, for an empty name, a value that
// does not convert or lies outside its filter's range, or a negative
// organic matter or residue (DerivedFeedValues::refusal).
// `loaded` is the feed the form was loaded (or cloned) from, when there is
// one: the name and every value whose edit still shows what that feed showed
// keep that feed's own text and number (a lysine of 16.875 shown as 16.88
// stays 16.875), and the result keeps its line as read (feed_type::
// line_read), so saving writes back whatever the form did not change. When
// a value of the composition changed, the columns of that line that hold
// what the editor derives from it (GE, DE G, ME G and NE G, the energy
// values for growing pigs from the digestibilities it edits, as the labels
// show them; the residue and its digestibility, "%5.1f") take the derived
// values where they no longer hold them at their own decimals; the sow
// ("S") columns stay.
feed_type feed_from_form(const FeedForm& form, char decimal_separator, const feed_type* loaded = nullptr);

// Why the form as typed cannot be saved (the FeedFormError that
// feed_from_form would throw, as text and edit name); an empty reason when
// it can. The editor shows it beside its Save button as the user types.
struct FeedSaveRefusal {
    std::string reason, edit_name;
};
FeedSaveRefusal feed_save_refusal(const FeedForm& form, char decimal_separator);

// The energy values to show beside the edits: form_energies while the
// values as typed can be saved, none while they are refused (a value that
// is not a number or lies out of range, a negative organic matter or
// residue): the energy of a feed that cannot exist would mislead. The name
// plays no part.
std::optional<FeedEnergies> shown_energies(const FeedForm& form, const EnergyCoefficients& coef,
                                           char decimal_separator);

// "The number of different feed compositions is limited to 100."
std::string feed_limit_message();
inline constexpr std::string_view feed_delete_question = "Do you wish to delete the selected feed composition?";
inline constexpr std::string_view feed_cancel_question = "Do you cancel the pending modifications?";

inline bool feed_is_builtin(int n) { return n >= 1 && n <= builtin_feed_count; }

// Puts the feed at position `target` (1..feed_size), or appends it when
// target is 0. Returns its position. A full table or a bad target throws
// RangeError and changes nothing.
int store_feed(Store& store, int target, const feed_type& feed);

// The plans (their positions, in order) that name feed pF as their first,
// second or third diet (fields 3, 4 and 15). A feed number that is not a
// whole number throws ConversionError.
std::vector<int> plans_using_feed(const PlanTable& plans, int sequence_size, int pF);
// Whether any plan names feed pF (plans_using_feed is not empty).
bool FeedUsed(const PlanTable& plans, int sequence_size, int pF);
// Why a feed that plans use cannot be deleted, naming those plans: "The
// selected feed composition has been used to construct the feed sequence
// plan #7 "Late" and can't be deleted." (several plans: "plans #7 "Late" and
// #9 "Grower""; beyond five, how many more).
std::string feed_used_message(const PlanTable& plans, const std::vector<int>& users);

// After feed k has been removed from the table, every plan feed number
// above k moves down by one, so each plan keeps its diets.
void renumber_plan_feeds(PlanTable& plans, int sequence_size, int k);

// A change the feed editor wrote to feed.csv, for the windows that hold a
// feed table or plans that name feeds by their number. Feeds are numbered
// by their place: a delete moves every later feed down one place, and the
// plans file is rewritten with the plan feed numbers that follow
// (renumber_plan_feeds), so after a delete both files changed.
struct FeedChange {
    enum class Kind { changed, added, deleted };
    Kind kind = Kind::changed;
    int feed = 0;      // the feed changed, added or deleted (for a delete, its place before)
    std::string name;  // its name (after the change; for a delete, as it was)
    // A number of the feed changed: always for a new feed, and for a Save
    // over a feed unless only its name changed. A delete changes no value.
    bool values_changed = true;
    // The change was found in feed.csv when the feed editor read it again
    // (another program wrote it), not made in the editor; a delete then
    // left the plans file as it was.
    bool outside_editor = false;

    // Feed `index` before the change is feed feed_after(index) after it: the
    // same feed at its place now, 0 for the deleted feed.
    int feed_after(int index) const;
    // Whether the plans file was rewritten with it (a delete).
    bool renumbers_plans() const { return kind == Kind::deleted; }
    // Whether the change changed what `plan` feeds: the plan names the feed
    // (as diet 1, 2 or 3) and the feed's values changed. A delete changes no
    // plan's diets: no plan names the deleted feed, and every other feed
    // keeps its values under the number that follows it (renumber_plan_feeds).
    // A feed number that is no whole number names no feed here.
    bool changes_diets(const PlanRow& plan) const;
    // A fit made under plan `index` (of `plans`, the plans after the change,
    // `size` of them) stands under plan fit_plan_after(...) after it: 0 (no
    // plan) when the change changed that plan's diets, for the fit was made
    // under the diets as they were; otherwise the same plan (a feed change
    // moves no plan).
    int fit_plan_after(const PlanTable& plans, int size, int index) const;
};

// What a window says when it could not read feed.csv (or the plans) again
// after `change`: "The feed "Alpha" was changed in the feed editor, and this
// window could not read the feeds again: <why>."
std::string feeds_not_read_again(const FeedChange& change, const std::string& why);

// Whether two feeds hold the same numbers (their names play no part).
bool same_feed_values(const feed_type& a, const feed_type& b);

// After a feed change written by the editor: the remembered plan indexes of
// the store (the last fit's plan of each species and column 7 of the fitted
// rows) follow FeedChange::fit_plan_after, so a fit never stands under a
// plan whose diets are no longer those it was made under. `plans` (`size`
// of them) are the plans after the change.
void follow_feed_change(Store& store, const PlanTable& plans, int size, const FeedChange& change);

// "The feed "Alpha" was deleted in the feed editor" (or "was changed",
// "was added"; "... outside the feed editor" for a change found in
// feed.csv), the start of what a window says about a feed change.
std::string feed_change_sentence(const FeedChange& change);

// What changed between two feed tables (`before`, feeds 1..before_size, and
// `after`), feed by feed at each place, as changes the windows follow as
// after a save in the editor (outside_editor): a feed whose numbers or
// name differ is changed (values_changed when a number does), each feed
// beyond the former table added, and each feed beyond the new one deleted,
// from the last one down, so that every feed number stays where it was.
std::vector<FeedChange> feed_table_changes(const FeedTable& before, int before_size, const FeedTable& after,
                                           int after_size);

// The files of the feed library in a working folder. feed.csv is written
// with "." as its decimal separator whatever the regional settings, as the
// built-in table has it, so that a saved file holds one separator; it reads
// with either.
struct FeedLibraryFiles {
    std::filesystem::path folder;
    std::filesystem::path feed_file() const { return folder / "feed.csv"; }
    std::filesystem::path plans_file() const { return folder / "feedsequenceplans.csv"; }
};

// Reads the plans file (read_plans_taking_changes, which tells the windows
// what another program changed in it) and tells why feed pF cannot be
// deleted (feed_used_message), or nothing when no plan names it; a missing
// file names none. Sets store.sequence_size to the plans read. A malformed
// file throws (RangeError, ConversionError).
std::string feed_used_reason(Store& store, const FeedLibraryFiles& files, int pF);
// Whether a plan of the plans file names feed pF (feed_used_reason says so).
bool FeedUsed(Store& store, const FeedLibraryFiles& files, int pF);

// follow_feed_change with the plans of the plans file, read only when the
// change changed a feed's values (read_plans_taking_changes); a plans file
// that is missing or does not read feeds no feed, and nothing follows.
void follow_feed_change(Store& store, const FeedLibraryFiles& files, const FeedChange& change);

// While feed.csv was not read whole at start-up (store.feed_table_partial)
// the table holds only part of the file: the feed editor and the plan
// editor then only show what they hold, and these sentences tell the user
// why.
std::string feed_table_partial_message(const Store& store);
std::string plans_need_whole_feed_table_message(const Store& store);

// Stores the feed (store_feed) and writes feed.csv. Returns the position.
// When the file cannot be written, the table keeps the change, `written` is
// false and `failure` says why (the writer's message). While the table was not read whole, throws FileError
// (feed_table_partial_message) and changes nothing. When feed.csv changed
// on disk since the table was read (store.feed_file_read), throws
// FileChangedOnDisk and changes nothing, in the table or the file.
// `notice` is what the save says when feed.csv held lines in two encodings
// and is written in one now (write_text_file), "" otherwise.
struct FeedSaveResult {
    int position = 0;
    bool written = false;
    std::string failure;
    std::string notice;
};
// What the editor tells when feed.csv could not be written: the cause, and
// that the feed is kept for this session only.
std::string feed_not_written_message(const std::string& failure);
FeedSaveResult save_feed(Store& store, const FeedLibraryFiles& files, int target, const feed_type& feed);

// Deletes feed k (not built-in, named by no plan): later feeds move down,
// the plan feed numbers follow (renumber_plan_feeds) and both files are
// rewritten; the plans file is read as read_plans_taking_changes reads it
// (store.sequence_size then counts its plans). The table changes only when
// both files were written; otherwise the feed file is put back as it was, byte for
// byte, and FileError is thrown. A built-in or used feed throws Error and
// changes nothing, as does a table that was not read whole (FileError), and
// a feed.csv or plans file that changed on disk since it was read
// (FileChangedOnDisk: neither file is written). Returns what the saves say of files that held lines in two encodings and
// are written in one now, one line each; "" otherwise.
std::string delete_feed(Store& store, const FeedLibraryFiles& files, int k);

}  // namespace kv
