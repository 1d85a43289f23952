#include "game/shell/splash.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"

namespace game {

namespace {
// The background an earlier boot kept, or nullptr. The boot scene runs once per launch, but a script
// may load it again and again: each boot keeping an instance of its own would pile them up for the
// rest of the run, so a later boot finds the one the first boot kept.
engine::GameObject* kept_background(const engine::World& world, const engine::TemplateAsset& bg) {
    const std::string name = bg.root_name();
    for (const auto& root : world.roots())
        if (root->kept_across_loads() && !root->is_destroyed() && root->name() == name) return root.get();
    return nullptr;
}
} // namespace

void splash::on_start() {
    services().screen().set_sleep_timeout(engine::Screen::kNeverSleep);
    if (!Bg) throw engine::EngineError("splash has no Bg template");
    if (!kept_background(world(), *Bg)) {
        engine::GameObject& background =
            world().instantiate(*Bg, engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        world().keep_across_loads(background);
    }
    start_routine(Loading(), "Loading");
}

// Ends only once the slider reads 100 or more, so Add_Value must be above zero: from 0 in steps of
// 1 it takes 100 frames.
engine::Routine splash::Loading() {
    co_await engine::wait_seconds(0.5f);
    // Per frame, not per second: the bar's pace is the frame rate's.
    while (loadingSlider->value() < 100.0f) {
        loadingSlider->set_value(loadingSlider->value() + Add_Value);
        // The cast drops the fraction: 37.9 shows as "37%".
        status = static_cast<int>(loadingSlider->value());
        Loading_Text->text = std::to_string(status) + "%";
        co_await engine::next_frame();
    }
    scenes().load("Main_Menu");
}

void splash::describe(engine::ClassBuilder<splash>& c) {
    c.field("loadingSlider", &splash::loadingSlider)
        .field("Bg", &splash::Bg)
        .field("Loading_Text", &splash::Loading_Text)
        .field("Add_Value", &splash::Add_Value)
        .routine("Loading", &splash::Loading);
}

} // namespace game
