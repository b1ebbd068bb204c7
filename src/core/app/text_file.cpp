#include "app/text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/errors.h"

namespace kv {

std::size_t unicode_blank_at(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    switch (b(0)) {
        case 0xC2: return b(1) == 0xA0 ? 2 : 0;  // U+00A0
        case 0xE1:
            if (b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
            if (b(1) == 0xA0 && b(2) == 0x8E) return 3;  // U+180E
            return 0;
        case 0xE2:
            if (b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8B) || b(2) == 0xAF)) return 3;  // U+2000..U+200B, U+202F
            if (b(1) == 0x81 && (b(2) == 0x9F || b(2) == 0xA0)) return 3;                  // U+205F, U+2060
            return 0;
        case 0xE3: return b(1) == 0x80 && b(2) == 0x80 ? 3 : 0;  // U+3000
        case 0xEF: return b(1) == 0xBB && b(2) == 0xBF ? 3 : 0;  // U+FEFF
        default: return 0;
    }
}

std::size_t unicode_blank_before(std::string_view s, std::size_t end) {
    if (end > s.size() || end == 0 || static_cast<unsigned char>(s[end - 1]) < 0x80) return 0;
    for (const std::size_t len : {std::size_t{2}, std::size_t{3}})
        if (end >= len && unicode_blank_at(s, end - len) == len) return len;
    return 0;
}

std::string unicode_blank_name(std::string_view blank) {
    char32_t cp = 0;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(blank[k]); };
    if (blank.size() == 2)
        cp = static_cast<char32_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
    else if (blank.size() == 3)
        cp = static_cast<char32_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    const char* name = nullptr;
    switch (cp) {
        case 0x00A0: name = "a no-break space"; break;
        case 0x2007: name = "a figure space"; break;
        case 0x200B: name = "a zero-width space"; break;
        case 0x202F: name = "a narrow no-break space"; break;
        case 0x2060: name = "a word joiner"; break;
        case 0x3000: name = "an ideographic space"; break;
        case 0xFEFF: name = "a byte-order mark"; break;
        default: name = "a Unicode space"; break;
    }
    return std::string(name) + " (" + code + ")";
}

std::string sentence_start(std::string clause) {
    if (!clause.empty() && clause[0] >= 'a' && clause[0] <= 'z') clause[0] = static_cast<char>(clause[0] - 'a' + 'A');
    return clause;
}

std::string_view trim_blanks(std::string_view s) {
    // Most fields start and end with a plain character: nothing to trim.
    const auto plain = [](char c) { return c != ' ' && c != '\t' && (static_cast<unsigned char>(c) & 0x80) == 0; };
    if (s.empty() || (plain(s.front()) && plain(s.back()))) return s;
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        else if (const std::size_t n = unicode_blank_at(s, 0); n > 0)
            s.remove_prefix(n);
        else
            break;
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        else if (const std::size_t n = unicode_blank_before(s, s.size()); n > 0)
            s.remove_suffix(n);
        else
            break;
    }
    return s;
}

namespace {

// Where the run of ASCII bytes that starts at `i` ends, eight bytes at a
// time: most data files are ASCII throughout.
std::size_t past_ascii(const unsigned char* p, std::size_t i, std::size_t n) {
    for (std::uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

}  // namespace

bool is_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = past_ascii(p, 0, n); i < n; i = past_ascii(p, i, n)) {
        const unsigned char c = p[i];
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;   // no overlong forms
            if (c == 0xED) hi = 0x9F;   // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;   // nothing beyond U+10FFFF
        } else
            return false;
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

namespace {

void append_utf8(unsigned u, std::string& out) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Each byte of `in` as its Windows-1252 character, appended to `out`.
void append_code_page(std::string_view in, std::string& out) {
    // The characters of 0x80..0x9F in Windows-1252; the undefined bytes
    // (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the code points of their number.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (const char ch : in) {
        const auto c = static_cast<unsigned char>(ch);
        append_utf8(c < 0x80 || c >= 0xA0 ? c : high[c - 0x80], out);
    }
}

// Whether the bytes after the last character of plain text of a UTF-16
// text whose units all decode are surely lines appended in an encoding of
// single bytes rather than characters of another script: no NUL byte,
// well-formed UTF-8 of printable characters, ending in a line end, in
// lines of three bytes or more each (a row of a data file), one at least.
// A script's characters whose bytes hold a line end's ("上", 4E 0A) make
// lines of one byte between them.
bool appended_lines(std::string_view tail) {
    if (tail.size() < 4 || (tail.back() != '\n' && tail.back() != '\r') || !is_utf8(tail)) return false;
    std::size_t length = 0;
    for (const char ch : tail) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n' || c == '\r') {
            if (length > 0 && length < 3) return false;
            length = 0;
        } else if (c < 0x20 && c != '\t') {
            return false;
        } else {
            ++length;
        }
    }
    return true;
}

