#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace game {

class Camera_Punch;

// How loud one kind of result is: its colour, a burst of particles moved to where it happened, its
// sound, the crowd's answer and how hard it pushes the view (degrees of field of view; 0 for none).
// Every part may be left out.
class Feedback_Grade : public engine::Behaviour {
public:
    engine::Vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::ParticleSystem> Burst;
    engine::Ref<engine::AudioSource> Sound;
    engine::Ref<engine::AudioSource> Crowd;
    float Punch = 0.0f;
    float Punch_Time = 0.2f;

    void play(engine::Vec3 point, Camera_Punch* punch);

    static void describe(engine::ClassBuilder<Feedback_Grade>& c);
};

} // namespace game
