/*
 * Mirrors a cursor object's sweep as a marker on a flat bar. Each late update shows or hides the
 * bar's children with the cursor, maps the cursor's local x to a place on the bar, and styles the
 * marker by whether x lies in the zone.
 */
#include "game/level/Timing_Meter.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace game {

float Timing_Meter::reading(float x) const {
    // The negated test also catches a NaN span, which then reads as the centre.
    if (!(span > 0.0f) || !std::isfinite(x)) return 0.0f;
    return std::clamp(x / span, -1.0f, 1.0f);
}

// The meter follows the cursor from this frame's tweens, which run before late updates of objects
// made after them; either way it is at most a frame behind.
void Timing_Meter::late_update() {
    if (!cursor || !marker) return;
    engine::GameObject& bar = game_object();
    const bool shown = cursor->active_in_scene();
    // Only the children are switched, so this object stays active and can bring them back.
    for (std::size_t i = 0; i < bar.child_count(); ++i)
        bar.children()[i]->set_active(shown);
    if (!shown) return;
    const float x = cursor->transform().local_position().x;
    // Keeps the marker's edges on the bar: 400 wide with a 40 wide marker leaves 180 each way.
    const float half_travel = std::max(0.0f, (bar_rect_.require(bar).size.x - marker->size.x) * 0.5f);
    marker->offset.x = reading(x) * half_travel;
    const bool scoring = std::abs(x) <= zone;
    const float pulse =
        scoring ? 1.25f + 0.12f * std::sin(static_cast<float>(time().unscaled_elapsed()) * 14.0f) : 1.0f;
    marker->transform().set_local_scale({pulse, pulse, 1.0f});
    if (auto* image = marker_image_.get(marker->game_object()))
        image->color = scoring ? engine::Vec4(0.3f, 0.95f, 0.4f, 1.0f) : engine::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
}

void Timing_Meter::describe(engine::ClassBuilder<Timing_Meter>& c) {
    c.field("cursor", &Timing_Meter::cursor)
        .field("marker", &Timing_Meter::marker)
        .field("span", &Timing_Meter::span)
        .field("zone", &Timing_Meter::zone);
}

} // namespace game
