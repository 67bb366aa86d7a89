#pragma once
// Stand-ins for small system services that tests and the simulator script:
// system sounds (recorded, never played) and the general pasteboard.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

using SystemSoundID = std::uint32_t;

class SystemSounds {
public:
    static SystemSounds& shared();
    // A sound from a file; 0 (no sound) when the file does not exist.
    SystemSoundID createSound(const std::string& path);
    void dispose(SystemSoundID id);
    // Records the play; unknown ids are ignored.
    void play(SystemSoundID id);
    // Paths of the sounds played so far, in order.
    const std::vector<std::string>& played() const { return played_; }
    void reset();

private:
    std::vector<std::string> sounds_;  // index = id - 1; empty when disposed
    std::vector<std::string> played_;
};

class Pasteboard {
public:
    static Pasteboard& general();
    void setString(const std::string& text) { text_ = text; ++changeCount_; }
    std::optional<std::string> string() const { return text_; }
    int changeCount() const { return changeCount_; }
    void clear() { text_.reset(); ++changeCount_; }

private:
    std::optional<std::string> text_;
    int changeCount_ = 0;
};

}  // namespace ui
