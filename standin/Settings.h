#pragma once
// The values the stand-in shares with the app by agreement, not by code: the
// request-signature prefix, the pay-password cipher's vector and the filler
// of the step check value. Their defaults are those of config/settings.json,
// built into the stand-in when it was configured; a settings file of the same
// form, or the options themselves, can replace them.

#include <string>

namespace standin {

struct PeerSettings {
    std::string signaturePrefix;  // "signaturePrefix"
    std::string desInitVector;    // "desInitVector": eight bytes
    std::string stepCheckFiller;  // "stepCheckFiller"
};

// The built-in values.
const PeerSettings& builtInSettings();

// Reads the three values from a JSON settings file; a value the file does not
// hold keeps its built-in one. Throws std::runtime_error when the file cannot
// be read or is not a JSON object, or a value is not a text.
PeerSettings readSettingsFile(const std::string& path);

// The same from the text of a settings file.
PeerSettings parseSettings(const std::string& json, const PeerSettings& fallback);

}  // namespace standin
