#pragma once
// A plain HTTP client for the stand-in that signs each request and rolls the
// ticket forward the way the app does, and sends a request again on a fresh
// connection when the kept-alive one it went out on was closed under it. For
// tests, the load tool and scripts.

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

private:
    httplib::Headers headers(const std::string& target);
    Answer read(const httplib::Result& r);
    template <class Send>
    Answer send(Send once);
    int readSeconds_ = 10;
    httplib::Client http_;
};

}  // namespace standin
