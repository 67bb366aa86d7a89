// strido-sim: starts the app on a simulated phone and plays a script of user actions,
// writing a picture and a view-tree dump for every shot.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <unistd.h>
#include <iostream>
#include <filesystem>
#include <sstream>
#include <string>

#include "Gallery.h"
#include "Phone.h"
#include "Runner.h"
#include "Script.h"
#include "platform/RunLoop.h"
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
    std::fprintf(stderr, "timing: %7.1f ms  %s\n", ms, what);
}

const char* kUsage =
    "usage: strido-sim [--demo] [--script FILE|-] [--out DIR] [options]\n"
    "  --demo                 play the app's demo (with --gallery: the toolkit gallery's)\n"
    "  --script FILE          play the script in FILE ('-': standard input); one action a line:\n"
    "                         tap TEXT | tap #ID | tap @X,Y | drag @X,Y @X,Y [S] | type TEXT |\n"
    "                         delete [N] | wait S |\n"
    "                         background S | steps N | fingerprint ok|fail|cancel|fallback |\n"
    "                         shot NAME | expect TEXT\n"
    "  --out DIR              where shots go (default out/sim)\n"
    "  --data DIR             the phone's data folder (default DIR/phone under --out,\n"
    "                         emptied first for --demo)\n"
    "  --screen WxH           screen size in points (default 375x667)\n"
    "  --scale S              pixels per point (default 2)\n"
    "  --system VERSION       system version (default 9.3)\n"
    "  --tz ZONE              time zone (default Asia/Shanghai)\n"
    "  --steps N              today's steps in the health store\n"
    "  --fingerprint KIND     enrolled | not-enrolled | none (default enrolled)\n"
    "  --fingerprint-answer A answer to the next fingerprint prompt (repeatable)\n"
    "  --app-url URL          application service base URL (default: the built-in stand-in)\n"
    "  --account-url URL      account service base URL (default: the built-in stand-in)\n"
    "  --no-standin           do not start the stand-in service\n"
    "  --settle-ms N          quiet time that ends a step (default 20)\n"
    "  --gallery              show the toolkit gallery instead of the app\n"
    "  --quiet                print only failures and where the pictures are\n";

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

int usage(const std::string& problem) {
    std::fprintf(stderr, "strido-sim: %s\n%s", problem.c_str(), kUsage);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    phase("start");
    // Screens are drawn into large pixel buffers again and again: keep such blocks in the heap
    // for reuse instead of mapping fresh pages (and faulting them in) for every picture.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    sim::PhoneOptions phone;
    sim::RunOptions run;
    run.outDir = "out/sim";
    std::string scriptPath;
    bool demo = false, quiet = false, gallery = false;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--demo") {
            demo = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--gallery") {
            gallery = true;
        } else if (a == "--no-standin") {
            phone.standin = false;
        } else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!value(&v)) {
            return usage(a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a);
        } else if (a == "--script") {
            scriptPath = v;
        } else if (a == "--out") {
            run.outDir = v;
        } else if (a == "--data") {
            phone.dataDir = v;
        } else if (a == "--screen") {
            if (!sim::parseScreenSize(v, &phone.screenWidth, &phone.screenHeight))
                return usage("--screen takes WIDTHxHEIGHT in points, e.g. 375x667");
        } else if (a == "--scale") {
            phone.scale = std::atof(v.c_str());
            if (!(phone.scale >= 1 && phone.scale <= 3)) return usage("--scale takes 1 to 3");
        } else if (a == "--system") {
            phone.systemVersion = v;
        } else if (a == "--tz") {
            // An unknown zone would silently become UTC: only zones the system knows are taken.
            if (v.empty() || v.find("..") != std::string::npos || v[0] == '/' ||
                access(("/usr/share/zoneinfo/" + v).c_str(), R_OK) != 0)
                return usage("--tz takes a time zone such as Asia/Shanghai");
            phone.timeZone = v;
        } else if (a == "--steps") {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0) return usage("--steps takes a whole number");
            phone.steps = n;
        } else if (a == "--fingerprint") {
            if (v != "enrolled" && v != "not-enrolled" && v != "none")
                return usage("--fingerprint takes enrolled, not-enrolled or none");
            phone.fingerprint = v;
        } else if (a == "--fingerprint-answer") {
            phone.fingerprintAnswers.push_back(v);
        } else if (a == "--app-url") {
            phone.appServiceURL = v;
        } else if (a == "--account-url") {
            phone.accountServiceURL = v;
        } else if (a == "--settle-ms") {
            run.settleQuietSeconds = std::atof(v.c_str()) / 1000.0;
            if (!(run.settleQuietSeconds >= 0 && run.settleQuietSeconds <= 10)) return usage("--settle-ms takes 0 to 10000");
        } else {
            return usage("unknown option " + a);
        }
    }
    // The demo is a first start: its own phone under --out starts empty each
    // time. A folder named by --data is the caller's and is kept.
    const bool freshDemoPhone = demo && phone.dataDir.empty();
    if (phone.dataDir.empty()) phone.dataDir = run.outDir + "/phone";
    if (!quiet) run.log = &std::cout;

    // The script first, so that a bad script fails before anything starts.
    std::string scriptText;
    const bool withApp = !gallery;
    if (!scriptPath.empty()) {
        if (scriptPath == "-") {
            std::ostringstream ss;
            ss << std::cin.rdbuf();
            scriptText = ss.str();
        } else if (!readFile(scriptPath, &scriptText)) {
            std::fprintf(stderr, "strido-sim: cannot read the script %s\n", scriptPath.c_str());
            return 2;
        }
    } else if (demo) {
        if (withApp && !readFile(STRIDO_SIM_APP_DEMO_SCRIPT, &scriptText)) {
            std::fprintf(stderr, "strido-sim: cannot read the app's demo script %s\n", STRIDO_SIM_APP_DEMO_SCRIPT);
            return 2;
        }
        if (!withApp) scriptText = sim::galleryDemoScript();
    } else {
        scriptText = "shot start\n";
    }
    sim::ParseResult parsed = sim::parseScript(scriptText);
    if (!parsed.script) {
        std::fprintf(stderr, "strido-sim: script line %d: %s\n", parsed.error->line, parsed.error->message.c_str());
        return 1;
    }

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
    sim::PhoneHooks hooks = simPhone.hooks();
    sim::Runner runner(run, hooks);
    sim::RunResult result = runner.run(*parsed.script);
    phase("script played");
    int code = 0;
    if (!result.ok) {
        std::fprintf(stderr, "strido-sim: %s\n", result.message.c_str());
        code = 1;
    }
    if (!result.shots.empty()) {
        std::printf("pictures: %zu shot(s) in %s\n", result.shots.size(), run.outDir.c_str());
        for (const auto& s : result.shots) std::printf("  %s\n", s.c_str());
    }
    std::fflush(stdout);
    app.terminate();
    // The process ends here: the stand-in's data is already committed, and waiting for its
    // server threads to wind down (or tearing down the toolkit's statics) gains nothing.
    std::_Exit(code);
}
