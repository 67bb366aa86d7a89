/*
 * Turns a seeded random stream into script lines and plays them one at a time through the runner.
 * For each action, pickAction draws a weighted action kind. nextLine then reads the current window
 * (focus, visible views, openable screens) and fills in a line. playRandom parses that line back,
 * records it before playing it, and runs it as one step. After each step every view is checked for
 * frames or bounds that are not finite, and shots are taken every shotEvery actions and after the
 * last one. Every random draw comes from the one Chooser, in call order.
 */
#include "RandomPlay.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Script.h"
#include "platform/Reachability.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace sim {

namespace {

// What a keyboard or a paste may bring: plain entries, long runs, and text that is hard on
// layout and storage (combining marks, joined emoji, right-to-left runs, invisible characters,
// markup and quoting that must stay text).
std::vector<std::string> textsToType() {
    // The long entries are 400 copies of one character, 120 copies of a joined emoji sequence, and
    // 1000 digits.
    std::string longChinese, longEmoji, longDigits;
    for (int i = 0; i < 400; ++i) longChinese += "长";
    for (int i = 0; i < 120; ++i) longEmoji += "👨‍👩‍👧‍👦";
    // i % 10 cycles the digits, so i = 13 adds '3' and the whole run is "0123456789" a hundred
    // times.
    for (int i = 0; i < 1000; ++i) longDigits += static_cast<char>('0' + i % 10);
    return {
        "13800138000", "123456", "654321", "abc", "Strido", "王小明", "中文输入法", "0.01", "-1", "1e308",
        "👨‍👩‍👧‍👦👍🏽🇨🇳", "e\xCC\x81\xCC\x81\xCC\x81\xCC\x81", "مرحبا بالعالم", "\xE2\x80\x8B\xE2\x80\x8B",
        "\xE2\x80\xAE" "abc", "%s%n%x", "'; DROP TABLE users; --", "<b>粗</b>&amp;&#0;", "\\\"", "\t",
        " ", longChinese, longEmoji, longDigits,
    };
}

// "%g" keeps at most six significant digits and drops trailing zeros, so 0.5 gives "0.5", 120
// gives "120" and 1000000000 gives "1e+09".
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The point form a script line uses, for example point(12.5, 40) gives "@12.5,40".
std::string point(double x, double y) { return "@" + number(x) + "," + number(y); }

// Half points, as a script writes them, so that the recorded line is exactly what was played.
double halfPoint(double v) { return std::round(v * 2) / 2; }

// Wraps one mt19937_64 seeded once, so every choice of a run comes from a single stream in call
// order; adding, removing or reordering a draw changes every later choice for the same seed.
class Chooser {
public:
    explicit Chooser(std::uint64_t seed) : rng_(seed) {}
    // Returns 0 to n - 1 inclusive, so n must be at least 1; oneOf relies on its list not being
    // empty.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Half-open: the result can equal a but stays below b.
    double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    // True with probability p, for example chance(0.3) holds on about three calls in ten.
    bool chance(double p) { return between(0, 1) < p; }
    template <typename T>
    const T& oneOf(const std::vector<T>& items) { return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))]; }

private:
    // The only state; every method draws from it.
    std::mt19937_64 rng_;
};

// The kinds of action a random line can be; each kind maps to one switch case in nextLine.
enum class Action { TapView, TapPoint, Drag, Type, Delete, Wait, Background, Steps, Network, Fingerprint, Open };

// How often each action comes, out of the sum.
const std::vector<std::pair<Action, int>> kWeights = {
    {Action::TapView, 30}, {Action::TapPoint, 10}, {Action::Drag, 12},   {Action::Type, 10},
    {Action::Delete, 5},   {Action::Wait, 13},     {Action::Background, 4}, {Action::Steps, 6},
    {Action::Network, 6},  {Action::Fingerprint, 4},   {Action::Open, 3},
};

// The weights sum to 103, so r runs from 0 to 102 and each action owns a band. For r = 45:
// TapView's 30 leaves 15, TapPoint's 10 leaves 5, and 5 < 12 picks Drag.
Action pickAction(Chooser& c) {
    int total = 0;
    for (const auto& [a, w] : kWeights) total += w;
    int r = c.below(total);
    for (const auto& [a, w] : kWeights) {
        if (r < w) return a;
        r -= w;
    }
    // Reached only if the walk ends without a band, which the bands covering 0 to total - 1 rule
    // out.
    return Action::Wait;
}

