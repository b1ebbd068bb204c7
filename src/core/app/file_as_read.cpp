/*
 * Guards a save by comparing whole file contents, not timestamps or sizes. A read yields a path
 * with its bytes, the check reads the disk again and compares, and the save runs check, encoding
 * and write in that order before refreshing the record the caller holds. That record is the only
 * state carried from one save to the next.
 */
#include "app/file_as_read.h"

#include <system_error>

#include "app/file_encoding.h"
#include "app/text_file.h"

namespace kv {

namespace {

// The same file, however the two paths name it.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
    // When a path cannot be resolved, both are compared by spelling alone, so "a/../b" still
    // equals "b".
    if (ec) return a.lexically_normal() == b.lexically_normal();
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
    if (ec) return a.lexically_normal() == b.lexically_normal();
    return ca == cb;
}

}  // namespace

bool FileAsRead::of(const std::filesystem::path& file) const { return !path.empty() && same_file(path, file); }

FileAsRead read_file_as_read(const std::filesystem::path& path) {
    FileAsRead out;
    // Set even when no file exists, so that one appearing later is compared.
    out.path = path;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status)) out.bytes = read_file(path);
    return out;
}

FileChangedOnDisk::FileChangedOnDisk(const std::filesystem::path& changed)
    : FileError(changed.filename().string() +
                " has changed on disk since it was read (another program, or another copy of this one, wrote to it): "
                "nothing was saved, and the file is left as it is."),
      file(changed) {}

bool unchanged_since_read(const FileAsRead& as_read, const std::filesystem::path& path) {
    if (!as_read.of(path)) return true;
    // A folder in the file's place holds no text to lose: the write says
    // why it cannot replace it.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    const FileAsRead now = read_file_as_read(path);
    if (!now.bytes) return true;  // gone: nothing on disk to lose
    // An absent file differs from an empty one: no bytes then and zero bytes now is a change.
    return as_read.bytes == now.bytes;
}

void check_unchanged_since_read(const FileAsRead& as_read, const std::filesystem::path& path) {
    if (!unchanged_since_read(as_read, path)) throw FileChangedOnDisk(path);
}

std::string write_text_file(const std::filesystem::path& path, std::string_view text, FileAsRead& as_read) {
    check_unchanged_since_read(as_read, path);
    TextFileBytes out = bytes_for_file(path, text);
    write_file_atomic(path, out.bytes);
    // Reached only once the write returns; if it throws, the record still holds the earlier bytes.
    as_read.path = path;
    as_read.bytes = std::move(out.bytes);
    return std::move(out.notice);
}

}  // namespace kv
