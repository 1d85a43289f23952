#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <vector>

namespace engine {

class CameraBrain;
class VirtualCamera;

// The world's camera bookkeeping: which virtual cameras are live and in what order they went live,
// and the brains it moves. Brains move after every late update of the frame, so they see the final
// poses of tweened and animated targets whatever order the objects were created in.
class CameraSystem : public System {
public:
    explicit CameraSystem(World& world) : world_(world) {}

    void late_update(float scaled_dt) override;

    // Virtual cameras and brains join while they are active and enabled. A camera's activation
    // serial grows with every join, so the latest one wins among equal priorities.
    std::uint64_t add_camera(VirtualCamera& camera);
    void remove_camera(VirtualCamera& camera);
    void add_brain(CameraBrain& brain);
    void remove_brain(CameraBrain& brain);

    // The live camera of highest priority, the most recently activated among equals; nullptr when
    // no virtual camera is live.
    VirtualCamera* live_camera() const;

private:
    World& world_;
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    std::uint64_t next_activation_ = 0;
};

// The cameras of a world; an engine error when the world has none.
CameraSystem& cameras(World& world);

} // namespace engine
