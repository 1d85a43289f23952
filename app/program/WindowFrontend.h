#pragma once

#include "app/audio/AudioMixer.h"
#include "app/program/WindowPlay.h"
#include "app/render/GlContext.h"
#include "app/render/Overlay.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiRenderer.h"

#include <filesystem>
#include <memory>

namespace engine {
class World;
}

namespace app {

class SessionRecorder;

// Everything that lives exactly as long as a window (or a page's canvas), declared in the order it
// is made: the renderers need the context, and the play's input mapper, which reports to the
// recorder, is torn down before it.
class WindowFrontend {
public:
    GlContext context;
    SceneRenderer scene;
    UiRenderer ui;
    Overlay overlay;
    std::unique_ptr<AudioMixer> audio;
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<WindowPlay> play;

    // Throws GlContextError when there is no window or context to be had.
    WindowFrontend(const WindowSettings& window, const std::filesystem::path& font);
    ~WindowFrontend();
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    void size(int& width, int& height) const { context.drawable_size(width, height); }
    // The world as it stands, the UI over it, the focus frame and the fade's black.
    void draw(engine::World& world);
    // While the fade holds the world, the scene that was left shows, darkening.
    void draw_held();
    // After a frame that switched scenes: that frame is the one the fade darkens.
    void keep_frame();

private:
    float black() const;
    void draw_focus(int width, int height);
};

} // namespace app
