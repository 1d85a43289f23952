/*
 * Turns a duration into a count of equal frames and steps the world that often once the first
 * scene has loaded.
 */
#include "app/program/HeadlessRunner.h"

#include "engine/core/World.h"
#include "engine/io/SceneManager.h"

#include <cmath>
#include <exception>
#include <ostream>

namespace app {

int frames_for(double seconds, float dt) {
    // The negated comparisons also catch NaN, which gives 0 frames.
    if (!(seconds > 0.0) || !(dt > 0.0f)) return 0;
    const double frames = std::ceil(seconds / static_cast<double>(dt) - 1e-4);
    // Capped before the cast, because converting a double beyond int's range is undefined.
    return frames > 2e9 ? 2000000000 : static_cast<int>(frames);
}

HeadlessRunner::HeadlessRunner(engine::World& world, float dt, std::ostream& out, std::ostream& err)
    : world_(world), dt_(dt), out_(out), err_(err) {}

int HeadlessRunner::run(double seconds, const std::string& first_scene) {
    try {
        world_.scenes().load_now(first_scene);
    } catch (const std::exception& e) {
        err_ << "error: cannot load scene \"" << first_scene << "\": " << e.what() << '\n';
        return 1;
    }
    const int frames = frames_for(seconds, dt_);
    for (int i = 0; i < frames; ++i)
        world_.step(dt_);
    out_.flush();
    return 0;
}

} // namespace app
