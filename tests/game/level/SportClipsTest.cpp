#include "engine/anim/AnimatorController.h"
#include "engine/anim/Clip.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/activities/Catch_nd_Throw_Manager.h"
#include "game/activities/Soccer_Manager.h"
#include "game/level/Game_Manager.h"
#include "tests/game/GameFixture.h"

#include <glm/glm.hpp>

#include <cmath>
#include <string>

namespace {

// The field sports' clips on the shipped rig, sampled at the moments their activities act on.
class SportClipsTest : public game_test::GameFixture {
protected:
    const engine::Clip& state_clip(const std::string& controller, const std::string& state) {
        for (const auto& c : component<game::Game_Manager>("/Game_Manager").Animators) {
            if (c->name != controller) continue;
            const int i = c->find_state(state);
            if (i >= 0 && c->states[static_cast<std::size_t>(i)].clip)
                return *c->states[static_cast<std::size_t>(i)].clip;
        }
        throw std::runtime_error("no clip for " + controller + "." + state);
    }
    engine::GameObject& player() { return at("/Player"); }
    engine::GameObject& model() { return player().child(0); }
    engine::Vec3 joint(const std::string& below) {
        engine::GameObject* o = world.find_path(model().path() + "/" + below);
        if (!o) throw std::runtime_error("no joint " + below);
        return o->transform().position();
    }
    // Where a joint is at `t`, in the player's frame before the clip turned it: x to the side, y up
    // from the ground, z ahead.
    engine::Vec3 at_time(const engine::Clip& clip, float t, const std::string& below) {
        clip.sample(player(), t);
        return joint(below) - player().transform().position();
    }
    static float yaw_of(engine::Vec3 forward) { return std::atan2(forward.x, forward.z) * 57.29578f; }
};

constexpr const char* kFootL = "Hips/Thigh_L/Shin_L/Foot_L";
constexpr const char* kFootR = "Hips/Thigh_R/Shin_R/Foot_R";
constexpr const char* kGrip = "Hips/Spine/Chest/Upper_Arm_L/Lower_Arm_L/Hand_L/Grip";

// The ball leaves when the level applies the kick's force: the foot is drawn back behind the body
// before then, and at that moment it is through, ahead of the hips and down at the ball.
TEST_F(SportClipsTest, TheKickStrikesWithTheFootWhenTheForceIsApplied) {
    open_shipped_level(3);
    const engine::Clip& kick = state_clip("Soccer_Set", "Hit");
    const float contact = component<game::Soccer_Manager>("/Levels/Soccer/Soccer_Manager").Force_Delay;
    ASSERT_GT(contact, 0.0f);
    EXPECT_LT(at_time(kick, contact * 0.5f, kFootL).z, -0.1f) << "no wind-up before the strike";
    const engine::Vec3 strike = at_time(kick, contact, kFootL);
    EXPECT_GT(strike.z, 0.3f) << "the foot has not arrived when the ball leaves";
    EXPECT_LT(strike.y, 0.35f) << "the foot passes over the ball";
    EXPECT_GT(at_time(kick, contact + 0.2f, kFootL).y, strike.y + 0.2f) << "no follow-through";
    EXPECT_NEAR(at_time(kick, contact, kFootR).y, 0.0f, 0.12f) << "the standing foot leaves the ground";
}

// The swing turns the body round to the pitcher as the bat comes through and decelerates into a
// follow-through: it never spins on round to face the view behind the batter.
TEST_F(SportClipsTest, TheSwingTurnsToThePitcherAndStopsShortOfTheViewBehind) {
    open_shipped_level(2);
    const engine::Clip& swing = state_clip("Baseball_Set", "Hit");
    float turned = 0.0f;
    float previous = 0.0f;
    for (int step = 0; step <= 36; ++step) {
        const float t = swing.length * static_cast<float>(step) / 36.0f;
        swing.sample(player(), t);
        const float yaw =
            yaw_of(world.find_path(model().path() + "/Hips/Spine/Chest")->transform().forward());
        if (step > 0) {
            float d = yaw - previous;
            d -= 360.0f * std::round(d / 360.0f);
            turned += std::abs(d);
        }
        previous = yaw;
        if (std::abs(t - 0.4f) < swing.length / 72.0f) {
            EXPECT_LT(std::abs(yaw), 35.0f) << "the chest does not face the pitcher at contact";
        }
    }
    EXPECT_LT(turned, 240.0f) << "the body spins round";
    swing.sample(player(), swing.length);
    const engine::Vec3 chest = world.find_path(model().path() + "/Hips/Spine/Chest")->transform().forward();
    EXPECT_GT(chest.z, -0.5f) << "the swing ends facing the camera behind the batter";
}

// Both hands hold the bat's handle from the stance to the end of the follow-through, and as the
// body turns through contact the bat's barrel passes through the hit box the level measures on.
TEST_F(SportClipsTest, TheSwingHoldsTheBatInBothHandsAndBringsItThroughTheHitBox) {
    open_shipped_level(2);
    const engine::Clip& swing = state_clip("Baseball_Set", "Hit");
    const std::string chest = model().path() + "/Hips/Spine/Chest";
    const engine::GameObject* bat_object = world.find_path(chest + "/Bat/Bat_In_Hands");
    const engine::GameObject* box_object = world.find_path(chest + "/Bat");
    ASSERT_NE(bat_object, nullptr);
    ASSERT_NE(box_object, nullptr);
    const engine::GameObject& bat = *bat_object;
    const engine::GameObject& box = *box_object;
    const engine::Vec3 half = box.require_component<engine::BoxCollider>().size() * 0.5f;
    for (const float t : {0.0f, 0.05f, 0.15f, 0.35f, 0.45f, 0.6f, 0.75f, 0.9f}) {
        SCOPED_TRACE("at " + std::to_string(t));
        swing.sample(player(), t);
        for (const char* side : {"L", "R"}) {
            const engine::GameObject* hand =
                world.find_path(chest + "/Upper_Arm_" + side + "/Lower_Arm_" + side + "/Hand_" + side);
            ASSERT_NE(hand, nullptr);
            // Where the fingers close (the left hand's Grip), in the bat's own frame: +y runs along it
            // to the knob at 0.45, the handle just below that.
            const engine::Vec3 on_bat = bat.transform().inverse_transform_point(
                hand->transform().transform_point({0.0f, -0.08f, 0.03f}));
            EXPECT_LT(glm::length(engine::Vec3(on_bat.x, 0.0f, on_bat.z)), 0.06f)
                << side << " hand off the bat";
            EXPECT_GT(on_bat.y, 0.15f) << side << " hand up the barrel";
            EXPECT_LT(on_bat.y, 0.45f) << side << " hand past the knob";
        }
    }
    bool through = false;
    for (int step = 0; step <= 10 && !through; ++step) {
        swing.sample(player(), 0.35f + 0.01f * static_cast<float>(step));
        for (int along = 0; along <= 8 && !through; ++along) {
            const engine::Vec3 barrel =
                bat.transform().transform_point({0.0f, -0.45f * static_cast<float>(along) / 8.0f, 0.0f});
            const engine::Vec3 in_box = glm::abs(box.transform().inverse_transform_point(barrel));
            through = in_box.x < half.x && in_box.y < half.y && in_box.z < half.z;
        }
    }
    EXPECT_TRUE(through) << "the bat meets the ball away from where the hit is measured";
}

// When the disc appears in the hand, the hand is up in front of the chest, not down at the hip; the
// reach before it stretches further out.
TEST_F(SportClipsTest, TheCatchHoldsTheDiscInFrontOfTheChestWhenItAppears) {
    open_shipped_level(4);
    const engine::Clip& catching = state_clip("Frisbee_Set", "Catch");
    const float held = component<game::Catch_nd_Throw_Manager>("/Levels/Frisbee/Frisbee_Manager").Delay;
    const engine::Vec3 hand = at_time(catching, held, kGrip);
    const engine::Vec3 hips = at_time(catching, held, "Hips");
    EXPECT_GT(hand.y, hips.y + 0.3f) << "the disc is at the hip";
    EXPECT_GT(hand.z, 0.15f) << "the disc is not in front";
    EXPECT_GT(at_time(catching, held / 3.0f, kGrip).z, hand.z) << "no reach before the hands close";
}

// The walk lifts one foot and then the other, and the breathing idle is never quite still.
TEST_F(SportClipsTest, TheWalkStepsWithEachFootInTurnAndTheIdleBreathes) {
    open_shipped_level(4);
    for (const char* state : {"Walk_Left", "Walk_Right"}) {
        SCOPED_TRACE(state);
        const engine::Clip& walk = state_clip("Frisbee_Set", state);
        ASSERT_NE(walk.root_velocity, engine::Vec3(0.0f)) << "the walk carries the player";
        float lifted_at[2] = {-1.0f, -1.0f};
        float highest[2] = {0.0f, 0.0f};
        for (int step = 0; step <= 20; ++step) {
            const float t = walk.length * static_cast<float>(step) / 20.0f;
            const float heights[2] = {at_time(walk, t, kFootL).y, at_time(walk, t, kFootR).y};
            for (int f = 0; f < 2; ++f)
                if (heights[f] > highest[f]) {
                    highest[f] = heights[f];
                    lifted_at[f] = t;
                }
        }
        for (float h : highest)
            EXPECT_GT(h, 0.06f) << "a foot slides";
        EXPECT_GT(std::abs(lifted_at[0] - lifted_at[1]), walk.length * 0.25f) << "the feet lift together";
    }
    const engine::Clip& idle = state_clip("Frisbee_Set", "Idle");
    const engine::Vec3 head_in = at_time(idle, 0.0f, "Hips/Spine/Chest/Neck/Head");
    const engine::Vec3 head_out = at_time(idle, idle.length * 0.5f, "Hips/Spine/Chest/Neck/Head");
    EXPECT_GT(glm::length(head_in - head_out), 0.005f) << "the idle stands still";
}

} // namespace
