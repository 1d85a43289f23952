/*
 * Filters contacts by tag, counts them, and plays a knock if the interval and speed checks pass.
 * Counting comes before the sound checks, so a contact that stays silent, or has no sound to play,
 * is still counted.
 */
#include "game/decor/Bounce_Sound.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Few steps keep the synthesiser's clip cache small: each volume is a clip of its own.
constexpr float kVolumeSteps = 8.0f;
} // namespace

float Bounce_Sound::volume_at(float speed) const {
    // Written as negated tests so that a NaN speed also gives silence; the second one keeps the
    // division below from dividing by zero.
    if (!(speed >= Min_Speed) || !(Full_Speed > 0.0f)) return 0.0f;
    const float share = std::clamp(speed / Full_Speed, 0.0f, 1.0f);
    // With the defaults, speed 3 is 0.375 of full, step 3 of 8, and plays at 0.075. The floor of
    // one step keeps a slow hit that passed Min_Speed from rounding down to silence.
    return Volume * std::max(1.0f, std::round(share * kVolumeSteps)) / kVolumeSteps;
}

void Bounce_Sound::on_collision_enter(const engine::Collision& collision) {
    engine::GameObject& body = collision.other->game_object();
    if (!Tag.empty() && body.tag() != Tag) return;
    ++contacts_;
    if (first_touch(body)) {
        ++landings_;
        last_landing_ = collision.point;
    }
    engine::AudioSource* sound = Sound.try_get();
    if (!sound) return;
    if (sound->is_playing() && sound->time() < Min_Interval) return;
    // The sign depends on which way the normal points, so only the size is used; a sliding touch
    // has little speed along it.
    const float volume = volume_at(std::abs(glm::dot(collision.relative_velocity, collision.normal)));
    if (volume <= 0.0f) return;
    sound->volume = volume;
    sound->play();
}

bool Bounce_Sound::first_touch(engine::GameObject& body) {
    // Destroyed bodies are dropped first, which keeps the list from growing as balls come and go.
    std::erase_if(landed_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    if (std::any_of(landed_.begin(), landed_.end(),
                    [&](const engine::Ref<engine::GameObject>& r) { return r.try_get() == &body; }))
        return false;
    landed_.push_back(body.ref());
    return true;
}

void Bounce_Sound::describe(engine::ClassBuilder<Bounce_Sound>& c) {
    c.field("Sound", &Bounce_Sound::Sound)
        .field("Tag", &Bounce_Sound::Tag)
        .field("Volume", &Bounce_Sound::Volume)
        .field("Min_Speed", &Bounce_Sound::Min_Speed)
        .field("Full_Speed", &Bounce_Sound::Full_Speed)
        .field("Min_Interval", &Bounce_Sound::Min_Interval);
}

} // namespace game
