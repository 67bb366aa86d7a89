// The HTTP side: bounded bodies, the one rule for over-limit requests, many
// keep-alive connections, start and stop.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "Crypto.h"
#include "StandinClient.h"

using namespace standintest;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The process's peak resident memory in KB.
long peakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A plain TCP connection to the stand-in, for requests no client library
// would send.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        timeval tv{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    // Sends what it can; false once the peer stops taking bytes.
    bool send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads one reply: its head and a body of Content-Length bytes.
    std::string reply() {
        std::string in;
        char buf[4096];
        for (;;) {
            auto end = in.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = 0;
                auto cl = in.find("Content-Length: ");
                if (cl != std::string::npos && cl < end) length = std::stoul(in.substr(cl + 16));
                if (in.size() >= end + 4 + length) return in.substr(0, end + 4 + length);
            }
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return in;
            in.append(buf, static_cast<size_t>(n));
        }
    }
    static int status(const std::string& reply) { return reply.size() > 12 ? std::atoi(reply.c_str() + 9) : 0; }
    static json body(const std::string& reply) {
        auto end = reply.find("\r\n\r\n");
        return end == std::string::npos ? json() : json::parse(reply.substr(end + 4), nullptr, false);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

std::string chunk(const std::string& data) {
    char head[32];
    std::snprintf(head, sizeof head, "%zx\r\n", data.size());
    return head + data + "\r\n";
}

}  // namespace

TEST_F(StandinTest, AChunkedBodyOverTheLimitIsRefusedWithBoundedMemory) {
    // 64 MB sent chunked to the login path, in ordinary chunks and as one
    // chunk that declares all of it: the stand-in keeps no more than its
    // limit, answers 413 with 1002, and stays up for everyone else.
    const std::string piece(1 << 20, 'a');
    struct Case {
        const char* what;
        bool oneChunk;
    } cases[] = {{"many chunks", false}, {"one chunk", true}};
    for (const auto& c : cases) {
        const long before = peakKb();
        RawConnection raw(server.port());
        ASSERT_TRUE(raw.connected());
        raw.send("POST /hadrixApp/user/api/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
        if (c.oneChunk) raw.send("4000000\r\n");
        for (int i = 0; i < 64; ++i)
            if (!raw.send(c.oneChunk ? piece : chunk(piece))) break;  // the stand-in closed the connection
        std::string reply = raw.reply();
        EXPECT_EQ(RawConnection::status(reply), 413) << c.what;
        EXPECT_EQ(RawConnection::body(reply)["code"], 1002) << c.what;
        EXPECT_LT(peakKb() - before, 24 * 1024) << c.what << ": the body was kept";
    }
    EXPECT_EQ(client->get("strido/security/income/getRate").code(), 0);
}

TEST_F(StandinTest, ABodyAlittleOverTheLimitIsRefusedAndTheConnectionGoesOn) {
    registerUser(*client, "13812345678");
    auto big = client->postRaw("strido/common/commitAdvice", "{\"content\":\"" + std::string(70000, 'a') + "\"}");
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(big.code(), 1002);
    // The same client (and its connection) carries on.
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 0);
}

