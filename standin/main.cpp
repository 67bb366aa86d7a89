// strido-standin [--port N] [--db PATH] [--seed] [--dev] [--listen ADDR]
//                [--settings FILE] [--signature-prefix P] [--des-iv V] [--step-filler F]
// Serves the stand-in services until interrupted; prints the base URL.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "Server.h"

namespace {
// Set only from the signal handler, and read by the wait loop in main. The volatile sig_atomic_t
// type is what makes a write from a handler visible to that loop.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// Callers return this value straight from main, so every malformed or unknown argument ends the
// process with status 2.
int usage() {
    std::cerr << "usage: strido-standin [--port N] [--db PATH] [--seed] [--dev] [--listen ADDR]\n"
                 "                      [--settings FILE] [--signature-prefix P] [--des-iv V] [--step-filler F]\n"
                 "  --port N              port to listen on (0 or absent: any free port)\n"
                 "  --db PATH             database file (absent: in memory, lost at exit)\n"
                 "  --seed                add demo users and data\n"
                 "  --dev                 development conveniences: SMS codes are printed to the log\n"
                 "  --listen ADDR         address to listen on (default 127.0.0.1)\n"
                 "  --settings FILE       read the signature prefix, DES vector and step filler from a\n"
                 "                        settings file (default: the built-in config/settings.json)\n"
                 "  --signature-prefix P  the request-signature prefix\n"
                 "  --des-iv V            the pay-password cipher's vector (eight characters)\n"
                 "  --step-filler F       the filler of the step check value\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    standin::Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The index moves past the value only when one exists. The loop's own increment then
        // resumes after the consumed value, and a null result means the flag ended the command
        // line.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--port") {
            const char* v = next();
            if (!v) return usage();
            char* end = nullptr;
            // strtol reads base 10, and end marks where it stopped. Any leftover character rejects
            // the value, so "80x" fails, and so does anything outside 0..65535.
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
        } else if (a == "--settings") {
            const char* v = next();
            if (!v) return usage();
            // Arguments apply in order, so a later --des-iv, --signature-prefix or --step-filler
            // overrides what the file set, and the file overrides earlier ones. A file that cannot
            // be read exits with 1, not the usage code 2.
            try {
                auto s = standin::readSettingsFile(v);
                o.signaturePrefix = s.signaturePrefix;
                o.desInitVector = s.desInitVector;
                o.stepCheckFiller = s.stepCheckFiller;
            } catch (const std::exception& e) {
                std::cerr << e.what() << std::endl;
                return 1;
            }
        } else if (a == "--signature-prefix" || a == "--des-iv" || a == "--step-filler") {
            // All three flags share this branch; the conditional expression on the next line picks
            // which field receives the value.
            const char* v = next();
            if (!v) return usage();
            (a == "--signature-prefix" ? o.signaturePrefix : a == "--des-iv" ? o.desInitVector : o.stepCheckFiller) = v;
        } else if (a == "--seed") {
            o.seed = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else {
            return usage();
        }
    }
    // Checked after every argument is read, so it judges whichever source set the vector last,
    // including the value the options start with.
    if (o.desInitVector.size() != 8) {
        std::cerr << "the DES vector must be eight characters" << std::endl;
        return 2;
    }
    // Installed before the server starts, so an interrupt during startup still sets the flag and
    // the wait loop below exits at once.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    standin::Server server;
    try {
        // start's result is printed as the first line on standard output; a start that throws
        // exits with 1.
        std::cout << server.start(o) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    while (!stopRequested) pause();
    server.stop();
    return 0;
}
