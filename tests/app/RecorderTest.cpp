/*
 * Checks that a play session written down by a Recorder comes out as the right scenario script,
 * and that running the script headlessly ends in the same scene with the same stored numbers. A
 * Game pairs a world with an in-memory store, and the fixture gives a test its own script file and
 * removes it afterwards. The replay tests step one Game while a Recorder writes, let the recorder
 * go out of scope, then feed the file to a ScenarioRunner on a second Game that has no scene yet.
 * In these loops the recorder is told of a frame before the world steps.
 */
#include "app/Recorder.h"

#include "app/Assets.h"
#include "app/ScenarioRunner.h"
#include "app/input/InputMapper.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Button.h"
#include "game/register_game.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace app {
namespace {

// The game's world on the real assets, with its own store, showing `scene`.
struct Game {
    // Types, assets and store are in place before a scene is loaded. Without a scene name the
    // world stays empty, which suits a replay: the script's own load line picks the scene.
    explicit Game(const std::string& scene = "") {
        game::register_game_types(world.registry());
        world.scenes().set_assets(find_assets());
        world.set_store(&store);
        if (!scene.empty()) world.scenes().load_now(scene);
    }
    // The sorted map lets two games be compared with one ==, whatever order their stores list the
    // keys in.
    std::map<std::string, int> store_values() const {
        std::map<std::string, int> out;
        for (const auto& key : store.keys())
            out[key] = store.get_int(key);
        return out;
    }

    // Declared before the world, which is given a pointer to it: members are destroyed in reverse
    // order, so the store outlives the world.
    engine::MemoryStore store;
    engine::World world;
};

// A file that cannot be opened gives an empty string and no error, so a missing script shows up as
// a failed text comparison.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecorderFixture : public testing::Test {
protected:
    // Runs after the test body's locals are gone, so no recorder is still writing. Removing a file
    // that was never made is not an error.
    void TearDown() override { std::filesystem::remove(file); }
    // The process id keeps test processes that run at the same time apart, the test name keeps the
    // tests inside one process apart. A slash left in the name would point into a folder that does
    // not exist.
    const std::filesystem::path file = [] {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised tests are named A/B
        return std::filesystem::path(testing::TempDir()) /
               ("recorder_" + name + "_" + std::to_string(::getpid()) + ".scenario");
    }();
};

// Where the window reports a frame's input: before it tells the recorder of the frame, or after.
enum class InputAt { BeforeFrameCall, AfterFrameCall };

// The same body runs for both orders of input and frame call, and both must give the identical
// script.
class RecorderTimingTest : public RecorderFixture, public testing::WithParamInterface<InputAt> {};

// Runs `frames` window frames of `dt`; `input(i)` reports what the player did in frame i.
void play(Game& game, Recorder& recorder, InputAt at, int frames, float dt,
          const std::function<void(int)>& input) {
    // Both orders report the input before the world steps, so what happens in frame i belongs
    // ahead of that frame's time.
    for (int i = 0; i < frames; ++i) {
        if (at == InputAt::BeforeFrameCall) input(i);
        recorder.frame(dt);
        if (at == InputAt::AfterFrameCall) input(i);
        game.world.step(dt);
    }
}

