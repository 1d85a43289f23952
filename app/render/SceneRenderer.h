#pragma once

#include "app/render/MeshCache.h"
#include "app/render/SceneTarget.h"
#include "app/render/ShadowMap.h"
#include "app/render/SkyDome.h"
#include "app/render/Textures.h"
#include "engine/math/Math.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class PhysicsWorld;
struct Material;
class World;
} // namespace engine

namespace app {

struct InstanceData;

// Draws the 3D part of a frame as the main camera sees it, multisampled on a GPU, in the game's one outdoor
// light: a shadow map from the sun, sky and ground ambient, fog into the horizon, the sky dome and the
// land around the set behind it all; then line renderers and particles as camera-facing ribbons and
// quads. Opaque meshes outside the view are skipped and the rest drawn instanced, one call per material
// and mesh. A scene without meshes (a menu) shows its camera's clear colour instead of a sky.
// It reads the scene and changes nothing in it. Needs the GL context current from construction
// to destruction.
class SceneRenderer {
public:
    // What shows when no camera is main.
    static constexpr engine::Vec4 kNoCameraColor{0.12f, 0.12f, 0.12f, 1.0f};

    // Multisampling the game draws with on a GPU. Software GL pays for every sample in full (four take
    // three times as long as one there), so by default it draws one, straight into the window; a
    // benchmark can ask for a count on any GL.
    static constexpr int kSamples = 4;
    static constexpr int kAutomatic = 0;
    // Filtered lookups that soften a shadow's edge; each is most of a pixel's cost on software GL.
    static constexpr int kShadowTaps = 4;
    static constexpr int kSoftwareShadowTaps = 1;

    explicit SceneRenderer(int samples = kAutomatic);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the current window's framebuffer, `width` x `height` pixels. Sets every GL state it
    // relies on, so whatever drew last (the UI) cannot leak into it.
    void render(engine::World& world, int width, int height);

    // Of the last frame: what a benchmark reports beside its time.
    int draw_calls() const { return draw_calls_; }
    int meshes_drawn() const { return meshes_drawn_; }
    int meshes_culled() const { return meshes_culled_; }
    int samples() const { return target_.samples(); }

private:
    struct SurfaceUniforms {
        int view_projection, light_matrix, normal_offset, uv_offset, uv_scale, color, texture, shadow_map,
            shadow_texel, sun_direction, sun_color, sky_ambient, ground_ambient, eye, rim, fog_color, fog,
            shadow_distance, key_direction, key_color;
    };
    // The surface shader with only what a material uses: textured or not, rim-lit or not.
    struct SurfaceProgram {
        unsigned int program = 0;
        SurfaceUniforms at{};
    };
    static constexpr int kTextured = 1, kRimLit = 2, kSurfaceVariants = 4;
    // The dome's gradient, and the patch round the sun with its glow for when that is in view.
    struct SkyProgram {
        unsigned int program = 0;
        int view_projection = -1, sun_direction = -1, sun_color = -1, zenith = -1, horizon = -1, curve = -1;
    };
    struct ColorVertex {
        engine::Vec3 position;
        engine::Vec4 color;
        engine::Vec2 uv;
    };
    // Everything drawn with one material and one mesh the same way round, in one call.
    struct Batch {
        const engine::Material* material;
        const GpuMesh* mesh;
        bool mirrored;
        std::vector<InstanceData> instances;
    };
    struct Draw {
        const engine::MeshRenderer* renderer;
        const GpuMesh* mesh;
        glm::mat4 model;
        engine::Bounds bounds;
    };
    struct Transparent {
        Draw draw;
        float distance;
    };
    struct Frame {
        engine::Vec3 eye;
        engine::Vec3 right;
        engine::Vec3 up;
        engine::Vec3 towards_key; // the key light's direction, toward the light
        float key_light = 0.0f;   // its share of the sun
        glm::mat4 view_projection;
        bool sun_in_view = true;
        // Below this height a direction from the eye meets the land well inside the far plane.
        float sky_lowest = -2.0f;
        std::vector<Draw> opaque;
        std::vector<Transparent> transparent;
        std::vector<const engine::LineRenderer*> lines;
        std::vector<const engine::ParticleSystem*> particles;
    };

    // `drawn` moves what is under a physics body from where the last step left it to where the body
    // is drawn between steps; null when nothing above is moving so.
    void collect(engine::World& world, const engine::GameObject& object, Frame& frame,
                 const engine::PhysicsWorld* physics, const glm::mat4* drawn);
    void draw_shadows(const Frame& frame, const engine::Camera& camera, float aspect);
    void draw_surfaces(const Frame& frame);
    void draw_sky(const Frame& frame);
    void draw_transparent(const Frame& frame);
    // Groups the draws by mesh (and material, for the camera: the sun sees only depth), in the order
    // first met, so the picture never depends on where things happen to lie in memory.
    void batch(const std::vector<const Draw*>& draws, std::vector<Batch>& out, bool by_material);
    void set_frame_uniforms(const SurfaceProgram& surface, const Frame& frame);
    void use_material(const engine::Material& material);
    void draw_instances(const Batch& batch, bool from_sun);
    void draw_colored(const Frame& frame);
    void add_line(const engine::LineRenderer& line, const Frame& frame);
    void add_particles(const engine::ParticleSystem& system, const Frame& frame);
    void report_once(engine::World& world, const std::string& line);

    unsigned int instance_buffer_ = 0;
    MeshCache meshes_;
    Textures textures_;
    ShadowMap shadows_;
    SceneTarget target_;
    SurfaceProgram surfaces_[kSurfaceVariants];
    unsigned int shadow_program_ = 0;
    SkyProgram skies_[2]; // the dome, the sun's patch
    unsigned int color_program_ = 0;
    int shadow_view_projection_ = -1;
    int color_view_projection_ = -1;
    int color_round_ = -1;
    unsigned int color_array_ = 0;
    unsigned int color_buffer_ = 0;
    unsigned int dome_array_ = 0;
    unsigned int dome_buffers_[2] = {}; // directions, this frame's indices
    SkyDome dome_;
    std::vector<unsigned int> dome_indices_;
    unsigned int sun_array_ = 0;
    unsigned int sun_buffer_ = 0;
    std::vector<ColorVertex> line_vertices_;
    std::vector<ColorVertex> particle_vertices_;
    std::vector<Batch> batches_;
    // What the shadow map was last drawn from (the sun's fit, then each caster batch), and this
    // frame's, as bytes compared whole.
    std::vector<std::byte> shadow_drawn_;
    std::vector<std::byte> shadow_record_;
    std::map<std::tuple<const engine::Material*, const GpuMesh*, bool>, std::size_t> batch_index_;
    std::set<std::string> reported_;
    std::unique_ptr<engine::Material> land_;
    int draw_calls_ = 0;
    int meshes_drawn_ = 0;
    int meshes_culled_ = 0;
};

} // namespace app
