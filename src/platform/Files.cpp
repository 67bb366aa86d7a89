#include "Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "RunLoop.h"

namespace platform::files {

namespace {
std::mutex g_faultMu;
std::map<std::string, int>& readFaults() {
    static std::map<std::string, int> faults;
    return faults;
}

int injectedReadError(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_faultMu);
    auto it = readFaults().find(path);
    return it == readFaults().end() ? 0 : it->second;
}

std::string describe(int error) { return error ? std::strerror(error) : std::string("unknown error"); }

std::string utcStamp(double secondsSince1970) {
    std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// The temporary files of saves under way in this process: a store's first
// read removes only the others, which a death in the middle of a save left.
std::mutex g_writingMu;
std::multiset<std::string>& writing() {
    static std::multiset<std::string> names;
    return names;
}

struct Writing {
    explicit Writing(std::string name) : name(std::move(name)) {
        std::lock_guard<std::mutex> lock(g_writingMu);
        writing().insert(this->name);
    }
    ~Writing() {
        std::lock_guard<std::mutex> lock(g_writingMu);
        writing().erase(writing().find(name));
    }
    std::string name;
};

// A save's temporary file is "<path>.tmp.<process>.<random>".
const char* const temporarySuffix = ".tmp.";

// The folder's entry for a file just renamed into it reaches the disk: until
// then a power cut may bring the folder back as it was before the rename. A
// file system that cannot sync a folder (EINVAL) keeps it as well as it can.
bool syncFolderOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The files in the path's folder whose names are the path's name followed by
// `suffix` and more.
std::vector<std::filesystem::path> filesBeside(const std::string& path, const std::string& suffix) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + suffix;
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

// The first read of a store's file in this process, and the first save of
// any file, clear what a death in the middle of an earlier save left beside
// it.
void clearLeftoversOnce(const std::string& path) {
    static std::mutex mu;
    static std::set<std::string> cleared;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!cleared.insert(path).second) return;
    }
    removeLeftoverTemporaries(path);
}
}  // namespace

bool atomicWrite(const std::string& path, const std::string& bytes, mode_t mode) {
    clearLeftoversOnce(path);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const Writing tmp(path + temporarySuffix + std::to_string(getpid()) + "." + std::to_string(rng()));
    int fd = ::open(tmp.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    if (!writeAll(fd, bytes)) {
        ::close(fd);
        ::unlink(tmp.name.c_str());
        return false;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.name.c_str());
        return false;
    }
    if (::rename(tmp.name.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.name.c_str());
        return false;
    }
    return syncFolderOf(path);
}

std::optional<std::string> readFile(const std::string& path) {
    auto r = readAtMost(path, std::numeric_limits<std::size_t>::max() - 1);
    if (r.status != ReadStatus::Ok) return std::nullopt;
    return std::move(r.bytes);
}

ReadResult readAtMost(const std::string& path, std::size_t maxBytes) {
    clearLeftoversOnce(path);
    ReadResult r;
    if (int injected = injectedReadError(path)) {
        r.status = injected == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        r.error = injected;
        return r;
    }
    // Non-blocking, so that a pipe in the file's place cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.error = errno;
        r.status = r.error == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        ::close(fd);
        r.status = ReadStatus::Unreadable;
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        r.status = ReadStatus::TooLarge;
        r.size = static_cast<unsigned long long>(st.st_size);
        return r;
    }
    // Room for one byte past the size found, which tells a file that grew.
    r.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == r.bytes.size()) {
            if (got > maxBytes) break;
            r.bytes.resize(std::min<std::size_t>(maxBytes + 1, got < 4096 ? 4096 : got * 2));
        }
        ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            ::close(fd);
            r.bytes.clear();
            r.status = ReadStatus::Unreadable;
            return r;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        r.bytes.clear();
        r.status = ReadStatus::TooLarge;
        r.size = got;
        return r;
    }
    r.bytes.resize(got);
    r.status = ReadStatus::Ok;
    return r;
}

