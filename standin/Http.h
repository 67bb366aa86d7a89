#pragma once
// The HTTP side of the stand-in: the packaged cpp-httplib server, bounded
// request bodies read as they arrive, the connection threads and the one rule
// for requests over a limit (README: over-limit requests).

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "Server.h"

namespace standin {

class Service;

class HttpFront {
public:
    HttpFront(Service& svc, const Options& o);
    ~HttpFront();

    // Binds the listening socket (listening from then on); answers the port.
    // Throws std::runtime_error.
    int bind();
    // Serves the socket on a thread of its own.
    void serve();
    void stop();

    // The body limit of a call ("strido/sport/dailyReport"), and how much of
    // a body over it is read on (and dropped) before the connection is closed.
    size_t bodyLimit(const std::string& call) const;
    size_t drainLimit(const std::string& call) const;

private:
    void routes();
    void endIdleConnections(int port);

    Service& svc_;
    const Options& opts_;
    httplib::Server http_;
    std::thread thread_;
    int listenSocket_ = -1;
    int port_ = 0;
    // Set once the server thread accepts (or has ended): stopping waits for
    // it, since a stop asked for before then would go unheard.
    std::mutex runMu_;
    std::condition_variable runCv_;
    bool accepting_ = false;
};

}  // namespace standin
