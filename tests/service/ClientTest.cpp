// The HTTP clients: headers and signature, time-outs, failures, connections.

#include <cmath>
#include <set>
#include <thread>

#include "ServiceTestEnv.h"
#include "core/service/NetworkUtils.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"

using namespace strido;

using namespace servicetest;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Recomputes the request's signature from its own headers and relative URL.
void expectSignedFor(const RecordedRequest& r, const std::string& lastPart, const std::string& ticket) {
    // (The test server does not record headers whose value is empty.)
    EXPECT_EQ(r.header("vnTicket"), ticket);
    // Signature text is prefix#lastPart#timestamp#randomID#ticket, hashed to MD5 hex; logged out,
    // the ticket is empty, so the text ends in '#'.
    const std::string ts = r.header("VNTSP"), rid = r.header("VNRID");
    const std::string text = strido::AppSettings::current().signaturePrefix + "#" + lastPart + "#" + ts + "#" + rid +
                             "#" + ticket;
    EXPECT_EQ(r.header("VNRVC"), md5Hex(text)) << lastPart;
    // The random request ID must be 32 to 64 characters, all decimal digits.
    EXPECT_GE(rid.size(), 32u);
    EXPECT_LE(rid.size(), 64u);
    EXPECT_EQ(rid.find_first_not_of("0123456789"), std::string::npos);
}

}  // namespace

TEST_F(ServiceTest, EveryRequestCarriesTheFixedHeadersAndItsOwnSignature) {
    struct Case {
        bool loggedIn;
        std::string relativeURL, lastPart;
    };
    // Covers a logged-out call, a logged-in call, and a last part that keeps its query string in
    // the signed text.
    const Case cases[] = {
        {false, "strido/common/startPic", "startPic"},
        {true, "strido/userInfo/baseInfo", "baseInfo"},
        {true, "user/api/logout?appId=a1&clientId=C-1", "logout?appId=a1&clientId=C-1"},
    };
    for (const auto& c : cases) {
        server->clear();
        // Resetting the user model each round keeps a ticket from an earlier case out of the
        // logged-out case.
        VNUserModel::shareInstance().reset();
        if (c.loggedIn) logIn("ticket-42");
        VNUserModel::shareInstance().setRejistrationID(std::string("push-7"));
        Capture capture;
        VNHttpsHandle::newInstance().callURLStringparameterscallback(0, c.relativeURL, nullptr, capture.block());
        ASSERT_TRUE(await(capture));
        const auto r = server->requests().at(0);
        expectSignedFor(r, c.lastPart, c.loggedIn ? "ticket-42" : "");
        // The timestamp is whole seconds of the main loop's wall time times 1000: a wall time of
        // 1234.7 gives "1234000".
        const auto wall = static_cast<long long>(std::floor(platform::RunLoop::main().wallTime()));
        EXPECT_EQ(r.header("VNTSP"), std::to_string(wall * 1000));
        EXPECT_EQ(r.header("registrationID"), "push-7");
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(r.header("sessionKey"), strido::AppSettings::current().sessionKey);
        EXPECT_EQ(r.header("channel"), "iOS");
        EXPECT_FALSE(r.header("sysVersion").empty());
    }
}

TEST_F(ServiceTest, TimeOutFollowsTheLastPartOfTheRelativeURL) {
    // Only recharge, bindBank, unbindBank and getPhoneVerifyCode under strido/security/cash get 60
    // s. The same name under user/api with a query, the other cash names and an empty last part
    // all get the 10 s default.
    const std::pair<const char*, double> cases[] = {
        {"strido/security/cash/recharge", 60},
        {"strido/security/cash/bindBank", 60},
        {"strido/security/cash/unbindBank", 60},
        {"strido/security/cash/getPhoneVerifyCode", 60},
        {"strido/security/cash/rechargeInfo", 10},
        {"strido/security/cash/withdraw", 10},
        {"user/api/getPhoneVerifyCode?phone=13800138000&len=4", 10},
        {"user/api/logout?appId=a&clientId=b", 10},
        {"strido/userInfo/uploadHeadImg", 10},
        {"strido/security/cash/", 10},
    };
    for (const auto& [url, seconds] : cases) EXPECT_EQ(VNBaseHandle::timeoutForRelativeURL(url), seconds) << url;
}

