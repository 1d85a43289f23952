#pragma once

#include <iosfwd>
#include <string>

namespace engine {
class World;
}

namespace app {

// Frames of `dt` it takes for at least `seconds` to pass. A hair of tolerance keeps a frame time that
// is not exact in binary (1/60) from costing one frame too many: 1 second at 1/60 is 60 frames.
int frames_for(double seconds, float dt);

// The game without a window or a script: boots, then runs a fixed number of frames. What happens is
// told by whatever watches the world (the program's echo prints each scene switch and log line).
class HeadlessRunner {
public:
    HeadlessRunner(engine::World& world, float dt, std::ostream& out, std::ostream& err);
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Loads `first_scene` and runs `seconds` of unscaled time. Returns the exit code: 0, or 1 when the
    // first scene cannot be loaded.
    int run(double seconds, const std::string& first_scene = "Boot");

private:
    engine::World& world_;
    float dt_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace app
