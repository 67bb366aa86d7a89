#include "Client.h"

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

// A server ends a keep-alive connection that stayed idle for its keep-alive
// time; a request sent on it just as it does is never read, and the
// connection breaks under it. Such a request goes again, once, on a fresh
// connection, as a phone's HTTP library sends it: one that failed on a
// connection it had reused before any answer (in less than the time allowed
// for one). Each attempt is signed afresh.
template <class Send>
Answer Client::send(Send once) {
    const bool reused = http_.is_socket_open() != 0;
    const auto started = std::chrono::steady_clock::now();
    httplib::Result r = once();
    const bool broke = !r && (r.error() == httplib::Error::Read || r.error() == httplib::Error::Write);
    if (reused && broke && std::chrono::steady_clock::now() - started < std::chrono::seconds(readSeconds_)) r = once();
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
    return send([&] { return http_.Post(base(path).c_str(), headers(base(path)), body, "application/json; charset=utf-8"); });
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
