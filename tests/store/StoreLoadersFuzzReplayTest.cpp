// Replays the store loaders' fuzz corpus and a few thousand deterministic
// mutations of it under the build's sanitizers (the libFuzzer target runs the
// same entry point for as long as one likes).

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/Sandbox.h"

int fuzzStoreLoaders(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> loadCorpus() {
    std::vector<std::string> seeds;
    const char* root = std::getenv("STRIDO_SOURCE_DIR");
    const auto dir = std::filesystem::path(root ? root : ".") / "tests/fuzz/corpus/stores";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        seeds.push_back(platform::files::readFile(entry.path().string()).value_or(""));
    return seeds;
}

void run(const std::string& input) {
    fuzzStoreLoaders(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

TEST_F(StoreTest, StoreLoadersFuzzCorpusAndMutationsLoseNothing) {
    // Every input writes and syncs a few files: a data folder in memory,
    // where the machine has one, keeps the run brief.
    std::string memoryDir;
    if (std::filesystem::is_directory("/dev/shm")) {
        memoryDir = "/dev/shm/strido-store-replay-XXXXXX";
        ASSERT_TRUE(::mkdtemp(memoryDir.data()));
        platform::Sandbox::setRoot(memoryDir);
    }
    const auto seeds = loadCorpus();
    ASSERT_GE(seeds.size(), 8u) << "corpus not found; STRIDO_SOURCE_DIR must name the source tree";
    std::mt19937 rng(20251212);
    const std::string tokens[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "true", "-1e99", "1e400", "\\u0000",
                                  "\\ud800", "\xff", "\xc3", "\"kUUID\"", "\"UUID\"", "\"kISLOGINED\"",
                                  "\"STRIDO.com.strido.release\"", "{\"$date\":", "4294967296"};
    ::testing::internal::CaptureStderr();  // each spoiled file is reported; not wanted in the log
    for (const auto& seed : seeds) run(seed);
    for (int i = 0; i < 500; ++i) {
        std::string input = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = input.size() < 2 ? input.size() : 1 + rng() % input.size();
            switch (rng() % 5) {
            case 0:
                if (at < input.size()) input[at] = static_cast<char>(rng());
                break;
            case 1:
                input.insert(at, tokens[rng() % std::size(tokens)]);
                break;
            case 2:
                if (at < input.size()) input.erase(at, 1 + rng() % 8);
                break;
            case 3:
                if (!input.empty()) input[0] = static_cast<char>(rng() % 4);  // another file
                break;
            default:
                input.insert(at, seeds[rng() % seeds.size()].substr(1, rng() % 24));
                break;
            }
        }
        run(input);
    }
    run("");
    run(std::string(1, '\3') + "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}");
    ::testing::internal::GetCapturedStderr();
    if (!memoryDir.empty()) {
        platform::Sandbox::setRoot(dataDir);
        testenv::removeTree(memoryDir);
    }
}
