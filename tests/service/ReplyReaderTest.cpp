// Reading reply envelopes, and the rolling access ticket.

#include "ServiceTestEnv.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"

using namespace strido;

using namespace servicetest;

// A code counts when it is a whole number given as a number, an integral double or a string, such
// as "0" or 8116.0. A missing, null, non-numeric, boolean, huge, fractional or negative code, a
// non-object top level, or undecodable bytes all give the same failure code and message. A desc
// that is not a string gives an empty message.
TEST(ReplyReader, EnvelopeRules) {
    struct Case {
        const char* body;
        bool success;
        int code;
        const char* content;
        const char* result;  // JSON text, or nullptr when absent
    };
    const Case cases[] = {
        {R"({"code":0,"desc":"好","content":{"a":1}})", true, 0, "好", R"({"a":1})"},
        {R"({"code":"0","desc":"ok","content":[1,2]})", true, 0, "ok", "[1,2]"},
        {R"({"code":9902,"desc":"登录失效"})", false, 9902, "登录失效", nullptr},
        {R"({"code":8116.0,"desc":"x","content":null})", false, 8116, "x", "null"},
        {R"({"code":0,"desc":null,"content":"t"})", true, 0, "", R"("t")"},
        {R"({"code":0,"desc":12,"content":3})", true, 0, "", "3"},
        {R"({"code":0,"desc":{"x":1}})", true, 0, "", nullptr},
        // No usable code: a failure, never a success.
        {R"({"desc":"ok","content":{}})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":null})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":"zero"})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":true})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":1e300})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"([{"code":0}])", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {"", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        // A negative code is the client's own: the service cannot send it.
        {R"({"code":"-00000001672","desc":null,"content":[1,"x",null,{"a":[]}]})", false, -1017,
         "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":-1009,"desc":"断网","content":{}})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":-1.5,"desc":"x"})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        // A code is a whole number: a fraction is none, never a success.
        {R"({"code":0.5,"desc":"x"})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":-0.5,"desc":"x"})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {R"({"code":9902.5,"desc":"x"})", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
        {"\xff\xfe", false, -1017, "与服务器通讯失败，请稍候重试", nullptr},
    };
    for (const auto& c : cases) {
        VNResponse r = strido::net::readReplyBody(c.body);
        EXPECT_EQ(r.isSuccess, c.success) << c.body;
        EXPECT_EQ(r.responseCode, c.code) << c.body;
        EXPECT_EQ(r.responseContent, c.content) << c.body;
        if (c.result) {
            ASSERT_TRUE(r.result.has_value()) << c.body;
            EXPECT_EQ(*r.result, nlohmann::json::parse(c.result)) << c.body;
        } else {
            EXPECT_FALSE(r.result.has_value()) << c.body;
            // content() yields null when result is absent, so callers can read it without checking
            // has_value first.
            EXPECT_TRUE(r.content().is_null());
        }
    }
}

// The stored ticket changes only when the user is logged in and access_token is a string. A null,
// a number or a missing key keeps "before", and so does a logged-out user. The reply's code is
// nonzero in every case.
TEST_F(ServiceTest, AccessTicketRollsOnlyWhileLoggedInAndOnlyForAText) {
    struct Case {
        bool loggedIn;
        const char* tokenPart;  // spliced into the reply
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {true, R"(,"access_token":"next")", "next"},
        {true, R"(,"access_token":null)", "before"},
        {true, "", "before"},  // no key at all keeps the ticket
        {true, R"(,"access_token":17)", "before"},
        {false, R"(,"access_token":"next")", "before"},
    };
    for (const auto& c : cases) {
        // Each case resets the model first, so the token and login state of one case cannot leak
        // into the next.
        VNUserModel::shareInstance().reset();
        VNUserModel::shareInstance().setAccessToken(std::string("before"));
        VNUserModel::shareInstance().setIsLogined(c.loggedIn);
        platform::net::Response outcome;
        outcome.statusCode = 200;
        outcome.contentType = "application/json;charset=UTF-8";
        outcome.body = std::string(R"({"code":1,"desc":"d")") + c.tokenPart + "}";
        int calls = 0;
        // The callback must fire exactly once per reply, whatever happens to the ticket.
        VNHttpsHandle::newInstance().handleResponseerrorcallback(outcome, [&](const VNResponse&) { ++calls; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(VNUserModel::shareInstance().accessToken(), c.expected) << c.tokenPart;
    }
}
