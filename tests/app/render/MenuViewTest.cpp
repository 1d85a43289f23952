#include "app/Program.h"
#include "app/program/Assets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/render/PngFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using app_test::PngImage;
using app_test::read_png;

// How long the shipped menu's camera takes to come back to where it started.
float menu_camera_period(const std::filesystem::path& assets) {
    std::ifstream file(assets / "scenes" / "Main_Menu.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const auto& object : scene.at("objects"))
        if (object.value("name", "") == "Camera_Rig")
            for (const auto& component : object.at("components"))
                if (component.at("type") == "ObjectSway") return component.at("Period").get<float>();
    return 0.0f;
}

// The share of the picture taken by its commonest colour, colours told apart in steps of 8 per
// channel: a view into the back of a wall is one flat colour from edge to edge, a lit set is not.
float commonest_colour_share(const PngImage& image) {
    std::map<int, int> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.at(x, y);
            ++counts[(p[0] / 8) << 10 | (p[1] / 8) << 5 | (p[2] / 8)];
        }
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    return static_cast<float>(most) / static_cast<float>(image.width * image.height);
}

class MenuViewTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("menu_view_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Consent already answered: the dialog would cover the menu.
        std::ofstream(dir_ / "menu.scenario") << "store set GDPR 1\nload Main_Menu\n";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// The camera moves all the time the menu is up; at no moment of its round may the player look at
// a wall, the backs of the cast or an empty sky. Small pictures at a coarse frame time keep it quick.
TEST_P(MenuViewTest, NoMomentOfTheCamerasRoundIsMostlyOneColour) {
    const float period = menu_camera_period(find_assets());
    ASSERT_GT(period, 0.0f) << "the menu camera's rig has no sway";
    constexpr int kMoments = 12;
    std::vector<std::string> args = {"--store", "memory", "--window", GetParam(),
                                     "--dt",    "0.25",   "--script", (dir_ / "menu.scenario").string()};
    for (int i = 0; i < kMoments; ++i) {
        args.push_back("--screenshot");
        args.push_back((dir_ / ("moment_" + std::to_string(i) + ".png")).string());
        args.push_back("--at");
        args.push_back(std::to_string(period * static_cast<float>(i) / kMoments));
    }
    std::ostringstream out, err;
    ASSERT_EQ(run_program(args, out, err), 0) << err.str();
    for (int i = 0; i < kMoments; ++i) {
        const PngImage image = read_png(dir_ / ("moment_" + std::to_string(i) + ".png"));
        ASSERT_GT(image.width, 0);
        EXPECT_LT(commonest_colour_share(image), 0.5f)
            << "moment " << i << " of " << kMoments << " (" << period * static_cast<float>(i) / kMoments
            << " s) is mostly one colour";
    }
}

// The two ends of the window's shapes: the widest view shows the most beside the set, the tallest
// the least of it.
INSTANTIATE_TEST_SUITE_P(Shapes, MenuViewTest, testing::Values("160x90", "90x160"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "160x90" ? "Landscape" : "Portrait";
                         });

} // namespace
} // namespace app
