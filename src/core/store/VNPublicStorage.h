#pragma once
// The app's local storage: the user record's archive file and the cache of
// head images in the documents folder. One shared instance (newInstance).

#include <optional>
#include <string>

class VNUserModel;

// The record's archive file in the documents folder.
inline constexpr const char* kUserRecordFileName = "Strido.iAPP.state";

class VNPublicStorage {
public:
    static VNPublicStorage& newInstance();

    // Keyed-archives the record to the record's file (atomic, mode 0600);
    // false when the write failed.
    bool archiverDataWithObject(const VNUserModel& record);
    // The record read back from the record's file; none when the file is
    // missing or is not an archive document.
    std::optional<VNUserModel> unArchiverDataWithKey();

    // The documents folder joined with the record's file name.
    std::string stateFile() const;
    // The caches folder joined with "image".
    std::string getCacheDirectory() const;

    // Writes the encoded PNG bytes, atomically, into the documents folder
    // under the cache name of the URL (see headImageFileName); false when the
    // URL gives no safe name or the write failed.
    bool saveImageWithName(const std::string& pngBytes, const std::string& url);

    // The cache file name of a head image: the last "/"-separated part of
    // its URL, made safe: control characters become "_", a name longer than
    // a file name may be is replaced by a digest of it (keeping a short
    // extension), and empty, ".", ".." and the record's own file (and its
    // temporaries) give none.
    static std::optional<std::string> headImageFileName(const std::string& url);
    // The documents folder joined with headImageFileName(url).
    static std::optional<std::string> headImagePath(const std::string& url);

private:
    VNPublicStorage() = default;
};
