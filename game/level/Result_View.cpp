/*
 * Swings a camera view round to the front of the character once a result is decided, then holds it
 * there. Show_Result captures the pose on screen and restarts the clock, and late_update places
 * the view again each frame between that fixed start and a freshly computed goal. Each placement
 * picks the free part of the canvas, solves for the pose that fits the character into it, and
 * takes a point on the arc between the two. The free functions do the geometry and touch no member
 * state.
 */
#include "game/level/Result_View.h"

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// The character keeps a little air between itself and the panel or the window's edge.
constexpr float kFill = 0.85f;

// Slope is zero at both ends, so the swing starts and lands softly: 0.25 gives 0.0625 * 2.5, about
// 0.16, and 0.5 stays 0.5.
float ease_in_out(float t) {
    return t * t * (3.0f - 2.0f * t);
}

engine::Quat aim(engine::Vec3 from, engine::Vec3 at) {
    return engine::math::look_rotation(at - from);
}
} // namespace

void Result_View::Show_Result(bool passed) {
    // The Animator sits on the container, while place measures the container's first child, so
    // Player needs both.
    Player->require_component<engine::Animator>().cross_fade(passed ? kPassedState : kFailedState, kPoseFade);
    passed_ = passed;
    from_.position = Brain_Cam->transform().position();
    from_.rotation = Brain_Cam->transform().rotation();
    const auto* camera = Brain_Cam->game_object().get_component<engine::Camera>();
    from_.fov = camera ? camera->field_of_view : View->field_of_view;
    // place overwrites the view's field of view with a blended value, so its own value is read on
    // the first call only; a second call during the swing would otherwise take a half-blended
    // value as the goal.
    if (!showing_) view_fov_ = View->field_of_view;
    swung_ = 0.0f;
    showing_ = true;
    // The view makes the move itself, round the character: a blend would cut straight through it
    // from behind. So the brain cuts, to a view that starts where the camera stands.
    Brain_Cam->set_default_blend(0.0f);
    // A zero step gives the captured pose, so the view already stands there when it is switched
    // on. With Swing_Time at zero it goes straight to the front.
    place(0.0f);
    View->game_object().set_active(true);
    give_way();
}

// Placed again every frame: a phone turned under the panel changes which side is free.
void Result_View::late_update() {
    if (!showing_) return;
    give_way();
    place(time().delta());
}

void Result_View::give_way() {
    if (Overhead && Overhead->active_self()) Overhead->set_active(false);
}

void Result_View::place(float dt) {
    const engine::Transform& model = Player->child(0).transform();
    const engine::Vec2 canvas = services().screen().canvas_size();
    // The frames are in height units, and the model's world scale turns them into world units: at
    // scale 2 the 1.6 by 2.3 cheer frame becomes 3.2 by 4.6.
    const float size = model.lossy_scale().y;
    std::optional<engine::ScreenRect> box;
    if (Panel) box = Panel->screen_rect();
    ResultFraming f;
    f.feet = model.position();
    f.facing = model.forward();
    const engine::Vec2 frame = passed_ ? Cheer_Frame : Slump_Frame;
    f.width = frame.x * size;
    f.height = frame.y * size;
    f.upper = Upper_Part * f.height;
    f.elevation = Elevation;
    f.min_distance = Min_Distance;
    f.max_distance = Max_Distance;
    // Solved for the final field of view, not the blended one, so the goal does not drift while
    // the zoom runs.
    f.fov = view_fov_;
    f.canvas = canvas;
    f.region = free_region(canvas, box, f.height, f.width);
    const ResultPose front = frame_character(f);
    // Capped at exactly Swing_Time, which is the value arrived() waits for.
    swung_ = std::min(swung_ + dt, Swing_Time);
    const float u = Swing_Time > 0.0f ? ease_in_out(swung_ / Swing_Time) : 1.0f;
    const ResultPose pose =
        swing_round(f.feet, front.look_at, {from_.position, from_.rotation, front.look_at}, front, u);
    View->transform().set_position_and_rotation(pose.position, pose.rotation);
    View->field_of_view = engine::math::lerp(from_.fov, view_fov_, u);
    View->key_light = Key_Light * u;
}

engine::ScreenRect free_region(engine::Vec2 canvas, std::optional<engine::ScreenRect> box, float height,
                               float width) {
    const engine::ScreenRect whole{0.0f, 0.0f, canvas.x, canvas.y};
    if (!box) return whole;
    // A box starting past the left or top edge gives an empty strip, not one of negative size.
    const engine::ScreenRect beside{0.0f, 0.0f, std::max(box->x, 0.0f), canvas.y};
    const engine::ScreenRect above{0.0f, 0.0f, canvas.x, std::max(box->y, 0.0f)};
    // Canvas units per world unit at which the character just fits. On a 1280 by 720 canvas with
    // the box at (700, 100), a 1.6 by 2.3 frame scores min(313, 437) beside and min(43, 800)
    // above, so beside wins.
    const auto shown = [&](const engine::ScreenRect& r) {
        return std::min(r.height / height, r.width / width);
    };
    const engine::ScreenRect& best = shown(beside) >= shown(above) ? beside : above;
    // A box that leaves no strip at all: better the character behind it than off the screen.
    return shown(best) > 0.0f ? best : whole;
}

