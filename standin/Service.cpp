// The service object: the database and its thread, the clock, the log, and
// starting and stopping the HTTP side.

#include "Service.h"

#include <ctime>
#include <iostream>

#include <sqlite3.h>

#include "Crypto.h"
#include "Http.h"
#include "RequestLog.h"

namespace standin {

namespace {
int hashThreadsFor(const Options& o) {
    if (o.hashThreads > 0) return o.hashThreads;
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}
}  // namespace

Service::Service(const Options& o) : opts_(o), hashGate_(hashThreadsFor(o)) {
    addAccountRoutes(routes_);
    addMoneyRoutes(routes_);
    addTradingRoutes(routes_);
    addSportRoutes(routes_);
    addCommonRoutes(routes_);
    dbThread_ = std::make_unique<DbThread>();
}

Service::~Service() { stop(); }

int64_t Service::now() const { return static_cast<int64_t>(std::time(nullptr)) + clockOffset_.load(); }

void Service::log(const std::string& line) const {
    if (opts_.log)
        opts_.log(line);
    else
        std::cerr << "[strido-standin] " << line << std::endl;
}

bool Service::verifyNow(const std::string& secret, const std::string& stored) {
    if (stored.empty()) {
        std::call_once(dummyOnce_, [this] { dummyHash_ = crypto::hashSecret("no such user", opts_.pbkdf2Iterations); });
        verifyNow(secret, dummyHash_);
        return false;
    }
    struct Hold {
        HashGate& g;
        explicit Hold(HashGate& gate) : g(gate) { g.enter(); }
        ~Hold() { g.leave(); }
    } hold(hashGate_);
    return crypto::verifySecret(secret, stored);
}

std::string Service::reserve() {
    if (!opts_.requestLog.empty()) requestLog_ = std::make_unique<RequestLog>(opts_.requestLog);
    http_ = std::make_unique<HttpFront>(*this, opts_);
    port_ = http_->reserve();
    std::string host = opts_.listenAddress == "0.0.0.0" ? "127.0.0.1" : opts_.listenAddress;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    baseURL_ = "http://" + host + ":" + std::to_string(port_);
    return baseURL_;
}

void Service::openData() {
    db_ = std::make_unique<Db>(opts_.dbPath);
    migrate(*db_);
}

void Service::listen() {
    if (!http_) reserve();
    http_->listen();
}

void Service::serve() {
    if (!http_) reserve();
    openReaders();
    if (opts_.dbPath != ":memory:") {
        stopping_ = false;
        checkpointer_ = std::thread([this] {
            sqlite3* side = nullptr;
            if (sqlite3_open_v2(opts_.dbPath.c_str(), &side, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(side);
                log("checkpointer cannot open the database; the log grows until the next start");
                return;
            }
            sqlite3_busy_timeout(side, 1000);
            // A connection learns that the database keeps a write-ahead log
            // when it first reads; until then a checkpoint on it does nothing.
            sqlite3_exec(side, "SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
            std::unique_lock<std::mutex> lk(stopMu_);
            const auto every = std::chrono::seconds(std::max(1, opts_.checkpointSeconds));
            while (!stopCv_.wait_for(lk, every, [this] { return stopping_; })) {
                int logFrames = 0, copied = 0;
                if (sqlite3_wal_checkpoint_v2(side, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) != SQLITE_OK ||
                    logFrames <= 0)
                    continue;
                // The commits made while it copied are copied in the writer's
                // turn, where no commit comes in between (the calls waiting
                // for the writer wait for this copy and its sync too): a log
                // copied whole is started again from its beginning by the
                // next commit (unless a reader still reads in it), where
                // under steady writing it would grow for ever, and every read
                // that goes to it would look further.
                lk.unlock();
                try {
                    dbThread_->run([this] {
                        sqlite3_wal_checkpoint_v2(db_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                    });
                } catch (const std::exception&) {
                }
                lk.lock();
            }
            sqlite3_close(side);
        });
    }
    http_->serve();
}

void Service::stop() {
    if (http_) http_->stop();
    closeReaders();
    if (checkpointer_.joinable()) {
        {
            std::lock_guard<std::mutex> g(stopMu_);
            stopping_ = true;
        }
        stopCv_.notify_all();
        checkpointer_.join();
    }
    if (dbThread_) {
        if (db_ && opts_.dbPath != ":memory:") {
            try {
                dbThread_->run([this] { db_->exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
            } catch (const std::exception&) {
            }
        }
        dbThread_->stop();
    }
}

}  // namespace standin
