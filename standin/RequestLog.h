#pragma once
// The request log (Options::requestLog): one line per API call as it arrives,
// "METHOD call {parameters}", the query's and the JSON body's parameters in
// one object with sorted keys, secrets and the values that differ from run to
// run (passwords, ciphers, SMS codes, tokens, the client id, times) written
// as "*". Two runs of the same
// script give the same lines, so the log can be compared between them.

#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include <httplib.h>

namespace standin {

class RequestLog {
public:
    // Opens (truncates) the file; throws std::runtime_error when it cannot.
    explicit RequestLog(const std::string& path);
    // A body is written by its size only when it is not a JSON object or when
    // the caller says so (bodyBySize): the caller does for every body whose
    // depth it has not checked, as parsing and copying one nested deep enough
    // would cost the thread its stack.
    void write(const httplib::Request& req, const std::string& call, const std::string& body,
               const std::map<std::string, std::string>& files, bool bodyBySize);

private:
    std::mutex mu_;
    std::ofstream out_;
};

}  // namespace standin
