#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Button;
class World;
} // namespace engine

namespace app {

class InputListener;

// The on-screen pads a level has the player hold (walk left, walk right) held by a gamepad's stick
// instead of a finger: pushed past half to a side, it holds the usable pad on that side of the
// screen, and letting it back lets go. A pad the pointer holds is left to it. The
// focus cannot serve here, since walking means holding one side and then the other at once.
class StickHold {
public:
    // Past this much of the stick's way the push holds the pad on its side.
    static constexpr float kHoldAt = 0.5f;

    StickHold(engine::World& world, InputListener* listener) : world_(world), listener_(listener) {}

    // Between frames, with the stick's sideways value (-1 left to 1 right): holds, changes or lets go.
    // A pad that went away while held counts as let go; it is held again when it comes back.
    void update(float stick_x);

private:
    void let_go();

    engine::World& world_;
    InputListener* listener_;
    engine::Ref<engine::Button> holding_;
};

} // namespace app
