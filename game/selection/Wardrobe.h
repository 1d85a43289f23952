#pragma once

#include "engine/core/Behaviour.h"
#include "engine/media/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class ClassBuilder;
} // namespace engine

namespace game {

// Dresses a character model outside the carousel (in the levels) in the skin the player chose for
// it on the carousel. `Materials` are that character's skins in the carousel record's order, since
// the stored choice is an index into them; the shirt is every part of the model wearing the
// material of the part at `Shirt`.
class Wardrobe : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Character;
    std::vector<std::shared_ptr<engine::Material>> Materials;
    std::string Shirt = "Hips/Spine/Shape";

    void on_start() override;
    static void describe(engine::ClassBuilder<Wardrobe>& c);
};

} // namespace game
