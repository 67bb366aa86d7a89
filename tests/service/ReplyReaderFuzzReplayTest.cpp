// Replays the reply reader's fuzz corpus and a few thousand deterministic
// mutations of it under the build's sanitizers (the libFuzzer target runs the
// same entry point for as long as one likes).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The return value is ignored, so an input passes only by returning without a crash or a sanitizer
// report.
int fuzzReplyReader(const std::uint8_t* data, std::size_t size);

namespace {

// directory_iterator is given an error_code, so a missing directory yields no seeds instead of
// throwing, and the size assertion in the test reports the wrong source root.
std::vector<std::string> loadCorpus() {
    std::vector<std::string> seeds;
    const char* root = std::getenv("STRIDO_SOURCE_DIR");
    // Without STRIDO_SOURCE_DIR the corpus path is taken relative to the working directory.
    const auto dir = std::filesystem::path(root ? root : ".") / "tests/fuzz/corpus/reply";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    }
    return seeds;
}

void run(const std::string& body) {
    fuzzReplyReader(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
}

}  // namespace

TEST(ReplyReaderFuzz, CorpusAndMutationsNeverBreakTheReader) {
    const auto seeds = loadCorpus();
    ASSERT_GE(seeds.size(), 5u) << "corpus not found; STRIDO_SOURCE_DIR must name the source tree";
    // A fixed seed gives the same 4000 mutated bodies on every run, so any failure reproduces
    // exactly.
    std::mt19937 rng(20261212);
    const std::string tokens[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "\"code\"", "0", "-1e99", "\\u0000",
                                  "\"content\"", "\"desc\"", "\"access_token\"", "\xff", "9902", "true"};
    for (const auto& seed : seeds) run(seed);
    for (int i = 0; i < 4000; ++i) {
        std::string body = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The position runs from 0 to size inclusive, so inserts may append at the end; an
            // empty body always uses 0.
            const std::size_t at = body.empty() ? 0 : rng() % (body.size() + 1);
            switch (rng() % 4) {
            case 0:
                if (at < body.size()) body[at] = static_cast<char>(rng());
                break;
            case 1:
                body.insert(at, tokens[rng() % std::size(tokens)]);
                break;
            case 2:
                // erase clamps the count to what remains; for example, at 10 in a 12-byte body
                // with 7 requested, it removes 2.
                if (at < body.size()) body.erase(at, 1 + rng() % 8);
                break;
            default:
                // This splices in a prefix of at most 23 bytes of some seed; substr clamps it to
                // that seed's length.
                body.insert(at, seeds[rng() % seeds.size()].substr(0, rng() % 24));
                break;
            }
        }
        run(body);
    }
    // Thousands of nested brackets check that deep nesting, bare or inside the content field,
    // returns rather than exhausting the stack.
    run(std::string(2000, '[') + std::string(2000, ']'));  // deep nesting
    run("{\"code\":0,\"content\":" + std::string(5000, '[') + std::string(5000, ']') + "}");
}
