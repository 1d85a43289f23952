/*
 * Runs the scene checker over small asset folders and compares the faults it reports with the
 * expected texts, which name the file and the object path. The small behaviours each declare a
 * demand or a kind of field in describe, and JSON fixtures put them into scenes and templates.
 * Types must be in a world's registry before the checker reads an asset that uses them, or their
 * use is itself a fault. TempAssets writes the texts to disk, because the checker takes a folder.
 * Later tests mutate copies of the shipped assets, or check fixture folders in place, and one goes
 * through the whole program.
 */
#include "app/Program.h"
#include "app/tools/SceneChecker.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/EventTraits.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/io/TemplateAsset.h"
#include "game/register_game.h"
#include "tests/app/ScenarioProbe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The macro must expand to a string literal, since it is joined to the next literal at compile
// time. The tests only read this folder, so they need no copy of it.
const std::string kBroken = SPORTS_TEST_DATA "/app/broken_assets";

// Gives the fixture scenes a field that names a template.
class CheckSpawner : public engine::Behaviour {
public:
    // Written in JSON as a template name. The checker follows it: a spawned template is also
    // checked as a thing on its own, where a path such as "/HUD" finds nothing even if the
    // spawning scene has a HUD.
    engine::Template prefab;
    static void describe(engine::ClassBuilder<CheckSpawner>& c) { c.field("prefab", &CheckSpawner::prefab); }
};

// Gives the fixture templates a reference to follow.
class CheckPointer : public engine::Behaviour {
public:
    // Written as a path: "/HUD/Score" starts at the root of the scene, "." is the object that
    // holds the component and "./Bulb" is a child of it.
    engine::Ref<engine::GameObject> target;
    static void describe(engine::ClassBuilder<CheckPointer>& c) { c.field("target", &CheckPointer::target); }
};

// Plays a state and sets a parameter by name on the animator of its target, as an activity does.
class CheckActor : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    static void describe(engine::ClassBuilder<CheckActor>& c) {
        // The first argument of plays and sets is the name of a registered field, not an object
        // path. The state is asked for before the parameter, and the expected faults come in that
        // order.
        c.field("target", &CheckActor::target).plays("target", {"Throw"}).sets("target", {"Aim"});
    }
};

// Gives `to` the controller of the level on show, one per child of `levels`, each of which must
// hold a starter: the gameplay bootstrap's shape.
class CheckGiver : public engine::Behaviour {
public:
    // Matched to the children of levels by index: sets[0] serves child 0, sets[1] child 1. A list
    // shorter than the children is a fault for each child left over.
    std::vector<std::shared_ptr<const engine::AnimatorController>> sets;
    engine::Ref<engine::GameObject> to;
    engine::Ref<engine::GameObject> levels;
    static void describe(engine::ClassBuilder<CheckGiver>& c) {
        // The strings in hands_controllers and each_child_holds must repeat the field names
        // registered here. The last call asks each level for an object named "Start" that carries
        // a CheckStarter; an object with the right name alone is not enough.
        c.field("sets", &CheckGiver::sets)
            .field("to", &CheckGiver::to)
            .field("levels", &CheckGiver::levels)
            .hands_controllers("sets", "to", "levels")
            .each_child_holds("levels", "CheckStarter", "Start");
    }
};

// Has no fields, because only its presence counts: CheckGiver looks for it by the type name it is
// registered under.
class CheckStarter : public engine::Behaviour {
public:
    static void describe(engine::ClassBuilder<CheckStarter>&) {}
};

// Reaches the animator through another behaviour's field, as the activities reach the player.
class CheckFollower : public engine::Behaviour {
public:
    engine::Ref<CheckGiver> giver;
    static void describe(engine::ClassBuilder<CheckFollower>& c) {
        // "giver.to" takes two steps: this object's giver field leads to a CheckGiver, and that
        // one's to field leads to the object with the animator. In the fixtures that is /Boss and
        // then /Player.
        c.field("giver", &CheckFollower::giver).plays("giver.to", {"Catch"});
    }
};

// Switches its cards off, as the level panel does.
class CheckHider : public engine::Behaviour {
public:
    // Faults count the entries from 0. An entry may be a sibling of the hider, but not the hider
    // itself or an object above it, since switching that off would switch the hider off too.
    std::vector<engine::Ref<engine::GameObject>> cards;
    static void describe(engine::ClassBuilder<CheckHider>& c) {
        c.field("cards", &CheckHider::cards).switches_off("cards");
    }
};

