#include "app/file_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>
#include <unordered_map>

#include "app/errors.h"
#include "app/text_file.h"

namespace kv {

namespace {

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
// nothing), whether or not those bytes read back to the text; nothing where
// a character has no place there. `beyond_ascii` tells whether any
// character is.
std::optional<std::string> in_code_page(std::string_view text, std::string_view mark, bool* beyond_ascii = nullptr) {
    const auto& table = code_page_bytes();
    std::string out(mark);
    out.reserve(mark.size() + text.size());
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
        if (beyond_ascii) *beyond_ascii = true;
    }
    return out;
}

// The text in the code page, after `mark`; nothing where a character has
// no place there or the bytes do not read back to the text.
std::optional<std::string> to_code_page(std::string_view text, std::string_view mark) {
    bool beyond_ascii = false;
    std::optional<std::string> out = in_code_page(text, mark, &beyond_ascii);
    if (!out || !beyond_ascii) return out;
    // The file is read back by the one rule: bytes that start like a
    // UTF-16 mark ("ÿþ", "þÿ") would be read as UTF-16, and a line whose
    // code-page bytes are the UTF-8 of what somebody might type ("Ã¼" as
    // C3 BC, "ü"; "é€™" as E9 80 99, a Chinese character) as UTF-8. The
    // code page keeps only a text that its bytes read back to.
    if (starts_with_utf16_mark(*out)) return std::nullopt;
    if (without_bom(as_utf8(*out)) != text) return std::nullopt;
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

std::string most_common_line_end(const std::vector<std::string>& ends) {
    std::size_t crlf = 0, lf = 0, cr = 0;
    for (const std::string& e : ends) {
        if (e == "\r\n")
            ++crlf;
        else if (e == "\n")
            ++lf;
        else if (e == "\r")
            ++cr;
    }
    if (crlf == 0 && lf == 0 && cr == 0) return "\r\n";
    if (crlf >= lf && crlf >= cr) return "\r\n";
    return lf >= cr ? "\n" : "\r";
}

void keep_line_ends_apart(const std::vector<std::string>& lines, std::vector<std::string>& ends) {
    for (std::size_t i = 0; i + 1 < lines.size() && i + 1 < ends.size(); ++i)
        if (ends[i] == "\r" && lines[i + 1].empty() && !ends[i + 1].empty() && ends[i + 1].front() == '\n')
            ends[i] = "\r\n";
}

namespace {

// The lines of a text with their line ends ("\r\n", "\n", "\r", or "" for a
// last line without one), a leading byte-order mark set apart.
struct EndedLines {
    std::vector<std::string> lines, ends;
};

EndedLines ended_lines(std::string_view text) {
    EndedLines out;
    split_lines_with_ends(text, out.lines, out.ends);
    return out;
}

// For each line of `now`, the line of `before` it stands for, or -1 for an
// added line: the lines the two share in order (the longest common
// subsequence of the lines between a common beginning and end), and, in
// each stretch between two shared lines, the changed lines in their order
// against the lines they replaced.
std::vector<std::ptrdiff_t> line_correspondence(const std::vector<std::string>& before,
                                                const std::vector<std::string>& now) {
    std::vector<std::ptrdiff_t> of(now.size(), -1);
    std::size_t head = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head]) {
        of[head] = static_cast<std::ptrdiff_t>(head);
        ++head;
    }
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        of[now.size() - 1 - tail] = static_cast<std::ptrdiff_t>(before.size() - 1 - tail);
        ++tail;
    }
    const std::size_t n = before.size() - head - tail, m = now.size() - head - tail;
    // The stretch in between: the shared lines by a table of common
    // subsequence lengths where it is small enough (the files written back
    // are a few hundred lines), else line against line.
    std::vector<std::pair<std::size_t, std::size_t>> shared;  // (before, now), in order
    if (n > 0 && m > 0 && n * m <= 4'000'000) {
        std::vector<std::uint32_t> len((n + 1) * (m + 1), 0);
        const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return len[i * (m + 1) + j]; };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = before[head + i] == now[head + j] ? at(i + 1, j + 1) + 1
                                                             : std::max(at(i + 1, j), at(i, j + 1));
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (before[head + i] == now[head + j]) {
                shared.emplace_back(i, j);
                ++i, ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    shared.emplace_back(n, m);  // the end of the stretch
    std::size_t i = 0, j = 0;
    for (const auto& [si, sj] : shared) {
        for (; i < si && j < sj; ++i, ++j) of[head + j] = static_cast<std::ptrdiff_t>(head + i);
        i = si, j = sj;
        if (si < n) of[head + sj] = static_cast<std::ptrdiff_t>(head + si);
        ++i, ++j;
    }
    return of;
}

// The text written with the line ends of the file it replaces; `of` gets
// for each line written the line of the file it stands for (-1 for an
// added line).
std::string with_line_ends_of(const EndedLines& before, std::string_view text, std::vector<std::ptrdiff_t>& of,
                              std::vector<std::string>& lines) {
    EndedLines now = ended_lines(text);
    of = line_correspondence(before.lines, now.lines);
    const std::string added = most_common_line_end(before.ends);
    for (std::size_t j = 0; j < now.lines.size(); ++j)
        now.ends[j] = of[j] >= 0 ? before.ends[static_cast<std::size_t>(of[j])] : added;
    // The file ends as it ended: a file whose last line had no line end (the
    // only line without one) still ends without one, unless its last line
    // is empty now, which only its line end keeps.
    for (std::string& end : now.ends)
        if (end.empty()) end = added;
    if (!before.ends.empty() && before.ends.back().empty() && !now.lines.empty() && !now.lines.back().empty())
        now.ends.back().clear();
    keep_line_ends_apart(now.lines, now.ends);
    std::string out;
    out.reserve(text.size() + now.lines.size());
    for (std::size_t j = 0; j < now.lines.size(); ++j) out.append(now.lines[j]).append(now.ends[j]);
    lines = std::move(now.lines);
    return out;
}

// The lines of the file read in the code page though their bytes were
// UTF-8 too that a save writes, as they stand, in UTF-8 now: from now on
// they read only as they were read. Named in the save's message, with how
// each reads now and how its bytes read as UTF-8 before ("" where none is
// written so).
std::string two_readings_now_written_as_read(const DecodedText& old, const EndedLines& before,
                                             const std::vector<std::ptrdiff_t>& of,
                                             const std::vector<std::string>& lines) {
    std::vector<std::size_t> named;
    TwoReadings first;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (of[j] < 0) continue;
        const auto i = static_cast<std::size_t>(of[j]);
        if (before.lines[i] != lines[j] ||
            !std::binary_search(old.two_reading_lines.begin(), old.two_reading_lines.end(), i + 1))
            continue;
        if (named.empty())
            if (const std::optional<std::string> bytes = in_code_page(lines[j], ""))
                first = two_readings_of(j + 1, *bytes, false);
        named.push_back(j + 1);
    }
    if (named.empty()) return "";
    const bool one = named.size() == 1;
    std::string lines_named = one ? "Line " : "Lines ";
    for (std::size_t k = 0; k < named.size(); ++k)
        lines_named += (k == 0 ? "" : k + 1 == named.size() ? " and " : ", ") + std::to_string(named[k]);
    const std::string which = one ? "" : "line " + std::to_string(first.line) + " ";
    return lines_named + (one ? " was" : " were") + " read in the Windows code page (Windows-1252), " + which +
           "as \"" + first.as_read + "\", though " + (one ? "its" : "their") + " bytes also read as UTF-8, " + which +
           "as \"" + first.other + "\": " + (one ? "it is" : "they are") +
           " written in UTF-8 now as " + (one ? "it was" : "they were") +
           " read, and read so from now on; check the characters of " + (one ? "that line." : "those lines.");
}

