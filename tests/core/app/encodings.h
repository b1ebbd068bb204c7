#pragma once
// The encodings in which a file the program keeps may come to it (as
// spreadsheets and editors save text), for table tests of its readers and
// writers.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_encoding.h"
#include "app/text_file.h"

namespace kv::test {

struct EncodingCase {
    const char* name;
    FileEncoding encoding;
    bool utf16;
};
inline void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

inline const std::vector<EncodingCase>& file_encodings() {
    static const std::vector<EncodingCase> cases = {
        {"UTF8", FileEncoding::utf8, false},
        {"UTF8WithBom", FileEncoding::utf8_bom, false},
        {"Windows1252", FileEncoding::windows_1252, false},
        {"Windows1252WithBom", FileEncoding::windows_1252_bom, false},
        {"UTF16LEWithBom", FileEncoding::utf16le_bom, true},
        {"UTF16BEWithBom", FileEncoding::utf16be_bom, true},
    };
    return cases;
}

// Whether the encoding is the Windows code page (with a mark before it or
// not), which has no place for some characters.
inline bool is_code_page(FileEncoding e) {
    return e == FileEncoding::windows_1252 || e == FileEncoding::windows_1252_bom;
}

// The bytes of a UTF-8 text in an encoding.
inline std::string in_encoding(std::string_view utf8, FileEncoding e) { return encode_text(utf8, e).value(); }

// The encoding of a file's bytes, as the program finds it on writing back
// ("mixed" when none gives the bytes).
inline std::string encoding_name(std::string_view bytes) {
    const auto e = encoding_of(bytes, as_utf8(std::string(bytes)));
    if (!e) return "mixed";
    for (const EncodingCase& c : file_encodings())
        if (c.encoding == *e) return c.name;
    return "other";
}

// A file holding names, each on lines in the encoding its program wrote
// them in, for table tests of every reader and writer:
// - in the Windows code page, "MAß™ 2" beside "Müller °C": the code-page
//   bytes of "ß™" (DF 99) are also well-formed UTF-8 ("ߙ", an N'Ko letter
//   alone after "MA", which code-page text forms by chance), so that line
//   has two readings and is read in the code page;
// - a spreadsheet's file in the code page with names appended by a UTF-8
//   program: a German "Jürgen", a Polish "Łódź", a Greek "Θεσσαλία",
//   Chinese, Japanese, Korean, Thai names and an emoji, a Hebrew and an
//   Arabic name; a file half in each encoding, lines of "MAß™" outnumbering
//   the other lines, a C1 control formed by chance ("PÂ–1", C2 96), UTF-8
//   files with one stray code-page line, one of them of Chinese names;
// - a code-page file whose only text beyond ASCII is "MAß™ 2", whose bytes
//   are UTF-8 throughout: read in the code page, as typed, all the same.
// Each with a UTF-8 byte-order mark first or not. The lines without a name
// are ASCII.
// How the lines of a name read besides the encoding they are read in.
enum class NameReading {
    one,           // one reading
    two,           // read in the code page, though also UTF-8 (NameInFile::chance)
    utf8_and_page, // read as UTF-8 (NameInFile::read), though the code page typed it (its other reading)
    partly_each,   // its Latin-1 letters in the code page, its other letters in UTF-8
};
struct NameInFile {
    std::string typed;  // UTF-8
    bool code_page;     // its lines are in the code page, else in UTF-8
    std::string read;   // how every reader reads it: "" for as typed
    // For a name in the code page whose bytes are well-formed UTF-8 too:
    // the character of that reading that code-page text forms by chance
    // (as the notice names it), so its lines have two readings.
    std::string chance = "";
    NameReading reading = NameReading::one;
    const std::string& read_as() const { return read.empty() ? typed : read; }
    // Whether its lines read as UTF-8 (else in the code page, or partly each).
    bool read_as_utf8() const {
        return reading == NameReading::utf8_and_page || (!code_page && reading == NameReading::one && chance.empty());
    }
    bool two_readings() const { return !chance.empty() || reading == NameReading::two; }
};
struct OneEncodingFile {
    const char* name;
    bool mark;  // EF BB BF first
    std::vector<NameInFile> names;
    // The encoding (encoding_name) a save that changes a line writes the
    // file in: the one its lines were in, or most of them where every text
    // fits, else UTF-8 with a byte-order mark.
    const char* written;
    // Whether the file's lines beyond ASCII are in one encoding as the
    // reader finds them (then a save that changes nothing is the same bytes).
    bool one_encoding() const {
        for (const NameInFile& n : names)
            if (n.reading == NameReading::partly_each || n.read_as_utf8() != names.front().read_as_utf8()) return false;
        return true;
    }
    std::vector<std::string> typed() const {
        std::vector<std::string> out;
        for (const NameInFile& n : names) out.push_back(n.typed);
        return out;
    }
    std::vector<std::string> read_as() const {
        std::vector<std::string> out;
        for (const NameInFile& n : names) out.push_back(n.read_as());
        return out;
    }
};
inline void PrintTo(const OneEncodingFile& c, std::ostream* os) { *os << c.name; }

inline const std::string accidental_utf8_name = "MA\xC3\x9F\xE2\x84\xA2 2";  // "MAß™ 2"
inline const std::string code_page_name = "M\xC3\xBCller \xC2\xB0" "C";     // "Müller °C"

inline const std::vector<OneEncodingFile>& one_encoding_files() {
    const std::string ma3 = "MA\xC3\x9F\xE2\x84\xA2 3", ma4 = "MA\xC3\x9F\xE2\x84\xA2 4";
    const std::string mueller = "M\xC3\xBCller", groesse = "Gr\xC3\xB6\xC3\x9F" "e", juergen = "J\xC3\xBCrgen";
    const std::string weiss = "Wei\xC3\x9F 3";
    const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // "Łódź"
    const std::string thessalia = "\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xAF\xCE\xB1";  // "Θεσσαλία"
    const std::string zhang = "\xE5\xBC\xA0\xE4\xBC\x9F";                                  // "张伟"
    const std::string yamada = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";             // "山田太郎"
    const std::string kim = "\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80";                           // "김민준"
    const std::string peppa = "\xF0\x9F\x90\xB7 Peppa";                                     // "🐷 Peppa"
    const std::string somchai = "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2";  // "สมชาย"
    const std::string cohen = "Cohen \xD7\x9B\xD7\x94\xD7\x9F";                              // "Cohen כהן"
    const std::string ali = "\xD8\xB9\xD9\x84\xD9\x8A \xD9\x88 \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF";    // "علي و محمد"
    const std::string control = "P\xC3\x82\xE2\x80\x93" "1";                                // "PÂ–1": C2 96 in the code page
    const std::string nko = "\xDF\x99";                                                    // the chance reading of "ß™"
    const std::string ma_read = "MA" + nko + " 2";                                          // "MAß™ 2" read as UTF-8
    // Azerbaijani, Akan and Hausa names (letters of the phonetic block),
    // Hebrew and Arabic pen labels (a word of the script, a letter beside
    // a digit).
    const std::string mammadov = "M\xC9\x99mm\xC9\x99" "dov", kofi = "K\xC9\x94" "fi", dan = "\xC9\x97" "an Azumi";
    const std::string lul = "\xD7\x9C\xD7\x95\xD7\x9C \xD7\x90" "1";                              // "לול א1"
    const std::string hazira = "\xD8\xAD\xD8\xB8\xD9\x8A\xD8\xB1\xD8\xA9 \xD8\xA8" "2";          // "حظيرة ب2"
    const std::string plan_shin = "Plan \xD7\xA9" "2", plan_alef = "Plan \xD7\x90" "2";  // "Plan ש2" (D7 A9), "Plan א2" (D7 90)
    // A Cyrillic letter in UTF-8 whose second byte the code page leaves
    // undefined, beside a code-page "ü": "Ёлка", "Ѝва", "Џон", "Анна", "Нина".
    const std::string yolka = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 M\xC3\xBCller", iva = "\xD0\x8D\xD0\xB2\xD0\xB0 M\xC3\xBCller";
    const std::string dzhon = "\xD0\x8F\xD0\xBE\xD0\xBD M\xC3\xBCller", anna = "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 M\xC3\xBCller";
    const std::string nina = "\xD0\x9D\xD0\xB8\xD0\xBD\xD0\xB0 M\xC3\xBCller";
    constexpr NameReading two_ways = NameReading::utf8_and_page, partly = NameReading::partly_each;
    static const std::vector<OneEncodingFile> cases = {
        {"Windows1252", false, {{accidental_utf8_name, true, "", nko}, {code_page_name, true, ""}}, "Windows1252"},
        {"Windows1252WithBom", true,
         {{accidental_utf8_name, true, ma_read, "", two_ways}, {code_page_name, true, ""}}, "UTF8WithBom"},
        {"UTF8WithAStrayLine", false,
         {{accidental_utf8_name, false, ""}, {"K\xC3\xB6nig", false, ""}, {code_page_name, true, ""}}, "UTF8"},
        {"UTF8WithBomAndAStrayLine", true,
         {{accidental_utf8_name, false, ""}, {"K\xC3\xB6nig", false, ""}, {code_page_name, true, ""}}, "UTF8WithBom"},
        {"UTF8ChineseNamesWithAStrayLine", false,
         {{zhang, false, ""}, {yamada, false, ""}, {"K\xC3\xB6nig", false, ""}, {code_page_name, true, ""}}, "UTF8"},
        {"Windows1252WithAnAppendedUTF8Name", false,
         {{mueller, true, ""}, {groesse, true, ""}, {juergen, false, ""}}, "Windows1252"},
        {"HalfUTF8HalfWindows1252", false, {{mueller, false, ""}, {groesse, true, ""}}, "UTF8"},
        {"HalfWindows1252HalfUTF8", false, {{groesse, true, ""}, {mueller, false, ""}}, "Windows1252"},
        {"Windows1252NamesThatAreAlsoUTF8Outnumbering", false,
         {{accidental_utf8_name, true, "", nko}, {ma3, true, "", nko}, {ma4, true, "", nko}, {code_page_name, true, ""}},
         "Windows1252"},
        {"Windows1252WithBomAndAUTF8PolishName", true, {{mueller, true, ""}, {groesse, true, ""}, {lodz, false, ""}},
         "UTF8WithBom"},
        {"Windows1252WithAUTF8GreekName", false, {{mueller, true, ""}, {thessalia, false, ""}}, "UTF8WithBom"},
        {"Windows1252WithChineseAndJapaneseNamesAppended", false,
         {{mueller, true, ""}, {groesse, true, ""}, {weiss, true, ""}, {"B\xC3\xA4" "cker", true, ""}, {zhang, false, ""},
          {yamada, false, ""}},
         "UTF8WithBom"},
        {"Windows1252WithKoreanThaiAndAnEmojiAppended", false,
         {{mueller, true, ""}, {groesse, true, ""}, {weiss, true, ""}, {kim, false, ""}, {peppa, false, ""},
          {somchai, false, ""}},
         "UTF8WithBom"},
        {"Windows1252WithHebrewAndArabicNamesAppended", false,
         {{mueller, true, ""}, {groesse, true, ""}, {weiss, true, ""}, {cohen, false, ""}, {ali, false, ""}},
         "UTF8WithBom"},
        {"Windows1252WithAControlCharacterByChance", false,
         {{control, true, "", "\xC2\x96"}, {code_page_name, true, ""}}, "Windows1252"},
        {"Windows1252OnlyANameThatIsAlsoUTF8", false, {{accidental_utf8_name, true, ma_read, "", two_ways}}, "UTF8"},
        {"UTF8AzerbaijaniAkanHausaHebrewAndArabic", false,
         {{mammadov, false, ""}, {kofi, false, ""}, {dan, false, ""}, {lul, false, ""}, {hazira, false, ""}}, "UTF8"},
        {"UTF8WithBomAzerbaijaniAkanHausaHebrewAndArabic", true,
         {{mammadov, false, ""}, {kofi, false, ""}, {dan, false, ""}, {lul, false, ""}, {hazira, false, ""}},
         "UTF8WithBom"},
        {"AzerbaijaniAkanHausaHebrewAndArabicBesideCodePageLines", false,
         {{mueller, true, ""}, {mammadov, false, ""}, {kofi, false, ""}, {dan, false, ""}, {lul, false, ""},
          {hazira, false, ""}, {groesse, true, ""}},
         "UTF8"},
        {"UTF8WithALoneHebrewLetterBesideADigit", false,
         {{mammadov, false, ""}, {plan_shin, false, "", "", two_ways}}, "UTF8"},
        {"ALoneHebrewLetterBesideADigitAmongCodePageLines", false,
         {{mueller, true, ""}, {groesse, true, ""}, {plan_shin, false, "Plan \xC3\x97\xC2\xA9" "2", "\xD7\xA9"}, {plan_alef, false, ""}},
         "UTF8WithBom"},
        {"LinesOfBothEncodingsWithBytesTheCodePageLeavesUndefined", false,
         {{yolka, false, "", "", partly}, {iva, false, "", "", partly}, {dzhon, false, "", "", partly},
          {anna, false, "", "", partly}, {nina, false, "", "", partly}, {code_page_name, true, ""}},
         "UTF8WithBom"},
    };
    return cases;
}

// Names as a user types them in a window, in every script: each must read
// back as typed from every file a save writes, whatever the file held.
inline const std::vector<std::string>& names_typed_in_every_script() {
    static const std::vector<std::string> names = {
        "M\xC9\x99mm\xC9\x99" "dov qar\xC4\xB1\xC5\x9F\xC4\xB1\xC4\x9F\xC4\xB1",  // "Məmmədov qarışığı"
        "Kwab\xC9\x9Bna",                                                               // "Kwabɛna"
        "Soja \xD7\xA9" "2",                                                             // "Soja ש2"
        "\xD7\x9C\xD7\x95\xD7\x9C \xD7\x90" "1",                                         // "לול א1"
        "\xD8\xAD\xD8\xB8\xD9\x8A\xD8\xB1\xD8\xA9 \xD8\xA8" "2",                         // "حظيرة ب2"
        "MA\xC3\x9F\xE2\x84\xA2 2",                                                       // "MAß™ 2"
        "\xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0",                                       // "Жанна"
        "\xE5\xBC\xA0\xE4\xBC\x9F",                                                       // "张伟"
        "Gr\xC3\xB6\xC3\x9F" "e \xC2\xB0" "C",                                             // "Größe °C"
    };
    return names;
}

// The code-page bytes of a UTF-8 text, character by character (each
// character's byte found by reading single bytes), without asking the
// writer under test.
inline std::string code_page_bytes_of(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        const std::string_view ch = utf8.substr(i, len);
        i += len;
        if (len == 1) {
            out += ch;
            continue;
        }
        int byte = 0x80;
        while (byte <= 0xFF && as_utf8(std::string(1, static_cast<char>(byte))) != ch) ++byte;
        out += static_cast<char>(byte <= 0xFF ? byte : '?');
    }
    return out;
}

