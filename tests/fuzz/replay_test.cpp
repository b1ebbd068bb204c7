// Replays the committed seed corpus of every fuzz target through the same
// entry points, so each input that once found a fault keeps being checked
// by the regular test build (and its sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace kv::fuzz {
namespace {

std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, EveryTargetReplaysItsSeeds) {
    const std::filesystem::path corpus = std::filesystem::path(KV_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        const auto dir = corpus / t.name;
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
        std::vector<std::filesystem::path> seeds;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) seeds.push_back(e.path());
        std::sort(seeds.begin(), seeds.end());
        EXPECT_FALSE(seeds.empty());
        for (const auto& seed : seeds) {
            SCOPED_TRACE(seed.filename().string());
            try {
                t.run(read_bytes(seed));
            } catch (const FuzzFailure& f) {
                ADD_FAILURE() << f.what();
            }
        }
    }
}

}  // namespace
}  // namespace kv::fuzz
