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

}  // namespace kv::test
