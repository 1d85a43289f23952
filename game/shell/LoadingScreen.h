#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

// What one owner of the loading routine hands it: its own panel, slider and label, whether it
// switches the panel on itself, how long it waits before the load begins, and whether that wait is in
// unscaled time (so that nothing freezing the game meanwhile can hold the load back).
struct LoadingScreen {
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> label;
    bool activates_panel = false;
    float first_wait = 1.5f;
    bool unscaled_first_wait = false;
};

// The loading routine every scene change but the splash's goes through: cover the screen, wait a
// moment, load the scene asynchronously and show its progress until the new scene replaces this one.
engine::Routine load_scene_behind(LoadingScreen screen, engine::SceneManager& scenes, std::string sceneName);

// One check of the routine: false when the load is done; otherwise the slider and the label show
// its progress and the routine waits a frame.
bool show_progress(const LoadingScreen& screen, const engine::AsyncLoad& load);

// The percentage label's text for a progress of 0 to 1: the whole percent followed by "%".
std::string percent_text(float progress);

} // namespace game
