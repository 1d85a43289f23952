#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The authoring step of a carousel scene: what the layout pass arranges is saved with the scene, as
// an editor would save it. Operations run after the pass, in the order given.
struct ArrangeRequest {
    std::string scene;
    // "ResetItemRotation", "LookAtRotation", "UpdateLinearVector=X,Y,Z".
    std::vector<std::string> operations;
};

// True when `op` is one of the authoring operations above, well formed.
bool valid_authoring_operation(const std::string& op);

// Loads the scene, runs one layout pass of each carousel in it (no behaviour starts), applies the
// operations and writes the items' poses, the records and colliders the pass added, the carousel's
// item list and the menu camera's pose back into assets/scenes/SCENE.json. Returns the exit code.
int arrange_scene(const std::filesystem::path& assets, const ArrangeRequest& request, std::ostream& out,
                  std::ostream& err);

} // namespace app
