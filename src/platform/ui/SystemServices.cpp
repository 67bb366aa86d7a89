/*
 * Keeps two process-wide singletons: a sound registry that stores file paths under numeric ids and
 * records plays instead of making sound, and a shared pasteboard.
 */
#include "platform/ui/SystemServices.h"

#include <filesystem>

namespace ui {

SystemSounds& SystemSounds::shared() {
    static SystemSounds s;
    return s;
}

SystemSoundID SystemSounds::createSound(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
    sounds_.push_back(path);
    // Ids are one-based positions in sounds_, so 0 stays free to mean no sound: the third sound
    // created gets id 3.
    return static_cast<SystemSoundID>(sounds_.size());
}

void SystemSounds::dispose(SystemSoundID id) {
    if (id == 0 || id > sounds_.size()) return;
    // Disposing empties the slot but keeps it, so the ids of later sounds stay valid and a
    // disposed id plays nothing.
    sounds_[id - 1].clear();
}

void SystemSounds::play(SystemSoundID id) {
    if (id == 0 || id > sounds_.size() || sounds_[id - 1].empty()) return;
    played_.push_back(sounds_[id - 1]);
}

void SystemSounds::reset() {
    sounds_.clear();
    played_.clear();
}

Pasteboard& Pasteboard::general() {
    static Pasteboard p;
    return p;
}

}  // namespace ui
