/*
 * Reports which picture sources are on offer and runs pickers whose outcomes the script gives
 * through an answer queue. Each outcome is posted to the main run loop. present() adjusts the
 * edited image to the allowsEditing flag before posting, and an unavailable source skips the queue
 * and cancels at once.
 */
#include "platform/kits/ImagePicker.h"

#include "platform/RunLoop.h"

namespace platform {

ImagePicker& ImagePicker::shared() {
    static ImagePicker picker;
    return picker;
}

bool ImagePicker::isSourceTypeAvailable(Source source) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return available_.count(source) > 0;
}

void ImagePicker::present(Source source, bool allowsEditing, Completion completion) {
    log_.record("present", {{"source", static_cast<int>(source)}, {"allowsEditing", allowsEditing}});
    auto deliver = [completion, allowsEditing](std::optional<Picked> picked) {
        // When editing is allowed, a missing edited image becomes a copy of the original; when it
        // is not, any scripted edit is dropped.
        if (picked && allowsEditing && !picked->editedImage) picked->editedImage = picked->originalImage;
        if (picked && !allowsEditing) picked->editedImage.reset();
        if (completion) RunLoop::main().post([completion, picked] { completion(picked); });
    };
    if (!isSourceTypeAvailable(source)) {
        deliver(std::nullopt);
        return;
    }
    pickers_.ask(deliver);
}

void ImagePicker::setSourceAvailable(Source source, bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (available) available_.insert(source); else available_.erase(source);
}

void ImagePicker::scriptPick(const Picked& picked) { pickers_.answer(picked); }

void ImagePicker::scriptCancel() { pickers_.answer(std::nullopt); }

void ImagePicker::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        available_ = {Source::PhotoLibrary, Source::Camera, Source::SavedPhotosAlbum};
    }
    // Drops scripted answers and waiting pickers alike; a dropped picker's completion never runs.
    pickers_.clear();
    log_.clear();
}

}  // namespace platform
