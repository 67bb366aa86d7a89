#pragma once
// Stand-in for the image picker: which sources the phone offers, and a
// picker whose outcome (an image, as encoded bytes, with its edited version
// when editing was allowed, or cancel) the script gives. Outcomes arrive on
// the main loop.

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/kits/KitScript.h"

namespace platform {

class ImagePicker {
public:
    enum class Source { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

    struct Picked {
        std::string mediaType;                  // "image/png" or "image/jpeg"
        std::string originalImage;              // encoded bytes
        std::optional<std::string> editedImage; // encoded bytes, when the picker allowed editing
    };
    using Completion = std::function<void(const std::optional<Picked>&)>;

    static ImagePicker& shared();

    bool isSourceTypeAvailable(Source source) const;
    // Presents the picker; nullopt means the user cancelled. An unavailable
    // source answers cancel at once.
    void present(Source source, bool allowsEditing, Completion completion);

    // ---- script (tests and the simulator) --------------------------------
    // Camera and photo library are available at first.
    void setSourceAvailable(Source source, bool available);
    // The user's choice in the next picker. A picker that allows editing
    // always hands back an edited image (the original when the script gives
    // none); one that does not hands back none.
    void scriptPick(const Picked& picked);
    void scriptCancel();
    bool isPickerShowing() const { return pickers_.hasPending(); }
    const CallLog& log() const { return log_; }
    void reset();

private:
    mutable std::mutex mutex_;
    std::set<Source> available_{Source::PhotoLibrary, Source::Camera, Source::SavedPhotosAlbum};
    AnswerQueue<std::optional<Picked>> pickers_;
    CallLog log_;
};

}  // namespace platform
