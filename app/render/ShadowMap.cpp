/*
 * Keeps a depth texture rendered from the sun and the matrices that go with it. fit must run
 * before the casters are drawn, since it sets the view_projection_ they are drawn with and
 * texture_matrix later builds on; until then that matrix is the identity. begin then directs
 * drawing into the framebuffer, whose only attachment is the texture.
 */
#include "app/render/ShadowMap.h"

#include "app/render/Gl.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace app {

namespace {

// Casters this far beyond the fitted box towards the sun (a tall stand, a tree) still cast into it.
constexpr float kReach = 60.0f;

} // namespace

ShadowMap::ShadowMap() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering of a compared depth is four tests averaged: the first step of soft edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth test instead of the depth: 1 where the reference is
    // no farther than the stored value, 0 where it is.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so drawing and reading colour are turned off; desktop GL 3.3
    // can otherwise call the framebuffer incomplete.
    const GLenum no_colour = GL_NONE;
    glDrawBuffers(1, &no_colour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

void ShadowMap::fit(const engine::Vec3 (&corners)[8], engine::Vec3 towards_sun) {
    engine::Vec3 centre(0.0f);
    for (const engine::Vec3& c : corners)
        centre += c * 0.125f;
    float radius = 0.0f;
    for (const engine::Vec3& c : corners)
        radius = std::max(radius, glm::distance(c, centre));
    // Whole metres, so rounding in the corners never changes the texel size from frame to frame.
    radius = std::max(1.0f, std::ceil(radius));

    // `towards_sun` may have any length except zero, which cannot be normalised.
    const engine::Vec3 sun = glm::normalize(towards_sun);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // sun switches to the z axis.
    const engine::Vec3 up = std::abs(sun.y) > 0.99f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
    const glm::mat4 rotation = glm::lookAt(engine::Vec3(0.0f), -sun, up);
    engine::Vec3 c = engine::Vec3(rotation * engine::Vec4(centre, 1.0f));
    // With radius 40 a texel is 80 / 1024 = 0.078125 m, and a centre at x = 10.1 snaps down to 129
    // texels, 10.078125. Snapping happens in the sun's axes, because those are the texture's axes.
    texel_metres_ = 2.0f * radius / static_cast<float>(kSize);
    c.x = std::floor(c.x / texel_metres_) * texel_metres_;
    c.y = std::floor(c.y / texel_metres_) * texel_metres_;
    // The light looks down negative z, so the centre lies at distance -c.z. Only the near side is
    // extended by kReach; with c.z = -5 and radius 40 the range is -95 to 45.
    const glm::mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                            -c.z - radius - kReach, -c.z + radius);
    view_projection_ = projection * rotation;
}

// The viewport changes along with the framebuffer, so both need restoring afterwards. The clear
// obeys the depth mask, so depth writes must be on.
void ShadowMap::begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSize, kSize);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Clip coordinates are halved first and then shifted by 0.5, so -1 becomes 0 and 0.5 becomes 0.75.
glm::mat4 ShadowMap::texture_matrix() const {
    const glm::mat4 bias =
        glm::translate(glm::mat4(1.0f), engine::Vec3(0.5f)) * glm::scale(glm::mat4(1.0f), engine::Vec3(0.5f));
    return bias * view_projection_;
}

} // namespace app
