#pragma once

#include "engine/core/Error.h"
#include "engine/core/PooledShared.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;

// A named node of the scene: tag, own active flag, ordered children, a transform and components.
// It is active in the scene when it and all its parents are active.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }

    bool active_self() const { return active_self_; }
    bool active_in_scene() const { return active_in_scene_; }
    void set_active(bool active);

    Transform& transform() const { return *transform_; }

    // Hierarchy. Children are kept in sibling order, which matters everywhere.
    GameObject* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject& child(long long index) const { return *at(children_, index); }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    // Moves this object under `new_parent` (nullptr: the scene root), keeping its world pose.
    void set_parent(GameObject* new_parent, bool keep_world_pose = true);
    int sibling_index() const;
    // Moves this object to `index` among its siblings; the others keep their order.
    void set_sibling_index(int index);
    // The direct child named `name`, or nullptr.
    GameObject* find_child(const std::string& name) const;
    // "/Root/Child/Leaf" from the scene root.
    std::string path() const;

    // Components. The transform is always the first one.
    template <class T> T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Like get_component, but an engine error names the object and the missing type.
    template <class T> T& require_component() const {
        if (auto* t = get_component<T>()) return *t;
        throw EngineError(path() + " has no " + typeid(T).name() + " component");
    }
    // Adds a component of a registered type and runs its lifecycle as the object's state asks.
    template <class T> T* add_component();
    // The scene builder's way in: attaches a component made from the registry.
    Component* add_component_instance(std::shared_ptr<Component> component, const struct ClassInfo* info);
    Component* add_registered(std::shared_ptr<Component> component, std::type_index type);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Off-world tree building (scene files): link a child without any lifecycle.
    void adopt(std::shared_ptr<GameObject> child);
    void parent_for_building(GameObject* parent) { parent_ = parent; }

    bool is_destroyed() const { return destroy_pending_; }
    // Whether this root is kept across scene loads (World::keep_across_loads).
    bool kept_across_loads() const { return keep_across_loads_; }
    World* world_or_null() const { return world_; }
    // The world's hierarchy version when the tree below this object (itself included) last changed:
    // an object created, destroyed, moved, reordered or renamed in it. A lookup by names below this
    // object is good while it holds, whatever happens elsewhere in the world.
    std::uint64_t tree_version() const { return tree_version_; }
    World& world() const;
    Ref<GameObject> ref() { return ref_to(this); }

private:
    friend class World;

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_scene_ = false;
    bool destroy_pending_ = false;
    bool destroyed_ = false; // its last callbacks have run; freed at the end of the batch
    bool keep_across_loads_ = false;
    World* world_ = nullptr; // null while a scene file is being built, before it is attached
    GameObject* parent_ = nullptr;
    std::uint64_t tree_version_ = 0;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Transform* transform_ = nullptr;
};

// The object at "/A/B/C" below these roots, by names, the first match in sibling order, inactive
// objects included; nullptr when a step is missing or the path does not start with '/'.
GameObject* find_by_path(const std::vector<std::shared_ptr<GameObject>>& roots, const std::string& path);

} // namespace engine

namespace engine {
template <class T> T* GameObject::add_component() {
    auto component = make_pooled_shared<T>();
    T* raw = component.get();
    add_registered(std::move(component), std::type_index(typeid(T)));
    return raw;
}
} // namespace engine
