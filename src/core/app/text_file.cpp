#include "app/text_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "app/errors.h"

namespace kv {

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = next;
    }
    return lines;
}

std::string join_lines_crlf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string read_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw FileError("Cannot read " + path.string() + ": it is a folder");
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) throw FileError("Cannot open " + path.string() + " for reading");
    std::string content;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw FileError("Cannot read " + path.string());
    return content;
}

namespace {

// A temporary name beside path, unique within the process.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(stamp % 1000000007) + "_" + std::to_string(counter++);
    return tmp;
}

}  // namespace

void write_file_atomic(const std::filesystem::path& path, std::string_view content) {
    namespace fs = std::filesystem;
    const fs::path tmp = temporary_beside(path);

    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) throw FileError("Cannot create " + path.string());
    bool ok = content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        fs::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        throw FileError("Cannot write " + path.string());
    }
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : path_(path), tmp_(temporary_beside(path)) {
    file_ = std::fopen(tmp_.string().c_str(), "wb");
    if (!file_) throw FileError("Cannot create " + path_.string());
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!file_) return;
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::remove(tmp_, ec);
}

void AtomicFileWriter::write(std::string_view text) {
    if (!file_) throw FileError("Cannot write " + path_.string());
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw FileError("Cannot write " + path_.string());
}

void AtomicFileWriter::commit() {
    if (!file_) throw FileError("Cannot write " + path_.string());
    bool ok = std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp_, path_, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp_, ec);
        throw FileError("Cannot write " + path_.string());
    }
}

}  // namespace kv
