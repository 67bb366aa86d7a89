// The start: a stand-in whose port is open is ready. The port opens only once
// the seed data is in, so a login made the moment it opens is answered as the
// data says, whether the stand-in runs in-process or as a program of its own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Crypto.h"
#include "QuietStandin.h"
#include "StandinClient.h"

extern char** environ;

using namespace standintest;

namespace {

using Clock = std::chrono::steady_clock;

// A loopback port that nothing listens on right now.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        a.sin_port = 0;
    ::close(fd);
    return ntohs(a.sin_port);
}

// Knocks on the port until it takes a connection and logs in, with that
// connection's first request, the demo user whose account is opened last (a
// friend of the first). No answer at all (status 0) when the port never
// opened before `until` held.
Answer loginTheMomentItOpens(int port, const std::function<bool()>& until) {
    Client c(port);
    c.setTimeouts(1, 30);
    const json login = {{"phone", "13900000004"}, {"password", standin::crypto::base64Encode("abc12345")}};
    for (;;) {
        Answer a = c.post("user/api/login", login);
        if (a.status != 0 || until()) return a;
    }
}

// In-process starts are quick and the moment between taking the port and
// being ready is short: many starts. The program hashes the demo passwords
// at full strength, which takes a while: a few starts.
constexpr int kStarts = 20;
constexpr int kProgramStarts = 3;

}  // namespace

TEST(StandinStart, ASeededStandInTakesALoginTheMomentItsPortOpens) {
    for (int i = 0; i < kStarts; ++i) {
        standin::Options o = testsupport::quietStandinOptions();
        o.seed = true;
        o.port = freePort();
        ASSERT_NE(o.port, 0);
        standin::Server server;
        std::atomic<bool> started{false}, failed{false};
        std::string url;
        // Started on a thread of its own, as the simulator does, while this
        // one knocks.
        std::thread starting([&] {
            try {
                url = server.start(o);
            } catch (const std::exception&) {
                failed = true;
            }
            started = true;
        });
        auto a = loginTheMomentItOpens(o.port, [&] { return failed.load(); });
        starting.join();
        ASSERT_FALSE(failed) << "start " << i;
        EXPECT_EQ(a.status, 200) << "start " << i;
        EXPECT_EQ(a.code(), 0) << "start " << i << ": " << a.body.dump();
        EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(o.port));
        server.stop();
    }
}

TEST(StandinStart, TheProgramTakesALoginTheMomentItsPortOpensAndPrintsItsAddress) {
    for (int i = 0; i < kProgramStarts; ++i) {
        const int port = freePort();
        ASSERT_NE(port, 0);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, out[1]);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string portText = std::to_string(port);
        const char* args[] = {STANDIN_PROGRAM, "--seed", "--port", portText.c_str(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, STANDIN_PROGRAM, &fa, nullptr, const_cast<char**>(args), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ASSERT_EQ(spawned, 0);

        // The program has ended (a failed start) or a minute has gone by.
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        int status = 0;
        bool ended = false;
        auto a = loginTheMomentItOpens(port, [&] {
            ended = ended || ::waitpid(pid, &status, WNOHANG) == pid;
            return ended || Clock::now() > giveUp;
        });
        EXPECT_EQ(a.status, 200) << "start " << i;
        EXPECT_EQ(a.code(), 0) << "start " << i << ": " << a.body.dump();

        // Its first line is its address, printed when it is ready.
        std::string printed;
        pollfd p{out[0], POLLIN, 0};
        while (printed.find('\n') == std::string::npos && ::poll(&p, 1, 10000) == 1) {
            char buf[256];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            printed.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        EXPECT_EQ(printed, "http://127.0.0.1:" + portText + "\n") << "start " << i;

        if (!ended) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start " << i;
    }
}

// The start in two steps: the port listens before the data is in, and a login
// made in between waits and is answered as the data (the caller's own users
// too) says, never refused.
TEST(StandinStart, ALoginMadeBeforeTheDataIsInWaitsAndIsAnsweredAsTheDataSays) {
    for (int i = 0; i < kStarts; ++i) {
        standin::Options o = testsupport::quietStandinOptions();
        o.seed = true;
        standin::Server server;
        const std::string url = server.open(o);
        ASSERT_EQ(url, "http://127.0.0.1:" + std::to_string(server.port()));
        std::atomic<bool> asked{false};
        Answer a;
        std::thread login([&] {
            Client c(server.port());
            c.setTimeouts(1, 30);
            asked = true;
            a = c.post("user/api/login", {{"phone", "13800000006"}, {"password", standin::crypto::base64Encode("abc12345")}});
        });
        std::thread readying([&] {
            server.ready([&] {
                while (!asked) std::this_thread::yield();
                // The login is on its way while the data is going in.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                standin::Server::SeedUser walker{"13800000006", "abc12345", "", 0, false, "walker"};
                server.seedUser(walker);
            });
        });
        login.join();
        readying.join();
        EXPECT_EQ(a.status, 200) << "start " << i;
        EXPECT_EQ(a.code(), 0) << "start " << i << ": " << a.body.dump();
        server.stop();
    }
}

// A stand-in that listened but never got ready closes its port.
TEST(StandinStart, AStandInThatCannotGetReadyClosesItsPort) {
    standin::Options o = testsupport::quietStandinOptions();
    o.dbPath = "/nonexistent-folder/standin.sqlite";
    standin::Server server;
    server.open(o);
    const int port = server.port();
    EXPECT_THROW(server.ready(), std::runtime_error);
    Client c(port);
    c.setTimeouts(1, 2);
    EXPECT_EQ(c.post("user/api/login", {{"phone", "13800000006"}, {"password", "x"}}).status, 0);
}
