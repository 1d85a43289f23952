/*
 * Turns the object by a small step each update, starting from no rotation.
 */
#include "game/decor/ObjectSpin.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void ObjectSpin::on_start() {
    // This is the identity rotation, so a local rotation set in the scene is dropped.
    transform().set_local_rotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ObjectSpin::on_update() {
    // At 90 degrees per second, a 0.02 second frame turns it 1.8 degrees.
    transform().rotate(engine::Vec3(DegreesX, DegreesY, DegreesZ) * time().delta());
}

void ObjectSpin::describe(engine::ClassBuilder<ObjectSpin>& c) {
    c.field("DegreesX", &ObjectSpin::DegreesX)
        .field("DegreesY", &ObjectSpin::DegreesY)
        .field("DegreesZ", &ObjectSpin::DegreesZ);
}

} // namespace game
