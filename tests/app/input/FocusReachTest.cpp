/*
 * Loads screens of the shipped game, explores each with d-pad moves alone, and requires the
 * buttons reached to equal the candidates ButtonFocus offers there. A Screen holds the store
 * values, the scene and a function that drives the loaded world to the moment of interest. check()
 * sets the values, loads the scene, calls that function and then compares usable() with
 * reachable(). Neither of those steps the world, so both sets describe the same moment.
 */
#include "app/automation/Autoplay.h"
#include "app/input/ButtonFocus.h"
#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using engine::Vec2;

// Paths are stored as indices into this table, and the search in reachable() counts to 4, so the
// two must change together.
const Vec2 kWays[] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};

// With no focus, reachable() yields the one entry "none", so a screen without candidates fails the
// comparison too.
std::string path_of(const engine::Button* b) {
    return b ? b->game_object().path() : "none";
}

// Every button the focus can reach from where it first shows, by d-pad steps alone.
std::set<std::string> reachable(engine::World& world) {
    // Replays the whole path on a new ButtonFocus, so the result starts from where ensure() puts
    // the focus and not from where the last path ended.
    const auto after = [&](const std::vector<int>& steps) {
        ButtonFocus focus(world);
        focus.ensure();
        for (int s : steps)
            focus.move(kWays[s]);
        return path_of(focus.focused());
    };
    std::map<std::string, std::vector<int>> seen{{after({}), {}}};
    std::vector<std::vector<int>> todo{{}};
    // Only a path ending on a new button is queued, so the search ends even when moves loop. If
    // right leads from A to B, {1} is queued; left from B gives {1, 0}, which ends on A again and
    // is dropped.
    while (!todo.empty()) {
        const std::vector<int> at = todo.back();
        todo.pop_back();
        for (int s = 0; s < 4; ++s) {
            std::vector<int> next = at;
            next.push_back(s);
            if (seen.emplace(after(next), next).second) todo.push_back(next);
        }
    }
    std::set<std::string> out;
    for (const auto& [p, steps] : seen)
        out.insert(p);
    return out;
}

std::set<std::string> usable(engine::World& world) {
    std::set<std::string> out;
    for (const ButtonFocus::Candidate& c : ButtonFocus(world).candidates())
        out.insert(path_of(c.button));
    return out;
}

struct Screen {
    const char* name;
    std::map<std::string, int> progress;
    const char* scene;
    std::function<void(engine::World&)> reach; // from the loaded scene to the screen to look at
};

// The cast drops any part step: 0.2 s gives 12 steps, and less than 1/60 s gives none.
void run(engine::World& world, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
        world.step(1.0f / 60.0f);
}

// A failed ASSERT leaves only this helper; the caller carries on and the screen is still compared.
void tap(engine::World& world, const std::string& path) {
    engine::GameObject* o = world.find_path(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->require_component<engine::Button>().click()) << path;
}

void check(const Screen& screen) {
    SCOPED_TRACE(screen.name);
    SessionSettings settings;
    settings.assets = find_assets();
    std::ostringstream err;
    GameSession session(settings, err);
    for (const auto& [k, v] : screen.progress)
        session.store().set_int(k, v);
    session.world().scenes().load_now(screen.scene);
    screen.reach(session.world());
    const std::set<std::string> all = usable(session.world());
    EXPECT_FALSE(all.empty());
    EXPECT_EQ(reachable(session.world()), all);
}

TEST(FocusReachTest, EveryUsableButtonOfTheShippedScreensIsReachedByTheDpad) {
    const std::vector<Screen> screens = {
        {"consent", {}, "Main_Menu", [](engine::World& w) { run(w, 1.0); }},
        {"menu", {{"GDPR", 1}}, "Main_Menu", [](engine::World& w) { run(w, 1.0); }},
        {"characters", {{"GDPR", 1}}, "Character_Selection", [](engine::World& w) { run(w, 1.0); }},
        {"locked character",
         {{"GDPR", 1}},
         "Character_Selection",
         [](engine::World& w) {
             run(w, 1.0);
             tap(w, "/CanvasSelector/Right");
             run(w, 1.0);
         }},
        {"levels",
         {{"GDPR", 1}, {"Unlocked_level", 4}},
         "Character_Selection",
         [](engine::World& w) {
             run(w, 1.0);
             tap(w, "/CanvasSelector/Select");
             run(w, 2.0);
         }},
    };
    for (const Screen& screen : screens)
        check(screen);
}

// A level after its cutscene, with its pause panel over it, and its two result panels.
TEST(FocusReachTest, EveryUsableButtonOfTheLevelsIsReachedByTheDpad) {
    // Until the level's own controls show, past its cutscene (skipped where it can be).
    const auto playing = [](engine::World& w) {
        for (int i = 0; i < 600; ++i) {
            const std::set<std::string> now = usable(w);
            if (now.count("/HUD/Canvas/Skip")) tap(w, "/HUD/Canvas/Skip");
            // True once a button other than Pause and Skip is usable: those two alone give 2 > 2,
            // one more gives 3 > 2.
            if (now.size() > (now.count("/HUD/Canvas/controls/Pause") + now.count("/HUD/Canvas/Skip")))
                return;
            w.step(1.0f / 60.0f);
        }
        ADD_FAILURE() << "the level's controls never showed";
    };
    const auto result = [](Autoplay::Goal goal) {
        // The goal is copied because the returned function runs after result() has returned.
        return [goal](engine::World& w) {
            std::ostringstream out, err;
            ASSERT_EQ(run_autoplay(w, goal, "Gameplay", 1.0f / 60.0f, out, err), 0) << err.str();
            run(w, 1.0);
        };
    };
    std::vector<Screen> screens;
    for (int level = 0; level < 5; ++level) {
        const std::map<std::string, int> progress = {
            {"GDPR", 1}, {"Level", level}, {"Unlocked_level", level}};
        screens.push_back({"playing", progress, "Gameplay", playing});
        screens.push_back({"paused", progress, "Gameplay", [playing](engine::World& w) {
                               playing(w);
                               tap(w, "/HUD/Canvas/controls/Pause");
                               run(w, 0.2);
                           }});
    }
    screens.push_back({"passed", {{"GDPR", 1}}, "Gameplay", result(Autoplay::Goal::Pass)});
    screens.push_back({"failed", {{"GDPR", 1}}, "Gameplay", result(Autoplay::Goal::Fail)});
    for (const Screen& screen : screens) {
        const auto level = screen.progress.find("Level");
        // Screen names repeat across levels, so the trace adds the number; screens that set no
        // Level are labelled 0.
        SCOPED_TRACE("level " + std::to_string(level == screen.progress.end() ? 0 : level->second));
        check(screen);
    }
}

} // namespace
} // namespace app
