/*
 * Keeps the lists of enabled virtual cameras and brains, which add and remove themselves in their
 * on_enable and on_disable. Once per frame it drives each brain, and the brain asks back for the
 * live camera. The lists hold plain pointers and own nothing, so an entry must be removed before
 * its object dies.
 */
#include "engine/camera/CameraSystem.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

#include <algorithm>

namespace engine {

void CameraSystem::late_update(float scaled_dt) {
    // Indexes: a brain's fault is logged and the others still move.
    for (std::size_t i = 0; i < brains_.size(); ++i) {
        CameraBrain* brain = brains_[i];
        world_.guarded(*brain, "late_update", [&] { brain->drive(scaled_dt); });
    }
}

std::uint64_t CameraSystem::add_camera(VirtualCamera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
    // A fresh serial is handed out even if the camera was already listed. Counting starts at 1,
    // which leaves 0 for never activated.
    return ++next_activation_;
}

void CameraSystem::remove_camera(VirtualCamera& camera) {
    std::erase(cameras_, &camera);
}

void CameraSystem::add_brain(CameraBrain& brain) {
    // Listed once only: a second entry would advance the brain's blend twice a frame.
    if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void CameraSystem::remove_brain(CameraBrain& brain) {
    std::erase(brains_, &brain);
}

// A linear scan. With (priority, serial) pairs (10, 3), (10, 5) and (5, 9), the second wins:
// priority is compared first, then the later serial.
VirtualCamera* CameraSystem::live_camera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_)
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation() > best->activation()))
            best = c;
    return best;
}

CameraSystem& cameras(World& world) {
    auto* s = world.system<CameraSystem>();
    if (!s) throw EngineError("this world has no camera system");
    return *s;
}

} // namespace engine
