/*
 * Checks that loading a scene by name builds its objects from the file each time, whatever was
 * done to the live tree. One world loads a small scene file from a temporary directory again and
 * again, while the test alters the tree, then the file, then breaks the file.
 */
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

// A scene's parsed file is kept between loads; an edit made since, even one of the same length
// within the file system's timestamp tick, is read again.
TEST(SceneReread, SceneLoadedAgainIsBuiltAfreshAndAnEditedFileIsReadAgain) {
    const auto dir = std::filesystem::path(testing::TempDir()) / ("scene_reread_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, so the file is flushed and closed before this returns and the
    // next load sees all of it.
    const auto write = [&](const std::string& root) {
        std::ofstream(dir / "scenes" / "Room.json")
            << R"({"name": "Room", "objects": [{"name": ")" + root + "\"}]}";
    };
    World world;
    world.scenes().set_assets(dir);
    write("Aaa");
    world.scenes().load_now("Room");
    ASSERT_NE(world.find_path("/Aaa"), nullptr);
    world.find_path("/Aaa")->set_name("Renamed");
    world.scenes().load_now("Room");
    EXPECT_NE(world.find_path("/Aaa"), nullptr)
        << "the second load is built from the file, not the live tree";
    EXPECT_EQ(world.find_path("/Renamed"), nullptr);

    // Same length as "Aaa" and written at once, so neither size nor timestamp need show the edit.
    write("Bbb");
    world.scenes().load_now("Room");
    EXPECT_EQ(world.find_path("/Aaa"), nullptr);
    EXPECT_NE(world.find_path("/Bbb"), nullptr);

    // Cut off inside the array, so it cannot parse; the tree from the last good load must survive
    // both failures.
    std::ofstream(dir / "scenes" / "Room.json") << R"({"name": "Room", "objects": [)";
    EXPECT_THROW(world.scenes().load_now("Room"), EngineError);
    EXPECT_THROW(world.scenes().load_now("Room"), EngineError) << "a file that failed is not taken as read";
    EXPECT_NE(world.find_path("/Bbb"), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
