/*
 * Runs a loopback HTTP server on its own thread that records every GET and POST and answers each
 * from a per-path queue of scripted replies, falling back to a default reply. The handler copies
 * the request into a RecordedRequest and takes its reply under one mutex, then may wait on the
 * shared condition variable for a release or a delay before sending a body, a dropped stream, an
 * endless stream or a trickle. Test-thread calls such as script, release, requests and clear share
 * that mutex with the handler threads. stop() sets the stopping flag and wakes every wait, so
 * held, delayed and streaming replies end before the listening thread is joined.
 */
#include "ScriptedServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <httplib.h>

namespace testsupport {

namespace {

// Header names pass through here both when recorded and when looked up, so "Content-Type" and
// "content-type" find the same entry; each byte is taken as unsigned char to keep tolower's
// argument in range.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Shuts down the server side of every connection accepted on the port (the
// HTTP library waits out each idle keep-alive connection otherwise).
void shutDownAcceptedSockets(int port) {
    std::error_code ec;
    // On an error the iterator comes back empty and nothing is shut down; an entry whose name is
    // not a number is skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // A listening socket has no peer, so getpeername fails and the listener is left alone; a
        // descriptor that is not a socket fails getsockname.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        if (local.ss_family != AF_INET) continue;
        // Accepted connections have the server's port as their local port, while the process's own
        // client sockets have it only as their peer port, so just the server side is cut; shutdown
        // rather than close leaves each descriptor to the library.
        if (ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) == port) ::shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::hasHeader(const std::string& name) const { return headers.count(lower(name)) > 0; }

// Parsing with exceptions off gives a discarded value (is_discarded()) for a body that is not
// JSON, instead of throwing.
nlohmann::json RecordedRequest::jsonBody() const { return nlohmann::json::parse(body, nullptr, false); }

Reply Reply::json(const nlohmann::json& envelope, int status) {
    return raw(envelope.dump(), "application/json", status);
}

Reply Reply::envelope(int code, const std::string& desc, const nlohmann::json& content) {
    return json({{"code", code}, {"desc", desc}, {"content", content}});
}

Reply Reply::raw(std::string body, std::string contentType, int status) {
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    reply.status = status;
    return reply;
}

Reply Reply::statusOnly(int status) { return raw("", "text/plain", status); }

// Status and content type stay at their defaults; the handler uses neither for a Drop.
Reply Reply::drop() {
    Reply reply;
    reply.kind = Kind::Drop;
    return reply;
}

Reply Reply::endless(std::string contentType) {
    Reply reply = raw("", std::move(contentType));
    reply.kind = Kind::Endless;
    return reply;
}

Reply Reply::trickle(double seconds, std::string contentType) {
    Reply reply = raw("", std::move(contentType));
    reply.kind = Kind::Trickle;
    reply.trickleSeconds = seconds;
    return reply;
}

// Returns a changed copy, so one base reply can be scripted with several delays; a reply both held
// and delayed waits for its release first, then for the delay.
Reply Reply::after(double seconds) const {
    Reply copy = *this;
    copy.delaySeconds = seconds;
    return copy;
}

Reply Reply::heldAs(std::string name) const {
    Reply copy = *this;
    copy.holdName = std::move(name);
    return copy;
}

// mu guards every field below except server and thread; stopCv serves holds, delays and trickle
// pauses alike, so one notify_all wakes all of them.
struct ScriptedServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mu;
    std::condition_variable stopCv;
    bool stopping = false;
    std::vector<RecordedRequest> recorded;
    std::map<std::string, std::deque<Reply>> scripts;
    std::set<std::string> released;
    std::map<std::string, std::size_t> waiting;  // held replies by name
    Reply fallback = Reply::envelope(0, "");

