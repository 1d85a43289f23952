/*
 * Carries a tree of game objects through its life and runs the frame that drives it. New trees
 * enter through link, which binds them to the world, and activation flags are then settled before
 * bring_up creates, enables and queues starts for their behaviours. Each step runs starts,
 * updates, routines and late updates in a fixed order, while destroy requests wait in a queue
 * until after rendering. destroy_now makes the last callbacks and sweep then removes the pointers
 * and frees the objects. Callbacks can re-enter all of this, so flags are set before calls and
 * loops work on indexes or copied lists.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PooledShared.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

namespace engine {

World::~World() {
    // Routine frames go first: their locals may refer to objects.
    scheduler_.clear();
    // The end of the world is a last clear: the systems may drop what it leaves in bulk rather than
    // piece by piece, and are then destroyed instead of hearing that it has gone.
    for (const auto& s : systems_)
        s->scene_clearing();
    for (const auto& s : systems_)
        s->world_ending();
    // The objects are released while the systems still exist. This does not pass through
    // destroy_now, so no on_disable or on_destroy is sent from here.
    roots_.clear();
    // The systems go in the reverse of the order they were added: a later one may lean on an earlier.
    while (!systems_.empty()) {
        found_systems_.clear(); // a system going may ask for the ones still there
        systems_.pop_back();
    }
    found_systems_.clear();
}

void World::add_system(std::unique_ptr<System> system) {
    // The cache also remembers failed lookups; a kept null would hide the system being added.
    found_systems_.clear();
    systems_.push_back(std::move(system));
}

void World::report_error(const Component& component, const std::string& callback, const std::string& what) {
    log_.write("error: " + component.game_object().path() + " " + component.type_name() + "." + callback +
               ": " + what);
}

// ---- hierarchy ------------------------------------------------------------------------------------

void World::bind_world(GameObject& object) {
    object.world_ = this;
    // The transform comes with its object instead of through add_component_instance, so its class
    // info is filled in when the object joins the world.
    object.transform_->class_info_ = &registry_.require(std::type_index(typeid(Transform)));
    for (const auto& c : object.children_)
        bind_world(*c);
}

// Stamps the changed object and its ancestors with one fresh number. In A/B/C, a change at B
// restamps B and A while C keeps its version, so lookups cached below C stay good.
void World::hierarchy_changed(GameObject* at) {
    ++hierarchy_version_;
    for (GameObject* o = at; o; o = o->parent_)
        o->tree_version_ = hierarchy_version_;
}

// Puts a tree in its place without running any callback; the caller must follow up by settling
// activation. The world is bound first because object_activation_changed ignores an object whose
// world_ is not this one.
void World::link(std::shared_ptr<GameObject> object, GameObject* parent) {
    ++structure_version_;
    hierarchy_changed(parent);
    bind_world(*object);
    object->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        roots_.push_back(std::move(object));
}

GameObject& World::create_object(const std::string& name, GameObject* parent) {
    auto object = make_pooled_shared<GameObject>(name);
    // Taken before the move empties the pointer; the object itself stays where it is.
    GameObject& ref = *object;
    link(std::move(object), parent);
    object_activation_changed(ref);
    return ref;
}

namespace {
// Builds the copy recursively outside the world. If a component cannot be copied the exception
// leaves before link is reached, so the partial copy is freed and the world's tree is unchanged.
std::shared_ptr<GameObject> copy_tree(const GameObject& original, const Registry& registry) {
    auto copy = make_pooled_shared<GameObject>(original.name());
    copy->set_tag(original.tag());
    copy->set_active(original.active_self());
    const Transform& from = original.transform();
    copy->transform().set_local_position(from.local_position());
    copy->transform().set_local_rotation(from.local_rotation());
    copy->transform().set_local_scale(from.local_scale());
    for (const auto& component : original.components()) {
        // The new object already has its transform, and its local pose was copied above.
        if (component.get() == &original.transform()) continue;
        // typeid of the dereferenced component gives its dynamic class, so a derived component is
        // copied as what it really is.
        const ClassInfo& info = registry.require(std::type_index(typeid(*component)));
        if (!info.create) throw EngineError("cannot copy a " + info.name + " of " + original.path());
        std::shared_ptr<Component> made = info.create();
        // A field without a copy function keeps the value that create gave it.
        for (const FieldInfo& field : info.fields)
            if (field.copy) field.copy(*made, *component);
        // The cast comes before the move below; the raw pointer stays good afterwards because the
        // copy then owns the component.
        auto* behaviour = dynamic_cast<Behaviour*>(made.get());
        const auto* source = dynamic_cast<const Behaviour*>(component.get());
        copy->add_component_instance(std::move(made), &info);
        // Off-world, so this only records the flag; the lifecycle runs once the copy is linked.
        if (behaviour && source) behaviour->set_enabled(source->enabled());
    }
    for (const auto& child : original.children())
        copy->adopt(copy_tree(*child, registry));
    return copy;
}
} // namespace

// The whole copy is finished before it is linked, so an object can be cloned under itself without
// the copy being walked as one of its children.
GameObject& World::clone(const GameObject& original, GameObject* parent) {
    std::shared_ptr<GameObject> object = copy_tree(original, registry_);
    GameObject& ref = *object;
    link(std::move(object), parent);
    object_activation_changed(ref);
    return ref;
}

void World::attach_root(std::shared_ptr<GameObject> object) {
    GameObject& ref = *object;
    link(std::move(object), nullptr);
    object_activation_changed(ref);
}

// Links every root and settles every flag before the single activate call. A callback in the first
// root can therefore already find an active object in the last one.
void World::attach_roots(std::vector<std::shared_ptr<GameObject>> objects) {
    std::vector<GameObject*> added;
    for (auto& o : objects) {
        added.push_back(o.get());
        link(std::move(o), nullptr);
    }
    std::vector<GameObject*> on, off;
    for (GameObject* o : added)
        set_hierarchy_state(*o, true, on, off);
    activate(on);
}

void World::attach_child(std::shared_ptr<GameObject> object, GameObject& parent) {
    GameObject& ref = *object;
    link(std::move(object), &parent);
    object_activation_changed(ref);
}

void World::keep_across_loads(GameObject& object) {
    // The mark goes on the root because clear_scene looks only at roots; the whole tree is kept
    // with it.
    GameObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    root->keep_across_loads_ = true;
}

namespace {
// Depth first, parents before children: a match inside the first root wins over a second root of
// that name. An inactive object ends the search of its branch, since nothing below it can be
// active in the scene.
GameObject* find_active(const std::vector<std::shared_ptr<GameObject>>& list, const std::string& name) {
    for (const auto& o : list) {
        if (!o->active_in_scene()) continue;
        if (o->name() == name) return o.get();
        if (GameObject* found = find_active(o->children(), name)) return found;
    }
    return nullptr;
}
} // namespace

GameObject* World::find(const std::string& name) const {
    return find_active(roots_, name);
}

GameObject* World::find_path(const std::string& path) const {
    return find_by_path(roots_, path);
}

// ---- lifecycle ------------------------------------------------------------------------------------

void World::set_hierarchy_state(GameObject& object, bool parent_active, std::vector<GameObject*>& on,
                                std::vector<GameObject*>& off) {
    // An object is active in the scene only if it and all its ancestors are: active_self_ true
    // under an inactive parent still gives false. Only flags and lists change here, so callbacks
    // later see the whole tree settled.
    const bool now = parent_active && object.active_self_;
    if (now == object.active_in_scene_) return; // nothing below changes either
    object.active_in_scene_ = now;
    (now ? on : off).push_back(&object);
    for (const auto& c : object.children_)
        set_hierarchy_state(*c, now, on, off);
}

void World::object_activation_changed(GameObject& object) {
    // An object still being built off-world just keeps its own flag; its lifecycle runs once it is
    // linked.
    if (object.world_ != this) return;
    ++structure_version_;
    const bool parent_active = object.parent_ ? object.parent_->active_in_scene_ : true;
    std::vector<GameObject*> on, off;
    set_hierarchy_state(object, parent_active, on, off);
    if (!off.empty()) deactivate(off);
    if (!on.empty()) activate(on);
}

void World::activate(const std::vector<GameObject*>& objects) {
    // Gathered up front because a callback may add components and disturb the lists being walked.
    // Such an addition is brought up by component_added instead.
    std::vector<Behaviour*> list;
    for (GameObject* o : objects)
        for (const auto& c : o->components_)
            if (Behaviour* b = as_behaviour(c.get())) list.push_back(b);
    bring_up(list);
}

// Creation, then enabling, then queued starts: so every behaviour of a batch is created before
// any of them is enabled.
void World::bring_up(const std::vector<Behaviour*>& list) {
    for (Behaviour* b : list) {
        // Checked again for each behaviour, as an earlier callback in the batch may have
        // deactivated its object. created_ is not reset on deactivation, so on_create is not
        // repeated when the object comes back.
        if (b->created_ || !b->game_object().active_in_scene_) continue;
        b->created_ = true;
        // Both lists grow together: index i must mean the same behaviour in each. Both bits start
        // set and are cleared after a first call shows that the class has no such callback.
        behaviours_.push_back(b);
        frame_calls_.push_back(kUpdates | kLateUpdates);
        guarded(*b, "on_create", [&] { b->on_create(); });
    }
    for (Behaviour* b : list) {
        // A disabled behaviour is still created above but stops here, until
        // behaviour_enabled_changed brings it up again.
        if (!b->created_ || b->live_ || !b->enabled_ || !b->game_object().active_in_scene_) continue;
        // Set before the call, so a behaviour that disables itself in on_enable is seen as live
        // and gets its on_disable.
        b->live_ = true;
        guarded(*b, "on_enable", [&] { b->on_enable(); });
    }
    for (Behaviour* b : list)
        if (b->live_) queue_start(*b);
}

void World::deactivate(const std::vector<GameObject*>& objects) {
    ++structure_version_;
    for (GameObject* o : objects)
        for (const auto& c : o->components_)
            if (Behaviour* b = as_behaviour(c.get()); b && b->live_) {
                // Cleared before the call, so a nested deactivation does not send on_disable
                // twice. started_ stays, so enabling it again brings no second on_start.
                b->live_ = false;
                guarded(*b, "on_disable", [&] { b->on_disable(); });
            }
}

void World::component_added(GameObject& object, Component& component) {
    ++structure_version_;
    Behaviour* b = as_behaviour(&component);
    if (b && object.active_in_scene_) bring_up({b});
}

void World::behaviour_enabled_changed(Behaviour& b) {
    ++structure_version_;
    // The new enabled_ value is only remembered here; bring_up reads it when the object becomes
    // active.
    if (!b.game_object().active_in_scene_) return;
    if (b.enabled_ && !b.live_) {
        bring_up({&b});
    } else if (!b.enabled_ && b.live_) {
        b.live_ = false;
        guarded(b, "on_disable", [&] { b.on_disable(); });
    }
}

void World::queue_start(Behaviour& b) {
    // One start per lifetime, and at most one queue entry while it waits.
    if (b.started_ || b.start_queued_) return;
    b.start_queued_ = true;
    start_queue_.push_back(&b);
}

void World::run_starts() {
    std::vector<Behaviour*> waiting;
    // Indexes, not iterators: a start may instantiate objects that queue more starts.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Behaviour* b = start_queue_[i];
        // Disabled before its start: it stays queued with start_queued_ still set, so enabling it
        // again adds no second entry and a later run starts it.
        if (!b->live_) {
            waiting.push_back(b);
            continue;
        }
        b->start_queued_ = false;
        b->started_ = true;
        guarded(*b, "on_start", [&] { b->on_start(); });
    }
    // The loop rereads the size, so starts queued by callbacks have been handled too and only the
    // waiting ones remain.
    start_queue_ = std::move(waiting);
}

namespace {
// The first index from `i` whose byte has `bit`, or the end; eight bytes at a time over the long
// runs of behaviours that have no such callback.
std::size_t next_call(const std::vector<unsigned char>& calls, std::size_t i, unsigned char bit) {
    // Repeats the bit in all eight bytes: 2 becomes 0x0202020202020202. As the bytes are equal,
    // byte order does not matter.
    const std::uint64_t mask = 0x0101010101010101ULL * bit;
    while (i + 8 <= calls.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, calls.data() + i, sizeof word);
        if (word & mask) break;
        i += 8;
    }
    // Finds the exact byte in the word that matched, or walks a tail shorter than eight. With 20
    // bytes and the bit only at 13, the first word is skipped, the second matches at 8, and this
    // loop moves on to 13.
    while (i < calls.size() && !(calls[i] & bit))
        ++i;
    return i;
}
} // namespace

void World::run_updates() {
    // Size and position are read afresh after each call. New behaviours join at the end, and if a
    // call shrinks the lists next_call returns an index past the end and the loop stops.
    for (std::size_t i = next_call(frame_calls_, 0, kUpdates); i < behaviours_.size();
         i = next_call(frame_calls_, i + 1, kUpdates)) {
        Behaviour* b = behaviours_[i];
        // The bit is left set, so a behaviour not yet started or currently disabled is looked at
        // again next frame.
        if (!b->started_ || !b->live_) continue;
        guarded(*b, "on_update", [&] { b->on_update(); });
        // A scene switch inside the call may have freed it and moved the rest: looked at only when
        // it is still where it was (and the base, which marks it, switches no scene).
        if (i < behaviours_.size() && behaviours_[i] == b && b->no_update_) frame_calls_[i] &= ~kUpdates;
    }
}

void World::run_late_updates() {
    for (std::size_t i = next_call(frame_calls_, 0, kLateUpdates); i < behaviours_.size();
         i = next_call(frame_calls_, i + 1, kLateUpdates)) {
        Behaviour* b = behaviours_[i];
        if (!b->started_ || !b->live_) continue;
        guarded(*b, "late_update", [&] { b->late_update(); });
        // Only the late bit goes: a byte of 3 becomes 1, and on_update is still called.
        if (i < behaviours_.size() && behaviours_[i] == b && b->no_late_update_)
            frame_calls_[i] &= ~kLateUpdates;
    }
}

// ---- destruction ----------------------------------------------------------------------------------

void World::destroy(GameObject& object) {
    if (object.destroy_pending_) return;
    object.destroy_pending_ = true;
    // Held as a Ref because the object may be gone before the queue is flushed.
    destroy_queue_.push_back(object.ref());
}

void World::destroy_after(GameObject& object, float seconds) {
    timed_destroys_.push_back({object.ref(), time_.elapsed() + seconds});
}

void World::collect_subtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (const auto& c : object.children_)
        collect_subtree(*c, out);
}

// Runs the last callbacks in phases over the whole subtree: all active flags drop, then every live
// behaviour gets on_disable, then on_destroy goes object by object, parents first. Nothing is
// freed here; the caller must pass doomed to sweep.
void World::destroy_now(GameObject& object, Doomed& doomed, bool detach) {
    hierarchy_changed(object.parent_);
    std::vector<GameObject*>& subtree = doomed.subtree;
    std::vector<GameObject*>& live = doomed.live;
    subtree.clear();
    live.clear();
    collect_subtree(object, subtree);
    for (GameObject* o : subtree)
        if (o->active_in_scene_) live.push_back(o);
    for (GameObject* o : live)
        o->active_in_scene_ = false;
    deactivate(live);
    for (GameObject* o : subtree) {
        o->destroy_pending_ = true;
        o->destroyed_ = true;
        for (const auto& c : o->components_)
            if (Behaviour* b = as_behaviour(c.get())) {
                // A behaviour whose object was never active has had no on_create, so it gets no
                // on_destroy, but it is still listed for the sweep.
                if (b->created_) guarded(*b, "on_destroy", [&] { b->on_destroy(); });
                b->destroyed_ = true;
                doomed.behaviours.push_back(b);
            }
        for (const auto& s : systems_)
            s->object_destroyed(*o);
    }
    if (!detach) return;
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &object; });
    if (it != list.end()) {
        // This extra owner keeps the tree allocated after the erase, since doomed.behaviours still
        // points into it.
        doomed.keep_alive.push_back(*it);
        list.erase(it);
    }
}

void World::sweep(Doomed& doomed) {
    if (!doomed.behaviours.empty()) {
        // Routines end before their owners are freed: their frames point at them.
        scheduler_.owners_destroyed(std::move(doomed.behaviours));
        doomed.behaviours.clear();
        // Every one listed is alive until keep_alive goes, so its flag can be read.
        const auto gone = [](const Behaviour* b) { return b->destroyed_; };
        // The two lists side by side, in one pass.
        std::size_t kept = 0;
        // Shifts the survivors down in order: with A, B, C and B gone, C and its byte both move to
        // index 1 and both lists end at size 2.
        for (std::size_t i = 0; i < behaviours_.size(); ++i)
            if (!gone(behaviours_[i])) {
                behaviours_[kept] = behaviours_[i];
                frame_calls_[kept] = frame_calls_[i];
                ++kept;
            }
        behaviours_.resize(kept);
        frame_calls_.resize(kept);
        // A behaviour may go while its start is still queued; its entry would otherwise dangle
        // once the objects are freed.
        std::erase_if(start_queue_, gone);
    }
    doomed.keep_alive.clear();
}

void World::flush_destroys() {
    // Last callbacks may request further destroys. Those land in the emptied member queue and are
    // handled in another round of the same flush.
    while (!destroy_queue_.empty()) {
        auto queue = std::move(destroy_queue_);
        destroy_queue_.clear();
        Doomed doomed;
        for (const auto& r : queue)
            // A child queued with its parent went with the parent.
            if (GameObject* o = r.try_get(); o && !o->destroyed_) destroy_now(*o, doomed);
        sweep(doomed);
    }
}

void World::run_timed_destroys() {
    // The small margin absorbs rounding in summed frame times: due at 2.0 with 1.9999995 elapsed
    // counts as reached instead of slipping a frame.
    const double now = time_.elapsed() + 1e-6;
    for (auto& t : timed_destroys_)
        if (t.due <= now) {
            if (GameObject* o = t.object.try_get()) destroy(*o);
            // An emptied reference marks the entry as done for the erase below; destroy itself
            // only queues the object.
            t.object = {};
        }
    std::erase_if(timed_destroys_, [](const TimedDestroy& t) { return t.object.empty(); });
}

void World::clear_scene() {
    // A separate list, because last callbacks may add roots and reallocate roots_ during the loop.
    std::vector<GameObject*> leaving;
    for (const auto& r : roots_)
        if (!r->keep_across_loads_) leaving.push_back(r.get());
    ++structure_version_;
    ++hierarchy_version_;
    for (const auto& s : systems_)
        s->scene_clearing();
    Doomed doomed;
    for (GameObject* o : leaving)
        destroy_now(*o, doomed, false);
    // Out of the tree in one pass: erasing the roots one by one from the front was quadratic. A root
    // made by a last callback stays.
    const auto went = [](const std::shared_ptr<GameObject>& r) { return r->destroyed_; };
    // Ownership is copied before the erase below, so the objects live until sweep has dropped
    // every pointer to their behaviours.
    for (const auto& r : roots_)
        if (went(r)) doomed.keep_alive.push_back(r);
    std::erase_if(roots_, went);
    sweep(doomed);
    destroy_queue_.clear();
    for (const auto& s : systems_)
        s->scene_cleared();
}

// ---- the frame ------------------------------------------------------------------------------------

void World::step(float unscaled_dt, const std::function<void()>& render) {
    time_.advance(unscaled_dt);
    input_.begin_frame(unscaled_dt);
    for (const auto& s : systems_)
        s->begin_frame();
    // Before the updates, so a behaviour created during the last frame gets on_start ahead of its
    // first on_update.
    run_starts();
    for (const auto& s : systems_)
        s->fixed_update(time_.delta());
    run_updates();
    scheduler_.run_due();
    // This only queues the objects, so they still get their late update and are rendered once more
    // before the flush.
    run_timed_destroys();
    run_late_updates();
    for (const auto& s : systems_)
        s->late_update(time_.delta());
    if (render) render();
    // After the last use of the frame's objects and before end_frame, so a scene switch there
    // finds these destroys already done.
    flush_destroys();
    for (const auto& s : systems_)
        s->end_frame();
}

} // namespace engine
