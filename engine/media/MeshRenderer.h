#pragma once

#include "engine/media/Mesh.h"
#include "engine/media/Renderer.h"

namespace engine {

template <class T> class ClassBuilder;

// Draws a generated mesh at its object's pose.
class MeshRenderer : public Renderer {
public:
    MeshShape mesh;
    Vec3 size{1.0f, 1.0f, 1.0f};

    Mesh shape() const { return {mesh, size}; }
    // The box around all eight corners of the local bounds under the world matrix, so rotation and
    // scale down the hierarchy both count.
    Bounds world_bounds() const override;

    static void describe(ClassBuilder<MeshRenderer>& c);
};

} // namespace engine
