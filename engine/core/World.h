#pragma once

// The ground floor of the engine is four folders that stand on each other and on nothing else:
// core (objects, the lifecycle, the frame), reflect (a behaviour's fields, operations and events by
// name), routine (its routines and delayed calls) and math. Everything else (physics, cameras, ui,
// media, io, services, store) stands on that floor, and scripts/check_layers.sh keeps it so. The
// parts a world is assembled from are put together in engine/EngineSetup.cpp, the top of the engine.

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Behaviour;
class GameObject;
class SceneManager;
class Services;
class Store;
class TweenPlayer;
struct TemplateAsset;

// A part of the engine that takes its turn in the frame (physics, the camera brain, ...).
class System {
public:
    virtual ~System() = default;
    // Before the queued starts: an asynchronous scene load advances.
    virtual void begin_frame() {}
    // Fixed physics steps with their trigger and collision callbacks.
    virtual void fixed_update(float /*scaled_dt*/) {}
    // After tweens and animators: the camera brain.
    virtual void late_update(float /*scaled_dt*/) {}
    // An object is about to be destroyed: drop what refers to it.
    virtual void object_destroyed(GameObject& /*object*/) {}
    // After the deferred destroys: a requested scene switch.
    virtual void end_frame() {}
    // A whole scene is going at once: what it leaves may be dropped in bulk once it has gone. The
    // world's end starts the same way, and the systems are then destroyed without scene_cleared.
    virtual void scene_clearing() {}
    virtual void scene_cleared() {}
    // After scene_clearing at the world's end: every object is freed next and then the systems, so
    // nothing a system keeps for what goes will be asked for again.
    virtual void world_ending() {}
};

// The running game: the scene's objects, the lifecycle and the frame, and the services behaviours use.
//
// A frame: input -> queued starts -> fixed physics steps -> every-frame callbacks in creation order ->
// routines and delayed calls due -> tweens, animators (late updates) -> systems' late update ->
// render -> deferred destroys -> a requested scene switch.
class World {
public:
    // A world with every engine type registered, physics, cameras, the scene manager, the tween
    // player and the offline services. Defined in engine/EngineSetup.cpp, as are the members below
    // that reach a part above the floor (the store, templates).
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    TweenPlayer& tweens() { return *tweens_; }
    // Ads, links, build settings, the screen and the store, each an offline default until the
    // session hands in its own.
    Services& services() const { return *services_; }
    Store& store();
    // The world does not own the store: it outlives scenes, and tests hand in their own.
    void set_store(Store* store);
    void add_system(std::unique_ptr<System> system);
    // Only for what steps each frame; services live in services().
    // Game code asks for the physics every frame, and a cast that fails is costly: each type's answer
    // is kept until the systems change.
    template <class T> T* system() const {
        const std::type_info* type = &typeid(T);
        for (const FoundSystem& f : found_systems_)
            if (f.type == type) return static_cast<T*>(f.system);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        found_systems_.push_back({type, static_cast<void*>(found)});
        return found;
    }

