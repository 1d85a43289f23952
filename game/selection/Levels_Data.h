#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"

#include <string>
#include <vector>

namespace game {

// A level card's record. The carousel itself goes by the card's lock overlay and always loads the
// one gameplay scene; the scene name and the lock flag are kept for the scene data that sets them.
// `Stars` are the card's star shapes, one per star a level can award: each is drawn filled, and its
// first child, a smaller hollow over it, turns it into an outline while the star is not earned.
class Levels_Data : public engine::Behaviour {
public:
    std::string Scene_String;
    bool Locked = false;
    std::vector<engine::Ref<engine::GameObject>> Stars;

    // Fills the first `earned` stars and outlines the rest.
    void show_stars(int earned);
    static void describe(engine::ClassBuilder<Levels_Data>& c);
};

} // namespace game