ResultPose frame_character(const ResultFraming& f) {
    engine::Vec3 facing{f.facing.x, 0.0f, f.facing.z};
    // A character facing straight up or down has no level direction to normalise, so +z stands in.
    facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : engine::Vec3(0.0f, 0.0f, 1.0f);
    const engine::Vec3 up{0.0f, 1.0f, 0.0f};
    const float t = std::tan(f.fov * 0.5f * engine::math::deg2rad);
    const float aspect = f.canvas.x / f.canvas.y;
    // Where the region's centre lies from the view's axis: the view turns that way, and as the
    // character then stands off the axis it is nearer in depth than in distance, and looks bigger.
    const engine::Vec2 mid = f.region.center();
    // Canvas position to the range -1 to 1, with y flipped because the canvas counts downwards. A
    // region 700 wide at the left of 1280 has its middle at 350, which gives about -0.45.
    const float ndc_x = mid.x / f.canvas.x * 2.0f - 1.0f;
    const float ndc_y = 1.0f - mid.y / f.canvas.y * 2.0f;
    const engine::Vec3 seen = glm::normalize(engine::Vec3(ndc_x * t * aspect, ndc_y * t, 1.0f));
    // The share of the view the character may take, in height and in width.
    const float share_h = kFill * f.region.height / f.canvas.y;
    const float share_w = kFill * f.region.width / f.canvas.x;
    const auto distance_for = [&](float shown) {
        // At depth d the view is 2 * d * t high, and the character may take only share_h of that;
        // the same holds for width, and the larger depth satisfies both. With t = 1, share_h =
        // 0.85 and 2 units shown, height asks for about 1.18.
        const float depth = std::max(shown / (2.0f * t * share_h), f.width / (2.0f * t * aspect * share_w));
        // The character stands along a slanted ray, so the distance is longer than the depth.
        return std::max(depth / seen.z, f.min_distance);
    };
    float shown = f.height;
    float distance = distance_for(shown);
    if (distance > f.max_distance) {
        // Cropping lowers only the height's demand. If the width or the cropped height still asks
        // for more than the maximum, the cap wins and the character overflows its share.
        shown = std::min(f.upper, f.height);
        distance = std::min(distance_for(shown), f.max_distance);
    }
    // Measured down from the top of the frame: at height 2.3 the whole frame centres at 1.15, and
    // a shown part of 1.2 centres at 1.7.
    const engine::Vec3 centre = f.feet + up * (f.height - shown * 0.5f);
    const float elevation = f.elevation * engine::math::deg2rad;
    ResultPose pose;
    pose.position =
        centre + facing * (distance * std::cos(elevation)) + up * (distance * std::sin(elevation));
    // Turns back from looking straight at the centre by the angle between the view's axis and
    // seen, which puts the centre in the middle of the free region, not of the canvas.
    const engine::Vec3 ahead{0.0f, 0.0f, 1.0f};
    const float angle = std::acos(std::clamp(glm::dot(ahead, seen), -1.0f, 1.0f)) * engine::math::rad2deg;
    pose.rotation = engine::math::look_rotation(centre - pose.position) *
                    glm::inverse(engine::math::angle_axis(angle, glm::cross(ahead, seen)));
    return pose;
}

ResultPose swing_round(engine::Vec3 feet, engine::Vec3 look_at, const ResultPose& from, const ResultPose& to,
                       float u) {
    const engine::Vec3 a = from.position - feet;
    const engine::Vec3 b = to.position - feet;
    const float radius_a = std::hypot(a.x, a.z);
    const float radius_b = std::hypot(b.x, b.z);
    // Angles run from +z towards +x, which is why the position below uses sine for x and cosine
    // for z.
    const float turn_b = std::atan2(b.x, b.z);
    // Straight above the character any way round is as short.
    const float turn_a = radius_a > 1e-3f ? std::atan2(a.x, a.z) : turn_b;
    // Wraps the difference into half a turn either way: from 170 to -170 degrees it is +20, not
    // -340.
    float turn = std::remainder(turn_b - turn_a, 2.0f * engine::math::pi);
    turn = turn_a + turn * u;
    const float radius = engine::math::lerp(radius_a, radius_b, u);
    ResultPose pose;
    pose.look_at = look_at;
    pose.position = feet + engine::Vec3(std::sin(turn) * radius, engine::math::lerp(a.y, b.y, u),
                                        std::cos(turn) * radius);
    // What each pose adds to plainly looking at look_at. Blending only these offsets returns the
    // exact rotation of the first pose at u = 0 and of the second at u = 1.
    const engine::Quat off_a = glm::inverse(aim(from.position, look_at)) * from.rotation;
    const engine::Quat off_b = glm::inverse(aim(to.position, look_at)) * to.rotation;
    pose.rotation = aim(pose.position, look_at) * glm::slerp(off_a, off_b, u);
    return pose;
}

void Result_View::describe(engine::ClassBuilder<Result_View>& c) {
    // plays lists the same two states Show_Result fades to, so a new pose has to be added in both
    // places.
    c.field("Player", &Result_View::Player)
        .field("Brain_Cam", &Result_View::Brain_Cam)
        .field("View", &Result_View::View)
        .field("Panel", &Result_View::Panel)
        .field("Overhead", &Result_View::Overhead)
        .field("Swing_Time", &Result_View::Swing_Time)
        .field("Cheer_Frame", &Result_View::Cheer_Frame)
        .field("Slump_Frame", &Result_View::Slump_Frame)
        .field("Upper_Part", &Result_View::Upper_Part)
        .field("Elevation", &Result_View::Elevation)
        .field("Min_Distance", &Result_View::Min_Distance)
        .field("Key_Light", &Result_View::Key_Light)
        .field("Max_Distance", &Result_View::Max_Distance)
        .operation("Show_Result", &Result_View::Show_Result)
        .plays("Player", {kPassedState, kFailedState});
}

} // namespace game
