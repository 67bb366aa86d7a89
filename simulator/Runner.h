// Plays a script against the window on screen: taps, typing, the clock, shots.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Script.h"
#include "platform/InFlight.h"
#include "platform/gfx/Geometry.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace sim {

// What the runner asks of the simulated phone; an unset hook means "not available".
struct PhoneHooks {
    std::function<ui::Window*()> window;               // the key window
    std::function<void(double seconds)> enterBackground;  // default: the application's lifecycle
    std::function<bool(long steps, std::string* why)> setSteps;
    std::function<bool(long steps, std::string* why)> addHandEnteredSteps;
    std::function<bool(long days, long steps, std::string* why)> setPastSteps;
    // Seconds from now to the next local midnight of the phone.
    std::function<double()> secondsToMidnight;
    std::function<bool(const std::string& answer, std::string* why)> answerFingerprint;
    // Answers the share kit's sheet: "success", "fail" or "cancel".
    std::function<bool(const std::string& answer, std::string* why)> answerShare;
    // The SMS code the service last sent to a number (the in-process stand-in's).
    std::function<std::optional<std::string>(const std::string& phone)> smsCode;
    // Pushes the app's screen registered under a class name.
    std::function<bool(const std::string& className, std::string* why)> openScreen;
    // The class names of the screens openScreen can push now (none while it cannot push).
    std::function<std::vector<std::string>()> screenNames;
};

struct RunOptions {
    std::string outDir = ".";
    std::string scriptDir = ".";       // relative paths of a script are taken from here
    double scale = 0;                 // 0: the device's scale
    // A step is settled when nothing is in flight and the main loop is idle; a step still
    // unsettled after this long (real time) fails.
    double settleTimeoutSeconds = platform::InFlight::kSettleTimeout;
    std::ostream* log = nullptr;      // one line per step when set
};

struct RunResult {
    bool ok = true;
    int failedLine = 0;
    std::string message;                // why the failing step failed
    std::vector<std::string> shots;     // PNG paths written, in order
};

class Runner {
public:
    // Once a runner is made, a service call is given as long as a step is given to settle in
    // real time: its own time-out runs on the phone's clock, which stands still while a step
    // settles, so a call that is slow only because the machine is busy never times out, and
    // one that the phone's time runs past (a wait) times out as it would on a phone. Made before
    // the app launches, it covers the launch's own calls too; the setting stays after it.
    Runner(RunOptions options, PhoneHooks hooks);
    // Plays every step; stops at the first failing one.
    RunResult run(const Script& script);
    // One step; false with *why set when it fails.
    bool runStep(const Step& step, std::string* why, RunResult* result = nullptr);
    // Runs the main loop (virtual time standing still) until nothing is in flight (requests,
    // picture loads, worker jobs: each until its answer has run) and nothing is due; false with
    // *why when that takes longer than the settle time-out.
    bool settle(std::string* why);
    // Writes NAME.png and NAME.json into the output folder; false with *why on failure.
    bool shot(const std::string& name, std::string* why, std::string* pngPath = nullptr);
    // Whether the last failing step failed because its work never settled.
    bool unsettled() const { return unsettled_; }
    // The window the script acts on (the key window unless the hooks name one).
    ui::Window* window() const;

private:
    // Lets work in flight finish, then moves the clock on frame by frame, settling after each.
    bool advanceClock(double seconds, std::string* why);
    bool drawGesture(const std::string& circles, std::string* why);
    RunOptions options_;
    PhoneHooks hooks_;
    bool unsettled_ = false;
};

// Whether a view can be seen: it and its ancestors are shown and not transparent, and it
// overlaps its window.
bool isVisibleOnScreen(const ui::View& view);
// The front-most visible view showing the text (exact, else the only one containing it).
std::shared_ptr<ui::View> findVisibleByText(ui::Window& window, const std::string& text);
std::shared_ptr<ui::View> findVisibleById(ui::Window& window, const std::string& id);
// A point of the window where a finger lands on a screen's own bare background: no control,
// text input or gesture recogniser takes it, and it lies clear of the keyboard. The first on an
// 8-point grid, row by row from the top; none when the screen has no bare spot.
std::optional<gfx::Point> bareSpot(ui::Window& window);
// Texts of the visible views, front-most first, for failure messages.
std::vector<std::string> visibleTexts(ui::Window& window, size_t limit = 20);

}  // namespace sim
