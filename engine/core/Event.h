#pragma once

#include "engine/core/Registry.h"
#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// A designer event: an ordered list of calls wired in the scene, each naming a target object,
// optionally a component type, an operation and at most one argument. "SetActive" (true/false) is
// always available on any object. Invoking runs every call in order, each inside the guard, so one
// failing call does not keep the others from running.
class Event {
public:
    struct Call {
        Ref<GameObject> target;
        const ClassInfo* component = nullptr; // nullptr: the object's own SetActive
        const OperationInfo* operation = nullptr;
        Value arg;
        std::string describe() const;
    };

    void invoke() const;
    void add_call(Call call) { calls_.push_back(std::move(call)); }
    // Code-side listeners run after the wired calls.
    void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    const std::vector<Call>& calls() const { return calls_; }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

    // Builds one call, checking it against the registry; throws EngineError on a bad binding.
    static Call make_call(const Registry& registry, GameObject& target, const std::string& component,
                          const std::string& operation, Value arg);

private:
    std::vector<Call> calls_;
    std::vector<std::function<void()>> listeners_;
};

} // namespace engine
