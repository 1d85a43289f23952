#pragma once

#include "engine/core/Behaviour.h"
#include "engine/media/Bounds.h"
#include "engine/media/Material.h"

#include <memory>

namespace engine {

template <class T> class ClassBuilder;

// Anything the renderer draws with a material: code that needs "any renderer" asks for this.
class Renderer : public Behaviour {
public:
    // The material the renderer draws with: as loaded, possibly shared with other renderers (writing
    // it changes them all), or this renderer's own once material() has made it.
    const std::shared_ptr<Material>& shared_material() const { return material_; }
    void set_shared_material(std::shared_ptr<Material> material);
    // This renderer's own material: the first call swaps the shared one for a copy, so what is
    // written here shows on this renderer only.
    Material& material();

    // What it covers in world space.
    virtual Bounds world_bounds() const = 0;

    // Whether it throws a shadow from the sun; off, it is still drawn and still lit.
    bool cast_shadows = true;

    static void describe(ClassBuilder<Renderer>& c);

private:
    std::shared_ptr<Material> material_;
    bool owns_material_ = false;
};

} // namespace engine