// Holds a list of calls written in the scene, each with a target and an operation. The cases use
// it both as a button's wiring and as the bat's optional relay.
class CheckRelay : public engine::Behaviour {
public:
    engine::Event fired;
    static void describe(engine::ClassBuilder<CheckRelay>& c) { c.field("fired", &CheckRelay::fired); }
};

// Shoots only when the scene's wiring tells it to, as an activity's button does.
class CheckShooter : public engine::Behaviour {
public:
    // Empty because the tests look only at whether some event calls the operation, never at what
    // it does.
    void Fire() {}
    static void describe(engine::ClassBuilder<CheckShooter>& c) {
        // The demand is judged object by object: a call to Fire on /Spare does not serve the
        // CheckShooter on /Gun, which is then still reported.
        c.operation("Fire", &CheckShooter::Fire).needs_wiring({"Fire"});
    }
};

// Declares a demand through a field it does not have: a slip in a class's own list.
class CheckMisdeclared : public engine::Behaviour {
public:
    // Registering this class raises nothing by itself: it is registered in every case of the
    // demands test, and the fault shows only in the case whose scene has an object carrying it.
    static void describe(engine::ClassBuilder<CheckMisdeclared>& c) { c.plays("nowhere", {"Idle"}); }
};

// An assets folder of the given files under the test's temporary folder, removed afterwards.
class TempAssets {
public:
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Within one process the same name gives the same folder, so two objects with one name must
    // not be alive together.
    explicit TempAssets(const std::string& name)
        : dir_(fs::path(testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
        // Clears what an earlier run with the same process id may have left behind; a stray scene
        // or template would be checked along with the test's own.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
        write("settings.json", "{}");
    }
    ~TempAssets() { fs::remove_all(dir_); }
    // The destructor deletes the folder, so a copy going out of scope would take the files away
    // from the object still using them.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Makes the parent folders first, because opening an ofstream does not create them. The stream
    // is a temporary that closes at the end of its statement, so the text is on disk when the
    // checker reads it. An existing file is replaced.
    void write(const std::string& file, const std::string& text) const {
        fs::create_directories((dir_ / file).parent_path());
        std::ofstream(dir_ / file) << text;
    }
    const fs::path& dir() const { return dir_; }
    // `text` with every "{dir}" naming the folder.
    std::string expand(std::string text) const {
        // Goes on until no marker is left, as a fault may name two files: a template, and the
        // scene that instances it. It ends only because the folder's own path holds no "{dir}";
        // the 5 is the length of that marker.
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir_.string());
        return text;
    }

private:
    fs::path dir_;
};

// The names must match the "type" texts in the JSON fixtures, and those in each_child_holds. A
// type missing here would be reported as an unknown component type.
void register_check_types(engine::Registry& r) {
    r.add<CheckSpawner>("CheckSpawner");
    r.add<CheckPointer>("CheckPointer");
    r.add<CheckActor>("CheckActor");
    r.add<CheckGiver>("CheckGiver");
    r.add<CheckStarter>("CheckStarter");
    r.add<CheckFollower>("CheckFollower");
    r.add<CheckHider>("CheckHider");
    r.add<CheckRelay>("CheckRelay");
    r.add<CheckMisdeclared>("CheckMisdeclared");
    r.add<CheckShooter>("CheckShooter");
}

// A scene without faults: /Thrower has an animator whose controller holds every name its
// CheckActor asks for. The cases spoil it by replacing exact pieces of this text, so its spelling
// and spacing are part of what they rely on.
const char* const kOwnSet =
    R"({"name": "Play", "controllers": {"Set": {"states": [{"name": "Idle"}, {"name": "Throw"}],
    "parameters": {"Aim": false}}}, "objects": [{"name": "Thrower", "components": [
    {"type": "Animator", "controller": "Set"}, {"type": "CheckActor", "target": "/Thrower"}]}]})";

