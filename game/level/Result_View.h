#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

#include <optional>

namespace engine {
class CameraBrain;
class VirtualCamera;
} // namespace engine

namespace game {

// The chosen character takes the result: it cheers or slumps as the result is decided, and the
// view turns round to face it from the front, a little above, standing it in the space the result
// panel leaves free at the window's shape (beside the panel when wide, above it when tall).
class Result_View : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Player; // the character container; its first child is the model
    engine::Ref<engine::CameraBrain> Brain_Cam;
    engine::Ref<engine::VirtualCamera> View; // on an inactive object, outranking every play view
    engine::Ref<engine::UiRect> Panel;       // the result panel's box the character stands beside
    // Optional: the free overhead view. It would take the screen from the result view, so it gives
    // way as the result is decided and stays off until the level is left.
    engine::Ref<engine::GameObject> Overhead;
    // Seconds the view takes to swing round to the front. Short enough to land well before the
    // result panel freezes the game, so both the pose and the view are reached in scaled time and
    // then hold under the panel.
    float Swing_Time = 1.0f;
    // The character's frame in its own height units, width and height: hand to hand and feet to
    // hands for the cheer's raised arms, shoulder to shoulder and feet to crown for the slump.
    // Where the whole frame would need the view farther off than Max_Distance (a tall window's
    // strip above the panel), only its upper part (this share of it) is framed, head, shoulders and
    // arms over the panel, the rest behind it: far views meet the level's scenery.
    engine::Vec2 Cheer_Frame{1.6f, 2.3f};
    engine::Vec2 Slump_Frame{1.1f, 1.85f};
    float Upper_Part = 0.52f;
    float Elevation = 12.0f; // degrees the view looks down onto the character
    float Min_Distance = 2.0f;
    // The view faces the character's front, which for a character facing the play is its shadow
    // side: the view brings its own light from beside the eye, this share of the sun, up with the swing.
    float Key_Light = 0.6f;
    float Max_Distance = 5.5f;

    static constexpr const char* kPassedState = "Cheer";
    static constexpr const char* kFailedState = "Slump";
    static constexpr float kPoseFade = 0.25f; // of the pose's clip length

    void Show_Result(bool passed);
    // The swing is over and the view holds the character's front.
    bool arrived() const { return showing_ && swung_ >= Swing_Time; }
    void late_update() override;
    static void describe(engine::ClassBuilder<Result_View>& c);

private:
    void place(float dt);
    void give_way();

    bool showing_ = false;
    bool passed_ = false;
    float swung_ = 0.0f;
    struct {
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fov = 60.0f;
    } from_;
    float view_fov_ = 40.0f;
};

// Where a camera stands to see a character of `height` x `width` standing at `feet` and facing
// `facing`, looking down by `elevation` degrees, so that it fills the canvas rectangle `region`
// (canvas units, y down) of a `canvas`-sized view with a vertical field of view `fov`.
struct ResultFraming {
    engine::Vec3 feet{0.0f};
    engine::Vec3 facing{0.0f, 0.0f, 1.0f};
    float height = 2.0f;
    float width = 1.0f;
    float upper = 1.0f; // the top of the frame shown when the whole would stand too far
    float elevation = 12.0f;
    float min_distance = 2.0f;
    float max_distance = 5.5f;
    float fov = 50.0f;
    engine::Vec2 canvas{1280.0f, 720.0f};
    engine::ScreenRect region{0.0f, 0.0f, 1280.0f, 720.0f};
};
struct ResultPose {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 look_at{0.0f}; // the middle of what is framed
};
ResultPose frame_character(const ResultFraming& f);

// The way from one camera pose to another round a character standing at `feet`, at `u` (0 to 1)
// of the way: about its vertical axis along the shorter arc, never through it, keeping it in view
// as the turn from looking at `look_at` changes from the first pose's to the second's.
ResultPose swing_round(engine::Vec3 feet, engine::Vec3 look_at, const ResultPose& from, const ResultPose& to,
                       float u);

// The larger of the strips the panel's box leaves free: the one left of it or the one above it,
// whichever shows a character of that shape bigger; the whole canvas when there is no box.
engine::ScreenRect free_region(engine::Vec2 canvas, std::optional<engine::ScreenRect> box, float height,
                               float width);

} // namespace game
