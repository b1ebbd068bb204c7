#pragma once
// The encodings in which a file the program keeps may come to it (as
// spreadsheets and editors save text), for table tests of its readers and
// writers.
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

// A file written by one program in one encoding, holding names the reader
// must read as typed (for table tests of every reader):
// - in the Windows code page, "MAß™ 2" beside "Müller °C": the code-page
//   bytes of "ß™" (DF 99) are also well-formed UTF-8 ("ߙ"), so only the
//   whole file tells its encoding;
// - in UTF-8 with one stray line in the code page (the line of
//   "Müller °C"), among UTF-8 lines that outnumber it.
// Each with a UTF-8 byte-order mark first or not.
struct OneEncodingFile {
    const char* name;
    bool code_page;  // the whole file in the code page; else UTF-8 with a stray line
    bool mark;       // EF BB BF first
    std::vector<std::string> names;  // as typed, one per line of the file
    // The line of this name is in the code page in the UTF-8 file.
    std::string stray() const { return names.back(); }
};
inline void PrintTo(const OneEncodingFile& c, std::ostream* os) { *os << c.name; }

inline const std::string accidental_utf8_name = "MA\xC3\x9F\xE2\x84\xA2 2";  // "MAß™ 2"
inline const std::string code_page_name = "M\xC3\xBCller \xC2\xB0" "C";     // "Müller °C"

inline const std::vector<OneEncodingFile>& one_encoding_files() {
    static const std::vector<OneEncodingFile> cases = {
        {"Windows1252", true, false, {accidental_utf8_name, code_page_name}},
        {"Windows1252WithBom", true, true, {accidental_utf8_name, code_page_name}},
        {"UTF8WithAStrayLine", false, false, {accidental_utf8_name, "K\xC3\xB6nig", code_page_name}},
        {"UTF8WithBomAndAStrayLine", false, true, {accidental_utf8_name, "K\xC3\xB6nig", code_page_name}},
    };
    return cases;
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

// The bytes of `utf8_text` as the case's program writes them: every line in
// the code page, or UTF-8 but the lines holding stray() in the code page.
inline std::string one_encoding_bytes(const OneEncodingFile& c, std::string_view utf8_text) {
    std::string out = c.mark ? "\xEF\xBB\xBF" : "";
    for (std::size_t pos = 0; pos < utf8_text.size();) {
        std::size_t end = utf8_text.find('\n', pos);
        end = end == std::string_view::npos ? utf8_text.size() : end + 1;
        const std::string_view line = utf8_text.substr(pos, end - pos);
        pos = end;
        out += c.code_page || line.find(c.stray()) != std::string_view::npos ? code_page_bytes_of(line)
                                                                            : std::string(line);
    }
    return out;
}

}  // namespace kv::test
