/*
 * Reads decimal numbers by rewriting the text into the one spelling std::from_chars takes.
 * parse_decimal does all the reading and reports failure as false; strtofloatSajat turns that into
 * a ConversionError, strtofloatSajatDigest catches blank text first, and same_number compares two
 * results. locale_decimal_separator_is_dot stands apart and asks the C locale.
 */
#include "app/number_parse.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <system_error>

#include "app/errors.h"

namespace kv {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void fail(std::string_view s) {
    throw ConversionError("'" + std::string(s) + "' is not a valid floating point value");
}

}  // namespace

// "-12,5e3" is rebuilt as "012.5e3" with the sign held aside. `out` is assigned only just before
// returning true.
bool parse_decimal(std::string_view s, double& out) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    // from_chars takes no leading '+', so the sign is removed here and applied to the result,
    // which also makes "-0" give -0.0.
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    // Normalised text for from_chars: digits, one ".", exponent. A leading
    // zero keeps ".5" valid for from_chars and changes no value. Short texts
    // (every number of a data file) are built on the stack.
    char small[64];
    std::string large;
    // Only the leading zero is added to what the input holds, so n + 3 leaves room to spare.
    const bool fits = n + 3 <= sizeof small;
    if (!fits) large.reserve(n + 3);
    std::size_t len = 0;
    const auto put = [&](char c) {
        if (fits)
            small[len] = c;
        else
            large += c;
        ++len;
    };
    put('0');
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < n && is_digit(s[i])) put(s[i++]), ++int_digits;
    if (i < n && (s[i] == '.' || s[i] == ',')) {
        ++i;
        // The point is written only before a digit, so "5." becomes "05".
        if (i < n && is_digit(s[i])) put('.');
        while (i < n && is_digit(s[i])) put(s[i++]), ++frac_digits;
    }
    if (int_digits + frac_digits == 0) return false;
    std::size_t exp_at = std::string_view::npos;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        // This is a position in the rebuilt text, not in `s`.
        exp_at = len;
        put('e');
        if (i < n && (s[i] == '+' || s[i] == '-')) put(s[i++]);
        std::size_t exp_digits = 0;
        while (i < n && is_digit(s[i])) put(s[i++]), ++exp_digits;
        if (exp_digits == 0) return false;
    }
    while (i < n && s[i] == ' ') ++i;
    // A second separator ends up here: "1,234.5" stops at the point and is refused.
    if (i != n) return false;

    const std::string_view text = fits ? std::string_view(small, len) : std::string_view(large);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars gives this same error for too large and too small, and leaves `value` alone.
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is an error. Decide by the
        // sign of the decimal exponent of the leading significant digit.
        long long exponent = 0;
        if (exp_at != std::string_view::npos) {
            const std::string_view es = text.substr(exp_at + 1);
            const bool eneg = !es.empty() && es[0] == '-';
            // Growth stops once the exponent reaches 100000, so a very long one cannot overflow.
            for (char c : es)
                if (is_digit(c) && exponent < 100000) exponent = exponent * 10 + (c - '0');
            if (eneg) exponent = -exponent;
        }
        const std::string_view mant = text.substr(0, exp_at);
        const auto dot = mant.find('.');
        const std::size_t lead = mant.find_first_not_of("0.");
        // A mantissa of zeros is zero whatever its exponent.
        if (lead == std::string_view::npos) {
            out = negative ? -0.0 : 0.0;
            return true;
        }
        const long long int_end = dot == std::string_view::npos ? static_cast<long long>(mant.size())
                                                                : static_cast<long long>(dot);
        // "1e-400" is held as "01e-400": int_end 2, lead 1, and 2 - 1 - 400 is negative, so the
        // result is zero. "1e400" gives 401 and fails.
        if (int_end - static_cast<long long>(lead) + exponent < 0) {
            out = negative ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}

double strtofloatSajat(std::string_view s) {
    double value = 0;
    if (!parse_decimal(s, value)) fail(s);
    return value;
}

bool same_number(std::string_view a, std::string_view b) {
    // Equal texts match even when they are not numbers, such as "NA" twice.
    if (a == b) return true;
    double x = 0, y = 0;
    return parse_decimal(a, x) && parse_decimal(b, y) && x == y;
}

// The cast to unsigned char makes bytes from 0x80 up count as text where char is signed. Tabs
// count as blank here, but parse_decimal skips only spaces, so a tab beside a number makes it
// throw.
double strtofloatSajatDigest(std::string_view s) {
    bool blank = true;
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ') {
            blank = false;
            break;
        }
    if (blank) return -1.0;
    return strtofloatSajat(s);
}

bool locale_decimal_separator_is_dot() {
    const std::lconv* lc = std::localeconv();
    // Only a comma gives false; any other separator, or none, counts as a dot.
    return !(lc && lc->decimal_point && lc->decimal_point[0] == ',');
}

}  // namespace kv
