#include "app/tools/SceneArranger.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A copy of the fixture assets per test: the command writes into its scene.
class SceneArrangerTest : public testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder.
    // Clearing it first removes what an earlier process with the same id may have left.
    SceneArrangerTest() : assets_(fs::temp_directory_path() / ("arrange_" + std::to_string(::getpid()))) {
        fs::remove_all(assets_);
        fs::create_directories(assets_);
        fs::copy(fs::path(SPORTS_TEST_DATA) / "app/arrange", assets_, fs::copy_options::recursive);
    }
    ~SceneArrangerTest() override { fs::remove_all(assets_); }

    // Empties both streams first, so after a second call they hold only that call's text.
    int arrange(std::vector<std::string> ops = {}) {
        out_.str("");
        err_.str("");
        return app::arrange_scene(assets_, {"Stage", std::move(ops)}, out_, err_);
    }
    std::string file_text() {
        std::ifstream in(assets_ / "scenes/Stage.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    nlohmann::json scene() { return nlohmann::json::parse(file_text()); }
    // Returns a reference into doc, so doc must outlive it. The index runs over the children of
    // the second object, the carousel.
    nlohmann::json& item(nlohmann::json& doc, int i) { return doc["objects"][1]["children"][i]; }

    fs::path assets_;
    std::ostringstream out_, err_;
};

TEST_F(SceneArrangerTest, SavesThePosesRecordsCollidersAndCameraThePassArranged) {
    ASSERT_EQ(arrange({"LookAtRotation"}), 0) << err_.str();
    // Cut after 40 characters, in the middle of a word, so the figures that follow are not part of
    // the check.
    EXPECT_EQ(out_.str().substr(0, 40), "arranged /Carousel: 2 items, circle of r");
    nlohmann::json doc = scene();
    const nlohmann::json& layout = doc["objects"][1]["components"][0];
    EXPECT_EQ(layout["Items"], (nlohmann::json{"/Carousel/Ada", "/Carousel/Bo"}));
    EXPECT_EQ(item(doc, 0)["transform"]["position"], (nlohmann::json{2.0, 0.0, 0.0}));
    EXPECT_EQ(item(doc, 0)["transform"]["scale"], (nlohmann::json{2, 2, 2}))
        << "what the pass did not touch stays";
    EXPECT_EQ(item(doc, 1)["transform"]["position"], (nlohmann::json{-2.0, 0.0, 0.0}));
    // Both face outward: +x for the first, -x for the second.
    EXPECT_NEAR(item(doc, 0)["transform"]["rotation"][1].get<double>(), 90.0, 1e-3);
    EXPECT_NEAR(std::abs(item(doc, 1)["transform"]["rotation"][1].get<double>()), 90.0, 1e-3);
    // A record where there was none; the existing one keeps its values; a box fitted to each body.
    EXPECT_EQ(item(doc, 0)["components"][0]["type"], "ItemsManager");
    EXPECT_EQ(item(doc, 1)["components"].size(), 1u);
    EXPECT_EQ(item(doc, 1)["components"][0]["value"], 300);
    const nlohmann::json& box = item(doc, 0)["children"][0]["components"][1];
    EXPECT_EQ(box["type"], "BoxCollider");
    EXPECT_EQ(box["size"], (nlohmann::json{0.5, 1.5, 0.5}));
    // The first item faces +x at a yaw of 90, so -90 turns the camera toward -x: from x = 6 it
    // looks back at that item at x = 2.
    EXPECT_EQ(doc["objects"][0]["transform"]["position"], (nlohmann::json{6.0, 1.0, 0.0}));
    EXPECT_EQ(doc["objects"][0]["transform"]["rotation"], (nlohmann::json{0.0, -90.0, 0.0}));
}

// The second run reads what the first one wrote. Any drift in the numbers, doubled record or
// second collider would show up as a changed file.
TEST_F(SceneArrangerTest, ASecondRunChangesNothing) {
    ASSERT_EQ(arrange({"LookAtRotation"}), 0) << err_.str();
    const std::string once = file_text();
    ASSERT_EQ(arrange({"LookAtRotation"}), 0) << err_.str();
    EXPECT_EQ(file_text(), once);
    // The file keeps the hand-written layout: short arrays on one line.
    EXPECT_NE(once.find("\"size\": [0.5, 1.5, 0.5]"), std::string::npos);
}

// Items that are template instances: their poses are saved in their entries, their overrides stay as
// written, and what the pass adds inside a template is reported rather than written where it cannot be.
TEST_F(SceneArrangerTest, InstancedItemsKeepTheirOverridesAsWritten) {
    const auto read = [this] {
        return nlohmann::ordered_json::parse(std::ifstream(assets_ / "scenes/Stand.json"));
    };
    const nlohmann::ordered_json before = read();
    ASSERT_EQ(app::arrange_scene(assets_, {"Stand", {}}, out_, err_), 0) << err_.str();
    const nlohmann::ordered_json after = read();
    const nlohmann::ordered_json& items = after["objects"][1]["children"];
    ASSERT_EQ(items.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const nlohmann::ordered_json& was = before["objects"][1]["children"][i];
        EXPECT_EQ(items[i]["overrides"], was["overrides"]) << i;
        EXPECT_EQ(items[i]["template"], was["template"]) << i;
        EXPECT_FALSE(items[i].contains("components")) << i << ": an instance lists no components";
        EXPECT_FALSE(items[i].contains("children")) << i;
    }
    EXPECT_EQ(items[0]["transform"]["position"], (nlohmann::json{2.0, 0.0, 0.0}));
    EXPECT_EQ(items[1]["transform"]["position"], (nlohmann::json{-2.0, 0.0, 0.0}));
    EXPECT_NE(err_.str().find("/Carousel/Cy comes from a template; its new ItemsManager is not saved"),
              std::string::npos)
        << err_.str();
    // What the file says builds again, overrides and all.
    ASSERT_EQ(app::arrange_scene(assets_, {"Stand", {}}, out_, err_), 0) << err_.str();
    EXPECT_EQ(read(), after);
}

// An instanced item's own parts are written in its entry, after its template's: what the pass adds to
// one is saved there, and a template's part of the same name is never mistaken for it.
TEST_F(SceneArrangerTest, AnInstancesOwnChildrenAreSavedInItsEntryAsWritten) {
    const auto read = [this] {
        return nlohmann::ordered_json::parse(std::ifstream(assets_ / "scenes/Rack.json"));
    };
    const nlohmann::ordered_json before = read();
    ASSERT_EQ(app::arrange_scene(assets_, {"Rack", {}}, out_, err_), 0) << err_.str();
    const nlohmann::ordered_json after = read();
    const nlohmann::ordered_json& ed = after["objects"][1]["children"][0];
    const nlohmann::ordered_json& was = before["objects"][1]["children"][0];
    EXPECT_EQ(ed["template"], "Post");
    EXPECT_EQ(ed["overrides"], was["overrides"]);
    EXPECT_FALSE(ed.contains("components")) << "an instance lists no components";
    ASSERT_EQ(ed["children"].size(), 3u);
    const nlohmann::ordered_json& hat = ed["children"][0];
    EXPECT_EQ(hat["name"], "Hat");
    ASSERT_EQ(hat["components"].size(), 2u);
    EXPECT_EQ(hat["components"][1]["type"], "BoxCollider");
    EXPECT_EQ(hat["components"][1]["size"], (nlohmann::json{0.3, 0.2, 0.3}));
    EXPECT_EQ(ed["children"][1], was["children"][1]) << "the template's Pole got the new box, not this one";
    EXPECT_EQ(ed["children"][2], was["children"][2]) << "an instance among them stays as written";
    EXPECT_NE(err_.str().find("/Carousel/Ed/Pole comes from a template; its new BoxCollider is not saved"),
              std::string::npos)
        << err_.str();
    // The file builds again and a second run changes nothing.
    ASSERT_EQ(app::arrange_scene(assets_, {"Rack", {}}, out_, err_), 0) << err_.str();
    EXPECT_EQ(read(), after);
}

TEST_F(SceneArrangerTest, OnlyScenesOfTheSceneFolderAreArranged) {
    // The second name leads back to a scene that exists, so checking only whether the file is
    // there would let it through.
    for (const char* name : {"Nowhere", "../scenes/Stage", "/etc/passwd"}) {
        EXPECT_EQ(app::arrange_scene(assets_, {name, {}}, out_, err_), 1) << name;
        EXPECT_NE(err_.str().find("there is no scene"), std::string::npos) << name;
    }
}

// Names are case-sensitive, and UpdateLinearVector needs its three numbers: none, four or letters
// are all refused.
TEST(AuthoringOperationTest, NamesAndVectorsAreChecked) {
    for (const char* ok : {"ResetItemRotation", "LookAtRotation", "UpdateLinearVector=1,0,-0.5"})
        EXPECT_TRUE(app::valid_authoring_operation(ok)) << ok;
    for (const char* bad : {"", "lookatrotation", "UpdateLinearVector=", "UpdateLinearVector=1,2,3,4",
                            "UpdateLinearVector=a,b,c"})
        EXPECT_FALSE(app::valid_authoring_operation(bad)) << bad;
}

} // namespace