// Controller A serves the level L0 (its actor throws and aims), B the level L1 (its follower
// catches), each lacking what the other needs; L1 is a template. REPLACE marks where a case puts
// more objects.
const char* const kHandedSets =
    R"({"name": "Play", "controllers": {"A": {"states": [{"name": "Idle"}, {"name": "Throw"}],
    "parameters": {"Aim": false}}, "B": {"states": [{"name": "Idle"}, {"name": "Catch"}]}},
    "objects": [{"name": "Boss", "components": [{"type": "CheckGiver", "sets": SETS, "to": "/Player",
    "levels": "/Levels"}]}, {"name": "Player", "components": [{"type": "Animator"}]}, {"name": "Levels",
    "children": [{"name": "L0", "children": [{"name": "Start", "components": [{"type": "CheckStarter"}]},
    {"name": "Act", "components": [{"type": "CheckActor", "target": "/Player"}]}]},
    {"template": "Level", "name": "L1"}]}REPLACE]})";
// Goes into templates/Level.json and becomes L1 of the scene above. "/Boss" is not in the
// template, so the path can be followed only where a scene instances it.
const char* const kLevel = R"({"name": "Level", "children": [
    {"name": "Start", "components": [{"type": "CheckStarter"}]},
    {"name": "Act", "components": [{"type": "CheckFollower", "giver": "/Boss"}]}]})";

// Fills the two markers of the scene: sets is a whole JSON array such as ["A", "B"], and more is
// put straight after the last object, so it must begin with a comma unless it is empty.
std::string handed(const std::string& sets, const std::string& more = "") {
    std::string s = kHandedSets;
    s.replace(s.find("SETS"), 4, sets);
    s.replace(s.find("REPLACE"), 7, more);
    return s;
}

// Changes the first occurrence only. A text that is not found throws an error naming it, so a case
// cannot go on with an unchanged fixture after someone rewords the original.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("the fixture has no " + from);
    text.replace(at, from.size(), to);
    return text;
}

