#pragma once
// A process-wide count of work in flight: worker-queue jobs, URL and image
// loads, service requests. Each piece of work holds a token from begin() until
// its completion has run; the simulator and tests settle when nothing is in
// flight and the main loop is idle (settle()).
//
//   auto token = platform::InFlight::begin();        // move-only; ends when destroyed
//   auto shared = platform::InFlight::beginShared(); // for a completion kept in a std::function

#include <cstddef>
#include <memory>

namespace platform {

class InFlight {
public:
    class Token {
    public:
        Token() = default;  // holds nothing
        Token(Token&& other) noexcept : active_(other.active_) { other.active_ = false; }
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { end(); }

        // Ends the work now (once; later calls and the destructor do nothing).
        void end();
        bool active() const { return active_; }

    private:
        friend class InFlight;
        explicit Token(bool active) : active_(active) {}
        bool active_ = false;
    };

    // Counts one more piece of work until the token ends.
    [[nodiscard]] static Token begin();
    // The same, shared: a std::function must be copyable, so a completion keeps
    // this; the work ends when the last copy goes.
    [[nodiscard]] static std::shared_ptr<Token> beginShared();
    // Work in flight now (any thread).
    static std::size_t count();

    // Work that waits for the clock rather than for the machine: a call that
    // the simulated service answers only once the phone's clock has moved on.
    // While such work is out, settle() does not wait for that many pieces of
    // work in flight (the call's own request among them). Any thread.
    class ClockWait {
    public:
        ClockWait();
        ~ClockWait();
        ClockWait(const ClockWait&) = delete;
        ClockWait& operator=(const ClockWait&) = delete;
    };
    static std::size_t clockWaits();
    // Main thread: blocks, running nothing, until nothing is in flight or a task
    // is posted to the main loop, at most realTimeout seconds of real time. True
    // when nothing is in flight on return.
    static bool waitUntilIdleOrPost(double realTimeout);
    // Main thread: runs the main loop until it is idle (nothing due; virtual
    // time stands still) and nothing is in flight but what waits for the clock, blocking in between until a
    // task is posted or the count drops to zero: no spinning, no quiet period
    // of real time. A request settles with its reply or its own time-out. False
    // when realTimeout seconds of real time pass first (work still in flight).
    static bool settle(double realTimeout = kSettleTimeout);
    // Longer than the longest request's own time-out.
    static constexpr double kSettleTimeout = 120;
};

}  // namespace platform
