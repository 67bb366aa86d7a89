/*
 * Keeps the user record's archive file and the head-image cache files in the app's documents
 * folder. Reading the record notes, under recordFileMu_, whether an existing file could not be
 * read and in which data-folder generation that happened. Writing checks that note so such a file
 * is kept aside instead of written over. Head-image names are derived from their URLs and kept
 * clear of the record's file name before any write.
 */
#include "core/store/VNPublicStorage.h"

#include <cctype>
#include <climits>

#include <openssl/evp.h>

#include "core/store/VNUserModel.h"
#include "platform/Files.h"
#include "platform/Sandbox.h"

namespace strido {

namespace {

// The longest file name the file system takes.
constexpr std::size_t kMaxFileNameBytes = NAME_MAX;
// An extension kept on a name replaced by its digest: ".png", ".jpeg".
constexpr std::size_t kMaxKeptExtensionBytes = 8;
// The record's file in reports.
constexpr const char* kRecordWhat = "user record";

// Each char is cast to unsigned char before tolower, since a negative char is not a valid
// argument. Used to compare names without regard to case.
std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Each digest byte becomes two lowercase hex digits, high nibble first: 0xA7 gives "a7". A SHA-256
// digest therefore gives 64 characters.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xf];
    }
    return out;
}

// ".png" of "x.png" when short and plain letters and digits, else "".
std::string keptExtension(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext = name.substr(dot);
    // The extension counts its dot: ".png" (4 bytes) is kept, while "." alone or anything over 8
    // bytes, such as ".verylongext", gives "".
    if (ext.size() < 2 || ext.size() > kMaxKeptExtensionBytes) return "";
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return "";
    return ext;
}

}  // namespace

VNPublicStorage& VNPublicStorage::newInstance() {
    // A function-local static is built once, on first use, and C++11 makes its initialization
    // thread-safe.
    static VNPublicStorage shared;
    return shared;
}

std::string VNPublicStorage::stateFile() const {
    return platform::files::join(platform::Sandbox::documentsDir(), kUserRecordFileName);
}

std::string VNPublicStorage::getCacheDirectory() const {
    return platform::files::join(platform::Sandbox::cachesDir(), "image");
}

bool VNPublicStorage::archiverDataWithObject(const VNUserModel& record) {
    // The record is encoded before the lock is taken, so only the file checks and the write are
    // serialized.
    const std::string bytes = platform::files::storeBytes(record.encodeWithCoder());
    const std::string path = stateFile();
    std::lock_guard<std::mutex> lock(recordFileMu_);
    // The held note counts only in the data-folder generation it was made in; after a change of
    // folder the write goes straight through.
    if (recordFileHeld_ && recordFileHeldGeneration_ == platform::Sandbox::generation()) {
        namespace files = platform::files;
        const auto found = files::readAtMost(path, kMaxRecordFileBytes);
        // A file that still cannot be read is not overwritten: the save fails.
        if (found.status == files::ReadStatus::Unreadable) return false;
        if (found.status != files::ReadStatus::Missing) {
            // This run never read it: keep it rather than write over it.
            auto kept = files::moveAside(path, files::kKeptTag);
            if (!kept) {
                files::reportProblem(std::string(kRecordWhat) + ": " + path +
                                     " reads again but could not be kept aside; the record is not saved");
                return false;
            }
            files::reportProblem(std::string(kRecordWhat) + ": " + path + " reads again; what it held is kept as " +
                                 *kept);
            // Older kept-aside copies are pruned once the new one is in place.
            files::keepNewestAside(path, files::kKeptTag);
        }
        // The file has been moved aside, so later writes need no check.
        recordFileHeld_ = false;
    }
    return platform::files::atomicWrite(path, bytes, 0600);
}

std::optional<VNUserModel> VNPublicStorage::recordFromArchiveBytes(const std::string& bytes) {
    auto archive = platform::files::parseStoreObject(bytes);
    if (!archive) return std::nullopt;
    return VNUserModel::initWithCoder(*archive);
}

std::optional<VNUserModel> VNPublicStorage::unArchiverDataWithKey() {
    namespace files = platform::files;
    const std::string path = stateFile();
    std::lock_guard<std::mutex> lock(recordFileMu_);
    auto read = files::readStoreFile(path, kMaxRecordFileBytes, kRecordWhat);
    // Only an unreadable file is held; a missing one, or one read as bytes, can be written over
    // later.
    recordFileHeld_ = read.kind == files::StoreRead::Kind::Unreadable;
    recordFileHeldGeneration_ = platform::Sandbox::generation();
    if (read.kind != files::StoreRead::Kind::Bytes) return std::nullopt;
    auto record = recordFromArchiveBytes(read.bytes);
    // A spoiled archive is set aside. If that fails, the file stays in place and is marked held,
    // so the next save keeps it.
    if (!record && !files::setAsideSpoiled(path, kRecordWhat, "not a record archive")) recordFileHeld_ = true;
    return record;
}

std::optional<std::string> VNPublicStorage::headImageFileName(const std::string& url) {
    auto slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    for (char& c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '_';
    }
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // A name over NAME_MAX bytes becomes 64 hex digits plus an extension of at most 8 bytes, so at
    // most 72 bytes.
    if (name.size() > kMaxFileNameBytes) name = sha256Hex(name) + keptExtension(name);

    // The record's file (and the temporaries of its atomic writes) is never a
    // cache name, whatever the case of the letters.
    const std::string record = lowered(kUserRecordFileName);
    const std::string candidate = lowered(name);
    // Rejects "strido.iapp.state" and any name that starts with it followed by a dot, such as
    // "STRIDO.IAPP.STATE.tmp".
    if (candidate == record || candidate.rfind(record + ".", 0) == 0) return std::nullopt;
    return name;
}

std::optional<std::string> VNPublicStorage::headImagePath(const std::string& url) {
    auto name = headImageFileName(url);
    if (!name) return std::nullopt;
    return platform::files::join(platform::Sandbox::documentsDir(), *name);
}

bool VNPublicStorage::saveImageWithName(const std::string& pngBytes, const std::string& url) {
    auto path = headImagePath(url);
    // A URL with no usable name writes nothing.
    if (!path) return false;
    return platform::files::atomicWrite(*path, pngBytes, 0600);
}

}  // namespace strido
