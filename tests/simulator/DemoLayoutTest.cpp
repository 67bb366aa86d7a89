// The demo's shots on the smallest screen, read back from their view dumps: every
// control the user sees lies on the screen, where a finger can reach it.
//
// STRIDO_DEMO_SHOTS names the folder the demo wrote (one folder of shots a chapter) and
// STRIDO_DEMO_SCREEN its screen size ("320x480").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

Box boxOf(const nlohmann::json& view) {
    const auto& f = view.at("frame");
    return {f.at("x").get<double>(), f.at("y").get<double>(), f.at("width").get<double>(),
            f.at("height").get<double>()};
}

std::string plainName(const std::string& className) {
    const auto colons = className.rfind("::");
    return colons == std::string::npos ? className : className.substr(colons + 2);
}

// What a finger acts on: buttons (the app's own among them), fields, switches, page dots.
bool isControl(const std::string& className) {
    const std::string name = plainName(className);
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith("Button") || endsWith("TextField") || endsWith("PasswordField") || name == "Switch" ||
           name == "PageControl";
}

// Content that scrolls (a list, a long form, a web page): what lies beyond its edges is
// scrolled to, not cut off.
bool scrolls(const std::string& className) {
    const std::string name = plainName(className);
    return name == "ScrollView" || name == "TableView" || name == "TextView" || name == "WebView" ||
           name == "PickerView";
}

struct Screen {
    double width = 0, height = 0;
};

// A whole screen moved aside (the home screen beside the open side menu): its controls are
// not laid out to be reached there.
bool movedAside(const Box& b, const Screen& s) {
    return b.width == s.width && b.height == s.height && (b.x != 0 || b.y != 0);
}

void collectOffScreen(const nlohmann::json& view, const Screen& screen, std::vector<std::string>* out) {
    const std::string className = view.value("class", "");
    const Box b = boxOf(view);
    if (view.value("hidden", false) || scrolls(className) || movedAside(b, screen)) return;
    if (isControl(className) && b.width > 0 && b.height > 0) {
        const double tolerance = 0.5;
        if (b.x < -tolerance || b.y < -tolerance || b.x + b.width > screen.width + tolerance ||
            b.y + b.height > screen.height + tolerance) {
            std::string what = className;
            if (!view.value("id", "").empty()) what += " #" + view.value("id", "");
            if (!view.value("text", "").empty()) what += " \"" + view.value("text", "") + "\"";
            out->push_back(what + " at (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " +
                           std::to_string(b.width) + " x " + std::to_string(b.height) + ")");
        }
    }
    for (const auto& sub : view.value("subviews", nlohmann::json::array())) collectOffScreen(sub, screen, out);
}

TEST(DemoLayoutTest, EveryControlShownLiesOnTheScreen) {
    const char* dir = std::getenv("STRIDO_DEMO_SHOTS");
    const char* size = std::getenv("STRIDO_DEMO_SCREEN");
    ASSERT_TRUE(dir && *dir && size && *size) << "STRIDO_DEMO_SHOTS and STRIDO_DEMO_SCREEN name the demo's shots";
    Screen screen;
    ASSERT_EQ(std::sscanf(size, "%lfx%lf", &screen.width, &screen.height), 2) << size;

    std::vector<fs::path> dumps;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // The phone's own data folders hold no shots.
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            entry.path().parent_path().filename() != "phone" &&
            entry.path().string().find("/phone/") == std::string::npos)
            dumps.push_back(entry.path());
    }
    std::sort(dumps.begin(), dumps.end());
    // Every chapter's shots are there (the demo played through).
    ASSERT_GT(dumps.size(), 50u) << "the demo's shots are missing from " << dir;

    for (const auto& path : dumps) {
        std::ifstream in(path);
        const auto tree = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(tree.is_discarded()) << path;
        std::vector<std::string> off;
        collectOffScreen(tree, screen, &off);
        for (const auto& what : off)
            ADD_FAILURE() << path.filename().string() << ": " << what << " lies off the " << size << " screen";
    }
}

}  // namespace
