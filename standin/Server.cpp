#include "Server.h"

#include "Service.h"

namespace standin {

Server::Server() = default;
// Destroying the Server stops a running service first.
Server::~Server() { stop(); }

std::string Server::start(const Options& options) {
    if (service_) throw std::runtime_error("the stand-in is already running");
    try {
        service_ = std::make_unique<Service>(options);
        service_->openData();
        // The port is taken first, since the demo's messages carry the
        // service's address; it listens once the data is in, so that the
        // first request finds it.
        std::string url = service_->reserve();
        // Seeding comes after reserve, since the demo message embeds baseURL. It comes before
        // serve, so the first request already finds the demo users.
        if (options.seed) seedDemo();
        service_->serve();
        return url;
    } catch (const std::exception& e) {
        service_.reset();
        throw std::runtime_error(std::string("stand-in failed to start: ") + e.what());
    }
}

std::string Server::open(const Options& options) {
    if (service_) throw std::runtime_error("the stand-in is already running");
    try {
        service_ = std::make_unique<Service>(options);
        std::string url = service_->reserve();
        // The data is not opened here; ready must follow to open it and serve.
        service_->listen();
        return url;
    } catch (const std::exception& e) {
        service_.reset();
        throw std::runtime_error(std::string("stand-in failed to start: ") + e.what());
    }
}

// Must come after open. A failure here drops the Service with its reserved port, so open has to be
// called again.
void Server::ready(const std::function<void()>& fill) {
    if (!service_) throw std::logic_error("the stand-in has no port yet");
    try {
        service_->openData();
        if (service_->opts().seed) seedDemo();
        if (fill) fill();
        service_->serve();
    } catch (const std::exception& e) {
        service_.reset();
        throw std::runtime_error(std::string("stand-in failed to start: ") + e.what());
    }
}

// When nothing is running this only resets service_.
void Server::stop() {
    if (service_) service_->stop();
    service_.reset();
}

std::string Server::baseURL() const { return service_ ? service_->baseURL() : std::string(); }
int Server::port() const { return service_ ? service_->port() : 0; }

std::optional<std::string> Server::lastSmsCode(const std::string& phone) const {
    // SMS codes are handed out only when the dev option is set; otherwise nothing comes back.
    if (!service_ || !service_->opts().dev) return std::nullopt;
    return service_->lastSms(phone);
}

void Server::advanceClock(int64_t seconds) {
    if (service_) service_->advanceClock(seconds);
}

namespace {
Service& running(const std::unique_ptr<Service>& s) {
    if (!s) throw std::logic_error("the stand-in is not running");
    return *s;
}
}  // namespace

int64_t Server::balanceFen(const std::string& phone) const {
    Service& s = running(service_);
    return s.withDb([&](Db& db) -> int64_t {
        auto uid = s.userByPhone(db, phone);
        return uid ? s.balance(db, *uid) : 0;
    });
}

// Gives zero for an unknown phone or a day not in yyyy-MM-dd form.
int64_t Server::stepsOn(const std::string& phone, const std::string& day) const {
    Service& s = running(service_);
    return s.withDb([&](Db& db) -> int64_t {
        auto uid = s.userByPhone(db, phone);
        auto d = rules::parseDay(day);
        return uid && d ? s.stepsOn(db, *uid, *d) : 0;
    });
}

int64_t Server::reportsOn(const std::string& phone, const std::string& day) const {
    Service& s = running(service_);
    return s.withDb([&](Db& db) -> int64_t {
        auto d = rules::parseDay(day);
        if (!d) return 0;
        // Reads the days table joined to users by phone. It gives zero when the user or the day
        // has no row.
        return db.scalar("SELECT d.reports FROM days d JOIN users u ON u.id = d.user_id WHERE u.phone = ? AND d.day = ?",
                         phone, *d)
            .value_or(0);
    });
}

ReadCounts Server::readCounts() const { return running(service_).readCounts(); }

std::string Server::today() const { return service_ ? rules::dayText(service_->today()) : std::string(); }

}  // namespace standin
