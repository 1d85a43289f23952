#include "app/program/WindowPlay.h"

#include "app/program/OverheadView.h"
#include "app/program/SessionRecorder.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace app {

namespace {

// What a player starts; while the fade holds the world these wait, ends of what was started do not.
bool starts_an_action(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_KEYDOWN ||
           e.type == SDL_CONTROLLERBUTTONDOWN;
}

} // namespace

WindowPlay::WindowPlay(engine::World& world, SessionRecorder* recorder)
    : world_(world), recorder_(recorder), input_(world, recorder) {}

void WindowPlay::handle(const SDL_Event& event, int window_w, int window_h) {
    if (fade_.holding() && starts_an_action(event)) return;
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_O) {
        toggle_overhead_view(world_);
        if (recorder_) recorder_->key("O");
    }
    input_.handle(event, window_w, window_h);
}

WindowPlay::Frame WindowPlay::frame(float real_seconds, const std::function<void()>& draw) {
    const bool held = fade_.holding();
    fade_.advance(std::min(real_seconds, kMaxFrame));
    if (held) return Frame::Held;
    // The frame time the world steps is the one the recorder writes down: the replay steps it too.
    const float dt = std::clamp(real_seconds, 0.0f, kMaxFrame);
    const std::uint64_t switches = world_.scenes().switch_count();
    if (recorder_) recorder_->frame(dt);
    world_.step(dt, draw);
    input_.end_frame();
    if (world_.scenes().switch_count() == switches) return Frame::Stepped;
    fade_.scene_switched();
    return Frame::Switched;
}

} // namespace app
