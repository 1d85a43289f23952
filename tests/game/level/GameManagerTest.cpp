/*
 * Drives Game_Manager and the small event relays through a generated five-character, five-level
 * scene. Tests put choices in the store, build the scene, and step one frame so the manager can
 * pick a character and a level. They then play, stop or skip a cutscene and watch the player's
 * animation set, the count of switch-offs on the first character, and the end event. Order
 * matters: stored values go in before the build, and the delayed set swap needs sixty unpaused
 * frames after a stop.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/Store.h"
#include "game/level/Game_Manager.h"
#include "game/level/Relays.h"
#include "tests/game/GameFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Counts how often its object is switched off.
class OffCounter : public engine::Behaviour {
public:
    int offs = 0;
    void on_disable() override { ++offs; }
    static void describe(engine::ClassBuilder<OffCounter>&) {}
};

// Builds the scene as JSON text. The characters, the levels and the player all start inactive, so
// whatever is active after the first frame was switched on by the code under test. Only C0 carries
// an OffCounter, which makes it the character to watch in the cutscene tests.
std::string level_scene(bool use_pref, int prefs) {
    std::string players, levels;
    for (int i = 0; i < 5; ++i) {
        players += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                   R"(", "active": false)" + (i == 0 ? R"(, "components": [{"type": "OffCounter"}])" : "") +
                   "}";
        levels += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"(", "active": false})";
    }
    // The Pan clip moves the camera from (6, 4, 2) to (0, 2.2, -6) over two seconds, and the
    // activation track keeps Handler on for the same span. A finished cutscene is therefore
    // recognisable by both the camera's position and Handler being off.
    return R"({"controllers": {"Set0": {"states": [{"name": "Idle", "clip": "Idle"}]},
                              "Set1": {"states": [{"name": "Aim", "clip": "Idle"}]}},
              "clips": {"Idle": {"length": 1, "loop": true, "tracks": []},
                        "Pan": {"length": 2, "tracks": [{"property": "position",
                                "keys": [[0, [6, 4, 2]], [2, [0, 2.2, -6]]]}]}},
              "objects": [
        {"name": "Camera", "components": [{"type": "CameraBrain", "default_blend": 0.5}]},
        {"name": "Cutscene_Player", "components": [{"type": "CutscenePlayer"}]},
        {"name": "Player", "active": false, "components": [{"type": "Animator", "controller": "Set1"}],
         "children": [)" +
           players + R"(]},
        {"name": "Levels", "children": [)" +
           levels + R"(]},
        {"name": "Manager", "components": [{"type": "Game_Manager", "Animators": ["Set0", "Set1"],
            "Player": "/Player", "Level_Container": "/Levels", "Prefs": )" +
           std::to_string(prefs) + R"(, "Use_Pref": )" + (use_pref ? "true" : "false") + R"(,
            "Cutscene_Player": "/Cutscene_Player", "Brain_Cam": "/Camera"}]},
        {"name": "Cutscene", "components": [{"type": "Timeline", "duration": 2,
            "activation_tracks": [{"object": "/Handler", "start": 0, "end": 2}],
            "animation_tracks": [{"object": "/Camera", "clip": "Pan", "start": 0}]}]},
        {"name": "Handler", "components": [{"type": "Timeline_Events"}]}]})";
}

class GameManagerTest : public game_test::GameFixture {
protected:
    // The type has to be registered before any build, since the scene text names it as a
    // component.
    GameManagerTest() { world.registry().add<OffCounter>("OffCounter"); }
    // Reads the children's current order as digits by dropping the leading C, so C2, C0, C1 reads
    // as "201".
    std::string order() {
        std::string s;
        for (const auto& c : at("/Player").children())
            s += c->name().substr(1);
        return s;
    }
};

TEST_F(GameManagerTest, BootstrapPutsTheChosenCharacterFirstAndOpensTheStoredLevel) {
    world.store().set_int("Selected_Player", 2);
    world.store().set_int("Level", 3);
    build(level_scene(false, 0));
    frames(1);
    // The chosen child moves to the front and the others keep their order. Swapping it with the
    // first would give "21034" instead.
    EXPECT_EQ(order(), "20134");
    EXPECT_TRUE(at("/Player/C2").active_in_scene());
    EXPECT_FALSE(at("/Player/C0").active_self());
    EXPECT_TRUE(at("/Player").active_self());
    EXPECT_TRUE(at("/Levels/L3").active_self());
    for (int i : {0, 1, 2, 4})
        EXPECT_FALSE(at("/Levels/L" + std::to_string(i)).active_self());
    // The scene sets 0.5, so 2 shows that the bootstrap changed the blend.
    EXPECT_FLOAT_EQ(component<engine::CameraBrain>("/Camera").default_blend, 2.0f);
    EXPECT_EQ(world.store().get_int("Level"), 3);
}

TEST_F(GameManagerTest, DesignerOverridePicksBothCharacterAndLevelAndStoresTheLevel) {
    world.store().set_int("Selected_Player", 1);
    world.store().set_int("Level", 0);
    build(level_scene(true, 3));
    frames(1);
    // The override of 3 beats the stored character 1 and the stored level 0.
    EXPECT_EQ(order(), "30124");
    EXPECT_TRUE(at("/Levels/L3").active_self());
    EXPECT_EQ(world.store().get_int("Level"), 3);
}

// A stored index past the scene would leave every level switched off on every launch; it reads as
// 0 for the run, is logged once with its value, and stays stored for the player's next choice.
TEST_F(GameManagerTest, AStoredIndexOutOfRangeStartsCharacterAndLevelZero) {
    // With five entries the valid indices are 0 to 4, so 5 and -1 test the values just outside
    // each end and the integer limits test the extremes.
    const struct {
        const char* key;
        int value;
    } cases[] = {{"Selected_Player", 7},
                 {"Selected_Player", 5},
                 {"Selected_Player", -1},
                 {"Selected_Player", INT32_MAX},
                 {"Level", 5},
                 {"Level", 99},
                 {"Level", -1},
                 {"Level", INT32_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // Clearing first leaves only this case's key in the store, so exactly one warning is
        // expected and the other choice falls to 0 by being absent.
        world.store().clear();
        world.store().set_int(c.key, c.value);
        build(level_scene(false, 0));
        frames(1);
        EXPECT_EQ(order(), "01234");
        EXPECT_TRUE(at("/Player/C0").active_in_scene());
        EXPECT_TRUE(at("/Levels/L0").active_self());
        const std::string line = std::string("progress: stored \"") + c.key +
                                 "\" = " + std::to_string(c.value) +
                                 " is outside 0 to 4; it reads as 0 this run";
        // Taking the unread lines also empties them, so the later check sees only what Stopping
        // adds.
        EXPECT_EQ(world.log().take_unread(), std::vector<std::string>{line});
        // The cutscene's end reads "Level" again for the animation set: no second line.
        component<game::Game_Manager>("/Manager").Stopping();
        EXPECT_TRUE(world.log().take_unread().empty());
        EXPECT_EQ(world.store().get_int(c.key), c.value);
        // One world serves every case, so the old objects have to go before the next build adds
        // the same paths.
        world.clear_scene();
    }
}

TEST_F(GameManagerTest, StopCutsceneTwiceWithinASecondSwapsTheSetTwiceWithTheSameResult) {
    world.store().set_int("Level", 0);
    build(level_scene(false, 0));
    frames(1);
    auto& manager = component<game::Game_Manager>("/Manager");
    auto& animator = component<engine::Animator>("/Player");
    manager.Play_Cutscene(&component<engine::Timeline>("/Cutscene"));
    // Playing a cutscene takes the controller off the player; it stays off until a swap puts a set
    // back.
    EXPECT_EQ(animator.controller(), nullptr);
    EXPECT_TRUE(component<engine::CutscenePlayer>("/Cutscene_Player").is_playing());
    manager.Stop_Cutscene();
    // The first stop is due at frame 60 and the second, made 30 frames later, at frame 90. The
    // checks fall at frame 59 (nothing yet), 60 (first swap) and 90 (second swap), so neither
    // request cancels or delays the other.
    frames(30);
    manager.Stop_Cutscene();
    frames(29);
    EXPECT_EQ(animator.controller(), nullptr) << "swapped before its second";
    auto& counter = component<OffCounter>("/Player/C0");
    frames(1);
    // Each swap switches the current character off and on again, so the count of switch-offs is
    // the count of swaps.
    EXPECT_EQ(counter.offs, 1);
    EXPECT_EQ(animator.controller(), manager.Animators[0]);
    frames(30);
    EXPECT_EQ(counter.offs, 2);
    EXPECT_EQ(animator.controller(), manager.Animators[0]);
    EXPECT_TRUE(at("/Player/C0").active_in_scene());
}

// Next and Skip store the following level before they leave; a cutscene ending in that moment still
// hands the player the set of the level on show, not the next one's.
TEST_F(GameManagerTest, StoppingGivesTheSetOfTheLevelOnShowEvenAfterTheStoredLevelMoved) {
    world.store().set_int("Level", 0);
    build(level_scene(false, 0));
    frames(1);
    auto& manager = component<game::Game_Manager>("/Manager");
    manager.Stop_Cutscene();
    // The stored level moves after the stop but before the swap is due, so reading the store at
    // swap time would pick Animators[1].
    world.store().set_int("Level", 1);
    frames(60);
    EXPECT_EQ(component<engine::Animator>("/Player").controller(), manager.Animators[0]);
}

TEST_F(GameManagerTest, StoppingWaitsWhileTheGameIsPaused) {
    build(level_scene(false, 0));
    frames(1);
    component<game::Game_Manager>("/Manager").Stop_Cutscene();
    // Time stops before any frame of the delay has run, so the whole second is still owed after
    // 120 paused frames and the swap comes 60 frames after resuming.
    world.time().set_scale(0.0f);
    frames(120);
    EXPECT_EQ(component<OffCounter>("/Player/C0").offs, 0);
    world.time().set_scale(1.0f);
    frames(60);
    EXPECT_EQ(component<OffCounter>("/Player/C0").offs, 1);
}

// Skipped early or late, the cutscene lands on its end pose (the camera where a watched one leaves
// it) and hands over once, through the end marker switching off, never again at its own end.
TEST_F(GameManagerTest, SkipPosesTheCutscenesEndAndHandsOverOnce) {
    // The cutscene lasts two seconds, 120 frames, so these skip just after its start, at its
    // middle and one frame before its own end.
    for (int frames_in : {1, 60, 119}) {
        SCOPED_TRACE("skipped after " + std::to_string(frames_in) + " frames");
        build(level_scene(false, 0));
        frames(1);
        auto& manager = component<game::Game_Manager>("/Manager");
        int ends = 0;
        component<game::Timeline_Events>("/Handler").On_End.add_listener([&] { ++ends; });
        manager.Play_Cutscene(&component<engine::Timeline>("/Cutscene"));
        frames(frames_in);
        ASSERT_TRUE(at("/Handler").active_self());
        manager.Skip_Cutscene();
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(at("/Handler").active_self());
        EXPECT_FALSE(component<engine::CutscenePlayer>("/Cutscene_Player").is_playing());
        const engine::Vec3 camera = at("/Camera").transform().position();
        EXPECT_TRUE(engine::math::approx_equal(camera, engine::Vec3(0, 2.2f, -6)))
            << camera.x << " " << camera.y << " " << camera.z;
        // Running well past the point where the cutscene would have ended by itself exposes a
        // second end event.
        frames(180);
        EXPECT_EQ(ends, 1);
        world.scenes().load_now("Next");
    }
}

// With no cutscene playing to end it, the skip raises the marker's end itself.
TEST_F(GameManagerTest, SkipWithoutAPlayingCutsceneRaisesTheHandlersEndOnce) {
    build(level_scene(false, 0));
    frames(1);
    int ends = 0;
    component<game::Timeline_Events>("/Handler").On_End.add_listener([&] { ++ends; });
    component<game::Game_Manager>("/Manager").Skip_Cutscene();
    EXPECT_EQ(ends, 1);
    // Handler stays active, so the end event here did not come from switching it off.
    EXPECT_TRUE(at("/Handler").active_self());
}

TEST_F(GameManagerTest, SkipWithoutAnActiveHandlerSaysSo) {
    build(level_scene(false, 0));
    frames(1);
    at("/Handler").set_active(false);
    EXPECT_THROW(component<game::Game_Manager>("/Manager").Skip_Cutscene(), engine::EngineError);
}

TEST_F(GameManagerTest, ChangePosMovesThePlayerToTheSpot) {
    build(level_scene(false, 0));
    frames(1);
    engine::GameObject& spot = world.create_object("Spot");
    spot.transform().set_position({1, 2, 3});
    spot.transform().set_euler_angles({0, 90, 0});
    component<game::Game_Manager>("/Manager").Change_Pos(&spot.transform());
    EXPECT_TRUE(engine::math::approx_equal(at("/Player").transform().position(), {1, 2, 3}));
    EXPECT_NEAR(at("/Player").transform().euler_angles().y, 90.0f, 1e-3);
}

class RelayTest : public game_test::GameFixture {};

TEST_F(RelayTest, TriggerRelayComparesTheTagExactly) {
    build(R"({"objects": [{"name": "Hoop", "components": [{"type": "Trigger_Event", "Tag": "Ball"}]},
                          {"name": "A", "tag": "Ball", "components": [{"type": "BoxCollider"}]},
                          {"name": "B", "tag": "ball", "components": [{"type": "BoxCollider"}]}]})");
    auto& relay = component<game::Trigger_Event>("/Hoop");
    int enters = 0, exits = 0;
    relay.On_Enter.add_listener([&] { ++enters; });
    relay.On_Exit.add_listener([&] { ++exits; });
    // The callbacks are called directly, with no physics step involved. B's tag differs from the
    // wanted one only in case, so its enter and exit must leave both counts at one.
    relay.on_trigger_enter(component<engine::BoxCollider>("/A"));
    relay.on_trigger_enter(component<engine::BoxCollider>("/B"));
    relay.on_trigger_exit(component<engine::BoxCollider>("/B"));
    relay.on_trigger_exit(component<engine::BoxCollider>("/A"));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(RelayTest, TimelineEventsRaiseStartAndEndEachTime) {
    build(
        R"({"objects": [{"name": "Handler", "active": false, "components": [{"type": "Timeline_Events"}]}]})");
    auto& relay = component<game::Timeline_Events>("/Handler");
    int starts = 0, ends = 0;
    relay.On_Start.add_listener([&] { ++starts; });
    relay.On_End.add_listener([&] { ++ends; });
    // Handler is built inactive, so the first switch-on is a real change and each pass yields one
    // start and one end.
    for (int i = 0; i < 2; ++i) {
        at("/Handler").set_active(true);
        at("/Handler").set_active(false);
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
}

TEST_F(RelayTest, ActivityManagerRaisesOnStartOnceItsObjectStarts) {
    build(R"({"objects": [{"name": "Relay", "components": [{"type": "Activity_Manager",
        "On_Start": [{"target": "/Flag", "op": "SetActive", "arg": true}]}]},
        {"name": "Flag", "active": false}]})");
    // Building the scene alone must not raise the event; it waits for the first frame.
    EXPECT_FALSE(at("/Flag").active_self());
    frames(1);
    EXPECT_TRUE(at("/Flag").active_self());
}

} // namespace
