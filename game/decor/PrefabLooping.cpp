/*
 * Draws one interval at start and schedules Burst by name, the first run without delay. Each Burst
 * picks a point around the object and spawns the template there with the object's rotation. The
 * world then destroys that instance after killtime, so nothing here keeps track of it.
 */
#include "game/decor/PrefabLooping.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void PrefabLooping::on_start() {
    const float interval = random().range(intervalMin, intervalMax);
    invoke_repeating("Burst", 0.0f, interval);
}

// A spawner switched off keeps its schedule but spawns nothing until it is switched on again.
void PrefabLooping::Burst() {
    if (!game_object().active_self()) return;
    engine::Vec3 at = transform().position();
    // Each axis gets its own draw and the offset is not turned with the object: with
    // positionFactor 2, an object at x = 5 spawns between x = 3 and x = 7.
    at.x += random().range(-positionFactor, positionFactor);
    at.y += random().range(-positionFactor, positionFactor);
    at.z += random().range(-positionFactor, positionFactor);
    if (!FXLoop) throw engine::EngineError("PrefabLooping has no FXLoop template");
    engine::GameObject& effect = world().instantiate(*FXLoop, at, transform().rotation());
    world().destroy_after(effect, killtime);
}

void PrefabLooping::describe(engine::ClassBuilder<PrefabLooping>& c) {
    c.field("FXLoop", &PrefabLooping::FXLoop)
        .field("intervalMin", &PrefabLooping::intervalMin)
        .field("intervalMax", &PrefabLooping::intervalMax)
        .field("positionFactor", &PrefabLooping::positionFactor)
        .field("killtime", &PrefabLooping::killtime)
        .operation("Burst", &PrefabLooping::Burst);
}

} // namespace game