namespace {
// A copy set aside with a tag: "<path>.<tag>-<stamp>.<sequence>".
struct Copy {
    std::filesystem::path path;
    unsigned long long sequence = 0;  // 0: named before copies had one
    struct stat st {};
};

// The sequence at the end of a copy's name, after its stamp; 0 when there is none.
unsigned long long sequenceOf(const std::string& name, std::size_t prefixLength) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot < prefixLength || dot + 1 == name.size() || name.size() - dot > 19) return 0;
    unsigned long long n = 0;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return n;
}

std::string asidePrefix(const std::string& tag) { return "." + tag + "-"; }

// The regular files set aside from the path with the tag.
std::vector<Copy> copiesAside(const std::string& path, const std::string& tag) {
    const std::size_t prefixLength = std::filesystem::path(path).filename().string().size() + asidePrefix(tag).size();
    std::vector<Copy> copies;
    for (auto& found : filesBeside(path, asidePrefix(tag))) {
        Copy copy;
        if (::lstat(found.c_str(), &copy.st) != 0 || !S_ISREG(copy.st.st_mode)) continue;
        copy.sequence = sequenceOf(found.filename().string(), prefixLength);
        copy.path = std::move(found);
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The copy set aside with the tag that is this very file (a second link to
// it), if there is one.
std::optional<std::string> sameFileAside(const std::string& path, const std::string& tag) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0) return std::nullopt;
    for (const auto& copy : copiesAside(path, tag))
        if (copy.st.st_ino == file.st_ino && copy.st.st_dev == file.st_dev) return copy.path.string();
    return std::nullopt;
}

// Puts the file under the next name of the tag's copies by `place`, which
// fails with EEXIST when the name it is given is taken. A file already set
// aside under the tag is not placed again: `already` is told its copy.
template <class Place, class Already>
std::optional<std::string> aside(const std::string& path, const std::string& tag, Place place, Already already) {
    if (auto copy = sameFileAside(path, tag)) return already(*copy);
    unsigned long long sequence = 0;
    for (const auto& copy : copiesAside(path, tag)) sequence = std::max(sequence, copy.sequence);
    const std::string base = path + asidePrefix(tag) + utcStamp(RunLoop::main().wallTime()) + ".";
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string target = base + std::to_string(++sequence);
        if (place(target)) return target;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> moveAside(const std::string& path, const std::string& tag) {
    return aside(
        path, tag,
        [&path](const std::string& target) {
            struct stat st {};
            if (::lstat(target.c_str(), &st) == 0) {
                errno = EEXIST;
                return false;
            }
            return ::rename(path.c_str(), target.c_str()) == 0;
        },
        [&path](const std::string& copy) -> std::optional<std::string> {
            if (::unlink(path.c_str()) != 0) return std::nullopt;
            return copy;
        });
}

std::optional<std::string> linkAside(const std::string& path, const std::string& tag) {
    auto linked = aside(
        path, tag, [&path](const std::string& target) { return ::link(path.c_str(), target.c_str()) == 0; },
        [](const std::string& copy) -> std::optional<std::string> { return copy; });
    if (linked && !syncFolderOf(*linked)) {
        ::unlink(linked->c_str());
        return std::nullopt;
    }
    return linked;
}

std::optional<std::string> keepAsideAndReplace(const std::string& path, const std::string& tag,
                                               const std::string& bytes, mode_t mode) {
    const auto copy = linkAside(path, tag);
    if (!copy) return std::nullopt;
    if (atomicWrite(path, bytes, mode)) return copy;
    const int error = errno;
    // The copy goes only while the file it copies is still in place.
    struct stat original {}, kept {};
    if (::stat(path.c_str(), &original) == 0 && ::stat(copy->c_str(), &kept) == 0 &&
        original.st_ino == kept.st_ino && original.st_dev == kept.st_dev)
        ::unlink(copy->c_str());
    errno = error;
    return std::nullopt;
}

void keepNewestAside(const std::string& path, const std::string& tag, std::size_t keep) {
    auto copies = copiesAside(path, tag);
    if (copies.size() <= keep) return;
    // Newest first: by sequence; copies named without one by their change
    // time (a rename or a link changes it), then by name.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.sequence != b.sequence) return a.sequence > b.sequence;
        const auto &x = a.st.st_ctim, &y = b.st.st_ctim;
        if (x.tv_sec != y.tv_sec) return x.tv_sec > y.tv_sec;
        if (x.tv_nsec != y.tv_nsec) return x.tv_nsec > y.tv_nsec;
        return a.path > b.path;
    });
    for (std::size_t i = keep; i < copies.size(); ++i) ::unlink(copies[i].path.c_str());
}