// UTF-16 after its byte-order mark, as UTF-8. Lines are counted as
// TextLines counts them, for the message about a broken character.
std::string utf16_as_utf8(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    std::size_t line = 1;
    const auto broken = [&]() -> FileError {
        return FileError("the text is UTF-16, and line " + std::to_string(line) +
                         " holds a broken character (half of a character pair, or a byte short)");
    };
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (unsigned{a} << 8 | b) : (unsigned{b} << 8 | a);
    };
    // A text whose code units all decode is UTF-16, whatever bytes its
    // characters hold ("上", U+4E0A, holds a line feed's byte).
    unsigned previous = 0;
    std::size_t i = 0;
    // Where the last unit of plain text (ASCII or Latin-1: a line end, a
    // digit, a separator) ends, and the line that follows it.
    std::size_t plain_end = 0, plain_line = 1;
    bool whole = true;
    for (; i + 1 < bytes.size(); i += 2) {
        unsigned u = unit(i);
        std::size_t units = 1;
        if (u >= 0xDC00 && u <= 0xDFFF) {
            whole = false;
            break;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            const unsigned low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                whole = false;
                break;
            }
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            units = 2;
        }
        if (u == '\r' || (u == '\n' && previous != '\r')) ++line;
        previous = u;
        append_utf8(u, out);
        i += 2 * (units - 1);
        if (u < 0x100) plain_end = i + 2, plain_line = line;
    }
    // Lines appended by a program that writes another encoding (a script
    // adding UTF-8 rows to a spreadsheet's "Unicode text") follow the last
    // character of plain text, hold no NUL byte and end in line ends of one
    // byte: the text is refused from the line where they start, rather than
    // read as characters nobody wrote. Where the units all decode, only
    // bytes that are surely such lines count (appended_lines): a last
    // character of another script may hold a line end's byte ("上" is
    // 4E 0A). Where they do not, any such tail does; anything else is a
    // broken character.
    const std::string_view tail = bytes.substr(plain_end);
    if (whole && i == bytes.size() && !appended_lines(tail)) return out;
    if (tail.find('\0') == std::string_view::npos && tail.find_first_of("\r\n") != std::string_view::npos) {
        line = plain_line;
        throw FileError("the text is UTF-16, but from line " + std::to_string(line) +
                        " on it is not: lines appended in another encoding (such as UTF-8); save the whole file in "
                        "one encoding");
    }
    throw broken();
}

// The end of the line that starts at `pos`, its line end ("\r\n", "\n" or a
// lone "\r") included, as TextLines ends lines.
std::size_t line_end_after(std::string_view all, std::size_t pos) {
    std::size_t end = all.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) return all.size();
    return end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
}

bool beyond_ascii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c & 0x80) != 0; });
}

}  // namespace

bool starts_with_utf16_mark(std::string_view bytes) {
    return bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF");
}

bool next_code_point(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t len = 1;
    if (c < 0x80) {
        cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07;
    } else {
        return false;
    }
    if (i + len > s.size() || !is_utf8(s.substr(i, len))) return false;
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += len;
    return true;
}