TEST_F(ServiceTest, EachRequestGetsItsOwnTimeOutTheUploadIncluded) {
    // The three go out one after another; the server holds each answer.
    server->script("/stridoApp/strido/security/cash/recharge", Reply::envelope(0).heldAs("recharge"));
    // The server holds each reply until released, so the phone's clock alone decides whether each
    // call times out.
    server->script("/stridoApp/strido/userInfo/uploadHeadImg", Reply::envelope(0).heldAs("upload"));
    server->script("/stridoApp/strido/security/cash/rechargeInfo", Reply::envelope(0).heldAs("rechargeInfo"));
    auto& loop = platform::RunLoop::main();
    auto& client = VNHttpsHandle::newInstance();
    Capture longCall, upload, shortCall;
    client.callURLStringparameterscallback(1, "strido/security/cash/recharge", {{"amt", "1"}}, longCall.block());
    client.callURLStringImageDatacallback("strido/userInfo/uploadHeadImg", "jpeg", upload.block());
    client.callURLStringparameterscallback(0, "strido/security/cash/rechargeInfo", nullptr, shortCall.block());

    // The recharge call is given 60 s: answered after 59.5 s of the phone's time, it succeeds.
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("recharge") == 1; }, 10));
    // Recharge has 60 s, so answering at 59.5 s is still inside its time-out.
    loop.advance(59.5);
    EXPECT_TRUE(longCall.got->empty());
    server->release("recharge");
    ASSERT_TRUE(await(longCall));
    EXPECT_TRUE(longCall.response().isSuccess);

    // The upload goes out then, with 10 s of its own: it times out at 69.5 s.
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("upload") == 1; }, 10));
    // The upload went out at 59.5 s with its own 10 s, so it times out at 69.5 s. It is still
    // waiting at 69 s and has failed by 70 s, which shows it did not inherit the recharge's 60 s.
    loop.advance(9.5);  // 69 s
    EXPECT_TRUE(upload.got->empty());
    loop.advance(1);  // 70 s
    ASSERT_TRUE(await(upload));
    EXPECT_EQ(upload.response().responseCode, 1020);

    // rechargeInfo went out when the upload timed out, and times out 10 s later, at 79.5 s.
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("rechargeInfo") == 1; }, 10));
    // rechargeInfo started when the upload failed at 69.5 s, so its 10 s run out at 79.5 s: still
    // open at 79 s and failed at 80 s.
    loop.advance(9);  // 79 s
    EXPECT_TRUE(shortCall.got->empty());
    loop.advance(1);  // 80 s
    ASSERT_TRUE(await(shortCall));
    EXPECT_EQ(shortCall.response().responseCode, 1020);
    // A time-out reads like no network, with code 1020 and the same text as a refused connection.
    EXPECT_EQ(shortCall.response().responseContent, "网络异常，请检查您的网络设置");
}

