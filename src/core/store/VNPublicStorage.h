#pragma once
// The app's local storage: the user record's archive file, the cache of
// head images in the documents folder, and the one SMS-code countdown that
// all screens share. One shared instance (newInstance), used on the main loop
// (the archive operations may also be used from other threads).

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/RunLoop.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace strido {

class VNUserModel;

// The record's archive file in the documents folder.
inline constexpr const char* kUserRecordFileName = "Strido.iAPP.state";
// The placeholder of head images, from the image catalogue.
inline constexpr const char* kDefaultHeadImageName = "defaultHeadImage";
// The SMS-code button's title when a code may be asked for.
inline constexpr const char* kSendSmsCodeTitle = "发送短信验证码";

class VNPublicStorage {
public:
    // A larger record file is taken for a spoiled one.
    static constexpr std::size_t kMaxRecordFileBytes = 1u << 20;

    static VNPublicStorage& newInstance();

    // Keyed-archives the record to the record's file (atomic, mode 0600);
    // false when the write failed. A record file that could not be read at
    // the last read is not written over while it still cannot be read; once
    // it reads, what is found there is kept aside ("<file>.kept-<time>.<n>",
    // the three set aside last kept) before the record is written.
    bool archiverDataWithObject(const VNUserModel& record);
    // The record read back from the record's file; none when the file is
    // missing, cannot be read (reported) or is spoiled: not an archive
    // document, or over kMaxRecordFileBytes (kept aside, time-stamped, and
    // reported; the three set aside last are kept).
    std::optional<VNUserModel> unArchiverDataWithKey();
    // Decodes the bytes of a record file; none when they are not an archive
    // document.
    static std::optional<VNUserModel> recordFromArchiveBytes(const std::string& bytes);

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

    // ---- with the view toolkit (main loop) ----------------------------------
    // Shows the logged-in user's own head image: the placeholder at once,
    // then the cached file when there is one, else a download that is shown
    // and cached under its URL while that is still the record's headUrl. An
    // absent or empty URL, a failed download or undecodable data leave the
    // placeholder. A view that is gone by then, or that has been given
    // another picture since (a newer call, or a picture set on it directly),
    // is left alone.
    void setIMGByURLtoImageVC(const std::optional<std::string>& url, const std::shared_ptr<ui::ImageView>& view);
    // Shows another user's head image through the image loader (its own
    // cache; nothing is written to the documents folder).
    void rankingsetIMGByURLtoImageVC(const std::optional<std::string>& url,
                                     const std::shared_ptr<ui::ImageView>& view);
    // Starts the 60-second SMS-code countdown on the button: disabled and
    // grey at once, "59秒后可再次发送" one second later, down to 1, then
    // kSendSmsCodeTitle, green and enabled. A new countdown replaces a
    // running one (whose button keeps its grey, disabled state); no button
    // just stops a running countdown.
    void manageVerificationButton(const std::shared_ptr<ui::Button>& button);

    // The countdown's state: the running timer (or none), the button being
    // counted down and the seconds left.
    const platform::TimerPtr& timers() const { return timers_; }
    const std::shared_ptr<ui::Button>& getVirfircationButton() const { return getVirfircationButton_; }
    int currentTimer() const { return currentTimer_; }

private:
    VNPublicStorage() = default;
    void handleTimer();

    std::mutex recordFileMu_;
    // The record's file was there but could not be read: not written over.
    bool recordFileHeld_ = false;
    unsigned recordFileHeldGeneration_ = 0;  // the data folder it was found in

    platform::TimerPtr timers_;
    std::shared_ptr<ui::Button> getVirfircationButton_;
    int currentTimer_ = 0;
};

}  // namespace strido
