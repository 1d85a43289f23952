/*
 * Runs a scene change behind a loading panel: an optional switch-on, a first wait, then one
 * show_progress call per frame until the load reports done.
 */
#include "game/shell/LoadingScreen.h"

#include <algorithm>

namespace game {

std::string percent_text(float progress) {
    // The cast drops the fraction, so 0.999 reads "99%".
    return std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

// The screen and the name are taken by value because the routine outlives the call that starts it;
// the scene manager is only referenced and must outlive the routine.
engine::Routine load_scene_behind(LoadingScreen screen, engine::SceneManager& scenes, std::string sceneName) {
    if (screen.activates_panel) screen.panel->set_active(true);
    co_await (screen.unscaled_first_wait ? engine::wait_seconds_unscaled(screen.first_wait)
                                         : engine::wait_seconds(screen.first_wait));
    const std::shared_ptr<engine::AsyncLoad> load = scenes.load_async(sceneName);
    while (show_progress(screen, *load))
        co_await engine::next_frame();
}

bool show_progress(const LoadingScreen& screen, const engine::AsyncLoad& load) {
    if (load.is_done()) return false;
    // The loader's progress stops at 0.9 until the switch, so 0.9 reads as a full bar.
    const float progress = std::clamp(load.progress() / 0.9f, 0.0f, 1.0f);
    // A load progress of 0.45 gives 0.45 / 0.9 = 0.5, a half-full bar and "50%".
    screen.slider->set_value(progress);
    screen.label->text = percent_text(progress);
    return true;
}

} // namespace game
