#pragma once
// What the program read of a text file that it writes back (feed.csv, the
// plans file, a digestion project, vdemo.ini), and the save that compares
// the file on disk with it first. Such a file may be edited elsewhere while
// the program runs (a spreadsheet, a script, a second copy of the program):
// a save that wrote what the program holds over it would lose whatever the
// file gained since it was read, without a word. So a save writes only over
// the file as it was read; where the file changed since, the save is
// refused (FileChangedOnDisk) and the file is left as it is, or, where the
// program can (vdemo.ini, key by key), it reads the file again and applies
// its own changes to what is there now.
//
//   FileAsRead as_read = read_file_as_read(path);      // the bytes, read once
//   ... decode and read as_read.bytes ...
//   write_text_file(path, text, as_read);               // refused when the file changed;
//                                                       // as_read then holds what was written
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/errors.h"

namespace kv {

// The bytes of a file as the program read them.
struct FileAsRead {
    // The file read; empty when the program read nothing (a new project, a
    // table that was never read from a file): there is nothing to compare.
    std::filesystem::path path;
    // Its bytes; nothing when there was no file then.
    std::optional<std::string> bytes;

    // Whether this is what was read of the file at `file`.
    bool of(const std::filesystem::path& file) const;
};

// The file at `path` as it is now: its bytes, or no bytes when there is no
// file. Throws FileError when a file is there but cannot be read.
FileAsRead read_file_as_read(const std::filesystem::path& path);

// A save refused because the file changed on disk since it was read.
struct FileChangedOnDisk : FileError {
    explicit FileChangedOnDisk(const std::filesystem::path& file);
    std::filesystem::path file;
};

// Whether writing over `path` would lose nothing the program did not read:
// `as_read` is not what was read of `path` (nothing to compare), or the
// file holds the bytes read, or it is gone (nothing on disk to lose). A
// file that was not there when read and is there now has changed. Throws
// FileError when the file is there but cannot be read (a folder in its
// place is left to the write, which says why it cannot replace it).
bool unchanged_since_read(const FileAsRead& as_read, const std::filesystem::path& path);

// Throws FileChangedOnDisk unless unchanged_since_read.
void check_unchanged_since_read(const FileAsRead& as_read, const std::filesystem::path& path);

// write_text_file (app/file_encoding.h) over a file that has not changed
// since it was read (check_unchanged_since_read, before anything is
// written); `as_read` then holds the bytes written, so that the next save
// compares with them. Returns write_text_file's notice. Throws
// FileChangedOnDisk, or FileError when the file cannot be written.
std::string write_text_file(const std::filesystem::path& path, std::string_view text, FileAsRead& as_read);

}  // namespace kv
