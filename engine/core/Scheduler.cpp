#include "engine/core/Scheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
// Waits end when the clock reaches their time; the tolerance keeps 60 frames of 1/60 s equal to one
// second, so a scripted run lands on the frame a designer would expect.
constexpr double kTimeTolerance = 1e-6;
} // namespace

Scheduler::~Scheduler() {
    clear();
}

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
    ++running_;
    resume(routines_.size() - 1);
    --running_;
}

void Scheduler::resume(std::size_t index) {
    Routine::Handle handle = routines_[index].handle;
    auto& promise = handle.promise();
    promise.wait = Routine::Wait::None;
    handle.resume();
    // Looked up again, never held across the resume: the routine may have started others, and the
    // list may have moved.
    Entry& entry = routines_[index];
    if (promise.error) {
        std::exception_ptr error = promise.error;
        promise.error = nullptr;
        Behaviour& owner = *entry.owner;
        const std::string name = entry.name;
        world_.guarded(owner, name.c_str(), [&] { std::rethrow_exception(error); });
        finish(index);
        return;
    }
    if (handle.done()) {
        finish(index);
        return;
    }
    const Time& time = world_.time();
    entry.wait_frame = time.frame();
    entry.wakes_unscaled = promise.wait == Routine::Wait::UnscaledSeconds;
    if (entry.wakes_unscaled)
        entry.wake_time = time.unscaled_elapsed() + promise.seconds;
    else
        entry.wake_time =
            promise.wait == Routine::Wait::Seconds ? time.elapsed() + promise.seconds : time.elapsed();
}

void Scheduler::finish(std::size_t index) {
    Entry& entry = routines_[index];
    if (entry.handle) entry.handle.destroy();
    entry.handle = {};
    entry.done = true;
}

void Scheduler::call_later(Behaviour& owner, std::string operation, float delay, float repeat_rate) {
    // Fail now, in the caller's guard, rather than later with no one to blame.
    const ClassInfo* info = owner.class_info();
    if (!info || !info->find_operation(operation))
        throw EngineError("no operation \"" + operation + "\" on " + owner.type_name());
    calls_.push_back(Call{&owner, std::move(operation), world_.time().elapsed() + delay, repeat_rate});
}

void Scheduler::run_due() {
    ++running_;
    const Time& time = world_.time();
    const double now = time.elapsed() + kTimeTolerance;
    const double unscaled_now = time.unscaled_elapsed() + kTimeTolerance;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const Entry& entry = routines_[i];
        if (entry.done || !entry.handle) continue;
        // A wait always lasts into a later frame, even a wait of zero seconds.
        if (entry.wait_frame >= time.frame() || entry.wake_time > (entry.wakes_unscaled ? unscaled_now : now))
            continue;
        resume(i);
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
    --running_;
    if (!running_) compact();
}

void Scheduler::owner_destroyed(Behaviour& owner) {
    owners_destroyed({&owner});
}

void Scheduler::owners_destroyed(std::vector<Behaviour*> owners) {
    // Most owners have no routine or call: looked up by a binary search, sorted only when needed.
    if (owners.empty() || (routines_.empty() && calls_.empty())) return;
    std::sort(owners.begin(), owners.end());
    const auto gone = [&](Behaviour* b) { return std::binary_search(owners.begin(), owners.end(), b); };
    for (auto& e : routines_)
        if (!e.done && gone(e.owner)) {
            if (e.handle) e.handle.destroy();
            e.handle = {};
            e.done = true;
        }
    for (auto& c : calls_)
        if (gone(c.owner)) c.done = true;
    if (!running_) compact();
}

void Scheduler::compact() {
    std::erase_if(routines_, [](const Entry& e) { return e.done; });
    std::erase_if(calls_, [](const Call& c) { return c.done; });
}

} // namespace engine
