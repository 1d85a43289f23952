#pragma once

namespace app {

// The multisampled colour and depth the 3D scene is drawn into, resolved onto the window's own
// framebuffer afterwards (where the UI then draws, unsampled and crisp). Remade when the size
// changes. Asked for one sample, it is the window's framebuffer itself: a separate target would
// only add a copy. Needs the GL context current from construction to destruction.
class SceneTarget {
public:
    // `samples` per pixel, as many as the driver allows.
    explicit SceneTarget(int samples);
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds it for drawing at this size.
    void bind(int width, int height);
    // Averages each pixel's samples onto the default framebuffer's back buffer. A shader does it: the
    // software rasterizer's own multisample blit runs unvectorised, at many times the cost.
    void resolve() const;
    // What the driver gave, which is not always what was asked: software GL rounds 2 up to 4.
    int samples() const { return samples_; }

private:
    void release();

    unsigned int framebuffer_ = 0;
    unsigned int color_ = 0;
    unsigned int depth_ = 0;
    unsigned int program_ = 0;
    unsigned int empty_array_ = 0;
    int samples_uniform_ = -1;
    int width_ = 0;
    int height_ = 0;
    int wanted_ = 1;
    int samples_ = 0;
};

} // namespace app
