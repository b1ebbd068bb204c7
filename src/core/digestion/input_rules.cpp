/*
 * Turns the texts of the parameter edits into stored values and back, and decides which texts and
 * keys are acceptable. Fills format values into an EditTexts; applying converts those texts and
 * writes them into a param_species. The remaining feed fraction and the retention shares are
 * computed from the texts, not from the stored parameters, so they follow what is being typed.
 * Typed keys and whole texts are judged against the same table of bounds. A second pair of
 * functions, exact_text and held_value, carries values through text without losing digits.
 */
#include "digestion/input_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"

namespace kv::digestion {
namespace {

// Strips every character up to the space, tabs and line breaks included. The cast to unsigned char
// keeps bytes above 127 from comparing as negative and being stripped too. The result is a view
// into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Maps the 1-based parameter number to the 0-based array index, and throws for a number outside
// the range before the array is touched.
std::size_t check(int n) {
    if (n < 1 || n > control_count)
        throw RangeError("Control parameter " + std::to_string(n) + " outside 1.." + std::to_string(control_count));
    return static_cast<std::size_t>(n - 1);
}

bool converts(std::string_view text) {
    try {
        strtofloatSajat(text);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

}  // namespace

std::string& EditTexts::operator[](int n) { return t_[check(n)]; }
const std::string& EditTexts::operator[](int n) const { return t_[check(n)]; }

const KeyFilter& key_filter(KeyFilterKind kind) {
    // Each entry gives the minimum, the maximum and the decimals. The entries are static because
    // callers receive references to them.
    static const KeyFilter rates{0, 100, 5}, absorption{0, 100, 5}, feed{0, 99.9999, 4}, phytase{0, 9999, 0},
        weight{0, 999, 2}, mrt{1, 99, 2}, pattern{0, 999999, 1}, multiplier{0, 10, 2};
    switch (kind) {
        case KeyFilterKind::rates: return rates;
        case KeyFilterKind::absorption: return absorption;
        case KeyFilterKind::feed: return feed;
        case KeyFilterKind::phytase: return phytase;
        case KeyFilterKind::weight: return weight;
        case KeyFilterKind::mrt: return mrt;
        case KeyFilterKind::pattern: return pattern;
        case KeyFilterKind::multiplier: return multiplier;
        case KeyFilterKind::none: break;
    }
    throw RangeError("An edit without key filter");
}

std::string text_after_key(std::string_view text, int sel_start, int sel_length, char key) {
    const auto n = static_cast<int>(text.size());
    // A selection outside the text is pulled back into it, and a negative length counts as none.
    // Typing 7 over two characters from position 1 of "12.5" gives "1" + "7" + "5", so "175".
    const int start = std::clamp(sel_start, 0, n);
    const int end = std::clamp(start + std::max(sel_length, 0), start, n);
    std::string out(text.substr(0, static_cast<std::size_t>(start)));
    out += key;
    out += text.substr(static_cast<std::size_t>(end));
    return out;
}

bool key_accepted(KeyFilterKind kind, std::string_view text, int sel_start, int sel_length, char key,
                  char decimal_separator) {
    return proposed_text_accepted(kind, text_after_key(text, sel_start, sel_length, key), key, decimal_separator);
}

bool proposed_text_accepted(KeyFilterKind kind, std::string_view after, char key, char decimal_separator) {
    // Backspace passes before the text is looked at, so a text that is out of bounds or does not
    // convert can still be shortened.
    if (key == 8) return true;
    if (!(key >= '0' && key <= '9') && key != decimal_separator) return false;
    const KeyFilter& f = key_filter(kind);
    double v = 0;
    try {
        v = strtofloatSajat(after);
    } catch (const ConversionError&) {
        return false;
    }
    // In "12.345" the separator is at 2 and the size is 6, which makes 6 - 2 - 1 = 3 decimals. A
    // text without a separator skips the test.
    const auto sep = after.find(decimal_separator);
    if (sep != std::string::npos && static_cast<int>(after.size() - sep - 1) > f.decimals) return false;
    return v >= f.min && v <= f.max;
}

namespace {

// The shortest text of v, with decimal_separator.
std::string shortest(double v, char decimal_separator) {
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough and
    // the error code needs no test.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return with_decimal_separator(std::string(buf, r.ptr), decimal_separator);
}

// Returns the reason for a refusal, or an empty string when the text can stand. The character scan
// comes before the conversion so that signs and exponents, which a number parser may accept, are
// refused by name.
std::string text_refusal(KeyFilterKind kind, std::string_view text, bool may_be_empty, char decimal_separator) {
    const std::string_view t = trim(text);
    if (t.empty()) return may_be_empty ? "" : "an empty text is not a number";
    int separators = 0;
    for (char c : t) {
        // Point and comma share one count, whatever the window's separator is, so "1,2.3" is
        // refused at the point.
        if (c == '.' || c == ',') {
            if (++separators > 1) return "more than one decimal separator";
        } else if (c < '0' || c > '9') {
            return std::string("the character '") + c + "' cannot be typed into the edit";
        }
    }
    double v = 0;
    if (!parse_decimal(text, v)) return "not a number";  // as the Apply converts it, blanks and all
    const KeyFilter& f = key_filter(kind);
    if (v < f.min || v > f.max)
        return "outside " + shortest(f.min, decimal_separator) + " to " + shortest(f.max, decimal_separator);
    return "";
}

}  // namespace

std::string edit_text_refusal(int n, std::string_view text, char decimal_separator) {
    const ControlParam& c = control_param(n);
    if (!c.shown) return "the parameter has no edit";
    if (c.filter == KeyFilterKind::none || n == 79 || n == 80) return "";
    // Only a text with no characters passes here; blanks alone go on to text_refusal, which
    // refuses them.
    if (n == 86 && text.empty()) return "";  // no regular meal (stored as -1)
    return text_refusal(c.filter, text, false, decimal_separator);
}

std::string multiplier_text_refusal(std::string_view text, char decimal_separator) {
    return text_refusal(KeyFilterKind::multiplier, text, true, decimal_separator);
}

int decimals_of(std::string_view text) {
    const auto at = text.find_first_of(".,");
    if (at == std::string_view::npos) return 0;
    int d = 0;
    // Counting stops at the first character that is not a digit, so trailing blanks do not count:
    // "12.50 " has 2.
    for (std::size_t i = at + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++d;
    return d;
}

int typed_decimals(int n) {
    const ControlParam& c = control_param(n);
    if (c.filter != KeyFilterKind::none) return key_filter(c.filter).decimals;
    // Without a filter the precision is read from the format: "%3.2f" gives 2.
    const std::string_view f = c.format;  // "%w.pf"
    int d = 0;
    const auto dot = f.find('.');
    if (dot != std::string_view::npos)
        for (std::size_t i = dot + 1; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) d = d * 10 + (f[i] - '0');
    return d;
}

namespace {

// The power of ten between the stored value and the text: times100 moves the separator 2 digits,
// times1000 3, any other scale none.
int scale_digits(const ControlParam& c) {
    return c.scale == Scale::times100 ? 2 : c.scale == Scale::times1000 ? 3 : 0;
}

// The shortest fixed-form text that reads back as v, its separator moved
// `shift` digits to the right (v x 10^shift written exactly).
std::string shifted_text(double v, int shift, char sep) {
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return {};
    std::string s(buf, r.ptr);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.erase(0, 1);
    auto dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    // Moving digits as characters avoids the rounding of a multiplication. For 0.005 and shift 2,
    // whole goes from "0" to "000" and frac from "005" to "5"; stripping the zeros gives "0.5".
    for (int i = 0; i < shift; ++i) {
        whole += frac.empty() ? '0' : frac.front();
        if (!frac.empty()) frac.erase(0, 1);
    }
    while (whole.size() > 1 && whole.front() == '0') whole.erase(0, 1);
    return (negative ? "-" : "") + whole + (frac.empty() ? "" : sep + frac);
}

}  // namespace

double held_value(int n, std::string_view text) {
    const ControlParam& c = control_param(n);
    const int shift = scale_digits(c);
    // The number of decimals decides how a text is read, so exact_text must write more than
    // typed_decimals to reach the exponent path. With times100 and 4 typed decimals, "12.34567" is
    // read as "12.34567e-2", which is 0.1234567.
    if (shift == 0 || decimals_of(text) <= typed_decimals(n)) return stored_value(n, text);
    // Read as the decimal it writes: the digits with the exponent of the
    // scale, rounded once.
    std::string t(trim(text));
    // The blanks must be gone by now, or one would stand between the number and its exponent.
    t += shift == 2 ? "e-2" : "e-3";
    return strtofloatSajat(t);
}

std::string exact_text(int n, double value, char sep) {
    const ControlParam& c = control_param(n);
    if ((n == 86 && value == -1) || !std::isfinite(value)) return "";
    std::string t = shifted_text(value, scale_digits(c), sep);
    if (t.empty()) return t;
    double back = 0;
    // The short text is kept only if reading it back gives the same bits; a nearly equal value is
    // not enough.
    if (parse_decimal(t, back) && same_bits(held_value(n, t), value)) return t;
    // A short text of a scaled value that its quotient misses: written with
    // one more digit than one can type, it reads as the decimal it writes.
    if (t.find(sep) == std::string::npos) t += sep;
    while (decimals_of(t) <= typed_decimals(n)) t += '0';
    // With 4 typed decimals "12.5" has become "12.50000", whose fifth digit sends a scaled
    // parameter down the exponent path of held_value.
    return t;
}

void fill_panel(const param_species& p, Panel panel, bool defaults, EditTexts& texts, char decimal_separator) {
    for (int n : panel_file_edits(panel)) {
        if (n == 69) continue;  // the residual is computed below
        const double v = defaults ? control_default(p, n) : control_value(p, n);
        texts[n] = display_text(n, v, decimal_separator);
    }
    if (panel == Panel::Feed) texts[69] = FeedResBeirColor(texts, decimal_separator).text;
}

void apply_panel(param_species& p, Panel panel, EditTexts& texts, char decimal_separator) {
    if (panel == Panel::Feed) texts[69] = FeedResBeirColor(texts, decimal_separator).text;
    // Converted values wait here, so that a text failing late in the panel cannot leave the
    // earlier parameters already changed.
    std::vector<std::pair<int, double>> values;
    for (int n : panel_file_edits(panel)) {
        try {
            values.emplace_back(n, stored_value(n, texts[n]));
        } catch (const ConversionError& e) {
            throw ConversionError(std::string(e.what()) + " (" + std::string(control_param(n).label) + ")");
        }
    }
    for (auto [n, v] : values) control_value(p, n) = v;
}

void restore_defaults(param_species& p, Panel panel) {
    for (int n : panel_file_edits(panel)) control_value(p, n) = control_default(p, n);
}

double FeedRes(const EditTexts& texts) {
    double sum = 0;
    for (int n = 56; n <= 68; ++n) {
        // The leading "0" makes an empty text read as 0 and ".5" as 0.5. Fractions of 60 and 30
        // with the others empty leave 1 - 0.9 = 0.1.
        std::string t = "0";
        t += trim(texts[n]);
        sum += strtofloatSajat(t) / 100;
    }
    return 1 - sum;
}

FeedResidual FeedResBeirColor(const EditTexts& texts, char decimal_separator) {
    FeedResidual f;
    f.r = FeedRes(texts);
    f.text = format_float(f.r < 0 ? "%3.2f" : "%2.4f", f.r * 100, decimal_separator);
    f.apply_enabled = f.r >= 0;
    bool complete = true;
    // FeedRes counts an empty text as 0, so each text is tested again here without the added "0".
    for (int n = 56; n <= 68; ++n) complete = complete && converts(texts[n]);
    f.shown = complete && f.apply_enabled ? f.text : std::string();
    return f;
}

DerivedShares MRTLICBeirColor(const EditTexts& texts, char decimal_separator) {
    // NaN stands for a text that does not convert. It carries through the subtractions, and since
    // NaN >= 0 is false, the share that depends on it gets no text.
    auto value = [&](int n) { return converts(texts[n]) ? strtofloatSajat(texts[n]) : NAN; };
    const double si2 = 100 - value(78), lic = 100 - value(76) - value(77);
    auto shown = [&](double share) {
        return share >= 0 ? format_float("%3.2f", share, decimal_separator) : std::string();  // not for NaN either
    };
    // The comparisons with 0 also fail for NaN and so cover 76 to 78; only 75 and 92 need a
    // conversion test of their own.
    return {shown(si2), shown(lic), lic, converts(texts[75]) && converts(texts[92]) && si2 >= 0 && lic >= 0};
}

bool plain_panel_complete(const EditTexts& texts, Panel panel) {
    for (int n : panel_file_edits(panel))
        if (texts[n].empty()) return false;
    return true;
}

bool feed_panel_applicable(const EditTexts& texts) {
    double r = 0;
    try {
        r = FeedRes(texts);
    } catch (const ConversionError&) {
        return false;
    }
    if (r < 0) return false;
    // Needed besides the sum, in which an empty fraction passes as 0.
    for (int n = 56; n <= 68; ++n)
        if (texts[n].empty()) return false;
    return true;
}

bool pattern_panel_valid(const EditTexts& texts) {
    for (int n : panel_file_edits(Panel::Pattern)) {
        if (texts[n].empty()) {
            if (n != 86) return false;
        } else if (!converts(texts[n])) {
            return false;
        }
    }
    // The loop above has returned for any text that does not convert, so this conversion cannot
    // meet one. Shares of 60 and 40 pass, 60 and 41 do not.
    auto value = [&](int n) { return texts[n].empty() ? 0.0 : strtofloatSajat(texts[n]); };
    return value(90) + value(91) <= 100;
}

bool pattern_changed(param_species& p, const EditTexts& texts) {
    // The whole panel is checked first because the loop below stores each value as soon as it is
    // converted.
    if (!pattern_panel_valid(texts)) return false;
    for (int n : panel_file_edits(Panel::Pattern))
        control_value(p, n) = stored_value(n, texts[n]);  // an empty interval stores -1
    return true;
}

// Tests only for blank texts; whether a text is a number within bounds is left to
// multiplier_text_refusal.
bool multipliers_complete(const std::array<std::string, 4>& texts) {
    for (const auto& t : texts)
        if (trim(t).empty()) return false;
    return true;
}

}  // namespace kv::digestion