TEST(SceneCheckTest, WhatClassesAskForByNameMustBeThereInTheBuiltScene) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::vector<std::string> faults;
    };
    // The start of the faults about /Thrower, ending in a space so that a case adds just the verb
    // and the rest.
    const std::string thrower = "{dir}/scenes/Play.json: /Thrower: CheckActor ";
    const std::string hider =
        R"({"name": "Play", "objects": [{"name": "Panel", "children": [{"name": "Card_0"},
        {"name": "Hider", "components": [{"type": "CheckHider", "cards": CARDS}]}]}]})";
    // The call is marked optional, so a scene without the target is no fault as long as some other
    // scene has it. Only a target that no scene has is reported, and then once, against the
    // template that holds the call.
    const std::string relay = R"({"name": "Bat", "components": [{"type": "CheckRelay", "fired": [{"target":
        "/Levels/Goal", "op": "SetActive", "arg": true, "optional": true}]}]})";
    // Two shooters and a button's relay making the calls CALL.
    const std::string shooter =
        R"({"name": "Play", "objects": [{"name": "Gun", "components": [{"type": "CheckShooter"}]},
        {"name": "Spare", "components": [{"type": "CheckShooter"}]},
        {"name": "Button", "components": [{"type": "CheckRelay", "fired": [CALL]}]}]})";
    // This scene has the bat but no /Levels/Goal, while the next one has both. Together they show
    // that an optional target is looked for across all scenes rather than in each one.
    const std::string bat_only = R"({"name": "Menu", "objects": [{"template": "Bat"}]})";
    const std::string bat_and_goal =
        R"({"name": "Play", "objects": [{"template": "Bat"}, {"name": "Levels", "children": [{"name": "Goal"}]}]})";
    // Take the swapped controllers ["B", "A"]: L0 gets B, which has Idle and Catch, so its actor
    // misses both Throw and Aim; L1 gets A, which has no Catch. That makes three faults. An object
    // outside the levels, such as /Judge, is held against A and B alike, and only B fails it.
    const std::vector<Case> cases = {
        {"the animator's own controller has every name", {{"scenes/Play.json", kOwnSet}}, {}},
        {"a state renamed",
         {{"scenes/Play.json", replaced(kOwnSet, R"("Throw")", R"("Throw_2")")}},
         {thrower + R"(plays state "Throw" on /Thrower: controller "Set" has no state "Throw")"}},
        {"a parameter dropped",
         {{"scenes/Play.json", replaced(kOwnSet, R"({"Aim": false})", "{}")}},
         {thrower + R"(sets parameter "Aim" on /Thrower: controller "Set" has no parameter "Aim")"}},
        {"no animator on the target",
         {{"scenes/Play.json", replaced(kOwnSet, R"({"type": "Animator", "controller": "Set"}, )", "")}},
         {thrower + R"(plays state "Throw" on /Thrower, which has no Animator)",
          thrower + R"(sets parameter "Aim" on /Thrower, which has no Animator)"}},
        {"an animator nothing gives a controller",
         {{"scenes/Play.json", replaced(kOwnSet, R"(, "controller": "Set")", "")}},
         {thrower + R"(plays state "Throw" on /Thrower, whose Animator is never given a controller)",
          thrower + R"(sets parameter "Aim" on /Thrower, whose Animator is never given a controller)"}},
        {"each level asks only the controller it is given",
         {{"scenes/Play.json", handed(R"(["A", "B"])")}, {"templates/Level.json", kLevel}},
         {}},
        {"the controllers given to the wrong levels",
         {{"scenes/Play.json", handed(R"(["B", "A"])")}, {"templates/Level.json", kLevel}},
         {R"({dir}/scenes/Play.json: /Levels/L0/Act: CheckActor plays state "Throw" on /Player: controller "B" has no state "Throw")",
          R"({dir}/scenes/Play.json: /Levels/L0/Act: CheckActor sets parameter "Aim" on /Player: controller "B" has no parameter "Aim")",
          R"({dir}/templates/Level.json: /Levels/L1/Act: CheckFollower plays state "Catch" on /Player: controller "A" has no state "Catch" (instanced at /Levels/L1 in {dir}/scenes/Play.json))"}},
        {"a level without its controller",
         {{"scenes/Play.json", handed(R"(["A"])")}, {"templates/Level.json", kLevel}},
         {R"({dir}/scenes/Play.json: /Boss: CheckGiver.sets has no controller for /Levels/L1, child 1 of CheckGiver.levels)",
          R"({dir}/templates/Level.json: /Levels/L1/Act: CheckFollower plays state "Catch" on /Player: controller "A" has no state "Catch" (instanced at /Levels/L1 in {dir}/scenes/Play.json))"}},
        {"outside every level, every level's controller is asked",
         {{"scenes/Play.json",
           handed(R"(["A", "B"])",
                  R"(, {"name": "Judge", "components": [{"type": "CheckActor", "target": "/Player"}]})")},
          {"templates/Level.json", kLevel}},
         {R"({dir}/scenes/Play.json: /Judge: CheckActor plays state "Throw" on /Player: controller "B" has no state "Throw")",
          R"({dir}/scenes/Play.json: /Judge: CheckActor sets parameter "Aim" on /Player: controller "B" has no parameter "Aim")"}},
        {"a level template without the component its container needs",
         {{"scenes/Play.json", handed(R"(["A", "B"])")},
          {"templates/Level.json", replaced(kLevel, R"(, "components": [{"type": "CheckStarter"}])", "")}},
         {R"({dir}/templates/Level.json: /Levels/L1: holds no object named "Start" with a CheckStarter, which CheckGiver on /Boss needs in every child of CheckGiver.levels (instanced at /Levels/L1 in {dir}/scenes/Play.json))"}},
        {"cards that are siblings of the hider",
         {{"scenes/Play.json", replaced(hider, "CARDS", R"(["/Panel/Card_0"])")}},
         {}},
        {"a card that holds the hider",
         {{"scenes/Play.json", replaced(hider, "CARDS", R"(["/Panel/Card_0", "/Panel"])")}},
         {"{dir}/scenes/Play.json: /Panel/Hider: CheckHider.cards: entry 1 is /Panel, which holds this "
          "object: "
          "switching it off switches CheckHider off too"}},
        {"a card that is the hider itself",
         {{"scenes/Play.json", replaced(hider, "CARDS", R"(["/Panel/Hider"])")}},
         {"{dir}/scenes/Play.json: /Panel/Hider: CheckHider.cards: entry 0 is this object itself: switching "
          "it "
          "off switches CheckHider off too"}},
        {"an optional call whose target one scene has",
         {{"templates/Bat.json", relay}, {"scenes/Menu.json", bat_only}, {"scenes/Play.json", bat_and_goal}},
         {}},
        {"an optional call whose target no scene has",
         {{"templates/Bat.json", replaced(relay, "/Levels/Goal", "/Levels/Gaol")},
          {"scenes/Menu.json", bat_only},
          {"scenes/Play.json", bat_and_goal}},
         {R"({dir}/templates/Bat.json: /Bat: CheckRelay.fired: no scene has the target "/Levels/Gaol" of an optional call, so it never runs)"}},
        {"a spawned template naming the scene it is spawned into",
         {{"templates/Ball.json",
           R"({"name": "Ball", "components": [{"type": "CheckPointer", "target": "/HUD"}],
             "children": [{"name": "Mark", "components": [{"type": "CheckPointer", "target": "."}]}]})"},
          {"scenes/Play.json",
           R"({"name": "Play", "objects": [{"name": "HUD"}, {"name": "Launcher", "components": [{"type": "CheckSpawner", "prefab": "Ball"}]}]})"}},
         {R"({dir}/templates/Ball.json: /Ball: CheckPointer.target: no object at "/HUD" (as spawned by /Launcher CheckSpawner.prefab, on its own))"}},
        {"an operation the wiring calls",
         {{"scenes/Play.json", replaced(shooter, "CALL",
                                        R"({"target": "/Gun", "component": "CheckShooter", "op": "Fire"},
                       {"target": "/Spare", "component": "CheckShooter", "op": "Fire"})")}},
         {}},
        {"an operation only the wiring calls, called on another object",
         {{"scenes/Play.json",
           replaced(shooter, "CALL", R"({"target": "/Spare", "component": "CheckShooter", "op": "Fire"})")}},
         {"{dir}/scenes/Play.json: /Gun: CheckShooter.Fire is called by no event in the scene, and only the "
          "scene's "
          "wiring calls it"}},
        {"a class asking through a field it lacks",
         {{"scenes/Play.json",
           R"({"name": "Play", "objects": [{"name": "Odd", "components": [{"type": "CheckMisdeclared"}]}]})"}},
         {R"({dir}/scenes/Play.json: /Odd: CheckMisdeclared asks through "nowhere", but no component of /Odd has a field "nowhere" that refers to objects)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round: its destructor removes the folder at the end of the round, so
        // the files of one case never reach the next.
        TempAssets assets("check_demands");
        for (const auto& [file, text] : c.files)
            assets.write(file, text);
        engine::World world;
        register_check_types(world.registry());
        std::vector<std::string> expected;
        for (const auto& f : c.faults)
            expected.push_back(assets.expand(f));
        // Compares the whole list, so a missing fault, an extra one or a changed order fails the
        // case. A fault that arises only where a template is instanced names the template's file
        // but comes in the scene's turn, as with the Catch fault after those of /Levels/L0.
        EXPECT_EQ(SceneChecker(world.registry()).check(assets.dir()).faults, expected);
    }
}

// The shipped scenes, changed the ways that once passed the checker and then could not be played.
TEST(SceneCheckTest, ShippedScenesPassAndTheirUnplayableMutantsDoNot) {
    using Json = nlohmann::json;
    // The object at `path` ("Levels/Archery" style names from the file's root) in a template or a
    // scene document.
    std::function<Json*(Json&, const std::string&)> object = [&object](Json& at,
                                                                       const std::string& path) -> Json* {
        // Takes one name off the path per call: "Hips/Spine/Chest/Bat" gives "Hips" and leaves
        // "Spine/Chest/Bat". The first object of that name decides; a namesake after it is not
        // tried.
        const std::string first = path.substr(0, path.find('/'));
        const std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
        // A scene lists its root objects under "objects", a template or an inner object under
        // "children". Where neither exists, the lookup adds a null, which loops zero times, so the
        // search ends in nullptr.
        Json& list = at.contains("objects") ? at["objects"] : at["children"];
        for (auto& o : list)
            if (o.value("name", "") == first) return rest.empty() ? &o : object(o, rest);
        return nullptr;
    };
    struct Case {
        const char* name;
        const char* file;
        std::function<void(Json&)> mutate;
        std::string fault; // "" for none
    };
    // Each mutation works on one parsed file. Some pick a component by position, such as erase(1)
    // on the kick zone, so reordering components in the shipped files changes what these cases
    // break.
    const std::vector<Case> cases = {
        {"as shipped", "scenes/Gameplay.json", [](Json&) {}, ""},
        {"the basketball set's throw renamed", "scenes/Gameplay.json",
         [](Json& d) {
             for (auto& state : d["controllers"]["Basketball_Set"]["states"])
                 if (state["name"] == "Throw") state["name"] = "Throw_";
         },
         R"(templates/levels/Basketball.json: /Levels/Basketball/Basketball_Manager: Manager plays state "Throw" on /Player: controller "Basketball_Set" has no state "Throw")"},
        {"the frisbee set's catch renamed", "scenes/Gameplay.json",
         [](Json& d) {
             for (auto& state : d["controllers"]["Frisbee_Set"]["states"])
                 if (state["name"] == "Catch") state["name"] = "Catch_";
         },
         R"(Catch_nd_Throw_Manager plays state "Catch" on /Player: controller "Frisbee_Set" has no state "Catch")"},
        {"the bat's optional relay to the baseball level misnamed", "templates/characters/Rig.json",
         [&object](Json& d) {
             // Relies on the relay being the bat's second component and on the optional call being
             // the first in its On_Enter list.
             Json& relay = object(d, "Hips/Spine/Chest/Bat")->at("components")[1];
             relay["On_Enter"][0]["target"] = "/Levels/Baseball/Baseball_Managr";
         },
         R"(Trigger_Event.On_Enter: no scene has the target "/Levels/Baseball/Baseball_Managr" of an optional call)"},
        {"a level card pointing at the level panel", "scenes/Character_Selection.json",
         [&object](Json& d) {
             // Found by type, not position. Setting Levels[2] to the panel's own path gives the
             // fault about entry 2.
             for (auto& c : object(d, "Level_Selection")->at("components"))
                 if (c["type"] == "Level_Selection") c["Levels"][2] = "/Level_Selection";
         },
         "scenes/Character_Selection.json: /Level_Selection: Level_Selection.Levels: entry 2 is this object "
         "itself"},
        {"the kick zone without its relay", "templates/levels/Soccer.json",
         [&object](Json& d) { object(d, "Kick_Zone")->at("components").erase(1); },
         "templates/levels/Soccer.json: /Levels/Soccer/Soccer_Manager: Soccer_Manager.Is_Hit_Able is called "
         "by no "
         "event in the scene"},
        {"the basket's goal trigger without its relay", "templates/levels/Basketball.json",
         [&object](Json& d) { object(d, "Hoop/Goal_Trigger")->at("components").erase(1); },
         "Manager.Goal is called by no event in the scene"},
        {"a level whose start has no components", "templates/levels/Soccer.json",
         [&object](Json& d) { object(d, "Level_Start")->erase("components"); },
         "templates/levels/Soccer.json: /Levels/Soccer: holds no Activity_Manager, which Game_Manager on "
         "/Game_Manager needs in every child of Game_Manager.Level_Container"},
        {"a level whose end marker has no components", "templates/levels/Archery.json",
         [&object](Json& d) { object(d, "Handler")->erase("components"); },
         R"(templates/levels/Archery.json: /Levels/Archery: holds no object named "Handler" with a Timeline_Events)"},
    };
    // One world serves all the cases, as only its registry is used and the types are the same for
    // each; the assets are what differs.
    engine::World world;
    game::register_game_types(world.registry());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempAssets assets("check_shipped");
        // Copies both folders whole, because a change in one file can show up through another: a
        // level template's missing part is noticed by the Game_Manager of the scene that holds the
        // level.
        for (const char* part : {"scenes", "templates"})
            fs::copy(fs::path(SPORTS_SOURCE_ASSETS) / part, assets.dir() / part,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The constructor has already written a settings.json, and copy_file fails on an existing
        // file unless told to overwrite it.
        fs::copy_file(fs::path(SPORTS_SOURCE_ASSETS) / "settings.json", assets.dir() / "settings.json",
                      fs::copy_options::overwrite_existing);
        Json doc = engine::read_json_file(assets.dir() / c.file);
        c.mutate(doc);
        // The file goes back with its object keys sorted, as this Json type keeps them. The "as
        // shipped" case takes the same round trip and must stay without faults, so the rewriting
        // alone does not cause one there.
        std::ofstream(assets.dir() / c.file) << doc.dump();
        const SceneCheckReport report = SceneChecker(world.registry()).check(assets.dir());
        if (c.fault.empty()) {
            EXPECT_THAT(report.faults, testing::IsEmpty());
            continue;
        }
        // A mutant may break more than one thing (the archery end marker also starts the game); the
        // fault it is about must be among them.
        EXPECT_THAT(report.faults, testing::Contains(HasSubstr(c.fault)));
        // Joining an empty name adds the closing slash, so each fault must name a path inside this
        // folder and not one whose name merely begins the same way.
        EXPECT_THAT(report.faults, testing::Each(testing::StartsWith((assets.dir() / "").string())));
    }
}

// A scene path that a template cannot resolve alone is no fault until a scene instances the
// template without the object. Here Full has /HUD/Score and Bare has not, so the one template
// gives a single fault, for Bare.
TEST(SceneCheckTest, TemplatesAreCheckedByThemselvesAndAsInstancedAndSettingsToo) {
    const fs::path dir = fs::path(testing::TempDir()) / ("check_instances_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates" / "levels");
    // Does not create folders, so the ones above must exist before the first call.
    auto write = [&dir](const std::string& file, const std::string& text) {
        std::ofstream(dir / file) << text;
    };
    // Good by itself: it names the scene's HUD, which only a scene can give it.
    write("templates/levels/Range.json",
          R"({"name": "Range", "components": [{"type": "CheckPointer", "target": "/HUD/Score"}],
        "children": [{"name": "Mark", "components": [{"type": "CheckPointer", "target": "."}]}]})");
    write("scenes/Full.json",
          R"({"name": "Full", "objects": [{"name": "HUD", "children": [{"name": "Score"}]},
        {"template": "levels/Range"}]})");
    write("scenes/Bare.json",
          R"({"name": "Bare", "objects": [{"template": "levels/Range", "name": "Range_2"}]})");
    // Well formed as text, but 1e400 is beyond the largest double, about 1.8e308, so reading the
    // number fails and the fault points at /volume.
    write("settings.json", R"({"volume": 1e400})");
    engine::World world;
    world.registry().add<CheckPointer>("CheckPointer");
    const SceneCheckReport report = SceneChecker(world.registry()).check(dir);
    // Counts template files, not their uses: two scenes instance Range and it still counts once.
    EXPECT_EQ(report.templates, 1);
    EXPECT_EQ(report.scenes, 2);
    ASSERT_EQ(report.faults.size(), 2u);
    // Filed under the template, where the reference is written, with the object path as it is in
    // the scene: the instance is named Range_2 there. The settings fault comes after those of
    // templates and scenes.
    EXPECT_EQ(report.faults[0],
              (dir / "templates/levels/Range.json").string() +
                  ": /Range_2: CheckPointer.target: no object at \"/HUD/Score\" (instanced at "
                  "/Range_2 in " +
                  (dir / "scenes/Bare.json").string() + ")");
    EXPECT_THAT(report.faults[1],
                HasSubstr((dir / "settings.json").string() + ": not valid JSON at /volume: "));
    fs::remove_all(dir);
}

