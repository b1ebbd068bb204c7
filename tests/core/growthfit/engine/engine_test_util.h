/*
 * Gives each test its own temp directory tied to an object's lifetime, plus whole-file byte writes
 * and reads for the files placed in it.
 */
#pragma once
// Helpers shared by the fitting-engine tests.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace kv::fitting::test {

// A fresh folder for one test, removed with its content afterwards.
class Folder {
public:
    Folder() {
        static std::atomic<unsigned> counter{0};
        // The clock value separates test processes sharing the temp directory; the counter
        // separates folders made within one tick of the same process.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("kv_fitengine_" + std::to_string(stamp) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        // With an error code, a failed removal doesn't throw, which in a destructor would
        // terminate the test run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are flushed before a
    // caller reopens the file.
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::filesystem::path& p) {
    // Binary mode prevents newline translation; a file that can't be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kv::fitting::test
