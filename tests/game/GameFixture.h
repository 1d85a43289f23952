#pragma once

#include "app/program/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/store/Store.h"
#include "game/register_game.h"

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

    const float dt = 1.0f / 60.0f;
    engine::World world;
};

} // namespace game_test