// An override is checked where it is written: in a variant template by itself, and in a scene.
TEST(SceneCheckTest, OverrideFaultsAreReportedWithFileAndInstancePath) {
    TempAssets assets("check_overrides");
    assets.write("templates/Post.json", R"({"name": "Post", "children": [{"name": "Sign",
        "components": [{"type": "CheckPointer", "target": "."}]}]})");
    assets.write("templates/Tall_Post.json", R"({"template": "Post", "name": "Tall_Post",
        "overrides": [{"path": "./Sign", "type": "CheckPointer", "aim": "."}]})");
    // The first override misspells Sign. The second is valid although Sign has no child named
    // Sign: a path written in an override starts at the instance's root, not at the object whose
    // field it sets.
    assets.write("scenes/Street.json", R"({"name": "Street", "objects": [
        {"template": "Post", "name": "Corner", "overrides": [{"path": "./Sing", "active": false}]},
        {"template": "Post", "overrides": [{"path": "./Sign", "type": "CheckPointer", "target": "./Sign"}]}]})");
    engine::World world;
    world.registry().add<CheckPointer>("CheckPointer");
    const SceneCheckReport report = SceneChecker(world.registry()).check(assets.dir());
    EXPECT_EQ(report.faults,
              (std::vector<std::string>{
                  assets.expand("{dir}/templates/Tall_Post.json: /Tall_Post: override \"./Sign\": "
                                "CheckPointer has no field \"aim\""),
                  assets.expand("{dir}/scenes/Street.json: /Corner: override \"./Sing\": no object at "
                                "\"./Sing\" in the template")}));
}

