#pragma once
// The bounds of every page and picture load: a size cap for each kind, a
// total time-out and a connect time-out. The app sets them from its settings
// at start; until then the defaults below hold. Thread-safe.

#include <cstddef>

namespace platform::net {

struct LoadLimits {
    std::size_t pageMaxBytes = 2u << 20;
    std::size_t imageMaxBytes = 8u << 20;
    double timeoutSeconds = 60;        // the most a load may take, whatever it asks for
    double connectTimeoutSeconds = 10;

    static LoadLimits current();
    static void set(const LoadLimits& limits);
    // Back to the defaults.
    static void reset();
};

}  // namespace platform::net
