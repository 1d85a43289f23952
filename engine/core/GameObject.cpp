/*
 * Keeps the scene tree: each object owns its children and components through shared pointers and
 * points back to its parent with a raw one. Changes to name, order, parent, active flag or
 * components are made here and then reported to the world when there is one, which handles what
 * follows from them. Without a world the same objects can be linked with adopt and given
 * components by add_component_instance, with no such reports. Sibling order lives in the parent's
 * child list, or in the world's root list for an object without a parent.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/PooledShared.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string_view>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = make_pooled_shared<Transform>();
    // A plain pointer into the component that components_ owns from here on; moving the shared
    // pointer does not move the Transform.
    transform_ = t.get();
    t->object_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::set_name(std::string name) {
    // An unchanged name returns early, so lookups kept by tree_version are not made stale for
    // nothing.
    if (name == name_) return;
    name_ = std::move(name);
    if (world_) world_->hierarchy_changed(this);
}

World& GameObject::world() const {
    if (!world_) throw EngineError(path() + " is not in a running scene");
    return *world_;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    // Only the object's own flag is set here; active_in_scene_ also depends on the parents and is
    // left to the world.
    active_self_ = active;
    if (world_) world_->object_activation_changed(*this);
}

namespace {
// The list that holds `o`, opened for writing. With neither a parent nor a world there is no such
// list, so it throws.
std::vector<std::shared_ptr<GameObject>>& siblings_of(GameObject& o, World* world) {
    if (o.parent()) return const_cast<std::vector<std::shared_ptr<GameObject>>&>(o.parent()->children());
    if (!world) throw EngineError(o.path() + " has no parent to order it among");
    return const_cast<std::vector<std::shared_ptr<GameObject>>&>(world->roots());
}
} // namespace

int GameObject::sibling_index() const {
    auto& list = siblings_of(const_cast<GameObject&>(*this), world_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    // Reached when parent_ was set by parent_for_building but the parent does not list this
    // object.
    return -1;
}

void GameObject::set_sibling_index(int index) {
    auto& list = siblings_of(*this, world_);
    const int from = sibling_index();
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == to) return;
    if (world_) world_->hierarchy_changed(parent_);
    // This copy keeps the object alive while erase drops the list's own pointer.
    auto self = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    // `to` is the final position: moving A to 2 in A B C D leaves B C D after the erase, then
    // gives B C A D.
    list.insert(list.begin() + to, std::move(self));
}

void GameObject::set_parent(GameObject* new_parent, bool keep_world_pose) {
    if (new_parent == parent_) return;
    // The walk starts at new_parent itself, so an object cannot become its own parent either.
    for (GameObject* p = new_parent; p; p = p->parent_)
        if (p == this) throw EngineError("cannot move " + path() + " under its own child");
    // Checked before anything moves: an off-world object has no scene root to become a root of.
    if (!new_parent && !world_)
        throw EngineError("cannot make " + path() + " a root: it is not in a running scene");
    // The world pose has to be read while the old parent is still linked.
    const Vec3 pos = transform_->position();
    const Quat rot = transform_->rotation();
    const Vec3 scale = transform_->lossy_scale();

    auto& from = siblings_of(*this, world_);
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& c) { return c.get() == this; });
    // Holds the object between leaving the old list and joining the new one, where it becomes the
    // last sibling.
    std::shared_ptr<GameObject> self = *it;
    from.erase(it);
    // The old parent is reported before parent_ changes and the new one after it, as both trees
    // differ now.
    if (world_) world_->hierarchy_changed(parent_);
    parent_ = new_parent;
    if (world_) world_->hierarchy_changed(new_parent);
    if (new_parent)
        new_parent->children_.push_back(self);
    else
        const_cast<std::vector<std::shared_ptr<GameObject>>&>(world().roots()).push_back(self);

    if (keep_world_pose) {
        transform_->set_position(pos);
        transform_->set_rotation(rot);
        const Vec3 parent_scale = new_parent ? new_parent->transform().lossy_scale() : Vec3(1.0f);
        // Local scale is world scale over the parent's: 6 under a parent of 2 becomes 3.
        transform_->set_local_scale(scale / parent_scale);
    }
    // The new parents may be active where the old ones were not, or the reverse.
    if (world_) world_->object_activation_changed(*this);
}

void GameObject::adopt(std::shared_ptr<GameObject> child) {
    if (world_ || child->world_) throw EngineError("adopt is for building objects off-world");
    child->parent_ = this;
    children_.push_back(std::move(child));
}

GameObject* GameObject::find_child(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    // Sized first and filled from the end: prepending name by name made a string per ancestor.
    std::size_t size = 0;
    for (const GameObject* o = this; o; o = o->parent_)
        size += o->name_.size() + 1;
    // Prefilled with slashes, so only names are written: "/Root/Child" has 11 characters, Child
    // goes in at 6, then Root at 1.
    std::string p(size, '/');
    for (const GameObject* o = this; o; o = o->parent_) {
        size -= o->name_.size();
        p.replace(size, o->name_.size(), o->name_);
        --size;
    }
    return p;
}

GameObject* find_by_path(const std::vector<std::shared_ptr<GameObject>>& roots, const std::string& path) {
    if (path.size() < 2 || path[0] != '/') return nullptr;
    const std::vector<std::shared_ptr<GameObject>>* level = &roots;
    GameObject* current = nullptr;
    std::size_t pos = 1;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        const std::string_view name(path.data() + pos, next - pos);
        current = nullptr;
        for (const auto& o : *level)
            if (o->name() == name) {
                // The first match is final: if two roots are named A and only the second has a B,
                // "/A/B" gives nullptr.
                current = o.get();
                break;
            }
        if (!current) return nullptr;
        level = &current->children();
        // For "/A/B" pos goes 1, 3, 5 and the loop ends past the size of 4.
        pos = next + 1;
    }
    return current;
}

Component* GameObject::add_registered(std::shared_ptr<Component> component, std::type_index type) {
    // Both world() and require come before the attachment, so a throw leaves the object unchanged.
    return add_component_instance(std::move(component), &world().registry().require(type));
}

Component* GameObject::add_component_instance(std::shared_ptr<Component> component, const ClassInfo* info) {
    Component* raw = component.get();
    // Owner and class info are set before component_added, so the world gets a component that is
    // fully linked.
    raw->object_ = this;
    raw->class_info_ = info;
    components_.push_back(std::move(component));
    if (world_) world_->component_added(*this, *raw);
    return raw;
}

} // namespace engine