// Why the code page cannot hold a text: its first character that has no
// place there, or that its bytes would read back as other characters.
std::string code_page_refusal(std::string_view text) {
    const auto& table = code_page_bytes();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        char32_t cp = 0;
        if (!next_code_point(text, i, cp)) return "its text is not UTF-8";
        if (cp >= 0x80 && table.find(cp) == table.end())
            return "\"" + std::string(text.substr(from, i - from)) + "\" has no place in that code page";
    }
    return "its text in that code page would read back as other characters";
}

}  // namespace

namespace {

// The text that bytes read back to (decode_text), without a leading
// byte-order mark.
std::string read_back(const std::string& bytes) {
    try {
        return std::string(without_bom(decode_text(bytes).text));
    } catch (const Error&) {
        return {};  // no text: it never equals what was meant
    }
}

// The bytes of a text in the encoding the file it replaces was in.
TextFileBytes bytes_as_the_file_was(const DecodedText& old, bool mark, const std::string& name,
                                    const std::string& body) {
    TextFileBytes out;
    const auto written = [&](FileEncoding e) {
        out.encoding = e;
        out.bytes = encode_text(body, e).value_or(std::string(without_bom(body)));
    };
    switch (old.encoding) {
        case TextEncoding::utf16le: written(FileEncoding::utf16le_bom); return out;
        case TextEncoding::utf16be: written(FileEncoding::utf16be_bom); return out;
        case TextEncoding::utf8: written(mark ? FileEncoding::utf8_bom : FileEncoding::utf8); return out;
        case TextEncoding::code_page:
        case TextEncoding::mixed: break;
    }
    // A file of the code page, or of two encodings: in the code page where
    // most of its lines were and the text fits, else in UTF-8.
    const std::string two = name + " held lines in UTF-8 and in the Windows code page (Windows-1252): ";
    if (old.encoding == TextEncoding::mixed && !old.mostly_code_page()) {
        written(mark ? FileEncoding::utf8_bom : FileEncoding::utf8);
        out.notice = two + "it is written in UTF-8 throughout now" + (mark ? ", its byte-order mark kept." : ".");
        return out;
    }
    const FileEncoding page = mark ? FileEncoding::windows_1252_bom : FileEncoding::windows_1252;
    if (std::optional<std::string> bytes = encode_text(body, page)) {
        out.bytes = std::move(*bytes);
        out.encoding = page;
        if (old.encoding == TextEncoding::mixed)
            out.notice = two + "it is written in the Windows code page throughout now" +
                         (mark ? ", its byte-order mark kept." : ".");
        return out;
    }
    written(FileEncoding::utf8_bom);
    out.notice = (old.encoding == TextEncoding::mixed ? two : name + " was in the Windows code page (Windows-1252): ") +
                 "it is written in UTF-8 with a byte-order mark now, as " + code_page_refusal(body) +
                 ", so that every name reads back as written.";
    return out;
}

}  // namespace

