/*
 * Writes a double as text by parsing the printf-style format by hand and leaving only the digits
 * to std::to_chars. format_float is the centre: it fills a Spec from the format, gets unsigned
 * digits from digits(), then adds separator, sign and padding itself. format_shown, format_field
 * and format_significant settle the sign, the empty field or the number of decimals first and then
 * call it. with_decimal_separator and without_negative_zero work on text already written and hand
 * back unchanged whatever they do not recognise.
 */
#include "app/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "app/errors.h"

namespace kv {
namespace {

[[noreturn]] void bad_format(std::string_view f) {
    throw Error("Invalid number format '" + std::string(f) + "'");
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The defaults are those of a bare "%f": six decimals, no padding.
struct Spec {
    bool left = false, plus = false, space = false, zero = false;
    int width = 0;
    int precision = 6;
    char conv = 'f';
};

// The number without sign or padding.
std::string digits(double magnitude, const Spec& spec) {
    if (std::isnan(magnitude)) return spec.conv >= 'a' ? "nan" : "NAN";
    if (std::isinf(magnitude)) return spec.conv >= 'a' ? "inf" : "INF";
    std::chars_format fmt = std::chars_format::fixed;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so 'E' and 'e' choose the
    // same notation.
    const char lower = static_cast<char>(spec.conv | 0x20);
    if (lower == 'e') fmt = std::chars_format::scientific;
    if (lower == 'g') fmt = std::chars_format::general;
    // Fixed notation of the largest doubles needs about 310 digits plus the
    // precision; the precision itself is limited when the format is read.
    std::array<char, 1024> buf;
    // The longest case fits: 309 digits, a point and 99 decimals make 409 characters.
    auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, fmt, spec.precision);
    if (ec != std::errc()) throw Error("Number too long to format");
    std::string out(buf.data(), ptr);
    // std::to_chars writes a small 'e' only, so the capital forms are made afterwards.
    if (spec.conv == 'E' || spec.conv == 'G')
        for (char& c : out)
            if (c == 'e') c = 'E';
    return out;
}

}  // namespace

std::string format_float(std::string_view f, double value, char decimal_separator) {
    std::string out;
    std::size_t i = 0;
    bool converted = false;
    while (i < f.size()) {
        if (f[i] != '%') {
            out += f[i++];
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // There is one value to write, so a second conversion is refused; "%%" was handled above
        // and does not count.
        if (converted) bad_format(f);
        Spec spec;
        // Zeros in front are taken here as the flag, so "%08.3f" gives zero = true and leaves 8 as
        // the width.
        for (; i < f.size(); ++i) {
            const char c = f[i];
            if (c == '-') spec.left = true;
            else if (c == '+') spec.plus = true;
            else if (c == ' ') spec.space = true;
            else if (c == '0') spec.zero = true;
            else break;
        }
        std::size_t width_digits = 0;
        for (; i < f.size() && is_digit(f[i]); ++i, ++width_digits) spec.width = spec.width * 10 + (f[i] - '0');
        if (width_digits > 3) bad_format(f);
        if (i < f.size() && f[i] == '.') {
            ++i;
            // A point without digits means no decimals, not the default six.
            spec.precision = 0;
            std::size_t prec_digits = 0;
            for (; i < f.size() && is_digit(f[i]); ++i, ++prec_digits)
                spec.precision = spec.precision * 10 + (f[i] - '0');
            // Two digits keep the precision at 99 or less, which the buffer in digits() relies on.
            if (prec_digits > 2) bad_format(f);
        }
        if (i >= f.size()) bad_format(f);
        spec.conv = f[i++];
        if (std::string_view("fFeEgG").find(spec.conv) == std::string_view::npos) bad_format(f);
        converted = true;

        // The sign is kept out of the digits because zero padding has to go between the two.
        std::string body = digits(std::fabs(value), spec);
        if (decimal_separator != '.')
            for (char& c : body)
                if (c == '.') c = decimal_separator;
        std::string sign;
        // signbit also sees the minus of -0.0, which value < 0 would miss.
        if (std::signbit(value) && !std::isnan(value)) sign = "-";
        else if (spec.plus) sign = "+";
        else if (spec.space) sign = " ";
        const std::size_t len = sign.size() + body.size();
        const std::size_t pad = spec.width > 0 && static_cast<std::size_t>(spec.width) > len
                                    ? static_cast<std::size_t>(spec.width) - len
                                    : 0;
        // '-' wins over '0', and only finite values get zeros: ("%07.2f", -1.5) gives "-001.50",
        // while an infinity is padded with blanks.
        if (spec.left) out += sign + body + std::string(pad, ' ');
        else if (spec.zero && std::isfinite(value)) out += sign + std::string(pad, '0') + body;
        else out += std::string(pad, ' ') + sign + body;
    }
    if (!converted) bad_format(f);
    return out;
}

std::string with_decimal_separator(std::string text, char decimal_separator) {
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    blanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digit_count = 0, separator_at = std::string::npos;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i]))
            ++digit_count;
        else if ((text[i] == '.' || text[i] == ',') && separator_at == std::string::npos)
            separator_at = i;
        else
            break;
    }
    blanks();
    // A second separator, an exponent or a letter stops the scan early, so "1.234,5" comes back
    // untouched.
    if (i != text.size() || digit_count == 0) return text;
    if (separator_at != std::string::npos) text[separator_at] = decimal_separator;
    return text;
}

