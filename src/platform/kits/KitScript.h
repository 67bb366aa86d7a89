#pragma once
// What every kit stand-in shares: a log of the calls the app made (for tests
// to read) and a queue of scripted answers to the prompts a user would answer.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct KitCall {
    std::string name;
    nlohmann::json args;  // null when the call carries nothing
    bool operator==(const KitCall&) const = default;
};

// Thread-safe record of calls in the order they were made.
class CallLog {
public:
    void record(std::string name, nlohmann::json args = nullptr);
    std::vector<KitCall> calls() const;
    std::vector<std::string> names() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<KitCall> calls_;
};

// Answers to prompts: a prompt takes the next scripted answer at once, or
// waits until the script gives one. The reply runs on the caller of ask() or
// answer(); kits wrap it to reach the queue the phone would use.
template <class Answer>
class AnswerQueue {
public:
    using Reply = std::function<void(const Answer&)>;

    void ask(Reply reply) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (answers_.empty()) {
            pending_.push_back(std::move(reply));
            return;
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        lock.unlock();
        reply(answer);
    }

    void answer(Answer answer) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (pending_.empty()) {
            answers_.push_back(std::move(answer));
            return;
        }
        Reply reply = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        reply(answer);
    }

    bool hasPending() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !pending_.empty();
    }

    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.clear();
        pending_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::deque<Reply> pending_;
};

}  // namespace platform