namespace {

// The scripts whose letters have two-byte UTF-8 forms that code-page text
// makes by chance: an accented capital or "ß" (C2..DF) before a sign of
// 80..BF ("ß™" is DF 99, U+07D9). Latin letters (the phonetic block's ə,
// ɛ, ɔ, ɓ, ɗ of Azerbaijani, Akan and Hausa and the combining accents
// included), Greek and Cyrillic are not among them: their two bytes in the
// code page are what a UTF-8 name read in the wrong encoding looks like
// ("Ã¼" for "ü"), not text that anybody types.
enum class TwoByteScript { none, armenian, hebrew, arabic, syriac, thaana, nko };

TwoByteScript two_byte_script(char32_t cp) {
    if (cp < 0x0530 || cp >= 0x0800) return TwoByteScript::none;  // Latin, IPA, accents, Greek, Cyrillic
    if (cp <= 0x058F) return TwoByteScript::armenian;
    if (cp <= 0x05FF) return TwoByteScript::hebrew;
    if (cp <= 0x06FF || (cp >= 0x0750 && cp <= 0x077F)) return TwoByteScript::arabic;
    if (cp <= 0x074F) return TwoByteScript::syriac;
    if (cp <= 0x07BF) return TwoByteScript::thaana;
    return TwoByteScript::nko;
}

// A Latin letter (the phonetic block's included) or a digit, beside which a
// lone letter of another script is what code-page text forms by chance
// ("MA" before "ߙ").
bool latin_letter_or_digit(char32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
    return (cp >= 0x00C0 && cp <= 0x02AF && cp != 0x00D7 && cp != 0x00F7) || (cp >= 0x1E00 && cp <= 0x1EFF);
}

// The code point that ends just before `end` in well-formed UTF-8, or 0
// at the start.
char32_t code_point_before(std::string_view s, std::size_t end) {
    if (end == 0) return 0;
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    char32_t cp = 0;
    return next_code_point(s, start, cp) ? cp : 0;
}

char32_t code_point_at(std::string_view s, std::size_t i) {
    char32_t cp = 0;
    return i < s.size() && next_code_point(s, i, cp) ? cp : 0;
}

// The line of `s` around position `at`: from after the line end before it
// to the line end after it.
std::string_view line_around(std::string_view s, std::size_t at) {
    const std::size_t before = s.find_last_of("\r\n", at);
    const std::size_t from = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t after = s.find_first_of("\r\n", at);
    return s.substr(from, (after == std::string_view::npos ? s.size() : after) - from);
}

// Whether the line holds a word of the script: two of its letters in a
// row (a Hebrew "לול", an Arabic "حظيرة").
bool holds_word_of(std::string_view line, TwoByteScript script) {
    TwoByteScript previous = TwoByteScript::none;
    for (std::size_t i = 0; i < line.size();) {
        char32_t cp = 0;
        if (!next_code_point(line, i, cp)) {
            ++i;
            previous = TwoByteScript::none;
            continue;
        }
        const TwoByteScript now = two_byte_script(cp);
        if (now == script && previous == script) return true;
        previous = now;
    }
    return false;
}

// The bytes that the Windows code page leaves undefined (81, 8D, 8F, 90,
// 9D): no text in the code page holds them.
bool undefined_in_code_page(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

bool holds_undefined_byte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return undefined_in_code_page(static_cast<unsigned char>(c)); });
}

}  // namespace

std::size_t first_chance_character(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = past_ascii(p, 0, n); i < n; i = past_ascii(p, i, n)) {
        const std::size_t at = i;
        char32_t cp = 0;
        if (!next_code_point(s, i, cp)) return at;  // not UTF-8 at all
        // A C1 control: "Â" before a sign of 80..9F, unless that sign is
        // a byte the code page leaves undefined.
        if (cp <= 0x9F) {
            if (undefined_in_code_page(p[at + 1])) continue;
            return at;
        }
        const TwoByteScript script = two_byte_script(cp);
        if (script == TwoByteScript::none) continue;
        // A letter of another script where its line holds a word of that
        // script is that script's text ("לול א1"); alone beside a Latin
        // letter or a digit it is what code-page text forms by chance.
        const char32_t before = code_point_before(s, at), after = code_point_at(s, i);
        if (!latin_letter_or_digit(before) && !latin_letter_or_digit(after)) continue;
        if (two_byte_script(before) == script || two_byte_script(after) == script) continue;
        if (holds_word_of(line_around(s, at), script)) continue;
        return at;
    }
    return std::string_view::npos;
}