// Comparing the written texts lets the format's own precision decide: -0.04 loses its minus under
// "%.1f" and keeps it under "%.2f".
std::string format_shown(std::string_view f, double value, char decimal_separator) {
    // A negative value whose digits are those of zero shows as zero.
    if (std::signbit(value) && format_float(f, -value, decimal_separator) == format_float(f, 0.0, decimal_separator))
        value = 0.0;
    return format_float(f, value, decimal_separator);
}

std::string without_negative_zero(std::string text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos || text[first] != '-' || last == first) return text;
    bool digit = false;
    for (std::size_t i = first + 1; i <= last; ++i) {
        const char c = text[i];
        if (c == '0') digit = true;
        else if (c != '.' && c != ',') return text;
    }
    if (!digit) return text;
    // A minus at the very start is removed and the text gets shorter; after a blank it is
    // overwritten, so " -0,0" becomes "  0,0".
    if (first == 0)
        text.erase(0, 1);
    else
        text[first] = ' ';
    return text;
}

std::string format_field(std::string_view f, double value, char decimal_separator) {
    return std::isfinite(value) ? format_float(f, value, decimal_separator) : std::string();
}

std::string format_significant(double value, int width, int decimals, int significant, char decimal_separator) {
    if (!std::isfinite(value)) return {};
    constexpr int max_decimals = 15;
    int d = decimals;
    // Zero has no logarithm and keeps `decimals`.
    if (value != 0) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        // For 0.02163912 with 5 significant digits the exponent is -2, so d = 5 - 1 + 2 = 6. The
        // upper bound is never below `decimals`, as std::clamp requires.
        d = std::clamp(significant - 1 - exponent, decimals, std::max(decimals, max_decimals));
    }
    std::string body = format_float("%." + std::to_string(d) + "f", value, decimal_separator);
    // The further decimals that are zeros go; the first `decimals` stay.
    for (int extra = d - decimals; extra > 0 && body.back() == '0'; --extra) body.pop_back();
    // With no decimals asked for, trimming can leave a bare separator: "2.00" became "2." and now
    // "2".
    if (decimals == 0 && body.back() == decimal_separator) body.pop_back();
    // Padding waits until the zeros are gone, so the width is not part of the format above.
    if (static_cast<int>(body.size()) < width) body.insert(0, static_cast<std::size_t>(width) - body.size(), ' ');
    return body;
}

std::string quoted_field(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '"';
    for (char c : text) {
        if (c == '"') s += '"';
        s += c;
    }
    s += '"';
    return s;
}

}  // namespace kv
