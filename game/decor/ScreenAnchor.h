#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Holds a 3D ornament of its camera (its object is a child of the camera's own object) at a point of
// the canvas, the way a widget is placed: `Anchor` as a fraction of the canvas, `Offset` in canvas
// units from there (`Portrait_Offset` while the canvas stands taller than wide), `Depth` in front
// of the lens. So a badge beside the title stays beside it on every window shape, at the same size
// beside the text. `Unstretch` undoes the widening that the perspective gives a round thing seen
// off the middle of the view, which would otherwise draw a ball near the edge as an oval. Being
// part of the screen rather than of the world, the ornament throws no shadow onto the ground.
class ScreenAnchor : public engine::Behaviour {
public:
    engine::Vec2 Anchor{0.5f, 0.5f};
    engine::Vec2 Offset{0.0f, 0.0f};
    engine::Vec2 Portrait_Offset{0.0f, 0.0f};
    float Portrait_Scale = 1.0f; // its size while in portrait, against its size beside the widgets
    float Depth = 6.0f;
    bool Unstretch = false;

    void on_start() override;
    void on_update() override;
    static void describe(engine::ClassBuilder<ScreenAnchor>& c);

    struct Pose {
        engine::Vec3 position;
        engine::Quat rotation;
        engine::Vec3 scale;
    };
    // Where the ornament stands in its camera's space for a canvas of `canvas` units seen through a
    // vertical field of view of `fov_degrees`, given its own size `size` as placed in a 16:9 view.
    Pose pose_for(engine::Vec2 canvas, float fov_degrees, float size) const;

private:
    float size_ = 1.0f;
};

} // namespace game
