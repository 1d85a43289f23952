#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/KeptComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace game {

// A bar across the screen that shows the basketball timing cursor's sweep: its `marker` rides the
// bar where the cursor is over the hoop's line, and swells and pulses green while the cursor is
// inside the `zone` that scores. The small 3D cursor alone is hard to read at a glance.
class Timing_Meter : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cursor;
    engine::Ref<engine::UiRect> marker;
    float span = 1.1f;  // the cursor's sweep each side of the centre, in its own units
    float zone = 0.25f; // the part of that sweep that scores, each side of the centre

    void late_update() override;
    static void describe(engine::ClassBuilder<Timing_Meter>& c);

    // Where the marker's centre sits, from -1 (left end) to 1 (right end), for a cursor at `x`.
    float reading(float x) const;

private:
    engine::KeptComponent<engine::UiRect> bar_rect_;
    engine::KeptComponent<engine::Image> marker_image_;
};

} // namespace game
