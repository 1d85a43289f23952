/*
 * Owns the GL objects for an offscreen scene and averages them down to the window. A frame calls
 * bind, draws, then calls resolve. While framebuffer_ is 0 the drawing goes straight to the window
 * and resolve returns at once, so that one field carries the choice from bind to resolve. The
 * browser build has only the direct path.
 */
#include "app/render/SceneTarget.h"

#include "app/render/ShaderSource.h"
#include "app/render/Shaders.h"

#include "app/render/Gl.h"

#include <algorithm>

namespace app {

#ifdef __EMSCRIPTEN__

// WebGL 2 has no multisampled textures to resolve by shader; the page's own framebuffer is
// antialiased by the browser instead, and the scene draws straight into it.
SceneTarget::SceneTarget(int /*samples*/) {}
SceneTarget::~SceneTarget() = default;
void SceneTarget::release() {}

// Reports one sample whatever antialiasing the browser applies, since none of it is done here.
void SceneTarget::bind(int width, int height) {
    samples_ = 1;
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void SceneTarget::resolve() const {}

#else

// The resolve draw reads no vertex attributes, but a core profile still refuses to draw without a
// vertex array bound, hence the empty one.
SceneTarget::SceneTarget(int samples) : wanted_(samples) {
    program_ = compile_program("resolve", shader_source::resolve_vertex(), shader_source::resolve_fragment());
    samples_uniform_ = glGetUniformLocation(program_, "u_samples");
    glGenVertexArrays(1, &empty_array_);
}

SceneTarget::~SceneTarget() {
    release();
    glDeleteVertexArrays(1, &empty_array_);
    glDeleteProgram(program_);
}

// GL ignores the name 0 in these deletes, so this may run before the first bind or twice in a row.
// Zeroing the names makes the next multisampled bind build everything again.
void SceneTarget::release() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

void SceneTarget::bind(int width, int height) {
    if (wanted_ <= 1) {
        // A one-sample texture is still a multisampled one to the driver, which may round it up to
        // four and charge for them all; the window's own buffers are the single sample.
        samples_ = 1;
        width_ = width;
        height_ = height;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        return;
    }
    if (framebuffer_ == 0 || width != width_ || height != height_) {
        release();
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // Asking for 8 where the driver's limit is 4 gives 4.
        samples_ = std::clamp(wanted_, 1, std::max(1, static_cast<int>(most)));
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color_);
        // Fixed sample locations (GL_TRUE) are required for a texture that shares a framebuffer
        // with a renderbuffer.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, width, height, GL_TRUE);
        GLint given = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &given);
        // The depth buffer below is requested with the count the colour texture really got,
        // because a framebuffer whose attachments differ in samples is incomplete.
        if (given > 0) samples_ = given;
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
}

void SceneTarget::resolve() const {
    if (framebuffer_ == 0) return; // drawn straight into the window
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glUniform1i(samples_uniform_, samples_);
    // GL starts a sampler at unit 0 and nothing in this class points u_scene elsewhere, so the
    // texture has to be bound on that unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color_);
    glBindVertexArray(empty_array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    // Only the depth test comes back on; blending and culling stay off for whatever draws next.
    glEnable(GL_DEPTH_TEST);
}

#endif

} // namespace app
