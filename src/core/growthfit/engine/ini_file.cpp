/*
 * Holds an initialisation file as two parallel lists, lines_ and ends_, that must keep the same
 * length, since text() pairs them by position. Lookups scan the lines afresh, so an insertion
 * leaves no stored index to correct. find_section gives the index of a header line, and find_key
 * looks on from there up to the next header; value and write_string build on these two. Names and
 * values are decoded when read and encoded when written, while the lines themselves stay in raw
 * form.
 */
#include "growthfit/engine/ini_file.h"

#include <charconv>
#include <system_error>

#include "app/errors.h"
#include "app/file_encoding.h"
#include "app/text_file.h"

namespace kv::fitting {
namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z alone, whatever the locale, so in UTF-8 names an accented capital does not
        // match its small letter.
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c); };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The name of a section header line ("[name]"), or nullopt.
std::optional<std::string_view> header_name(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    // What follows the first ']' is ignored: "[Init] x" is the header "Init". A line such as
    // "[Init" is not a header and does not end the section above it.
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// Leaves CR and LF in place, unlike trim: a key may hold them as %0D or %0A, and the key asked for
// must keep them to match.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Keys and values are written so that they read back exactly: "=" (which
// ends a key), CR and LF (which end a line) and the escape character "%"
// itself become %3D, %0D, %0A and %25. A text without any of the four is
// written as it stands.
std::string escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '%': out += "%25"; break;
            case '=': out += "%3D"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
    return out;
}

// The inverse of escape; any other "%" stays as it is.
std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char decoded = 0;
        if (s[i] == '%' && i + 2 < s.size()) {
            const std::string_view code = s.substr(i + 1, 2);
            if (code == "25")
                decoded = '%';
            else if (code == "3D" || code == "3d")
                decoded = '=';
            else if (code == "0D" || code == "0d")
                decoded = '\r';
            else if (code == "0A" || code == "0a")
                decoded = '\n';
        }
        if (decoded != 0) {
            out += decoded;
            // With the loop's own step this passes the three characters of the code. Decoded text
            // is not looked at again, so "%253D" gives "%3D" and not "=".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The ';' must be the first non-blank character; in "a=1 ; b" the value is "1 ; b".
bool is_comment(std::string_view line) {
    line = trim(line);
    return !line.empty() && line.front() == ';';
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    split_lines_with_ends(text, ini.lines_, ini.ends_);
    ini.new_line_end_ = most_common_line_end(ini.ends_);
    return ini;
}

IniFile IniFile::load(const std::filesystem::path& path) {
    FileAsRead as_read;
    return load(path, as_read);
}

IniFile IniFile::load(const std::filesystem::path& path, FileAsRead& as_read) {
    // Set before the test for a missing file, so that the caller's record is filled in that case
    // too.
    as_read = read_file_as_read(path);
    if (!as_read.bytes) return IniFile{};
    // Read by the one rule of every file a user may edit (UTF-8; UTF-16 by
    // its mark; a line that is not UTF-8 in the Windows code page), so that a
    // data-set name with accents in a key reads as the window names it.
    try {
        return parse(as_utf8(*as_read.bytes));
    } catch (const FileError& e) {
        throw UndecodableFile(path.string() + " cannot be decoded: " + e.what() + ".");
    }
}

void IniFile::insert_line(std::size_t at, std::string line) {
    std::string end = new_line_end_;
    // Ends "\n", "" with a new end "\n" become "\n", "\n", "". Without the swap the old last line
    // and the new one would run together in text().
    if (at == lines_.size() && !ends_.empty() && ends_.back().empty()) std::swap(end, ends_.back());
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), std::move(end));
    keep_line_ends_apart(lines_, ends_);
}

int IniFile::find_section(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = header_name(lines_[i]);
        if (name && same_name(*name, trim(section))) return static_cast<int>(i);
    }
    return -1;
}

// header must be a real header index, not -1. The scan goes on after a match so that end covers
// the whole section. Comments move end forward, blank lines do not: with the header at 4, a key at
// 5, a comment at 6 and a blank line at 7, end is 7 and a new key lands above the blank line. A
// section without entries gives header + 1.
int IniFile::find_key(int header, std::string_view key, int* end) const {
    int found = -1;
    int last_entry = header;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (header_name(line)) break;
        if (trim(line).empty()) continue;
        last_entry = static_cast<int>(i);
        if (found >= 0 || is_comment(line)) continue;
        const auto eq = line.find('=');
        // The raw text is cut at '=' and trimmed before it is decoded, so a %3D or %0A within the
        // key neither ends it nor is trimmed away.
        if (eq != std::string_view::npos && same_name(unescape(trim(line.substr(0, eq))), trim_blanks(key)))
            found = static_cast<int>(i);
    }
    if (end) *end = last_entry + 1;
    return found;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const int header = find_section(section);
    if (header < 0) return std::nullopt;
    const int at = find_key(header, key, nullptr);
    if (at < 0) return std::nullopt;
    const std::string_view line = lines_[static_cast<std::size_t>(at)];
    std::string_view v = trim(line.substr(line.find('=') + 1));
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Blanks inside the quotes stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return unescape(v);
}

std::string IniFile::read_string(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
    auto v = value(section, key);
    return v ? *v : std::string(default_value);
}

int IniFile::read_integer(std::string_view section, std::string_view key, int default_value) const {
    const auto v = value(section, key);
    if (!v) return default_value;
    std::string_view s = trim(*v);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int result = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), result);
    // std::from_chars must use up the whole text: "12kg" stops at 'k' and gives the default, as
    // does a number too large for int.
    if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size()) return default_value;
    return result;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    const int header = find_section(section);
    if (header < 0) return out;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (header_name(line)) break;
        if (trim(line).empty() || is_comment(line)) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = unescape(trim(line.substr(0, eq)));
        bool seen = false;
        // Compared without case, so "Age" and "AGE" give one entry, in the spelling that comes
        // first.
        for (const std::string& k : out) seen = seen || same_name(k, key);
        if (!seen) out.push_back(std::move(key));
    }
    return out;
}

void IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
    int header = find_section(section);
    if (header < 0) {
        std::string line(1, '[');
        line.append(trim(section));
        line.push_back(']');
        insert_line(lines_.size(), std::move(line));
        header = static_cast<int>(lines_.size()) - 1;
    }
    int end = 0;
    const int at = find_key(header, key, &end);
    if (at >= 0) {
        // A value that reads back as it is keeps its line byte for byte.
        if (this->value(section, key) == value) return;
        std::string& line = lines_[static_cast<std::size_t>(at)];
        // The key part is still in escaped form and is copied as it is; escaping it again would
        // turn %3D into %253D. The right side is complete before the assignment, so the view into
        // the old line stays valid while it is read.
        line = std::string(trim(std::string_view(line).substr(0, line.find('=')))) + "=" + escape(value);
        return;
    }
    insert_line(static_cast<std::size_t>(end), escape(trim_blanks(key)) + "=" + escape(value));
}

void IniFile::write_integer(std::string_view section, std::string_view key, int value) {
    write_string(section, key, std::to_string(value));
}

std::string IniFile::text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) out.append(lines_[i]).append(ends_[i]);
    return out;
}

std::string IniFile::save(const std::filesystem::path& path) const { return write_text_file(path, text()); }

std::string IniFile::save(const std::filesystem::path& path, FileAsRead& as_read) const {
    return write_text_file(path, text(), as_read);
}

}  // namespace kv::fitting
