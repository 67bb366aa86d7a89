#pragma once
// A plain HTTP client for the stand-in that signs each request and rolls the
// ticket forward the way the app does. It keeps its connection alive between
// calls, but not past kLongestIdle, well within the time the stand-in keeps
// an idle one (keepAliveSeconds, 1 s at least), so that a call does not go
// out on a connection the server is closing. A call on a kept connection that
// breaks goes again, once, on a fresh connection only where the server cannot
// have run it: the client could not write it whole. A call written whole
// whose answer fails or comes cut off is not sent again, whatever its method
// (the stand-in runs calls by GET too, a text message among them): the
// server may have run it, and it fails with status 0. For tests, the load
// tool and scripts.

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Settings.h"

namespace standin {

struct Answer {
    int status = 0;              // 0: no answer (transport failure)
    nlohmann::json body;         // the envelope
    int code() const { return body.is_object() ? body.value("code", -1) : -1; }
    const nlohmann::json& content() const { return body["content"]; }
};

class Client {
public:
    explicit Client(int port, const std::string& host = "127.0.0.1");

    // Time-outs of the underlying connection.
    void setTimeouts(int connectSeconds, int readSeconds);
    // The size of the send buffer of the connections opened from now on
    // (0: the system's own, which grows as it needs).
    void setSendBufferBytes(int bytes);

    // GET with query parameters, or POST with a JSON body, to a call named by
    // its relative path ("user/api/login", "strido/sport/rank"); the ticket is
    // sent and replaced by each reply's.
    Answer get(const std::string& path, const std::map<std::string, std::string>& query = {});
    Answer post(const std::string& path, const nlohmann::json& body = nlohmann::json::object());
    Answer postRaw(const std::string& path, const std::string& body);
    Answer upload(const std::string& path, const std::string& jpeg);

    // A signed step record {steps, date, calorie, mac} for the number.
    static nlohmann::json stepRecord(const std::string& phone, long steps, const std::string& date,
                                     const std::string& filler = builtInSettings().stepCheckFiller);

    std::string ticket;
    std::string uuid = "DEVICE-0001";
    bool sign = true;
    std::string signaturePrefix = builtInSettings().signaturePrefix;

    // A connection idle for longer than this is closed before the next call,
    // which opens a new one. The stand-in closes one idle for its keep-alive
    // time, a second at least; a call sent on it as it does breaks, and a POST
    // cannot then go again. A quarter of that second leaves three quarters for
    // the call to reach the server on a slow, busy machine (a thread-sanitized
    // test beside busy processors).
    static constexpr std::chrono::milliseconds kLongestIdle{250};
    // The clock the client reads (how long a connection was idle, how soon a
    // call broke); tests hold it or move it on.
    std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };

private:
    httplib::Headers headers(const std::string& target);
    Answer read(const httplib::Result& r);
    // Sends a call (once() sends it afresh, signed anew).
    template <class Send>
    Answer send(Send once);
    int readSeconds_ = 10;
    std::chrono::steady_clock::time_point lastExchange_;  // when the last call on the connection ended
    httplib::Client http_;
};

}  // namespace standin
