#include "app/program/GameSession.h"

#include "app/automation/Recorder.h"
#include "app/automation/ScenarioRunner.h"
#include "app/input/ButtonFocus.h"
#include "app/input/InputMapper.h"
#include "app/program/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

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
#include <optional>
#include <sstream>
#include <string>

namespace app {
namespace {

constexpr float kDt = 1.0f / 60.0f;

SessionSettings fresh_install() {
    SessionSettings s;
    s.store = "memory";
    s.assets = find_assets();
    return s;
}

std::map<std::string, int> store_values(const engine::Store& store) {
    std::map<std::string, int> out;
    for (const auto& key : store.keys())
        out[key] = store.get_int(key);
    return out;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool shown(engine::World& world, const std::string& path) {
    engine::GameObject* o = world.find_path(path);
    return o && o->active_in_scene();
}

// The stars lit on the result panel.
int stars_on_panel(engine::World& world) {
    int stars = 0;
    for (int i = 1; i <= 3; ++i)
        if (shown(world, "/HUD/Canvas/YouWin/Box/Star_" + std::to_string(i))) ++stars;
    return stars;
}

// A player holding a gamepad and nothing else, in front of the real game on a fresh install. The pad
// reaches the game only as SDL events through the window's input mapper, between frames of a fixed
// time, and the session is written down as the window writes it. The player's eyes are the screen:
// which buttons show and can be used, and where they sit.
class PadPlayer {
public:
    // Starts at `scene` with `progress` already in the store (a later point of the game).
    explicit PadPlayer(const std::filesystem::path& record, const std::string& scene = "Boot",
                       const std::map<std::string, int>& progress = {})
        : session_(fresh_install(), err_) {
        for (const auto& [key, value] : progress)
            store().set_int(key, value);
        world().scenes().load_now(scene);
        recorder_ = std::make_unique<Recorder>(record, world());
        mapper_ = std::make_unique<InputMapper>(world(), recorder_.get());
    }

    engine::World& world() { return session_.world(); }
    engine::Store& store() { return session_.store(); }
    const std::string& scene() { return world().scenes().active_scene(); }
    // Ends the recording: what the window does when it closes.
    void finish() {
        mapper_.reset();
        recorder_->finish();
    }

    // One window frame: the recorder hears of it, the world runs it, the per-frame input ends.
    void frame() {
        recorder_->frame(kDt);
        world().step(kDt);
        mapper_->end_frame();
    }
    // Runs frames until `done` holds, at most `seconds` of them; true when it held.
    bool run_until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void run(double seconds) {
        run_until([] { return false; }, seconds);
    }

    // A button pressed and let go between two frames.
    void press(SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        mapper_->handle(e, 1280, 720);
        e.type = SDL_CONTROLLERBUTTONUP;
        mapper_->handle(e, 1280, 720);
    }
    void stick(SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
        mapper_->handle(e, 1280, 720);
    }

    std::string focused() const {
        const engine::Button* b = mapper_->focused_button();
        return b ? b->game_object().path() : "none";
    }
    // The button at `path` shows and can be used: what a player sees before pressing for it.
    bool usable(const std::string& path) { return rect_of(path).has_value(); }
    bool wait_usable(const std::string& path, double seconds) {
        return run_until([&] { return usable(path); }, seconds);
    }

    // Steps the focus with the d-pad toward the button at `path`, looking where it sits and where the
    // highlight is, as a player does; a frame passes between presses. True once it is focused.
    bool focus_on(const std::string& path) {
        for (int presses = 0; presses < 24; ++presses) {
            if (focused() == path) return true;
            const std::optional<engine::ScreenRect> target = rect_of(path);
            if (!target) return false;
            if (focused() == "none") {
                press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // the first press shows where the focus is
            } else {
                const engine::Vec2 to = target->center() - mapper_->focused_rect().center();
                if (std::abs(to.x) >= std::abs(to.y))
                    press(to.x < 0.0f ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
                else
                    press(to.y < 0.0f ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            }
            frame();
        }
        return focused() == path;
    }
    // Focuses the button at `path` and presses A on it; true when the press reached it.
    bool choose(const std::string& path) {
        if (!focus_on(path)) return false;
        press(SDL_CONTROLLER_BUTTON_A);
        return true;
    }

private:
    std::optional<engine::ScreenRect> rect_of(const std::string& path) {
        for (const ButtonFocus::Candidate& c : ButtonFocus(world()).candidates())
            if (c.button->game_object().path() == path) return c.rect;
        return std::nullopt;
    }

    std::ostringstream err_;
    GameSession session_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<InputMapper> mapper_;
};

// The basketball HUD's timing meter as a player reads it: the marker rides its bar and shows green
// while the shot would score. A player taps as the green marker reaches the bar's middle.
class MeterWatcher {
public:
    explicit MeterWatcher(engine::World& world) : world_(world) {}

    // Called once a frame; true on the frame to tap.
    bool tap_now() {
        engine::GameObject* marker = world_.find_path(kMarker);
        if (!marker || !marker->active_in_scene()) {
            last_.reset();
            return false;
        }
        const float x = marker->require_component<engine::UiRect>().offset.x;
        const engine::Vec4 c = marker->require_component<engine::Image>().color;
        const bool green = c.y > 0.8f && c.x < 0.5f;
        const std::optional<float> before = last_;
        last_ = x;
        if (!green || !before) return false;
        // Nearest the middle now: the next frame would carry it further off.
        const float step = x - *before;
        return std::abs(x) <= std::abs(x + step);
    }

private:
    static constexpr const char* kMarker = "/HUD/Canvas/controls/Basketball/Timing/Marker";
    engine::World& world_;
    std::optional<float> last_;
};

// A fresh world on an in-memory store holding `progress`, as a recorded session started with.
struct FreshGame {
    explicit FreshGame(const std::map<std::string, int>& progress) : session(fresh_install(), err) {
        for (const auto& [key, value] : progress)
            session.store().set_int(key, value);
    }
    std::ostringstream err;
    GameSession session;
};

// The recorded session run headless by the scenario runner in a fresh world; null (and a failure)
// when the script fails.
std::unique_ptr<FreshGame> replay(const std::filesystem::path& file,
                                  const std::map<std::string, int>& progress = {}) {
    auto game = std::make_unique<FreshGame>(progress);
    std::ifstream in(file);
    std::ostringstream out, err;
    const int code = ScenarioRunner(game->session.world(), kDt, out, err).run(in);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    if (code != 0) return nullptr;
    return game;
}

class PadPlaythroughTest : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(file); }
    const std::filesystem::path file = [] {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id keeps two test runs on one machine (two checkouts, two builds) apart.
        return std::filesystem::path(testing::TempDir()) /
               ("pad_" + name + "_" + std::to_string(::getpid()) + ".scenario");
    }();
};

TEST_F(PadPlaythroughTest, FromTheMenuToAPassedBasketballLevelWithAPadAloneAndBackHeadless) {
    std::map<std::string, int> played_store;
    int stars_shown = 0;
    {
        PadPlayer pad(file);
        ASSERT_TRUE(pad.run_until([&] { return pad.scene() == "Main_Menu"; }, 20.0)) << pad.scene();

        // A fresh install asks for consent first; its dialog covers the menu.
        ASSERT_TRUE(pad.wait_usable("/Consent/Panel/Dialog/Accept", 5.0));
        ASSERT_TRUE(pad.choose("/Consent/Panel/Dialog/Accept")) << pad.focused();
        ASSERT_TRUE(pad.wait_usable("/Canvas/Play", 5.0));
        ASSERT_TRUE(pad.choose("/Canvas/Play")) << pad.focused();
        ASSERT_TRUE(pad.run_until([&] { return pad.scene() == "Character_Selection"; }, 10.0)) << pad.scene();

        // The character screen: the first character is owned; choose it. Its own consent panel stays
        // down once the menu's was answered; were it up, the pad would answer it.
        pad.run(0.5);
        if (pad.usable("/AdNet_Canvas/Panel/Dialog/Allow")) {
            ASSERT_TRUE(pad.choose("/AdNet_Canvas/Panel/Dialog/Allow")) << pad.focused();
        }
        ASSERT_TRUE(pad.wait_usable("/CanvasSelector/Select", 5.0));
        ASSERT_TRUE(pad.choose("/CanvasSelector/Select")) << pad.focused();

        // The level panel opens on the basketball card, the one level a fresh install has.
        ASSERT_TRUE(pad.wait_usable("/Level_Selection/Play", 5.0)) << pad.focused();
        ASSERT_TRUE(shown(pad.world(), "/Level_Selection/Card_0"));
        ASSERT_TRUE(pad.choose("/Level_Selection/Play")) << pad.focused();
        ASSERT_TRUE(pad.run_until([&] { return pad.scene() == "Gameplay"; }, 10.0)) << pad.scene();
        pad.run(0.1);
        ASSERT_TRUE(shown(pad.world(), "/Levels/Basketball"));

        // Skip the cutscene once its Skip shows.
        ASSERT_TRUE(pad.wait_usable("/HUD/Canvas/Skip", 5.0)) << pad.focused();
        ASSERT_TRUE(pad.choose("/HUD/Canvas/Skip")) << pad.focused();

        const std::string shoot = "/HUD/Canvas/controls/Basketball/Shoot";
        MeterWatcher meter(pad.world());
        int shots = 0;
        int since_shot = 0;
        const bool ended = pad.run_until(
            [&] {
                if (shown(pad.world(), "/HUD/Canvas/YouWin") || shown(pad.world(), "/HUD/Canvas/levelfailed"))
                    return true;
                // An impatient press while the ball is in the air and SHOOT is away: it must not move
                // the highlight off SHOOT, or the next press would pause the game.
                if (shots > 0 && ++since_shot == 60) {
                    EXPECT_FALSE(pad.usable(shoot));
                    pad.press(SDL_CONTROLLER_BUTTON_A);
                }
                // The tutorial holds the game still until the first tap.
                const bool still = shown(pad.world(), "/HUD/Canvas/Basketball_Tutorial");
                if (!(meter.tap_now() || still) || !pad.usable(shoot)) return false;
                // Once SHOOT was used, the highlight waits on it from one attempt to the next.
                if (shots == 0) {
                    EXPECT_TRUE(pad.focus_on(shoot)) << pad.focused();
                } else {
                    EXPECT_EQ(pad.focused(), shoot) << "before shot " << shots + 1;
                }
                pad.press(SDL_CONTROLLER_BUTTON_A);
                ++shots;
                since_shot = 0;
                return false;
            },
            120.0);
        ASSERT_TRUE(ended) << "no result after " << shots << " shots";
        ASSERT_TRUE(shown(pad.world(), "/HUD/Canvas/YouWin"))
            << "the level failed after " << shots << " shots";
        EXPECT_EQ(shots, 10);

        engine::Store& store = pad.store();
        EXPECT_EQ(store.get_int("coins"), 500);
        EXPECT_EQ(store.get_int("Unlocked_level"), 1);
        EXPECT_GE(store.get_int("Stars"), 1);
        stars_shown = stars_on_panel(pad.world());
        EXPECT_EQ(stars_shown, std::min(3, store.get_int("Stars")));
        played_store = store_values(store);
        pad.finish();
    }

    const std::string script = read_file(file);
    for (const char* line : {"load Boot ", "tap /Consent/Panel/Dialog/Accept\n", "tap /Canvas/Play\n",
                             "tap /CanvasSelector/Select\n", "tap /Level_Selection/Play\n",
                             "tap /HUD/Canvas/Skip\n", "tap /HUD/Canvas/controls/Basketball/Shoot\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " is missing from\n" << script;

    const std::unique_ptr<FreshGame> replayed = replay(file);
    ASSERT_TRUE(replayed) << script;
    GameSession& replay = replayed->session;
    EXPECT_EQ(replay.world().scenes().active_scene(), "Gameplay");
    EXPECT_TRUE(shown(replay.world(), "/HUD/Canvas/YouWin")) << script;
    EXPECT_EQ(stars_on_panel(replay.world()), stars_shown);
    EXPECT_EQ(store_values(replay.store()), played_store) << script;
}

// Where the target sits from the reticle, the screen's middle, as degrees the view would turn to
// it: right and up positive.
engine::Vec2 aim_error(engine::World& world, engine::Vec3 target) {
    const engine::Camera* camera = engine::Camera::main_camera(world);
    if (!camera) return {0.0f, 0.0f};
    const engine::Transform& view = camera->transform();
    const auto yaw = [](engine::Vec3 v) { return std::atan2(v.x, v.z) * engine::math::rad2deg; };
    const auto pitch = [](engine::Vec3 v) {
        return std::asin(std::clamp(glm::normalize(v).y, -1.0f, 1.0f)) * engine::math::rad2deg;
    };
    const engine::Vec3 wanted = target - view.position();
    return {yaw(wanted) - yaw(view.forward()), pitch(wanted) - pitch(view.forward())};
}

// Archery by pad: A takes the bow up, the stick swings the aiming view off the target and back onto
// it, A looses the arrow; the session replays to the same score, stars and unlock, and Next on the
// result panel leads on to the next level.
TEST_F(PadPlaythroughTest, ArcheryIsAimedWithTheStickAndShotWithA) {
    const std::map<std::string, int> progress = {{"GDPR", 1}, {"Level", 1}, {"Unlocked_level", 1}};
    std::map<std::string, int> played_store;
    {
        PadPlayer pad(file, "Gameplay", progress);
        pad.run(0.1);
        ASSERT_TRUE(shown(pad.world(), "/Levels/Archery"));
        const std::string controls = "/HUD/Canvas/controls/Archery/";
        engine::GameObject* bullseye = pad.world().find("Ring_10");
        ASSERT_NE(bullseye, nullptr);
        const engine::Vec3 target = bullseye->transform().position();
        int arrows = 0;
        const bool ended = pad.run_until(
            [&] {
                if (shown(pad.world(), "/HUD/Canvas/YouWin") || shown(pad.world(), "/HUD/Canvas/levelfailed"))
                    return true;
                if (pad.usable(controls + "Aim")) {
                    EXPECT_TRUE(pad.choose(controls + "Aim")) << pad.focused();
                    return false;
                }
                if (!pad.usable(controls + "Shoot")) return false;
                // Swing the view well off the target first, a different way each arrow, so the aim
                // that follows is the stick's own.
                const float away = arrows % 2 == 0 ? 1.0f : -1.0f;
                const engine::Vec2 before = aim_error(pad.world(), target);
                pad.stick(SDL_CONTROLLER_AXIS_LEFTX, away);
                pad.stick(SDL_CONTROLLER_AXIS_LEFTY, away * 0.6f);
                pad.run(0.4);
                pad.stick(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
                pad.stick(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
                pad.run(0.3);
                const engine::Vec2 swung = aim_error(pad.world(), target);
                EXPECT_GT(std::abs(swung.x - before.x), 5.0f) << "the stick did not turn the view";
                EXPECT_GT(std::abs(swung.y - before.y), 3.0f) << "the stick did not tilt the view";
                // Then steer back until the reticle rests on the bullseye.
                int still = 0;
                const bool aimed = pad.run_until(
                    [&] {
                        const engine::Vec2 e = aim_error(pad.world(), target);
                        const bool on = std::abs(e.x) < 0.2f && std::abs(e.y) < 0.2f;
                        still = on ? still + 1 : 0;
                        // Harder the further off, and past the stick's rest however close; the
                        // pad's y runs down.
                        const auto push = [](float off) {
                            return std::clamp(off / 4.0f + std::copysign(0.3f, off), -1.0f, 1.0f);
                        };
                        pad.stick(SDL_CONTROLLER_AXIS_LEFTX, on ? 0.0f : push(e.x));
                        pad.stick(SDL_CONTROLLER_AXIS_LEFTY, on ? 0.0f : -push(e.y));
                        return still >= 3;
                    },
                    10.0);
                EXPECT_TRUE(aimed) << "off by " << aim_error(pad.world(), target).x << ", "
                                   << aim_error(pad.world(), target).y;
                EXPECT_TRUE(pad.choose(controls + "Shoot")) << pad.focused();
                ++arrows;
                return false;
            },
            180.0);
        ASSERT_TRUE(ended) << "no result after " << arrows << " arrows";
        ASSERT_TRUE(shown(pad.world(), "/HUD/Canvas/YouWin")) << "failed after " << arrows << " arrows";
        EXPECT_EQ(pad.store().get_int("coins"), 500);
        EXPECT_EQ(pad.store().get_int("Unlocked_level"), 2);
        EXPECT_EQ(stars_on_panel(pad.world()), std::min(3, pad.store().get_int("Stars")));

        // Next on the result panel leads on to the level just unlocked.
        ASSERT_TRUE(pad.wait_usable("/HUD/Canvas/YouWin/Box/Next", 3.0));
        ASSERT_TRUE(pad.choose("/HUD/Canvas/YouWin/Box/Next")) << pad.focused();
        ASSERT_TRUE(pad.run_until([&] { return !shown(pad.world(), "/HUD/Canvas/YouWin"); }, 5.0));
        pad.run(0.2);
        EXPECT_TRUE(shown(pad.world(), "/Levels/Baseball"));
        played_store = store_values(pad.store());
        pad.finish();
    }

    const std::string script = read_file(file);
    EXPECT_NE(script.find("axis Horizontal "), std::string::npos) << script;
    EXPECT_NE(script.find("axis Vertical "), std::string::npos) << script;
    const std::unique_ptr<FreshGame> replayed = replay(file, progress);
    ASSERT_TRUE(replayed) << script;
    engine::World& world = replayed->session.world();
    EXPECT_EQ(world.scenes().active_scene(), "Gameplay");
    EXPECT_TRUE(shown(world, "/Levels/Baseball")) << script;
    EXPECT_EQ(store_values(replayed->session.store()), played_store) << script;
}

// Frisbee by pad: its walk pads are held, which the focus never does; the stick held to a side walks
// the character under the ring where the frisbee comes down. The session replays to the same end.
TEST_F(PadPlaythroughTest, FrisbeeIsWalkedWithTheStick) {
    const std::map<std::string, int> progress = {{"GDPR", 1}, {"Level", 4}, {"Unlocked_level", 4}};
    std::map<std::string, int> played_store;
    {
        PadPlayer pad(file, "Gameplay", progress);
        const std::string level = "/Levels/Frisbee/";
        float pushed = 0.0f;
        int walks = 0;
        const bool ended = pad.run_until(
            [&] {
                if (shown(pad.world(), "/HUD/Canvas/YouWin") || shown(pad.world(), "/HUD/Canvas/levelfailed"))
                    return true;
                if (pad.usable(level + "UI/Tutorial/Go")) {
                    EXPECT_TRUE(pad.choose(level + "UI/Tutorial/Go")) << pad.focused();
                    return false;
                }
                engine::GameObject* ring = pad.world().find_path(level + "Cursor_Group/Cursor/Ring");
                engine::GameObject* player = pad.world().find_path("/Player");
                if (!ring || !player || !ring->active_in_scene()) return false;
                const float off = ring->transform().position().x - player->transform().position().x;
                const float push = off > 0.12f ? 1.0f : off < -0.12f ? -1.0f : 0.0f;
                if (push != pushed) {
                    pad.stick(SDL_CONTROLLER_AXIS_LEFTX, push);
                    if (push != 0.0f) ++walks;
                    pushed = push;
                }
                return false;
            },
            180.0);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(shown(pad.world(), "/HUD/Canvas/YouWin")) << "failed after " << walks << " walks";
        EXPECT_GT(walks, 0);
        EXPECT_EQ(pad.store().get_int("coins"), 500);
        played_store = store_values(pad.store());
        pad.finish();
    }

    const std::string script = read_file(file);
    EXPECT_NE(script.find("press /Levels/Frisbee/UI/Controls/"), std::string::npos) << script;
    const std::unique_ptr<FreshGame> replayed = replay(file, progress);
    ASSERT_TRUE(replayed) << script;
    EXPECT_TRUE(shown(replayed->session.world(), "/HUD/Canvas/YouWin")) << script;
    EXPECT_EQ(store_values(replayed->session.store()), played_store) << script;
}

} // namespace
} // namespace app