// The index of the name a line holds (the first listed), or -1.
inline int name_on_line(const OneEncodingFile& c, std::string_view line) {
    for (std::size_t k = 0; k < c.names.size(); ++k)
        if (line.find(c.names[k].typed) != std::string_view::npos) return static_cast<int>(k);
    return -1;
}

// The bytes of `utf8_text` as the case's programs write them: each line
// holding a name in that name's encoding, every other line as it stands.
inline std::string one_encoding_bytes(const OneEncodingFile& c, std::string_view utf8_text) {
    std::string out = c.mark ? "\xEF\xBB\xBF" : "";
    for (std::size_t pos = 0; pos < utf8_text.size();) {
        std::size_t end = utf8_text.find('\n', pos);
        end = end == std::string_view::npos ? utf8_text.size() : end + 1;
        const std::string_view line = utf8_text.substr(pos, end - pos);
        pos = end;
        const int k = name_on_line(c, line);
        if (k < 0) {
            out += line;
            continue;
        }
        const NameInFile& n = c.names[static_cast<std::size_t>(k)];
        if (n.reading == NameReading::partly_each) {
            // Its Latin-1 letters (C2/C3 and a second byte) in the code page.
            for (std::size_t i = 0; i < line.size();) {
                const auto b = static_cast<unsigned char>(line[i]);
                const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                const std::string_view ch = line.substr(i, len);
                out += (b == 0xC3 || (b == 0xC2 && static_cast<unsigned char>(line[i + 1]) >= 0xA0))
                           ? code_page_bytes_of(ch)
                           : std::string(ch);
                i += len;
            }
        } else {
            out += n.code_page ? code_page_bytes_of(line) : std::string(line);
        }
    }
    return out;
}

