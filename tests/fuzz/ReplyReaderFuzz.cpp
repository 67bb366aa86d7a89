// Fuzzes the reply reader: any body bytes, under any status and content type,
// give a VNResponse that keeps the envelope's promises, and never a crash.
//
// libFuzzer (clang, -DSTRIDO_FUZZ=ON):
//   ./reply_reader_fuzz -max_total_time=600 tests/fuzz/corpus/reply
// The service tests replay the corpus and a few thousand mutations of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/service/VNResponse.h"

using namespace strido;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkPromises(const VNResponse& r) {
    // Success is exactly code 0.
    check(r.isSuccess == (r.responseCode == 0));
    // A negative code is the client's own failure: it always has the server
    // text to show and nothing else, whatever the service sent.
    if (r.responseCode < 0) {
        check(r.responseContent == strido::net::kServerErrorText);
        check(!r.result && !r.accessToken);
    }
}

}  // namespace

int fuzzReplyReader(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    checkPromises(strido::net::readReplyBody(body));

    // The first byte picks the HTTP outcome around the same body.
    platform::net::Response outcome;
    const std::uint8_t pick = size ? data[0] : 0;
    static const long kStatuses[] = {200, 201, 204, 299, 300, 404, 500, 0};
    static const char* kTypes[] = {"application/json", "text/json; charset=utf-8", "text/javascript", "text/html",
                                   "", "APPLICATION/JSON;charset=UTF-8"};
    outcome.statusCode = kStatuses[pick % 8];
    outcome.contentType = kTypes[(pick / 8) % 6];
    outcome.error = (pick & 0xC0) == 0xC0 ? platform::net::URLError::TimedOut : platform::net::URLError::None;
    outcome.body = body;
    VNResponse r = strido::net::readReply(outcome);
    checkPromises(r);
    if (outcome.failed()) {
        check(r.responseCode == strido::net::kNetworkErrorCode && !r.result);
        check(r.responseContent == strido::net::kNetworkErrorText);
    }
    return 0;
}

#ifdef STRIDO_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzReplyReader(data, size);
}
#endif
