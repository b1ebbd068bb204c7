#include "app/file_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "app/text_file.h"
#include "core/app/encodings.h"
#include "core/app/temp_folder.h"

namespace kv {
namespace {

using namespace std::string_literals;

// "Müsli €\r\n" in every encoding, written out byte by byte.
TEST(FileEncoding, EncodesEveryEncodingByteForByte) {
    const std::string text = "M\xC3\xBCsli \xE2\x82\xAC\r\n";
    const struct {
        FileEncoding e;
        std::string bytes;
    } cases[] = {
        {FileEncoding::utf8, text},
        {FileEncoding::utf8_bom, "\xEF\xBB\xBF" + text},
        {FileEncoding::windows_1252, "M\xFCsli \x80\r\n"},
        {FileEncoding::utf16le_bom, "\xFF\xFEM\0\xFC\0s\0l\0i\0 \0\xAC\x20\r\0\n\0"s},
        {FileEncoding::utf16be_bom, "\xFE\xFF\0M\0\xFC\0s\0l\0i\0 \x20\xAC\0\r\0\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.e));
        EXPECT_EQ(encode_text(text, c.e), c.bytes);
        // A leading byte-order mark of the text is not part of it.
        EXPECT_EQ(encode_text("\xEF\xBB\xBF" + text, c.e), c.bytes);
        EXPECT_EQ(encoding_of(c.bytes, as_utf8(c.bytes)), c.e);
    }
    // Beyond the 16-bit plane: a surrogate pair.
    EXPECT_EQ(encode_text("\xF0\x9F\x90\x96", FileEncoding::utf16le_bom), "\xFF\xFE\x3D\xD8\x16\xDC"s);
    // The code page has no place for "ő" (U+0151); the undefined bytes of
    // the code page come back as they were read.
    EXPECT_EQ(encode_text("\xC5\x91", FileEncoding::windows_1252), std::nullopt);
    // Nor for a text whose code-page bytes read back as other text: "Ã¼"
    // (C3 BC) reads back as UTF-8 "ü", and "é€™" (E9 80 99) as a Chinese
    // character, wherever they stand. "ß™" is DF 99 there, which is also
    // well-formed UTF-8 ("\xDF\x99", U+07D9) but alone after "MA" a
    // character that code-page text forms by chance: beside a line that is
    // the code page's own it reads back, as "ß" alone (DF) does; alone in
    // a file whose every byte is UTF-8 it would read back as UTF-8.
    for (const char* t : {"\xC3\x83\xC2\xBC", "M\xC3\xBCsli\r\n\xC3\x83\xC2\xBC\r\n", "\xC3\xA9\xE2\x82\xAC\xE2\x84\xA2"})
        EXPECT_EQ(encode_text(t, FileEncoding::windows_1252), std::nullopt) << t;
    EXPECT_EQ(encode_text("MA\xC3\x9F\xE2\x84\xA2 2", FileEncoding::windows_1252), std::nullopt);
    EXPECT_EQ(encode_text("MA\xC3\x9F 2", FileEncoding::windows_1252), "MA\xDF 2");
    EXPECT_EQ(encode_text("M\xC3\xBCsli\r\nMA\xC3\x9F\xE2\x84\xA2 2\r\n", FileEncoding::windows_1252),
              "M\xFCsli\r\nMA\xDF\x99 2\r\n");
    EXPECT_EQ(encode_text("M\xC3\xBCsli\r\nMA\xC3\x9F\xE2\x84\xA2 2\r\nMA\xC3\x9F\xE2\x84\xA2 3\r\n",
                          FileEncoding::windows_1252),
              "M\xFCsli\r\nMA\xDF\x99 2\r\nMA\xDF\x99 3\r\n");
    for (const char* b : {"\x81", "\x8D", "\x8F", "\x90", "\x9D", "\xFF"})
        EXPECT_EQ(encode_text(as_utf8(b), FileEncoding::windows_1252), std::string(b)) << int(static_cast<unsigned char>(*b));
    // Plain ASCII is UTF-8; a text whose parts are in two encodings has none.
    EXPECT_EQ(encoding_of("abc\r\n", "abc\r\n"), FileEncoding::utf8);
    EXPECT_EQ(encoding_of("", ""), FileEncoding::utf8);
    EXPECT_EQ(encoding_of("\xC3\xBC\xFC", "\xC3\xBC\xC3\xBC"), std::nullopt);
}

// A file written over keeps its encoding where the new text fits; a new
// file is UTF-8, and a code-page file that a new character does not fit
// UTF-8 with a byte-order mark, as spreadsheets then read it right.
TEST(FileEncoding, WritingOverAFileKeepsItsEncodingWhereTheTextFits) {
    const std::string fits = "Caf\xC3\xA9 \xE2\x82\xAC\r\n";          // "Café €"
    const std::string does_not_fit = "\xC5\x90szi\r\n";                // "Őszi"
    struct Case {
        const char* old_file;  // nullptr: no file
        std::string old_bytes;
        std::string text;
        const char* written;
    };
    std::vector<Case> cases = {
        {nullptr, "", fits, "UTF8"},
        {"ascii", "plain\r\n", fits, "UTF8"},
        {"code page", "M\xFCsli\r\n", fits, "Windows1252"},
        {"code page", "M\xFCsli\r\n", does_not_fit, "UTF8WithBom"},
        // "ß™" (DF 99 in the code page) reads back beside a line that is
        // the code page's own, not alone in a file that is UTF-8 throughout;
        // "é€™" (E9 80 99) would read back as a Chinese character.
        {"code page", "M\xFCsli\r\n", "MA\xC3\x9F\xE2\x84\xA2 2\r\n", "UTF8WithBom"},
        {"code page", "M\xFCsli\r\n", "\xC3\xA9\xE2\x82\xAC\xE2\x84\xA2\r\n", "UTF8WithBom"},
        {"code page", "M\xFCsli\r\n", "M\xC3\xBCsli\r\nMA\xC3\x9F\xE2\x84\xA2 2\r\n", "Windows1252"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFplain\r\n", does_not_fit, "UTF8WithBom"},
    };
    for (const auto& e : test::file_encodings())
        if (e.utf16) cases.push_back({e.name, test::in_encoding("M\xC3\xBCsli\r\n", e.encoding), does_not_fit, e.name});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old_file ? c.old_file : "no file");
        test::TempFolder dir;
        const auto file = dir.path() / "a.csv";
        if (c.old_file) write_file_atomic(file, c.old_bytes);
        write_text_file(file, c.text);
        const std::string bytes = read_file(file);
        EXPECT_EQ(test::encoding_name(bytes), c.written);
        EXPECT_EQ(without_bom(as_utf8(bytes)), c.text);  // nothing written as "?" or U+FFFD
    }
}

// A file written over is written back as it was read: each line that
// stands for a line of the file keeps that line's end, an added line takes
// the most common one and never merges with the line end after it, the
// file ends as it ended; the encoding and mark stay, and a file of two
// encodings is written in the one most of its lines were in (as many of
// each: that of the first) where every text fits, else in UTF-8 with a
// mark, and the save says so.
TEST(FileEncoding, WrittenBackWithItsLineEndsMarkAndEncoding) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string mueller = "M\xC3\xBCller \xC2\xB0" "C", mueller_cp = "M\xFCller \xB0" "C";
    const std::string groesse = "Gr\xC3\xB6\xC3\x9F" "e", groesse_cp = "Gr\xF6\xDF" "e";
    struct Case {
        const char* what;
        std::string old_bytes, text, written, notice;
    };
    const std::string two = "a.csv held lines in UTF-8 and in the Windows code page (Windows-1252): ";
    const Case cases[] = {
        {"LF, a line changed", "h\na\nb\n", "h\r\nA\r\nb\r\n", "h\nA\nb\n", ""},
        {"CR, a line added at the end", "h\ra\r", "h\r\na\r\nc\r\n", "h\ra\rc\r", ""},
        {"CRLF, a line removed", "h\r\na\r\nb\r\n", "h\r\nb\r\n", "h\r\nb\r\n", ""},
        {"each line its own end, a line inserted with the most common", "h\na\r\nb\rc\r\n",
         "h\r\na\r\nx\r\nb\r\nc\r\n", "h\na\r\nx\r\nb\rc\r\n", ""},
        {"two lines changed in their places", "h\na\rb\r\nc\n", "h\r\nA\r\nB\r\nc\r\n", "h\nA\rB\r\nc\n", ""},
        {"blank lines", "h\n\na\n\n", "h\r\n\r\nA\r\n\r\n", "h\n\nA\n\n", ""},
        {"no line end after the last line, changed", "h\na", "h\r\nA\r\n", "h\nA", ""},
        {"no line end after the last line, a line added", "h\na", "h\r\na\r\nb\r\n", "h\na\nb", ""},
        {"no line end after the last line, an empty line added, which only its end keeps", "h\na",
         "h\r\na\r\n\r\n", "h\na\n\n", ""},
        {"a lone CR added before an empty line that ends in LF", "h\ra\rb\n\nc\r",
         "h\r\na\r\nb\r\nx\r\n\r\nc\r\n", "h\ra\rb\nx\r\n\nc\r", ""},
        {"UTF-16, LF", test::in_encoding("a\nb\n", FileEncoding::utf16le_bom), "a\r\nb\r\nc\r\n",
         test::in_encoding("a\nb\nc\n", FileEncoding::utf16le_bom), ""},
        {"the code page after a mark, LF", mark + mueller_cp + "\n", mueller + "\r\nx\r\n", mark + mueller_cp + "\nx\n", ""},
        {"UTF-8 after a mark with one stray code-page line, LF", mark + mueller + "\nplain\n" + groesse_cp + "\n",
         mueller + "\r\nplain\r\n" + groesse + "\r\n", mark + mueller + "\nplain\n" + groesse + "\n",
         two + "it is written in UTF-8 throughout now, its byte-order mark kept."},
        {"the code page with a UTF-8 line appended", mueller_cp + "\n" + groesse_cp + "\nJ\xC3\xBCrgen\n",
         mueller + "\r\n" + groesse + "\r\nJ\xC3\xBCrgen\r\n", mueller_cp + "\n" + groesse_cp + "\nJ\xFCrgen\n",
         two + "it is written in the Windows code page throughout now."},
        {"half and half, the code page first", groesse_cp + "\r\nJ\xC3\xBCrgen\r\n", groesse + "\r\nJ\xC3\xBCrgen\r\n",
         groesse_cp + "\r\nJ\xFCrgen\r\n", two + "it is written in the Windows code page throughout now."},
        {"half and half, UTF-8 first", "J\xC3\xBCrgen\n" + groesse_cp + "\n", "J\xC3\xBCrgen\r\n" + groesse + "\r\n",
         "J\xC3\xBCrgen\n" + groesse + "\n", two + "it is written in UTF-8 throughout now."},
        {"the code page and a name it has no place for", mueller_cp + "\r\n", mueller + "\r\n\xC5\x90szi\r\n",
         mark + mueller + "\r\n\xC5\x90szi\r\n",
         "a.csv was in the Windows code page (Windows-1252): it is written in UTF-8 with a byte-order mark now, as "
         "\"\xC5\x90\" has no place in that code page, so that every name reads back as written."},
        {"two encodings, a Greek name that the code page has no place for", mueller_cp + "\n\xCE\x98\xCE\xB5\n",
         mueller + "\r\n\xCE\x98\xCE\xB5\r\n", mark + mueller + "\n\xCE\x98\xCE\xB5\n",
         two + "it is written in UTF-8 with a byte-order mark now, as \"\xCE\x98\" has no place in that code page, so "
               "that every name reads back as written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        const auto file = dir.path() / "a.csv";
        write_file_atomic(file, c.old_bytes);
        EXPECT_EQ(write_text_file(file, c.text), c.notice);
        EXPECT_EQ(read_file(file), c.written);
        EXPECT_EQ(split_lines(as_utf8(read_file(file))), split_lines(c.text));
    }
}

// Texts whose code-page bytes start like a UTF-16 mark ("ÿþ" is FF FE,
// "þÿ" FE FF) would be read back as UTF-16: the code page cannot hold them
// without a UTF-8 mark before them; with one, and in every other encoding,
// they are written and read back. The checks answer for every text.
TEST(FileEncoding, TextsThatStartLikeAUtf16MarkAreAnsweredNotThrown) {
    const std::string y = "\xC3\xBF", p = "\xC3\xBE";  // "ÿ", "þ"
    const std::string texts[] = {y + p,         p + y,          y + p + "A",           p + y + "A",
                                 y + p + "AB",  y + p + "\r\nM\xC3\xBCsli\r\n", y + "A", p + "A",
                                 y + y + p,     "A" + y + p};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const bool like_a_mark = text.rfind(y + p, 0) == 0 || text.rfind(p + y, 0) == 0;
        for (const auto& e : test::file_encodings()) {
            SCOPED_TRACE(e.name);
            std::optional<std::string> bytes;
            ASSERT_NO_THROW(bytes = encode_text(text, e.encoding));
            EXPECT_EQ(bytes.has_value(), !(like_a_mark && e.encoding == FileEncoding::windows_1252));
            if (!bytes) continue;
            EXPECT_EQ(std::string(without_bom(as_utf8(*bytes))), text);
            std::optional<FileEncoding> found;
            ASSERT_NO_THROW(found = encoding_of(*bytes, as_utf8(*bytes)));
            EXPECT_EQ(found, e.encoding);
        }
        // The code-page bytes themselves, as a file: read as UTF-16 or not,
        // never a throw from the checks.
        const std::string raw = test::code_page_bytes_of(text);
        EXPECT_NO_THROW((void)encoding_of(raw, text));
        EXPECT_EQ(encoding_of(raw, text) == FileEncoding::windows_1252, !like_a_mark);
    }
}

// A line read in the code page though its bytes were UTF-8 too ("Mix ب2",
// a lone Arabic letter beside a digit, appended by a UTF-8 program to a
// code-page file, read as "Mix Ø¨2"): a save that writes the file in UTF-8
// writes it as it was read, and says so with both readings, since from now
// on it reads only so; the file reads back as the save wrote it, and saved
// again gives the same bytes without a word.
TEST(FileEncoding, ASaveThatWritesALineOfTwoReadingsInAnotherEncodingNamesIt) {
    test::TempFolder dir;
    const auto file = dir.path() / "feed.csv";
    const std::string mix = "Mix \xD8\xA8" "2", mix_read = "Mix \xC3\x98\xC2\xA8" "2";  // "Mix ب2", "Mix Ø¨2"
    write_file_atomic(file, "\"M\xFCsli\";1\r\n\"Gr\xF6\xDF" "e\";2\r\n\"" + mix + "\";3\r\n\"\xE5\xBC\xA0\";4\r\n");
    const DecodedText read = decode_text(read_file(file));
    ASSERT_EQ(read.two_reading_lines, std::vector<std::size_t>{3});
    std::vector<std::string> lines = split_lines(read.text);
    ASSERT_EQ(lines[2], "\"" + mix_read + "\";3");
    lines[0] = "\"M\xC3\xBCsli fein\";1";
    const std::string text = join_lines_crlf(lines);
    const std::string notice = write_text_file(file, text);
    EXPECT_EQ(test::encoding_name(read_file(file)), "UTF8WithBom");
    EXPECT_NE(notice.find("Line 3 was read in the Windows code page (Windows-1252), as \"" + mix_read +
                          "\", though its bytes also read as UTF-8, as \"" + mix +
                          "\": it is written in UTF-8 now as it was read, and read so from now on; check the "
                          "characters of that line."),
              std::string::npos)
        << notice;
    EXPECT_EQ(without_bom(as_utf8(read_file(file))), text);
    const std::string saved = read_file(file);
    EXPECT_EQ(write_text_file(file, text), "");
    EXPECT_EQ(read_file(file), saved);
}

// A save reads its bytes back before it writes them: where the file's
// encoding would read them otherwise than the text, the file is written in
// UTF-8 with a byte-order mark and the save says so. "MAß™ 2" typed into a
// code-page file whose other lines are ASCII would read back as "MAߙ 2".
TEST(FileEncoding, ASaveWritesOnlyBytesThatReadBackAsTheText) {
    test::TempFolder dir;
    const auto file = dir.path() / "plans.csv";
    write_file_atomic(file, "1;\"plain\"\r\n");
    const std::string text = "1;\"plain\"\r\n2;\"MA\xC3\x9F\xE2\x84\xA2 2\"\r\n";
    const std::string notice = write_text_file(file, text);
    EXPECT_EQ(without_bom(as_utf8(read_file(file))), text);
    EXPECT_EQ(test::encoding_name(read_file(file)), "UTF8");
    EXPECT_EQ(notice, "");
    // A code-page file: the code page would write "MAß™ 2" as DF 99, which
    // the file, UTF-8 throughout then, would read as "MAߙ 2".
    write_file_atomic(file, "1;\"Gr\xF6\xDF" "e\"\r\n");
    const std::string renamed = "1;\"Gerste\"\r\n2;\"MA\xC3\x9F\xE2\x84\xA2 2\"\r\n";
    EXPECT_EQ(write_text_file(file, renamed),
              "plans.csv was in the Windows code page (Windows-1252): it is written in UTF-8 with a byte-order mark "
              "now, as its text in that code page would read back as other characters, so that every name reads "
              "back as written.");
    EXPECT_EQ(test::encoding_name(read_file(file)), "UTF8WithBom");
    EXPECT_EQ(without_bom(as_utf8(read_file(file))), renamed);
}

}  // namespace
}  // namespace kv
