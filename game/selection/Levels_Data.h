#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

#include <string>

namespace game {

// A level card's record. The carousel itself goes by the card's lock overlay and always loads the
// one gameplay scene; these are kept for the scene data that sets them.
class Levels_Data : public engine::Behaviour {
public:
    std::string Scene_String;
    bool Locked = false;

    static void describe(engine::ClassBuilder<Levels_Data>& c) {
        c.field("Scene_String", &Levels_Data::Scene_String).field("Locked", &Levels_Data::Locked);
    }
};

} // namespace game