// What an instance adds under its root is checked where it is written: a scene's in the scene, a
// variant's in the variant's own file.
TEST(SceneCheckTest, AnInstancesOwnChildrenAreCheckedInTheFileTheyAreWrittenIn) {
    TempAssets assets("check_instance_children");
    assets.write("templates/Post.json", R"({"name": "Post", "children": [{"name": "Sign"}]})");
    // "./Bulb" starts at the Lamp itself, so it can be judged from the template alone, and it is
    // reported without any scene using Lamp_Post.
    assets.write("templates/Lamp_Post.json", R"({"template": "Post", "name": "Lamp_Post",
        "children": [{"name": "Lamp", "components": [{"type": "CheckPointer", "target": "./Bulb"}]}]})");
    // Bench may name /Corner/Sign although Sign comes from the template, as paths are looked up in
    // the built scene. Nothing supplies a Lid, so only Bin is at fault.
    assets.write("scenes/Street.json", R"({"name": "Street", "objects": [
        {"template": "Post", "name": "Corner", "children": [
          {"name": "Bench", "components": [{"type": "CheckPointer", "target": "/Corner/Sign"}]},
          {"name": "Bin", "components": [{"type": "CheckPointer", "target": "/Corner/Lid"}]}]}]})");
    engine::World world;
    world.registry().add<CheckPointer>("CheckPointer");
    const SceneCheckReport report = SceneChecker(world.registry()).check(assets.dir());
    EXPECT_EQ(report.faults,
              (std::vector<std::string>{
                  assets.expand("{dir}/templates/Lamp_Post.json: /Lamp_Post/Lamp: CheckPointer.target: no "
                                "object at \"./Bulb\""),
                  assets.expand("{dir}/scenes/Street.json: /Corner/Bin: CheckPointer.target: no object at "
                                "\"/Corner/Lid\"")}));
}