TEST_F(ServiceTest, TransportFailuresMapToCodesAndTexts) {
    struct Case {
        const char* name;
        Reply reply;
        int code;
        const char* text;
        bool timesOut = false;  // no whole answer within the call's 10 s
    };
    // Every failure has isSuccess false and no result. Transport and reply errors give negative
    // codes with one shared text, and time-outs give 1020 with the no-network text.
    const Case cases[] = {
        {"status 500", Reply::statusOnly(500), -1011, "与服务器通讯失败，请稍候重试"},
        {"html page", Reply::raw("<html>busy</html>", "text/html"), -1016, "与服务器通讯失败，请稍候重试"},
        {"not JSON", Reply::raw("{code: 0", "application/json"), -1017, "与服务器通讯失败，请稍候重试"},
        {"no code", Reply::json({{"desc", "ok"}, {"content", 1}}), -1017, "与服务器通讯失败，请稍候重试"},
        {"dropped", Reply::drop(), -1005, "与服务器通讯失败，请稍候重试"},
        {"too slow", Reply::envelope(0).after(30), 1020, "网络异常，请检查您的网络设置", true},
        {"a byte at a time", Reply::trickle(0.02), 1020, "网络异常，请检查您的网络设置", true},
        {"larger than the cap", Reply::raw(std::string(300 * 1024, ' ') + R"({"code":0})", "application/json"), -1103,
         "与服务器通讯失败，请稍候重试"},
        {"never ending", Reply::endless(), -1103, "与服务器通讯失败，请稍候重试"},
    };
    // Replies are capped at 256 KiB. The 300 KiB reply and the endless one both pass the cap and
    // end with -1103 before any time-out.
    strido::AppSettings::current().serviceReplyMaxBytes = 256 * 1024;
    for (const auto& c : cases) {
        server->clear();
        server->setDefault(c.reply);
        Capture capture;
        VNHttpsHandle::newInstance().callURLStringparameterscallback(1, "strido/common/getActivity", nullptr,
                                                                     capture.block());
        if (c.timesOut) {
            // Under way at the server; the phone's time runs past the call's 10 s.
            ASSERT_TRUE(awaitRequests(1)) << c.name;
            // getActivity gets the 10 s default, so 10.5 s of phone time passes its deadline while
            // the server is still slow or trickling.
            platform::RunLoop::main().advance(10.5);
        }
        // The wait allows 15 s because the time-out cases need more than the default.
        ASSERT_TRUE(await(capture, 15)) << c.name;
        EXPECT_FALSE(capture.response().isSuccess) << c.name;
        EXPECT_EQ(capture.response().responseCode, c.code) << c.name;
        EXPECT_EQ(capture.response().responseContent, c.text) << c.name;
        EXPECT_FALSE(capture.response().result.has_value()) << c.name;
    }
}

TEST_F(ServiceTest, RefusedConnectionReadsAsNoNetwork) {
    // The server is created only to get a free port and then destroyed, so connecting to that URL
    // is refused.
    auto closed = std::make_unique<testsupport::ScriptedServer>();
    const std::string url = closed->baseURL("/hadrixApp");
    closed.reset();
    VNUserHandle::newInstance().setBaseURL(url);
    Capture capture;
    VNUserHandle::newInstance().callURLStringparameterscallback(0, "user/api/getPwdKey", nullptr, capture.block());
    ASSERT_TRUE(await(capture));
    EXPECT_EQ(capture.response().responseCode, 1020);
    EXPECT_EQ(capture.response().responseContent, "网络异常，请检查您的网络设置");
}

TEST_F(ServiceTest, PlainHttpIsAllowedOnlyToLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://app.strido.example.com/stridoApp", false},
        {"http://127.0.0.1:8080/stridoApp", false},
        {"http://127.9.0.1/stridoApp", false},
        {"http://localhost:9/stridoApp", false},
        {"http://[::1]:9/stridoApp", false},
        {"http://app.strido.example.com/stridoApp", true},
        {"http://127.0.0.1.example.com/stridoApp", true},
        {"http://10.0.0.1/stridoApp", true},
        {"ftp://127.0.0.1/stridoApp", true},
        {"app.strido.example.com/stridoApp", true},
    };
    auto& client = VNHttpsHandle::newInstance();
    for (const auto& [url, refused] : cases) {
        client.setBaseURL(url);
        EXPECT_EQ(client.isRefused(), refused) << url;
    }
    client.setBaseURL("http://app.strido.example.com/stridoApp");
    Capture capture;
    // A call on a refused base URL fails with -1022 and the server-failure text.
    client.callURLStringparameterscallback(0, "strido/common/getAd", nullptr, capture.block());
    ASSERT_TRUE(await(capture));
    EXPECT_FALSE(capture.response().isSuccess);
    EXPECT_EQ(capture.response().responseCode, -1022);
    EXPECT_EQ(capture.response().responseContent, "与服务器通讯失败，请稍候重试");
}

