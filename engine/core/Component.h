#pragma once

#include "engine/core/Ref.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;
struct ClassInfo;
// Each component class lists its fields with one of these; only the file that does includes it.
template <class T> class ClassBuilder;

// Anything attached to a scene object. Every component but the transform is a behaviour.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& game_object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const ClassInfo* class_info() const { return class_info_; }
    const std::string& type_name() const;
    // Whether this is a behaviour: told without a type lookup, which the lifecycle does for every
    // component of every object that comes or goes.
    bool is_behaviour() const { return is_behaviour_; }
    // What the scenario runner prints for a field referring to this component; a text label prints
    // its text instead of its path.
    virtual std::optional<std::string> display_text() const { return std::nullopt; }

private:
    friend class Behaviour;
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    const ClassInfo* class_info_ = nullptr;
    bool is_behaviour_ = false;
};

} // namespace engine
