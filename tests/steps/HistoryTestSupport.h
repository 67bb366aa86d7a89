#pragma once
// The history, ranking and share screens in the whole app, against the
// scripted server: a logged-in user on the home screen opens one of them by
// class name, and the helpers build the service's pages and rankings.
#include <cstdio>
#include <memory>
#include <string>

#include "HomeTestSupport.h"
#include "core/widgets/AppShell.h"
#include "platform/kits/ShareKit.h"
#include "steps/VNHistoryViewController.h"
#include "steps/VNRankingViewController.h"
#include "steps/VNShareViewController.h"

namespace historytest {

using namespace hometest;

inline constexpr const char* kList = "/stridoApp/strido/sport/list";
inline constexpr const char* kTotals = "/stridoApp/strido/sport/totalStep";
inline constexpr const char* kRank = "/stridoApp/strido/sport/rank";
inline constexpr const char* kPreShare = "/stridoApp/strido/sport/preShare";
inline constexpr const char* kLogout = "/hadrixApp/user/api/logout";

// A "yyyy-MM-dd" day `back` days before 2016-03-02.
inline std::string dayBefore(int back) {
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 2016, m = 3, d = 2 - back;
    while (d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d += monthDays[m - 1] - (m == 2 && y % 4 != 0 ? 1 : 0);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// A page of `days` days, newest first, the newest `from` days before 2016-03-02.
inline nlohmann::json page(int from, int days, int steps = 8000) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < days; ++i)
        list.push_back({{"principal", "5000.00"}, {"date", dayBefore(from + i)}, {"steps", std::to_string(steps + i * 100)},
                        {"income", "1.10"}, {"apr", "7.20"}});
    return {{"datetime", dayBefore(from + days - 1)}, {"list", list}, {"totalIncome", 7.7 + from},
            {"maxIncome", 1.23}, {"totalStep", 56000 + from}, {"maxStep", 12347}};
}

class HistoryTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        platform::ShareKit::shared().reset();
    }
    template <class T>
    std::shared_ptr<T> open(const char* className) {
        launchLoggedIn();
        home()->pushViewControlleranimated(makeScreen(className, ""), false);
        pass(0.5);
        return std::dynamic_pointer_cast<T>(top());
    }
    std::shared_ptr<VNHistoryViewController> openHistory() { return open<VNHistoryViewController>("VNHistoryViewController"); }
    // A drag up the list, past its end.
    void dragListUp() {
        delegate->window()->drag({187, 520}, {187, 200}, 10, 0.2);
        pass(1);
    }
    std::vector<nlohmann::json> listRequests() {
        std::vector<nlohmann::json> out;
        for (auto& r : server->requestsTo(kList)) out.push_back(r.jsonBody());
        return out;
    }
    bool errorShown(const std::string& text) { return onScreen(text); }
};

}  // namespace historytest
