/*
 * Plays the effects of one result together. Each reference is tried by itself, so an empty one
 * drops only its own part. Color is not used here: Hit_Feedback reads it for the callout.
 */
#include "game/level/Feedback_Grade.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "game/decor/Camera_Punch.h"

namespace game {

void Feedback_Grade::play(engine::Vec3 point, Camera_Punch* punch) {
    if (engine::ParticleSystem* burst = Burst.try_get()) {
        // Particles live in the world, so the last burst stays where it was while this one moves.
        burst->transform().set_position(point);
        // Played after the move, so that the new particles come out at the new point.
        burst->play();
    }
    if (engine::AudioSource* sound = Sound.try_get()) sound->play();
    if (engine::AudioSource* crowd = Crowd.try_get()) crowd->play();
    // A Punch of 0 is still passed on; only a null pointer skips the call.
    if (punch) punch->Punch(Punch, Punch_Time);
}

void Feedback_Grade::describe(engine::ClassBuilder<Feedback_Grade>& c) {
    c.field("Color", &Feedback_Grade::Color)
        .field("Burst", &Feedback_Grade::Burst)
        .field("Sound", &Feedback_Grade::Sound)
        .field("Crowd", &Feedback_Grade::Crowd)
        .field("Punch", &Feedback_Grade::Punch)
        .field("Punch_Time", &Feedback_Grade::Punch_Time);
}

} // namespace game