TEST_P(RecorderTimingTest, WritesEachActionAfterTheTimeThatRanBeforeIt) {
    Game game("Main_Menu");
    Recorder recorder(file, game.world);
    // In frame i, i frames have run; the first of them is the one the script's load runs.
    play(game, recorder, GetParam(), 10, 0.25f, [&](int i) {
        // By i == 3 three frames have run and the load accounts for the first, so 2 * 0.25 gives
        // "advance 0.5". From there to i == 5 two more frames give another 0.5, and i == 6 and i
        // == 7 add 0.25 each.
        if (i == 3) {
            recorder.tapped("/Canvas/Play");
            recorder.pressed("/Pad");
        } else if (i == 5) {
            recorder.released("/Pad");
            recorder.key("Left");
        } else if (i == 6) {
            recorder.axis("Horizontal", -0.5f);
            recorder.pointer(true);
        } else if (i == 7) {
            recorder.pointer(false);
            // A blank in the path would split it into two words on a script line, so this tap is
            // expected as a # line instead of a command.
            recorder.tapped("/Canvas/Two Words");
        }
    });
    // On disk before the recording ends: a crash keeps the session.
    EXPECT_NE(read_file(file).find("tap /Canvas/Play\n"), std::string::npos);
    // Writes out the time still pending: frames 7, 8 and 9 ran after the last action, hence
    // "advance 0.75". The tap that follows must leave the file unchanged.
    recorder.finish();
    recorder.tapped("/Canvas/Late");
    EXPECT_EQ(read_file(file), "# recorded play session\n"
                               "load Main_Menu\n"
                               "advance 0.5\n"
                               "tap /Canvas/Play\n"
                               "press /Pad\n"
                               "advance 0.5\n"
                               "release /Pad\n"
                               "key Left\n"
                               "advance 0.25\n"
                               "axis Horizontal -0.5\n"
                               "pointer down\n"
                               "advance 0.25\n"
                               "pointer up\n"
                               "# a tap could not be recorded: \"/Canvas/Two Words\" has a blank or a quote\n"
                               "advance 0.75\n");
}

INSTANTIATE_TEST_SUITE_P(Recorder, RecorderTimingTest,
                         testing::Values(InputAt::BeforeFrameCall, InputAt::AfterFrameCall),
                         [](const auto& info) {
                             // This text becomes part of the test name, where googletest allows
                             // only letters, digits and underscores.
                             return info.param == InputAt::BeforeFrameCall ? "InputBeforeFrameCall"
                                                                           : "InputAfterFrameCall";
                         });

class RecorderTest : public RecorderFixture {};

