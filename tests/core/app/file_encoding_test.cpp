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
    // Nor for a text whose code-page bytes read back as other text: "ß™" is
    // DF 99 there, which reads as UTF-8 "\xDF\x99" (U+07D9) where the lines
    // like it outnumber the lines that are the code page's own; "ß" alone
    // (DF) reads back, and so does "ß™" beside as many code-page lines.
    for (const char* t : {"MA\xC3\x9F\xE2\x84\xA2 2", "M\xC3\xBCsli\r\nMA\xC3\x9F\xE2\x84\xA2 2\r\nMA\xC3\x9F\xE2\x84\xA2 3\r\n",
                          "\xC3\x83\xC2\xBC"})  // "Ã¼" is C3 BC, UTF-8 "ü"
        EXPECT_EQ(encode_text(t, FileEncoding::windows_1252), std::nullopt) << t;
    EXPECT_EQ(encode_text("MA\xC3\x9F 2", FileEncoding::windows_1252), "MA\xDF 2");
    EXPECT_EQ(encode_text("M\xC3\xBCsli\r\nMA\xC3\x9F\xE2\x84\xA2 2\r\n", FileEncoding::windows_1252),
              "M\xFCsli\r\nMA\xDF\x99 2\r\n");
    for (const char* b : {"\x81", "\x8D", "\x8F", "\x90", "\x9D", "\xFF"})
        EXPECT_EQ(encode_text(as_utf8(b), FileEncoding::windows_1252), std::string(b)) << int(static_cast<unsigned char>(*b));
    // Plain ASCII is UTF-8; a text whose parts are in two encodings has none.
    EXPECT_EQ(encoding_of("abc\r\n", "abc\r\n"), FileEncoding::utf8);
    EXPECT_EQ(encoding_of("", ""), FileEncoding::utf8);
    EXPECT_EQ(encoding_of("\xC3\xBC\xFC", "\xC3\xBC\xC3\xBC"), std::nullopt);
}

// A file written over keeps its encoding where the new text fits, and is
// UTF-8 otherwise: as a new file, and over a code-page file that a new
// character does not fit (a file whose parts as_utf8 reads in different
// encodings has no encoding: encoding_of above).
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
        {"code page", "M\xFCsli\r\n", does_not_fit, "UTF8"},
        // "ß™" (DF 99 in the code page) alone would read back as UTF-8, as
        // other text; beside a line that is the code page's own it reads
        // back, and the file stays in the code page.
        {"code page", "M\xFCsli\r\n", "MA\xC3\x9F\xE2\x84\xA2 2\r\n", "UTF8"},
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

}  // namespace
}  // namespace kv
