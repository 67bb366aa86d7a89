#pragma once
// The plain rules of the application shell, kept apart from the views so
// that each one reads (and is checked) on its own.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace strido {

// The lock grace time: the record's `timeInterval` in whole seconds, 1800
// when that whole part is 0.
double lockGraceSeconds(double recordTimeInterval);

// True when the lock may be skipped on coming back: a background date is
// stored and less than the grace time has passed since it.
bool isWithinGraceTime(std::optional<double> enteredBackgroundAt, double now, double recordTimeInterval);

// The becoming-active notices go out 1.5 s late from system 9.0 on.
double lateNoticeDelay(double systemVersionNumber);

// The entry of a getAd reply to store as the new pop-up advertisement: the
// first entry of `advertisement`, when it is an object whose `id` is a
// non-blank text different from the stored id. Anything else (no array, an
// empty one, an entry without a usable id) gives nothing.
std::optional<nlohmann::json> newAdvertisement(const nlohmann::json& result,
                                               const std::optional<std::string>& storedId);

// The alert text of a remote notification (`aps`/`alert`), when it is one.
std::optional<std::string> remoteNotificationAlert(const nlohmann::json& payload);

// Entries of the side menu.
enum class MenuAction { MyStrido, Activity, Help, AboutUs, InviteFriends, Share, Recommend };
struct MenuEntry {
    std::string title;
    std::string icon;
    MenuAction action;
};
std::vector<MenuEntry> leftMenuEntries(bool loggedIn, bool recommend);

// The slide container's drag arithmetic on a screen S points wide.
struct SlideGeometry {
    double S = 375, H = 667;
    static constexpr double kVisibleStrip = 53;
    static constexpr double kSpeed = 0.7;
    double openX() const { return S - kVisibleStrip; }
    // Accumulated movement beyond which a drag toggles the menu.
    double toggleThreshold() const { return openX() / 2 - kVisibleStrip; }
};

// One drag of the main screen. pan() reads the main view's frame x and
// centre x with the translation since the last event and says what to do;
// `closed` is the container's state before this event.
class SlideTracker {
public:
    enum class Snap { None, Open, Close };
    struct Step {
        std::optional<double> centerX;  // move the main view's centre here
        Snap snap = Snap::None;         // then snap (from the position checks)
        Snap settle = Snap::None;       // then settle (when the drag ended)
    };
    explicit SlideTracker(SlideGeometry g = {}) : g_(g) {}
    Step pan(double frameX, double centerX, double translation, bool ended, bool closed);
    void reset() { scalef_ = 0; }
    double scalef() const { return scalef_; }
    const SlideGeometry& geometry() const { return g_; }
    void setGeometry(SlideGeometry g) { g_ = g; }

private:
    Snap snapFor(double frameX);
    SlideGeometry g_;
    double scalef_ = 0;
};

}  // namespace strido
