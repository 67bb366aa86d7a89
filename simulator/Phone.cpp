#include "Phone.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "core/util/AppSettings.h"
#include "core/widgets/AppShell.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Text.h"

#include "platform/kits/Contacts.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/LocalAuthentication.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/controls/AlertController.h"
#include "standin/Server.h"

namespace sim {

struct Phone::Impl {
    std::unique_ptr<standin::Server> server;
    std::thread readying;  // the stand-in's data going in
    std::string failure;   // why it did not start, once readying has ended
};

Phone::Phone() : d(std::make_unique<Impl>()) {}
Phone::~Phone() { stop(); }

bool parseScreenSize(const std::string& text, double* width, double* height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    double w = std::strtod(ws.c_str(), &end);
    if (ws.empty() || *end) return false;
    double h = std::strtod(hs.c_str(), &end);
    if (hs.empty() || *end) return false;
    if (!(w >= 100 && w <= 2000 && h >= 100 && h <= 4000)) return false;
    *width = w;
    *height = h;
    return true;
}

bool parseStartTime(const std::string& text, std::tm* out) {
    std::tm t{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M", &t);
    if (!end || *end || text.size() != 16) return false;
    if (t.tm_year < 100 || t.tm_year > 199) return false;
    // strptime takes 31 February: the day must survive a round trip through the calendar.
    std::tm check = t;
    if (timegm(&check) == -1 || check.tm_mday != t.tm_mday || check.tm_mon != t.tm_mon) return false;
    *out = t;
    return true;
}

namespace {

// Where the phone's current day started, in its own time zone (TZ is the phone's).
double startOfToday(double wallTime) {
    time_t t = static_cast<time_t>(std::floor(wallTime));
    struct tm local {};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<double>(mktime(&local));
}

// The stand-in's port of a kept data folder, where the phone's stored
// addresses (the start picture's) point; 0 when there is none.
const char* kStandinPortFile = "standin.port";

int keptStandinPort(const std::string& dataDir) {
    const auto text = platform::files::readFile(platform::files::join(dataDir, kStandinPortFile));
    if (!text) return 0;
    int port = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), port);
    if (error != std::errc() || port < 1 || port > 65535) return 0;
    return std::string_view(end, text->data() + text->size() - end).find_first_not_of("\n") == std::string_view::npos
               ? port
               : 0;
}

// Finds and loads the fonts (Latin and Chinese) as the first label will.
void warmUpText() {
    gfx::boundingSize(gfx::AttributedString("步数 Strido 0123", gfx::Font::systemFont(17)), 0, 1);
}

// The local midnight `days` days after the day holding wallTime.
double dayStartAfter(double wallTime, int days) {
    time_t t = static_cast<time_t>(std::floor(wallTime));
    struct tm local {};
    localtime_r(&t, &local);
    local.tm_mday += days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<double>(mktime(&local));
}

}  // namespace

