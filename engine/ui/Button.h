#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

template <class T> class ClassBuilder;

// A button. A click runs `on_click` when the button is active in the scene, enabled and
// interactable. Buttons that report being held (movement pads) also raise `on_press` and
// `on_release`; a held one is released when it is deactivated, disabled or made non-interactable.
class Button : public Behaviour {
public:
    bool interactable = true;
    bool reports_held = false;
    Event on_click;
    Event on_press;
    Event on_release;

    // True when the click reached the button's event.
    bool click();
    bool press();
    bool release();
    bool held() const { return held_; }
    bool can_receive() const;

    void on_disable() override;
    void late_update() override;
    static void describe(ClassBuilder<Button>& c);

private:
    bool held_ = false;
};

} // namespace engine
