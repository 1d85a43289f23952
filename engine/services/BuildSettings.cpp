/*
 * Reads the settings file into a BuildSettings through a table that pairs each key with the string
 * it fills. Any fault throws, so a caller never receives half-read settings.
 */
#include "engine/services/BuildSettings.h"

#include "engine/core/Error.h"
#include "engine/io/Json.h"

#include <nlohmann/json.hpp>

namespace engine {

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
    const nlohmann::json j = read_json_file(file);
    if (!j.is_object()) throw EngineError(file.string() + ": settings are a JSON object");
    BuildSettings s;
    // The pointers lead into the local s, so the table is good only within this call.
    const std::pair<const char*, std::string*> keys[] = {
        {"rate_us_link", &s.rate_us_link},
        {"other_game_link", &s.other_game_link},
        {"more_games_link", &s.more_games_link},
        {"interstitial_ad_unit", &s.interstitial_ad_unit},
        {"banner_ad_unit", &s.banner_ad_unit},
        {"rewarded_ad_unit", &s.rewarded_ad_unit},
        {"privacy_policy_link", &s.privacy_policy_link},
        {"ad_privacy_link", &s.ad_privacy_link},
    };
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto& [name, target] : keys)
            if (key == name) {
                if (!value.is_string()) throw EngineError(file.string() + ": \"" + key + "\" is a text");
                *target = value.get<std::string>();
                known = true;
            }
        // A misspelt key stops the load here instead of being silently ignored.
        if (!known) throw EngineError(file.string() + ": unknown setting \"" + key + "\"");
    }
    // A key absent from the file is no error; its string stays empty.
    return s;
}

} // namespace engine