namespace {

// How the bytes of a line read (decode_text):
// - nothing beyond ASCII;
// - UTF-8, or UTF-8 though its bytes read plausibly in the code page too
//   (a chance character in a file that is UTF-8 throughout or after a
//   UTF-8 byte-order mark);
// - in the code page though well-formed UTF-8 (a chance character in a
//   file that holds code-page lines), or in the code page as not UTF-8;
// - partly each: not well-formed UTF-8, and yet no code-page text, as its
//   bytes hold one the code page leaves undefined (a UTF-8 "А", D0 90,
//   beside a code-page "ü").
enum class LineReading { ascii, utf8, utf8_two_readings, two_readings, code_page, partly_each };

LineReading line_reading(std::string_view piece, bool utf8_first) {
    if (!beyond_ascii(piece)) return LineReading::ascii;
    const bool undefined = holds_undefined_byte(piece);
    if (!is_utf8(piece)) return undefined ? LineReading::partly_each : LineReading::code_page;
    if (undefined || first_chance_character(piece) == std::string_view::npos) return LineReading::utf8;
    return utf8_first ? LineReading::utf8_two_readings : LineReading::two_readings;
}

// Each well-formed UTF-8 character of `in` as it stands, every other byte
// as its Windows-1252 character, appended to `out`.
void append_partly_each(std::string_view in, std::string& out) {
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t from = i;
        char32_t cp = 0;
        if (next_code_point(in, i, cp)) {
            out.append(in.substr(from, i - from));
        } else {
            append_code_page(in.substr(from, 1), out);
            i = from + 1;
        }
    }
}

// The field of a line around `at` (up to the separators ";", ",", tab, "="
// and quotes), its blanks trimmed, at most about 40 characters of it: what
// a notice quotes of a line that reads two ways.
std::string field_around(std::string_view line, std::size_t at) {
    const std::size_t before = line.substr(0, at).find_last_of(";,\t=\"\r\n");
    std::size_t from = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t after = line.find_first_of(";,\t=\"\r\n", at);
    std::size_t to = after == std::string_view::npos ? line.size() : after;
    constexpr std::size_t most = 40;
    const auto start_of_character = [&](std::size_t k) {
        while (k > 0 && k < line.size() && (static_cast<unsigned char>(line[k]) & 0xC0) == 0x80) --k;
        return k;
    };
    if (at > from + most) from = start_of_character(at - most);
    if (to > at + most) to = start_of_character(at + most);
    return std::string(trim_blanks(line.substr(from, to - from)));
}

// A text shown in a notice: each C1 control (which shows as nothing) as
// "[U+0085]".
std::string shown_with_controls(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        char32_t cp = 0;
        if (next_code_point(text, i, cp) && cp >= 0x80 && cp <= 0x9F) {
            char code[16];
            std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(cp));
            out += code;
        } else {
            if (i == from) ++i;
            out.append(text.substr(from, i - from));
        }
    }
    return out;
}

}  // namespace

TwoReadings two_readings_of(std::size_t line, std::string_view piece, bool read_as_utf8) {
    TwoReadings out;
    out.line = line;
    const std::size_t chance = first_chance_character(piece);
    const std::size_t at = chance == std::string_view::npos ? 0 : chance;
    std::string page;
    append_code_page(field_around(piece, at), page);
    std::string utf8 = field_around(piece, at);
    out.as_read = shown_with_controls(read_as_utf8 ? utf8 : page);
    out.other = shown_with_controls(read_as_utf8 ? page : utf8);
    return out;
}

