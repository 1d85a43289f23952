#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/selection/SelectorType.h"

#include <vector>

namespace engine {
class Camera;
}

namespace game {

// The carousel's layout: arranges its direct children (the items) on a circle or a line, places the
// menu camera and equips each item with a record and colliders. Its pass runs every frame while it
// is enabled, which at authoring time is what arranges the scene; at run time the carousel's own
// behaviour switches it off at start and the saved arrangement stands.
class SelectorEditor : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> MenuCamera;
    float CameraOffset = 2.0f;
    engine::Vec3 CameraPosition{0.0f};
    engine::Vec3 CameraRotation{0.0f};
    SelectorType Type = SelectorType::Circular;
    float Radius = 3.0f;
    float LinearX = 0.0f;
    float LinearY = 0.0f;
    float LinearZ = 0.0f;
    engine::Vec3 LinearVector{0.0f};
    std::vector<engine::Ref<engine::Transform>> Items;

    void on_start() override;
    void on_update() override;
    // One layout pass, as every frame runs it.
    void layout_pass();
    void storageInArray();
    void ItemsLocation();
    void SetCamera();
    void AddItemScript();
    // Authoring operations: nothing at run time calls them.
    void ResetItemRotation();
    void LookAtRotation();
    void UpdateLinearVector(engine::Vec3 v);

    bool circular() const { return Type == SelectorType::Circular; }
    float step_angle() const { return angle; }
    static void describe(engine::ClassBuilder<SelectorEditor>& c);

private:
    float angle = 0.0f;
};

// Degrees between neighbouring items: 360 over the count in whole degrees, so seven items stand
// 51 degrees apart and leave 54 between the last and the first.
float carousel_step(std::size_t item_count);
// Where item `index` belongs, before the correction that puts its visible centre there.
engine::Vec3 item_target(const SelectorEditor& layout, int index);

} // namespace game
