#include "engine/media/ParticleSystem.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const Vec3 kGravity(0.0f, -9.81f, 0.0f);
// A runaway rate must not eat the memory; past this, new particles are dropped.
constexpr std::size_t kMaxParticles = 10000;
constexpr int kMaxCyclesPerFrame = 1000;
} // namespace

void ParticleSystem::play() {
    // What is emitted now starts ageing in the next frame, as it is first drawn at the end of this one.
    if (!played_this_frame()) {
        played_in_frame_ = time().frame();
        fresh_from_ = particles_.size();
    }
    playing_ = true;
    pending_ = 0.0f;
    start_cycle();
}

void ParticleSystem::stop() {
    playing_ = false;
}

bool ParticleSystem::played_this_frame() const {
    return time().frame() == played_in_frame_;
}

void ParticleSystem::start_cycle() {
    cycle_time_ = 0.0f;
    if (emission_enabled_) emit(burst);
}

void ParticleSystem::emit(int count) {
    const Vec3 origin = transform().position();
    Random& rng = random();
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        // Uniform on the sphere: an even height and an even angle around it.
        const float y = rng.range(-1.0f, 1.0f);
        const float angle = rng.range(0.0f, 2.0f * math::pi);
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const Vec3 direction(r * std::cos(angle), y, r * std::sin(angle));
        particles_.push_back({origin, direction * start_speed, 0.0f, lifetime, start_size, color});
    }
}

void ParticleSystem::on_enable() {
    if (play_on_awake) play();
}

// Nothing of an inactive object shows, so it does not come back with old particles.
void ParticleSystem::on_disable() {
    stop();
    clear();
}

void ParticleSystem::late_update() {
    const float dt = time().delta();
    const bool just_played = played_this_frame();
    const std::size_t ageing = just_played ? std::min(fresh_from_, particles_.size()) : particles_.size();
    for (std::size_t i = 0; i < ageing; ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        p.velocity += kGravity * (gravity * dt);
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_ || just_played) return;
    const float per_second = std::isfinite(rate) ? std::max(0.0f, rate) : 0.0f;
    float remaining = dt;
    // A cycle far shorter than a frame would spin here; past this many, the rest of the frame is dropped.
    for (int cycles = 0; playing_ && remaining > 0.0f && cycles < kMaxCyclesPerFrame; ++cycles) {
        // Emission up to the end of the cycle, then the next cycle (with its burst) or the end.
        const bool bounded = duration > 0.0f || !looping;
        const float step = bounded ? std::min(remaining, std::max(0.0f, duration - cycle_time_)) : remaining;
        cycle_time_ += step;
        remaining -= step;
        // Capped before it becomes an int: no frame can owe more than the system may hold.
        pending_ = std::min(pending_ + per_second * step, static_cast<float>(kMaxParticles));
        const int due = static_cast<int>(pending_);
        pending_ -= static_cast<float>(due);
        if (emission_enabled_) emit(due);
        if (bounded && cycle_time_ >= duration) {
            if (looping)
                start_cycle();
            else
                stop();
        }
    }
}

void ParticleSystem::describe(ClassBuilder<ParticleSystem>& c) {
    c.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("start_speed", &ParticleSystem::start_speed)
        .field("start_size", &ParticleSystem::start_size)
        .field("color", &ParticleSystem::color)
        .field("gravity", &ParticleSystem::gravity)
        .operation("Play", &ParticleSystem::play)
        .operation("Stop", &ParticleSystem::stop)
        .operation("Clear", &ParticleSystem::clear)
        .operation("SetEmissionEnabled", &ParticleSystem::set_emission_enabled)
        .operation("SetLooping", &ParticleSystem::set_looping);
}

} // namespace engine