TEST(SceneCheckTest, ReportsEveryFaultWithFileAndObjectPath) {
    engine::World world;
    // Only this test class is added. Button and Text are known to a new world already, which is
    // why their faults are about values and not about unknown types.
    world.registry().add<CheckSpawner>("CheckSpawner");
    const SceneCheckReport report = SceneChecker(world.registry()).check(kBroken);
    EXPECT_EQ(report.scenes, 3);
    EXPECT_EQ(report.templates, 2);
    // Templates first, then scenes, each in name order; a template's own faults are told once, and a
    // scene using it is told it cannot.
    EXPECT_EQ(
        report.faults,
        (std::vector<std::string>{
            kBroken + "/templates/Cracked.json: /Cracked/Shell: Button.interactable: expected true or false, "
                      "got a text",
            kBroken + "/scenes/Broken.json: /Root/Child: unknown component type \"NoSuchComponent\"",
            kBroken + "/scenes/Broken.json: /Root/Label: Text.text: expected a text, got an integer",
            kBroken + "/scenes/Launcher.json: /Launcher: CheckSpawner.prefab: template \"Cracked\": the "
                      "template has faults of its own",
            kBroken +
                "/scenes/Launcher.json: /Lost: CheckSpawner.prefab: template \"Nope\": no template named "
                "\"Nope\""}));
}