void removeLeftoverTemporaries(const std::string& path) {
    const auto found = filesBeside(path, temporarySuffix);
    std::lock_guard<std::mutex> lock(g_writingMu);
    for (const auto& name : found)
        if (!writing().count(name.string()) && ::unlink(name.c_str()) == 0)
            reportProblem("a save of " + path + " was cut short; its unfinished copy " + name.string() + " is removed");
}

void reportProblem(const std::string& message) {
    static std::mutex mu;
    std::lock_guard<std::mutex> lock(mu);
    std::cerr << "strido: " << message << std::endl;
}

StoreRead readStoreFile(const std::string& path, std::size_t maxBytes, const std::string& what,
                        bool reportUnreadable, const std::optional<std::string>& replacement) {
    StoreRead out;
    ReadResult r = readAtMost(path, maxBytes);
    switch (r.status) {
        case ReadStatus::Ok:
            out.kind = StoreRead::Kind::Bytes;
            out.bytes = std::move(r.bytes);
            break;
        case ReadStatus::Missing:
            out.kind = StoreRead::Kind::Missing;
            break;
        case ReadStatus::Unreadable:
            if (reportUnreadable)
                reportProblem(what + ": " + path + " cannot be read (" + describe(r.error) +
                          "); starting without it, and nothing is written over it until it can be read");
            out.kind = StoreRead::Kind::Unreadable;
            break;
        case ReadStatus::TooLarge:
            out.setAside = setAsideSpoiled(path, what,
                                           "larger than " + std::to_string(maxBytes) + " bytes (" +
                                               std::to_string(r.size) + ")",
                                           replacement);
            out.kind = out.setAside ? StoreRead::Kind::Missing : StoreRead::Kind::Unreadable;
            break;
    }
    return out;
}

bool setAsideSpoiled(const std::string& path, const std::string& what, const std::string& reason,
                     const std::optional<std::string>& replacement) {
    static const std::string tag = "corrupt";
    const auto aside = replacement ? keepAsideAndReplace(path, tag, *replacement) : moveAside(path, tag);
    if (!aside) {
        reportProblem(what + ": " + path + " is " + reason + " and could not be set aside (" + describe(errno) +
                      "); nothing is written over it");
        return false;
    }
    keepNewestAside(path, tag);
    reportProblem(what + ": " + path + " is " + reason + "; kept as " + *aside + ", starting afresh");
    return true;
}

std::optional<nlohmann::json> parseStoreObject(const std::string& bytes) {
    bool tooDeep = false;
    // Values nested too deep are dropped as they are met, so they are never built.
    auto guard = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (depth > kMaxStoreNesting && (event == nlohmann::json::parse_event_t::object_start ||
                                         event == nlohmann::json::parse_event_t::array_start)) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    auto parsed = nlohmann::json::parse(bytes, guard, /*allow_exceptions*/ false);
    if (tooDeep || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string storeBytes(const nlohmann::json& values) {
    return values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace testing {
void setReadError(const std::string& path, int error) {
    std::lock_guard<std::mutex> lock(g_faultMu);
    readFaults()[path] = error;
}
void clearReadErrors() {
    std::lock_guard<std::mutex> lock(g_faultMu);
    readFaults().clear();
}
}  // namespace testing

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool removeFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool ensureDir(const std::string& path, mode_t mode) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!std::filesystem::is_directory(path, ec)) return false;
    ::chmod(path.c_str(), mode);
    return true;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace platform::files