DecodedText decode_text(std::string bytes) {
    DecodedText out;
    const std::string_view all = bytes;
    if (starts_with_utf16_mark(all)) {
        const bool big_endian = all[0] == '\xFE';
        out.encoding = big_endian ? TextEncoding::utf16be : TextEncoding::utf16le;
        out.text = utf16_as_utf8(all.substr(2), big_endian);
        return out;
    }
    // A byte-order mark at the start is no part of the first line: kept as
    // it is.
    const std::size_t mark = all.size() - without_bom(all).size();
    const std::string_view body = all.substr(mark);
    // Most files are UTF-8 throughout (plain ASCII is) with no character
    // that code-page text forms by chance: kept as they are, after one scan.
    const std::size_t first = first_chance_character(body);
    if (first == std::string_view::npos) {
        out.text = std::move(bytes);
        return out;
    }
    // Where every byte of the file is well-formed UTF-8, so that not one
    // needs the code page, the file is UTF-8 throughout, as spreadsheets,
    // R and pandas read it; its lines whose bytes read plausibly in the
    // code page too are named.
    const std::size_t first_line_start = [&] {
        const std::size_t lf = body.find_last_of("\r\n", first);
        return lf == std::string_view::npos ? std::size_t{0} : lf + 1;
    }();
    const bool utf8_throughout = is_utf8(body.substr(first_line_start));
    // Otherwise the code page is surely in it, and each line beyond ASCII is
    // read in the encoding its own bytes show; after a UTF-8 byte-order mark
    // every well-formed line is UTF-8.
    const bool utf8_first = utf8_throughout || mark > 0;
    std::vector<LineReading> readings;
    std::size_t line = 0;
    for (std::size_t pos = 0; pos < body.size();) {
        ++line;
        const std::size_t end = line_end_after(body, pos);
        const std::string_view piece = body.substr(pos, end - pos);
        pos = end;
        // Before the first character that decides, every line is ASCII or UTF-8.
        const LineReading reading = end <= first_line_start ? (beyond_ascii(piece) ? LineReading::utf8 : LineReading::ascii)
                                                            : line_reading(piece, utf8_first);
        switch (reading) {
            case LineReading::ascii: break;
            case LineReading::utf8: out.utf8_lines.push_back(line); break;
            case LineReading::utf8_two_readings:
                if (out.utf8_two_reading_lines.empty()) out.utf8_two_readings = two_readings_of(line, piece, true);
                out.utf8_two_reading_lines.push_back(line);
                out.utf8_lines.push_back(line);
                break;
            case LineReading::two_readings:
                if (out.two_reading_lines.empty()) {
                    std::size_t at = first_chance_character(piece);
                    next_code_point(piece, at, out.chance_character);
                }
                out.two_reading_lines.push_back(line);
                out.code_page_lines.push_back(line);
                break;
            case LineReading::code_page: out.code_page_lines.push_back(line); break;
            case LineReading::partly_each: out.partly_each_lines.push_back(line); break;
        }
        if (!utf8_throughout) readings.push_back(reading);
    }
    if (utf8_throughout) {
        out.utf8_lines.clear();
        out.text = std::move(bytes);
        return out;
    }
    out.text.reserve(all.size() + all.size() / 8);
    out.text.append(all.substr(0, mark));
    // Most such files are in the code page throughout: where no line reads
    // as UTF-8, the whole text converts at once (line ends are ASCII).
    if (out.utf8_lines.empty() && out.partly_each_lines.empty()) {
        append_code_page(body, out.text);
        out.encoding = TextEncoding::code_page;
        out.code_page_lines.clear();
        return out;
    }
    line = 0;
    for (std::size_t pos = 0; pos < body.size(); ++line) {
        const std::size_t end = line_end_after(body, pos);
        const std::string_view piece = body.substr(pos, end - pos);
        pos = end;
        switch (readings[line]) {
            case LineReading::ascii:
            case LineReading::utf8:
            case LineReading::utf8_two_readings: out.text += piece; break;
            case LineReading::two_readings:
            case LineReading::code_page: append_code_page(piece, out.text); break;
            case LineReading::partly_each: append_partly_each(piece, out.text); break;
        }
    }
    out.encoding = TextEncoding::mixed;
    return out;
}

std::string as_utf8(std::string text) { return decode_text(std::move(text)).text; }

std::string named_lines(const std::vector<std::size_t>& lines) {
    constexpr std::size_t named = 10;
    std::vector<std::string> items;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < lines.size() && items.size() < named;) {
        std::size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
        if (j - i >= 2) {
            items.push_back(std::to_string(lines[i]) + "\u2013" + std::to_string(lines[j]));
            shown += j - i + 1;
            i = j + 1;
        } else {
            items.push_back(std::to_string(lines[i]));
            ++shown;
            ++i;
        }
    }
    std::string text = lines.size() == 1 ? "line " : "lines ";
    const std::size_t more = lines.size() - shown;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) text += k + 1 == items.size() && more == 0 ? " and " : ", ";
        text += items[k];
    }
    if (more > 0) text += " and " + std::to_string(more) + " more";
    return text;
}

namespace {

// A chance character as the notice names it: "\"ߙ\" (U+07D9)", or
// "U+0085 (a control character)", which shows as nothing.
std::string chance_character_name(char32_t cp) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    if (cp <= 0x9F) return std::string(code) + " (a control character)";
    std::string shown;
    append_utf8(static_cast<unsigned>(cp), shown);
    return "\"" + shown + "\" (" + code + ")";
}

}  // namespace

