#pragma once

#include "app/render/MeshCache.h"
#include "app/render/Textures.h"
#include "engine/math/Math.h"

#include <set>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class World;
} // namespace engine

namespace app {

// Draws the 3D part of a frame as the main camera sees it: every active mesh renderer lit by one
// directional light, then line renderers and particles as camera-facing ribbons and quads.
// It reads the scene and changes nothing in it. Needs the GL context current from construction
// to destruction.
class SceneRenderer {
public:
    // The fixed sun: from above, in front of and to the left of a scene seen along +z.
    static constexpr engine::Vec3 kTowardsLight{-0.4f, 0.8f, -0.45f};
    static constexpr float kAmbient = 0.45f;
    // What shows when no camera is main.
    static constexpr engine::Vec4 kNoCameraColor{0.12f, 0.12f, 0.12f, 1.0f};

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws into the current framebuffer, `width` x `height` pixels. Sets every GL state
    // it relies on, so whatever drew last (the UI) cannot leak into it.
    void render(engine::World& world, int width, int height);

    // Draw calls of the last frame: what a benchmark reports beside its time.
    int draw_calls() const { return draw_calls_; }

private:
    struct SurfaceUniforms {
        int model, view_projection, normal_matrix, color, texture, use_texture, uv_offset, uv_scale,
            light_direction, ambient;
    };
    struct ColorVertex {
        engine::Vec3 position;
        engine::Vec4 color;
        engine::Vec2 uv;
    };
    struct Transparent {
        const engine::MeshRenderer* renderer;
        float distance;
    };
    struct Frame {
        engine::Vec3 eye;
        engine::Vec3 right;
        engine::Vec3 up;
        glm::mat4 view_projection;
        std::vector<const engine::MeshRenderer*> opaque;
        std::vector<Transparent> transparent;
        std::vector<const engine::LineRenderer*> lines;
        std::vector<const engine::ParticleSystem*> particles;
    };

    void collect(const engine::GameObject& object, Frame& frame) const;
    void draw_mesh(engine::World& world, const engine::MeshRenderer& renderer);
    void draw_colored(const Frame& frame);
    void add_line(const engine::LineRenderer& line, const Frame& frame);
    void add_particles(const engine::ParticleSystem& system, const Frame& frame);
    void report_once(engine::World& world, const std::string& line);

    MeshCache meshes_;
    Textures textures_;
    unsigned int surface_program_ = 0;
    unsigned int color_program_ = 0;
    SurfaceUniforms surface_{};
    int color_view_projection_ = -1;
    int color_round_ = -1;
    unsigned int color_array_ = 0;
    unsigned int color_buffer_ = 0;
    std::vector<ColorVertex> line_vertices_;
    std::vector<ColorVertex> particle_vertices_;
    std::set<std::string> reported_;
    int draw_calls_ = 0;
};

} // namespace app
