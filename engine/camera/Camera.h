#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <optional>

namespace engine {

template <class T> class ClassBuilder;
class World;

// A view of the scene from its object's pose, looking along the object's forward (+z).
class Camera : public Behaviour {
public:
    float field_of_view = 60.0f; // vertical, degrees
    float key_light = 0.0f;      // a light from beside the eye, as a share of the sun
    float near = 0.1f;
    float far = 500.0f;
    Vec4 clear_color{0.0f, 0.0f, 0.0f, 1.0f};
    bool main = false; // the camera the game is seen through

    // World to view space as the renderer expects it: x right, y up, looking down -z.
    glm::mat4 view_matrix() const;
    // View to clip space, depth -1 at `near` and +1 at `far`. An engine error names the camera when
    // its planes, field of view or the aspect (width / height) cannot make a projection.
    glm::mat4 projection_matrix(float aspect) const;
    // Where a world point shows on a canvas of `canvas` units (y down, the UI's), or nothing when it
    // lies at or behind the camera. A point off the sides maps outside the canvas.
    std::optional<Vec2> to_canvas(Vec3 point, Vec2 canvas) const;

    // The first active and enabled camera marked main, in hierarchy order, or nullptr.
    static Camera* main_camera(const World& world);

    static void describe(ClassBuilder<Camera>& c);
};

// Camera::main_camera for a caller that asks every frame: the answer is kept while the world's
// structure stands (no object created, moved, (de)activated, no component added or (dis)abled) and
// the camera is still there, enabled and marked main. No camera found is looked for again each time.
class KeptMainCamera {
public:
    Camera* get(const World& world);

private:
    const World* world_ = nullptr;
    std::uint64_t seen_ = 0;
    Ref<Camera> camera_;
};

} // namespace engine