std::string encoding_notice(const DecodedText& decoded, std::string_view source) {
    std::vector<std::string> parts;
    const auto they = [](const std::vector<std::size_t>& lines, const char* one, const char* many) {
        return std::string(lines.size() == 1 ? one : many);
    };
    const auto without = [](const std::vector<std::size_t>& lines, const std::vector<std::size_t>& named_below) {
        std::vector<std::size_t> out;
        std::set_difference(lines.begin(), lines.end(), named_below.begin(), named_below.end(), std::back_inserter(out));
        return out;
    };
    if (decoded.encoding == TextEncoding::mixed && decoded.mostly_code_page()) {
        // The lines read as UTF-8; those whose bytes read in the code page
        // too are named below.
        if (const std::vector<std::size_t> lines = without(decoded.utf8_lines, decoded.utf8_two_reading_lines);
            !lines.empty())
            parts.push_back(named_lines(lines) + they(lines, " is", " are") +
                            " UTF-8, unlike the rest of the file, which is in the Windows code page (Windows-1252): " +
                            they(lines, "it is", "they are") + " read as UTF-8; check the characters of " +
                            they(lines, "that line", "those lines"));
    } else if (decoded.encoding == TextEncoding::mixed) {
        // The lines that are not UTF-8 at all; those that are, though read
        // in the code page, are named below.
        if (const std::vector<std::size_t> lines = without(decoded.code_page_lines, decoded.two_reading_lines);
            !lines.empty())
            parts.push_back(named_lines(lines) + they(lines, " is", " are") + " not UTF-8 like the rest of the file: " +
                            they(lines, "it is", "they are") +
                            " read in the Windows code page (Windows-1252); check the characters of " +
                            they(lines, "that line", "those lines"));
    }
    if (const std::vector<std::size_t>& lines = decoded.partly_each_lines; !lines.empty())
        parts.push_back(named_lines(lines) + they(lines, " holds", " hold") +
                        " UTF-8 characters beside bytes that are not UTF-8, and a byte that text in the Windows code "
                        "page (Windows-1252) never holds: " +
                        they(lines, "its", "their") + " UTF-8 characters are read as UTF-8, " +
                        they(lines, "its", "their") + " other bytes in the code page; check the characters of " +
                        they(lines, "that line", "those lines"));
    if (const std::vector<std::size_t>& lines = decoded.two_reading_lines; !lines.empty()) {
        const std::string character = chance_character_name(decoded.chance_character);
        parts.push_back(
            named_lines(lines) + they(lines, " also reads", " also read") + " as UTF-8, but " +
            (lines.size() == 1 ? "that reading holds " + character +
                                     ", which text in the Windows code page (Windows-1252) forms by chance"
                               : "those readings hold characters that text in the Windows code page (Windows-1252) "
                                 "forms by chance, such as " + character + " in line " + std::to_string(lines.front())) +
            ": " + they(lines, "it is", "they are") + " read in the code page; check the characters of " +
            they(lines, "that line", "those lines"));
    }
    if (const std::vector<std::size_t>& lines = decoded.utf8_two_reading_lines; !lines.empty()) {
        const TwoReadings& first = decoded.utf8_two_readings;
        const std::string which = lines.size() == 1 ? "" : "line " + std::to_string(first.line) + " ";
        parts.push_back(named_lines(lines) + they(lines, " also reads", " also read") +
                        " in the Windows code page (Windows-1252), " + which + "as \"" + first.other + "\", but " +
                        they(lines, "it is", "they are") + " read as UTF-8, " + which + "as \"" + first.as_read +
                        "\"; check the characters of " + they(lines, "that line", "those lines"));
    }
    if (parts.empty()) return {};
    std::string text = std::string(source) + (source.empty() ? "" : ": ");
    // A file that is UTF-8 throughout says so.
    if (decoded.encoding == TextEncoding::utf8) text += "the whole file is UTF-8, and ";
    for (std::size_t k = 0; k < parts.size(); ++k) text += k > 0 ? ". " + sentence_start(parts[k]) : parts[k];
    return text;
}

std::string file_encoding_notice(const std::filesystem::path& path) {
    try {
        return encoding_notice(decode_text(read_file(path)), path.filename().string());
    } catch (const Error&) {
        return {};
    }
}

bool looks_like_utf16(std::string_view bytes) {
    const std::size_t pairs = std::min<std::size_t>(bytes.size(), 4096) / 2;
    std::size_t one_zero = 0;
    for (std::size_t k = 0; k < pairs; ++k)
        one_zero += (bytes[2 * k] == '\0') != (bytes[2 * k + 1] == '\0');
    return pairs >= 2 && 2 * one_zero > pairs;
}

