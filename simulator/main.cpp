// strido-sim: starts the app on a simulated phone and plays a script of user actions,
// writing a picture and a view-tree dump for every shot.
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoChapters.h"
#include "Gallery.h"
#include "Phone.h"
#include "RandomPlay.h"
#include "Runner.h"
#include "Script.h"
#include "platform/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include "app/AppEntry.h"

namespace {

// STRIDO_SIM_TIMING=1 prints how long each phase of start-up took (standard error).
void phase(const char* what) {
    static const bool on = [] {
        const char* e = std::getenv("STRIDO_SIM_TIMING");
        return e && *e == '1';
    }();
    if (!on) return;
    static const auto start = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The process's CPU time so far too (all threads, the dynamic loader's work included).
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "timing: %7.1f ms  cpu %7.1f ms  %s\n", ms, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, what);
}

const char* kUsage =
    "usage: strido-sim [--demo] [--script FILE|-] [--out DIR] [options]\n"
    "  --demo                 play the app's demo: its chapters in order, each on a fresh\n"
    "                         phone, shots in DIR/CHAPTER under --out (with --gallery: the\n"
    "                         toolkit gallery's demo)\n"
    "  --script FILE          play the script in FILE ('-': standard input); one action a line:\n"
    "                         tap TEXT | tap #ID | tap @X,Y | drag @X,Y|#ID @X,Y [S] |\n"
    "                         end-editing | type TEXT | delete [N] | wait S |\n"
    "                         background S | steps N | hand-steps N | past-steps DAYS N |\n"
    "                         midnight | share success|fail|cancel |\n"
    "                         fingerprint ok|fail|cancel|fallback|system-cancel |\n"
    "                         gesture 1 2 3 6 | type-sms-code PHONE | open CLASS |\n"
    "                         network off|on | shot NAME | expect TEXT |\n"
    "                         contact ID [N]|cancel | picture PATH|cancel | pasteboard TEXT |\n"
    "                         opened URL | link URL\n"
    "                         and first, optionally, phone options: phone KEY VALUE (as --KEY\n"
    "                         VALUE below for screen, scale, system, tz, steps, fingerprint,\n"
    "                         fingerprint-answer; the command line wins)\n"
    "  --out DIR              where shots go (default out/sim)\n"
    "  --data DIR             the phone's data folder (default DIR/phone under --out; for\n"
    "                         --demo, DIR/CHAPTER/phone, emptied first; a --data folder is kept)\n"
    "  --screen WxH           screen size in points (default 375x667)\n"
    "  --scale S              pixels per point (default 2)\n"
    "  --system VERSION       system version (default 9.3)\n"
    "  --tz ZONE              time zone (default Asia/Shanghai)\n"
    "  --steps N              today's steps in the health store (0 to 1000000000)\n"
    "  --start-time T         the phone's clock and the stand-in's start at T, the phone's\n"
    "                         local time YYYY-MM-DDTHH:MM (default: now), so that plays see\n"
    "                         the same dates\n"
    "  --fingerprint KIND     enrolled | not-enrolled | no-passcode | none (default enrolled)\n"
    "  --fingerprint-answer A answer to the next fingerprint prompt (repeatable)\n"
    "  --app-url URL          application service base URL (default: the built-in stand-in)\n"
    "  --account-url URL      account service base URL (default: the built-in stand-in)\n"
    "  --no-standin           do not start the stand-in service\n"
    "  --request-log FILE     the stand-in writes every call it gets to FILE, one a line,\n"
    "                         without times, secrets or ciphers (two plays can be compared)\n"
    "  --random N             after the script, play N random user actions (taps on what is\n"
    "                         shown, drags, typing, delete, background, steps, waits, network\n"
    "                         off/on, fingerprint answers); the actions played are written to\n"
    "                         DIR/random.script under --out, which plays the same run again\n"
    "  --seed S               the random actions' seed (default 1)\n"
    "  --settle-timeout S     fail a step whose work in flight has not ended after S seconds\n"
    "                         of real time (default 120)\n"
    "  --gallery              show the toolkit gallery instead of the app\n"
    "  --quiet                print only failures and where the pictures are\n";

// The script file: a regular file that can be read whole; false with *why.
bool readScriptFile(const std::string& path, std::string* out, std::string* why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *why = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "the script " + path + " is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = "the script " + path + " is not a regular file (use --script - for standard input)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        *why = "cannot read the script " + path;
        return false;
    }
    *out = ss.str();
    return true;
}

// A number written out whole ("2", "2.5"; not "2abc", " 2" or "nan").
bool parseWholeNumber(const std::string& text, double* out) {
    return !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) && sim::parseNumber(text, out);
}

