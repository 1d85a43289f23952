#pragma once

#include "app/program/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"
#include "game/register_game.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace game_test {

// A world with the game's classes, reading the small fixture assets, with a scene built from JSON.
class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        game::register_game_types(world.registry());
        world.scenes().set_assets(SPORTS_TEST_DATA "/game/assets");
    }

    // Builds the objects off-world, fails the test on any fault, then attaches them.
    void build(const std::string& json_text) {
        engine::SceneBuilder builder(world.registry(), world.scenes().templates(), "fixture.json");
        auto roots = builder.build_scene(nlohmann::json::parse(json_text));
        ASSERT_TRUE(builder.errors().empty()) << builder.errors().front();
        world.attach_roots(std::move(roots));
    }

    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = world.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    template <class T> T& component(const std::string& path) { return at(path).require_component<T>(); }

    // The shipped gameplay scene at `level`, as the player gets it, after its first frame.
    void open_shipped_level(int level) {
        world.scenes().set_assets(app::find_assets());
        world.store().set_int("Level", level);
        world.scenes().load_now("Gameplay");
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(dt);
    }

    // Frames of `tick` seconds: a fixture sets its own tick, so that every wait it checks lands on a
    // frame.
    void ticks(int n) { ticks(n, tick); }
    void ticks(int n, float step) {
        for (int i = 0; i < n; ++i)
            world.step(step);
    }
    // The whole ticks nearest to `s` seconds.
    void seconds(float s) { ticks(static_cast<int>(std::lround(s / tick))); }

    const float dt = 1.0f / 60.0f;
    float tick = dt;
    engine::World world;
};

// The same, for a scene that must run clean: every callback runs inside the engine's guard, so a
// fault would otherwise only show on the log. Any error line fails the test.
class CleanGameFixture : public GameFixture {
protected:
    void TearDown() override {
        for (const std::string& line : world.log().lines())
            EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
    }
};

} // namespace game_test
