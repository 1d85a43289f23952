#pragma once

#include "engine/routine/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class World;

// Runs the routines and delayed calls of the world's behaviours. Both wait in scaled time and both
// end only with their owner (or when a routine returns).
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
    // Resumes one routine; returns false when it has finished.
    bool resume(Entry& entry);
    void compact();

    World& world_;
    std::vector<Entry> routines_;
    std::vector<Call> calls_;
    bool running_ = false;
};

} // namespace engine
