#include "Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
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

bool writeAll(int fd, std::string_view bytes) {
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

// True the first time a path is given to it in this process.
class FirstTime {
public:
    bool operator()(const std::string& path) {
        std::lock_guard<std::mutex> lock(mu_);
        return seen_.insert(path).second;
    }

private:
    std::mutex mu_;
    std::set<std::string> seen_;
};

// The first read of a path in this process, and its first save, clear what a
// death in the middle of an earlier save left beside it.
void clearLeftoversOnce(const std::string& path) {
    static FirstTime first;
    if (first(path)) removeLeftoverTemporaries(path);
}

// A file written through a temporary one beside `path`: `fill` writes the
// bytes, which are synced before the temporary file takes the name `target`
// (the path itself, or the name of a copy, which must then be free: else
// false with EEXIST). A death on the way leaves the temporary file to the
// path's next first read or save. errno tells why it failed.
template <class Fill>
bool writeThroughTemporary(const std::string& path, const std::string& target, bool replace, mode_t mode, Fill fill) {
    clearLeftoversOnce(path);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const Writing tmp(path + temporarySuffix + std::to_string(getpid()) + "." + std::to_string(rng()));
    const auto fail = [&tmp] {
        const int error = errno;
        ::unlink(tmp.name.c_str());
        errno = error;
        return false;
    };
    int fd = ::open(tmp.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    const bool written = fill(fd) && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) errno = error;
    if (!written || !closed) return fail();
    struct stat st {};
    if (!replace && ::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return fail();
    }
    if (::rename(tmp.name.c_str(), target.c_str()) != 0) return fail();
    return syncFolderOf(target);
}

// Writes the rest of the file open as `from` to `to`.
bool copyAll(int from, int to) {
    char buffer[64 << 10];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!writeAll(to, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
    }
}

// Whether the two regular files hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    if (!fs::is_regular_file(a, ea) || !fs::is_regular_file(b, eb) || fs::file_size(a, ea) != fs::file_size(b, eb) ||
        ea || eb)
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return x && y && std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {});
}
}  // namespace

bool atomicWrite(const std::string& path, const std::string& bytes, mode_t mode) {
    return writeThroughTemporary(path, path, /*replace*/ true, mode, [&bytes](int fd) { return writeAll(fd, bytes); });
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
    // The sequence's digits without leading zeros; "" when the name has none
    // (named before copies had one).
    std::string sequence;
    struct stat st {};
};

// The sequence at the end of a copy's name, after its stamp. Kept as its
// digits, however many, so that no number in a name lying beside can
// overflow and put the store's own copies out of order.
std::string sequenceOf(const std::string& name, std::size_t prefixLength) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot < prefixLength) return "";
    std::string digits = name.substr(dot + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return "";
    digits.erase(0, digits.find_first_not_of('0'));
    return digits;
}

// Whether sequence a comes after b ("" before any).
bool after(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// The sequence one past the given one.
std::string nextSequence(std::string sequence) {
    for (auto i = sequence.size(); i-- > 0;) {
        if (sequence[i] != '9') {
            ++sequence[i];
            return sequence;
        }
        sequence[i] = '0';
    }
    return "1" + sequence;
}

std::string asidePrefix(const std::string& tag) { return "." + tag + "-"; }

// The regular files set aside from the path with the tag, the one set aside
// last first: by sequence; copies named without one by their change time (a
// rename or a link changes it), then by name.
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
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.sequence != b.sequence) return after(a.sequence, b.sequence);
        const auto &x = a.st.st_ctim, &y = b.st.st_ctim;
        if (x.tv_sec != y.tv_sec) return x.tv_sec > y.tv_sec;
        if (x.tv_nsec != y.tv_nsec) return x.tv_nsec > y.tv_nsec;
        return a.path > b.path;
    });
    return copies;
}

