#pragma once

#include "engine/core/Behaviour.h"
#include "engine/io/TemplateAsset.h"
#include "engine/math/Math.h"

#include <optional>

namespace engine {
class LegacyAnimation;
class Transform;
} // namespace engine

namespace game {

class ProjectileArc;

// The launcher: aims a ballistic shot at a world point, turns its base and turret to it, keeps the arc
// preview on the same aim and launches instances of its projectile along it. Whoever asked for a
// launch owns the instance; the launcher never tracks or destroys it.
class CannonController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> cannonBase;
    // A direct child of the base; its up axis is the launch direction.
    engine::Ref<engine::Transform> turret;
    engine::Ref<engine::Transform> firePoint;
    engine::Ref<engine::LegacyAnimation> anim;
    engine::Template projectilePrefab;
    engine::Ref<ProjectileArc> projectileArc;
    float cooldown = 1.0f;
    engine::Ref<engine::GameObject> Instanciated_Ball;
    // Scaled elapsed time of the last launch, and the flight time it was aimed with.
    float lastShotTime = 0.0f;
    float lastShotTimeOfFlight = 0.0f;

    // `angle` in degrees; the speed follows.
    void SetTargetWithAngle(engine::Vec3 point, float angle);
    // The elevation follows: the flat solution with `useLowAngle`, else the steep one.
    void SetTargetWithSpeed(engine::Vec3 point, float speed, bool useLowAngle);
    // `planarDirection` is horizontal, `turretAngle` in degrees.
    void SetTurret(engine::Vec3 planarDirection, float turretAngle);
    void Fire();
    void Throw_Ball();

    float current_speed() const { return currentSpeed; }
    // Degrees after a fixed-angle aim, radians after a fixed-speed one.
    float current_angle() const { return currentAngle; }
    float current_time_of_flight() const { return currentTimeOfFlight; }

    static void describe(engine::ClassBuilder<CannonController>& c);

private:
    struct Aim {
        engine::Vec3 d;      // from the fire point to the target
        engine::Vec3 planar; // d on the horizontal plane
        float distance;
        float g;
    };
    Aim common_aim(engine::Vec3 point);
    // An aim is worked out again every frame, at rest too. What one was worked out from and what it
    // left (the turret's, the base's and the arc's rotations, the launch figures): while all of it
    // stands, the same aim again would write the same values, and is skipped.
    struct AimRecord {
        bool byAngle = false;
        engine::Vec3 point{0.0f};
        float value = 0.0f; // the angle or the speed asked for
        bool useLowAngle = false;
        Aim aim{};
        engine::Quat base{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Quat turretLocal{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Quat arc{1.0f, 0.0f, 0.0f, 0.0f};
        float speed = 0.0f;
        float angle = 0.0f;
        bool angleInRadians = false;
        float timeOfFlight = 0.0f;
    };
    AimRecord record_aim(bool byAngle, engine::Vec3 point, float value, bool useLowAngle,
                         const Aim& aim) const;
    static bool same_aim(const AimRecord& a, const AimRecord& b);
    // One launch unless the cooldown drops it; false when dropped.
    bool launch(bool keep_instance);

    float currentSpeed = 0.0f;
    float currentAngle = 0.0f;
    float currentTimeOfFlight = 0.0f;
    // The unit currentAngle is in, so that an angle kept across a switch of aiming mode is converted.
    bool currentAngleInRadians = false;
    std::optional<AimRecord> lastAim;
};

} // namespace game
