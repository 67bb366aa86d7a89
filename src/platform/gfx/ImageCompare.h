// Compares two pictures pixel by pixel with a small tolerance, for snapshot checks.
#pragma once

#include <string>

#include "platform/gfx/Image.h"

namespace gfx {

struct ImageDifference {
    bool match = false;
    bool sameSize = false;
    long differingPixels = 0;  // pixels with a channel off by more than the tolerance
    double maxChannelDelta = 0;  // 0-1
    Image diff;                // the difference picture (red where they differ), when sizes agree
    std::string summary;       // one line for a failure message
};

struct CompareOptions {
    double channelTolerance = 10.0 / 255;  // a channel within this counts as equal
    double allowedFraction = 0.002;         // share of pixels that may still differ
};

ImageDifference compareImages(const Image& actual, const Image& expected, const CompareOptions& options = {});

}  // namespace gfx
