/*
 * Compares a rendered picture with a reference PNG under the source root, or rewrites the
 * reference when STRIDO_UPDATE_SNAPSHOTS is "1". Pictures and difference images from failures go
 * to STRIDO_SNAPSHOT_OUT_DIR, named after the reference's stem.
 */
#include "Snapshot.h"

#include <cstdlib>
#include <filesystem>

namespace testenv {
namespace {

std::string sourceRoot() {
    // A non-empty STRIDO_SOURCE_DIR wins over the folder fixed at build time.
    if (const char* env = std::getenv("STRIDO_SOURCE_DIR"); env && *env) return env;
    return STRIDO_SNAPSHOT_SOURCE_DIR;
}

bool updating() {
    const char* env = std::getenv("STRIDO_UPDATE_SNAPSHOTS");
    // Only exactly "1" turns updating on; "true" or "yes" do not.
    return env && std::string(env) == "1";
}

}  // namespace

::testing::AssertionResult matchesSnapshot(const gfx::Image& image, const std::string& relPath,
                                           const gfx::CompareOptions& options) {
    if (image.isNull()) return ::testing::AssertionFailure() << "nothing was rendered for " << relPath;
    std::string refPath = sourceRoot() + "/" + relPath;
    // "tests/snapshots/gfx_shapes.png" gives the stem "gfx_shapes" and so "gfx_shapes.actual.png";
    // references with the same stem in different folders share these output names.
    std::filesystem::path stem = std::filesystem::path(relPath).stem();
    std::string outDir = std::string(STRIDO_SNAPSHOT_OUT_DIR);
    std::string actualPath = outDir + "/" + stem.string() + ".actual.png";
    // When updating, the reference is written without any comparison, whether or not it matched.
    if (updating()) {
        if (!image.writePNG(refPath)) return ::testing::AssertionFailure() << "cannot write the reference " << refPath;
        std::printf("snapshot: wrote the reference %s\n", refPath.c_str());
        return ::testing::AssertionSuccess();
    }
    // Nothing is ever written into the source tree unasked: a missing
    // reference fails, with the picture left in the build folder to look at.
    if (!std::filesystem::exists(refPath)) {
        image.writePNG(actualPath);
        return ::testing::AssertionFailure() << "the reference " << refPath << " is missing; picture " << actualPath
                                             << " (STRIDO_UPDATE_SNAPSHOTS=1 writes it)";
    }
    gfx::Image expected = gfx::Image::fromFile(refPath);
    // A reference that exists but cannot be read as an image fails here.
    if (expected.isNull()) return ::testing::AssertionFailure() << "the reference " << refPath << " is not a PNG";
    gfx::ImageDifference d = gfx::compareImages(image, expected, options);
    if (d.match) return ::testing::AssertionSuccess();

    std::string diffPath = outDir + "/" + stem.string() + ".diff.png";
    image.writePNG(actualPath);
    // A difference image is written only when the comparison produced one.
    if (!d.diff.isNull()) d.diff.writePNG(diffPath);
    return ::testing::AssertionFailure() << "snapshot " << relPath << " differs: " << d.summary << "; picture "
                                         << actualPath << (d.diff.isNull() ? "" : ", difference " + diffPath)
                                         << " (STRIDO_UPDATE_SNAPSHOTS=1 accepts it)";
}

void expectSnapshot(const gfx::Image& image, const std::string& relPath, const gfx::CompareOptions& options) {
    // EXPECT_TRUE keeps the AssertionResult's message in the failure and lets the test go on.
    EXPECT_TRUE(matchesSnapshot(image, relPath, options));
}

}  // namespace testenv
