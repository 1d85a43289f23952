#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Registry;
}

namespace app {

struct SceneCheckReport {
    int scenes = 0;
    int templates = 0;
    // One line per fault, each naming its file and, where there is one, the object path.
    std::vector<std::string> faults;
};

// Builds every scene under assets/scenes and every template under assets/templates off-world, the
// way a load would, and collects every fault instead of stopping at the first file. Nothing is
// attached to a world, so no behaviour runs.
class SceneChecker {
public:
    explicit SceneChecker(const engine::Registry& registry) : registry_(registry) {}

    SceneCheckReport check(const std::filesystem::path& assets) const;
    // Prints every fault and the summary line; returns the exit code (1 when there is a fault).
    int run(const std::filesystem::path& assets, std::ostream& out) const;

private:
    const engine::Registry& registry_;
};

} // namespace app
