/*
 * Opens a character selection scene described by a SceneSetup and gives tests short handles on its
 * parts. A test calls open first, because the component accessors look objects up by path in the
 * scene that open builds. After that it drives the carousel, steps frames and reads labels,
 * buttons, stored values and log lines back.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/selection/GameManagers.h"
#include "game/selection/ItemsManager.h"
#include "game/selection/Level_Selection.h"
#include "game/selection/SelectorEditor.h"
#include "game/selection/SelectorManager.h"
#include "tests/game/GameFixture.h"
#include "tests/game/selection/SelectionScene.h"

#include <algorithm>
#include <string>

namespace selection_test {

class SelectionFixture : public game_test::GameFixture {
protected:
    // Starts from the defaults and lets the callable alter them, so setup([](auto& s) { s.coins =
    // 500; }) changes nothing but the coins.
    template <class F> static SceneSetup setup(F&& change) {
        SceneSetup s;
        change(s);
        return s;
    }
    void open(SceneSetup setup) {
        // An empty list stands for the standard five, so a carousel without characters cannot be
        // opened this way.
        if (setup.items.empty()) setup.items = five_items();
        build(selection_scene(setup));
        // The arrangement a scene is saved with.
        component<game::SelectorEditor>("/Carousel").layout_pass();
        frames(1);
    }
    game::SelectorManager& carousel() { return component<game::SelectorManager>("/Carousel"); }
    game::GameManagers& controller() { return component<game::GameManagers>("/Controller"); }
    game::Level_Selection& levels() { return component<game::Level_Selection>("/Levels"); }
    game::ItemsManager& record(const std::string& name) {
        return component<game::ItemsManager>("/Carousel/" + name);
    }
    std::string text(const std::string& path) { return component<engine::Text>(path).text; }
    bool active(const std::string& path) { return at(path).active_in_scene(); }
    bool interactable(const std::string& path) { return component<engine::Button>(path).interactable; }
    int stored(const std::string& key) { return world.store().get_int(key); }
    int log_count(const std::string& line) {
        const auto& lines = world.log().lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    void select(int index) {
        carousel().IndexSelected = index;
        carousel().UpdateValues();
    }
    float yaw() { return at("/Carousel").transform().euler_angles().y; }
    // Frames until the turning glide has landed (or `limit` frames have passed).
    void settle(int limit = 600) {
        // Returns at once if nothing glides, and gives up quietly at the limit, leaving gliding()
        // true.
        for (int i = 0; i < limit && carousel().gliding(); ++i)
            frames(1);
    }
};

} // namespace selection_test
