/*
 * Draws a level card's star rating by toggling the cover over each star.
 */
#include "game/selection/Levels_Data.h"

#include "engine/core/GameObject.h"

namespace game {

void Levels_Data::show_stars(int earned) {
    for (std::size_t k = 0; k < Stars.size(); ++k) {
        engine::GameObject& star = *Stars[k];
        // With 2 earned of 3, the covers of stars 0 and 1 go off and star 2 keeps its own.
        if (star.child_count() > 0) star.child(0).set_active(static_cast<int>(k) >= earned);
    }
}

void Levels_Data::describe(engine::ClassBuilder<Levels_Data>& c) {
    c.field("Scene_String", &Levels_Data::Scene_String)
        .field("Locked", &Levels_Data::Locked)
        .field("Stars", &Levels_Data::Stars);
}

} // namespace game
