// Only the newest reply counts: which replies are applied, and when the
// waiting (the progress indicator's life) ends.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/util/NewestRequest.h"

using strido::NewestRequest;

namespace {

// What the user would see of one kind of request: the replies applied, in
// order, and whether the indicator is up. The indicator is shown for the
// first request of a waiting lot and hidden when the last one still waited
// for lands, as the screens do it.
struct Screen {
    NewestRequest requests;
    bool indicator = false;
    std::vector<std::string> applied;

    NewestRequest::Ticket send(bool replaces) {
        if (!requests.waiting()) indicator = true;
        return replaces ? requests.replace() : requests.join();
    }
    void reply(NewestRequest::Ticket ticket, const std::string& what) {
        if (!requests.take(ticket)) return;
        if (!requests.waiting()) indicator = false;
        applied.push_back(what);
    }
};

TEST(NewestRequest, AnOlderRequestsReplyChangesNothingAndLeavesTheIndicatorUp) {
    struct Case {
        const char* name;
        bool olderFirst;  // the older request's reply lands before the newer one's
    };
    for (const Case& c : {Case{"older lands first", true}, Case{"newer lands first", false}}) {
        SCOPED_TRACE(c.name);
        Screen screen;
        const auto older = screen.send(true);
        const auto newer = screen.send(true);
        EXPECT_TRUE(screen.indicator);
        if (c.olderFirst) {
            screen.reply(older, "older");
            EXPECT_TRUE(screen.indicator);
            EXPECT_TRUE(screen.applied.empty());
            screen.reply(newer, "newer");
        } else {
            screen.reply(newer, "newer");
            EXPECT_FALSE(screen.indicator);
            screen.reply(older, "older");
        }
        EXPECT_FALSE(screen.indicator);
        EXPECT_EQ(screen.applied, std::vector<std::string>{"newer"});
    }
}

TEST(NewestRequest, JoinedRequestsAllCountAndTheLastOneTakesTheIndicatorDown) {
    Screen screen;
    const auto first = screen.send(true);   // page 1
    const auto next = screen.send(false);   // page 2 of the same list
    screen.reply(first, "page 1");
    EXPECT_TRUE(screen.indicator);
    screen.reply(next, "page 2");
    EXPECT_FALSE(screen.indicator);
    EXPECT_EQ(screen.applied, (std::vector<std::string>{"page 1", "page 2"}));

    // A refresh replaces a load-more on its way: only the refresh is applied,
    // and it alone takes the indicator down.
    const auto more = screen.send(false);
    const auto refresh = screen.send(true);
    screen.reply(more, "page 3");
    EXPECT_TRUE(screen.indicator);
    screen.reply(refresh, "refreshed");
    EXPECT_FALSE(screen.indicator);
    EXPECT_EQ(screen.applied.back(), "refreshed");
    EXPECT_EQ(screen.applied.size(), 3u);
}

TEST(NewestRequest, DropAllGivesUpEveryRequestOnItsWay) {
    NewestRequest requests;
    const auto a = requests.replace();
    const auto b = requests.join();
    requests.dropAll();
    EXPECT_FALSE(requests.waiting());
    EXPECT_FALSE(requests.isNewest(a));
    EXPECT_FALSE(requests.take(a));
    EXPECT_FALSE(requests.take(b));
    const auto c = requests.join();  // the first request after the drop
    EXPECT_TRUE(requests.waiting());
    EXPECT_NE(c, a);
    EXPECT_TRUE(requests.take(c));
    EXPECT_FALSE(requests.waiting());
}

TEST(NewestRequest, IsNewestLeavesTheRequestWaiting) {
    NewestRequest requests;
    EXPECT_FALSE(requests.isNewest(0));  // nothing asked yet
    const auto t = requests.replace();
    EXPECT_TRUE(requests.isNewest(t));
    EXPECT_TRUE(requests.isNewest(t));
    EXPECT_TRUE(requests.waiting());
}

// Kept one per object, keyed by its address: a later object at the same
// address (the first one gone, its entry erased) never takes the first
// object's late reply for its own.
TEST(NewestRequest, TicketsAreNeverHandedOutTwice) {
    std::map<int, NewestRequest> perObject;
    const auto firstObjects = perObject[7].replace();
    perObject.erase(7);
    const auto laterObjects = perObject[7].replace();
    EXPECT_NE(firstObjects, laterObjects);
    EXPECT_FALSE(perObject[7].take(firstObjects));
    EXPECT_TRUE(perObject[7].take(laterObjects));
}

}  // namespace
