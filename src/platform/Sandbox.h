#pragma once
// The app's data folder on the simulated phone.
//   <root>/app/Documents, <root>/app/Library/Caches, <root>/app/Library/Preferences
//   <root>/keychain   (outlives the app folder, as the phone's keychain does)

#include <string>

namespace platform {

class Sandbox {
public:
    // Root from the setting STRIDO_DATA_DIR, else ~/.local/share/strido.
    static std::string root();
    static void setRoot(const std::string& path);
    static std::string documentsDir();
    static std::string cachesDir();
    static std::string preferencesDir();
    static std::string keychainDir();
    // Incremented on every setRoot, so caches of stores know to reload.
    static unsigned generation();
};

}  // namespace platform
