/*
 * Follows a component's links to its object and class: transform() and world() need object_ set,
 * while type_name() copes without a class_info_.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}

const std::string& Component::type_name() const {
    // Static, because the function returns a reference.
    static const std::string unknown = "Component";
    return class_info_ ? class_info_->name : unknown;
}

} // namespace engine
