#pragma once
// File helpers: atomic writes (temporary file, fsync, rename) and safe reads.

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::files {

bool atomicWrite(const std::string& path, const std::string& bytes, mode_t mode = 0600);
std::optional<std::string> readFile(const std::string& path);
bool exists(const std::string& path);
bool removeFile(const std::string& path);
// Creates the folder and its parents; the last one gets the given mode.
bool ensureDir(const std::string& path, mode_t mode = 0700);
std::string join(const std::string& dir, const std::string& name);

}  // namespace platform::files
