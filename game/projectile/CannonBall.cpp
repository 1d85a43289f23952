#include "game/projectile/CannonBall.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

namespace {
// A contact normal this close to straight up: the ball lies on the thing, not against its side.
constexpr float kLevelNormal = 0.9f;
// How far (m) the ball may stand above or below where it came down and still be on that ground.
constexpr float kOnGround = 0.03f;
} // namespace

void CannonBall::on_collision_enter(const engine::Collision& collision) {
    auto& body = body_.require(game_object());
    if (collision.normal.y > kLevelNormal) {
        grounded_ = true;
        ground_height_ = transform().position().y;
    }
    if (resting_) return; // braking already; a knock hard enough lets it go in on_update
    body.set_drag(0.5f);
    // Drag alone leaves a rolling ball's spin, which friction turns back into speed: it would roll
    // on for ever, never settling and never asleep.
    body.angular_drag = kSettlingAngularDrag;
}

void CannonBall::on_update() {
    if (!grounded_) return;
    engine::Rigidbody& body = body_.require(game_object());
    if (body.is_kinematic()) return;
    const float speed = glm::length(body.velocity());
    // Knocked up off the pile or rolled off a ledge it is in the air, where the brake would hang it
    // at the top of its rise: it is braked only while it rolls at the height it came down at.
    const bool on_ground = std::abs(transform().position().y - ground_height_) < kOnGround;
    if (!resting_ && on_ground && speed < kRollingSpeed) {
        resting_ = true;
        free_drag_ = body.drag;
        free_angular_drag_ = body.angular_drag;
        body.set_drag(kRestingDrag);
        body.angular_drag = kRestingDrag;
        body.sleeps_when_still = true;
    } else if (resting_ && (!on_ground || speed > 2.0f * kRollingSpeed)) {
        resting_ = false;
        body.set_drag(free_drag_);
        body.angular_drag = free_angular_drag_;
        body.sleeps_when_still = false;
    }
}

void CannonBall::describe(engine::ClassBuilder<CannonBall>&) {}

} // namespace game
