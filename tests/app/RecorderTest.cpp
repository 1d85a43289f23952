#include "app/automation/Recorder.h"

#include "app/automation/ScenarioRunner.h"
#include "app/input/ButtonFocus.h"
#include "app/input/InputMapper.h"
#include "app/program/Assets.h"
#include "app/program/WindowPlay.h"
#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/Text.h"
#include "game/register_game.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
            recorder.tapped("/Canvas/Two Words");
            recorder.axis("Mouse ScrollWheel", 0.1f);
            recorder.tapped("/Canvas/\"Quoted\"");
        }
    });
    // On disk before the recording ends: a crash keeps the session.
    EXPECT_NE(read_file(file).find("tap /Canvas/Play\n"), std::string::npos);
    recorder.finish();
    recorder.tapped("/Canvas/Late");
    EXPECT_EQ(read_file(file),
              "# recorded play session\n"
              "load Main_Menu 0.25\n"
              "step 0.25 0.25\n"
              "tap /Canvas/Play\n"
              "press /Pad\n"
              "step 0.25 0.25\n"
              "release /Pad\n"
              "key Left\n"
              "step 0.25\n"
              "axis Horizontal -0.5\n"
              "pointer down\n"
              "step 0.25\n"
              "pointer up\n"
              "tap \"/Canvas/Two Words\"\n"
              "axis \"Mouse ScrollWheel\" 0.1\n"
              "# a tap could not be recorded: \"/Canvas/\"Quoted\"\" has a quote or a line break\n"
              "step 0.25 0.25 0.25\n");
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

TEST_F(RecorderTest, WritesTheFramesAsTheyPileUpEachTimeAsItWasStepped) {
    Game game("Main_Menu");
    Recorder recorder(file, game.world);
    // Times that are not short decimals: each must read back as the very float that was stepped.
    std::vector<float> dts(20);
    for (std::size_t i = 0; i < dts.size(); ++i)
        dts[i] = 1.0f / (47.0f + static_cast<float>(i % 7) * 3.1f);
    for (const float dt : dts) {
        recorder.frame(dt);
        game.world.step(dt);
    }
    // Before the end, a crash would keep the full lines.
    const auto step_lines = [&] {
        std::vector<std::vector<float>> lines;
        std::istringstream text(read_file(file));
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("step ", 0) != 0) continue;
            std::istringstream words(line.substr(5));
            lines.emplace_back();
            for (std::string word; words >> word;) {
                float f = 0.0f;
                EXPECT_TRUE(engine::parse_float(word, f)) << word;
                lines.back().push_back(f);
            }
        }
        return lines;
    };
    EXPECT_EQ(step_lines().size(), 2u);
    recorder.finish();
    const std::vector<std::vector<float>> lines = step_lines();
    ASSERT_EQ(lines.size(), 3u) << read_file(file);
    EXPECT_EQ(lines[0].size(), Recorder::kStepsPerLine);
    std::vector<float> written;
    for (const auto& line : lines)
        written.insert(written.end(), line.begin(), line.end());
    EXPECT_EQ(read_file(file).rfind(
                  "# recorded play session\nload Main_Menu " + engine::format_number(dts[0]) + "\nstep ", 0),
              0u)
        << read_file(file);
    EXPECT_EQ(written, std::vector<float>(dts.begin() + 1, dts.end())); // bit for bit
}

// A 1280 x 720 window, the canvas's own size.
constexpr int kWindowW = 1280, kWindowH = 720;

SDL_Event mouse_button(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(std::lround(at.x));
    e.button.y = static_cast<Sint32>(std::lround(at.y));
    return e;
}

