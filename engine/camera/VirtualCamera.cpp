/*
 * Works out the pose a virtual camera offers and keeps it listed in the world's camera system
 * while it is active. base_pose() combines the object's own transform with the optional follow and
 * look-at targets, and pose() lays the noise on top. Poses are computed anew on every call.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraNoise.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"

namespace engine {

CameraPose VirtualCamera::base_pose() const {
    CameraPose p;
    const Vec2 canvas = services().screen().canvas_size();
    // A square canvas counts as wide. With a field of view of 60 and a widening of 15, a 1080 by
    // 1920 canvas gives 75.
    p.fov = field_of_view + (canvas.y > canvas.x ? portrait_widening : 0.0f);
    p.key_light = key_light;
    p.position = transform().position();
    // The offset is added in world axes and does not turn with the target. The position must be
    // settled before the look-at step, which measures its direction from it.
    if (const GameObject* target = follow.try_get())
        p.position = target->transform().position() + follow_offset;
    p.rotation = transform().rotation();
    if (const GameObject* target = look_at.try_get()) {
        const Vec3 towards = target->transform().position() + look_at_offset - p.position;
        // Standing on the point gives no direction to face; keep the own one rather than snap to +z.
        if (glm::length(towards) > 1e-5f) p.rotation = math::look_rotation(towards);
    }
    return p;
}

CameraPose VirtualCamera::pose() const {
    CameraPose p = base_pose();
    if (const auto* noise = game_object().get_component<CameraNoise>();
        noise && noise->is_active_and_enabled()) {
        // The offset is turned by the rotation before its wobble, so this comes first; swapped,
        // the shake in angle would also bend the shake in position.
        p.position += math::rotate(p.rotation, noise->position_offset());
        p.rotation = p.rotation * math::euler(noise->rotation_offset());
    }
    return p;
}

void VirtualCamera::on_enable() {
    activation_ = cameras(world()).add_camera(*this);
    live_ = true;
}

void VirtualCamera::on_disable() {
    live_ = false;
    cameras(world()).remove_camera(*this);
}

void VirtualCamera::describe(ClassBuilder<VirtualCamera>& c) {
    c.field("priority", &VirtualCamera::priority);
    c.field("follow", &VirtualCamera::follow);
    c.field("look_at", &VirtualCamera::look_at);
    c.field("follow_offset", &VirtualCamera::follow_offset);
    c.field("look_at_offset", &VirtualCamera::look_at_offset);
    c.field("field_of_view", &VirtualCamera::field_of_view);
    c.field("portrait_widening", &VirtualCamera::portrait_widening);
    c.field("key_light", &VirtualCamera::key_light);
    c.operation("SetFollow", &VirtualCamera::set_follow);
    c.operation("SetLookAt", &VirtualCamera::set_look_at);
}

} // namespace engine
