#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Animator;
class AudioSource;
} // namespace engine

namespace game {

// A bystander who reacts to what is heard: each time `Sound` starts, `Target` cross-fades to `State`
// and, `Hold` seconds of game time later, back to `Rest`. It only animates; it touches no rule.
class Sound_Cue : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> Sound;
    engine::Ref<engine::Animator> Target;
    std::string State;
    std::string Rest = "Idle";
    float Fade = 0.15f; // of the state's length, as Animator::cross_fade takes it
    float Hold = 1.2f;

    void on_start() override;
    void on_update() override;

    static void describe(engine::ClassBuilder<Sound_Cue>& c);

private:
    std::uint64_t heard_ = 0; // the sound's play count when last seen
    float left_ = -1.0f;      // seconds until back to rest; negative when at rest
};

} // namespace game
