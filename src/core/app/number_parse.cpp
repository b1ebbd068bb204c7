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

double strtofloatSajat(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    // Normalised text for from_chars: digits, one ".", exponent.
    // A leading zero keeps ".5" valid for from_chars and changes no value.
    std::string text = "0";
    text.reserve(n + 2);
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < n && is_digit(s[i])) text += s[i++], ++int_digits;
    if (i < n && (s[i] == '.' || s[i] == ',')) {
        ++i;
        std::string frac;
        while (i < n && is_digit(s[i])) frac += s[i++], ++frac_digits;
        if (frac_digits > 0) text += '.' + frac;
    }
    if (int_digits + frac_digits == 0) fail(s);
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        text += 'e';
        if (i < n && (s[i] == '+' || s[i] == '-')) text += s[i++];
        std::size_t exp_digits = 0;
        while (i < n && is_digit(s[i])) text += s[i++], ++exp_digits;
        if (exp_digits == 0) fail(s);
    }
    while (i < n && s[i] == ' ') ++i;
    if (i != n) fail(s);

    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is an error. Decide by the
        // sign of the decimal exponent of the leading significant digit.
        long long exponent = 0;
        const auto e = text.find('e');
        if (e != std::string::npos) {
            const std::string_view es(text.data() + e + 1, text.size() - e - 1);
            const bool eneg = !es.empty() && es[0] == '-';
            for (char c : es)
                if (is_digit(c) && exponent < 100000) exponent = exponent * 10 + (c - '0');
            if (eneg) exponent = -exponent;
        }
        const std::string mant = text.substr(0, e);
        const auto dot = mant.find('.');
        const std::size_t lead = mant.find_first_not_of("0.");
        if (lead == std::string::npos) return negative ? -0.0 : 0.0;
        const long long int_end = dot == std::string::npos ? static_cast<long long>(mant.size())
                                                           : static_cast<long long>(dot);
        if (int_end - static_cast<long long>(lead) + exponent < 0) return negative ? -0.0 : 0.0;
        fail(s);
    }
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) fail(s);
    return negative ? -value : value;
}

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
    return !(lc && lc->decimal_point && lc->decimal_point[0] == ',');
}

}  // namespace kv
