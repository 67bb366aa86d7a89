#include "RequestLog.h"

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace standin {

namespace {

using json = nlohmann::json;

// Secrets are never written: passwords, pay-password ciphers (under a fresh
// key every time), SMS codes, user and recharge tokens (drawn at random by
// the service); nor what changes with every phone or moment: the install's
// client id and the client's own times.
const std::set<std::string>& hiddenKeys() {
    static const std::set<std::string> keys = {
        "pwd",        "password",  "confrimPassword", "oldPwd", "newPwd",   "confirmPwd",
        "verifyCode", "userToken", "token",           "clientId", "timestamp"};
    return keys;
}

}  // namespace

RequestLog::RequestLog(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the request log " + path);
}

void RequestLog::write(const httplib::Request& req, const std::string& call, const std::string& body,
                       const std::map<std::string, std::string>& files, bool bodyBySize) {
    json params = json::object();
    for (const auto& [k, v] : req.params) params[k] = v;
    if (!body.empty()) {
        json parsed = bodyBySize ? json() : json::parse(body, nullptr, false);
        if (parsed.is_object())
            for (auto& [k, v] : parsed.items()) params[k] = v;
        else
            params["<body>"] = std::to_string(body.size()) + " bytes";
    }
    for (const auto& [name, bytes] : files) params["<file " + name + ">"] = std::to_string(bytes.size()) + " bytes";
    for (auto& [k, v] : params.items())
        if (hiddenKeys().count(k)) v = "*";
    const std::string line =
        req.method + " " + call + " " + params.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> g(mu_);
    out_ << line << std::flush;
}

}  // namespace standin
