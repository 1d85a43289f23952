#pragma once

#include <string>
#include <vector>

namespace selection_test {

// One character of a fixture carousel: a record and one body part whose height is the character's.
struct Item {
    std::string name;
    bool locked = false;
    int level = 0; // AvailableAtLvl
    int price = 0;
    float height = 1.8f;
    int skins = 2;
};

struct SceneSetup {
    std::vector<Item> items;
    int type = 0; // SelectorType
    float radius = 3.0f;
    bool labels = true;
    bool frame_camera = false;
    int level = 0; // GameManagers.Level
    int coins = 0; // GameManagers.Coins
    float line_x = 1.0f;
    bool lock_first = false; // each card's lock comes before its other children, not after them
};

// The five characters of most tests: the first free, the others locked at rising prices.
std::vector<Item> five_items();

// A character screen as small as its behaviours allow: camera, carousel, controller, the labels and
// buttons they drive, the no-cash panel, a five-card level panel and the loading panel.
std::string selection_scene(const SceneSetup& setup);

} // namespace selection_test
