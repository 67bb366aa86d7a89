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
// The whole file (readAtMost without a limit).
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
// Reads a whole regular file of at most maxBytes. The first read of a path in
// a process removes the temporary files an interrupted save of it left
// (removeLeftoverTemporaries).
ReadResult readAtMost(const std::string& path, std::size_t maxBytes);

// Copies set aside are named "<path>.<tag>-<UTC time of the phone's
// clock>.<sequence>": the sequence, one past the highest of the tag's copies
// there, orders them (a copy's times change with its links, and a freed name
// may be taken again). A sequence is read as its digits, however many, so
// none overflows. Copies named before sequences were (no ".<n>") come first,
// by their change time.
//
// The tags of the stores' copies: a file spoiled, and a file the store could
// not read when it started and that reads again before it writes.
inline constexpr const char* kSpoiledTag = "corrupt";
inline constexpr const char* kKeptTag = "kept";

// Renames the file aside; the new path, or none when it could not be moved.
// A file already set aside under the tag (a second link to it left by a step
// cut short) is not set aside again: its name there is given, and the path
// is only unlinked.
std::optional<std::string> moveAside(const std::string& path, const std::string& tag);
// The same, by a second link to the file, which stays where it is: a copy
// kept aside without a moment when the path is empty. Where no second link
// can be made (a file system without them), a copy of the bytes, written and
// synced under a save's temporary name and then renamed to the copy's. A
// file already set aside under the tag (a second link to it, or the copy set
// aside last holding its bytes) keeps the copy it has. None when it could not
// be made.
std::optional<std::string> linkAside(const std::string& path, const std::string& tag);
// Keeps the file aside (linkAside) and puts `bytes` in its place in one
// rename (atomicWrite), so that the path holds the one or the other at every
// moment. The copy's path, or none when the file could not be kept aside or
// replaced: then it is where it was, and the copy made for it is removed.
std::optional<std::string> keepAsideAndReplace(const std::string& path, const std::string& tag,
                                               const std::string& bytes, mode_t mode = 0600);
// How many copies set aside with one tag a store keeps: its last ones.
inline constexpr std::size_t kKeptAside = 3;
// Of the copies set aside with the tag, the `keep` set aside last stay; the
// others are removed.
void keepNewestAside(const std::string& path, const std::string& tag, std::size_t keep = kKeptAside);
// Removes the temporary files of atomicWrite saves of this path that are not
// under way in this process (a death in the middle of a save left them).
void removeLeftoverTemporaries(const std::string& path);

// One line on stderr: "strido: <message>".
void reportProblem(const std::string& message);

// ---- a store's file -------------------------------------------------------
// A store never writes over a file it could not read, and sets a spoiled one
// aside (kept, with a time stamp and a sequence in its name; the kKeptAside
// set aside last stay) before a fresh one is written.

struct StoreRead {
    enum class Kind {
        Missing,     // no file (or a spoiled one, now set aside): start empty, writes are fine
        Bytes,       // the file's bytes, to be decoded by the store
        Unreadable,  // start empty, and write nothing over the file (reported)
    };
    Kind kind = Kind::Missing;
    std::string bytes;
    // Missing because the file was spoiled (over its size) and has just been
    // set aside: what it held is lost, not never set.
    bool setAside = false;
};
// Reads a store's file; `what` names the store in reports ("user defaults").
// The first read of a path in a process removes the temporary files an
// interrupted save left (removeLeftoverTemporaries), and keeps only the
// kKeptAside copies set aside last of each of the stores' tags (a death
// after a copy was set aside and before the oldest was removed left one too
// many).
// A file over maxBytes counts as spoiled: set aside as setAsideSpoiled does
// (with the replacement, when there is one) and reported; when it cannot be,
// Unreadable. An unreadable file is reported unless the store is only
// checking again on a file it already reported.
StoreRead readStoreFile(const std::string& path, std::size_t maxBytes, const std::string& what,
                        bool reportUnreadable = true, const std::optional<std::string>& replacement = std::nullopt);
// A store file whose bytes do not decode: set aside with kSpoiledTag and
// reported, the kKeptAside copies set aside last kept. Without a
// replacement the file is moved aside and the path stays empty until the
// store writes a fresh one; with one, the file is kept aside by a second link
// and the replacement takes its place in one rename (keepAsideAndReplace),
// for a store whose file must say, whenever the process dies, that it was
// damaged. False when it could not be set aside, and then the store must not
// write over it.
bool setAsideSpoiled(const std::string& path, const std::string& what, const std::string& reason,
                     const std::optional<std::string>& replacement = std::nullopt);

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
