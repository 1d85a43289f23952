#include "game/decor/ParticleMaster.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"

#include <algorithm>

namespace game {

void ParticleMaster::on_create() {
    particles.clear();
    for (const auto& child : game_object().children())
        if (auto* system = child->get_component<engine::ParticleSystem>())
            particles.push_back(engine::ref_to(system));
    if (auto* own = game_object().get_component<engine::ParticleSystem>())
        particles.push_back(engine::ref_to(own));
    held_ = !emitOnAwake;
    if (held_)
        for (const auto& system : particles)
            system->set_emission_enabled(false);
}

void ParticleMaster::on_update() {
    // A held effect has not played yet, so it has not played out: it stays until it is told to start.
    if (held_) return;
    if (waitForAudioSource) {
        const auto* audio = game_object().get_component<engine::AudioSource>();
        if (audio && audio->is_playing()) return;
    }
    const bool alive =
        std::any_of(particles.begin(), particles.end(),
                    [](const engine::Ref<engine::ParticleSystem>& p) { return p && p->is_alive(); });
    if (!alive) world().destroy(game_object());
}

void ParticleMaster::BeginEmission() {
    held_ = false;
    // A one-shot system may have run its silent cycle out while it was held; it starts again so the
    // effect is seen.
    for (const auto& system : particles) {
        system->set_emission_enabled(true);
        if (!system->is_emitting()) system->play();
    }
}

void ParticleMaster::Emit(bool emit) {
    // This changes looping, not emission, so Emit(true) does not start systems that on_create
    // switched off.
    for (const auto& system : particles)
        system->set_looping(emit);
}

void ParticleMaster::describe(engine::ClassBuilder<ParticleMaster>& c) {
    c.field("waitForAudioSource", &ParticleMaster::waitForAudioSource)
        .field("emitOnAwake", &ParticleMaster::emitOnAwake)
        .field("particles", &ParticleMaster::particles)
        .operation("BeginEmission", &ParticleMaster::BeginEmission)
        .operation("Emit", &ParticleMaster::Emit);
}

} // namespace game
