#include "app/file_encoding.h"

#include <array>
#include <system_error>
#include <unordered_map>

#include "app/errors.h"
#include "app/text_file.h"

namespace kv {

namespace {

// The code point at `i` of well-formed UTF-8, `i` moved past it; false at
// a byte that does not start a well-formed character.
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

// The byte of the Windows code page for each character above ASCII, taken
// from as_utf8 itself, so that writing in the code page is the inverse of
// reading in it, whatever that rule holds.
const std::unordered_map<char32_t, char>& code_page_bytes() {
    static const auto table = [] {
        std::unordered_map<char32_t, char> bytes;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string read = as_utf8(std::string(1, static_cast<char>(b)));
            std::size_t i = 0;
            char32_t cp = 0;
            if (next_code_point(read, i, cp) && i == read.size() && cp >= 0x80)
                bytes.emplace(cp, static_cast<char>(b));
        }
        return bytes;
    }();
    return table;
}

void append_unit(std::string& out, char16_t unit, bool big_endian) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    if (big_endian) {
        out += hi;
        out += lo;
    } else {
        out += lo;
        out += hi;
    }
}

// The text in the code page, after `mark` (a UTF-8 byte-order mark or
// nothing); nothing where a character has no place there or the bytes do
// not read back to the text.
std::optional<std::string> to_code_page(std::string_view text, std::string_view mark) {
    const auto& table = code_page_bytes();
    std::string out(mark);
    out.reserve(mark.size() + text.size());
    bool beyond_ascii = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        if (!next_code_point(text, i, cp)) return std::nullopt;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto it = table.find(cp);
        if (it == table.end()) return std::nullopt;
        out += it->second;
        beyond_ascii = true;
    }
    if (!beyond_ascii) return out;
    // The file is read back by the one rule, which decides its encoding by
    // all of its lines: bytes that start like a UTF-16 mark ("ÿþ", "þÿ")
    // would be read as UTF-16, and a text in which the lines whose
    // code-page bytes happen to be well-formed UTF-8 ("ß™" gives DF 99,
    // UTF-8 "ߙ") outnumber the other lines beyond ASCII would be read as
    // UTF-8. The code page keeps only a text that its bytes read back to.
    if (starts_with_utf16_mark(out)) return std::nullopt;
    if (without_bom(as_utf8(out)) != text) return std::nullopt;
    return out;
}

std::optional<std::string> to_utf16(std::string_view text, bool big_endian) {
    std::string out;
    out.reserve(2 * text.size() + 2);
    append_unit(out, 0xFEFF, big_endian);
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        if (!next_code_point(text, i, cp)) return std::nullopt;
        if (cp < 0x10000) {
            append_unit(out, static_cast<char16_t>(cp), big_endian);
        } else {
            cp -= 0x10000;
            append_unit(out, static_cast<char16_t>(0xD800 + (cp >> 10)), big_endian);
            append_unit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), big_endian);
        }
    }
    return out;
}

constexpr std::array<FileEncoding, 6> all_encodings = {FileEncoding::utf8,         FileEncoding::utf8_bom,
                                                     FileEncoding::windows_1252, FileEncoding::windows_1252_bom,
                                                     FileEncoding::utf16le_bom,  FileEncoding::utf16be_bom};

}  // namespace

std::optional<std::string> encode_text(std::string_view text, FileEncoding encoding) {
    text = without_bom(text);
    switch (encoding) {
        case FileEncoding::utf8: return std::string(text);
        case FileEncoding::utf8_bom: return "\xEF\xBB\xBF" + std::string(text);
        case FileEncoding::windows_1252: return to_code_page(text, "");
        case FileEncoding::windows_1252_bom: return to_code_page(text, "\xEF\xBB\xBF");
        case FileEncoding::utf16le_bom: return to_utf16(text, false);
        case FileEncoding::utf16be_bom: return to_utf16(text, true);
    }
    return std::nullopt;
}

std::optional<FileEncoding> encoding_of(std::string_view bytes, std::string_view text) {
    for (FileEncoding e : all_encodings) {
        const std::optional<std::string> again = encode_text(text, e);
        if (again && *again == bytes) return e;
    }
    return std::nullopt;
}

std::string bytes_for_file(const std::filesystem::path& path, std::string_view text) {
    FileEncoding encoding = FileEncoding::utf8;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        try {
            const std::string bytes = read_file(path);
            encoding = encoding_of(bytes, as_utf8(bytes)).value_or(FileEncoding::utf8);
        } catch (const Error&) {
            // An old file that cannot be read is replaced in UTF-8.
        }
    }
    if (std::optional<std::string> out = encode_text(text, encoding)) return std::move(*out);
    return std::string(without_bom(text));
}

void write_text_file(const std::filesystem::path& path, std::string_view text) {
    write_file_atomic(path, bytes_for_file(path, text));
}

}  // namespace kv
