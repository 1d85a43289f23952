/*
 * Lays the carousel out from its settings: works out a target for each direct child, moves the
 * child there, then places the menu camera. layout_pass can run again and again, because the
 * targets and the camera pose are computed afresh each time. Items caches the children and is
 * refilled by storageInArray; the rotation operations work on that list, so it has to be current.
 * SelectorManager turns or slides the carousel by the same step and spacing.
 */
#include "game/selection/SelectorEditor.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/selection/ItemsManager.h"

#include <cmath>

namespace game {

// The count must not be zero; ItemsLocation and SelectorManager::on_start test the child count
// before calling.
float carousel_step(std::size_t item_count) {
    // Whole degrees, as the carousel has always been laid out: seven items stand 51 degrees apart and
    // leave a wider gap before the first.
    return static_cast<float>(360 / static_cast<int>(item_count)); // NOLINT(bugprone-integer-division)
}

// With four items and a Radius of 3 the step is 90, so item 0 belongs at (3, 0, 0) and item 1 at
// (0, 0, 3). ItemsLocation must have set the angle.
engine::Vec3 item_target(const SelectorEditor& layout, int index) {
    const float i = static_cast<float>(index);
    if (layout.circular()) {
        // Single precision in this order: the arrangement saved with the scenes was made so.
        const float theta = i * layout.step_angle() * 3.1415927f / 180.0f;
        return {std::cos(theta) * layout.Radius, 0.0f, std::sin(theta) * layout.Radius};
    }
    // Neighbours stand half a Radius apart per unit of LinearVector: with Radius 3 and (1, 0, 0),
    // item 2 belongs at x = 3.
    return layout.LinearVector * (i * layout.Radius * 0.5f);
}

namespace {

// A box that fits what the renderer draws, so the record's size is the visible size.
void add_fitted_box(engine::GameObject& object) {
    auto* box = object.add_component<engine::BoxCollider>();
    if (const auto* mesh = object.get_component<engine::MeshRenderer>()) {
        const engine::Bounds local = mesh->shape().local_bounds();
        box->set_size(local.size);
        box->set_center(local.center);
    }
}

} // namespace

void SelectorEditor::on_start() {
    storageInArray();
}

void SelectorEditor::on_update() {
    layout_pass();
}

void SelectorEditor::layout_pass() {
    // Comes before ItemsLocation, which reads LinearVector; it also replaces whatever
    // UpdateLinearVector last set.
    LinearVector = {LinearX, LinearY, LinearZ};
    ItemsLocation();
    SetCamera();
    engine::GameObject& carousel = game_object();
    if (Items.size() != carousel.child_count()) {
        storageInArray();
        AddItemScript();
    }
    // An equal count does not reveal a changed order. With two or more children one of them
    // differs from the front entry, so the list is refilled; a lone child is compared directly.
    for (const auto& child : carousel.children()) {
        if (Items.empty() || Items.front().try_get() != &child->transform()) {
            storageInArray();
            break;
        }
    }
}

void SelectorEditor::storageInArray() {
    Items.clear();
    for (const auto& child : game_object().children())
        Items.push_back(engine::ref_to(&child->transform()));
}

void SelectorEditor::ItemsLocation() {
    const engine::GameObject& carousel = game_object();
    if (carousel.child_count() == 0) return;
    angle = carousel_step(carousel.child_count());
    for (std::size_t i = 0; i < carousel.child_count(); ++i) {
        engine::GameObject& item = carousel.child(static_cast<long long>(i));
        const engine::Vec3 target = item_target(*this, static_cast<int>(i));
        const engine::Vec3 position = item.transform().position();
        engine::Vec3 centre = position;
        // An item with a mesh is placed by its visible centre: if its pivot lies 1 below that
        // centre, it goes 1 below the target. Moving it keeps this offset, so the next pass leaves
        // it in place.
        if (const auto* mesh = item.get_component<engine::MeshRenderer>())
            centre = mesh->world_bounds().center;
        item.transform().set_position(position != centre ? target + (position - centre) : target);
    }
}

void SelectorEditor::SetCamera() {
    engine::Camera* camera = MenuCamera.try_get();
    if (!camera) return;
    engine::Transform& view = camera->transform();
    // The fixed yaw is set first because CameraRotation is added to the angles read back below;
    // otherwise the camera would turn further on each pass.
    view.set_euler_angles({0.0f, -90.0f, 0.0f});
    view.set_position(engine::Vec3(CameraOffset, transform().position().y, 0.0f) + CameraPosition);
    view.set_euler_angles(view.euler_angles() + CameraRotation);
}

void SelectorEditor::AddItemScript() {
    for (const auto& item : game_object().children()) {
        if (!item->get_component<ItemsManager>()) item->add_component<ItemsManager>();
        // A childless item gets the box itself; otherwise its drawn direct children do. Existing
        // colliders are kept, so a second run adds no duplicates.
        if (item->child_count() == 0) {
            if (!item->get_component<engine::Collider>()) add_fitted_box(*item);
            continue;
        }
        for (const auto& part : item->children())
            if (part->get_component<engine::Renderer>() && !part->get_component<engine::Collider>())
                add_fitted_box(*part);
    }
}

// A zero quaternion is no rotation at all and collapses the model; "reset" means upright.
void SelectorEditor::ResetItemRotation() {
    for (const auto& item : Items)
        item->set_local_rotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SelectorEditor::LookAtRotation() {
    if (!circular()) return;
    const engine::Vec3 centre = transform().position();
    for (const auto& item : Items) {
        item->set_rotation(engine::math::look_rotation(centre - item->position(), engine::Vec3(0, 1, 0)));
        // look_rotation points the item at the centre, so the half turn makes it face outwards.
        item->rotate({0.0f, 180.0f, 0.0f});
    }
}

void SelectorEditor::UpdateLinearVector(engine::Vec3 v) {
    LinearVector = v;
}

void SelectorEditor::describe(engine::ClassBuilder<SelectorEditor>& c) {
    c.field("MenuCamera", &SelectorEditor::MenuCamera)
        .field("CameraOffset", &SelectorEditor::CameraOffset)
        .field("CameraPosition", &SelectorEditor::CameraPosition)
        .field("CameraRotation", &SelectorEditor::CameraRotation)
        .field("Type", &SelectorEditor::Type)
        .field("Radius", &SelectorEditor::Radius)
        .field("LinearX", &SelectorEditor::LinearX)
        .field("LinearY", &SelectorEditor::LinearY)
        .field("LinearZ", &SelectorEditor::LinearZ)
        .field("LinearVector", &SelectorEditor::LinearVector)
        .field("Items", &SelectorEditor::Items)
        .operation("storageInArray", &SelectorEditor::storageInArray)
        .operation("ItemsLocation", &SelectorEditor::ItemsLocation)
        .operation("SetCamera", &SelectorEditor::SetCamera)
        .operation("AddItemScript", &SelectorEditor::AddItemScript)
        .operation("ResetItemRotation", &SelectorEditor::ResetItemRotation)
        .operation("LookAtRotation", &SelectorEditor::LookAtRotation);
}

} // namespace game
