#pragma once

#include "app/input/InputListener.h"

namespace app {

// What writes a window session down as it is played: told each action as it reaches the game and
// each frame's time before the world steps it. The window knows only this; what it writes (a
// scenario that replays the session) is the automation's business.
class SessionRecorder : public InputListener {
public:
    // Once a frame, before world.step(unscaled_dt), with the same time.
    virtual void frame(float unscaled_dt) = 0;
};

} // namespace app