    // The caller holds mu. The front is popped only while more than one reply remains, so the last
    // stays in force: after script(p, A) and script(p, B), requests to p get A, then B, then B
    // again; a path with no script gets the fallback.
    Reply nextReply(const std::string& path) {
        auto it = scripts.find(path);
        if (it == scripts.end() || it->second.empty()) return fallback;
        Reply reply = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        return reply;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        // The query is cut from the raw target, so it stays as sent, while params holds the
        // decoded values.
        auto q = req.target.find('?');
        if (q != std::string::npos) rec.query = req.target.substr(q + 1);
        for (const auto& [k, v] : req.params) rec.params.emplace(k, v);
        for (const auto& [k, v] : req.headers) rec.headers[lower(k)] = v;
        rec.body = req.body;
        // Parts without a file name are ordinary form fields and are not kept as files.
        for (const auto& [name, file] : req.files) {
            if (!file.filename.empty()) rec.files.push_back({name, file.filename, file.content_type, file.content});
        }
        rec.remotePort = req.remote_port;
        Reply reply;
        {
            // The request is recorded before any hold or delay, so requests() already lists a
            // request whose reply is still waiting.
            std::lock_guard<std::mutex> lock(mu);
            recorded.push_back(std::move(rec));
            reply = nextReply(req.path);
        }
        // The count rises under the lock so heldCount sees the request as soon as it waits; wait
        // releases mu meanwhile. release never removes a name, so a reply held under an already
        // released name goes at once until clear().
        if (!reply.holdName.empty()) {
            std::unique_lock<std::mutex> lock(mu);
            ++waiting[reply.holdName];
            stopCv.wait(lock, [&] { return stopping || released.count(reply.holdName) > 0; });
            --waiting[reply.holdName];
        }
        if (reply.delaySeconds > 0) {
            std::unique_lock<std::mutex> lock(mu);
            // wait_for with this predicate ends early only when the server stops.
            stopCv.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [&] { return stopping; });
        }
        if (reply.kind == Reply::Kind::Drop) {
            // Promises a 64-byte body whose provider fails on its first call, so the response ends
            // short of its announced length.
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = reply.status;
        if (reply.kind == Reply::Kind::Endless) {
            // Until the client hangs up (a failed write) or the server stops.
            res.set_chunked_content_provider(reply.contentType, [this](size_t, httplib::DataSink& sink) {
                // One 64 KB chunk is built once and shared by every endless reply.
                static const std::string chunk(64 * 1024, 'x');
                // A false return ends the stream: when the server stops, or when sink.write fails
                // because the client hung up.
                if (isStopping()) return false;
                return sink.write(chunk.data(), chunk.size());
            });
            return;
        }
        if (reply.kind == Reply::Kind::Trickle) {
            res.set_chunked_content_provider(reply.contentType, [this, pause = reply.trickleSeconds](
                                                                    size_t, httplib::DataSink& sink) {
                std::unique_lock<std::mutex> lock(mu);
                // wait_for returns true only when stopping became true, which ends the stream
                // instead of writing.
                if (stopCv.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stopping; })) return false;
                // The lock is let go before writing, so a slow client does not keep mu from other
                // handlers and the test.
                lock.unlock();
                return sink.write("x", 1);
            });
            return;
        }
        res.set_content(reply.body, reply.contentType.c_str());
    }

    // Takes mu itself, so it must not be called while mu is held.
    bool isStopping() {
        std::lock_guard<std::mutex> lock(mu);
        return stopping;
    }
};

// The ".*" pattern routes every GET and POST path to handle. The large keep-alive count lets a
// client reuse one connection for many requests, which connectionCount reflects.
ScriptedServer::ScriptedServer(int keepAliveSeconds) : d(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.set_keep_alive_max_count(1000000);
    d->server.set_keep_alive_timeout(keepAliveSeconds);
    d->server.set_tcp_nodelay(true);
    // bind_to_any_port gives the chosen free port, or a value of zero or less on failure, which
    // skips the wait for the server to run.
    port_ = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // stop() only works on a running server: wait until it accepts.
    while (port_ > 0 && !d->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() { stop(); }

// The server is made on the heap and never deleted, so no destructor runs during static teardown;
// the atexit handler stops it, and a function-local static is initialised once even with
// concurrent callers.
ScriptedServer& ScriptedServer::sharedForRun() {
    static ScriptedServer* shared = [] {
        auto* made = new ScriptedServer();
        std::atexit([] { shared->stop(); });
        return made;
    }();
    return *shared;
}

// Order matters: the flag is set under the lock and every wait woken, so held, delayed and
// trickling replies return; the server then stops accepting, idle keep-alive connections are cut
// so their reads end, and only then is the thread joined.
void ScriptedServer::stop() {
    {
        std::lock_guard<std::mutex> lock(d->mu);
        d->stopping = true;
    }
    d->stopCv.notify_all();
    d->server.stop();
    shutDownAcceptedSockets(port_);
    if (d->thread.joinable()) d->thread.join();
}

std::string ScriptedServer::baseURL(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Appends to the path's queue; the path must match the request path without its query string.
void ScriptedServer::script(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(d->mu);
    d->scripts[path].push_back(std::move(reply));
}

void ScriptedServer::replaceScript(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(d->mu);
    d->scripts[path] = {std::move(reply)};
}

void ScriptedServer::setDefault(Reply reply) {
    std::lock_guard<std::mutex> lock(d->mu);
    d->fallback = std::move(reply);
}

// Each woken hold re-checks its own name, so other names keep waiting.
void ScriptedServer::release(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(d->mu);
        d->released.insert(name);
    }
    d->stopCv.notify_all();
}

std::size_t ScriptedServer::heldCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(d->mu);
    auto it = d->waiting.find(name);
    return it == d->waiting.end() ? 0 : it->second;
}

// Returns a copy in the order handlers took the lock.
std::vector<RecordedRequest> ScriptedServer::requests() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->recorded;
}

std::vector<RecordedRequest> ScriptedServer::requestsTo(const std::string& path) const {
    std::lock_guard<std::mutex> lock(d->mu);
    std::vector<RecordedRequest> out;
    for (const auto& r : d->recorded)
        if (r.path == path) out.push_back(r);
    return out;
}

std::size_t ScriptedServer::requestCount() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->recorded.size();
}

// Counts distinct client ports among the recorded requests, so after clear() the count starts
// again from zero.
std::size_t ScriptedServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(d->mu);
    std::set<int> ports;
    for (const auto& r : d->recorded) ports.insert(r.remotePort);
    return ports.size();
}

// The fallback goes back to envelope(0, "") and released names are forgotten, so a hold must be
// released again; waiting counts and the stopping flag are kept.
void ScriptedServer::clear() {
    std::lock_guard<std::mutex> lock(d->mu);
    d->recorded.clear();
    d->scripts.clear();
    d->released.clear();
    d->fallback = Reply::envelope(0, "");
}

}  // namespace testsupport