// The copy set aside with the tag that is this very file (a second link to
// it), or, with `orItsBytes`, the copy set aside last when it holds the
// file's bytes (a copy of them, where the file system makes no second link),
// if there is one: what a step cut short left.
std::optional<std::string> alreadyAside(const std::string& path, const std::string& tag, bool orItsBytes) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0) return std::nullopt;
    const auto copies = copiesAside(path, tag);
    for (const auto& copy : copies)
        if (copy.st.st_ino == file.st_ino && copy.st.st_dev == file.st_dev) return copy.path.string();
    if (orItsBytes && !copies.empty() && sameBytes(path, copies.front().path.string()))
        return copies.front().path.string();
    return std::nullopt;
}

// Puts the file under the next name of the tag's copies by `place`, which
// fails with EEXIST when the name it is given is taken. A file already set
// aside under the tag is not placed again: `already` is told its copy.
template <class Place, class Already>
std::optional<std::string> aside(const std::string& path, const std::string& tag, bool orItsBytes, Place place,
                                 Already already) {
    if (auto copy = alreadyAside(path, tag, orItsBytes)) return already(*copy);
    const auto copies = copiesAside(path, tag);
    std::string sequence = copies.empty() ? "" : copies.front().sequence;
    const std::string base = path + asidePrefix(tag) + utcStamp(RunLoop::main().wallTime()) + ".";
    for (int tries = 0; tries < 1000; ++tries) {
        sequence = nextSequence(sequence);
        const std::string target = base + sequence;
        if (place(target)) return target;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// A copy of the file's bytes under the name `target`, written and synced
// under a save's temporary name first, so that a copy under its own name is
// always whole.
bool copyTo(const std::string& path, const std::string& target) {
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) return false;
    struct stat st {};
    const bool regular = ::fstat(from, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) errno = EINVAL;
    const bool copied = regular && writeThroughTemporary(path, target, /*replace*/ false, 0600,
                                                         [from](int to) { return copyAll(from, to); });
    const int error = errno;
    ::close(from);
    errno = error;
    return copied;
}
}  // namespace

std::optional<std::string> moveAside(const std::string& path, const std::string& tag) {
    return aside(
        path, tag, /*orItsBytes*/ false,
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
    auto kept = aside(
        path, tag, /*orItsBytes*/ true,
        [&path](const std::string& target) {
            if (::link(path.c_str(), target.c_str()) == 0) {
                if (syncFolderOf(target)) return true;
                const int error = errno;
                ::unlink(target.c_str());
                errno = error;
                return false;
            }
            // Where no second link can be made (a file system without
            // them, or a file at its most links), a copy of the bytes.
            return errno != EEXIST && copyTo(path, target);
        },
        [](const std::string& copy) -> std::optional<std::string> { return copy; });
    return kept;
}

std::optional<std::string> keepAsideAndReplace(const std::string& path, const std::string& tag,
                                               const std::string& bytes, mode_t mode) {
    struct stat before {};
    const bool found = ::stat(path.c_str(), &before) == 0;
    const auto copy = linkAside(path, tag);
    if (!copy) return std::nullopt;
    if (atomicWrite(path, bytes, mode)) return copy;
    const int error = errno;
    // The copy made for it goes only while the file it copies is still in place.
    struct stat now {};
    if (found && ::stat(path.c_str(), &now) == 0 && now.st_ino == before.st_ino && now.st_dev == before.st_dev)
        ::unlink(copy->c_str());
    errno = error;
    return std::nullopt;
}

void keepNewestAside(const std::string& path, const std::string& tag, std::size_t keep) {
    const auto copies = copiesAside(path, tag);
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
    // A death between setting a copy aside and removing the oldest left one
    // too many: the store's first read in a process keeps its last ones.
    static FirstTime first;
    if (first(path))
        for (const char* tag : {kSpoiledTag, kKeptTag}) keepNewestAside(path, tag);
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
    const auto aside = replacement ? keepAsideAndReplace(path, kSpoiledTag, *replacement) : moveAside(path, kSpoiledTag);
    if (!aside) {
        reportProblem(what + ": " + path + " is " + reason + " and could not be set aside (" + describe(errno) +
                      "); nothing is written over it");
        return false;
    }
    keepNewestAside(path, kSpoiledTag);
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