TEST_F(RecorderTest, MenuSessionReplaysHeadlessToTheSameOutcome) {
    Game window("Main_Menu");
    {
        // The inner scope ends the recording before the file is read back for the replay.
        Recorder recorder(file, window.world);
        // Real frame times wander around the display's rate.
        const float dts[] = {1.0f / 60, 1.0f / 55, 1.0f / 64, 1.0f / 58, 1.0f / 61};
        // Stays -1 until the scene changes, after which two more frames run: a switch seen at i =
        // 100 still lets 101 and 102 through. The cap of 600 frames, about ten seconds, ends a
        // session that never switches, and the scene assertion below then fails.
        int switched_at = -1;
        for (int i = 0; i < 600 && (switched_at < 0 || i < switched_at + 3); ++i) {
            if (i == 45) {
                // What the input mapper does with a tap that reaches a button.
                auto* play = window.world.find_path("/Canvas/Play")->get_component<engine::Button>();
                // The click goes straight to the button, so the recorder has to be told of the tap
                // separately. Both happen before this frame is reported and stepped.
                ASSERT_TRUE(play->click());
                recorder.tapped("/Canvas/Play");
            }
            const float dt = dts[i % 5];
            recorder.frame(dt);
            window.world.step(dt);
            if (switched_at < 0 && window.world.scenes().active_scene() != "Main_Menu") switched_at = i;
        }
    }
    ASSERT_EQ(window.world.scenes().active_scene(), "Character_Selection");

    // The replay steps at a fixed 1/60 second while the recording used uneven frames, so the two
    // are compared by final scene and stored numbers, not frame by frame.
    Game replay;
    std::ifstream script(file);
    std::ostringstream out, err;
    EXPECT_EQ(ScenarioRunner(replay.world, 1.0f / 60, out, err).run(script), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(replay.world.scenes().active_scene(), "Character_Selection") << read_file(file);
    EXPECT_EQ(replay.store_values(), window.store_values());
}

SDL_Event pad_button(SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// Takes a value from -1 to 1, which scales to at most 32767 either way and fits the signed 16-bit
// field. The cast truncates: 0.8 becomes 26213.
SDL_Event pad_stick_x(float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

TEST_F(RecorderTest, PadSessionReplaysHeadlessToTheSameOutcome) {
    Game window("Main_Menu");
    {
        Recorder recorder(file, window.world);
        // Holds a pointer to the recorder, so it is declared after it and destroyed before it.
        InputMapper mapper(window.world, &recorder);
        const auto send = [&](const SDL_Event& e) { mapper.handle(e, 1280, 720); };
        const auto focused = [&] {
            // With no button in focus the result is "none", which equals no path, so focus_on
            // keeps steering and a failed assertion has something to print.
            const engine::Button* b = mapper.focused_button();
            return b ? b->game_object().path() : std::string("none");
        };
        // Steers the focus with the d-pad until it is on `path`, as a player looking at it would.
        const auto focus_on = [&](const std::string& path) {
            const SDL_GameControllerButton ways[] = {
                SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_UP,
                SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN};
            // Tries each direction twice in a row and goes round the four at most twice: i = 5
            // gives ways[2], right. The comparison after the loop is needed because the sixteenth
            // press may be the one that arrives.
            for (int i = 0; i < 16 && focused() != path; ++i)
                send(pad_button(ways[(i / 2) % 4]));
            return focused() == path;
        };
        const float dts[] = {1.0f / 60, 1.0f / 55, 1.0f / 64, 1.0f / 58, 1.0f / 61};
        // Counts on across calls of run, so the uneven frame times continue where the last call
        // stopped instead of starting again at dts[0].
        int frame = 0;
        const auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i, ++frame) {
                const float dt = dts[frame % 5];
                recorder.frame(dt);
                window.world.step(dt);
                mapper.end_frame();
            }
        };
        const auto run_until_scene = [&](const std::string& scene) {
            // Gives up after 600 frames without failing by itself; a later focus or scene
            // assertion reports the miss.
            for (int i = 0; i < 600 && window.world.scenes().active_scene() != scene; ++i)
                run(1);
            run(3);
        };

        run(30);
        ASSERT_TRUE(focus_on("/Consent/Panel/Dialog/Accept")) << focused();
        send(pad_button(SDL_CONTROLLER_BUTTON_A));
        run(20);
        ASSERT_TRUE(focus_on("/Canvas/Play")) << focused();
        send(pad_stick_x(0.8f)); // a stick nudged on the way: recorded, and harmless here
        run(5);
        // SDL reports an axis when it changes, so the stick counts as pushed until this event
        // centres it.
        send(pad_stick_x(0.0f));
        send(pad_button(SDL_CONTROLLER_BUTTON_A));
        run_until_scene("Character_Selection");
        run(60);
        ASSERT_TRUE(focus_on("/CanvasSelector/Right")) << focused();
        send(pad_button(SDL_CONTROLLER_BUTTON_A)); // the carousel turns to the next character
        run(90);
        send(pad_button(SDL_CONTROLLER_BUTTON_B)); // and the pad's back leaves the screen
        run_until_scene("Main_Menu");
    }
    ASSERT_EQ(window.world.scenes().active_scene(), "Main_Menu");
    const std::string script_text = read_file(file);
    EXPECT_NE(script_text.find("tap /Consent/Panel/Dialog/Accept"), std::string::npos) << script_text;
    // The stick was sent at 0.8 but 0.75 is expected, so the script holds a value derived from the
    // stick position and not the raw one.
    EXPECT_NE(script_text.find("axis Horizontal 0.75"), std::string::npos) << script_text;

    Game replay;
    std::ifstream script(file);
    std::ostringstream out, err;
    EXPECT_EQ(ScenarioRunner(replay.world, 1.0f / 60, out, err).run(script), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // The pad's B button is expected in the script as a tap on the Back button, so the replay
    // needs no pad.
    EXPECT_NE(script_text.find("tap /CanvasSelector/Back"), std::string::npos) << script_text;
    EXPECT_EQ(replay.world.scenes().active_scene(), "Main_Menu") << script_text;
    EXPECT_EQ(replay.store_values(), window.store_values()) << script_text;
}

TEST_F(RecorderTest, RefusesAFileItCannotWriteOrAWorldWithoutAScene) {
    Game game("Main_Menu");
    // One argument is bad at a time: first an unwritable path with a loaded scene, then a good
    // path with a world that shows no scene. Both must throw from the constructor.
    EXPECT_THROW(Recorder(file.parent_path() / "no such folder" / "x.scenario", game.world),
                 engine::EngineError);
    Game empty;
    EXPECT_THROW(Recorder(file, empty.world), engine::EngineError);
}

} // namespace
} // namespace app