TextFileBytes bytes_for_file(const std::filesystem::path& path, std::string_view text) {
    TextFileBytes out;
    std::error_code ec;
    DecodedText old;
    std::string old_bytes;
    bool have_old = false;
    if (std::filesystem::is_regular_file(path, ec)) {
        try {
            old_bytes = read_file(path);
            old = decode_text(old_bytes);
            have_old = true;
        } catch (const Error&) {
            // An old file that cannot be read or decoded is replaced in UTF-8.
        }
    }
    const std::string name = path.filename().string();
    std::string body;
    if (!have_old) {
        body = std::string(without_bom(text));
        out.bytes = body;
    } else {
        const EndedLines before = ended_lines(old.text);
        std::vector<std::ptrdiff_t> of;
        std::vector<std::string> lines;
        body = with_line_ends_of(before, text, of, lines);
        out = bytes_as_the_file_was(old, without_bom(old_bytes).size() != old_bytes.size(), name, body);
        const bool still_code_page =
            out.encoding == FileEncoding::windows_1252 || out.encoding == FileEncoding::windows_1252_bom;
        if (!still_code_page && !old.two_reading_lines.empty())
            if (const std::string named = two_readings_now_written_as_read(old, before, of, lines); !named.empty())
                out.notice += (out.notice.empty() ? name + ": " : " ") + named;
    }
    // The bytes are read back by the one rule before they are written: where
    // they would read otherwise than the text (a name typed that the file's
    // encoding would read as other characters), the file is written in UTF-8
    // with a byte-order mark, which reads back whole.
    if (read_back(out.bytes) == without_bom(body)) return out;
    out.encoding = FileEncoding::utf8_bom;
    out.bytes = *encode_text(body, FileEncoding::utf8_bom);
    if (read_back(out.bytes) != without_bom(body))
        throw FileError("Cannot save " + path.string() +
                        ": its text would not read back as it stands, so nothing was written.");
    out.notice = name + " is written in UTF-8 with a byte-order mark now, so that every name reads back as written.";
    return out;
}

std::string write_text_file(const std::filesystem::path& path, std::string_view text) {
    TextFileBytes out = bytes_for_file(path, text);
    write_file_atomic(path, out.bytes);
    return std::move(out.notice);
}

}  // namespace kv