// 0 is GET and 1 is POST; no other number makes a method (the compile check
// in tests/service/CMakeLists.txt shows that 2, or a number known only at
// run time, does not compile), so every call sends and answers once.
TEST_F(ServiceTest, MethodZeroIsGetAndOneIsPost) {
    // kGET and kPOST are compile-time constants, so the test can check their values without
    // sending anything.
    static_assert(VNBaseHandle::kGET == 0 && VNBaseHandle::kPOST == 1);
    Capture capture;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(0, "strido/common/getAd", {{"a", "1"}}, capture.block());
    VNHttpsHandle::newInstance().callURLStringparameterscallback(1, "strido/common/getAd", {{"a", "1"}}, capture.block());
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return capture.got->size() >= 2; }, 10));
    // Pumping an extra 0.05 s after both answers gives any duplicate callback a chance to arrive
    // before the count is checked.
    pumpFor(0.05);
    EXPECT_EQ(capture.got->size(), 2u);
    const auto r = server->requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].method, "GET");
    // GET sends the parameters as a query, and POST sends them as a JSON body.
    EXPECT_EQ(r[0].query, "a=1");
    EXPECT_EQ(r[1].method, "POST");
    EXPECT_EQ(r[1].jsonBody(), (nlohmann::json{{"a", "1"}}));
}

// A request is work in flight from the call until its callback has run.
TEST_F(ServiceTest, ARequestIsInFlightUntilItsCallbackHasRun) {
    // The count is taken relative to `base` because other work may already be in flight when the
    // test starts.
    const std::size_t base = platform::InFlight::count();
    std::size_t duringCallback = 0;
    int answered = 0;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(VNBaseHandle::kGET, "strido/common/getAd", nullptr,
                                                                 [&](const VNResponse&) {
                                                                     duringCallback = platform::InFlight::count();
                                                                     ++answered;
                                                                 });
    EXPECT_EQ(platform::InFlight::count(), base + 1);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answered == 1; }, 10));
    // The count is still raised inside the callback, so the request leaves the in-flight count
    // only after its callback returns.
    EXPECT_EQ(duringCallback, base + 1);
    EXPECT_EQ(platform::InFlight::count(), base);
}

TEST_F(ServiceTest, SequentialRequestsShareOneConnectionAndAnswerOnceOnTheMainLoop) {
    Capture capture;
    auto& client = VNHttpsHandle::newInstance();
    // Twenty calls, alternating GET and POST, all to one client.
    for (int i = 0; i < 20; ++i) {
        client.callURLStringparameterscallback(i % 2 ? VNBaseHandle::kPOST : VNBaseHandle::kGET, "strido/sport/dailyReport", {{"i", i}}, capture.block());
    }
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return capture.got->size() >= 20; }, 10));
    pumpFor(0.05);
    EXPECT_EQ(capture.got->size(), 20u);
    // `offMain` counts callbacks that ran off the main thread, so zero means every callback ran on
    // the main loop.
    EXPECT_EQ(*capture.offMain, 0);
    // All twenty requests reused a single connection to the test server.
    EXPECT_EQ(server->connectionCount(), 1u);
}

TEST_F(ServiceTest, RequestsFromManyThreadsNeverShareHeaders) {
    const char* urls[] = {"strido/common/startPic", "strido/security/cash/recharge", "strido/sport/preShare",
                          "strido/userInfo/uploadHeadImg"};
    logIn("ticket-9");
    Capture capture;
    std::vector<std::thread> threads;
    // Four threads each send ten requests: thread 3 uploads images and the others alternate GET
    // and POST, for 40 in all.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                if (t == 3)
                    VNHttpsHandle::newInstance().callURLStringImageDatacallback(urls[t], "jpeg", capture.block());
                else
                    VNHttpsHandle::newInstance().callURLStringparameterscallback(t % 2 ? VNBaseHandle::kPOST : VNBaseHandle::kGET, urls[t], nullptr,
                                                                                 capture.block());
            }
        });
    }
    for (auto& th : threads) th.join();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return capture.got->size() >= 40; }, 10));
    std::set<std::string> randoms;
    for (const auto& r : server->requests()) {
        // The path carries no query, so the text after its last '/' is the signed last part, and
        // every request must be signed for its own URL.
        expectSignedFor(r, r.path.substr(r.path.rfind('/') + 1), "ticket-9");
        randoms.insert(r.header("VNRID"));
    }
    // Forty distinct random IDs mean no two concurrent requests shared or overwrote each other's
    // headers.
    EXPECT_EQ(randoms.size(), 40u);
}