std::string_view without_bom(std::string_view text) {
    while (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

bool TextLines::next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    // The line ends at the first CR or LF: the next LF is found once and
    // kept, and a CR looked for only before it, so that a text of CR ends
    // alone is not searched again for an LF on every line.
    const char* const base = text_.data();
    const std::size_t n = text_.size();
    if (lf_ == std::string_view::npos || lf_ < pos_) {
        const void* lf = std::memchr(base + pos_, '\n', n - pos_);
        lf_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : n;
    }
    const void* cr = std::memchr(base + pos_, '\r', lf_ - pos_);
    const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : lf_;
    if (end == n) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
    }
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    TextLines walk(text);
    for (std::string_view line; walk.next(line);) lines.emplace_back(line);
    return lines;
}

void split_lines_with_ends(std::string_view text, std::vector<std::string>& lines, std::vector<std::string>& ends) {
    const std::string_view body = without_bom(text);
    TextLines walk(body);
    for (std::string_view line; walk.next(line);) {
        // The line end is what lies between this line and the next.
        const std::size_t end = static_cast<std::size_t>(line.data() - body.data()) + line.size();
        lines.emplace_back(line);
        ends.emplace_back(body.substr(end, body.substr(end, 2) == "\r\n" ? 2 : 1));
    }
}

std::string join_lines_crlf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {

// The system's words for an error number, starting in lower case to follow a colon.
std::string os_message(int error_number) {
    std::string os = std::generic_category().message(error_number);
    if (!os.empty() && os.front() >= 'A' && os.front() <= 'Z') os.front() = static_cast<char>(os.front() - 'A' + 'a');
    return os;
}

}  // namespace

std::string read_file(const std::filesystem::path& path, const std::function<void(std::string_view)>& inspect) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw FileError("Cannot read " + path.string() + ": it is a folder.");
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.string().c_str(), "rb"), &std::fclose);
    if (!f) throw FileError("Cannot open " + path.string() + ": " + read_failure_reason(errno) + ".");
    std::string content;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size < (std::uintmax_t{1} << 40)) content.reserve(static_cast<std::size_t>(size));
    std::vector<char> buf(1 << 16);
    std::size_t got;
    while ((got = std::fread(buf.data(), 1, buf.size(), f.get())) > 0) {
        if (inspect) inspect(std::string_view(buf.data(), got));
        content.append(buf.data(), got);
    }
    if (std::ferror(f.get()) != 0) throw FileError("Cannot read " + path.string() + ": " + read_failure_reason(errno) + ".");
    return content;
}

std::string read_failure_reason(int error_number) {
    switch (error_number) {
        case ENOENT: return "the file does not exist";
        case EACCES:
        case EPERM: return "there is no permission to read it";
        case EISDIR: return "it is a folder";
        default: break;
    }
    if (error_number == 0) return "the file could not be read";
    return os_message(error_number);
}

std::string save_failure_reason(const std::filesystem::path& path, int error_number) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    switch (error_number) {
        case ENOENT: return "the folder " + dir.string() + " does not exist";
        case ENOTDIR: return "a part of the folder " + dir.string() + " is not a folder";
        case EACCES:
        case EPERM: return "there is no permission to write in the folder " + dir.string();
        case EROFS: return "the disk of the folder " + dir.string() + " is read-only";
        case ENOSPC: return "the disk is full";
#ifdef EDQUOT
        case EDQUOT: return "the disk quota is used up";
#endif
        case EISDIR: return path.string() + " is a folder";
        case ENAMETOOLONG: return "the file name is too long";
        case EBUSY:
        case ETXTBSY: return "the file is in use by another program";
        default: break;
    }
    if (error_number == 0) return "the file could not be written";
    return os_message(error_number);
}

std::string save_failure_message(const std::filesystem::path& path, int error_number) {
    return "Cannot save " + path.string() + ": " + save_failure_reason(path, error_number) + ".";
}

