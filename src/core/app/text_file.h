#pragma once
// Whole-file text input and output. Files are read as bytes and split into
// lines that accept LF and CRLF ends; files the user keeps are written to a
// temporary file in the same folder and renamed over the old one, so a failed
// save leaves the previous file whole.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Lines of a text, without their ends ("\n" or "\r\n"). A text that ends with
// a line end has no empty line after it; the empty text has no lines.
std::vector<std::string> split_lines(std::string_view text);

// Every line followed by "\r\n", as the program writes its text files.
std::string join_lines_crlf(const std::vector<std::string>& lines);

// The bytes of the file. Throws kv::FileError when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Replaces the file's content with content, atomically: on any failure
// (throws kv::FileError) the old file, if any, is left as it was.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

// The streaming form of write_file_atomic, for files too large to build in
// memory first: write() appends to a temporary file in the same folder,
// commit() renames it over the target. A writer destroyed without commit()
// (an error, an exception on the way) removes its temporary file and leaves
// the old file whole. write() and commit() throw kv::FileError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view text);
    void commit();

private:
    std::filesystem::path path_, tmp_;
    std::FILE* file_ = nullptr;
};

}  // namespace kv
