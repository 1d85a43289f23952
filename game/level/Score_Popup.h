#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <string>

namespace game {

// A callout pinned to a point of the world: a canvas widget (UiRect and Text on the same object)
// that follows the point through the main camera each frame, swells in, climbs a little and fades
// out, then switches its object off. It hides while the point is behind the camera, and stays whole
// on the screen when the point is near its edge.
class Score_Popup : public engine::Behaviour {
public:
    float Lifetime = 1.1f; // seconds from showing to gone
    float Lift = 60.0f;    // canvas units above the point it starts, clear of what it marks
    float Rise = 70.0f;    // canvas units it climbs over its life
    float Pop_Time = 0.15f;

    void Show(engine::Vec3 world_point, const std::string& text, engine::Vec4 colour);
    void Hide();
    bool is_showing() const;
    engine::Vec3 world_point() const { return point_; }

    void on_update() override;

    static void describe(engine::ClassBuilder<Score_Popup>& c);

private:
    void place();

    engine::Vec3 point_{0.0f};
    engine::Vec4 colour_{1.0f};
    float age_ = 0.0f;
    engine::KeptMainCamera camera_;
};

} // namespace game
