#pragma once

#include "engine/core/Behaviour.h"
#include "engine/media/Material.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Renderer;
template <class T> class ClassBuilder;
} // namespace engine

namespace game {

// Dresses an articulated character in the skin its carousel record chooses. The record (on the
// same item) puts its skin, or the lock look, on one renderer of the item, its ItemMesh; the
// model's shirt follows whatever that renderer wears, and the lock look turns the whole model into
// a dark silhouette. The renderer that carries the choice is never drawn itself: the model shows it.
// The model is named, not referenced, so a copy of the item dresses its own model.
class Outfit : public engine::Behaviour {
public:
    std::string Model = "Model"; // the item's child that holds the model
    std::string Shirt =
        "Hips/Spine/Shape"; // a shirt part in the model: every part wearing its material follows
    std::shared_ptr<engine::Material> Lock;

    void on_start() override;
    void late_update() override;
    static void describe(engine::ClassBuilder<Outfit>& c);

private:
    void dress(const std::shared_ptr<engine::Material>& skin);

    struct Part {
        engine::Ref<engine::Renderer> renderer;
        std::shared_ptr<engine::Material> own; // as the model was made
        bool shirt = false;
    };
    engine::Ref<engine::Renderer> skin_;
    std::vector<Part> parts_;
    std::shared_ptr<engine::Material> worn_;
};

} // namespace game
