#pragma once
// Hands the network bounds of the app's settings (AppSettings: page and
// picture caps, load and connect time-outs) to the platform's loaders. The
// service clients read their own bounds from the settings on every request.

#include <cstddef>

namespace strido {

void applyNetworkSettings();
// A byte cap of the settings as a size: at least 1, at most 2^40.
std::size_t byteLimit(double bytes);

}  // namespace strido
