/*
 * Plays script steps against the simulated platform. It finds views by text or accessibility id,
 * sends touches and keys to the window, and advances the run loop's virtual clock. Phone-side
 * steps (health store, calendar, fingerprint, share sheet, SMS codes, opening screens) are handed
 * to the PhoneHooks given at construction, and shots are written as PNG plus JSON. Most steps end
 * in settle, which waits up to settleTimeoutSeconds for in-flight work and fails the step
 * otherwise, so each step starts from a quiet platform. run settles once, then plays a script line
 * by line and stops at the first failing line; other callers use runStep for single steps.
 */
#include "Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <filesystem>
#include <fstream>

#include "AppSteps.h"
#include "platform/net/HttpClient.h"
#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Render.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace sim {

// A view counts only inside a window, with no hidden or nearly transparent (alpha 0.01 or less)
// view on its way up. Its bounds, in window coordinates, must also touch the window's bounds; a
// zero-width view counts when its origin lies inside the window.
bool isVisibleOnScreen(const ui::View& view) {
    const ui::View* v = &view;
    ui::Window* w = view.window();
    if (!w) return false;
    for (; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    gfx::Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    return inWindow.intersects(w->bounds()) || (inWindow.size.width == 0 && w->bounds().contains(inWindow.origin));
}

namespace {

// Whether a finger on the view's centre reaches it (or a view inside it, or the view it
// lies in), rather than an overlay covering it.
bool reachesCentre(ui::Window& window, const std::shared_ptr<ui::View>& v) {
    // The hit test is made at the view's bounds centre, in window coordinates, against the
    // laid-out tree.
    auto hit = window.hitTest(v->convertPointToView(v->bounds().center(), nullptr), nullptr);
    // The view counts as reached when the hit is the view, lies inside it, or is one of its
    // ancestors. Any other hit means something else covers the centre.
    return hit && (hit == v || hit->isDescendantOfView(v.get()) || v->isDescendantOfView(hit.get()));
}

// Of views in tree order, the first that a finger on its centre reaches (not
// one covered by an overlay); the first when none is.
std::shared_ptr<ui::View> reachable(ui::Window& window, const std::vector<std::shared_ptr<ui::View>>& views) {
    // views must not be empty; both callers check before calling.
    for (const auto& v : views)
        if (reachesCentre(window, v)) return v;
    // When every candidate is covered, the first is still returned, so the tap step can report it
    // as covered rather than as missing.
    return views.front();
}

// Whether a finger on this view (the one hit) reaches no control, text input or gesture
// recogniser on its way up, and lands on a screen's own view rather than on the navigation
// bar or an overlay of the window.
bool isBareBackground(const ui::View& hit) {
    // Walks from the hit view up to the root. The first control, text input or recogniser on the
    // way means the tap would do something.
    for (const ui::View* v = &hit; v; v = v->superview()) {
        if (dynamic_cast<const ui::Control*>(v) || v->isTextInput() || !v->gestureRecognizers().empty()) return false;
        // The first view owned by a view controller decides: a navigation controller's view (its
        // bar) is not bare, any other screen's view is.
        if (const ui::ViewController* vc = v->viewController())
            return !dynamic_cast<const ui::NavigationController*>(vc);
    }
    // Reaching the top without meeting a view controller means the hit was outside any screen,
    // such as a window overlay.
    return false;
}

}  // namespace

// Layout comes first so hit tests see current frames. Points go row by row from (4, 4) in steps of
// 8, so a 375 by 667 screen has 47 columns and 83 rows, and the first bare point from the top left
// wins.
std::optional<gfx::Point> bareSpot(ui::Window& window) {
    window.layoutTree();
    const gfx::Size screen = window.bounds().size;
    const gfx::Rect keyboard = window.keyboardFrame();
    // Row by row from the top, on an 8-point grid.
    for (double y = 4; y < screen.height; y += 8) {
        for (double x = 4; x < screen.width; x += 8) {
            const gfx::Point p{x, y};
            // Points under a shown keyboard are skipped, so the tap meant to end editing never
            // lands on a key.
            if (window.isKeyboardVisible() && keyboard.contains(p)) continue;
            auto hit = window.hitTest(p, nullptr);
            if (hit && isBareBackground(*hit)) return p;
        }
    }
    return std::nullopt;
}

// An exact match among visible views wins, choosing one not covered when it can. Failing that,
// substring matches count only when they nest in the first match: a cell and its own label give
// the cell, while two sibling labels both containing the text give nullptr.
std::shared_ptr<ui::View> findVisibleByText(ui::Window& window, const std::string& text) {
    auto exact = window.findAllViews(
        [&](const ui::View& v) { return v.displayedText() == text && isVisibleOnScreen(v); });
    if (!exact.empty()) return reachable(window, exact);
    auto partial = window.findAllViews([&](const ui::View& v) {
        return v.displayedText().find(text) != std::string::npos && isVisibleOnScreen(v);
    });
    // Containment only counts when it points at one view (plus its own inner labels).
    if (partial.empty()) return nullptr;
    // Each later match is compared only with the first. Matches that all nest inside the first
    // pass even when they do not nest in one another.
    for (size_t i = 1; i < partial.size(); ++i)
        if (!partial[i]->isDescendantOfView(partial[0].get()) && !partial[0]->isDescendantOfView(partial[i].get()))
            return nullptr;
    return partial.front();
}

// The same id on several visible views is allowed; the first one not covered wins.
std::shared_ptr<ui::View> findVisibleById(ui::Window& window, const std::string& id) {
    auto all = window.findAllViews(
        [&](const ui::View& v) { return v.accessibilityIdentifier() == id && isVisibleOnScreen(v); });
    return all.empty() ? nullptr : reachable(window, all);
}

// Visible texts in tree order, with duplicates dropped, stopping at limit. The tap step lists them
// when a text is not found.
std::vector<std::string> visibleTexts(ui::Window& window, size_t limit) {
    std::vector<std::string> out;
    for (auto& v : window.findAllViews([](const ui::View& v) { return !v.displayedText().empty(); })) {
        if (!isVisibleOnScreen(*v)) continue;
        if (std::find(out.begin(), out.end(), v->displayedText()) != out.end()) continue;
        out.push_back(v->displayedText());
        if (out.size() >= limit) break;
    }
    return out;
}

// The options and hooks are kept for the Runner's whole life; every later step reads them.
Runner::Runner(RunOptions options, PhoneHooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {
    // A call's own time-out runs on the phone's clock, which stands still while a step
    // settles; in real time a call is given as long as a step may settle.
    platform::net::HttpClient::setRealTimeAllowance(options_.settleTimeoutSeconds);
}

// A window hook, when given, replaces the application's key window for every step.
ui::Window* Runner::window() const {
    if (hooks_.window) return hooks_.window();
    return ui::Application::shared().keyWindow();
}

// On time-out the step is marked unsettled and why gets the limit and the count. A limit of 5 and
// two pending items read "did not settle within 5 s: 2 piece(s) of work still in flight".
bool Runner::settle(std::string* why) {
    if (platform::InFlight::settle(options_.settleTimeoutSeconds)) return true;
    unsettled_ = true;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options_.settleTimeoutSeconds);
    *why = "the step did not settle within " + std::string(seconds) + " s: " +
           std::to_string(platform::InFlight::count()) + " piece(s) of work still in flight";
    return false;
}

bool Runner::advanceClock(double seconds, std::string* why) {
    // Requests already on their way come back first (their replies or their own time-outs).
    if (!settle(why)) return false;
    auto& loop = platform::RunLoop::main();
    // Frame by frame for the first seconds, so animations and the work timers start interleave
    // as on a phone; long waits then go in half seconds (every timer still runs in time order).
    // Each slice settles before the next, so a reply lands in the same frame on any machine.
    // A stretch with nothing due is crossed in one move: settling where nothing ran changes nothing.
    const double frame = 1.0 / 60;
    // For 30 seconds: 120 frames cover the first 2 s, then 0.5 s slices. At done = 2, if the next
    // timer is due in 10 s the step becomes max(0.5, min(10, 28)) = 10. The 1e-9 margin keeps
    // float drift from adding a sliver of a slice at the end.
    double done = 0;
    while (seconds - done > 1e-9) {
        double step = std::min(done < 2 ? frame : 0.5, seconds - done);
        if (done >= 2) step = std::max(step, std::min(loop.nextTaskDelay(), seconds - done));
        loop.advance(step);
        done += step;
        if (!settle(why)) return false;
    }
    return true;
}

// circles is a string of digit characters. Each digit c names the grid subview with tag c - '0',
// and the finger passes their centres in that order.
bool Runner::drawGesture(const std::string& circles, std::string* why) {
    ui::Window* w = window();
    auto grid = findVisibleById(*w, kGestureGridId);
    if (!grid) {
        *why = "no gesture grid is on screen";
        return false;
    }
    w->layoutTree();
    std::vector<gfx::Point> points;
    for (char c : circles) {
        auto circle = grid->viewWithTag(c - '0');
        // A missing tag is refused, and so is a tag that viewWithTag answers with the grid itself.
        if (!circle || circle == grid) {
            *why = std::string("the gesture grid has no circle ") + c;
            return false;
        }
        points.push_back(circle->convertPointToView(circle->bounds().center(), nullptr));
    }
    // One finger: down on the first circle, then a move every frame (60 Hz)
    // in steps of about 12 points to each next one, then up.
    auto& loop = platform::RunLoop::main();
    const double frame = 1.0 / 60;
    w->sendTouch(ui::TouchPhase::Began, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        const gfx::Point a = points[i - 1], b = points[i];
        // One move per about 12 points, at least one: centres 100 points apart give 8 moves, one
        // frame each.
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 12));
        for (int s = 1; s <= steps; ++s) {
            loop.advance(frame);
            if (!settle(why)) return false;
            const double t = static_cast<double>(s) / steps;
            w->sendTouch(ui::TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    // One more frame passes before the finger lifts, so the last move is handled before the end.
    loop.advance(frame);
    if (!settle(why)) return false;
    w->sendTouch(ui::TouchPhase::Ended, points.back());
    return true;
}

// The name is checked before it is joined to outDir. A directory error is ignored, and a failed
// render then reports the PNG path.
bool Runner::shot(const std::string& name, std::string* why, std::string* pngPath) {
    ui::Window* w = window();
    if (!w) {
        *why = "no window on screen";
        return false;
    }
    if (!isSafeShotName(name)) {
        *why = "a shot name keeps to letters, digits, '-', '_' and '.'";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.outDir, ec);
    std::string png = options_.outDir + "/" + name + ".png";
    std::string json = options_.outDir + "/" + name + ".json";
    w->layoutTree();
    if (!ui::renderToPNG(*w, png, options_.scale)) {
        *why = "cannot write " + png;
        return false;
    }
    std::ofstream out(json, std::ios::binary | std::ios::trunc);
    // The JSON is the window's description, indented by 2. Checking the stream after the write
    // also catches a file that never opened.
    out << w->describe(false).dump(2) << "\n";
    if (!out) {
        *why = "cannot write " + json;
        return false;
    }
    if (pngPath) *pngPath = png;
    return true;
}

// unsettled_ is cleared first, so it reports only on this step. Steps that return early skip the
// final settle: Wait and Midnight have settled inside advanceClock, and Shot and Expect settled
// before acting.
bool Runner::runStep(const Step& step, std::string* why, RunResult* result) {
    unsettled_ = false;
    ui::Window* w = window();
    auto needWindow = [&] {
        if (!w) *why = "no window on screen";
        return w != nullptr;
    };
    // Points are checked against the screen before anything is touched.
    auto pointsOnScreen = [&](std::initializer_list<gfx::Point> points) {
        const gfx::Size screen = w->bounds().size;
        for (const auto& p : points) {
            if (auto problem = pointProblem(p.x, p.y, screen.width, screen.height)) {
                *why = *problem;
                return false;
            }
        }
        return true;
    };
    switch (step.kind) {
        case StepKind::Tap: {
            if (!needWindow()) return false;
            if (step.byPoint) {
                if (!pointsOnScreen({{step.x, step.y}})) return false;
                w->tap({step.x, step.y});
                break;
            }
            // The id lookup and the text lookup fail differently: only a missing text lists what
            // is visible.
            auto view = step.byId ? findVisibleById(*w, step.text) : findVisibleByText(*w, step.text);
            if (!view) {
                if (step.byId) {
                    *why = "no visible view has the accessibility id \"" + step.text + "\"";
                } else {
                    *why = "no visible view shows the text \"" + step.text + "\"";
                    auto texts = visibleTexts(*w);
                    if (!texts.empty()) {
                        *why += " (visible:";
                        for (auto t : texts) {
                            // Newlines in visible texts become spaces, so the failure message
                            // stays on one line.
                            std::replace(t.begin(), t.end(), '\n', ' ');
                            *why += " \"" + t + "\"";
                        }
                        *why += ")";
                    }
                }
                return false;
            }
            // A finger on a view covered by an overlay (an advertisement, a guide) lands on the
            // overlay. (A control laid over it, such as a page-wide button, is what the finger
            // then works.)
            w->layoutTree();
            // A covered view is still tapped when a control lies over its centre, since the finger
            // would work that control. Any other cover fails the step and names the covering
            // class.
            if (!reachesCentre(*w, view)) {
                auto hit = w->hitTest(view->convertPointToView(view->bounds().center(), nullptr), nullptr);
                if (!hit || !dynamic_cast<ui::Control*>(hit.get())) {
                    *why = std::string("the view ") + (step.byId ? "#" : "showing ") + "\"" + step.text +
                           "\" is covered" + (hit ? " by a " + hit->className() : "");
                    return false;
                }
            }
            if (!w->tapView(*view)) {
                *why = "the view showing \"" + step.text + "\" cannot be tapped";
                return false;
            }
            break;
        }
        case StepKind::Drag: {
            if (!needWindow()) return false;
            gfx::Point from{step.x, step.y};
            if (step.byId) {
                auto view = findVisibleById(*w, step.text);
                if (!view) {
                    *why = "no visible view has the accessibility id \"" + step.text + "\"";
                    return false;
                }
                w->layoutTree();
                from = view->convertPointToView(view->bounds().center(), nullptr);
            }
            if (!pointsOnScreen({from, {step.toX, step.toY}})) return false;
            // Frame by frame, settling after each, so that what the finger sets off lands in
            // the same frame on any machine.
            const int frames = std::max(2, static_cast<int>(step.seconds * 60));
            auto& loop = platform::RunLoop::main();
            w->sendTouch(ui::TouchPhase::Began, from);
            for (int i = 1; i <= frames; ++i) {
                if (step.seconds > 0) loop.advance(step.seconds / frames);
                if (!settle(why)) return false;
                const double t = static_cast<double>(i) / frames;
                w->sendTouch(ui::TouchPhase::Moved, {from.x + (step.toX - from.x) * t, from.y + (step.toY - from.y) * t});
            }
            w->sendTouch(ui::TouchPhase::Ended, {step.toX, step.toY});
            break;
        }
        // Taps a spot that reaches nothing active, so the focused field gives up the focus as on a
        // phone.
        case StepKind::EndEditing: {
            if (!needWindow()) return false;
            auto spot = bareSpot(*w);
            if (!spot) {
                *why = "no bare spot of the screen is left to tap";
                return false;
            }
            w->tap(*spot);
            break;
        }
        case StepKind::Type:
            if (!needWindow()) return false;
            if (!w->typeText(step.text)) {
                *why = "no field has the focus";
                return false;
            }
            break;
        case StepKind::Delete:
            if (!needWindow()) return false;
            // Stops at the first press with no focused field, so a count of 100 fails as soon as
            // the focus goes.
            for (long i = 0; i < step.count; ++i) {
                if (!w->pressDeleteBackward()) {
                    *why = "no field has the focus";
                    return false;
                }
            }
            break;
        case StepKind::Wait:
            return advanceClock(step.seconds, why);
        case StepKind::Background:
            // A background hook replaces the built-in background, wait and foreground sequence
            // entirely, including its settling.
            if (hooks_.enterBackground) {
                hooks_.enterBackground(step.seconds);
            } else {
                auto& app = ui::Application::shared();
                app.enterBackground();
                if (!advanceClock(step.seconds, why)) return false;
                app.enterForeground();
            }
            break;
        case StepKind::Steps:
            if (!hooks_.setSteps) {
                *why = "the health store is not available";
                return false;
            }
            if (!hooks_.setSteps(step.count, why)) return false;
            break;
        case StepKind::HandSteps:
            if (!hooks_.addHandEnteredSteps) {
                *why = "the health store is not available";
                return false;
            }
            if (!hooks_.addHandEnteredSteps(step.count, why)) return false;
            break;
        case StepKind::Late:
            // The path, prefixed with '/', and the seconds go to HttpClient::answerNextLate;
            // nothing is sent here.
            platform::net::HttpClient::answerNextLate("/" + step.text, step.seconds);
            break;
        case StepKind::PastSteps:
            if (!hooks_.setPastSteps) {
                *why = "the health store is not available";
                return false;
            }
            if (!hooks_.setPastSteps(step.days, step.count, why)) return false;
            break;
        case StepKind::Midnight:
            if (!hooks_.secondsToMidnight) {
                *why = "the phone's calendar is not available";
                return false;
            }
            // One second past midnight, so the date has changed: 30 seconds before midnight
            // advances 31.
            return advanceClock(hooks_.secondsToMidnight() + 1, why);
        case StepKind::Share:
            if (!hooks_.answerShare) {
                *why = "the share kit is not available";
                return false;
            }
            if (!hooks_.answerShare(step.text, why)) return false;
            break;
        case StepKind::Fingerprint:
            if (!hooks_.answerFingerprint) {
                *why = "the fingerprint reader is not available";
                return false;
            }
            if (!hooks_.answerFingerprint(step.text, why)) return false;
            break;
        case StepKind::Network:
            // Any text but "on" turns the network off.
            platform::Reachability::setReachable(step.text == "on");
            break;
        case StepKind::Gesture:
            if (!needWindow()) return false;
            // Earlier work settles before the first touch, so the grid is on screen and laid out.
            if (!settle(why)) return false;
            if (!drawGesture(step.text, why)) return false;
            break;
        case StepKind::TypeSmsCode: {
            if (!needWindow()) return false;
            if (!hooks_.smsCode) {
                *why = "no service here keeps the SMS codes it sends";
                return false;
            }
            // Settling first lets the request that sends the code complete before the hook is
            // asked for it.
            if (!settle(why)) return false;
            auto code = hooks_.smsCode(step.text);
            if (!code) {
                *why = "no SMS code was sent to " + step.text;
                return false;
            }
            if (!w->typeText(*code)) {
                *why = "no field has the focus";
                return false;
            }
            break;
        }
        case StepKind::Open:
            if (!hooks_.openScreen) {
                *why = "screens cannot be opened by name here";
                return false;
            }
            if (!hooks_.openScreen(step.text, why)) return false;
            break;
        case StepKind::Shot: {
            std::string png;
            // Settling before the picture, so the shot shows the state the step leaves; its PNG
            // path goes into result only when result is given.
            if (!settle(why)) return false;
            if (!shot(step.text, why, &png)) return false;
            if (result) result->shots.push_back(png);
            return true;
        }
        case StepKind::Contact:
        case StepKind::Picture:
        case StepKind::Pasteboard:
        case StepKind::Opened:
        case StepKind::Link:
            if (!settle(why)) return false;
            // These steps are handled in AppSteps, with the script's folder for files they name.
            if (!runAppStep(step, options_.scriptDir, w, why)) return false;
            break;
        case StepKind::Expect:
            if (!needWindow()) return false;
            if (!settle(why)) return false;
            // Expect uses the same lookup as a tap by text, including the substring rule.
            if (!findVisibleByText(*w, step.text)) {
                *why = "no visible view shows the text \"" + step.text + "\"";
                return false;
            }
            return true;
    }
    // The common end of every step that breaks out of the switch.
    return settle(why);
}

RunResult Runner::run(const Script& script) {
    RunResult result;
    std::string why;
    // Work started before the script, such as launch requests, must settle first, or the script
    // fails before its first line.
    if (!settle(&why)) {
        result.ok = false;
        result.message = "before the first line: " + why;
        return result;
    }
    for (const auto& step : script.steps) {
        why.clear();
        // Each line is logged before it is played, so the log ends at the line that failed or
        // hung.
        if (options_.log) *options_.log << "  line " << step.line << ": " << step.source << "\n";
        if (!runStep(step, &why, &result)) {
            result.ok = false;
            result.failedLine = step.line;
            // The message carries the line number and its source text with the reason.
            result.message = "line " + std::to_string(step.line) + " (" + step.source + "): " + why;
            return result;
        }
    }
    return result;
}

}  // namespace sim