// A time zone is a zone file of the system's zone database, not a folder of zones or another
// file kept there; an unknown zone would silently become UTC. Empty when it is one, else why not.
std::string timeZoneProblem(const std::string& name) {
    const char* dirEnv = std::getenv("TZDIR");
    const std::string dir = dirEnv && *dirEnv ? dirEnv : "/usr/share/zoneinfo";
    bool plain = !name.empty() && name.size() <= 64 && name[0] != '/' && name.find("..") == std::string::npos;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '/' || c == '_' || c == '-' || c == '+' || c == '.')) plain = false;
    if (!plain) return "\"" + name + "\" is not the name of a time zone";
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return name + " is not in the time zone database";
    if (S_ISDIR(st.st_mode)) return name + " is a region of the time zone database, not a zone";
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    if (!S_ISREG(st.st_mode) || !in.read(magic, sizeof magic) || std::string(magic, 4) != "TZif")
        return name + " is a file of the time zone database, not a zone";
    return {};
}

// A transfer that failed on the network is said on standard error, even with --quiet: a call
// the app lost may leave no trace on the screen (an unread-messages dot not shown), and a test
// or a person comparing plays is told why one differs. Not the query: it may carry ids.
void sayFailedTransfer(platform::net::Method method, const platform::net::Response& response) {
    const char* verb = method == platform::net::Method::Get    ? "GET"
                       : method == platform::net::Method::Upload ? "POST (upload)"
                                                                 : "POST";
    const std::string url = response.url.substr(0, response.url.find('?'));
    std::fprintf(stderr, "strido-sim: a transfer failed: %s %s (error %d: %s)\n", verb, url.c_str(),
                 platform::net::code(response.error), response.errorDescription.c_str());
}

int usage(const std::string& problem) {
    std::fprintf(stderr, "strido-sim: %s\n%s", problem.c_str(), kUsage);
    return 64;
}

// Applies one valued option to the phone or the run; false with *problem set.
bool applyOption(const std::string& key, const std::string& v, sim::PhoneOptions& phone, sim::RunOptions& run,
                 std::string* problem) {
    if (key == "--out") {
        run.outDir = v;
    } else if (key == "--data") {
        phone.dataDir = v;
    } else if (key == "--screen") {
        if (!sim::parseScreenSize(v, &phone.screenWidth, &phone.screenHeight))
            return *problem = "--screen takes WIDTHxHEIGHT in points, e.g. 375x667", false;
    } else if (key == "--scale") {
        double scale = 0;
        if (!parseWholeNumber(v, &scale) || !(scale >= 1 && scale <= 3))
            return *problem = "--scale takes a number from 1 to 3, not \"" + v + "\"", false;
        phone.scale = scale;
    } else if (key == "--system") {
        phone.systemVersion = v;
    } else if (key == "--tz") {
        if (std::string why = timeZoneProblem(v); !why.empty())
            return *problem = "--tz takes a time zone such as Asia/Shanghai: " + why, false;
        phone.timeZone = v;
    } else if (key == "--steps") {
        // The same limit as the script's own "steps" line.
        const bool digits = !v.empty() && v.size() <= 10 &&
                            std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); });
        const long long n = digits ? std::stoll(v) : -1;
        if (n < 0 || n > sim::kMaxCount)
            return *problem = "--steps takes a whole number from 0 to 1000000000, not \"" + v + "\"", false;
        phone.steps = static_cast<long>(n);
    } else if (key == "--start-time") {
        std::tm t{};
        if (!sim::parseStartTime(v, &t))
            return *problem = "--start-time takes a date and time YYYY-MM-DDTHH:MM of 2000 to 2099, not \"" + v +
                              "\"", false;
        phone.startTime = v;
    } else if (key == "--fingerprint") {
        if (v != "enrolled" && v != "not-enrolled" && v != "no-passcode" && v != "none")
            return *problem = "--fingerprint takes enrolled, not-enrolled, no-passcode or none", false;
        phone.fingerprint = v;
    } else if (key == "--fingerprint-answer") {
        phone.fingerprintAnswers.push_back(v);
    } else if (key == "--app-url") {
        phone.appServiceURL = v;
    } else if (key == "--account-url") {
        phone.accountServiceURL = v;
    } else if (key == "--settle-timeout") {
        double seconds = 0;
        if (!parseWholeNumber(v, &seconds) || !(seconds > 0 && seconds <= 3600))
            return *problem = "--settle-timeout takes a number of seconds above 0, at most 3600", false;
        run.settleTimeoutSeconds = seconds;
    } else {
        return *problem = "unknown option " + key, false;
    }
    return true;
}

// Plays one chapter in a process of its own (a fresh phone: nothing of the
// previous chapter's app, clock or stand-in carries over); its exit status.
int playChapter(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = 0;
    if (int err = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ); err != 0) {
        std::fprintf(stderr, "strido-sim: cannot start a chapter: %s\n", std::strerror(err));
        return 2;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 2;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "strido-sim: a chapter ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return 2;
}

