#include "engine/camera/Camera.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace engine {

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("field_of_view", &Camera::field_of_view);
    c.field("key_light", &Camera::key_light);
    c.field("near", &Camera::near);
    c.field("far", &Camera::far);
    c.field("clear_color", &Camera::clear_color);
    c.field("main", &Camera::main);
}

glm::mat4 Camera::view_matrix() const {
    // The scene's +z forward becomes the renderer's -z; scale plays no part in a view.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The rightmost factor acts first: the point enters camera space, and only then is its z
    // flipped.
    return glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
    const auto fail = [&](const std::string& why) {
        throw EngineError(game_object().path() + " Camera: " + why);
    };
    // These tests are negated so that NaN, which fails every comparison, is refused too.
    if (!(near > 0.0f) || !(far > near)) fail("needs 0 < near < far");
    if (!(field_of_view > 0.0f && field_of_view < 180.0f))
        fail("field of view must lie between 0 and 180 degrees");
    if (!(aspect > 0.0f)) fail("aspect must be positive");
    return glm::perspective(field_of_view * math::deg2rad, aspect, near, far);
}

std::optional<Vec2> Camera::to_canvas(Vec3 point, Vec2 canvas) const {
    const glm::vec4 clip = projection_matrix(canvas.x / canvas.y) * view_matrix() * glm::vec4(point, 1.0f);
    // In front of the camera the clip w is the distance along the view; at or behind it, nothing.
    if (!(clip.w > 1e-4f)) return std::nullopt;
    const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
    // ndc y points up while canvas y grows downwards, hence the minus. On an 800 by 600 canvas,
    // ndc (0.5, 0.5) lands at (600, 150).
    return Vec2((ndc.x * 0.5f + 0.5f) * canvas.x, (0.5f - ndc.y * 0.5f) * canvas.y);
}

namespace {
Camera* find_main(const std::vector<std::shared_ptr<GameObject>>& objects) {
    for (const auto& o : objects) {
        if (!o->active_in_scene()) continue;
        // Read in place: a list of each object's cameras was made for every object passed, each frame.
        for (const auto& component : o->components())
            if (auto* c = dynamic_cast<Camera*>(component.get()); c && c->main && c->enabled()) return c;
        if (Camera* c = find_main(o->children())) return c;
    }
    return nullptr;
}
} // namespace

Camera* Camera::main_camera(const World& world) {
    return find_main(world.roots());
}

Camera* KeptMainCamera::get(const World& world) {
    if (&world == world_ && world.structure_version() == seen_)
        if (Camera* kept = camera_.try_get(); kept && kept->main && kept->enabled()) return kept;
    Camera* found = Camera::main_camera(world);
    world_ = &world;
    seen_ = world.structure_version();
    camera_ = ref_to(found);
    return found;
}

} // namespace engine
