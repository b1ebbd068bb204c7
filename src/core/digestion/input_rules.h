#pragma once
// The rules behind the edits of the nine control-parameter panels: the key
// filters, filling a panel from the parameters or their defaults, writing it
// back (Apply), the residual feed fraction, the derived retention shares and
// the conditions that enable each panel's Apply button. The window only
// moves texts between its edits and these functions.
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "digestion/control_params.h"

namespace kv::digestion {

// The texts of the control-parameter edits, by number 1..92 (81..84 stay
// empty: they have no edit).
class EditTexts {
public:
    std::string& operator[](int n);
    const std::string& operator[](int n) const;
    bool operator==(const EditTexts&) const = default;

private:
    std::array<std::string, control_count> t_;
};

// ---- key filters

struct KeyFilter {
    double min, max;  // inclusive
    int decimals;     // digits allowed after the decimal separator
};
const KeyFilter& key_filter(KeyFilterKind kind);

// The text an edit would hold after typing `key` over its selection
// [sel_start, sel_start + sel_length) (with no selection, at the caret
// sel_start).
std::string text_after_key(std::string_view text, int sel_start, int sel_length, char key);

// Whether a typed character is kept: backspace (8) always; otherwise only a
// digit or the locale's decimal separator, and only when the resulting text
// converts, has no more decimals than allowed and lies within the bounds.
bool key_accepted(KeyFilterKind kind, std::string_view text, int sel_start, int sel_length, char key,
                  char decimal_separator);
// The same judged on the text that typing `key` would leave (an edit that
// knows it already).
bool proposed_text_accepted(KeyFilterKind kind, std::string_view proposed, char key, char decimal_separator);

// ---- texts that did not come through the keyboard (a project file)

// Why a text could not stand in edit n as the panel uses it: a character its
// key filter refuses (a sign, an exponent, a letter, a second separator), a
// value outside the filter's bounds, or an empty text where the panel needs
// a number (every edit but the meal interval, 86, which may be ""). "" when
// it can stand.
// Blanks around the number are allowed (the fills of the feeding pattern
// right-align their numbers) and the digits after the separator are not
// counted (fills show more of them than some filters let one type). The
// derived edits 69, 79 and 80 are not judged: their texts are recomputed.
// The bounds it names are written with decimal_separator, the window's.
std::string edit_text_refusal(int n, std::string_view text, char decimal_separator);
// The same for a multiplier text, which may also be blank.
std::string multiplier_text_refusal(std::string_view text, char decimal_separator);

// ---- texts that keep every digit of a value (project files)

// A panel shows its values rounded to the digits of its format, while the
// parameters keep every digit (the defaults, a fresh window's values). An
// exact text keeps them: it has more digits after the separator than one can
// type into the edit, and it reads as the decimal number it writes, shifted
// for the edits that show a value x100 or x1000 (so 0.5929648 in a feed
// fraction is 0.005929648, which the quotient 0.5929648 / 100 of a typed
// text may miss).

// Whether two values are the same to the last bit (a text "gives its value
// back" only then).
inline bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
// The digits after the decimal separator ("." or ",") of a text; 0 without one.
int decimals_of(std::string_view text);
// The digits one can type after the separator of edit n (those its fill
// shows for an edit without key filter).
int typed_decimals(int n);
// The value of a text of edit n: an exact text as above, any other text as
// its Apply stores it (stored_value). Throws ConversionError.
double held_value(int n, std::string_view text);
// An exact text of value v for edit n (decimal form, the given separator),
// or the text an Apply stores as v when that is shorter; "" for the meal
// interval (86) at -1 and for a value that is not finite.
std::string exact_text(int n, double value, char decimal_separator);

// ---- fill and Apply

// Sets the texts of a panel's edits from the current values (defaults false)
// or from the defaults of configuration p. The feed panel's fill ends with
// the residual computed from the fractions just shown.
void fill_panel(const param_species& p, Panel panel, bool defaults, EditTexts& texts, char decimal_separator);

// Writes a panel back into configuration p: every edit converted first, then
// all stored, so a text that does not convert (ConversionError naming the
// edit) stores nothing. The feed panel first recomputes its residual from the
// other fractions into texts[69] and stores that.
void apply_panel(param_species& p, Panel panel, EditTexts& texts, char decimal_separator);

// Puts the defaults of a panel's parameters into configuration p exactly
// (the derived residual and shares included), as a fresh window has them;
// filling the panel from the values then shows the default texts. Applying
// those texts instead would store their rounding.
void restore_defaults(param_species& p, Panel panel);

// ---- derived values and Apply conditions

// FeedRes: 1 - the sum over the feed fractions 56..68 of ("0" + trimmed
// text) / 100; an empty edit counts as 0. Throws ConversionError.
double FeedRes(const EditTexts& texts);
struct FeedResidual {
    double r = 0;
    std::string text;    // r x 100, "%3.2f" when negative, "%2.4f" otherwise
    bool apply_enabled;  // r >= 0
    // What the residual edit shows while one types: the text, but nothing
    // while a fraction is empty or not a number (the residual is not known)
    // or while the residual is negative (no share of a feed is): the line
    // beside Apply says why.
    std::string shown;
};
FeedResidual FeedResBeirColor(const EditTexts& texts, char decimal_separator);

struct DerivedShares {
    // "%3.2f"; nothing where a share it is computed from is empty or not a
    // number, or where it would be negative: the edit never shows a share
    // that cannot be.
    std::string si2_text, lic_text;
    double lic = 0;      // the large intestine's share, NaN when not computed
    bool apply_enabled;  // 75..78 and 92 convert and neither share is negative
};
// MRTLICBeirColor: the second small-intestine share 100 - SI1 and the large
// intestine's 100 - stomach - small intestine. The Apply button is disabled
// also while the retention time (75) or the delay (92) does not convert:
// every edit of the panel judges it as one types.
DerivedShares MRTLICBeirColor(const EditTexts& texts, char decimal_separator);

// Whether a panel's Apply button is enabled after a change of one of its
// edits: no edit empty (plain panels); residual not negative and no edit
// empty (feed panel); valid pattern (below).
bool plain_panel_complete(const EditTexts& texts, Panel panel);
bool feed_panel_applicable(const EditTexts& texts);

// The feeding-pattern panel is valid when no edit but the meal interval (86)
// is empty, every text converts and the morning plus evening proportions
// (90 + 91, in %) do not exceed 100. While valid each change is stored at
// once (as PatternApply converts it); an invalid panel stores nothing.
bool pattern_panel_valid(const EditTexts& texts);
bool pattern_changed(param_species& p, const EditTexts& texts);

// The multiplier Apply button: none of the four texts blank after trimming.
bool multipliers_complete(const std::array<std::string, 4>& texts);

}  // namespace kv::digestion
