#include "engine/routine/Scheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

#include <algorithm>

namespace engine {

namespace {
// Waits end when the clock reaches their time; the tolerance keeps 60 frames of 1/60 s equal to one
// second, so a scripted run lands on the frame a designer would expect.
constexpr double kTimeTolerance = 1e-6;
} // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    calls_.clear();
}

void Scheduler::start(Behaviour& owner, Routine routine, std::string name) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    routines_.push_back(Entry{&owner, handle, std::move(name)});
    const std::size_t index = routines_.size() - 1;
    Entry entry = routines_[index];
    const bool alive = resume(entry);
    // The vector may have grown while the routine ran (it can start others).
    routines_[index] = entry;
    if (!alive) routines_[index].done = true;
}

bool Scheduler::resume(Entry& entry) {
    auto& promise = entry.handle.promise();
    promise.wait = Routine::Wait::None;
    entry.handle.resume();
    if (promise.error) {
        std::exception_ptr error = promise.error;
        promise.error = nullptr;
        world_.guarded(*entry.owner, entry.name.c_str(), [&] { std::rethrow_exception(error); });
        entry.handle.destroy();
        entry.handle = {};
        return false;
    }
    if (entry.handle.done()) {
        entry.handle.destroy();
        entry.handle = {};
        return false;
    }
    const Time& time = world_.time();
    entry.wait_frame = time.frame();
    entry.wake_time = promise.wait == Routine::Wait::Seconds ? time.elapsed() + promise.seconds : time.elapsed();
    return true;
}

void Scheduler::call_later(Behaviour& owner, std::string operation, float delay, float repeat_rate) {
    // Fail now, in the caller's guard, rather than later with no one to blame.
    const ClassInfo* info = owner.class_info();
    if (!info || !info->find_operation(operation))
        throw EngineError("no operation \"" + operation + "\" on " + owner.type_name());
    calls_.push_back(Call{&owner, std::move(operation), world_.time().elapsed() + delay, repeat_rate});
}

void Scheduler::run_due() {
    running_ = true;
    const Time& time = world_.time();
    const double now = time.elapsed() + kTimeTolerance;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].done || !routines_[i].handle) continue;
        const Entry snapshot = routines_[i];
        // A wait always lasts into a later frame, even a wait of zero seconds.
        if (snapshot.wait_frame >= time.frame() || snapshot.wake_time > now) continue;
        Entry entry = snapshot;
        const bool alive = resume(entry);
        routines_[i] = entry;
        if (!alive) routines_[i].done = true;
    }
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].done || calls_[i].due > now) continue;
        Behaviour* owner = calls_[i].owner;
        const std::string operation = calls_[i].operation;
        if (calls_[i].rate > 0.0f)
            calls_[i].due += calls_[i].rate;
        else
            calls_[i].done = true;
        if (const OperationInfo* op = owner->class_info()->find_operation(operation))
            world_.guarded(*owner, operation.c_str(), [&] { op->call(*owner, Value{}); });
    }
    running_ = false;
    compact();
}

void Scheduler::owner_destroyed(Behaviour& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner && !e.done) {
            if (e.handle) e.handle.destroy();
            e.handle = {};
            e.done = true;
        }
    for (auto& c : calls_)
        if (c.owner == &owner) c.done = true;
    if (!running_) compact();
}

void Scheduler::compact() {
    std::erase_if(routines_, [](const Entry& e) { return e.done; });
    std::erase_if(calls_, [](const Call& c) { return c.done; });
}

} // namespace engine
