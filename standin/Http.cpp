#include "Http.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ConnectionPool.h"
#include "Service.h"

namespace standin {

namespace {

const char* const kJson = "application/json; charset=utf-8";
// The longest pause a request may make once it has begun to arrive.
constexpr int kReadTimeoutSeconds = 10;
// How long the kernel is asked to hold a new connection back for its first
// bytes; it rounds this up to its retries of the handshake's answer.
constexpr int kFirstRequestWaitSeconds = 10;
const char* const kUploadCall = "strido/userInfo/uploadHeadImg";
const char* const kReportCall = "strido/sport/dailyReport";

// "/hadrixApp/user/api/login" -> "user/api/login"; "/stridoApp/strido/x" ->
// "strido/x"; anything else -> "".
std::string callOf(const std::string& path) {
    static const std::string account = "/hadrixApp/user/api/", app = "/stridoApp/strido/";
    if (path.rfind(account, 0) == 0 && path.size() > account.size()) return path.substr(11);
    if (path.rfind(app, 0) == 0 && path.size() > app.size()) return path.substr(11);
    return {};
}

// A refusal that answers and keeps the connection: the request was read
// whole, so the next one on the connection is read as it should be.
void refuse(httplib::Response& res, int status, int replyCode, const char* desc) {
    res.status = status;
    res.set_content(envelope(fail(replyCode, desc), std::nullopt), kJson);
}

// A refusal that answers and then closes the connection: the rest of the
// request is never read. The packaged server decides whether a connection
// goes on before its handlers run, but ends one whose reply it could not
// write whole; this reply writes itself whole and then says it could not.
void refuseAndClose(httplib::Response& res, int status, int replyCode, const char* desc) {
    res.status = status;
    res.set_header("Connection", "close");
    std::string body = envelope(fail(replyCode, desc), std::nullopt);
    const size_t size = body.size();
    res.set_content_provider(size, kJson, [body = std::move(body)](size_t offset, size_t length, httplib::DataSink& sink) {
        sink.write(body.data() + offset, length);
        return false;
    });
}

}  // namespace

HttpFront::HttpFront(Service& svc, const Options& o) : svc_(svc), opts_(o) { routes(); }

HttpFront::~HttpFront() {
    stop();
    if (reserved_ >= 0) ::close(reserved_);
}

size_t HttpFront::bodyLimit(const std::string& call) const {
    if (call == kUploadCall) return opts_.maxUploadBody;
    if (call == kReportCall) return opts_.maxReportBody;
    return opts_.maxJsonBody;
}

size_t HttpFront::drainLimit(const std::string& call) const {
    return std::max(bodyLimit(call) * 4, opts_.maxUploadBody);
}

void HttpFront::routes() {
    using namespace httplib;
    const size_t ready = static_cast<size_t>(std::max(1, opts_.threads));
    const size_t most = static_cast<size_t>(std::max(opts_.maxConnections, opts_.threads));
    http_.new_task_queue = [this, ready, most] {
        // Called on the server thread as it starts accepting.
        auto* pool = new ConnectionPool(ready, most, std::chrono::seconds(30));
        {
            std::lock_guard<std::mutex> g(runMu_);
            accepting_ = true;
        }
        runCv_.notify_all();
        return pool;
    };
    http_.set_keep_alive_max_count(1000);
    // Stopping waits for idle connections to time out.
    http_.set_keep_alive_timeout(std::max(1, opts_.keepAliveSeconds));
    http_.set_tcp_nodelay(true);  // replies are small: no waiting for the peer's delayed ACK
    http_.set_read_timeout(kReadTimeoutSeconds, 0);
    // Bodies are read by the handlers below, each within its call's limit;
    // the server's own bound only needs to let them.
    http_.set_payload_max_length(
        std::max({drainLimit(kUploadCall), drainLimit(kReportCall), drainLimit("")}));
    http_.set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The packaged server waits for every request of a connection, its
        // first included, only the keep-alive time, and then closes it
        // unread: a client that connects and takes a moment to send would be
        // cut off. The kernel holds a new connection back from the server
        // until its first bytes arrive, so the keep-alive time starts only
        // once a request is there; it still closes an idle connection between
        // requests. The kernel counts the wait in resends of its answer to
        // the handshake, 1, 2, 4 and 8 s apart: the 10 s asked for become
        // about 15 s, after which a connection still silent is handed over
        // and closed when the keep-alive time has passed.
        int firstRequestWait = kFirstRequestWaitSeconds;
        ::setsockopt(sock, IPPROTO_TCP, TCP_DEFER_ACCEPT, &firstRequestWait, sizeof firstRequestWait);
        listenSocket_ = sock;
    });

    // Refused before anything of the body is read, and the connection closed:
    // other methods, a body on a GET, and a declared length so far over the
    // call's limit that it is not worth reading on.
    http_.set_pre_routing_handler([this](const Request& req, Response& res) {
        const bool get = req.method == "GET" || req.method == "HEAD";
        if (!get && req.method != "POST") {
            refuseAndClose(res, 405, code::kBadRequest, "不支持的请求方法");
            return httplib::Server::HandlerResponse::Handled;
        }
        const bool hasBody = req.has_header("Transfer-Encoding") ||
                             (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
        if (get && hasBody) {
            refuseAndClose(res, 400, code::kBadRequest, "GET请求不能带有内容");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!get && req.has_header("Content-Length")) {
            const std::string declared = req.get_header_value("Content-Length");
            if (declared.size() > 18 || !allDigits(declared) || std::stoull(declared) > drainLimit(callOf(req.path))) {
                refuseAndClose(res, 413, code::kTooLarge, "请求内容过大");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    http_.Get(R"(/stridoApp/strido/web/(.+))", [this](const Request& req, Response& res) {
        auto html = Assets::page(req.matches[1], req, svc_);
        if (!html) {
            res.status = 404;
            res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>未找到</title></head>"
                            "<body>页面不存在</body></html>",
                            "text/html; charset=utf-8");
            return;
        }
        res.set_content(*html, "text/html; charset=utf-8");
    });
    http_.Get(R"(/stridoApp/strido/img/(.+))", [this](const Request& req, Response& res) {
        std::string name = req.matches[1];
        if (name.rfind("head/", 0) == 0) {
            std::string id = name.substr(5);
            if (id.size() > 4 && id.substr(id.size() - 4) == ".jpg") id.resize(id.size() - 4);
            auto bytes = svc_.withDb([&](Db& db) { return db.text("SELECT bytes FROM images WHERE id = ?", id); });
            if (bytes) {
                res.set_content(*bytes, "image/jpeg");
                return;
            }
        }
        const std::string& png = Assets::picture(name);
        if (png.empty()) {
            res.status = 404;
            res.set_content("", "text/plain");
            return;
        }
        res.set_content(png, "image/png");
    });
    auto get = [this](const Request& req, Response& res) { svc_.handleApi(req, req.matches[1], std::string(), {}, res); };
    http_.Get(R"(/hadrixApp/(user/api/.+))", get);
    http_.Get(R"(/stridoApp/(strido/.+))", get);

    // Every POST: the body is read as it arrives, chunked or not, and kept up
    // to the call's limit, so memory stays bounded. Past the limit it is read
    // on without being kept, up to a few times the limit, so that the refusal
    // leaves the connection usable; past that the connection is closed.
    http_.Post(".*", [this](const Request& req, Response& res, const ContentReader& reader) {
        const std::string call = callOf(req.path);
        const size_t limit = bodyLimit(call), drain = drainLimit(call);
        size_t total = 0;
        auto take = [&](size_t n) {
            total += n;
            return total <= limit;
        };
        std::string body;
        std::map<std::string, std::string> files;
        bool read;
        if (req.is_multipart_form_data()) {
            std::string part;
            read = reader(
                [&](const MultipartFormData& header) {
                    part = header.name;
                    files[part];
                    return true;
                },
                [&](const char* data, size_t n) {
                    if (take(n)) files[part].append(data, n);
                    return total <= drain;
                });
        } else {
            read = reader([&](const char* data, size_t n) {
                if (take(n)) body.append(data, n);
                return total <= drain;
            });
        }
        if (total > drain) return refuseAndClose(res, 413, code::kTooLarge, "请求内容过大");
        if (!read) return refuseAndClose(res, 400, code::kBadRequest, "请求内容不完整");
        if (total > limit) return refuse(res, 413, code::kTooLarge, "请求内容过大");
        if (call.empty()) {
            res.status = 404;
            res.set_content(envelope(fail(code::kNotFound, "接口不存在"), std::nullopt), kJson);
            return;
        }
        svc_.handleApi(req, call, body, std::move(files), res);
    });

    http_.set_error_handler([](const Request&, Response& res) {
        // Only the server's own refusals are filled in; ours carry their reply.
        if (!res.body.empty() || res.has_header("Content-Type")) return;
        Reply r = res.status == 413 || res.status == 414 ? fail(code::kTooLarge, "请求内容过大")
                  : res.status == 404                    ? fail(code::kNotFound, "接口不存在")
                                                         : fail(code::kBadRequest, "请求无法处理");
        res.set_content(envelope(r, std::nullopt), kJson);
    });
    http_.set_exception_handler([this](const Request&, Response& res, std::exception_ptr) {
        svc_.log("unexpected failure in a request handler");
        res.status = 200;
        res.set_content(envelope(fail(code::kInternal, "服务繁忙，请稍后重试"), std::nullopt), kJson);
    });
}

int HttpFront::reserve() {
    // A socket bound to the port that does not listen holds it: connections
    // are refused and nobody else binds it. The server's own socket binds it
    // too (both allow it) and listens in serve().
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(opts_.port);
    if (::getaddrinfo(opts_.listenAddress.c_str(), service.c_str(), &hints, &found) == 0) {
        for (addrinfo* a = found; a && reserved_ < 0; a = a->ai_next) {
            int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            sockaddr_storage bound{};
            socklen_t len = sizeof bound;
            if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 &&
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0) {
                reserved_ = fd;
                port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                    : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
            } else {
                ::close(fd);
            }
        }
        ::freeaddrinfo(found);
    }
    if (reserved_ < 0) throw std::runtime_error("cannot listen on " + opts_.listenAddress + ":" + service);
    return port_;
}

void HttpFront::listen() {
    if (listening_) return;
    const bool bound = http_.bind_to_port(opts_.listenAddress, port_);
    ::close(reserved_);
    reserved_ = -1;
    if (!bound) throw std::runtime_error("cannot listen on " + opts_.listenAddress + ":" + std::to_string(port_));
    // The packaged server listens with a queue of five; a burst of new
    // connections (many clients starting at once) needs a longer one.
    if (listenSocket_ >= 0) ::listen(listenSocket_, 1024);
    listening_ = true;
}

void HttpFront::serve() {
    listen();
    thread_ = std::thread([this] {
        http_.listen_after_bind();
        {
            std::lock_guard<std::mutex> g(runMu_);
            accepting_ = true;  // or ended: either way a stop is heard now
        }
        runCv_.notify_all();
    });
}

// The packaged server ends a connection only after its keep-alive time when
// the client keeps it open, and stopping waits for it. The connections it
// accepted are the sockets whose local end is the listening port: their
// reading side is shut, so that an idle one ends at once while a reply being
// written still goes out.
void HttpFront::endIdleConnections(int port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long fd = std::strtol(name.c_str(), &end, 10);
        if (*end || fd < 0 || fd == listenSocket_) continue;
        sockaddr_storage local{};
        socklen_t len = sizeof local;
        if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &len) != 0) continue;
        int localPort = local.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port)
                        : local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                                      : -1;
        int type = 0;
        socklen_t typeLen = sizeof type;
        if (localPort != port || ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &typeLen) != 0 ||
            type != SOCK_STREAM)
            continue;
        int listening = 0;
        socklen_t accLen = sizeof listening;
        if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_ACCEPTCONN, &listening, &accLen) == 0 && listening) continue;
        ::shutdown(static_cast<int>(fd), SHUT_RD);
    }
}

void HttpFront::stop() {
    if (!thread_.joinable()) {
        // Listening but never served: the waiting connections are dropped.
        if (listening_ && listenSocket_ >= 0) ::close(listenSocket_);
        listenSocket_ = -1;
        listening_ = false;
        return;
    }
    {
        std::unique_lock<std::mutex> lk(runMu_);
        runCv_.wait(lk, [this] { return accepting_; });
    }
    http_.stop();
    endIdleConnections(port_);
    thread_.join();
}

}  // namespace standin
