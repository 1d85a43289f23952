#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <class T> class ClassBuilder;
class ParticleSystem;
} // namespace engine

// One-shot effects end themselves: the holder goes once its particles (and, if it waits for it,
// its sound) have played out, so a scene never fills with spent effects. One made not to emit waits
// for BeginEmission first.
namespace game {

class ParticleMaster : public engine::Behaviour {
public:
    bool waitForAudioSource = true;
    bool emitOnAwake = true;
    std::vector<engine::Ref<engine::ParticleSystem>> particles;

    void on_create() override;
    void on_update() override;
    void BeginEmission();
    void Emit(bool emit);
    static void describe(engine::ClassBuilder<ParticleMaster>& c);

private:
    bool held_ = false; // made without emitting and not yet told to begin
};

} // namespace game