TEST_F(ServiceTest, ImageUploadIsOneMultipartFilePartWithItsOwnSignature) {
    logIn("ticket-1");
    Capture first, upload;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(1, "strido/security/cash/recharge", {{"amt", "5"}},
                                                                 first.block());
    ASSERT_TRUE(await(first));
    // The ticket is changed between the two calls, so the upload must read the ticket current when
    // it is sent.
    VNUserModel::shareInstance().setAccessToken(std::string("ticket-2"));
    // The explicit length of 18 keeps the embedded NUL, so the bytes after it are compared too.
    const std::string jpeg("\xFF\xD8\xFF\xE0 head \0 image", 18);
    VNHttpsHandle::newInstance().callURLStringImageDatacallback("strido/userInfo/uploadHeadImg", jpeg, upload.block());
    ASSERT_TRUE(await(upload));
    const auto r = server->requests().at(1);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/stridoApp/strido/userInfo/uploadHeadImg");
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].name, "uploadFile");
    EXPECT_EQ(r.files[0].fileName, "myHeadUrl.jpg");
    EXPECT_EQ(r.files[0].contentType, "image/jpeg");
    EXPECT_EQ(r.files[0].content, jpeg);
    expectSignedFor(r, "uploadHeadImg", "ticket-2");
    // The upload gets its own random ID, not the one from the earlier request.
    EXPECT_NE(r.header("VNRID"), server->requests().at(0).header("VNRID"));
}

TEST_F(ServiceTest, RefusalIsReportedOnceAndTlsFailuresAreServerFailures) {
    auto& client = VNUserHandle::newInstance();
    // setBaseURL reports a refused URL on stderr, which is captured here.
    testing::internal::CaptureStderr();
    client.setBaseURL("http://refused-once.strido.example.com/hadrixApp");
    client.setBaseURL("http://refused-once.strido.example.com/hadrixApp");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("refused-once.strido.example.com"), std::string::npos);
    // After the first mention, no second mention of the host may appear more than 40 characters
    // on, so setting the same refused URL twice reports it once.
    EXPECT_EQ(said.find("refused-once", said.find("refused-once") + 40), std::string::npos);

    // TLS spoken to a server that answers plain HTTP: the handshake fails.
    client.setBaseURL("https://127.0.0.1:" + std::to_string(server->port()) + "/hadrixApp");
    Capture capture;
    client.callURLStringparameterscallback(0, "user/api/getPwdKey", nullptr, capture.block());
    ASSERT_TRUE(await(capture));
    EXPECT_EQ(capture.response().responseCode, -1200);
    EXPECT_EQ(capture.response().responseContent, "与服务器通讯失败，请稍候重试");
}

TEST_F(ServiceTest, WithTheNetworkOffCallsFailAtOnceAndTheMonitorSaysSo) {
    auto& monitor = NetworkUtils::shareInstance();
    std::vector<int> seen;
    // The handler captures the local `seen` by reference, so it is cleared with nullptr before the
    // test returns.
    monitor.checkNetworkingStatus([&](int status) { seen.push_back(status); });
    platform::Reachability::setReachable(false);
    Capture offline;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(0, "strido/common/getAd", nullptr, offline.block());
    ASSERT_TRUE(await(offline));
    EXPECT_EQ(offline.response().responseCode, 1020);
    EXPECT_EQ(offline.response().responseContent, "网络异常，请检查您的网络设置");
    // With reachability off, the call fails at once with the no-network result and no request
    // reaches the server.
    EXPECT_EQ(server->requestCount(), 0u);

    platform::Reachability::setReachable(true);
    Capture online;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(0, "strido/common/getAd", nullptr, online.block());
    ASSERT_TRUE(await(online));
    EXPECT_TRUE(online.response().isSuccess);
    platform::RunLoop::main().runUntilIdle();
    // The monitor reported 0 when the network went off and 2 when it came back, the values the
    // NetworkStatus test gets for not reachable and WiFi.
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    monitor.checkNetworkingStatus(nullptr);
}

