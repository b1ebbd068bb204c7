#pragma once
// A small initialisation file with the semantics of Windows profile files:
//   [Section]
//   Key=Value
// Section and key names are matched without regard to case; blanks around
// names and values are ignored; a value between matching double or single
// quotes loses the quotes when read. Lines that the reader does not
// understand (comments, unknown sections and keys, blank lines) are kept
// untouched and written back in place. Files are read with CR, LF or CRLF
// line ends (and a leading byte-order mark skipped) and written back with
// the line ends they had: each line keeps its own, a line added takes the
// most common line end of the file (CRLF in a new file) but never a lone CR
// before an empty line that ends in LF (the two would read back as one
// line end), and a file whose last line had none still ends without one. A
// file is read as decode_text reads text (app/text_file.h) and written back
// in the encoding it is in (app/file_encoding.h), so that the lines nothing
// changed keep their bytes. Keys and values that hold "=", CR, LF or "%" are
// written with those characters as %3D, %0D, %0A and %25 and read back
// exactly; every other key and value is written as it stands.
//
//   IniFile ini = IniFile::load(folder / "vdemo.ini");   // missing file: empty
//   std::string v = ini.read_string("InitValues", "EditIFI50.Text", "20");
//   ini.write_string("InitValues", "EditIFI50.Text", "25");
//   ini.save(folder / "vdemo.ini");                        // atomic replace
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "app/file_as_read.h"

namespace kv::fitting {

class IniFile {
public:
    IniFile() = default;

    // The text split into lines (CR, LF or CRLF), each with its line end.
    static IniFile parse(std::string_view text);
    // The file at path; a file that does not exist gives an empty IniFile.
    // A file that exists but cannot be read throws kv::FileError, and one
    // whose bytes cannot be decoded as text (a broken UTF-16 character)
    // UndecodableFile; both name the file.
    static IniFile load(const std::filesystem::path& path);
    // The same, the file's bytes as read into `as_read` (no bytes for a
    // file that does not exist), for a save that compares the file with them.
    static IniFile load(const std::filesystem::path& path, FileAsRead& as_read);

    // The value of the first key of that name in the first section of that
    // name, trimmed and unquoted; nullopt when section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string read_string(std::string_view section, std::string_view key, std::string_view default_value) const;
    // A decimal integer (optional sign, blanks around it); anything else,
    // or a missing key, gives default_value.
    int read_integer(std::string_view section, std::string_view key, int default_value) const;
    // The names of the keys of the first section of that name, as read
    // (unescaped, without the blanks around them), in file order; a key
    // written twice is named once.
    std::vector<std::string> keys(std::string_view section) const;

    // Replaces the value of an existing key (keeping the key's spelling and
    // place; a key that reads as `value` already keeps its line as it
    // stands), else appends the key after the last entry of the section,
    // else appends the section at the end of the file.
    void write_string(std::string_view section, std::string_view key, std::string_view value);
    void write_integer(std::string_view section, std::string_view key, int value);

    const std::vector<std::string>& lines() const { return lines_; }
    // Every line followed by its line end.
    std::string text() const;
    // Writes text() to path atomically, in the encoding of the file there
    // (write_text_file), and returns write_text_file's notice; throws
    // kv::FileError naming the file.
    std::string save(const std::filesystem::path& path) const;
    // The same over the file only as it was read (app/file_as_read.h):
    // FileChangedOnDisk, and nothing written, where it changed since.
    std::string save(const std::filesystem::path& path, FileAsRead& as_read) const;

private:
    // Inserts a line before index `at`, with the file's most common line
    // end (kept apart from an empty line after it: keep_line_ends_apart); a
    // line added after a last line without a line end takes its place as the
    // line that ends the file.
    void insert_line(std::size_t at, std::string line);
    // Index of the section's header line, or -1.
    int find_section(std::string_view section) const;
    // Index of the key's line in the section starting at header, or -1;
    // end receives the index one past the section's last entry line.
    int find_key(int header, std::string_view key, int* end) const;

    std::vector<std::string> lines_;
    std::vector<std::string> ends_;  // the line end of each line: "\r\n", "\n", "\r" or "" (the last)
    std::string new_line_end_ = "\r\n";  // of lines added: the file's most common line end
};

// A file that exists but whose bytes cannot be decoded as text.
struct UndecodableFile : FileError {
    using FileError::FileError;
};

}  // namespace kv::fitting
