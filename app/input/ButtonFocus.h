#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class World;
} // namespace engine

namespace app {

// The control a gamepad or the keyboard acts on: one usable button of the scene at a time, moved to
// the nearest usable button in the direction pressed. Usable means the button can take a click and
// is the topmost target at its own centre, so a button under an open panel is skipped; pads that
// report being held are the pointer's, not the focus's.
class ButtonFocus {
public:
    struct Candidate {
        engine::Button* button;
        engine::ScreenRect rect; // where it shows on the canvas
    };

    explicit ButtonFocus(engine::World& world) : world_(world) {}

    // The focused button while it is still usable, else nullptr.
    engine::Button* focused() const;
    // Its rectangle on the canvas as it shows now; only meaningful while focused() is not null.
    engine::ScreenRect focused_rect() const;
    // Moves the focus one step along `direction` (canvas units, y down); with nothing focused it
    // takes the first usable button. False when nothing is usable.
    bool move(engine::Vec2 direction);
    // Unless one is focused already, focuses the usable button focused last (a shoot button that
    // comes back for the next attempt), else the one nearest the middle of the canvas, where a
    // screen's main action sits.
    bool ensure();

    std::vector<Candidate> candidates() const;

private:
    engine::World& world_;
    void focus(engine::Button& button);

    engine::Ref<engine::Button> focused_;
    std::string last_path_;
};

} // namespace app
