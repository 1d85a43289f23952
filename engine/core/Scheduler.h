#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class World;

// Runs the routines and delayed calls of the world's behaviours. Both wait in scaled time, unless a
// routine asks for an unscaled wait, and both end only with their owner (or when a routine returns).
class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes the routine and runs it at once up to its first wait.
    void start(Behaviour& owner, Routine routine, std::string name);
    void call_later(Behaviour& owner, std::string operation, float delay, float repeat_rate = -1.0f);
    // Resumes every routine and runs every delayed call due at the current time.
    void run_due();
    // The owner is being destroyed: its routines and calls end.
    void owner_destroyed(Behaviour& owner);
    // The same for many owners in one pass (a scene switch), in any order.
    void owners_destroyed(std::vector<Behaviour*> owners);
    // Ends everything at once (the world is going away).
    void clear();
    std::size_t routine_count() const { return routines_.size(); }
    std::size_t delayed_call_count() const { return calls_.size(); }

private:
    struct Entry {
        Behaviour* owner;
        Routine::Handle handle;
        std::string name;
        double wake_time = 0.0;
        bool wakes_unscaled = false; // wake_time is on the unscaled clock
        std::uint64_t wait_frame = 0;
        bool done = false;
    };
    struct Call {
        Behaviour* owner;
        std::string operation;
        double due = 0.0;
        float rate = -1.0f;
        bool done = false;
    };
    // Resumes routine `index` up to its next wait; it is marked done once it has returned or failed.
    void resume(std::size_t index);
    void finish(std::size_t index);
    void compact();

    World& world_;
    std::vector<Entry> routines_;
    std::vector<Call> calls_;
    int running_ = 0; // nesting of resumes and runs; the lists are compacted only outside them
};

} // namespace engine
