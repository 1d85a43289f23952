#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The eight settings the build carries, read from assets/settings.json.
class BuildSettings {
public:
    std::string rate_us_link;    // the game's own store page
    std::string other_game_link; // another game by the same publisher
    std::string more_games_link; // the publisher's store search
    std::string interstitial_ad_unit;
    std::string banner_ad_unit;
    std::string rewarded_ad_unit;
    std::string privacy_policy_link;
    std::string ad_privacy_link;

    // Throws EngineError naming the file and the fault; unknown keys are faults too.
    static BuildSettings load(const std::filesystem::path& file);
};

} // namespace engine