TEST_F(ServiceTest, TheTicketComesFromAndGoesBackToTheClientsTicketStore) {
    struct Tickets : TicketStore {
        std::vector<std::string> replaced;
        std::string current() const override { return "store-ticket"; }
        void replace(const std::string& ticket) override { replaced.push_back(ticket); }
        std::string registrationID() const override { return "store-push-id"; }
        std::string deviceID() const override { return "store-device"; }
    };
    auto tickets = std::make_shared<Tickets>();
    auto& client = VNUserHandle::newInstance();
    // The record-backed store is kept so it can be put back before any ASSERT can end the test
    // early and leave the test store installed.
    const auto recordTickets = client.ticketStore();
    client.setTicketStore(tickets);
    logIn("record-ticket");
    // A reply carrying access_token makes the client hand the new ticket to its ticket store.
    server->setDefault(Reply::json({{"code", 0}, {"access_token", "next-ticket"}}));
    Capture capture;
    client.callURLStringparameterscallback(1, "user/api/getPwdKey", nullptr, capture.block());
    const bool answered = await(capture);
    client.setTicketStore(recordTickets);
    ASSERT_TRUE(answered);
    const auto r = server->requests().at(0);
    expectSignedFor(r, "getPwdKey", "store-ticket");
    EXPECT_EQ(r.header("registrationID"), "store-push-id");
    EXPECT_EQ(tickets->replaced, std::vector<std::string>{"next-ticket"});
    // The ticket is read from and written to the client's store, so the user model still holds the
    // ticket set by logIn.
    EXPECT_EQ(VNUserModel::shareInstance().accessToken(), "record-ticket");
}

TEST_F(ServiceTest, ReplyTextReachesTheAppAsUtf8) {
    struct Case {
        const char* name;
        Reply reply;
        const char* desc;
    };
    // The declared GBK charset is converted to UTF-8, invalid bytes with no declared charset
    // become U+FFFD, and valid UTF-8 is kept even under a wrong charset label.
    const Case cases[] = {
        {"GBK, declared", Reply::raw("{\"code\":7,\"desc\":\"\xb4\xed\xce\xf3\"}", "application/json; charset=GBK"), "错误"},
        {"invalid, nothing declared", Reply::raw("{\"code\":7,\"desc\":\"a\xff b\"}", "application/json"), "a\uFFFD b"},
        {"UTF-8 under a wrong label", Reply::raw("{\"code\":7,\"desc\":\"错误\"}", "application/json;charset=ISO-8859-1"),
         "错误"},
    };
    for (const auto& c : cases) {
        server->clear();
        server->setDefault(c.reply);
        Capture capture;
        VNHttpsHandle::newInstance().callURLStringparameterscallback(0, "strido/common/getAd", nullptr, capture.block());
        ASSERT_TRUE(await(capture)) << c.name;
        EXPECT_EQ(capture.response().responseCode, 7) << c.name;
        EXPECT_EQ(capture.response().responseContent, c.desc) << c.name;
    }
}

// Network-status tests need no server, so this fixture uses the plain platform setup.
class NetworkStatus : public testenv::PlatformTest {};

TEST_F(NetworkStatus, ChangesReachTheHandlerAndUnknownKeepsTheLastValue) {
    auto& monitor = NetworkUtils::shareInstance();
    std::vector<int> seen;
    monitor.checkNetworkingStatus([&](int status) { seen.push_back(status); });
    for (auto s : {NetworkUtils::kViaWiFi, NetworkUtils::kUnknown, NetworkUtils::kViaWWAN, NetworkUtils::kNotReachable})
        monitor.setReachabilityStatus(s);
    platform::RunLoop::main().runUntilIdle();
    // WiFi gives 2, WWAN 1 and not reachable 0. An unknown status repeats the last value, so WiFi
    // then unknown gives 2, 2.
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 1, 0}));
    monitor.checkNetworkingStatus(nullptr);
}

TEST_F(ServiceTest, ATicketWithLineBreaksCannotAddHeaders) {
    logIn("abc\r\nX-Injected: 1");
    Capture capture;
    VNHttpsHandle::newInstance().callURLStringparameterscallback(0, "strido/common/getAd", nullptr, capture.block());
    ASSERT_TRUE(await(capture));
    const auto r = server->requests().at(0);
    EXPECT_FALSE(r.hasHeader("X-Injected"));
    // The CR and LF are removed from the ticket, so the injected text stays inside the vnTicket
    // value and never becomes a header of its own.
    EXPECT_EQ(r.header("vnTicket"), "abcX-Injected: 1");
}
