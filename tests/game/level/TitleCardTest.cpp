/*
 * Checks the title card that an Activity_Manager with a Title puts up, and that the titles in the
 * level templates match the rules stored beside them. The first two tests build tiny scenes in the
 * game fixture and step frames, because the card is made at run time and not listed in the scene.
 * The last one needs no world: it parses each level's JSON, finds the title and the sport's
 * manager in the same tree and compares the two.
 */
#include "app/program/Assets.h"
#include "engine/core/Time.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/level/Activity_Manager.h"
#include "tests/game/GameFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

namespace {

class TitleCardTest : public game_test::GameFixture {};

TEST_F(TitleCardTest, OpensWithTheLevelAndIsGoneWithinTwoSecondsEvenWhilePaused) {
    build(R"({"objects": [
        {"name": "Level_Start", "components": [{"type": "Activity_Manager", "Title": "ARCHERY — 30 points"}]},
        {"name": "Quiet", "components": [{"type": "Activity_Manager"}]}
    ]})");
    // The card and its Label exist only once the Activity_Manager has run, so a frame must pass
    // before at() can find them.
    frames(1);
    engine::GameObject& card = at("/Level_Start/Title_Card");
    EXPECT_TRUE(card.active_in_scene());
    EXPECT_EQ(component<engine::Text>("/Level_Start/Title_Card/Label").text, "ARCHERY — 30 points");
    EXPECT_EQ(world.find_path("/Quiet/Title_Card"), nullptr) << "no title, no card";

    // A pause in the cutscene stops scaled time, not the card.
    world.time().set_scale(0.0f);
    // The cast drops a part frame from each half, so the two halves can end just short of
    // kTitleSeconds; the 6 extra frames below make up for that.
    frames(static_cast<int>(game::Activity_Manager::kTitleSeconds / 2 / dt));
    EXPECT_TRUE(card.active_in_scene());
    // Halfway through, the label must still be almost opaque, so a fade may not start early.
    EXPECT_GT(component<engine::Text>("/Level_Start/Title_Card/Label").color.w, 0.9f);
    frames(static_cast<int>(game::Activity_Manager::kTitleSeconds / 2 / dt) + 6); // under 2 s in all
    // The reference is still used here, so the card has to be switched off at its end, not
    // destroyed.
    EXPECT_FALSE(card.active_in_scene());
}

TEST_F(TitleCardTest, StaysWithinTheScreenAtEveryShape) {
    build(R"({"objects": [
        {"name": "Level_Start", "components": [{"type": "Activity_Manager", "Title": "ARCHERY — 30 points"}]}
    ]})");
    frames(1);
    const auto& rect = component<engine::UiRect>("/Level_Start/Title_Card");
    // The third canvas is a 2340 x 1080 screen scaled to a height of 720, which gives 1560 x 720.
    for (const engine::Vec2 canvas :
         {engine::Vec2(1280.0f, 720.0f), engine::Vec2(720.0f, 1280.0f),
          engine::Vec2(2340.0f * 720.0f / 1080.0f, 720.0f), engine::Vec2(720.0f, 1600.0f)}) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        world.services().screen().set_canvas_size(canvas);
        frames(2);
        const engine::ScreenRect on_screen = rect.screen_rect();
        EXPECT_GE(on_screen.x, 0.0f);
        EXPECT_LE(on_screen.x + on_screen.width, canvas.x);
        EXPECT_GT(on_screen.width, canvas.x * 0.5f) << "still a card, not a sliver";
        // The label has to shrink with its card; a text box that kept its old size could spill
        // over the card's edge.
        EXPECT_EQ(component<engine::UiRect>("/Level_Start/Title_Card/Label").size, rect.size);
    }
}

// Finds the first component of `type` anywhere in a template's tree.
const nlohmann::json* find_component(const nlohmann::json& object, const std::string& type) {
    if (!object.is_object()) return nullptr;
    // An object's own components are looked at before its children, depth first. The result points
    // into the JSON passed in, so that document must outlive it, and the loops must bind by
    // reference.
    if (const auto components = object.find("components");
        components != object.end() && components->is_array())
        for (const nlohmann::json& c : *components)
            if (c.is_object() && c.value("type", "") == type) return &c;
    if (const auto children = object.find("children"); children != object.end() && children->is_array())
        for (const nlohmann::json& child : *children)
            if (const nlohmann::json* found = find_component(child, type)) return found;
    return nullptr;
}

// The wanted phrase is built from the manager's own numbers, so changing a rule in a template
// without its title fails here.
TEST(LevelTitleTest, EachPlayableLevelsTitleSaysWhatItsRulesNeed) {
    struct Case {
        const char* level;
        const char* manager;
        // Reads with at(), which throws when the manager lacks the field, so a renamed rule cannot
        // pass unnoticed.
        std::function<std::string(const nlohmann::json&)> need;
    };
    const Case cases[] = {
        {"Basketball", "Manager",
         [](const nlohmann::json& m) {
             return "score " + std::to_string(m.at("Goals_Required").get<int>()) + " of " +
                    std::to_string(m.at("Balls_Remaining").get<int>());
         }},
        {"Archery", "Arrow_Shooting",
         [](const nlohmann::json& m) {
             // Only the arrow count comes from the template; the 30 points are fixed here and must
             // be changed by hand with the rule.
             return "30 points from " + std::to_string(m.at("Shoot_Allocated").get<int>()) + " arrows";
         }},
        {"Baseball", "BaseBall_Manager",
         [](const nlohmann::json& m) {
             return "hit " + std::to_string(m.at("Goals_Required").get<int>()) + " of " +
                    std::to_string(m.at("Balls_Remaining").get<int>()) + " pitches";
         }},
        {"Soccer", "Soccer_Manager",
         [](const nlohmann::json& m) {
             return "score " + std::to_string(m.at("Goals_Required").get<int>()) + " of " +
                    std::to_string(m.at("Balls_Remaining").get<int>()) + " kicks";
         }},
        // Five catches pass, whatever the scene; the throws are the scene's.
        {"Frisbee", "Catch_nd_Throw_Manager",
         [](const nlohmann::json& m) {
             return "catch 5 of " + std::to_string(m.at("Shots_Left").get<int>()) + " throws";
         }},
    };
    for (const Case& c : cases) {
        // A missing file leaves the stream unreadable and parse() throws, which fails the test.
        std::ifstream in(app::find_assets() / "templates" / "levels" / (std::string(c.level) + ".json"));
        const nlohmann::json level = nlohmann::json::parse(in);
        const nlohmann::json* start = find_component(level, "Activity_Manager");
        const nlohmann::json* manager = find_component(level, c.manager);
        ASSERT_NE(start, nullptr) << c.level;
        ASSERT_NE(manager, nullptr) << c.level;
        const std::string title = start->value("Title", "");
        // A search and not an equality, since a title also carries other words, such as the
        // sport's name.
        EXPECT_NE(title.find(c.need(*manager)), std::string::npos) << c.level << ": " << title;
    }
}

} // namespace