// The other reading of a name read as UTF-8 though its bytes read in the
// code page too: those bytes in the code page.
inline std::string code_page_reading_of(std::string_view utf8) {
    std::string out;
    for (const char ch : utf8) out += as_utf8(std::string(1, ch));
    return out;
}

// `utf8_text` as the readers read it: each name as read_as() gives it.
inline std::string as_read(const OneEncodingFile& c, std::string utf8_text) {
    for (const NameInFile& n : c.names)
        for (std::size_t at = 0; !n.read.empty() && (at = utf8_text.find(n.typed, at)) != std::string::npos;
             at += n.read.size())
            utf8_text.replace(at, n.typed.size(), n.read);
    return utf8_text;
}

// What a reader says of `utf8_text` written as one_encoding_bytes gives it
// (lines counted as the file's lines, after `first_line` - 1 lines that
// come before the text): the lines of the names in the encoding fewer lines
// are in (as many of each: the other encoding than the first of them's),
// then the lines of the names with two readings; "" for a file whose lines
// are in one encoding, each with one reading.
// Runs of three lines or more are named as a range.
inline std::string expected_encoding_notice(const OneEncodingFile& c, std::string_view utf8_text,
                                            std::string_view source, std::size_t first_line = 1) {
    std::vector<std::size_t> page, utf8, two, utf8_two, partly;
    std::string chance, field;  // field: of the first name read as UTF-8 with two readings, as read
    std::size_t number = first_line;
    for (std::size_t pos = 0; pos < utf8_text.size(); ++number) {
        const std::size_t line_start = pos;
        std::size_t end = utf8_text.find_first_of("\r\n", pos);
        end = end == std::string_view::npos ? utf8_text.size() : end;
        const int k = name_on_line(c, utf8_text.substr(pos, end - pos));
        pos = end + (utf8_text.substr(end, 2) == "\r\n" ? 2 : 1);
        if (k < 0) continue;
        const NameInFile& n = c.names[static_cast<std::size_t>(k)];
        if (n.reading == NameReading::partly_each) {
            partly.push_back(number);
            continue;
        }
        if (n.two_readings()) {
            if (two.empty()) chance = n.chance;
            two.push_back(number);
        }
        if (n.reading == NameReading::utf8_and_page) {
            if (utf8_two.empty()) {
                // The notice quotes the field of the line the name stands
                // in, up to the separators ";", ",", tab, "=" and quotes.
                const std::string_view line = utf8_text.substr(line_start, end - line_start);
                const std::size_t at = line.find(n.typed);
                const std::size_t before = line.substr(0, at).find_last_of(";,\t=\"");
                const std::size_t from = before == std::string_view::npos ? 0 : before + 1;
                const std::size_t after = line.find_first_of(";,\t=\"", at + n.typed.size());
                field = std::string(line.substr(from, (after == std::string_view::npos ? line.size() : after) - from));
                field.replace(at - from, n.typed.size(), n.read_as());
            }
            utf8_two.push_back(number);
        }
        (n.read_as_utf8() ? utf8 : page).push_back(number);
    }
    const auto named = [](const std::vector<std::size_t>& lines) {
        std::string text = lines.size() == 1 ? "line " : "lines ";
        std::vector<std::string> items;
        for (std::size_t i = 0; i < lines.size();) {
            std::size_t j = i;
            while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
            if (j - i >= 2) {
                items.push_back(std::to_string(lines[i]) + "\xE2\x80\x93" + std::to_string(lines[j]));
                i = j + 1;
            } else {
                items.push_back(std::to_string(lines[i++]));
            }
        }
        for (std::size_t k = 0; k < items.size(); ++k)
            text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
        return text;
    };
    const auto minus = [](const std::vector<std::size_t>& lines, const std::vector<std::size_t>& named_below) {
        std::vector<std::size_t> out;
        for (const std::size_t l : lines)
            if (std::find(named_below.begin(), named_below.end(), l) == named_below.end()) out.push_back(l);
        return out;
    };
    std::vector<std::string> parts;
    const auto one = [](const std::vector<std::size_t>& lines, const char* a, const char* b) {
        return std::string(lines.size() == 1 ? a : b);
    };
    // A file holding a line that is not UTF-8 is read line by line; the
    // others are UTF-8 throughout.
    const bool per_line = !page.empty() || !partly.empty();
    if (per_line && (!utf8.empty() || !partly.empty())) {
        const bool mostly_page =
            page.size() > utf8.size() || (page.size() == utf8.size() && !page.empty() && page.front() < utf8.front());
        const std::vector<std::size_t> lines = mostly_page ? minus(utf8, utf8_two) : minus(page, two);
        if (!lines.empty())
            parts.push_back(named(lines) + one(lines, " is", " are") +
                            (mostly_page ? " UTF-8, unlike the rest of the file, which is in the Windows code page "
                                           "(Windows-1252): " +
                                               one(lines, "it is", "they are") + " read as UTF-8; check the characters of "
                                         : " not UTF-8 like the rest of the file: " + one(lines, "it is", "they are") +
                                               " read in the Windows code page (Windows-1252); check the characters of ") +
                            one(lines, "that line", "those lines"));
    }
    if (!partly.empty())
        parts.push_back(named(partly) + one(partly, " holds", " hold") +
                        " UTF-8 characters beside bytes that are not UTF-8, and a byte that text in the Windows code "
                        "page (Windows-1252) never holds: " + one(partly, "its", "their") +
                        " UTF-8 characters are read as UTF-8, " + one(partly, "its", "their") +
                        " other bytes in the code page; check the characters of " +
                        one(partly, "that line", "those lines"));
    if (!two.empty()) {
        const unsigned char lead = static_cast<unsigned char>(chance[0]);
        const unsigned cp = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(chance[1]) & 0x3Fu);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", cp);
        const std::string character =
            cp <= 0x9F ? std::string(code) + " (a control character)" : "\"" + chance + "\" (" + code + ")";
        parts.push_back(named(two) + one(two, " also reads", " also read") + " as UTF-8, but " +
                        (two.size() == 1 ? "that reading holds " + character +
                                               ", which text in the Windows code page (Windows-1252) forms by chance"
                                         : "those readings hold characters that text in the Windows code page "
                                           "(Windows-1252) forms by chance, such as " +
                                               character + " in line " + std::to_string(two.front())) +
                        ": " + one(two, "it is", "they are") + " read in the code page; check the characters of " +
                        one(two, "that line", "those lines"));
    }
    if (!utf8_two.empty()) {
        const std::string which = utf8_two.size() == 1 ? "" : "line " + std::to_string(utf8_two.front()) + " ";
        parts.push_back(named(utf8_two) + one(utf8_two, " also reads", " also read") +
                        " in the Windows code page (Windows-1252), " + which + "as \"" +
                        code_page_reading_of(field) + "\", but " + one(utf8_two, "it is", "they are") +
                        " read as UTF-8, " + which + "as \"" + field +
                        "\"; check the characters of " + one(utf8_two, "that line", "those lines"));
    }
    if (parts.empty()) return "";
    std::string text = std::string(source) + ": " + (per_line ? "" : "the whole file is UTF-8, and ") + parts[0];
    for (std::size_t k = 1; k < parts.size(); ++k)
        text += ". " + std::string(1, static_cast<char>(parts[k][0] - 'a' + 'A')) + parts[k].substr(1);
    return text;
}