namespace {

// "<path>" or, for a name that is a link, "<path>, a link to <file>": a
// message about a save names the file the user chose and, where it differs,
// the file written.
std::string chosen_and_written(const std::filesystem::path& chosen, const std::filesystem::path& file) {
    return chosen == file ? chosen.string() : chosen.string() + ", a link to " + file.string();
}

[[noreturn]] void throw_save_failure(const std::filesystem::path& chosen, const std::filesystem::path& file,
                                     int error_number) {
    throw FileError("Cannot save " + chosen_and_written(chosen, file) + ": " +
                    save_failure_reason(file, error_number) + ".");
}

// A link's target as a path that leads to it from here: a relative target
// stands for a place in the link's own folder.
std::filesystem::path link_target(const std::filesystem::path& link, const std::filesystem::path& target) {
    return target.is_absolute() ? target : link.parent_path() / target;
}

// The file that a save of `chosen` replaces: `chosen` itself, or where its
// links lead (a chain of them too, each relative one from its own folder),
// so that the link stays a link and the file it points to gets the save.
// The file may not exist yet (a link that points to a missing file).
std::filesystem::path file_written(const std::filesystem::path& chosen) {
    std::filesystem::path file = chosen;
    // As many links in a chain as the system itself follows.
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
        if (links == 40) throw_save_failure(chosen, chosen, ELOOP);
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) throw_save_failure(chosen, file, ec.value());
        file = link_target(file, target);
    }
}

// Whether the existing file `st` describes may not be replaced: nobody has
// write permission for it (its mode has no write bit; so also when the
// program runs as the administrator, whom the system lets write anything),
// or this user has none.
bool write_protected(const std::filesystem::path& file, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

std::string write_protected_text(const std::filesystem::path& chosen, const std::filesystem::path& file) {
    return "Cannot save " + chosen_and_written(chosen, file) +
           ": the file is write-protected (read-only). To replace it, remove its write protection first.";
}

// A temporary name beside path, unique within the process.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(stamp % 1000000007) + "_" + std::to_string(counter++);
    return tmp;
}

}  // namespace

std::string write_protection_message(const std::filesystem::path& path) {
    std::filesystem::path file;
    try {
        file = file_written(path);
    } catch (const FileError&) {
        return {};  // the save itself says why it cannot be made
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !write_protected(file, st)) return {};
    return write_protected_text(path, file);
}

void write_file_atomic(const std::filesystem::path& path, std::string_view content) {
    AtomicFileWriter out(path);
    out.write(content);
    out.commit();
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : path_(path), file_written_(file_written(path)) {
    struct stat st {};
    const bool exists = ::stat(file_written_.c_str(), &st) == 0;
    if (exists) {
        // Refused before anything is written: a folder, a device or a pipe
        // is not replaced by a file, nor a file protected against writing.
        if (S_ISDIR(st.st_mode)) throw_save_failure(path_, file_written_, EISDIR);
        if (!S_ISREG(st.st_mode))
            throw FileError("Cannot save " + chosen_and_written(path_, file_written_) +
                            ": it is not an ordinary file (a device, a pipe or a socket).");
        if (write_protected(file_written_, st)) throw FileError(write_protected_text(path_, file_written_));
    }
    // The temporary file of a file written over is private until it has
    // that file's owner, group and permission bits; a new file gets what
    // the user's file-creation mask gives any new file.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp_ = temporary_beside(file_written_);
        errno = 0;
        fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw_save_failure(path_, file_written_, errno);
    if (exists) {
        // The owner and group where the system lets this user give them
        // (the administrator; a group of the user's own), else the user's.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // Neither may be given: the file is the user's, in the user's group.
        }
        // The permission bits after the owner, whose change may clear the
        // set-user-ID bits. A file system without Unix permissions refuses
        // them: the file is written all the same.
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int error_number = errno;
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(tmp_, ec);
        throw_save_failure(path_, file_written_, error_number);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!file_) return;
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::remove(tmp_, ec);
}

void AtomicFileWriter::write(std::string_view text) {
    if (!file_) throw_save_failure(path_, file_written_, 0);
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw_save_failure(path_, file_written_, errno);
}

void AtomicFileWriter::commit() {
    if (!file_) throw_save_failure(path_, file_written_, 0);
    // A full disk often shows only when the buffered bytes are flushed.
    errno = 0;
    int error_number = 0;
    if (std::fflush(file_) != 0) error_number = errno == 0 ? EIO : errno;
    errno = 0;
    if (std::fclose(file_) != 0 && error_number == 0) error_number = errno == 0 ? EIO : errno;
    file_ = nullptr;
    std::error_code ec;
    if (error_number == 0) {
        std::filesystem::rename(tmp_, file_written_, ec);
        if (ec) error_number = ec.value();
    }
    if (error_number != 0) {
        std::filesystem::remove(tmp_, ec);
        throw_save_failure(path_, file_written_, error_number);
    }
}

}  // namespace kv
