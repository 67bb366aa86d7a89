#pragma once
// A small HTTP server on loopback for tests: it records every request and
// answers what the test scripted for its path (or a default success reply).
//
//   testsupport::ScriptedServer server;                 // listens on 127.0.0.1:<free port>
//   server.script("/stridoApp/strido/common/getAd", Reply::json({{"code", 0}}));
//   server.script("/hadrixApp/user/api/login", Reply::status(500));
//   ... run the client against server.baseURL() ...
//   server.requests()  -> every recorded request, in arrival order
//
// Scripts for a path are used in order; the last one stays in force.
//
// A reply can be held until the test lets it go, to answer requests in an
// order of the test's choosing:
//   server.script(path, Reply::envelope(0, "", page2).heldAs("page 2"));
//   ... the request goes out; the client waits ...
//   server.release("page 2");                        // now it is answered

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string path;                               // without the query string
    std::string query;                              // raw, after '?', as sent
    std::multimap<std::string, std::string> params; // decoded query parameters
    std::map<std::string, std::string> headers;     // names lower-cased; empty values are not kept
    std::string body;
    struct File {
        std::string name, fileName, contentType, content;
    };
    std::vector<File> files;  // multipart parts that carry a file name
    int remotePort = -1;      // one per client connection

    std::string header(const std::string& name) const;  // "" when absent
    bool hasHeader(const std::string& name) const;
    nlohmann::json jsonBody() const;  // discarded value when not JSON
};

struct Reply {
    enum class Kind { Body, Drop, Endless, Trickle };
    Kind kind = Kind::Body;
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    double delaySeconds = 0;  // answers after this long (or when the server stops)
    double trickleSeconds = 0;  // Trickle: the pause before each byte
    std::string holdName;       // answers only once released under this name (or when the server stops)

    static Reply json(const nlohmann::json& envelope, int status = 200);
    // The usual envelope: {"code": code, "desc": desc, "content": content}.
    static Reply envelope(int code, const std::string& desc = "", const nlohmann::json& content = nullptr);
    static Reply raw(std::string body, std::string contentType, int status = 200);
    static Reply statusOnly(int status);
    // Sends the headers, then drops the connection in the middle of the body.
    static Reply drop();
    // A chunked body that never ends: 64 KB chunks for as long as the client reads.
    static Reply endless(std::string contentType = "application/json");
    // A chunked body of one byte every `seconds`, for as long as the client waits.
    static Reply trickle(double seconds, std::string contentType = "application/json");
    Reply after(double seconds) const;
    // Held until ScriptedServer::release(name).
    Reply heldAs(std::string name) const;
};

class ScriptedServer {
public:
    // An idle keep-alive connection is closed after keepAliveSeconds; stop()
    // closes every open connection at once.
    explicit ScriptedServer(int keepAliveSeconds = 30);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // One server for the whole test run, so that clients keep their
    // connections from test to test. It is stopped at exit, before the
    // library's own statics go, so no request is served half-way through
    // the process's teardown.
    static ScriptedServer& sharedForRun();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" with an optional path.
    std::string baseURL(const std::string& path = "") const;

    void script(const std::string& path, Reply reply);
    // Drops what was scripted for the path so far: from now on it answers this.
    void replaceScript(const std::string& path, Reply reply);
    void setDefault(Reply reply);

    // Lets the replies held under that name go (also those not asked for yet).
    void release(const std::string& name);
    // Requests waiting now in a reply held under that name.
    std::size_t heldCount(const std::string& name) const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    std::size_t requestCount() const;
    // Distinct client connections seen so far.
    std::size_t connectionCount() const;
    void clear();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int port_ = 0;
};

}  // namespace testsupport