SDL_Event wheel_notch() {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.0f;
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// A player's click where the window shows the button at `path`: false when it is not on screen and
// usable (covered, hidden, not interactable).
bool click(WindowPlay& play, engine::World& world, const std::string& path) {
    for (const ButtonFocus::Candidate& c : ButtonFocus::usable(world, false)) {
        if (c.button->game_object().path() != path) continue;
        const engine::Vec2 at = engine::CanvasMapping::fit(kWindowW, kWindowH).to_window(c.rect).center();
        play.handle(mouse_button(SDL_MOUSEBUTTONDOWN, at), kWindowW, kWindowH);
        play.handle(mouse_button(SDL_MOUSEBUTTONUP, at), kWindowW, kWindowH);
        return true;
    }
    return false;
}

bool active(engine::World& world, const std::string& path) {
    const engine::GameObject* o = world.find_path(path);
    return o && o->active_in_scene();
}

// What a replay has to reach: the frame the world is on, its time, the scene and the progress.
struct Outcome {
    std::uint64_t frame;
    double unscaled_elapsed;
    double elapsed;
    std::string scene;
    std::map<std::string, int> store;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome_of(Game& game) {
    const engine::Time& t = game.world.time();
    return {t.frame(), t.unscaled_elapsed(), t.elapsed(), game.world.scenes().active_scene(),
            game.store_values()};
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "frame " << o.frame << ", time " << o.unscaled_elapsed << " (scaled " << o.elapsed << "), scene "
       << o.scene << ", store";
    for (const auto& [key, value] : o.store)
        os << ' ' << key << '=' << value;
    return os;
}

// A basketball level played in the window on the real clock: frame times that wander, the ad cover
// closed, the tutorial's tap, each shot taken as the meter's marker crosses the rim, the wheel turned
// on the way, and Next on the win panel. The replay must take each shot at the same moment and so
// score as many baskets, and get through the fade's held frames to the same frame of the next level.
TEST_F(RecorderTest, BasketballWindowSessionOnUnevenFramesReplaysToTheSameFrames) {
    const std::string shoot = "/HUD/Canvas/controls/Basketball/Shoot";
    const std::string next = "/HUD/Canvas/YouWin/Box/Next";
    Game window;
    window.store.set_int("Level", 0);
    auto* ads = dynamic_cast<engine::OfflineAdService*>(&window.world.services().ads());
    ASSERT_NE(ads, nullptr);
    ads->set_placeholders_shown(true); // as the window shows them
    window.world.scenes().load_now("Gameplay");
    int shots = 0, held_frames = 0, goals = 0;
    bool closed_ad = false, turned_wheel = false, tapped_next = false;
    {
        Recorder recorder(file, window.world);
        WindowPlay play(window.world, &recorder);
        // About 40 frames a second, never two alike.
        const float dts[] = {0.0251f, 0.0213f, 0.0297f, 0.0232f, 0.0268f, 0.0219f, 0.0284f, 0.0241f, 0.0305f};
        int after_next = -1;
        for (int i = 0; i < 6000 && after_next < 120; ++i) {
            if (after_next >= 0) ++after_next;
            engine::World& w = window.world;
            if (!closed_ad && click(play, w, "/Ad_Placeholder/Interstitial/Close")) closed_ad = true;
            if (engine::GameObject* marker = w.find_path("/Levels/Basketball/Ball_Pointer/Cursor")) {
                const engine::GameObject* rim = w.find_path("/Levels/Basketball/Hoop/Rim");
                const bool tutorial = active(w, "/HUD/Canvas/Basketball_Tutorial");
                const float off = std::abs(marker->transform().position().x - rim->transform().position().x);
                if ((tutorial || off < 0.06f) && click(play, w, shoot)) ++shots;
            }
            if (shots == 2 && !turned_wheel) {
                play.handle(wheel_notch(), kWindowW, kWindowH);
                turned_wheel = true;
            }
            if (!tapped_next && click(play, w, next)) {
                tapped_next = true;
                after_next = 0;
                if (const engine::GameObject* g = w.find_path("/HUD/Canvas/controls/Basketball/Goals/Value"))
                    goals = std::atoi(g->get_component<engine::Text>()->text.c_str());
            }
            if (play.frame(dts[i % 9]) == WindowPlay::Frame::Held) ++held_frames;
        }
    }
    const std::string script_text = read_file(file);
    ASSERT_TRUE(closed_ad) << script_text;
    ASSERT_TRUE(tapped_next) << "the window session never won: " << shots << " shots\n" << script_text;
    EXPECT_GE(goals, 8) << script_text;
    EXPECT_GT(held_frames, 0); // the fade held the world after Next
    EXPECT_NE(script_text.find("ads shown\n"), std::string::npos) << script_text;
    EXPECT_NE(script_text.find("axis \"Mouse ScrollWheel\" 0.1\n"), std::string::npos) << script_text;
    EXPECT_NE(script_text.find("tap " + next + "\n"), std::string::npos) << script_text;
    EXPECT_EQ(script_text.find("advance"), std::string::npos) << script_text;
    const Outcome played = outcome_of(window);

    Game replay;
    replay.store.set_int("Level", 0); // the same progress as the window started from
    std::ifstream script(file);
    std::ostringstream out, err;
    EXPECT_EQ(ScenarioRunner(replay.world, 1.0f / 60, out, err).run(script), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(outcome_of(replay), played);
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
