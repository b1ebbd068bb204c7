/*
 * Checks how text is cut into lines and decoded from UTF-8, UTF-16 or the Windows code page, what
 * notice is given about lines in doubt, and how files are read and saved. The larger tests run a
 * table of cases through one loop, with SCOPED_TRACE naming the case that failed. Raw bytes go
 * through decode_text, and the DecodedText it returns is compared field by field or handed on to
 * encoding_notice. Tests that touch the disk work in a TempFolder of their own, so they share no
 * files and need no order among them. Failures are expected as FileError, and where the wording
 * matters its text is compared too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/file_encoding.h"
#include "app/text_file.h"
#include "temp_folder.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, CrLfAndCrlfEndLinesWithoutPhantomLastLine) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // Only a CR directly before an LF joins with it into one line end: "a\r\nb" gives two lines,
    // but "a\n\rb" gives three, with an empty one in the middle. The case with a NUL passes its
    // length of 4, since a string built from the bare literal would stop after the "n".
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\n", {"a", "b"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"x;y\r", {"x;y"}},
        {"a\rb\n", {"a", "b"}},  // a lone CR ends a line
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
        {"\xEF\xBB\xBFh;1\r\n", {"h;1"}},  // a leading byte-order mark is no data
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\xEF\xBB\xBFh", {"h"}},
        {"a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}},  // only at the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_lines(c.text), c.lines);
    }
    EXPECT_EQ(join_lines_crlf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    // Joining ends the last line too, and splitting makes no extra line from that end, so the two
    // undo each other. The parentheses around Lines{...} keep the macro from taking the commas in
    // the braces as separators of its own arguments.
    EXPECT_EQ(split_lines(join_lines_crlf({"a", "", "b"})), (Lines{"a", "", "b"}));
}

TEST(TextEncoding, Utf8IsKeptAndAnythingElseIsReadAsTheWindowsCodePage) {
    struct Case {
        std::string text;
        bool utf8;
        std::string as_utf8;
    };
    // In the row of single bytes, 0x81 has no character in Windows-1252 and is carried over as
    // U+0081 (C2 81), so no byte is lost; 0x80 becomes the euro sign, E2 82 AC. In the mixed row
    // the lone E9 makes the text no UTF-8, and the pair C3 A9 before it is then read as two
    // code-page characters, giving C3 83 and C2 A9.
    const Case cases[] = {
        {"", true, ""},
        {"plain ASCII;1,5\r\n", true, "plain ASCII;1,5\r\n"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x96", true, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x96"},
        {"\xEF\xBB\xBFh", true, "\xEF\xBB\xBFh"},
        {"\xE9t\xE9", false, "\xC3\xA9t\xC3\xA9"},
        {"\x80\x81\x8A\x9F\xA0\xFF", false, "\xE2\x82\xAC\xC2\x81\xC5\xA0\xC5\xB8\xC2\xA0\xC3\xBF"},
        {"\xC0\x80", false, "\xC3\x80\xE2\x82\xAC"},              // an overlong form is no UTF-8
        {"\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor a surrogate
        {"\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // nor beyond U+10FFFF
        {"abcdefgh\xC3", false, "abcdefgh\xC3\x83"},                  // cut short after a whole word of ASCII
        {"x\xC3\xA9\xE9", false, "x\xC3\x83\xC2\xA9\xC3\xA9"},        // UTF-8 and Windows bytes mixed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_utf8(c.text), c.utf8);
        const std::string converted = as_utf8(c.text);
        EXPECT_EQ(converted, c.as_utf8);
        // The converted text must pass the same check that the input may fail, so code that works
        // on the result can rely on well-formed UTF-8 whatever bytes came in.
        EXPECT_TRUE(is_utf8(converted));
    }
}

// One rule for every file: UTF-16 with its mark is converted; otherwise
// each line beyond ASCII is read as its own bytes show, UTF-8 where they
// are UTF-8 without a character that code-page text forms by chance, else
// in the code page ("MAß™ 2" is 4D 41 DF 99 20 32 there, "MA" and the N'Ko
// letter U+07D9 as UTF-8). How many lines each has decides nothing.
TEST(TextEncoding, Utf16AndLinesInTheCodePageAmongUtf8) {
    // Each pair holds one text as code-page bytes and as UTF-8. The two differ in what their bytes
    // allow: DF 99 is also a well-formed UTF-8 pair, so ma_cp has two readings, while the FC in
    // mu_cp can never occur in UTF-8 and so proves the code page. The literal is broken before "C"
    // because C is a hexadecimal digit and would be taken into the escape \xB0.
    const std::string ma_cp = "MA\xDF\x99 2", ma = "MA\xC3\x9F\xE2\x84\xA2 2";  // "MAß™ 2"
    const std::string mu_cp = "M\xFCller \xB0" "C", mu = "M\xC3\xBCller \xC2\xB0" "C";  // "Müller °C"
    // Line numbers count from 1. A file wholly in one encoding leaves code_page_lines empty, as no
    // line stands out. two_reading_lines are lines read in the code page although their bytes are
    // UTF-8 too; utf8_two_reading_lines are the reverse, lines kept as UTF-8 although they hold a
    // character that code-page text forms by chance.
    struct Case {
        const char* what;
        std::string bytes, text;
        TextEncoding encoding;
        std::vector<std::size_t> code_page_lines;
        std::vector<std::size_t> two_reading_lines = {};
        std::vector<std::size_t> utf8_two_reading_lines = {};
    };
    const Case cases[] = {
        {"UTF-16 LE", std::string("\xFF\xFE" "A\0;\0\xE9\0\r\0\n\0\xAC\x20", 14), "A;\xC3\xA9\r\n\xE2\x82\xAC",
         TextEncoding::utf16le, {}},
        {"UTF-16 BE", std::string("\xFE\xFF\0A\0;\0\xE9\0\n", 10), "A;\xC3\xA9\n", TextEncoding::utf16be, {}},
        {"UTF-16 LE, a pair of surrogates", std::string("\xFF\xFE\x3D\xD8\x16\xDC", 6), "\xF0\x9F\x90\x96",
         TextEncoding::utf16le, {}},
        {"UTF-16 LE, only the mark", "\xFF\xFE", "", TextEncoding::utf16le, {}},
        {"UTF-8, one stray byte on line 3", "K\xC3\xB6nig;1\r\nP2;1\r\nM\xFCller;1\r\n\xC3\xA9;2",
         "K\xC3\xB6nig;1\r\nP2;1\r\nM\xC3\xBCller;1\r\n\xC3\xA9;2", TextEncoding::mixed, {3}},
        {"UTF-8 after its mark, stray bytes on lines 2 and 4 (CR and LF ends)",
         "\xEF\xBB\xBFh\r\x96\n\xC3\xA9\n\x80\r\n\xC3\xBC\r\xC3\xB6",
         "\xEF\xBB\xBFh\r\xE2\x80\x93\n\xC3\xA9\n\xE2\x82\xAC\r\n\xC3\xBC\r\xC3\xB6", TextEncoding::mixed, {2, 4}},
        {"code page throughout", "M\xFCller;1\r\nP2;1\r\n\xE9;2", "M\xC3\xBCller;1\r\nP2;1\r\n\xC3\xA9;2",
         TextEncoding::code_page, {}},
        {"UTF-8", "K\xC3\xB6nig", "K\xC3\xB6nig", TextEncoding::utf8, {}},
        {"code page: a line that is also UTF-8 by chance, one that is not UTF-8, ASCII lines around",
         "h\r\n" + ma_cp + "\r\nx;1\r\n" + mu_cp + "\r\n", "h\r\n" + ma + "\r\nx;1\r\n" + mu + "\r\n",
         TextEncoding::code_page, {}, {2}},
        {"the same after a byte-order mark: the line that is UTF-8 is read so", "\xEF\xBB\xBF" + ma_cp + "\n" + mu_cp,
         "\xEF\xBB\xBF" + ma_cp + "\n" + mu, TextEncoding::mixed, {2}, {}, {1}},
        {"code page: two such lines against two, CR ends", "1;" + ma_cp + "\r2;" + mu_cp + "\r3;" + ma_cp + "\r4;" + mu_cp,
         "1;" + ma + "\r2;" + mu + "\r3;" + ma + "\r4;" + mu, TextEncoding::code_page, {}, {1, 3}},
        {"UTF-8, two lines against one stray", ma + "\r\nK\xC3\xB6nig\r\n" + mu_cp + "\r\n",
         ma + "\r\nK\xC3\xB6nig\r\n" + mu + "\r\n", TextEncoding::mixed, {3}},
        {"the only line beyond ASCII is the code page's \"MAss(TM) 2\", whose bytes are UTF-8: no byte needs the code page",
         "h\r\n" + ma_cp + "\r\n", "h\r\n" + ma_cp + "\r\n", TextEncoding::utf8, {}, {}, {2}},
        {"UTF-8 throughout, one line of which is the code page's \"MAss(TM) 2\"",
         "K\xC3\xB6nig\n" + ma_cp + "\n\xE5\xBC\xA0\xE4\xBC\x9F\n", "K\xC3\xB6nig\n" + ma_cp + "\n\xE5\xBC\xA0\xE4\xBC\x9F\n",
         TextEncoding::utf8, {}, {}, {2}},
        {"UTF-8 throughout: Azerbaijani, Akan and Hausa names, Hebrew and Arabic pen labels beside digits",
         "M\xC9\x99mm\xC9\x99" "dov\nK\xC9\x94" "fi\n\xC9\x97" "an Azumi\n\xD7\x9C\xD7\x95\xD7\x9C \xD7\x90" "1\n"
         "\xD8\xAD\xD8\xB8\xD9\x8A\xD8\xB1\xD8\xA9 \xD8\xA8" "2\n",
         "M\xC9\x99mm\xC9\x99" "dov\nK\xC9\x94" "fi\n\xC9\x97" "an Azumi\n\xD7\x9C\xD7\x95\xD7\x9C \xD7\x90" "1\n"
         "\xD8\xAD\xD8\xB8\xD9\x8A\xD8\xB1\xD8\xA9 \xD8\xA8" "2\n",
         TextEncoding::utf8, {}},
        {"a UTF-8 \"A\" (D0 90) beside a code-page \"ü\" in one line: each read as it is, another line UTF-8",
         "\xD0\x90nna M\xFCller\n\xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0\n",
         "\xD0\x90nna M\xC3\xBCller\n\xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0\n", TextEncoding::mixed, {}},
        {"Chinese, Japanese and Korean names, an emoji, one stray code-page line",
         "\xE5\xBC\xA0\xE4\xBC\x9F;1\n\xE5\xB1\xB1\xE7\x94\xB0;2\n\xEA\xB9\x80;3\n\xF0\x9F\x90\xB7;4\n" + mu_cp + ";5\n",
         "\xE5\xBC\xA0\xE4\xBC\x9F;1\n\xE5\xB1\xB1\xE7\x94\xB0;2\n\xEA\xB9\x80;3\n\xF0\x9F\x90\xB7;4\n" + mu + ";5\n",
         TextEncoding::mixed, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText d = decode_text(c.bytes);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.code_page_lines, c.code_page_lines);
        EXPECT_EQ(d.two_reading_lines, c.two_reading_lines);
        EXPECT_EQ(d.utf8_two_reading_lines, c.utf8_two_reading_lines);
        // A notice is due exactly when a reader might have to check something: the file is mixed,
        // or some line could be read both ways. UTF-16, plain UTF-8 and a code page throughout
        // stay silent.
        EXPECT_EQ(encoding_notice(d, "f.csv").empty(), c.encoding != TextEncoding::mixed && c.two_reading_lines.empty() &&
                                                           c.utf8_two_reading_lines.empty());
        // The short form as_utf8 must agree with decode_text on every case, so callers that need
        // only the text get the same decision line by line.
        EXPECT_EQ(as_utf8(c.bytes), c.text);
        EXPECT_TRUE(is_utf8(d.text));
    }
    // A broken UTF-16 character has no character to stand for it.
    for (const std::string& broken : {std::string("\xFF\xFEh\0\n\0\x3D\xD8", 8), std::string("\xFF\xFE\n\0\x16\xDC", 6),
                                     std::string("\xFE\xFF\0\n\0", 5)}) {
        try {
            (void)decode_text(broken);
            ADD_FAILURE() << "decoded";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("the text is UTF-16, and line 2 holds a broken character", 0), 0u)
                << e.what();
        }
    }
    // Lines appended to UTF-16 in another encoding: refused from the first
    // of them, rather than read as characters nobody wrote.
    struct Appended {
        const char* what;
        std::string bytes;
        std::size_t from_line;
    };
    const Appended appended[] = {
        {"UTF-8 lines after a UTF-16 LE file's last line end",
         std::string("\xFF\xFE" "A\0;\0" "1\0\r\0\n\0" "B\0;\0" "2\0\r\0\n\0", 22) + "C;3\r\nJ\xC3\xBCrgen;4\r\n", 3},
        {"an odd number of bytes of UTF-8 lines after a UTF-16 LE file's last line end",
         std::string("\xFF\xFE" "A\0;\0" "1\0\r\0\n\0", 12) + "C;3\r\nJ\xC3\xBCrgen;41\r\n", 2},
        {"an odd number of bytes, no line end last", std::string("\xFF\xFE" "A\0\n\0", 6) + "C;3\nD", 2},
        {"after a last line without a line end, big-endian", std::string("\xFE\xFF\0A\0\n\0B", 8) + "C;34\n", 2},
    };
    for (const Appended& a : appended) {
        SCOPED_TRACE(a.what);
        try {
            (void)decode_text(a.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "the text is UTF-16, but from line " + std::to_string(a.from_line) +
                                                 " on it is not: lines appended in another encoding (such as UTF-8); "
                                                 "save the whole file in one encoding");
        }
    }
    // A text whose code units all decode is UTF-16, whatever bytes its last
    // character holds: every character one of whose bytes is a line feed
    // or a carriage return ("上", U+4E0A), last and with no line end after
    // it, big- and little-endian.
    for (const bool big_endian : {false, true}) {
        // The nested loops try every partner byte on both sides of a line-end byte. For the
        // partner 4E and the end byte 0A they give U+4E0A and U+0A4E, so a search for the bare
        // byte 0A instead of the whole code unit 000A would show up as a wrong text or a refusal.
        for (unsigned other = 0; other <= 0xFF; ++other) {
            for (const unsigned end_byte : {0x0Au, 0x0Du}) {
                for (const unsigned u : {other << 8 | end_byte, end_byte << 8 | other}) {
                    // A partner from D8 to DF in the high byte gives a surrogate, such as D80A,
                    // which would rightly be refused as broken.
                    if (u >= 0xD800 && u <= 0xDFFF) continue;  // half of a pair, no character alone
                    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
                    std::string bytes = big_endian ? std::string("\xFE\xFF\0A\0\n", 6) : std::string("\xFF\xFE" "A\0\n\0", 6);
                    bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
                    std::string expected = "A\n";
                    std::string one;
                    // The expected UTF-8 is built by hand so that it does not lean on the code
                    // under test. U+4E0A takes three bytes: 4E0A >> 12 is 4, giving E4; the middle
                    // six bits are 38, giving B8; the low six bits are 0A, giving 8A. Three bytes
                    // are enough, since a single code unit never goes beyond FFFF.
                    if (u < 0x80) one = std::string(1, static_cast<char>(u));
                    else if (u < 0x800) one = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
                    else one = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                                static_cast<char>(0x80 | (u & 0x3F))};
                    SCOPED_TRACE(testing::Message() << (big_endian ? "BE " : "LE ") << std::hex << u);
                    // EXPECT_NO_THROW turns an exception into a failure of this one character,
                    // named by the trace above, and the loops go on with the others.
                    EXPECT_NO_THROW(EXPECT_EQ(decode_text(bytes).text, expected + one));
                }
            }
        }
    }
    // Three lines are UTF-8 and two are not, so the two are the exception and get named, joined by
    // "and" since there are only two.
    EXPECT_EQ(encoding_notice(decode_text("\xC3\xA9\n\xE9\n\xE9\n\xC3\xBC\n\xC3\xB6"), "f.csv"),
              "f.csv: lines 2 and 3 are not UTF-8 like the rest of the file: they are read in the Windows code page "
              "(Windows-1252); check the characters of those lines");
    // Every line is in the code page, so none differs from the rest and there is nothing to
    // report.
    EXPECT_EQ(encoding_notice(decode_text("\xE9\n\xE9"), "f.csv"), "");
    // Neither text has a byte-order mark, so the zeros must decide. In the first they follow each
    // character, as UTF-16 little-endian writes ASCII; in the second they stand together at the
    // end, as padding would.
    EXPECT_TRUE(looks_like_utf16(std::string("A\0;\0" "1\0", 6)));
    EXPECT_FALSE(looks_like_utf16(std::string("A;1\0\0\0\0", 7)));
}

// Code-page text forms well-formed UTF-8 almost only as two-byte
// sequences, an accented capital or "ß" before a sign: every three- and
// four-byte character, and Latin, Greek and Cyrillic letters, are what
// somebody typed in UTF-8; a letter of another script is so inside a word
// of its own script, and a chance character alone beside a Latin letter
// or a digit; a C1 control always is one.
TEST(TextEncoding, ChanceCharactersAreWhatCodePageTextFormsWhereTheyStand) {
    // The answer for a text in which nothing looks like chance, so that a found position, 0
    // included, cannot be mistaken for it.
    constexpr std::size_t none = std::string_view::npos;
    struct Case {
        const char* what;
        std::string text;
        // The expected position counts bytes, not characters: in "Plan " the five ASCII bytes put
        // the Hebrew letter at 5.
        std::size_t chance;
    };
    // Several rows differ only in what stands around the letter. A Hebrew letter after "P7" is
    // taken for chance, but one beside a digit is not when the line also has a whole Hebrew word.
    // Controls made from 81, 8D, 8F, 90 and 9D are the exception among C1 controls: Windows-1252
    // has no character for those bytes, so its text does not form them. Bytes that are not UTF-8
    // are reported at their position too, as for FC at 1.
    const Case cases[] = {
        {"ASCII", "A1-01;70;1.5", none},
        {"German, French, Polish, Czech, Hungarian", "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F" "e \xC3\xA9t\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x99 \xC5\x91", none},
        {"accents as combining marks", "Mu\xCC\x88ller", none},
        {"Vietnamese", "Nguy\xE1\xBB\x85n V\xC4\x83n An", none},
        {"Greek", "\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xAF\xCE\xB1", none},
        {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", none},
        {"signs: degree, euro, dash, quotes, trade mark, numero", "\xC2\xB0 \xE2\x82\xAC" "5 \xE2\x80\x93 \xE2\x80\x9E\xE2\x80\x9C \xE2\x84\xA2 \xE2\x84\x96 5", none},
        {"Unicode blanks", "Pen\xC2\xA0" "3\xE2\x80\xAF\xE3\x80\x80\xEF\xBB\xBF", none},
        {"Chinese", "\xE5\xBC\xA0\xE4\xBC\x9F", none},
        {"Japanese", "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E", none},
        {"Korean", "\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80", none},
        {"an emoji beside a Latin name", "\xF0\x9F\x90\xB7 Peppa", none},
        {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2", none},
        {"a Hebrew name beside a Latin one", "Cohen \xD7\x9B\xD7\x94\xD7\x9F 2", none},
        {"an Arabic name with a one-letter word", "\xD8\xB9\xD9\x84\xD9\x8A \xD9\x88 \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", none},
        {"the code page's \"MAß™ 2\": an N'Ko letter after \"MA\"", "MA\xDF\x99 2", 2},
        {"Azerbaijani, Akan, Ewe and Hausa letters of the phonetic block are Latin letters",
         "M\xC9\x99mm\xC9\x99" "dov K\xC9\x94" "fi Kwab\xC9\x9Bna \xC9\x93" "a \xC9\x97" "an \xC9\xB2" "a", none},
        {"a lone Hebrew letter after a digit", "P7\xD7\xA9", 2},
        {"a Hebrew pen label: a word of the script, a letter beside a digit", "\xD7\x9C\xD7\x95\xD7\x9C \xD7\x90" "1", none},
        {"an Arabic pen label: a letter beside a digit, a word of the script after it",
         "\xD8\xA8" "2 \xD8\xAE\xD8\xB7\xD8\xA9", none},
        {"a lone Hebrew letter beside a digit in a Latin line", "Plan \xD7\xA9" "2", 5},
        {"a C1 control", "A\xC2\x85", 1},
        {"a C1 control alone", "\xC2\x96", 0},
        {"a C1 control whose second byte the code page leaves undefined", "A\xC2\x81 \xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", none},
        {"not UTF-8", "M\xFCller", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(first_chance_character(c.text), c.chance);
    }
    // Beside a code-page line, each line is read as its bytes show.
    const DecodedText d = decode_text("M\xFCller\n" "J\xC3\xBCrgen\nMA\xDF\x99 2\n" "\xD7\xA9\xD7\x9C\n" "ok\n");
    EXPECT_EQ(d.text, "M\xC3\xBCller\nJ\xC3\xBCrgen\nMA\xC3\x9F\xE2\x84\xA2 2\n\xD7\xA9\xD7\x9C\nok\n");
    EXPECT_EQ(d.code_page_lines, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(d.utf8_lines, (std::vector<std::size_t>{2, 4}));
    EXPECT_EQ(d.two_reading_lines, (std::vector<std::size_t>{3}));
}

// The notice names the lines that differ from most of the file, either
// way, runs of three lines or more as a range.
TEST(TextEncoding, TheNoticeNamesTheLinesThatDifferFromMostOfTheFile) {
    const std::string page = "Gr\xF6\xDF" "e\n", utf8 = "J\xC3\xBCrgen\n";
    std::string text;
    for (int i = 1; i <= 30; ++i) text += i == 3 || (i >= 10 && i <= 12) || i == 20 ? utf8 : page;
    EXPECT_EQ(encoding_notice(decode_text(text), "p.csv"),
              "p.csv: lines 3, 10\xE2\x80\x93" "12 and 20 are UTF-8, unlike the rest of the file, which is in the Windows "
              "code page (Windows-1252): they are read as UTF-8; check the characters of those lines");
    text.clear();
    // An odd pass adds three UTF-8 lines and an even one adds a single code-page line, so every
    // fourth line is the exception: 4, 8 and so on up to 80. That makes 20 lines, of which the
    // notice spells out ten and counts the other ten.
    for (int i = 1; i <= 40; ++i) text += i % 2 == 0 ? page : utf8 + utf8 + utf8;
    EXPECT_EQ(encoding_notice(decode_text(text), "p.csv"),
              "p.csv: lines 4, 8, 12, 16, 20, 24, 28, 32, 36, 40 and 10 more are not UTF-8 like the rest of the file: "
              "they are read in the Windows code page (Windows-1252); check the characters of those lines");
    // As many lines of each: the encoding of the first is most of the file.
    EXPECT_EQ(encoding_notice(decode_text(page + utf8), ""),
              "line 2 is UTF-8, unlike the rest of the file, which is in the Windows code page (Windows-1252): it is "
              "read as UTF-8; check the characters of that line");
    // The same two lines in the other order turn the notice round, since the first line now sets
    // what counts as the rest of the file. With an empty file name the message starts without a
    // name and colon.
    EXPECT_EQ(encoding_notice(decode_text(utf8 + page), ""),
              "line 2 is not UTF-8 like the rest of the file: it is read in the Windows code page (Windows-1252); "
              "check the characters of that line");
    // The lines read in the code page though their bytes are UTF-8 too are
    // named in every file, a file in the code page throughout too.
    const std::string ma_cp = "MA\xDF\x99 2\n";
    EXPECT_EQ(encoding_notice(decode_text(page + ma_cp), "p.csv"),
              "p.csv: line 2 also reads as UTF-8, but that reading holds \"\xDF\x99\" (U+07D9), which text in the "
              "Windows code page (Windows-1252) forms by chance: it is read in the code page; check the characters "
              "of that line");
    EXPECT_EQ(encoding_notice(decode_text(utf8 + utf8 + page + ma_cp + "A\xC2\x85\n" + utf8), "p.csv"),
              "p.csv: line 3 is not UTF-8 like the rest of the file: it is read in the Windows code page "
              "(Windows-1252); check the characters of that line. Lines 4 and 5 also read as UTF-8, but those "
              "readings hold characters that text in the Windows code page (Windows-1252) forms by chance, such as "
              "\"\xDF\x99\" (U+07D9) in line 4: they are read in the code page; check the characters of those lines");
    EXPECT_EQ(encoding_notice(decode_text(page + "A\xC2\x85\n" + page + utf8), "p.csv"),
              "p.csv: line 4 is UTF-8, unlike the rest of the file, which is in the Windows code page "
              "(Windows-1252): it is read as UTF-8; check the characters of that line. Line 2 also reads as UTF-8, "
              "but that reading holds U+0085 (a control character), which text in the Windows code page "
              "(Windows-1252) forms by chance: it is read in the code page; check the characters of that line");
}

// A UTF-8 byte-order mark before text in the Windows code page (as some
// programs save a spreadsheet's export) decides nothing: it is set apart
// before the first line's encoding is decided, so that line reads in the
// code page like the others and the mark stays off the first line; written
// back, the file keeps the mark and the code page, byte for byte.
TEST(TextEncoding, AMarkBeforeCodePageTextDecidesNothing) {
    struct Case {
        const char* what;
        std::string bytes, text;
        TextEncoding encoding;
        std::vector<std::size_t> code_page_lines;
        // What split_lines gives for the first line of the decoded text. The decoded text still
        // starts with the mark, and splitting is the step that removes it, even when it is there
        // twice.
        std::string first_line;
    };
    const std::string mark = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"a header in the code page, rows in ASCII",
         mark + "AGE;ANIMAL_ID;FEED_INTAKE;WEIGHT (kg, n\xFC" "chtern)\r\n70;P1;1.5;30\r\n",
         mark + "AGE;ANIMAL_ID;FEED_INTAKE;WEIGHT (kg, n\xC3\xBC" "chtern)\r\n70;P1;1.5;30\r\n",
         TextEncoding::code_page, {}, "AGE;ANIMAL_ID;FEED_INTAKE;WEIGHT (kg, n\xC3\xBC" "chtern)"},
        {"the code page throughout", mark + "M\xFCller;1\r\n\xE9;2", mark + "M\xC3\xBCller;1\r\n\xC3\xA9;2",
         TextEncoding::code_page, {}, "M\xC3\xBCller;1"},
        {"the mark twice", mark + mark + "M\xFCller", mark + mark + "M\xC3\xBCller", TextEncoding::code_page, {},
         "M\xC3\xBCller"},
        {"a code-page first line among UTF-8 lines", mark + "M\xFCller\r\nK\xC3\xB6nig\r\n\xC3\xA9t\xC3\xA9\r\n",
         mark + "M\xC3\xBCller\r\nK\xC3\xB6nig\r\n\xC3\xA9t\xC3\xA9\r\n", TextEncoding::mixed, {1}, "M\xC3\xBCller"},
        {"ASCII after the mark, a code-page line", mark + "plain\r\nM\xFCller", mark + "plain\r\nM\xC3\xBCller",
         TextEncoding::code_page, {}, "plain"},
        {"UTF-8 after the mark, as before", mark + "K\xC3\xB6nig", mark + "K\xC3\xB6nig", TextEncoding::utf8, {},
         "K\xC3\xB6nig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText d = decode_text(c.bytes);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.code_page_lines, c.code_page_lines);
        EXPECT_EQ(split_lines(d.text)[0], c.first_line);
        // The way back needs one encoding for the whole file, so mixed files are left out, and the
        // text with two marks is left out as well. encoding_of returns something that may be empty
        // and is dereferenced here, so a case added to the table must have a single encoding or be
        // excluded too. The std::string makes the comparison go by content instead of by pointer.
        if (c.what != std::string("the mark twice") && c.encoding != TextEncoding::mixed) {
            EXPECT_EQ(encode_text(d.text, *encoding_of(c.bytes, d.text)), c.bytes);
        }
    }
    test::TempFolder dir;
    const auto file = dir.path() / "plans.csv";
    write_file_atomic(file, mark + "1;\"M\xFCsli\"\r\n");
    // The text is handed over in UTF-8 and without a mark, and the file already there decides how
    // it is stored. The result therefore begins with the old mark, and the new "é" is written as
    // the single byte E9 instead of C3 A9.
    write_text_file(file, "1;\"M\xC3\xBCsli\"\r\n2;\"Caf\xC3\xA9\"\r\n");
    EXPECT_EQ(read_file(file), mark + "1;\"M\xFCsli\"\r\n2;\"Caf\xE9\"\r\n");
}

TEST(TextFile, WriteReadRoundTripKeepsBytes) {
    test::TempFolder dir;
    const auto p = dir.path() / "f.csv";
    // The data mixes what a text-mode or C-string path would damage: a byte that is not UTF-8,
    // CRLF ends and zero bytes. The length 16 takes in the 15 bytes spelled out and the literal's
    // own terminating zero, so there is a NUL in the middle and one at the end.
    const std::string bytes = std::string("h\xe9\r\nx;1,5\r\n\0end", 16);
    write_file_atomic(p, bytes);
    EXPECT_EQ(read_file(p), bytes);
    // The second text is shorter than the first and the third is empty, so any remains of the
    // earlier content would show after the new end.
    write_file_atomic(p, "short");
    EXPECT_EQ(read_file(p), "short");
    write_file_atomic(p, "");
    EXPECT_EQ(read_file(p), "");
    // No temporary file is left behind.
    int files = 0;
    // The cast to void only keeps the compiler from warning about the unused loop variable; the
    // count after the comma is what matters.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1);
}

TEST(TextFile, FailedWriteLeavesTheOldFileWhole) {
    test::TempFolder dir;
    // Target is a folder: the rename fails after the temporary was written.
    const auto folder = dir.path() / "feed.csv";
    std::filesystem::create_directory(folder);
    // Something inside the folder lets the test see that the failed save left the content alone,
    // and not just that a folder of that name still exists.
    std::filesystem::create_directory(folder / "keep");
    EXPECT_THROW(write_file_atomic(folder, "new"), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "keep"));
    // Only the folder itself may be left in the listing; a second entry would be a temporary file
    // that the failed save forgot.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file must be removed";

    // Missing folder: nothing can be created.
    EXPECT_THROW(write_file_atomic(dir.path() / "no" / "f.csv", "x"), FileError);
}

// A failed save names the file and the operating system's cause, not a
// guess; the streaming writer says the same.
TEST(TextFile, FailedSaveNamesTheCause) {
    test::TempFolder dir;
    const auto missing = dir.path() / "no" / "f.csv";
    const auto folder = dir.path() / "out.csv";
    std::filesystem::create_directory(folder);
    // Runs any save and turns its outcome into text, so that the expectations below can compare
    // whole messages. A save that wrongly succeeds gives "no error" and shows up as a plain
    // mismatch; exceptions other than FileError pass through and fail the test.
    const auto message = [](auto&& save) -> std::string {
        try {
            save();
        } catch (const FileError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { write_file_atomic(missing, "x"); }),
              "Cannot save " + missing.string() + ": the folder " + missing.parent_path().string() +
                  " does not exist.");
    // The streaming writer has to refuse in its constructor, before a byte is written, and with
    // the wording that save_failure_message gives for ENOENT.
    EXPECT_EQ(message([&] { AtomicFileWriter w(missing); }), save_failure_message(missing, ENOENT));
    EXPECT_EQ(message([&] { write_file_atomic(folder, "x"); }),
              "Cannot save " + folder.string() + ": " + folder.string() + " is a folder.");

    const std::filesystem::path f = std::filesystem::path("d") / "f.csv";
    struct Case {
        int error_number;
        std::string reason;
    } cases[] = {
        {EACCES, "there is no permission to write in the folder d"},
        {EPERM, "there is no permission to write in the folder d"},
        {ENOSPC, "the disk is full"},
        {EROFS, "the disk of the folder d is read-only"},
        {ENOTDIR, "a part of the folder d is not a folder"},
        {EIO, "input/output error"},  // anything else in the system's words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error_number);
        EXPECT_EQ(save_failure_reason(f, c.error_number), c.reason);
    }
    // A bare file name has an empty parent path, which would leave a gap in the sentence, so the
    // current folder is shown as ".".
    EXPECT_EQ(save_failure_reason("f.csv", ENOENT), "the folder . does not exist");
}

// A save keeps what the named file is: a link stays a link and the file it
// leads to gets the save, a file written over keeps its permission bits, and
// a write-protected file is refused untouched. Both writers, the whole and
// the streaming one.
TEST(TextFile, ASaveWritesTheFileNamedAsItWas) {
    namespace fs = std::filesystem;
    // The mask 07777 drops the file type and keeps the permission bits with the set-id and sticky
    // bits. stat follows links, so for a link this is the mode of the file it leads to; a path
    // that cannot be looked up gives 0.
    const auto mode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const std::string old = "old\r\n", saved = "saved;\"x\"\r\n";
    struct Case {
        const char* what;
        // Prepares the folder; the name chosen and the file that gets the save.
        std::function<void(const fs::path& dir, fs::path& chosen, fs::path& file)> setup;
        unsigned mode;        // of the file before the save; 0: none there, or as created
        const char* refused;  // the end of the refusal after "Cannot save <chosen>"; "": saved
    };
    // Writes the old content, making the folder first if needed. The setups below call it with an
    // assignment as its argument, as in file_in(c = f = ...), which sets the case's paths and
    // creates the file in one expression.
    const auto file_in = [&](const fs::path& f) {
        fs::create_directories(f.parent_path());
        write_file_atomic(f, old);
    };
    const Case cases[] = {
        {"a new file", [](const fs::path& d, fs::path& c, fs::path& f) { c = f = d / "new.csv"; }, 0, ""},
        {"a file of mode 0640", [&](const fs::path& d, fs::path& c, fs::path& f) { file_in(c = f = d / "g.csv"); }, 0640, ""},
        {"a file of mode 0600", [&](const fs::path& d, fs::path& c, fs::path& f) { file_in(c = f = d / "p.csv"); }, 0600, ""},
        {"a file of mode 0755", [&](const fs::path& d, fs::path& c, fs::path& f) { file_in(c = f = d / "x.sh"); }, 0755, ""},
        {"a name with a double quote and semicolons",
         [&](const fs::path& d, fs::path& c, fs::path& f) { file_in(c = f = d / "b;par\"q'.csv"); }, 0644, ""},
        {"a link to a file in another folder",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             file_in(f = d / "kept" / "target.csv");
             fs::create_symlink(f, c = d / "out.csv");
         },
         0640, ""},
        {"a relative link",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             file_in(f = d / "kept" / "target.csv");
             fs::create_directories(d / "out");
             // The text of a relative link counts from the folder that holds the link, not from
             // the working directory: out/out.csv leads through out/../kept to kept/target.csv.
             fs::create_symlink("../kept/target.csv", c = d / "out" / "out.csv");
         },
         0, ""},
        {"a chain of links, each relative to its own folder",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             file_in(f = d / "b" / "target.csv");
             fs::create_directories(d / "a");
             // The middle link counts from folder a, the first one from the folder above it.
             // Resolving "../b/target.csv" from the place of first.csv would leave the test
             // folder, so each step has to use its own link's folder.
             fs::create_symlink("../b/target.csv", d / "a" / "middle.csv");
             fs::create_symlink("a/middle.csv", c = d / "first.csv");
         },
         0600, ""},
        {"a link to a missing file in a folder that exists",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             // The folder is created but later.csv is not, so the save has to create the file at
             // the link's end while the link stays as it is.
             fs::create_directories(d / "kept");
             fs::create_symlink(f = d / "kept" / "later.csv", c = d / "out.csv");
         },
         0, ""},
        {"a file of mode 0444", [&](const fs::path& d, fs::path& c, fs::path& f) { file_in(c = f = d / "r.csv"); }, 0444,
         ": the file is write-protected (read-only). To replace it, remove its write protection first."},
        {"a file of mode 0555", [&](const fs::path& d, fs::path& c, fs::path& f) { file_in(c = f = d / "r.sh"); }, 0555,
         ": the file is write-protected (read-only). To replace it, remove its write protection first."},
        {"a link to a file of mode 0444",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             file_in(f = d / "kept" / "target.csv");
             fs::create_symlink(f, c = d / "out.csv");
         },
         0444, ", a link to {file}: the file is write-protected (read-only). To replace it, remove its write protection first."},
        {"a link to a missing folder",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             fs::create_symlink(f = d / "gone" / "target.csv", c = d / "out.csv");
         },
         0, ", a link to {file}: the folder {dir} does not exist."},
        {"a link to a folder",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             fs::create_directories(f = d / "kept");
             fs::create_symlink(f, c = d / "out.csv");
         },
         0, ", a link to {file}: {file} is a folder."},
        {"links in a circle",
         [&](const fs::path& d, fs::path& c, fs::path& f) {
             // Two links that name each other. No real file exists at either end, so chosen and
             // file are both the first link, and the refusal is worded without "a link to".
             fs::create_symlink("b.csv", c = f = d / "a.csv");
             fs::create_symlink("a.csv", d / "b.csv");
         },
         0, ": too many levels of symbolic links."},
    };
    // Fills the temporary folder's paths into an expected refusal, as they are known only at run
    // time. The search starts again from the front after each replacement, so a value must not
    // contain its own key or the loop would not end.
    const auto placed = [](std::string text, const fs::path& file) {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{file}", file.string()},
                                         {"{dir}", file.parent_path().string()}})
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        return text;
    };
    const std::function<void(const fs::path&, const std::string&)> writers[] = {
        [](const fs::path& p, const std::string& text) { write_file_atomic(p, text); },
        [](const fs::path& p, const std::string& text) {
            // The text is handed over in two pieces, "sav" and the rest, to show that they are
            // joined in order. Any step may throw, and a refusal in the constructor means that
            // neither the writes nor the commit is reached.
            AtomicFileWriter out(p);
            out.write(text.substr(0, 3));
            out.write(text.substr(3));
            out.commit();
        },
    };
    for (std::size_t w = 0; w < std::size(writers); ++w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (w == 0 ? "" : ", streaming"));
            // A fresh folder for each case and writer, because the cases reuse names such as
            // out.csv and leave links and protected files behind.
            test::TempFolder tmp;
            fs::path chosen, file;
            c.setup(tmp.path(), chosen, file);
            // The mode is set after the setup, because the setup itself writes the file and a mode
            // such as 0444 has to be in place only for the save under test. For a link this
            // changes the target, as the path used is that of the file.
            if (c.mode != 0) fs::permissions(file, static_cast<fs::perms>(c.mode));
            std::error_code ec;  // links in a circle lead nowhere
            // Without the error code, fs::exists would throw on the circle of links and end the
            // test before the save is tried.
            const bool existed = fs::exists(file, ec);
            const unsigned mode_before = mode(file);
            // Where the link points is noted before the save, so that a save which replaced the
            // link with a plain file, or pointed it elsewhere, is caught below.
            const fs::path link = fs::is_symlink(chosen) ? fs::read_symlink(chosen) : fs::path();
            std::string refusal;
            try {
                writers[w](chosen, saved);
            } catch (const FileError& e) {
                refusal = e.what();
            }
            if (*c.refused) {
                EXPECT_EQ(refusal, "Cannot save " + chosen.string() + placed(c.refused, file));
                // Among the refused cases the target may be missing, a folder or a circle of
                // links; only a regular file has old content to compare. The mode check after it
                // holds for a missing file as well, since the mode is then 0 both times.
                if (fs::is_regular_file(file, ec)) EXPECT_EQ(read_file(file), old);
                EXPECT_EQ(mode(file), mode_before);
            } else {
                EXPECT_EQ(refusal, "");
                EXPECT_EQ(read_file(file), saved);
                // A file the save has just created had no mode before it, so there is nothing to
                // compare in that case.
                if (existed) EXPECT_EQ(mode(file), mode_before);
            }
            // The message that can be asked for without saving must be word for word the refusal
            // of the save for a protected file, and empty for all other cases, including those
            // refused for another reason.
            EXPECT_EQ(write_protection_message(chosen),
                      std::string(c.refused).find("write-protected") != std::string::npos ? refusal : "");
            if (!link.empty()) EXPECT_EQ(fs::read_symlink(chosen), link);
            // The search goes through all subfolders, because with a link the temporary file may
            // be placed beside the target instead of beside the link.
            for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
                EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
    }
}

// A file written over keeps its owner and group where the system lets the
// program give them: the administrator may give any.
TEST(TextFile, AFileWrittenOverKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator may give a file to another user";
    test::TempFolder tmp;
    const auto file = tmp.path() / "theirs.csv";
    write_file_atomic(file, "old");
    // The numbers need no account on the machine, since chown takes any id. The file is given away
    // between the two saves, so a replacement that simply belonged to the running user would show
    // owner 0 below. ASSERT ends the test if this step fails, as the later checks would then mean
    // nothing.
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    write_file_atomic(file, "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(read_file(file), "new");
}

TEST(TextFile, ReadErrorsThrow) {
    test::TempFolder dir;
    EXPECT_THROW(read_file(dir.path() / "missing.csv"), FileError);
    // On Linux a folder can be opened for reading and only the read itself fails, so an error must
    // be noticed there as well and not just when the file is opened.
    EXPECT_THROW(read_file(dir.path()), FileError);
}

}  // namespace
}  // namespace kv
