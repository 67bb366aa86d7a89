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

    // Takes the port (the one asked for, or a free one) without listening
    // yet: a connection made now is refused, not left waiting on a service
    // that is still filling its data. Answers the port. Throws
    // std::runtime_error.
    int reserve();
    // Listens on the port taken without serving it yet: a connection made
    // now waits its turn in the queue until serve(). Throws
    // std::runtime_error.
    void listen();
    // Listens on the port taken (unless listen() did) and serves it on a
    // thread of its own. Throws std::runtime_error.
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
    int reserved_ = -1;  // the port's socket, bound but not listening, until listen()
    bool listening_ = false;
    int port_ = 0;
    // Set once the server thread accepts (or has ended): stopping waits for
    // it, since a stop asked for before then would go unheard.
    std::mutex runMu_;
    std::condition_variable runCv_;
    bool accepting_ = false;
};

}  // namespace standin
