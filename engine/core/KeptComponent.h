#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// A component of an object, looked up once and kept, for code that asks for it every frame: a lookup
// casts every component of the object. A component stays on its object for the object's whole life,
// so the kept one is the lookup's answer while it lives and the object is the same; a missing one is
// looked for again each time, as it may be added later.
template <class T> class KeptComponent {
public:
    T* get(const GameObject& object) {
        if (&object == object_)
            if (T* kept = kept_.try_get()) return kept;
        object_ = &object;
        T* found = object.get_component<T>();
        kept_ = ref_to(found);
        return found;
    }
    // Like GameObject::require_component: an engine error names the object and the missing type.
    T& require(const GameObject& object) {
        if (T* found = get(object)) return *found;
        return object.require_component<T>();
    }

private:
    const GameObject* object_ = nullptr;
    Ref<T> kept_;
};

} // namespace engine
