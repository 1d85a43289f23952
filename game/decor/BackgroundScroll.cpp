/*
 * Derives the texture offset from total elapsed time instead of adding a step per frame, so frame
 * rate cannot change the speed.
 */
#include "game/decor/BackgroundScroll.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/Renderer.h"

namespace game {

void BackgroundScroll::on_update() {
    const float elapsed = static_cast<float>(time().elapsed());
    // After 50 seconds x is -1, one full width.
    game_object().require_component<engine::Renderer>().material().texture_offset = {-0.02f * elapsed, 1.0f};
}

void BackgroundScroll::describe(engine::ClassBuilder<BackgroundScroll>&) {}

} // namespace game
