#pragma once
// The "global queue": background work whose results come back to the main loop.

#include <memory>

#include "RunLoop.h"

namespace platform {

class WorkerQueue {
public:
    static WorkerQueue& global();

    // Runs the task on a worker thread. In inline mode the task runs on the
    // main loop instead, when the loop is pumped, so tests stay deterministic.
    // Either way the task counts as work in flight (InFlight) until it has run.
    void async(Task task);
    void setInline(bool on);
    bool isInline() const;
    // Blocks until every task handed to worker threads so far has finished.
    void waitIdle();

    WorkerQueue(int threads = 4);
    ~WorkerQueue();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// dispatch_group: enter/leave pairs, a notify block on the main loop, a timed wait.
class DispatchGroup : public std::enable_shared_from_this<DispatchGroup> {
public:
    static std::shared_ptr<DispatchGroup> create();
    void enter();
    void leave();
    void async(WorkerQueue& queue, Task task);
    // Runs the task on the main loop once the group is empty.
    void notify(Task task);
    // Waits (real time) until the group is empty; false on time-out.
    bool wait(double timeoutSeconds);

private:
    DispatchGroup();
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace platform