bool Phone::start(const PhoneOptions& o, std::string* why) {
    if (o.dataDir.empty()) {
        *why = "no data folder";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        *why = "cannot make the data folder " + o.dataDir + ": " + ec.message();
        return false;
    }
    platform::Sandbox::setRoot(o.dataDir);

    auto& dev = platform::Device::current();
    dev.screenWidth = o.screenWidth;
    dev.screenHeight = o.screenHeight;
    dev.scale = o.scale;
    dev.systemVersion = o.systemVersion;
    dev.timeZone = o.timeZone;
    // The process keeps the phone's time zone, so local dates are the phone's.
    setenv("TZ", o.timeZone.c_str(), 1);
    tzset();
    gfx::Image::setCatalogueScale(o.scale);

    auto& loop = platform::RunLoop::main();
    loop.bindToCurrentThread();
    double start = std::floor(platform::RunLoop::main().wallTime());
    if (!o.startTime.empty()) {
        std::tm local{};
        if (!parseStartTime(o.startTime, &local)) {
            *why = "the start time " + o.startTime + " is not YYYY-MM-DDTHH:MM";
            return false;
        }
        local.tm_isdst = -1;
        start = static_cast<double>(mktime(&local));  // in the phone's time zone (TZ above)
    }
    loop.useVirtualClock(start);

    auto& settings = strido::AppSettings::current();
    std::string app = o.appServiceURL, account = o.accountServiceURL;
    if ((app.empty() || account.empty()) && o.standin) {
        standin::Options so;
        so.dbPath = o.dataDir + "/standin.sqlite";
        so.seed = true;
        so.dev = true;  // SMS codes are written to the log, so a script can use them
        // Throwaway demo data on this machine: a light password hash keeps start-up quick.
        so.pbkdf2Iterations = 1000;
        so.log = [](const std::string&) {};
        so.requestLog = o.standinRequestLog;
        // The port is taken and listens at once, so the app has its address; the database, the
        // demo data and the walker go in on a thread of their own while the app launches. A
        // request made before then waits in the port's queue and is answered as the data says.
        // A kept phone finds its service where it left it: the stand-in asks
        // for the port it had in this data folder before.
        const int keptPort = keptStandinPort(o.dataDir);
        so.port = keptPort;
        d->server = std::make_unique<standin::Server>();
        try {
            try {
                standinURL_ = d->server->open(so);
            } catch (const std::exception& e) {
                if (so.port == 0) throw;
                std::fprintf(stderr,
                             "strido-sim: the stand-in's port %d of this data folder cannot be had (%s); it listens "
                             "on another, and the addresses the phone keeps still name %d\n",
                             so.port, e.what(), so.port);
                so.port = 0;
                standinURL_ = d->server->open(so);
            }
        } catch (const std::exception& e) {
            *why = std::string("the stand-in service did not start: ") + e.what();
            d->server.reset();
            return false;
        }
        if (keptPort == 0 &&
            !platform::files::atomicWrite(platform::files::join(o.dataDir, kStandinPortFile),
                                          std::to_string(d->server->port()) + "\n", 0600))
            std::fprintf(stderr, "strido-sim: the stand-in's port could not be kept in %s\n", o.dataDir.c_str());
        // The service's clock starts with the phone's (it then runs in real time), so that
        // its days and the demo data's dates are the phone's, before any data goes in.
        if (!o.startTime.empty()) d->server->advanceClock(static_cast<int64_t>(start) - std::time(nullptr));
        d->readying = std::thread([this] {
            standin::Server& server = *d->server;
            try {
                server.ready([&server] {
                    // A walker with six weeks of days behind them, for the history's pages.
                    standin::Server::SeedUser walker{"13800000006", "abc12345", "135790", 800000, true, "远足者"};
                    walker.historyDays = 42;
                    for (int i = 0; i < 42; ++i) walker.dailySteps.push_back(4000 + (i * 3571) % 11000);
                    try {
                        server.seedUser(walker);
                    } catch (const std::exception&) {
                        // A kept data folder already holds the walker.
                    }
                });
            } catch (const std::exception& e) {
                d->failure = e.what();
            }
        });
        if (app.empty()) app = standinURL_ + "/stridoApp";
        if (account.empty()) account = standinURL_ + "/hadrixApp";
    }
    warmUpText();
    if (!app.empty()) settings.appServiceBaseURL = app;
    if (!account.empty()) settings.accountServiceBaseURL = account;

    using platform::AuthError;
    using platform::LocalAuthentication;
    if (o.fingerprint == "none")
        LocalAuthentication::setAvailability(AuthError::NotAvailable);
    else if (o.fingerprint == "not-enrolled")
        LocalAuthentication::setAvailability(AuthError::NotEnrolled);
    else if (o.fingerprint == "no-passcode")
        LocalAuthentication::setAvailability(AuthError::PasscodeNotSet);
    else
        LocalAuthentication::setAvailability(std::nullopt);
    for (const auto& a : o.fingerprintAnswers)
        if (!answerFingerprint(a, why)) return false;
    if (o.steps && !setSteps(*o.steps, why)) return false;
    // A small address book the user allowed the app to read: a contact with
    // several numbers written as people write them, and a plain one.
    auto& contacts = platform::Contacts::shared();
    contacts.setContacts({
        {"c1", "张", "三", {{"mobile", "137-0000-1234"}, {"home", "010-6543-2100"}, {"work", "+86 139 0013 8002"}}, {}},
        {"c2", "李", "四", {{"mobile", "13600005678"}}, {}},
    });
    contacts.setAuthorizationStatus(platform::Contacts::Authorization::Authorized);
    return true;
}

std::string Phone::standinFailure() {
    if (d->readying.joinable()) d->readying.join();
    return d->failure;
}

void Phone::stop() {
    if (d && d->readying.joinable()) d->readying.join();
    if (d && d->server) {
        d->server->stop();
        d->server.reset();
    }
}

bool Phone::setSteps(long steps, std::string*) {
    double now = platform::RunLoop::main().wallTime();
    double dayStart = startOfToday(now);
    platform::HealthStore::Sample s;
    s.value = static_cast<double>(steps);
    s.start = dayStart;
    s.end = std::max(dayStart + 1, now);
    platform::HealthStore::shared().setSamplesForDay(dayStart, {s});
    return true;
}

bool Phone::addHandEnteredSteps(long steps, std::string*) {
    double now = platform::RunLoop::main().wallTime();
    double dayStart = startOfToday(now);
    platform::HealthStore::Sample s;
    s.value = static_cast<double>(steps);
    s.start = std::max(dayStart, now - 60);
    s.end = std::max(s.start + 1, now);
    s.userEntered = true;
    platform::HealthStore::shared().addSample(s);
    return true;
}

bool Phone::setPastSteps(long days, long steps, std::string*) {
    const double now = platform::RunLoop::main().wallTime();
    std::vector<platform::HealthStore::Sample> samples;
    for (long d = days; d >= 1; --d) {
        const double start = dayStartAfter(now, static_cast<int>(-d));
        platform::HealthStore::Sample s;
        s.value = static_cast<double>(steps);
        s.start = start + 9 * 3600;  // a morning walk
        s.end = s.start + 3600;
        samples.push_back(s);
    }
    platform::HealthStore::shared().addSamples(samples);
    return true;
}