TEST_F(StandinTest, OverLimitRequestsFollowOneRule) {
    // HTTP 200 for every call the service took, whatever its code; an unknown
    // call 404; what is over a limit or malformed is refused at the HTTP level
    // with the envelope all the same.
    const std::string getRate = "GET /stridoApp/strido/security/income/getRate";
    struct Case {
        const char* what;
        std::string request;
        int status, code;
    } cases[] = {
        {"unsigned call", getRate + " HTTP/1.1\r\nHost: x\r\n\r\n", 200, 1003},
        {"unknown call", "GET /stridoApp/strido/common/nothingHere HTTP/1.1\r\nHost: x\r\n\r\n", 404, 1004},
        {"long URL", getRate + "?x=" + std::string(9000, 'u') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, 1002},
        {"long header", getRate + " HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'h') + "\r\n\r\n", 400, 1001},
        {"other method", "PUT /stridoApp/strido/common/getAd HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 405, 1001},
        {"declared body far over the limit",
         "POST /stridoApp/strido/common/commitAdvice HTTP/1.1\r\nHost: x\r\nContent-Length: 900000000\r\n\r\n", 413, 1002},
        {"body on a GET", getRate + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 400, 1001},
    };
    for (const auto& c : cases) {
        RawConnection raw(server.port());
        ASSERT_TRUE(raw.connected());
        raw.send(c.request);
        std::string reply = raw.reply();
        EXPECT_EQ(RawConnection::status(reply), c.status) << c.what;
        EXPECT_EQ(RawConnection::body(reply)["code"], c.code) << c.what;
        EXPECT_NE(reply.find("application/json"), std::string::npos) << c.what;
    }
}

namespace {

// Reads one request from the connection: its head and a body of
// Content-Length bytes; what came, whole or not.
std::string readRequest(int fd) {
    std::string in;
    char buf[65536];
    for (;;) {
        const auto end = in.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t length = 0;
            const auto cl = in.find("Content-Length: ");
            if (cl != std::string::npos && cl < end) length = std::stoul(in.substr(cl + 16));
            if (in.size() >= end + 4 + length) return in;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return in;
        in.append(buf, static_cast<size_t>(n));
    }
}

void answer(int fd) {
    const std::string body = R"({"code":0,"desc":"","content":null})";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

// A request's method and target.
std::string requestLine(const std::string& request) { return request.substr(0, request.find(" HTTP/1.1\r\n")); }

// Whether the request came with all of the body its Content-Length declares.
bool whole(const std::string& request) {
    const auto end = request.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const auto cl = request.find("Content-Length: ");
    const size_t length = cl != std::string::npos && cl < end ? std::stoul(request.substr(cl + 16)) : 0;
    return request.size() == end + 4 + length;
}

// Answers the one request of each new connection, and keeps it in
// `received`, until `stop` can be read.
void answerNewConnections(int listener, int stop, std::vector<std::string>& received) {
    for (;;) {
        pollfd ready[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 || ready[1].revents != 0) return;
        const int fresh = ::accept(listener, nullptr, nullptr);
        received.push_back(readRequest(fresh));
        answer(fresh);
        ::close(fresh);
    }
}

// The buffers of the connections of a large call: small, and set, so that
// the kernel holds no more of a call the server does not read than a few
// times their size, and the call is quick to send again on a slow machine.
constexpr int kSmallBufferBytes = 16 << 10;

int receiveBufferOf(int fd) {
    int bytes = 0;
    socklen_t length = sizeof bytes;
    ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &length);
    return bytes;
}

}  // namespace

// A call on a kept-alive connection that breaks under it goes again, once,
// on a fresh connection, only where the server cannot have run it: the
// client could not write it whole (the server closed the connection unread
// as the call arrived, as it does one idle for its keep-alive time). A call
// written whole may have been run once its answer fails to come, or comes cut
// off, whatever its method: it is not sent again, and the caller learns of
// the failure. What counts is what reached the server. The client's clock is
// held, so that the connection is kept however long the calls take.
TEST(StandinClientTest, ACallOnAKeptConnectionThatBreaksGoesAgainOnlyWhereTheServerCannotHaveRunIt) {
    // What the server does with the second call, on the kept connection.
    enum class Ending {
        Unread,      // closes the connection as the call's first bytes arrive
        Unanswered,  // reads the whole call and closes the connection
        HeadOnly,    // reads it, sends the status line and headers of a longer answer and closes
    };
    struct Case {
        const char* what;
        std::string kind;  // GET, POST or upload (a POST of a form)
        std::string body;  // "large": more than the connection's buffers hold
        Ending ending;
        size_t received;  // times the call reached the server whole
        bool answered;
    };
    const Case cases[] = {
        {"a GET written whole and closed unread", "GET", "", Ending::Unread, 0, false},
        {"a GET left unanswered", "GET", "", Ending::Unanswered, 1, false},
        {"a GET whose answer is cut off", "GET", "", Ending::HeadOnly, 1, false},
        {"a POST left unanswered", "POST", "{\"amount\":\"1.00\"}", Ending::Unanswered, 1, false},
        {"a POST whose answer is cut off", "POST", "{\"amount\":\"1.00\"}", Ending::HeadOnly, 1, false},
        {"an upload left unanswered", "upload", "jpeg", Ending::Unanswered, 1, false},
        {"a large POST closed unread as it arrives", "POST", "large", Ending::Unread, 1, true},
    };
    for (const auto& c : cases) {
        int port = 0;
        const int listener = testenv::listenOnLoopback(&port);
        ASSERT_GE(listener, 0);
        // The connections it accepts take the listener's receive buffer.
        ASSERT_EQ(::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &kSmallBufferBytes, sizeof kSmallBufferBytes), 0);
        // A large call is more than both buffers hold (the system doubles
        // the size set, for its own keeping) many times over: writing it
        // waits on the server until it reads or closes the connection.
        const std::string body =
            c.body == "large"
                ? "{\"content\":\"" + std::string(8 * (receiveBufferOf(listener) + 2 * kSmallBufferBytes), 'x') + "\"}"
                : c.body;
        int stop[2];
        ASSERT_EQ(::pipe(stop), 0);
        std::vector<std::string> received;
        std::thread server([&] {
            const int kept = ::accept(listener, nullptr, nullptr);
            readRequest(kept);
            answer(kept);
            if (c.ending == Ending::Unread) {
                pollfd next{kept, POLLIN, 0};
                ::poll(&next, 1, 10000);
            } else {
                received.push_back(readRequest(kept));
                if (c.ending == Ending::HeadOnly) {
                    const std::string head =
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n";
                    ::send(kept, head.data(), head.size(), MSG_NOSIGNAL);
                }
            }
            ::close(kept);
            answerNewConnections(listener, stop[0], received);
        });
        Client client(port);
        client.setSendBufferBytes(kSmallBufferBytes);
        const auto held = std::chrono::steady_clock::now();
        client.clock = [held] { return held; };
        EXPECT_EQ(client.get("strido/first").code(), 0) << c.what;
        const Answer second = c.kind == "GET"    ? client.get("strido/second")
                              : c.kind == "POST" ? client.postRaw("strido/second", body)
                                                 : client.upload("strido/second", body);
        EXPECT_EQ(::write(stop[1], "x", 1), 1);
        server.join();
        ::close(listener);
        ::close(stop[0]);
        ::close(stop[1]);
        EXPECT_EQ(received.size(), c.received) << c.what;
        for (const auto& r : received) {
            EXPECT_EQ(requestLine(r), (c.kind == "GET" ? "GET" : "POST") + std::string(" /stridoApp/strido/second"))
                << c.what;
            EXPECT_TRUE(whole(r)) << c.what;
        }
        EXPECT_EQ(second.status, c.answered ? 200 : 0) << c.what;
        if (c.answered) {
            EXPECT_EQ(second.code(), 0) << c.what;
        }
    }
}

// The stand-in closes a connection idle for its keep-alive second; a call
// sent on it just as it does breaks, and a POST then fails. The client sends
// nothing on a connection idle for longer than Client::kLongestIdle: it
// closes it and opens a new one.
TEST(StandinClientTest, AConnectionIdleForLongerThanTheClientKeepsOneIsClosedAndNotUsedAgain) {
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        milliseconds idle;
        bool onNew;
    } cases[] = {
        {"idle for as long as the client keeps one", Client::kLongestIdle, false},
        {"idle a moment longer", Client::kLongestIdle + milliseconds(1), true},
    };
    for (const auto& c : cases) {
        int port = 0;
        const int listener = testenv::listenOnLoopback(&port);
        ASSERT_GE(listener, 0);
        std::string onKept, onNew;
        bool keptClosed = false;
        std::thread server([&] {
            const int kept = ::accept(listener, nullptr, nullptr);
            readRequest(kept);
            answer(kept);
            // The next call comes on the kept connection, or the client ends
            // it and the call comes on a new one.
            pollfd next[2] = {{kept, POLLIN, 0}, {listener, POLLIN, 0}};
            ::poll(next, 2, 10000);
            char peek = 0;
            if ((next[0].revents & POLLIN) != 0 && ::recv(kept, &peek, 1, MSG_PEEK) > 0) {
                onKept = readRequest(kept);
                answer(kept);
            } else {
                const int fresh = ::accept(listener, nullptr, nullptr);
                onNew = readRequest(fresh);
                answer(fresh);
                ::close(fresh);
                pollfd end{kept, POLLIN, 0};
                keptClosed = ::poll(&end, 1, 10000) == 1 && ::recv(kept, &peek, 1, 0) == 0;
            }
            ::close(kept);
        });
        Client client(port);
        auto now = std::chrono::steady_clock::now();
        client.clock = [&now] { return now; };
        EXPECT_EQ(client.get("strido/first").code(), 0) << c.what;
        now += c.idle;
        EXPECT_EQ(client.get("strido/second").code(), 0) << c.what;
        server.join();
        ::close(listener);
        EXPECT_EQ(requestLine(c.onNew ? onNew : onKept), "GET /stridoApp/strido/second") << c.what;
        if (c.onNew) {
            EXPECT_TRUE(keptClosed) << c.what;
        }
    }
}

