// A launch that finds the keychain damaged (an item of the wrong kind to drop,
// or a file spoiled as a whole to set aside) is killed at each rename, link
// and unlink it makes, one death a play, as a phone's app may die at any
// moment: the next launch still has the record's device id, in the record and
// in the keychain, and the items the damage spared; the copies set aside are
// the three set aside last, the damaged file's among them; and nothing that
// the interrupted launch wrote beside the files outlives it. The same on a
// file system that makes no second link to a file.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/Keychain.h"
#include "platform/Sandbox.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program and gives its wait status (-1: it could not be started).
// The child's leak check is off: it cannot run under a tracer.
int run(const std::vector<std::string>& args) {
    std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("ASAN_OPTIONS=")) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string textOf(const std::string& path) { return platform::files::readFile(path).value_or(""); }

// The files under the folder whose names hold the piece.
std::vector<std::string> filesNamed(const std::string& dir, const std::string& piece) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(piece) != std::string::npos) found.push_back(e.path().string());
    return found;
}

}  // namespace

class KeychainDeathTest : public StoreTest {
protected:
    // Plays the deaths; `links`: whether the file system makes second links.
    void playDeaths(bool links);
};

TEST_F(KeychainDeathTest, ADeathAtAnyStepOfAKeychainMendOrSetAsideLosesNothing) { playDeaths(true); }

// Where no second link can be made (link fails with EPERM), the damaged file
// is copied aside instead.
TEST_F(KeychainDeathTest, OnAFileSystemWithoutSecondLinksADeathAtAnyStepLosesNothing) { playDeaths(false); }

void KeychainDeathTest::playDeaths(bool links) {
    ASSERT_EQ(run({"strace", "-V"}), 0) << "strace is needed (scripts/setup.sh installs it)";
    const std::string recordId = "6F9619FF-8B86-D011-B42D-00C04FC964FF", digest = "pbkdf2-sha256$1$00$00";
    const std::string group = keychainGroup();
    struct Case {
        const char* damage;
        std::function<std::string(nlohmann::json items)> spoil;  // the keychain file's bytes from its items
        bool digestSpared;
    };
    const Case cases[] = {
        {"an item of the wrong kind",
         [](nlohmann::json items) {
             items[""]["note"] = 7;
             return items.dump();
         },
         true},
        {"the device id of the wrong kind",
         [&group](nlohmann::json items) {
             items[group]["UUID"] = 7;
             return items.dump();
         },
         true},
        {"half a file", [](const nlohmann::json& items) { return items.dump().substr(0, items.dump().size() / 2); },
         false},
        {"not JSON", [](const nlohmann::json&) { return std::string("bplist00\x01\x02\xff", 11); }, false},
        {"over its size",
         [](const nlohmann::json& items) {
             return items.dump() + std::string(platform::Keychain::kMaxFileBytes, ' ');
         },
         false},
    };
    // Copies an earlier launch set aside: the oldest goes when this one's is set aside.
    const std::vector<std::string> earlier = {"{\"copy\": 1", "{\"copy\": 2", "{\"copy\": 3"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.damage) + (links ? "" : ", on a file system without second links"));
        const std::string base = dataDir + "/base", phone = dataDir + "/phone";
        fs::remove_all(base);

        // A phone with a record, its device id and a gesture in the
        // keychain, three copies set aside before, and the keychain damaged.
        platform::Sandbox::setRoot(base);
        shared().update([](VNUserModel::Fields& f) { f = fullRecord(); });
        shared().setUUIDString(recordId);
        VNUserModel::saveLoginUserInfo();
        ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", recordId, group));
        ASSERT_TRUE(platform::Keychain::setGenericPassword("strido.gesture.digest", digest));
        const std::string keychain = platform::Sandbox::keychainDir() + "/items.json";
        for (std::size_t i = 0; i < earlier.size(); ++i)
            ASSERT_TRUE(platform::files::atomicWrite(
                keychain + ".corrupt-20250101T000000Z." + std::to_string(i + 1), earlier[i]));
        const std::string damaged = c.spoil(nlohmann::json::parse(textOf(keychain)));
        ASSERT_TRUE(platform::files::atomicWrite(keychain, damaged));
        std::vector<std::string> lastThree = {earlier[1], earlier[2], damaged};
        std::sort(lastThree.begin(), lastThree.end());
        const std::string record = fs::relative(stateFile(), base).string();
        const std::string recordBytes = textOf(stateFile());
        platform::Sandbox::setRoot(dataDir + "/unused");

        // A launch: killed at the n-th such call (none: not killed),
        // and with every link refused where there are none.
        const auto launch = [&](const std::string& call, int n) {
            if (call.empty() && links) return run({STORE_LAUNCH_CHILD, phone});
            std::vector<std::string> args = {"strace", "-f", "-qq", "-o", "/dev/null",
                                             "-e", "trace=link,linkat" + (call.empty() ? "" : "," + call)};
            if (!call.empty()) args.insert(args.end(), {"-e", "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)});
            if (!links) args.insert(args.end(), {"-e", "inject=link,linkat:error=EPERM"});
            args.insert(args.end(), {STORE_LAUNCH_CHILD, phone});
            return run(args);
        };
        const auto freshPhone = [&] {
            fs::remove_all(phone);
            fs::copy(base, phone, fs::copy_options::recursive);
        };
        // What the phone has after the next launch.
        const auto nothingLost = [&] {
            ASSERT_EQ(launch("", 0), 0);
            const auto after = nlohmann::json::parse(textOf(phone + "/keychain/items.json"), nullptr, false);
            ASSERT_TRUE(after.is_object());
            EXPECT_EQ(after.value(group, nlohmann::json::object()).value("UUID", ""), recordId);
            if (c.digestSpared) {
                EXPECT_EQ(after[""].value("strido.gesture.digest", ""), digest);
            }
            EXPECT_FALSE(after.value("", nlohmann::json::object()).contains("note"));
            EXPECT_EQ(textOf(phone + "/" + record), recordBytes);
            EXPECT_EQ(filesNamed(phone, ".sound"), std::vector<std::string>{});
            EXPECT_EQ(filesNamed(phone, ".tmp."), std::vector<std::string>{});
            EXPECT_EQ(asideBytes(phone + "/keychain/items.json"), lastThree);
        };

        // Not killed, and then killed at each step.
        freshPhone();
        ASSERT_EQ(launch("", 0), 0);
        nothingLost();
        int deaths = 0;
        for (const char* call : {"rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat"}) {
            if (!links && std::string(call).starts_with("link")) continue;
            for (int n = 1; n <= 40; ++n) {
                SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(n));
                freshPhone();
                const int status = launch(call, n);
                if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
                    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                    break;  // the launch got past its n-th such call
                }
                ++deaths;
                nothingLost();
            }
        }
        // The damage's own steps are among those played: the copy set
        // aside, what takes the file's place, the oldest copy removed.
        EXPECT_GE(deaths, 3);
    }
}