    // Objects.
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // A new empty object, active, created and enabled at once.
    GameObject& create_object(const std::string& name, GameObject* parent = nullptr);
    // An instance of a template at a world pose; created and enabled at once, started before its next frame.
    GameObject& instantiate(const TemplateAsset& asset, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // A copy of a live object and its children, with every registered field of every component, as
    // a child of `parent` (nullptr: a root); created and enabled at once, started before its next
    // frame. References keep pointing where the original's did.
    GameObject& clone(const GameObject& original, GameObject* parent = nullptr);
    // Adds an object tree built off-world (a scene file); runs creation and enabling in hierarchy order.
    void attach_root(std::shared_ptr<GameObject> object);
    // Several roots as one batch: all are created before any is enabled.
    void attach_roots(std::vector<std::shared_ptr<GameObject>> objects);
    void attach_child(std::shared_ptr<GameObject> object, GameObject& parent);
    // Destroys at the end of the frame.
    void destroy(GameObject& object);
    void destroy_after(GameObject& object, float seconds);
    // Keeps the object's root across scene loads.
    void keep_across_loads(GameObject& object);
    // The first object active in the scene with this name, in hierarchy order, or nullptr.
    GameObject* find(const std::string& name) const;
    // The object at "/A/B/C" by names, first match in sibling order, inactive objects included.
    GameObject* find_path(const std::string& path) const;
    // Destroys every object not kept across loads, at once (a scene switch).
    void clear_scene();
    // Changes whenever an object is created, moved in the tree or (de)activated, or a component is
    // added or (dis)abled: a cache of what sits above or beside an object is good while it holds.
    std::uint64_t structure_version() const { return structure_version_; }
    // Changes only when the tree itself does: an object created, destroyed, moved, reordered among
    // its siblings or renamed. Lookups by name below an object are good while it holds; activation
    // does not touch it, so an animated active flag keeps them. GameObject::tree_version() is the
    // same for the tree below one object.
    std::uint64_t hierarchy_version() const { return hierarchy_version_; }
    // The tree changed at `at` (renamed, or its children changed): it and every object above it get
    // the new version. Null for a change among the roots.
    void hierarchy_changed(GameObject* at);

    // Advances one frame of `unscaled_dt` seconds; `render` runs in its place in the frame.
    void step(float unscaled_dt, const std::function<void()>& render = {});
    // Runs queued starts now; the scenario runner's load does this through its first frame.
    void run_starts();

    // Internal: the lifecycle, used by objects and components.
    void object_activation_changed(GameObject& object);
    void component_added(GameObject& object, Component& component);
    void behaviour_enabled_changed(Behaviour& behaviour);
    // Runs a callback inside the per-callback guard: a thrown error becomes one log line naming the
    // object, the behaviour and the callback, and the frame goes on.
    template <class F> void guarded(const Component& component, const char* callback, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            report_error(component, callback, e.what());
        } catch (...) {
            report_error(component, callback, "unknown error");
        }
    }
    void report_error(const Component& component, const std::string& callback, const std::string& what);

    std::size_t behaviour_count() const { return behaviours_.size(); }

private:
    struct TimedDestroy {
        Ref<GameObject> object;
        double due;
    };
    void link(std::shared_ptr<GameObject> object, GameObject* parent);
    void bring_up(const std::vector<Behaviour*>& list);
    void run_timed_destroys();
    void collect_subtree(GameObject& object, std::vector<GameObject*>& out);
    void activate(const std::vector<GameObject*>& objects);
    void deactivate(const std::vector<GameObject*>& objects);
    void set_hierarchy_state(GameObject& object, bool parent_active, std::vector<GameObject*>& on,
                             std::vector<GameObject*>& off);
    void bind_world(GameObject& object);
    void queue_start(Behaviour& b);
    void run_updates();
    void run_late_updates();
    // What a batch of destroys leaves for one sweep at its end; sweeping after each object made a
    // scene switch quadratic in the scene's size. What went is flagged on the objects and behaviours
    // themselves, so a batch allocates nothing per object.
    struct Doomed {
        std::vector<Behaviour*> behaviours;                  // every one of the objects that went
        std::vector<std::shared_ptr<GameObject>> keep_alive; // freed once nothing refers to them
        std::vector<GameObject*> subtree, live;              // one object's, reused from one to the next
    };
    void flush_destroys();
    // Runs the object's and its children's last callbacks; `detach` takes it out of the tree at once.
    void destroy_now(GameObject& object, Doomed& doomed, bool detach = true);
    void sweep(Doomed& doomed);

    Registry registry_;
    Log log_;
    Time time_;
    Random random_;
    Input input_;
    Scheduler scheduler_;
    std::uint64_t structure_version_ = 1;
    std::uint64_t hierarchy_version_ = 1;
    // Shared pointers only for their deleters: this file never sees the types they hold.
    std::shared_ptr<Services> services_;
    std::shared_ptr<TweenPlayer> tweens_;
    SceneManager* scenes_ = nullptr; // one of the systems
    std::vector<std::unique_ptr<System>> systems_;
    struct FoundSystem {
        const std::type_info* type;
        void* system; // the T* found, null when the world has none of that type
    };
    mutable std::vector<FoundSystem> found_systems_;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Behaviour*> behaviours_; // created, in creation order
    // Beside each of behaviours_: which of the two every-frame callbacks its class has. The frame
    // loops read these bytes and leave the hundreds of behaviours without either (widgets, sounds)
    // untouched, as they would be cache misses each.
    std::vector<unsigned char> frame_calls_;
    static constexpr unsigned char kUpdates = 1, kLateUpdates = 2;
    std::vector<Behaviour*> start_queue_;
    std::vector<Ref<GameObject>> destroy_queue_;
    std::vector<TimedDestroy> timed_destroys_;
};

} // namespace engine
