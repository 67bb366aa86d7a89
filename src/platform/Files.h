#pragma once
// File helpers: atomic writes (temporary file, fsync, rename, fsync of the
// folder) and safe reads, and what the stores (user record, user defaults,
// keychain) share when their file is missing, unreadable, too large or
// spoiled.

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace platform::files {

// The first save of a path in a process removes the temporary files an
// interrupted save of it left (removeLeftoverTemporaries).
bool atomicWrite(const std::string& path, const std::string& bytes, mode_t mode = 0600);
std::optional<std::string> readFile(const std::string& path);
bool exists(const std::string& path);
bool removeFile(const std::string& path);
// Creates the folder and its parents; the last one gets the given mode.
bool ensureDir(const std::string& path, mode_t mode = 0700);
std::string join(const std::string& dir, const std::string& name);

// ---- reading a bounded file ---------------------------------------------------

enum class ReadStatus {
    Ok,          // bytes holds the whole file
    Missing,     // there is no file at the path
    Unreadable,  // something is there but cannot be read (permissions, not a file, I/O error)
    TooLarge,    // a regular file larger than the limit (nothing of it is read)
};
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    int error = 0;            // errno of an unreadable file
    unsigned long long size = 0;  // size of a file found too large
};
// Reads a whole regular file of at most maxBytes.
ReadResult readAtMost(const std::string& path, std::size_t maxBytes);

// Renames the file to "<path>.<tag>-<UTC time of the phone's clock>" (a
// counter is added when that name is taken); the new path, or none when it
// could not be moved.
std::optional<std::string> moveAside(const std::string& path, const std::string& tag);
// The same name for a second link to the file, which stays where it is: a
// copy kept aside without a moment when the path is empty. None when it
// could not be made.
std::optional<std::string> linkAside(const std::string& path, const std::string& tag);
// Of the copies set aside with the tag, the `keep` set aside last stay; the
// others are removed.
void keepNewestAside(const std::string& path, const std::string& tag, std::size_t keep);
// Removes the temporary files of atomicWrite saves of this path that are not
// under way in this process (a death in the middle of a save left them).
void removeLeftoverTemporaries(const std::string& path);

// One line on stderr: "strido: <message>".
void reportProblem(const std::string& message);

// ---- a store's file -------------------------------------------------------
// A store never writes over a file it could not read, and moves a spoiled one
// aside (kept, with a time stamp in its name) before a fresh one is written.

struct StoreRead {
    enum class Kind {
        Missing,     // no file (or a spoiled one, now moved aside): start empty, writes are fine
        Bytes,       // the file's bytes, to be decoded by the store
        Unreadable,  // start empty, and write nothing over the file (reported)
    };
    Kind kind = Kind::Missing;
    std::string bytes;
    // Missing because the file was spoiled (over its size) and has just been
    // moved aside: what it held is lost, not never set.
    bool setAside = false;
};
// Reads a store's file; `what` names the store in reports ("user defaults").
// The first read of a path in a process removes the temporary files an
// interrupted save left (removeLeftoverTemporaries).
// A file over maxBytes counts as spoiled: moved aside and reported (and, when
// it cannot be moved, Unreadable). An unreadable file is reported unless the
// store is only checking again on a file it already reported.
StoreRead readStoreFile(const std::string& path, std::size_t maxBytes, const std::string& what,
                        bool reportUnreadable = true);
// A store file whose bytes do not decode: moved aside and reported. False
// when it could not be moved, and then the store must not write over it.
bool setAsideSpoiled(const std::string& path, const std::string& what, const std::string& reason);

// The JSON object a store file holds; none when the bytes are not a JSON
// object, or nest deeper than kMaxStoreNesting (copying or writing such a
// value would exhaust the stack).
inline constexpr int kMaxStoreNesting = 64;
std::optional<nlohmann::json> parseStoreObject(const std::string& bytes);
// A store's values as the bytes of its file. Text that is not valid UTF-8 is
// written with replacement characters rather than failing the write.
std::string storeBytes(const nlohmann::json& values);

// ---- tests ----------------------------------------------------------------
namespace testing {
// Reads of this exact path fail with this errno, as a file without read
// permission would (tests run as root, who may read any file).
void setReadError(const std::string& path, int error);
void clearReadErrors();
}  // namespace testing

}  // namespace platform::files
