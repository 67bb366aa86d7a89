#pragma once
// Where the gesture pattern is kept. Two slots, the same for every user of
// the device and kept after a logout:
//  - "gestureOneSaveKey": the first drawing while a pattern is being set. It
//    lives only in memory and never reaches the disk.
//  - "gestureFinalSaveKey": the confirmed pattern that unlocking compares
//    against. Only a salted, stretched digest of it is kept, in the keychain;
//    the pattern itself is never stored.
// A pattern is the text of the joined circles' tags in stroke order ("1236").
#include <optional>
#include <string>

namespace strido {

inline constexpr const char* kGestureOneSaveKey = "gestureOneSaveKey";
inline constexpr const char* kGestureFinalSaveKey = "gestureFinalSaveKey";

class PCCircleViewConst {
public:
    // Keeps the pattern under the key; nothing removes the key. False when it
    // could not be kept (the keychain refused the write).
    static bool saveGestureKey(const std::optional<std::string>& gesture, const std::string& key);
    // The first drawing under "gestureOneSaveKey"; under "gestureFinalSaveKey"
    // the stored digest (never the pattern), so that only presence can be
    // told from it; nothing when the key holds nothing.
    static std::optional<std::string> getGestureWithKey(const std::string& key);
    // Whether the pattern is the one kept under the key (false when none is).
    static bool gestureMatchesKey(const std::string& gesture, const std::string& key);

    // The digest text of a pattern with a salt, and its check (exposed for tests).
    static std::string digestForGesture(const std::string& gesture);
    static bool digestMatches(const std::string& digest, const std::string& gesture);
};

}  // namespace strido