double Phone::secondsToMidnight() const {
    const double now = platform::RunLoop::main().wallTime();
    return std::max(0.0, dayStartAfter(now, 1) - now);
}

bool Phone::answerFingerprint(const std::string& answer, std::string* why) {
    using platform::AuthError;
    std::optional<AuthError> outcome;
    if (answer == "fail")
        outcome = AuthError::AuthenticationFailed;
    else if (answer == "cancel")
        outcome = AuthError::UserCancel;
    else if (answer == "fallback")
        outcome = AuthError::UserFallback;
    else if (answer == "system-cancel")
        outcome = AuthError::SystemCancel;
    else if (answer != "ok") {
        *why = "a fingerprint answer is ok, fail, cancel, fallback or system-cancel";
        return false;
    }
    platform::LocalAuthentication::scriptPromptAnswer(outcome);
    return true;
}

namespace {
// The share kit's sheet as the phone shows it: the platforms and a cancel
// button; a platform shares at once (success), cancel closes it.
std::weak_ptr<ui::AlertController> shownShareSheet;

void showShareSheet(const platform::ShareKit::Content&) {
    using platform::ShareKit;
    auto sheet = ui::AlertController::make("分享到", "", ui::AlertControllerStyle::ActionSheet);
    const std::pair<const char*, ShareKit::Platform> platforms[] = {
        {"微信好友", ShareKit::Platform::WeChatSession}, {"微信朋友圈", ShareKit::Platform::WeChatTimeline},
        {"QQ", ShareKit::Platform::QQ},                 {"QQ空间", ShareKit::Platform::QZone},
        {"新浪微博", ShareKit::Platform::SinaWeibo},     {"人人网", ShareKit::Platform::Renren}};
    for (const auto& [title, target] : platforms)
        sheet->addAction(ui::AlertAction::make(title, ui::AlertActionStyle::Default, [where = target](const ui::AlertAction&) {
            ShareKit::shared().scriptShareResult({ShareKit::State::Success, where, ""});
        }));
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel, [](const ui::AlertAction&) {
        ShareKit::shared().scriptShareResult({ShareKit::State::Cancel, ShareKit::Platform::Unknown, ""});
    }));
    if (sheet->show()) shownShareSheet = sheet;
}
}  // namespace

bool Phone::answerShare(const std::string& answer, std::string* why) {
    using platform::ShareKit;
    ShareKit::Result result;
    if (answer == "success") {
        result = {ShareKit::State::Success, ShareKit::Platform::WeChatSession, ""};
    } else if (answer == "fail") {
        result = {ShareKit::State::Fail, ShareKit::Platform::WeChatSession, "分享失败，请稍后再试"};
    } else if (answer == "cancel") {
        result = {ShareKit::State::Cancel, ShareKit::Platform::Unknown, ""};
    } else {
        *why = "a share answer is success, fail or cancel";
        return false;
    }
    if (auto sheet = shownShareSheet.lock()) sheet->dismiss();
    ShareKit::shared().scriptShareResult(result);
    return true;
}

PhoneHooks Phone::hooks() {
    // The share sheet appears on this phone's screen while it waits for an answer.
    platform::ShareKit::shared().setSheetPresenter(showShareSheet);
    PhoneHooks h;
    h.setSteps = [this](long n, std::string* why) { return setSteps(n, why); };
    h.answerFingerprint = [this](const std::string& a, std::string* why) { return answerFingerprint(a, why); };
    h.answerShare = [this](const std::string& a, std::string* why) { return answerShare(a, why); };
    h.addHandEnteredSteps = [this](long n, std::string* why) { return addHandEnteredSteps(n, why); };
    h.setPastSteps = [this](long days, long n, std::string* why) { return setPastSteps(days, n, why); };
    h.secondsToMidnight = [this] { return secondsToMidnight(); };
    h.smsCode = [this](const std::string& phone) -> std::optional<std::string> {
        standinFailure();  // the stand-in is ready (or has failed) before it is asked
        return d->server ? d->server->lastSmsCode(phone) : std::nullopt;
    };
    h.openScreen = [](const std::string& className, std::string* why) {
        auto shell = strido::AppShell::current();
        auto nav = shell ? shell->navigationVC() : nullptr;
        if (!nav) {
            *why = "the app has no navigation controller yet";
            return false;
        }
        auto screen = strido::registeredScreen(className);
        if (!screen) {
            *why = "no screen is registered as " + className;
            return false;
        }
        nav->pushViewController(screen, true);
        return true;
    };
    h.screenNames = [] {
        auto shell = strido::AppShell::current();
        return shell && shell->navigationVC() ? strido::registeredScreenNames() : std::vector<std::string>();
    };
    return h;
}

}  // namespace sim