TEST_F(StandinTest, TextThatIsNotUtf8IsRefused) {
    registerUser(*client, "13812345678");
    httplib::Client plain("127.0.0.1", server.port());
    struct Case {
        const char* what;
        std::string body;
        int code;
    } cases[] = {
        {"stray byte in the body", "{\"nickname\": \"ab\xFF\"}", 1005},
        {"overlong form", "{\"nickname\": \"\xC0\xAF\"}", 1005},
        {"encoded surrogate", "{\"nickname\": \"\xED\xA0\x80\"}", 1005},
        {"Chinese", "{\"nickname\": \"走路王\"}", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(client->postRaw("strido/userInfo/updateNickname", c.body).code(), c.code) << c.what;
    // Percent-escaped in the query string, as a GET carries it.
    EXPECT_EQ(client->get("strido/userInfo/updateNickname", {{"nickname", "\xFF\xFE"}}).code(), 1005);
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").content()["nickName"], "走路王");
}

namespace {

// A login body whose member "deep" nests objects (or arrays) so that the body
// is `depth` levels deep in all; `before` goes in front of it.
std::string nestedLogin(int depth, bool arrays, const std::string& before) {
    std::string deep;
    const int inner = depth - 1;
    if (arrays) {
        deep = std::string(static_cast<size_t>(inner), '[') + std::string(static_cast<size_t>(inner), ']');
    } else {
        for (int i = 1; i < inner; ++i) deep += "{\"a\":";
        deep += "{}" + std::string(static_cast<size_t>(inner - 1), '}');
    }
    return R"({"phone":"13812345678","password":")" + standin::crypto::base64Encode("abc12345") + "\"," + before +
           "\"deep\":" + deep + "}";
}

}  // namespace

TEST_F(StandinTest, ABodyNestedDeeperThanTheLimitIsRefusedBeforeItIsRead) {
    // Deep nesting would cost the stand-in its stack; a body deeper than the
    // limit is refused as bad input, whatever its size, and the stand-in
    // serves on. Brackets inside texts are not nesting.
    registerUser(*client, "13812345678");
    const int limit = 32;  // levels, the outer object counted
    const std::string openers = "\"note\":\"" + std::string(100, '{') + "\\\"" + std::string(100, '[') + "\",";
    const std::string closers = "\"note\":\"" + std::string(100, '}') + std::string(100, ']') + "\",";
    const std::string endsInBackslash = R"("note":"x\\",)";
    struct Case {
        const char* what;
        int depth;
        bool arrays;
        std::string before;
        int code;
    } cases[] = {
        {"objects at the limit", limit, false, "", 0},
        {"arrays at the limit", limit, true, "", 0},
        {"objects one level over", limit + 1, false, "", 1001},
        {"arrays one level over", limit + 1, true, "", 1001},
        {"six thousand levels", 6000, false, "", 1001},
        {"opening brackets and an escaped quote in a text", limit, false, openers, 0},
        {"closing brackets in a text", limit + 1, false, closers, 1001},
        {"a text that ends in a backslash", limit + 1, false, endsInBackslash, 1001},
    };
    for (const auto& c : cases) {
        const std::string body = nestedLogin(c.depth, c.arrays, c.before);
        ASSERT_LT(body.size(), options().maxJsonBody) << c.what;
        auto a = client->postRaw("user/api/login", body);
        EXPECT_EQ(a.status, 200) << c.what;
        EXPECT_EQ(a.code(), c.code) << c.what << ": " << a.body.dump();
        if (c.code != 0) {
            EXPECT_FALSE(a.body.value("desc", "").empty()) << c.what;
        }
    }
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 0);
}

