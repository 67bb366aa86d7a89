// strido-standin --port N --db PATH [--seed] [--dev] [--listen ADDR]
// Serves the stand-in services until interrupted; prints the base URL.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "Server.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

int usage() {
    std::cerr << "usage: strido-standin [--port N] [--db PATH] [--seed] [--dev] [--listen ADDR]\n"
                 "  --port N       port to listen on (0 or absent: any free port)\n"
                 "  --db PATH      database file (absent: in memory, lost at exit)\n"
                 "  --seed         add demo users and data\n"
                 "  --dev          development conveniences: SMS codes are printed to the log\n"
                 "  --listen ADDR  address to listen on (default 127.0.0.1)\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    standin::Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--port") {
            const char* v = next();
            if (!v) return usage();
            char* end = nullptr;
            long p = std::strtol(v, &end, 10);
            if (*end || p < 0 || p > 65535) return usage();
            o.port = static_cast<int>(p);
        } else if (a == "--db") {
            const char* v = next();
            if (!v) return usage();
            o.dbPath = v;
        } else if (a == "--listen") {
            const char* v = next();
            if (!v) return usage();
            o.listenAddress = v;
        } else if (a == "--seed") {
            o.seed = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else {
            return usage();
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    standin::Server server;
    try {
        std::cout << server.start(o) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    while (!stopRequested) pause();
    server.stop();
    return 0;
}