// What a reader says of the file once a save has written it in one
// encoding (OneEncodingFile::written): in the code page, the lines of the
// names with two readings, which stay so; "" in UTF-8.
inline std::string expected_notice_once_saved(const OneEncodingFile& c, std::string_view utf8_text,
                                              std::string_view source, std::size_t first_line = 1) {
    OneEncodingFile saved = c;
    const bool page = std::string_view(c.written).rfind("Windows1252", 0) == 0;
    for (NameInFile& n : saved.names) {
        // Written in the code page, each name is there, its two readings
        // kept; in UTF-8, each is UTF-8, a name read as UTF-8 though the
        // code page typed it still so.
        const bool stays = n.reading == NameReading::utf8_and_page && !page;
        n = {n.read_as(), page, "", page ? n.chance : "", stays ? NameReading::utf8_and_page : NameReading::one};
    }
    return expected_encoding_notice(saved, as_read(c, std::string(utf8_text)), source, first_line);
}

// Line ends as editors and scripts leave them, cycled over a file's lines.
struct LineEndStyle {
    const char* name;
    std::vector<std::string> ends;
    std::string most_common;  // what a line added takes
};
inline void PrintTo(const LineEndStyle& c, std::ostream* os) { *os << c.name; }

inline const std::vector<LineEndStyle>& line_end_styles() {
    static const std::vector<LineEndStyle> styles = {
        {"LF", {"\n"}, "\n"},
        {"CRLF", {"\r\n"}, "\r\n"},
        {"CR", {"\r"}, "\r"},
        {"Mixed", {"\n", "\r\n", "\r", "\n", "\n"}, "\n"},
    };
    return styles;
}

// The lines, each followed by the style's next line end (a CR before an
// empty line that ends in LF as CRLF, as the two would read as one).
inline std::string with_line_ends(const std::vector<std::string>& lines, const LineEndStyle& style) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string end = style.ends[i % style.ends.size()];
        if (end == "\r" && i + 1 < lines.size() && lines[i + 1].empty() &&
            style.ends[(i + 1) % style.ends.size()] == "\n")
            end = "\r\n";
        out += lines[i] + end;
    }
    return out;
}

// The lines of a file's bytes as they stand, each with its line end, after
// a leading UTF-8 mark.
inline std::vector<std::string> line_pieces(std::string_view bytes) {
    bytes = without_bom(bytes);
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        end = end == std::string_view::npos ? bytes.size() : end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
        out.emplace_back(bytes.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// The line end of a piece of line_pieces.
inline std::string line_end_of(std::string_view piece) {
    if (piece.size() >= 2 && piece.substr(piece.size() - 2) == "\r\n") return "\r\n";
    if (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) return std::string(1, piece.back());
    return "";
}

}  // namespace kv::test