// One action as a script line, chosen from what the window shows now.
std::string nextLine(Chooser& c, ui::Window& window, const std::vector<std::string>& texts,
                     const std::function<std::vector<std::string>()>& openable) {
    // Screen size comes from the window bounds, so a different screen size changes every
    // coordinate drawn.
    const gfx::Size screen = window.bounds().size;
    const double W = screen.width, H = screen.height;
    // x is drawn below W - 0.5 and rounded to a half point, so it never exceeds W - 0.5 (374.5 on
    // a 375-point screen) and the point stays on screen.
    auto randomPoint = [&] { return point(halfPoint(c.between(0, W - 0.5)), halfPoint(c.between(0, H - 0.5))); };
    Action action = pickAction(c);
    // Keys only where a field has the focus, so every line written plays again as written.
    if ((action == Action::Type || action == Action::Delete) && !window.firstResponder()) action = Action::TapView;
    const std::vector<std::string> screens = action == Action::Open && openable ? openable() : std::vector<std::string>();
    if (action == Action::Open && screens.empty()) action = Action::TapView;
    switch (action) {
        case Action::TapView: {
            // What a finger aims at: controls, views that take gestures, and the innermost views
            // (cells' labels, pictures), rather than the full-screen views behind them.
            auto views = window.findAllViews([](const ui::View& v) {
                // Targets are controls, views with gesture recognisers, and leaf views; containers
                // holding subviews are left out.
                const bool target = dynamic_cast<const ui::Control*>(&v) || !v.gestureRecognizers().empty() ||
                                    v.subviews().empty();
                // Requiring a superview leaves out the window itself. The size and visibility
                // tests drop views that a finger could not see.
                return target && v.isUserInteractionEnabled() && v.superview() && v.bounds().size.width > 0 &&
                       v.bounds().size.height > 0 && isVisibleOnScreen(v);
            });
            // With nothing tappable on screen the action still taps, at a random point.
            if (views.empty()) return "tap " + randomPoint();
            const auto& view = c.oneOf(views);
            const gfx::Rect b = view->bounds();
            // The centre of the view's bounds is taken into the window's coordinates (the nullptr
            // target) before it is written as a point.
            const gfx::Point p = view->convertPointToView({b.midX(), b.midY()}, nullptr);
            const double x = halfPoint(p.x), y = halfPoint(p.y);
            // A centre off screen, such as a cell scrolled half out, falls back to a random point,
            // so a written tap point always lies inside the screen.
            if (!(x >= 0 && x < W && y >= 0 && y < H)) return "tap " + randomPoint();
            return "tap " + point(x, y);
        }
        case Action::TapPoint:
            return "tap " + randomPoint();
        case Action::Drag: {
            // One duration is drawn first for every drag, whichever shape follows.
            const double seconds = c.oneOf(std::vector<double>{0.05, 0.1, 0.2, 0.3, 0.5, 0.8});
            // About three drags in ten are horizontal edge swipes at a y kept 80 points from the
            // top and bottom.
            if (c.chance(0.3)) {
                // From the left edge across, as a finger opens a side menu, or back.
                const double y = halfPoint(c.between(80, H - 80));
                // Half of them start 2 to 30 points from the left edge and end at 60% to 95% of
                // the width (225 to 356.25 on a 375-point screen). The other half go from 70% to
                // 99% of the width back to 5 to 60 points.
                return c.chance(0.5) ? "drag " + point(halfPoint(c.between(2, 30)), y) + " " +
                                           point(halfPoint(W * c.between(0.6, 0.95)), y) + " " + number(seconds)
                                     : "drag " + point(halfPoint(W * c.between(0.7, 0.99)), y) + " " +
                                           point(halfPoint(c.between(5, 60)), y) + " " + number(seconds);
            }
            // Anywhere, sometimes flung past the screen's edge.
            const double reach = c.chance(0.2) ? 0.9 : 0;
            // With reach 0.9 the end can lie far outside the screen, for W = 375 anywhere from
            // -337.5 to 712.5. With reach 0 it stays between 0 and W.
            const std::string to = point(halfPoint(c.between(-W * reach, W * (1 + reach))),
                                         halfPoint(c.between(-H * reach, H * (1 + reach))));
            return "drag " + randomPoint() + " " + to + " " + number(seconds);
        }
        case Action::Type:
            // The text goes between double quotes exactly as stored. playRandom parses the line
            // back before playing it, so a text the parser cannot take ends the run there.
            return "type \"" + c.oneOf(texts) + "\"";
        case Action::Delete:
            // 1 appears twice, making single presses twice as likely as any other count.
            return "delete " + number(c.oneOf(std::vector<double>{1, 1, 2, 3, 10, 100}));
        case Action::Wait:
            // Nine waits in ten are short (up to 3 s); the rest are 5 s to 2 minutes.
            return "wait " + number(c.chance(0.9) ? c.oneOf(std::vector<double>{0.1, 0.3, 0.5, 1, 1, 2, 3})
                                                  : c.oneOf(std::vector<double>{5, 10, 30, 120}));
        case Action::Background:
            return "background " + number(c.oneOf(std::vector<double>{1, 5, 30, 200, 600}));
        case Action::Steps:
            return "steps " + number(c.oneOf(std::vector<double>{0, 1, 1200, 8000, 15000, 15001, 99999, 1000000000}));
        case Action::Network:
            // Always flips the current reachability, so repeated Network actions alternate off and
            // on.
            return platform::Reachability::isReachable() ? "network off" : "network on";
        case Action::Fingerprint:
            return "fingerprint " + c.oneOf(std::vector<std::string>{"ok", "fail", "cancel", "fallback", "system-cancel"});
        case Action::Open:
            return "open " + c.oneOf(screens);
    }
    // Reached only if action holds no listed enumerator.
    return "wait 1";
}

}  // namespace

