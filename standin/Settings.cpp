/*
 * Turns JSON text into the three peer values, starting each value from a fallback so that a key
 * the text leaves out keeps its earlier value. The built-in values are parsed once from text
 * compiled into the program, and they then serve as the fallback whenever a settings file is read.
 */
#include "Settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "BuiltInSettings.h"

namespace standin {

PeerSettings parseSettings(const std::string& text, const PeerSettings& fallback) {
    // Parsing with exceptions turned off gives a discarded value on bad JSON, so every malformed
    // text ends in the one runtime_error below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("settings are not a JSON object");
    PeerSettings s = fallback;
    auto take = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_string()) throw std::runtime_error(std::string("setting ") + key + " is not a text");
        out = it->get<std::string>();
    };
    take("signaturePrefix", s.signaturePrefix);
    take("desInitVector", s.desInitVector);
    take("stepCheckFiller", s.stepCheckFiller);
    return s;
}

const PeerSettings& builtInSettings() {
    static const PeerSettings s = parseSettings(kStandinBuiltInSettingsJSON, PeerSettings{});
    return s;
}

PeerSettings readSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read settings file " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return parseSettings(ss.str(), builtInSettings());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

}  // namespace standin
