#include "game/projectile/CannonController.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/projectile/ProjectileArc.h"
#include "game/projectile/ProjectileMath.h"

#include <cmath>
#include <limits>

namespace game {

namespace {
const engine::Vec3 kUp(0.0f, 1.0f, 0.0f);
}

CannonController::Aim CannonController::common_aim(engine::Vec3 point) {
    Aim aim;
    aim.d = point - firePoint->position();
    aim.planar = aim.d - kUp * glm::dot(aim.d, kUp);
    aim.distance = glm::length(aim.planar);
    // The physics moves the balls, so its gravity is the one the prediction must use.
    aim.g = glm::length(engine::physics(world()).gravity());
    return aim;
}

CannonController::AimRecord CannonController::record_aim(bool byAngle, engine::Vec3 point, float value,
                                                         bool useLowAngle, const Aim& aim) const {
    AimRecord r;
    r.byAngle = byAngle;
    r.point = point;
    r.value = value;
    r.useLowAngle = useLowAngle;
    r.aim = aim;
    // Missing parts leave the record unmatched, so the aim goes on to report them as it always has.
    const engine::Transform* base = cannonBase.try_get();
    const engine::Transform* turn = turret.try_get();
    const ProjectileArc* arc = projectileArc.try_get();
    if (!base || !turn || !arc) return AimRecord{.value = std::numeric_limits<float>::quiet_NaN()};
    r.base = base->rotation();
    r.turretLocal = turn->local_rotation();
    r.arc = arc->transform().rotation();
    r.speed = currentSpeed;
    r.angle = currentAngle;
    r.angleInRadians = currentAngleInRadians;
    r.timeOfFlight = currentTimeOfFlight;
    return r;
}

// Exact comparisons: a value off by the last bit is worked out again. A not-a-number never matches.
bool CannonController::same_aim(const AimRecord& a, const AimRecord& b) {
    return a.byAngle == b.byAngle && a.point == b.point && a.value == b.value &&
           a.useLowAngle == b.useLowAngle && a.aim.d == b.aim.d && a.aim.planar == b.aim.planar &&
           a.aim.distance == b.aim.distance && a.aim.g == b.aim.g && a.base == b.base &&
           a.turretLocal == b.turretLocal && a.arc == b.arc && a.speed == b.speed && a.angle == b.angle &&
           a.angleInRadians == b.angleInRadians && a.timeOfFlight == b.timeOfFlight;
}

void CannonController::SetTargetWithAngle(engine::Vec3 point, float angle) {
    const Aim aim = common_aim(point);
    if (lastAim && same_aim(*lastAim, record_aim(true, point, angle, false, aim))) return;
    const float h = -aim.d.y;
    const float speed = ProjectileMath::LaunchSpeed(aim.distance, h, aim.g, angle * engine::math::deg2rad);
    // A target on or above the line of the launch direction has no finite speed. Keeping the last
    // finite aim means no infinite or not-a-number velocity can ever reach the physics.
    const bool reachable = std::isfinite(speed);
    if (reachable) {
        currentAngle = angle;
        currentSpeed = speed;
    } else if (currentAngleInRadians) {
        currentAngle *= engine::math::rad2deg;
    }
    currentAngleInRadians = false;
    projectileArc->UpdateArc(currentSpeed, aim.distance, aim.g, currentAngle * engine::math::deg2rad,
                             aim.planar, reachable);
    SetTurret(aim.planar, currentAngle);
    currentTimeOfFlight =
        ProjectileMath::TimeOfFlight(currentSpeed, currentAngle * engine::math::deg2rad, h, aim.g);
    lastAim = record_aim(true, point, angle, false, aim);
}

void CannonController::SetTargetWithSpeed(engine::Vec3 point, float speed, bool useLowAngle) {
    const Aim aim = common_aim(point);
    if (lastAim && same_aim(*lastAim, record_aim(false, point, speed, useLowAngle, aim))) return;
    currentSpeed = speed;
    // Unnegated here: a target above the fire point is positive.
    float steep = 0.0f;
    float flat = 0.0f;
    const bool found = ProjectileMath::LaunchAngle(speed, aim.distance, aim.d.y, aim.g, steep, flat);
    if (found) {
        currentAngle = useLowAngle ? flat : steep;
    } else if (!currentAngleInRadians) {
        // The angle kept from a fixed-angle aim is in degrees.
        currentAngle *= engine::math::deg2rad;
    }
    currentAngleInRadians = true;
    projectileArc->UpdateArc(speed, aim.distance, aim.g, currentAngle, aim.planar, found);
    SetTurret(aim.planar, currentAngle * engine::math::rad2deg);
    currentTimeOfFlight = ProjectileMath::TimeOfFlight(currentSpeed, currentAngle, -aim.d.y, aim.g);
    lastAim = record_aim(false, point, speed, useLowAngle, aim);
}

// The two fixed rotations cancel out the model's axes: with the turret a direct child of the base, the
// turret's up axis ends up at cos(a) * planar + sin(a) * world up.
void CannonController::SetTurret(engine::Vec3 planarDirection, float turretAngle) {
    cannonBase->set_rotation(engine::math::look_rotation(planarDirection, kUp) *
                             engine::math::euler(-90.0f, -90.0f, 0.0f));
    turret->set_local_rotation(engine::math::euler(90.0f, 90.0f, 0.0f) *
                               engine::math::angle_axis(turretAngle, engine::Vec3(0.0f, 0.0f, 1.0f)));
}

bool CannonController::launch(bool keep_instance) {
    const float now = static_cast<float>(time().elapsed());
    if (!(now > lastShotTime + cooldown)) return false;
    engine::GameObject& ball =
        world().instantiate(*projectilePrefab, firePoint->position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (keep_instance) Instanciated_Ball = ball.ref();
    ball.require_component<engine::Rigidbody>().set_velocity(turret->up() * currentSpeed);
    lastShotTime = now;
    lastShotTimeOfFlight = currentTimeOfFlight;
    return true;
}

void CannonController::Fire() {
    if (!launch(false)) return;
    // The default clip is the first one; an animation without clips has nothing to play.
    for (const auto& clip : anim->clips) {
        if (!clip) continue;
        anim->rewind(clip->name);
        anim->play(clip->name);
        return;
    }
}

void CannonController::Throw_Ball() {
    launch(true);
}

void CannonController::describe(engine::ClassBuilder<CannonController>& c) {
    c.field("cannonBase", &CannonController::cannonBase)
        .field("turret", &CannonController::turret)
        .field("firePoint", &CannonController::firePoint)
        .field("anim", &CannonController::anim)
        .field("projectilePrefab", &CannonController::projectilePrefab)
        .field("projectileArc", &CannonController::projectileArc)
        .field("cooldown", &CannonController::cooldown)
        .field("currentSpeed", &CannonController::currentSpeed)
        .field("currentAngle", &CannonController::currentAngle)
        .field("currentTimeOfFlight", &CannonController::currentTimeOfFlight)
        .field("Instanciated_Ball", &CannonController::Instanciated_Ball)
        .field("lastShotTime", &CannonController::lastShotTime)
        .field("lastShotTimeOfFlight", &CannonController::lastShotTimeOfFlight)
        .operation("Fire", &CannonController::Fire)
        .operation("Throw_Ball", &CannonController::Throw_Ball);
}

} // namespace game
