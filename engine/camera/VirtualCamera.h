#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

template <class T> class ClassBuilder;
class GameObject;

// Where a camera stands, where it looks and how wide it sees (vertical degrees).
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov = 60.0f;
    // A light from beside the eye, as a share of the sun: a view that looks at a character's shadow
    // side (a close-up from in front, against the sun) lights the face it shows.
    float key_light = 0.0f;
};

// A pose the main camera can take. It is live while its object is active in the scene and it is
// enabled; the camera brain shows the live one of highest priority, the most recently activated
// among equals.
class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    Ref<GameObject> follow;  // stand at this object's position plus follow_offset
    Ref<GameObject> look_at; // face this object's position plus look_at_offset
    Vec3 follow_offset{0.0f};
    Vec3 look_at_offset{0.0f};
    float field_of_view = 60.0f;
    // Degrees added to the field of view while the screen stands taller than wide. The field of view
    // is vertical, so a phone held upright sees far less to the sides than a wide screen; a view
    // whose sides matter opens up there. Added rather than set, so a punch of the zoom still shows.
    float portrait_widening = 0.0f;
    float key_light = 0.0f; // see CameraPose

    // An empty handle, or one whose object was destroyed, leaves the camera to its own transform.
    void set_follow(Ref<GameObject> target) { follow = std::move(target); }
    void set_look_at(Ref<GameObject> target) { look_at = std::move(target); }

    // The pose this frame, with the wobble of an active CameraNoise on the same object.
    CameraPose pose() const;
    // The pose without any noise.
    CameraPose base_pose() const;

    bool is_live() const { return live_; }
    // Grows with every activation in the world; 0 before the first.
    std::uint64_t activation() const { return activation_; }

    void on_enable() override;
    void on_disable() override;

    static void describe(ClassBuilder<VirtualCamera>& c);

private:
    bool live_ = false;
    std::uint64_t activation_ = 0;
};

} // namespace engine
