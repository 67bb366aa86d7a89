#pragma once
// A screen that shows the user's own head image and can be given a new one
// at once (after an upload), without waiting for its next refresh. The side
// menu is one; the screen that uploads a new picture hands it over here.
#include <memory>
#include <string>

namespace strido {

class HeadImageDisplay {
public:
    virtual ~HeadImageDisplay() = default;
    // Shows the picture (encoded PNG or JPEG bytes) at once and caches it
    // under the record's head-image address.
    virtual void refreshHeadImageWithImageData(const std::string& imageData) = 0;
};

// The side menu's display, found among the slide container's screens of the
// running shell; null when there is none (no shell, or no side menu yet).
std::shared_ptr<HeadImageDisplay> sideMenuHeadImageDisplay();

}  // namespace strido
