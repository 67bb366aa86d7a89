// The per-request signature: one MD5 over a short text. Goal: under 1 microsecond.

#include <string>

#include <benchmark/benchmark.h>

#include "core/util/DESLock.h"
#include "core/util/MD5Utils.h"
#include "core/util/NSDateUtils.h"
#include "core/util/StringUtils.h"

using namespace strido;

namespace {

// A signature text of the usual shape and size: prefix, last path part,
// timestamp, 32 random numbers and an access ticket.
const std::string& signatureText() {
    static const std::string text =
        "A1B2C3D#login#1765500000000#48172933055618772146902358114763901225874366990157325518027#"
        "f3a9c2e17b5d4086a1c9e2f7b3d5a8c1";
    return text;
}

void BM_RequestSignature(benchmark::State& state) {
    const std::string& text = signatureText();
    for (auto _ : state) benchmark::DoNotOptimize(MD5Utils::encrypt(text));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_RequestSignature);

// The whole per-request signing: timestamp, 32 random numbers, text, digest.
void BM_RequestSigningWithFreshValues(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = "A1B2C3D#login#" + NSDateUtils::getTimestamp() + "#" +
                                 StringUtils::genRandomString(32) + "#f3a9c2e17b5d4086a1c9e2f7b3d5a8c1";
        benchmark::DoNotOptimize(MD5Utils::encrypt(text));
    }
}
BENCHMARK(BM_RequestSigningWithFreshValues);

// One pay password through the cipher and the app's Base64.
void BM_PayPasswordCipher(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DESLock::encryptUseDESkey("135790", "k3Y9pQ2z"));
}
BENCHMARK(BM_PayPasswordCipher);

}  // namespace