namespace {

// A stand-in that writes its request log.
class StandinRequestLogTest : public StandinTest {
protected:
    standin::Options options() override {
        auto o = StandinTest::options();
        o.requestLog = dataDir + "/requests.log";
        return o;
    }
    std::string logText() {
        std::ifstream in(dataDir + "/requests.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(StandinRequestLogTest, ABodyNestedTooDeepIsLoggedByItsSizeAndRefused) {
    // Six thousand levels: parsed and copied for the log, it would cost a
    // connection's thread its stack. Unsigned, as anyone may send it, and
    // signed, as it reaches the depth check; and to the picture upload, which
    // takes its picture from a part and never reads a plain body (nor asks
    // for a signature).
    registerUser(*client, "13812345678");
    const std::string body = nestedLogin(6000, false, "");
    struct Case {
        const char* what;
        const char* call;
        bool sign;
        int code;
    } cases[] = {
        {"unsigned", "user/api/login", false, 1003},
        {"signed", "user/api/login", true, 1001},
        {"unsigned, to the upload", "strido/userInfo/uploadHeadImg", false, 9902},
    };
    for (const auto& c : cases) {
        int status = 0, replyCode = 0;
        if (c.sign) {
            auto a = client->postRaw(c.call, body);
            status = a.status;
            replyCode = a.code();
        } else {
            RawConnection raw(server.port());
            ASSERT_TRUE(raw.connected());
            const std::string service = std::string(c.call).rfind("strido/", 0) == 0 ? "/stridoApp/" : "/hadrixApp/";
            raw.send("POST " + service + c.call +
                     " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
            const std::string reply = raw.reply();
            status = RawConnection::status(reply);
            replyCode = RawConnection::body(reply).value("code", 0);
        }
        EXPECT_EQ(status, 200) << c.what;
        EXPECT_EQ(replyCode, c.code) << c.what;
    }
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 0);
    // One line a case, the body by its size.
    const std::string log = logText();
    std::map<std::string, int> expected;
    for (const auto& c : cases)
        ++expected[std::string("POST ") + c.call + " {\"<body>\":\"" + std::to_string(body.size()) + " bytes\"}\n"];
    for (const auto& [line, times] : expected) {
        int found = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
        EXPECT_EQ(found, times) << line << log.substr(0, 2000);
    }
}

namespace {

// Keep-alive connections that stay open for long.
class StandinConnectionsTest : public StandinTest {
protected:
    standin::Options options() override {
        auto o = StandinTest::options();
        o.threads = 4;
        o.keepAliveSeconds = 30;
        return o;
    }
};

}  // namespace

TEST_F(StandinConnectionsTest, IdleKeepAliveConnectionsDoNotBlockANewClient) {
    // 64 clients that made a call each and keep their connections open.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(idle.back()->connected());
        idle.back()->send("GET /stridoApp/strido/common/getAd HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(RawConnection::status(idle.back()->reply()), 200);
    }
    Client late(server.port());
    late.setTimeouts(5, 5);
    auto t0 = Clock::now();
    EXPECT_EQ(late.get("strido/security/income/getRate").code(), 0);
    // Far above a normal answer, far below the idle connections' 30 s.
    EXPECT_LT(msSince(t0), 2000);
}

TEST_F(StandinConnectionsTest, StopEndsIdleConnectionsAtOnce) {
    Client open(server.port());
    ASSERT_EQ(open.get("strido/security/income/getRate").code(), 0);
    auto t0 = Clock::now();
    server.stop();
    EXPECT_LT(msSince(t0), 5000);  // not the 30 s of keep-alive
}

TEST_F(StandinTest, ANewConnectionsFirstRequestMayComeWellAfterTheKeepAliveSecond) {
    // A client that connects and is silent for a moment before its first
    // request is answered: the kernel holds a new connection back until its
    // first bytes come, for about 15 s. One silent as long after a request
    // has been answered is closed after the keep-alive second
    // (keepAliveSeconds).
    ASSERT_EQ(options().keepAliveSeconds, 1);
    const std::string request = "GET /stridoApp/strido/common/getAd HTTP/1.1\r\nHost: x\r\n\r\n";
    RawConnection fresh(server.port()), used(server.port());
    ASSERT_TRUE(fresh.connected());
    ASSERT_TRUE(used.connected());
    ASSERT_TRUE(used.send(request));
    ASSERT_EQ(RawConnection::status(used.reply()), 200);
    // A real wait of 1.5 s, which cannot be avoided: the silence has to
    // outlast the server's keep-alive second, which runs on its own clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(fresh.send(request));
    EXPECT_EQ(RawConnection::status(fresh.reply()), 200);
    used.send(request);
    EXPECT_EQ(used.reply(), "") << "the idle keep-alive connection was closed";
}

TEST(StandinStart, AConnectionRightAfterTheStartIsServedAndAStopRightAfterItEnds) {
    for (int i = 0; i < 20; ++i) {
        standin::Server server;
        standin::Options o;
        o.log = [](const std::string&) {};
        server.start(o);
        if (i % 2) {
            Client c(server.port());
            EXPECT_EQ(c.get("strido/common/getAd").code(), 0);
        }
        server.stop();  // returns: the stop is heard even before the server thread accepts
    }
}
