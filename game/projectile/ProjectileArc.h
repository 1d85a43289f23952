#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {
class LineRenderer;
}

namespace game {

// The predicted flight path, drawn by the line renderer on its own object from that object's position:
// the object sits at the launcher's fire point and its line draws in local space. The line is tinted
// with the error colour while the aim has no solution.
class ProjectileArc : public engine::Behaviour {
public:
    int iterations = 20;
    engine::Vec4 errorColor{0.0f};
    engine::Vec4 initialColor{0.0f};
    engine::Ref<engine::LineRenderer> lineRenderer;

    void on_create() override;
    // `direction` is horizontal, from the launch point toward the target; it need not be unit length.
    void UpdateArc(float speed, float distance, float gravity, float angle, engine::Vec3 direction,
                   bool valid);

    static void describe(engine::ClassBuilder<ProjectileArc>& c);
};

} // namespace game
