#pragma once

#include "engine/core/Error.h"

#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// A weak handle to an object or component. It reads as empty once the target is destroyed; using an
// empty handle raises an engine error instead of touching freed memory.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(const std::shared_ptr<T>& target) : target_(target) {}
    // Only towards a base: a handle to a derived type is made with ref_cast, which checks.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : target_(other.lock()) {}

    // The object, or an engine error when the handle is empty.
    T* get() const {
        T* p = target_.lock().get();
        if (!p) throw EngineError("reference is empty");
        return p;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // The object or nullptr; for code that tests before it uses.
    T* try_get() const { return target_.lock().get(); }
    std::shared_ptr<T> lock() const { return target_.lock(); }
    bool empty() const { return target_.expired(); }
    explicit operator bool() const { return !target_.expired(); }
    bool operator==(const Ref& other) const { return try_get() == other.try_get(); }

private:
    std::weak_ptr<T> target_;
};

// The handle of a live object, for code that has the object itself.
template <class T> Ref<T> ref_to(T* object) {
    if (!object) return {};
    return Ref<T>(std::static_pointer_cast<T>(object->shared_from_this()));
}

// A handle to a component of type T, or an empty one when `from` is not a T.
template <class T, class U> Ref<T> ref_cast(const Ref<U>& from) {
    return Ref<T>(std::dynamic_pointer_cast<T>(from.lock()));
}

} // namespace engine