// The demo: every chapter in order, each on a fresh phone, its shots in
// <out>/<chapter>/. `forwarded` are the caller's options for every chapter.
int playDemoChapters(const std::vector<std::string>& forwarded, const std::string& outDir,
                     const std::string& dataDir, bool quiet) {
    const std::size_t total = std::size(sim::kDemoChapters);
    for (std::size_t i = 0; i < total; ++i) {
        const auto& chapter = sim::kDemoChapters[i];
        const std::string out = outDir + "/" + chapter.name;
        // The demo's own phone starts empty each time; a folder named by --data is the caller's and is kept.
        const std::string data = dataDir.empty() ? out + "/phone" : dataDir + "/" + chapter.name;
        if (dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(data, ec);
            if (ec) {
                std::fprintf(stderr, "strido-sim: cannot empty the demo's phone folder %s: %s\n", data.c_str(),
                             ec.message().c_str());
                return 2;
            }
        }
        if (!quiet) std::printf("demo chapter %zu of %zu: %s (%s)\n", i + 1, total, chapter.name, chapter.script);
        std::vector<std::string> args = {"strido-sim", "--script", chapter.script, "--out", out, "--data", data};
        args.insert(args.end(), forwarded.begin(), forwarded.end());
        if (int code = playChapter(args); code != 0) {
            std::fprintf(stderr, "strido-sim: the demo's chapter %s did not play through\n", chapter.name);
            return code;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    phase("start");
    // Pictures of a few hundred kilobytes come and go with every screen. Left to itself, malloc
    // raises its mapping threshold past them after the first is freed, and the heap then
    // fragments over a long play; at a fixed threshold each is mapped and given back whole.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    sim::PhoneOptions phone;
    sim::RunOptions run;
    run.outDir = "out/sim";
    std::string scriptPath, outArg, dataArg;
    bool demo = false, quiet = false, gallery = false;
    long long randomActions = 0, randomSeed = 1;
    std::vector<std::pair<std::string, std::string>> options;  // valued options, in order
    std::vector<std::string> forwarded;                        // what a demo chapter is given

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--demo") {
            demo = true;
        } else if (a == "--quiet") {
            quiet = true;
            forwarded.push_back(a);
        } else if (a == "--gallery") {
            gallery = true;
        } else if (a == "--no-standin") {
            phone.standin = false;
            forwarded.push_back(a);
        } else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (i + 1 >= argc) {
            return usage(a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a);
        } else {
            std::string v = argv[++i];
            if (a == "--script") {
                scriptPath = v;
            } else if (a == "--request-log") {
                phone.standinRequestLog = v;
            } else if (a == "--random" || a == "--seed") {
                const bool digits = !v.empty() && v.size() <= 9 &&
                                    std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); });
                if (!digits) return usage(a + " takes a whole number from 0 to 999999999");
                (a == "--random" ? randomActions : randomSeed) = std::stoll(v);
            } else {
                sim::PhoneOptions probePhone;
                sim::RunOptions probeRun;
                std::string problem;
                if (!applyOption(a, v, probePhone, probeRun, &problem)) return usage(problem);
                options.emplace_back(a, v);
                if (a == "--out") outArg = v;
                else if (a == "--data") dataArg = v;
                else forwarded.insert(forwarded.end(), {a, v});
            }
        }
    }
    if (demo && randomActions > 0) return usage("--random plays on one phone: leave out --demo");
    if (demo && !phone.standinRequestLog.empty()) return usage("--request-log logs one phone: leave out --demo");
    if (demo && !gallery && scriptPath.empty())
        return playDemoChapters(forwarded, outArg.empty() ? run.outDir : outArg, dataArg, quiet);

    // The script first, so that a bad script fails before anything starts.
    std::string scriptText;
    const bool withApp = !gallery;
    if (!scriptPath.empty()) {
        if (scriptPath == "-") {
            std::ostringstream ss;
            ss << std::cin.rdbuf();
            scriptText = ss.str();
        } else if (std::string why; !readScriptFile(scriptPath, &scriptText, &why)) {
            std::fprintf(stderr, "strido-sim: %s\n", why.c_str());
            return 2;
        }
    } else if (demo) {
        scriptText = sim::galleryDemoScript();
    } else if (randomActions > 0) {
        scriptText = "";
    } else {
        scriptText = "shot start\n";
    }
    if (!scriptPath.empty() && scriptPath != "-")
        run.scriptDir = std::filesystem::path(scriptPath).parent_path().string();
    if (run.scriptDir.empty()) run.scriptDir = ".";
    sim::ParseResult parsed = sim::parseScript(scriptText);
    if (!parsed.script) {
        std::fprintf(stderr, "strido-sim: script line %d: %s\n", parsed.error->line, parsed.error->message.c_str());
        return 1;
    }
    // The script's phone options first, then the command line's, which win.
    for (const auto& o : parsed.script->phoneOptions) {
        std::string problem;
        if (!applyOption("--" + o.key, o.value, phone, run, &problem)) {
            std::fprintf(stderr, "strido-sim: script line %d: %s\n", o.line, problem.c_str());
            return 1;
        }
    }
    for (const auto& [key, value] : options) {
        std::string problem;
        applyOption(key, value, phone, run, &problem);  // checked while reading the arguments
    }
    // Every point a finger touches lies on (or near) this phone's screen.
    if (auto bad = sim::checkPoints(*parsed.script, phone.screenWidth, phone.screenHeight)) {
        std::fprintf(stderr, "strido-sim: script line %d: %s\n", bad->line, bad->message.c_str());
        return 1;
    }
    // The gallery's demo is a first start too: its phone under --out starts empty each time.
    const bool freshDemoPhone = demo && phone.dataDir.empty();
    if (phone.dataDir.empty()) phone.dataDir = run.outDir + "/phone";
    if (!quiet) run.log = &std::cout;

    phase("script read");
    if (freshDemoPhone) {
        std::error_code ec;
        std::filesystem::remove_all(phone.dataDir, ec);
        if (ec) {
            std::fprintf(stderr, "strido-sim: cannot empty the demo's phone folder %s: %s\n", phone.dataDir.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    sim::Phone simPhone;
    std::string why;
    if (!simPhone.start(phone, &why)) {
        std::fprintf(stderr, "strido-sim: %s\n", why.c_str());
        return 2;
    }
    if (!quiet) {
        std::printf("phone: %gx%g points @%gx, system %s, time zone %s, data %s\n", phone.screenWidth,
                    phone.screenHeight, phone.scale, phone.systemVersion.c_str(), phone.timeZone.c_str(),
                    phone.dataDir.c_str());
        if (!simPhone.standinURL().empty()) std::printf("stand-in service: %s\n", simPhone.standinURL().c_str());
    }

    phase("phone started");
    // The runner is made before the launch: the launch's own service calls
    // get its time-outs.
    platform::net::HttpClient::setFailureWatcher(sayFailedTransfer);
    sim::PhoneHooks hooks = simPhone.hooks();
    sim::Runner runner(run, hooks);
    std::shared_ptr<ui::Window> galleryWindow;
    auto& app = ui::Application::shared();
    if (withApp) {
        app.setDelegate(strido::makeApplicationDelegate());
        app.launch();
    } else {
        galleryWindow = ui::Window::make();
        galleryWindow->setRootViewController(sim::makeGallery());
        galleryWindow->makeKeyAndVisible();
        app.launch();
    }

    phase("app launched");
    sim::RunResult result = runner.run(*parsed.script);
    phase("script played");
    int code = 0;
    if (const std::string failed = simPhone.standinFailure(); !failed.empty()) {
        std::fprintf(stderr, "strido-sim: the stand-in service did not start: %s\n", failed.c_str());
        code = 2;
    }
    if (!result.ok) {
        std::fprintf(stderr, "strido-sim: %s\n", result.message.c_str());
        code = 1;
    } else if (randomActions > 0) {
        const std::string recordPath = run.outDir + "/random.script";
        std::ofstream record(recordPath, std::ios::binary | std::ios::trunc);
        if (!record) {
            std::fprintf(stderr, "strido-sim: cannot write %s\n", recordPath.c_str());
            code = 2;
        } else {
            sim::RandomOptions random;
            random.actions = static_cast<int>(randomActions);
            random.seed = static_cast<std::uint64_t>(randomSeed);
            random.record = &record;
            random.screens = hooks.screenNames;
            sim::RandomResult played = sim::playRandom(runner, random);
            result.shots.insert(result.shots.end(), played.shots.begin(), played.shots.end());
            if (!quiet)
                std::printf("random play: %d of %lld actions played (seed %lld), written to %s\n", played.played,
                            randomActions, randomSeed, recordPath.c_str());
            if (!played.ok) {
                std::fprintf(stderr, "strido-sim: %s (the actions so far are in %s)\n", played.message.c_str(),
                             recordPath.c_str());
                code = 1;
            }
        }
        phase("random actions played");
    }
    if (!result.shots.empty()) {
        std::printf("pictures: %zu shot(s) in %s\n", result.shots.size(), run.outDir.c_str());
        for (const auto& s : result.shots) std::printf("  %s\n", s.c_str());
    }
    std::fflush(stdout);
    app.terminate();
    // The app's screens go while the toolkit they draw with is still there; then the stand-in
    // stops (its data committed) and the process ends normally.
    ui::Application::resetShared();
    galleryWindow.reset();
    platform::RunLoop::main().reset();
    phase("app closed");
    simPhone.stop();
    phase("phone stopped");
    return code;
}
