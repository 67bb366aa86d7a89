/*
 * Runs the simulator binary as a child process for the tests. runSim builds argv from the build's
 * simulator path and the caller's arguments, and merges the caller's environment over the
 * inherited one. It spawns the child with stdin from /dev/null and stdout and stderr going to
 * files in a fresh temporary directory, and kills the child if it outlives the timeout. It returns
 * the exit code and both outputs, then removes the directory. sanitizerReport picks a sanitizer
 * excerpt out of that stderr.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestEnv.h"

extern char** environ;

namespace simtest {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

SimRun runSim(const std::vector<std::string>& args, const std::vector<std::string>& environment, int timeoutSeconds) {
    SimRun run;
    const std::string dir = testenv::makeTempDir("strido-sim-run");
    const std::string outPath = dir + "/out", errPath = dir + "/err";
    // argStore owns the strings whose data() pointers argv holds, so it must stay alive until
    // posix_spawn returns; argv[0] is the binary's path.
    std::vector<std::string> argStore = {STRIDO_SIM_PATH};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The caller's entries replace the inherited ones of the same name.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envStore = environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // For example a caller's "X=1" drops an inherited "X=0"; the caller's entries come first
        // in the child's environment.
        for (const auto& own : environment) replaced = replaced || nameOf(own) == nameOf(entry);
        if (!replaced) envStore.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned == 0) {
        // A run that hangs is ended, and reported as ended by its signal.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        pollfd ended{pidfd, POLLIN, 0};
        if (pidfd >= 0 && ::poll(&ended, 1, timeoutSeconds * 1000) == 0) ::kill(pid, SIGKILL);
        if (pidfd >= 0) ::close(pidfd);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A normal exit gives its status; a signal gives 128 plus its number, so a child killed by
        // the timeout reports 137.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    // The output files are read even when the spawn failed; files that were never created read as
    // empty.
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    testenv::removeTree(dir);
    return run;
}

// Markers are tried in this order, and the first one found anywhere in the text wins; up to 2000
// characters from that point are returned, or an empty string when none appear.
std::string sanitizerReport(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer"}) {
        const auto at = err.find(mark);
        if (at != std::string::npos) return err.substr(at, 2000);
    }
    return {};
}

}  // namespace simtest
