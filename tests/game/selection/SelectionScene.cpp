/*
 * Writes a small character screen as JSON text from a list of characters and a few settings. The
 * helpers return single values or objects as strings, and selection_scene joins them between raw
 * string literals. Nothing is parsed here, so a lost comma or brace shows up only when the text is
 * loaded. Components refer to objects by path, so renaming or moving an object means changing its
 * paths too.
 */
#include "tests/game/selection/SelectionScene.h"

namespace selection_test {

namespace {

// Adds the quotes but escapes nothing, so s must not hold a quote or a backslash.
std::string q(const std::string& s) {
    return "\"" + s + "\"";
}
// Six decimals are written, so 1.8f becomes 1.800000 and anything finer is rounded away.
std::string f(float v) {
    return std::to_string(v);
}
std::string b(bool v) {
    return v ? "true" : "false";
}

// Skins are named by index into the scene's material table, which defines Skin0 to Skin2, so
// item.skins can be 0 to 3. With 2 the list is Skin0, Skin1; with 0 it is empty. The height goes
// into both the mesh and the collider, so the two stay the same size.
std::string item_json(const Item& item) {
    std::string skins;
    for (int i = 0; i < item.skins; ++i)
        skins += (i ? ", " : "") + q("Skin" + std::to_string(i));
    return R"({"name": )" + q(item.name) + R"(, "components": [
        {"type": "ItemsManager", "Materials": [)" +
           skins + R"(], "Locked": )" + b(item.locked) + R"(, "ItemData": )" + q("about " + item.name) +
           R"(, "AvailableAtLvl": )" + std::to_string(item.level) + R"(, "value": )" +
           std::to_string(item.price) + R"(},
        {"type": "Animator", "controller": "Set"}],
      "children": [{"name": "Body", "components": [
        {"type": "MeshRenderer", "mesh": 0, "size": [0.5, )" +
           f(item.height) + R"(, 0.5], "material": "Shirt"},
        {"type": "BoxCollider", "size": [0.5, )" +
           f(item.height) + R"(, 0.5]}]}]})";
}

std::string button(const std::string& name, bool active = true) {
    return R"({"name": )" + q(name) + R"(, "active": )" + b(active) +
           R"(, "components": [{"type": "Button"}]})";
}

// The dash shows that nothing has written to the label yet, which an empty text could not.
std::string label(const std::string& name) {
    return R"({"name": )" + q(name) + R"(, "components": [{"type": "Text", "text": "-"}]})";
}

// Paths of the stars that stars() creates: for card 2, /Levels/Card_2/Number/Star_0 to Star_2. The
// count of three, the names and the nesting must agree with stars() and cards().
std::string star_paths(int card) {
    std::string s;
    for (int j = 0; j < 3; ++j)
        s += std::string(j ? ", " : "") +
             q("/Levels/Card_" + std::to_string(card) + "/Number/Star_" + std::to_string(j));
    return s;
}

// A card's three stars, each with the hollow that outlines it.
std::string stars() {
    std::string s;
    for (int j = 0; j < 3; ++j)
        s += (j ? ",{\"name\": \"Star_" : "{\"name\": \"Star_") + std::to_string(j) +
             R"(", "children": [{"name": "Hollow"}]})";
    return s;
}

// Builds the five cards that the level panel lists by path. lock_first moves the Lock child from
// last place to first, which shifts the child index of Title, Picture and Number by one but leaves
// their paths as they were.
std::string cards(bool lock_first) {
    const std::string lock = R"({"name": "Lock"})";
    std::string s;
    // The Selected tween does not play by itself. When it ends it calls Tween_Complete on /Levels,
    // so that object must carry the Level_Selection component.
    for (int i = 0; i < 5; ++i)
        s += (i ? ",{\"name\": \"Card_" : "{\"name\": \"Card_") + std::to_string(i) + R"(", "components": [
            {"type": "Levels_Data", "Scene_String": "Gameplay", "Stars": [)" +
             star_paths(i) + R"(]},
            {"type": "Tween", "id": "Selected", "kind": 1, "from": [0.8, 0.8, 1, 0], "to": [1, 1, 1, 0],
             "duration": 0.2, "autoplay": false,
             "on_complete": [{"target": "/Levels", "component": "Level_Selection", "op": "Tween_Complete"}]}],
          "children": [)" +
             (lock_first ? lock + "," : "") + R"({"name": "Title"}, {"name": "Picture"},
            {"name": "Number", "children": [)" +
             stars() + "]}" + (lock_first ? "" : "," + lock) + "]}";
    return s;
}

} // namespace

// The values are name, locked, level, price, height and number of skins. Leo and Max both cost 500
// but differ in level, 0 against 3. Max is the tallest at 2.2, and Ivy has a single skin.
std::vector<Item> five_items() {
    return {{"Mia", false, 0, 0, 1.8f, 2},
            {"Leo", true, 0, 500, 1.9f, 2},
            {"Zoe", true, 1, 1000, 1.6f, 3},
            {"Max", true, 3, 500, 2.2f, 2},
            {"Ivy", true, 3, 2000, 1.7f, 1}};
}

std::string selection_scene(const SceneSetup& setup) {
    std::string items, players;
    // Both lists are filled in the same order, so Players[i] is child i of the carousel. No items
    // gives two empty arrays. Names must be unique, as the path is made from the name alone.
    for (std::size_t i = 0; i < setup.items.size(); ++i) {
        if (i) {
            items += ",";
            players += ", ";
        }
        items += item_json(setup.items[i]);
        players += q("/Carousel/" + setup.items[i].name);
    }
    std::string labels;
    // These follow TextItemSelected among the UI's children, so each brings its own leading comma
    // and leaving them out still gives valid JSON. TextItemSelected itself stays, since the
    // controller's Name_Text points to it.
    if (setup.labels)
        for (const char* name : {"ItemData", "TotalCoins", "TextLevel"}) {
            labels += ",";
            labels += label(name);
        }
    // The clip Still has no tracks, so Idle and Dance differ in state but move nothing. Menu,
    // Levels, Loading and NoCash start inactive. The controller and the level panel share /Loading
    // with its slider and label. Left and Right exist under both /UI and /Levels, so they need
    // their full paths.
    return R"({"materials": {"Shirt": {"color": [1, 0, 0, 1]}, "Skin0": {"color": [0, 1, 0, 1]},
                  "Skin1": {"color": [0, 0, 1, 1]}, "Skin2": {"color": [1, 1, 0, 1]},
                  "Lock": {"color": [0.1, 0.1, 0.1, 1]}},
      "clips": {"Still": {"length": 1, "loop": true, "tracks": []}},
      "controllers": {"Set": {"states": [{"name": "Idle", "clip": "Still"}, {"name": "Dance", "clip": "Still"}]}},
      "objects": [
        {"name": "Cam", "components": [{"type": "Camera", "main": true}]},
        {"name": "Props"},
        {"name": "Menu", "active": false, "children": [{"name": "Pos", "transform": {"position": [0, 1, 20]}}]},
        {"name": "Controller", "components": [{"type": "GameManagers", "Level": )" +
           std::to_string(setup.level) + R"(, "Coins": )" + std::to_string(setup.coins) + R"(,
           "PosInMainScreen": "/Menu/Pos", "Players": [)" +
           players + R"(], "Manager": "/Carousel",
           "Char_Sel_Props": "/Props", "Select_Btn": "/UI/Select", "Purchase_Btn": "/UI/Purchase",
           "Price_Text": "/UI/Purchase/Tag/Price", "Coins_Text": "/UI/Coins", "Left": "/UI/Left",
           "Right": "/UI/Right", "Back": "/UI/Back", "Level_Selection": "/Levels", "Main_Cam": "/Cam",
           "loading": "/Loading", "no_Cash_Panel": "/UI/NoCash",
           "Sounds": ["/Sounds/A", "/Sounds/B", "/Sounds/C"], "Loading_Slider": "/Loading/Slider",
           "loadingText": "/Loading/Label", "Name_Text": "/UI/TextItemSelected", "Level_Manager": "/Levels"}],
         "children": [{"name": "Display", "components": [{"type": "ItemsManager"}],
                       "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "size": [0.5, 1, 0.5]}]}]}]},
        {"name": "Carousel", "components": [
          {"type": "SelectorEditor", "MenuCamera": "/Cam", "CameraOffset": 6, "Type": )" +
           std::to_string(setup.type) + R"(, "Radius": )" + f(setup.radius) + R"(, "LinearX": )" +
           f(setup.line_x) +
           R"(},
          {"type": "SelectorManager", "GlobalVariables": "/Controller", "Menu": "/Menu", "SelectionSpeed": 8,
           "LockMaterial": "Lock", "FrameCamera": )" +
           b(setup.frame_camera) + R"(}],
         "children": [)" +
           items +
           R"(]},
        {"name": "UI", "children": [)" +
           label("TextItemSelected") + labels + "," + button("Select") + R"(,
          {"name": "Purchase", "components": [{"type": "Button"}], "children": [
            {"name": "Tag", "components": [{"type": "Tween", "id": "Price", "kind": 1, "from": [0, 0, 1, 0],
              "to": [1, 1, 1, 0], "duration": 0.2, "autoplay": false}],
             "children": [)" +
           label("Price") + R"(]}]},
          )" +
           label("Coins") + "," + button("Left") + R"(,
          {"name": "Right", "components": [{"type": "UiRect", "anchor": [1, 0.5], "size": [100, 100],
            "offset": [-80, 0]}, {"type": "Button"}]},)" +
           button("Back") + R"(,
          {"name": "NoCash", "active": false, "components": [{"type": "UiRect", "fill": true},
            {"type": "Image", "color": [0, 0, 0, 0.5]},
            {"type": "Tween", "id": "No_Cash", "kind": 1,
            "from": [0.5, 0.5, 1, 0], "to": [1, 1, 1, 0], "duration": 0.2, "autoplay": false}]}]},
        {"name": "Levels", "active": false, "components": [
          {"type": "Level_Selection", "Left": "/Levels/Left", "Right": "/Levels/Right", "Select_Btn": "/Levels/Play",
           "loading": "/Loading", "Loading_Slider": "/Loading/Slider", "loadingText": "/Loading/Label",
           "Levels": ["/Levels/Card_0", "/Levels/Card_1", "/Levels/Card_2", "/Levels/Card_3", "/Levels/Card_4"],
           "Sounds": ["/Sounds/B"]}],
         "children": [)" +
           cards(setup.lock_first) + "," + button("Left") + "," + button("Right") + "," + button("Play") +
           R"(]},
        {"name": "Loading", "active": false, "children": [
          {"name": "Slider", "components": [{"type": "Slider"}]}, )" +
           label("Label") + R"(]},
        {"name": "Sounds", "children": [{"name": "A", "components": [{"type": "AudioSource"}]},
          {"name": "B", "components": [{"type": "AudioSource"}]},
          {"name": "C", "components": [{"type": "AudioSource"}]}]}]})";
}

} // namespace selection_test
