/*
 * Watches the cheer sounds and moves the stand's fans while one plays. on_start records where each
 * child sits; on_update compares the sounds with the last known state, lets show handle a change,
 * and then lifts each fan from its recorded place. Positions are set from that record each frame,
 * so jumps never add up.
 */
#include "game/decor/Crowd_Cheer.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Spreads the fans' beats so a stand ripples instead of jumping as one.
constexpr float kPhaseStep = 0.618f;
} // namespace

void Crowd_Cheer::on_start() {
    rest_.clear();
    for (const auto& fan : game_object().children())
        rest_.push_back(fan->transform().local_position());
}

void Crowd_Cheer::on_update() {
    const bool now = std::any_of(Cheers.begin(), Cheers.end(), [](const engine::Ref<engine::AudioSource>& s) {
        const engine::AudioSource* sound = s.try_get();
        return sound && sound->is_playing();
    });
    if (now != cheering_) show(now);
    if (!cheering_) return;
    beat_ += time().unscaled_delta() * Rate;
    const auto& fans = game_object().children();
    // Children and recorded places are paired by index, and the shorter list sets the limit if
    // children were added or removed since on_start.
    const std::size_t count = std::min(fans.size(), rest_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float phase = beat_ + kPhaseStep * static_cast<float>(i);
        // The absolute sine repeats every whole beat, so Rate is jumps per second; a phase of 0.5
        // gives the full Height.
        const float lift = Height * std::abs(std::sin(engine::math::pi * phase));
        fans[i]->transform().set_local_position(rest_[i] + engine::Vec3(0.0f, lift, 0.0f));
    }
}

void Crowd_Cheer::show(bool cheering) {
    cheering_ = cheering;
    beat_ = 0.0f;
    const auto& fans = game_object().children();
    const std::size_t count = std::min(fans.size(), rest_.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Fans may be in mid-air when the sound stops, so they are put back here.
        if (!cheering) fans[i]->transform().set_local_position(rest_[i]);
        if (engine::GameObject* arms = fans[i]->find_child("Arms_Up")) arms->set_active(cheering);
    }
}

void Crowd_Cheer::describe(engine::ClassBuilder<Crowd_Cheer>& c) {
    c.field("Cheers", &Crowd_Cheer::Cheers)
        .field("Height", &Crowd_Cheer::Height)
        .field("Rate", &Crowd_Cheer::Rate);
}

} // namespace game
