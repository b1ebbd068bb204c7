#include "app/text_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

#include "app/errors.h"

namespace kv {

std::string_view without_bom(std::string_view text) {
    while (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

bool TextLines::next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
    }
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    TextLines walk(text);
    for (std::string_view line; walk.next(line);) lines.emplace_back(line);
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

std::string read_file(const std::filesystem::path& path, const std::function<void(std::string_view)>& inspect) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw FileError("Cannot read " + path.string() + ": it is a folder");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.string().c_str(), "rb"), &std::fclose);
    if (!f) throw FileError("Cannot open " + path.string() + " for reading");
    std::string content;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size < (std::uintmax_t{1} << 40)) content.reserve(static_cast<std::size_t>(size));
    std::vector<char> buf(1 << 16);
    std::size_t got;
    while ((got = std::fread(buf.data(), 1, buf.size(), f.get())) > 0) {
        if (inspect) inspect(std::string_view(buf.data(), got));
        content.append(buf.data(), got);
    }
    if (std::ferror(f.get()) != 0) throw FileError("Cannot read " + path.string());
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
