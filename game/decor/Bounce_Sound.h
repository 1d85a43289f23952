#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

// Knocks when a body carrying `Tag` starts touching this object's collider: `Sound` plays louder the
// harder the hit (the speed along the contact's normal), silent below `Min_Speed`. The sound is its
// own clock: while it is younger than `Min_Interval` no contact starts it again, so a ball that
// rattles or rolls does not buzz, and surfaces sharing one sound (the sides of a rim) share the
// wait. It also counts the bodies that come down here for the first time, and where the last did.
class Bounce_Sound : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> Sound;
    std::string Tag = "Ball";
    float Volume = 0.2f; // at Full_Speed and above
    float Min_Speed = 0.6f;
    float Full_Speed = 8.0f;
    float Min_Interval = 0.12f;

    void on_collision_enter(const engine::Collision& collision) override;

    // The volume a contact this fast plays at, in eight steps up to `Volume` (0 below Min_Speed).
    float volume_at(float speed) const;
    int contacts() const { return contacts_; }
    int landings() const { return landings_; }
    engine::Vec3 last_landing() const { return last_landing_; }

    static void describe(engine::ClassBuilder<Bounce_Sound>& c);

private:
    bool first_touch(engine::GameObject& body);

    int contacts_ = 0;
    int landings_ = 0;
    engine::Vec3 last_landing_{0.0f};
    std::vector<engine::Ref<engine::GameObject>> landed_;
};

} // namespace game
