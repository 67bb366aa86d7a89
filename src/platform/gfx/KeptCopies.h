#pragma once
// The resampled copies that pictures keep (Image::resampledCopy), all pictures together:
// their budget, and what they hold now.

#include <cstddef>

namespace gfx {

// The most bytes the kept copies hold (two full screens at the device's size and scale);
// when a new copy would pass it, those used longest ago go. A frame of the window lets go of
// the copies it did not draw (Image::Frame).
std::size_t keptCopyBudget();

struct KeptCopyStats {
    std::size_t bytes = 0;   // never above keptCopyBudget()
    std::size_t copies = 0;  // copies kept now
    std::size_t hits = 0;    // times a kept copy was handed out again, since the start
};
KeptCopyStats keptCopyStats();

}  // namespace gfx
