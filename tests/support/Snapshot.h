#pragma once
// Snapshot checks: compare a rendered picture with a reference PNG kept under tests/snapshots/.
// A missing reference fails (STRIDO_UPDATE_SNAPSHOTS=1 writes or rewrites references instead);
// a mismatch writes the picture and a difference image next to each other in the build folder.

#include <string>

#include <gtest/gtest.h>

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCompare.h"

namespace testenv {

// relPath is from the source root, e.g. "tests/snapshots/gfx_shapes.png".
::testing::AssertionResult matchesSnapshot(const gfx::Image& image, const std::string& relPath,
                                           const gfx::CompareOptions& options = {});

// Records a failure (not fatal) when the picture differs from the reference.
void expectSnapshot(const gfx::Image& image, const std::string& relPath, const gfx::CompareOptions& options = {});

}  // namespace testenv
