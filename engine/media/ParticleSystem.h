#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

template <class T> class ClassBuilder;

struct Particle {
    Vec3 position; // world space: particles stay where they were emitted when the emitter moves
    Vec3 velocity;
    float age = 0.0f;
    float lifetime = 0.0f;
    float size = 0.0f;
    Vec4 color{1.0f};
};

// Emits particles from its object's position in directions drawn from the world's seeded random, so
// a seed gives the same effect every run. Simulated on scaled time: a pause freezes it.
class ParticleSystem : public Behaviour {
public:
    float duration = 5.0f; // seconds of emission per cycle
    bool looping = true;
    bool play_on_awake = true;
    float lifetime = 1.0f; // seconds each particle lives
    float rate = 10.0f;    // particles per second while emitting
    int burst = 0;         // particles emitted at once at the start of each cycle
    float start_speed = 1.0f;
    float start_size = 0.1f;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float gravity = 0.0f; // times the world's gravity

    // Starts emitting from the beginning of a cycle, burst included; live particles carry on.
    void play();
    // No new particles; the live ones finish their lives.
    void stop();
    void clear() { particles_.clear(); }
    // Switched off, the system keeps its cycle running but emits nothing, burst included.
    void set_emission_enabled(bool enabled) { emission_enabled_ = enabled; }
    bool emission_enabled() const { return emission_enabled_; }
    void set_looping(bool loop) { looping = loop; }
    bool is_emitting() const { return playing_ && emission_enabled_; }
    bool is_alive() const { return is_emitting() || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void on_enable() override;
    void on_disable() override;
    void late_update() override;

    static void describe(ClassBuilder<ParticleSystem>& c);

private:
    void emit(int count);
    void start_cycle();
    bool played_this_frame() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emission_enabled_ = true;
    float cycle_time_ = 0.0f;
    float pending_ = 0.0f;                              // the fraction of a particle owed by the rate so far
    std::uint64_t played_in_frame_ = ~std::uint64_t{0}; // none yet
    std::size_t fresh_from_ = 0; // particles from here on were emitted in played_in_frame_
};

} // namespace engine