TEST(SceneCheckTest, CleanAssetsPrintOnlyTheSummary) {
    engine::World world;
    // The scenes use these fixture types, and each one left unregistered would turn up as a fault.
    app_test::register_scenario_fixture_types(world.registry());
    std::ostringstream out;
    EXPECT_EQ(SceneChecker(world.registry()).run(SPORTS_TEST_DATA "/app/assets", out), 0);
    // An exact match, so a single further line of output would fail the test.
    EXPECT_EQ(out.str(), "check-scenes: 2 scenes, 0 templates, 0 faults\n");
}

TEST(SceneCheckTest, ExecutableExitsWithOneOnAFault) {
    std::ostringstream out, err;
    // The exit status only says that there were faults; their number, 7 here, stands in the
    // summary line.
    EXPECT_EQ(run_program({"--check-scenes", "--assets", kBroken}, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr(kBroken + "/scenes/Broken.json: /Root/Child: unknown component type"));
    // The executable knows no test class, so the spawner scenes fault too.
    EXPECT_THAT(out.str(), HasSubstr("check-scenes: 3 scenes, 2 templates, 7 faults\n"));
}

TEST(SceneCheckTest, MissingScenesFolderIsAFault) {
    engine::World world;
    // The folder itself exists but has no scenes folder in it. That must give a fault of its own,
    // or a wrong assets path would pass as zero scenes with zero faults.
    const SceneCheckReport report = SceneChecker(world.registry()).check(kBroken + "/templates");
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_THAT(report.faults[0], HasSubstr("/templates/scenes: no such folder"));
}

} // namespace
} // namespace app