// findAllViews decides the order, and the first offending view is described. %g prints NaN and
// infinities as text such as "nan" or "inf".
std::string nonFiniteView(ui::Window& window) {
    auto finite = [](const gfx::Rect& r) {
        return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
               std::isfinite(r.size.height);
    };
    auto bad = window.findAllViews([&](const ui::View& v) { return !finite(v.frame()) || !finite(v.bounds()); });
    if (bad.empty()) return {};
    const gfx::Rect f = bad.front()->frame(), b = bad.front()->bounds();
    return bad.front()->className() + " has the frame (" + number(f.origin.x) + ", " + number(f.origin.y) + ", " +
           number(f.size.width) + ", " + number(f.size.height) + ") and the bounds (" + number(b.origin.x) + ", " +
           number(b.origin.y) + ", " + number(b.size.width) + ", " + number(b.size.height) + ")";
}

// Stops at the first failure and returns the result with played and shots as they stood; message
// names the action number and its line.
RandomResult playRandom(Runner& runner, const RandomOptions& options) {
    RandomResult result;
    Chooser chooser(options.seed);
    const auto texts = textsToType();
    // The record opens with a '#' line giving the seed and the action count.
    if (options.record)
        *options.record << "# random play: seed " << options.seed << ", " << options.actions << " actions" << std::endl;
    // Returns a copy of result, so each early return carries the actions played so far.
    auto fail = [&](int action, const std::string& line, const std::string& why) {
        result.ok = false;
        result.message = "random action " + std::to_string(action) + (line.empty() ? "" : " (" + line + ")") + ": " + why;
        return result;
    };
    // The shot goes through parseScript and runStep like a script's shot line, so its name meets
    // the same checks. The name is zero-padded to four digits, as in action 50 giving
    // "random-0050", and it is recorded only once the shot succeeded.
    auto shoot = [&](int action) {
        char name[32];
        std::snprintf(name, sizeof name, "random-%04d", action);
        std::string why;
        RunResult shots;
        if (!runner.runStep(parseScript(std::string("shot ") + name).script->steps.front(), &why, &shots)) return why;
        if (options.record) *options.record << "shot " << name << std::endl;
        result.shots.insert(result.shots.end(), shots.shots.begin(), shots.shots.end());
        return std::string();
    };
    // Actions are numbered from 1, and that number becomes the step's line for the runner's
    // messages.
    for (int i = 1; i <= options.actions; ++i) {
        ui::Window* window = runner.window();
        // The window is read anew before each action, because the last step may have replaced it.
        if (!window) return fail(i, "", "no window on screen");
        const std::string line = nextLine(chooser, *window, texts, options.screens);
        ParseResult parsed = parseScript(line);
        // A generated line must parse to exactly one step; otherwise what is recorded would not be
        // what was played.
        if (!parsed.script || parsed.script->steps.size() != 1)
            return fail(i, line, "the action is not a script line: " + (parsed.error ? parsed.error->message : ""));
        Step step = parsed.script->steps.front();
        step.line = i;
        // Written before it is played, so a run that crashes ends its record with the culprit.
        if (options.record) *options.record << line << std::endl;
        std::string why;
        // runStep settles after most steps, so a step that leaves work in flight past the time-out
        // fails the run here.
        if (!runner.runStep(step, &why)) return fail(i, line, why);
        ++result.played;
        // The geometry check runs only when a window is still on screen after the step.
        if (ui::Window* w = runner.window()) {
            if (std::string bad = nonFiniteView(*w); !bad.empty()) return fail(i, line, bad);
        }
        // For 120 actions with shotEvery 50, shots come at 50, 100 and 120; with 100 actions the
        // last shot at 100 is taken once. A shotEvery of 0 or less gives only the final shot.
        if ((options.shotEvery > 0 && i % options.shotEvery == 0) || i == options.actions) {
            if (std::string why2 = shoot(i); !why2.empty()) return fail(i, "shot", why2);
        }
    }
    return result;
}

}  // namespace sim
