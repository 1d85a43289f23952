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
//
// The button the player last moved to or tapped is their choice. A focus the game picked for them
// (because their choice had gone away for a moment, a shoot button between attempts) only stands in
// for it: once the chosen button is usable again, the focus is back on it, so a press made while it
// was away does not leave the next one on something else, such as Pause.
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
    // Moves the focus one step along `direction` (canvas units, y down), the player's choice; with
    // nothing focused it only shows where the focus is (as ensure()). False when nothing is usable.
    bool move(engine::Vec2 direction);
    // Unless one is focused already, focuses the usable button chosen last, else the one nearest the
    // middle of the canvas, where a screen's main action sits.
    bool ensure();
    // The focused button was tapped: it is the player's choice from now on.
    void confirm();

    // The usable buttons that take a click, as they show now.
    std::vector<Candidate> candidates() const { return usable(world_, false); }
    // Those that take a click, or with `held_pads` those that report being held instead.
    static std::vector<Candidate> usable(engine::World& world, bool held_pads);

private:
    // The focused candidate of `all`, or null.
    const Candidate* current(const std::vector<Candidate>& all) const;
    void focus(engine::Button& button, bool chosen);

    engine::World& world_;
    engine::Ref<engine::Button> focused_;
    bool stand_in_ = false; // focused_ was picked by ensure() while the chosen button was away
    std::string chosen_path_;
};

} // namespace app
