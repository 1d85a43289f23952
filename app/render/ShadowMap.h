#pragma once

#include "engine/math/Math.h"

namespace app {

// The sun's depth picture of the play area. Its box is fitted round the part of the camera's view
// nearer than a shadow distance, as a sphere so turning the camera does not resize it, and moved in
// whole texels so shadow edges stay put while the camera moves. Needs the GL context current from
// construction to destruction.
class ShadowMap {
public:
    static constexpr int kSize = 1024;

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // `corners` are the eight corners of the view to cover, in world space.
    void fit(const engine::Vec3 (&corners)[8], engine::Vec3 towards_sun);
    // Binds the depth target and clears it; the caller draws the casters, then restores its own target.
    void begin() const;

    const glm::mat4& light_view_projection() const { return view_projection_; }
    // World space to the map's texture coordinates and depth, all in [0, 1].
    glm::mat4 texture_matrix() const;
    // One texel across, in the map's texture coordinates and in metres.
    float texel() const { return 1.0f / static_cast<float>(kSize); }
    float texel_metres() const { return texel_metres_; }
    unsigned int texture() const { return texture_; }

private:
    unsigned int framebuffer_ = 0;
    unsigned int texture_ = 0;
    glm::mat4 view_projection_{1.0f};
    float texel_metres_ = 0.0f;
};

} // namespace app
