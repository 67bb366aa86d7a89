#include "Client.h"

#include <sys/socket.h>

#include <chrono>

#include "Crypto.h"

namespace standin {

namespace {
std::string base(const std::string& path) {
    return (path.rfind("user/api/", 0) == 0 ? "/hadrixApp/" : "/stridoApp/") + path;
}
}  // namespace

Client::Client(int port, const std::string& host) : http_(host, port) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_connection_timeout(5, 0);
    http_.set_read_timeout(readSeconds_, 0);
}

httplib::Headers Client::headers(const std::string& target) {
    using namespace std::chrono;
    std::string tsp = std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count() * 1000);
    std::string rid = crypto::randomDigits(32);
    std::string last = target.substr(target.rfind('/') + 1);
    httplib::Headers h = {{"channel", "iOS"}, {"uuId", uuid},
                          {"vnTicket", ticket},                {"VNTSP", tsp},      {"VNRID", rid}};
    if (sign)
        h.emplace("VNRVC", crypto::md5Hex(signaturePrefix + "#" + last + "#" + tsp + "#" + rid + "#" + ticket));
    return h;
}

void Client::setTimeouts(int connectSeconds, int readSeconds) {
    http_.set_connection_timeout(connectSeconds, 0);
    http_.set_read_timeout(readSeconds, 0);
    readSeconds_ = readSeconds;
}

void Client::setSendBufferBytes(int bytes) {
    if (bytes <= 0) {
        http_.set_socket_options(nullptr);
        return;
    }
    http_.set_socket_options([bytes](socket_t sock) {
        ::setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    });
}

// A call goes again, once, on a fresh connection when it broke on a
// connection the client had reused, before any answer (in less than the time
// allowed for one; a time-out is no broken connection), and the server cannot
// have run it: it could not be written whole (cpp-httplib's Error::Write:
// the server never got all of it). A call written whole may have been run
// even though its answer never came or came cut off, so it is not sent
// again, whatever its method: the stand-in runs calls by GET as well, and
// one of them sends a text message. A connection idle for longer than
// kLongestIdle is closed first, so that a call does not go out just as the
// server ends it. Each attempt is signed afresh.
template <class Send>
Answer Client::send(Send once) {
    if (http_.is_socket_open() != 0 && clock() - lastExchange_ > kLongestIdle) http_.stop();
    const bool reused = http_.is_socket_open() != 0;
    const auto started = clock();
    httplib::Result r = once();
    lastExchange_ = clock();
    const bool unwritten = !r && r.error() == httplib::Error::Write;
    const bool broke = lastExchange_ - started < std::chrono::seconds(readSeconds_);  // not a time-out
    if (reused && broke && unwritten) {
        r = once();
        lastExchange_ = clock();
    }
    return read(r);
}

Answer Client::read(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = nlohmann::json::parse(r->body, nullptr, false);
    if (a.body.is_object() && a.body["access_token"].is_string()) ticket = a.body["access_token"];
    return a;
}

Answer Client::get(const std::string& path, const std::map<std::string, std::string>& query) {
    std::string target = base(path);
    char sep = '?';
    for (const auto& [k, v] : query) {
        target += sep + k + "=" + httplib::detail::encode_query_param(v);
        sep = '&';
    }
    return send([&] { return http_.Get(target.c_str(), headers(base(path))); });
}

Answer Client::post(const std::string& path, const nlohmann::json& body) { return postRaw(path, body.dump()); }

Answer Client::postRaw(const std::string& path, const std::string& body) {
    return send([&] {
        return http_.Post(base(path).c_str(), headers(base(path)), body, "application/json; charset=utf-8");
    });
}

Answer Client::upload(const std::string& path, const std::string& jpeg) {
    httplib::MultipartFormDataItems items = {{"uploadFile", jpeg, "myHeadUrl.jpg", "image/jpeg"}};
    return send([&] { return http_.Post(base(path).c_str(), headers(base(path)), items); });
}

nlohmann::json Client::stepRecord(const std::string& phone, long steps, const std::string& date,
                                  const std::string& filler) {
    std::string s = std::to_string(steps);
    std::string part = phone.size() >= 7 ? phone.substr(3, 4) : "";
    return {{"steps", s},
            {"date", date},
            {"calorie", "1"},
            {"mac", crypto::md5Hex(part + filler + s)}};
}

}  // namespace standin
