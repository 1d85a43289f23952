#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/KeptComponent.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace game {

// A canvas widget that stands on a thing of the world, a score on an arena's scoreboard: its rect
// (anchored at its parent's top left, a parent that spans the canvas) is placed each frame where
// `Target` shows through the main camera, sized as the thing is, 1 at `Distance` and smaller farther
// off, and shrunk to nothing while the target is behind the camera or off the view.
class World_Pin : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Target;
    float Distance = 12.0f; // metres from the eye at which the widget shows at its own size
    float Min_Scale = 0.35f;
    float Max_Scale = 1.6f;

    void late_update() override;

    bool on_view() const { return on_view_; }

    static void describe(engine::ClassBuilder<World_Pin>& c);

private:
    bool on_view_ = false;
    engine::KeptComponent<engine::UiRect> rect_;
    engine::KeptMainCamera camera_;
};

} // namespace game
