/*
 * Plain rules of the shell, as free functions: the lock grace time, the notice delay, reading the
 * advertisement and notification JSON, the side-menu rows and the slide drag arithmetic. The only
 * state is SlideTracker::scalef_, which sums the scaled translations of one drag and is zeroed on
 * snaps, on the drag's end and by reset().
 */
#include "app/ShellRules.h"

#include <cmath>

#include "core/util/StringUtils.h"

namespace strido {

double lockGraceSeconds(double recordTimeInterval) {
    // trunc goes toward zero, so 12.9 gives 12, while 0.7 and -0.5 both give 0 and fall back to
    // 1800.
    double whole = std::trunc(recordTimeInterval);
    return whole == 0 ? 1800.0 : whole;
}

bool isWithinGraceTime(std::optional<double> enteredBackgroundAt, double now, double recordTimeInterval) {
    if (!enteredBackgroundAt) return false;
    // The comparison is strict: once exactly the grace time has passed, the lock is shown. A
    // missing background date always means the lock is shown.
    return now - *enteredBackgroundAt < lockGraceSeconds(recordTimeInterval);
}

// 8.4 gives 0 s; 9.0 and above give 1.5 s.
double lateNoticeDelay(double systemVersionNumber) { return systemVersionNumber >= 9.0 ? 1.5 : 0.0; }

std::optional<nlohmann::json> newAdvertisement(const nlohmann::json& result,
                                               const std::optional<std::string>& storedId) {
    if (!result.is_object()) return std::nullopt;
    auto ads = result.find("advertisement");
    if (ads == result.end() || !ads->is_array() || ads->empty()) return std::nullopt;
    // Only the first entry is looked at; later entries are ignored even when the first is
    // unusable.
    const auto& entry = ads->front();
    if (!entry.is_object()) return std::nullopt;
    auto id = entry.find("id");
    if (id == entry.end() || !id->is_string() || StringUtils::isNullOrEmpty(id->get<std::string>())) return std::nullopt;
    if (storedId && *storedId == id->get<std::string>()) return std::nullopt;
    return entry;
}

std::optional<std::string> remoteNotificationAlert(const nlohmann::json& payload) {
    if (!payload.is_object()) return std::nullopt;
    auto aps = payload.find("aps");
    if (aps == payload.end() || !aps->is_object()) return std::nullopt;
    auto alert = aps->find("alert");
    // An alert given as an object rather than plain text yields nothing.
    if (alert == aps->end() || !alert->is_string()) return std::nullopt;
    return alert->get<std::string>();
}

std::vector<MenuEntry> leftMenuEntries(bool loggedIn, bool recommend) {
    std::vector<MenuEntry> rows;
    if (loggedIn) {
        rows = {{"我的Strido", "menu_me", MenuAction::MyStrido},
                {"活动中心", "menu_huodong", MenuAction::Activity},
                {"帮助中心", "help", MenuAction::Help},
                {"关于我们", "us", MenuAction::AboutUs},
                {"邀请好友", "menu_yaoqing", MenuAction::InviteFriends},
                {"分享", "leftShare", MenuAction::Share}};
    } else {
        rows = {{"活动中心", "menu_huodong", MenuAction::Activity},
                {"帮助中心", "help", MenuAction::Help},
                {"关于我们", "us", MenuAction::AboutUs}};
    }
    // The recommend row always comes last, after 6 rows when logged in or 3 when not, so a row's
    // index means different entries in the two states.
    if (recommend) rows.push_back({"友情推荐", "recommend", MenuAction::Recommend});
    return rows;
}

// Below 0 gives Close and beyond openX gives Open, each zeroing the accumulation. A frame x
// exactly at 0 or at openX gives None.
SlideTracker::Snap SlideTracker::snapFor(double frameX) {
    if (frameX < 0) {
        scalef_ = 0;
        return Snap::Close;
    }
    if (frameX > g_.openX()) {
        scalef_ = 0;
        return Snap::Open;
    }
    return Snap::None;
}

SlideTracker::Step SlideTracker::pan(double frameX, double centerX, double t, bool ended, bool closed) {
    Step step;
    const double R = g_.openX();
    // Each translation counts at 0.7. From closed, t=10 adds 7, and the centre then moves by 7 in
    // the free branch.
    scalef_ += t * SlideGeometry::kSpeed;
    if (frameX > 0 || scalef_ > 0) {
        // At or past the open edge while not dragging left, the accumulation is dropped. snapFor
        // then gives Open past openX and None exactly at it.
        if (frameX >= R && scalef_ >= 0) {
            scalef_ = 0;
            step.snap = snapFor(frameX);
        } else if (frameX < 0 || frameX > R) {
            step.snap = snapFor(frameX);
        } else {
            double x = centerX + t * SlideGeometry::kSpeed;
            // A move that would put the centre more than 2 pt left of closed is pinned to closed.
            // For S=375, a target of 180.5 is below 185.5, so the centre becomes 187.5.
            if (x < g_.S / 2 - 2) x = g_.S / 2;
            step.centerX = x;
        }
    } else {
        scalef_ = 0;
        step.snap = snapFor(frameX);
    }
    if (ended) {
        // The state as this event's own snap has left it.
        if (step.snap == Snap::Open) closed = false;
        if (step.snap == Snap::Close) closed = true;
        // For S=375 the threshold is 161 - 53 = 108. A closed menu whose drag ends with |scalef_|
        // at 120 opens; at 50 it closes again. An open menu does the opposite.
        bool toggle = std::fabs(scalef_) > g_.toggleThreshold();
        bool open = closed ? toggle : !toggle;
        step.settle = open ? Snap::Open : Snap::Close;
        scalef_ = 0;
    }
    return step;
}

}  // namespace strido
