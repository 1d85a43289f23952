#include "app/render/SceneRenderer.h"

#include "app/render/Shaders.h"
#include "engine/camera/Camera.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace app {

namespace {

// Anything at least this opaque is drawn with the solid pass: depth-written, unsorted.
constexpr float kOpaqueAlpha = 0.999f;

const engine::Material& material_of(const engine::Renderer& renderer) {
    static const engine::Material plain;
    const auto& material = renderer.shared_material();
    return material ? *material : plain;
}

engine::Vec3 safe_normalize(engine::Vec3 v, engine::Vec3 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

} // namespace

SceneRenderer::SceneRenderer() {
    surface_program_ = compile_program("surface", kSurfaceVertexShader, kSurfaceFragmentShader);
    try {
        color_program_ = compile_program("colour", kColorVertexShader, kColorFragmentShader);
    } catch (...) {
        glDeleteProgram(surface_program_);
        throw;
    }
    const auto at = [this](const char* name) { return glGetUniformLocation(surface_program_, name); };
    surface_ = {at("u_model"),           at("u_view_projection"), at("u_normal_matrix"), at("u_color"),
                at("u_texture"),         at("u_use_texture"),     at("u_uv_offset"),     at("u_uv_scale"),
                at("u_light_direction"), at("u_ambient")};
    color_view_projection_ = glGetUniformLocation(color_program_, "u_view_projection");
    color_round_ = glGetUniformLocation(color_program_, "u_round");

    glGenVertexArrays(1, &color_array_);
    glBindVertexArray(color_array_);
    glGenBuffers(1, &color_buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, color_buffer_);
    const auto attribute = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(ColorVertex, position));
    attribute(1, 4, offsetof(ColorVertex, color));
    attribute(2, 2, offsetof(ColorVertex, uv));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &color_buffer_);
    glDeleteVertexArrays(1, &color_array_);
    glDeleteProgram(surface_program_);
    glDeleteProgram(color_program_);
}

void SceneRenderer::report_once(engine::World& world, const std::string& line) {
    if (reported_.insert(line).second) world.log().write(line);
}

void SceneRenderer::collect(const engine::GameObject& object, Frame& frame) const {
    if (!object.active_in_scene()) return;
    for (const auto& component : object.components()) {
        const engine::Component* c = component.get();
        if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(c)) {
            if (!mesh->enabled()) continue;
            if (material_of(*mesh).color.w < kOpaqueAlpha)
                frame.transparent.push_back({mesh, glm::distance(frame.eye, mesh->world_bounds().center)});
            else
                frame.opaque.push_back(mesh);
        } else if (const auto* line = dynamic_cast<const engine::LineRenderer*>(c)) {
            if (line->enabled()) frame.lines.push_back(line);
        } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(c)) {
            if (particles->enabled()) frame.particles.push_back(particles);
        }
    }
    for (const auto& child : object.children())
        collect(*child, frame);
}

void SceneRenderer::render(engine::World& world, int width, int height) {
    draw_calls_ = 0;
    if (width <= 0 || height <= 0) return; // a minimised window
    glViewport(0, 0, width, height);
    // The UI may leave a clip rectangle or a mask behind, and both would cut the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    const engine::Camera* camera = engine::Camera::main_camera(world);
    glm::mat4 projection(1.0f);
    if (camera != nullptr) {
        try {
            projection = camera->projection_matrix(static_cast<float>(width) / static_cast<float>(height));
        } catch (const engine::EngineError& e) {
            report_once(world, std::string("renderer: ") + e.what());
            camera = nullptr;
        }
    }
    const engine::Vec4 clear = camera != nullptr ? camera->clear_color : kNoCameraColor;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera == nullptr) return;

    Frame frame;
    const engine::Transform& eye = camera->transform();
    frame.eye = eye.position();
    frame.right = eye.right();
    frame.up = eye.up();
    frame.view_projection = projection * camera->view_matrix();
    for (const auto& root : world.roots())
        collect(*root, frame);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    glUseProgram(surface_program_);
    glUniformMatrix4fv(surface_.view_projection, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    const engine::Vec3 light = glm::normalize(kTowardsLight);
    glUniform3f(surface_.light_direction, light.x, light.y, light.z);
    glUniform1f(surface_.ambient, kAmbient);
    glUniform1i(surface_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const engine::MeshRenderer* mesh : frame.opaque)
        draw_mesh(world, *mesh);

    if (!frame.transparent.empty()) {
        std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                         [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Transparent& t : frame.transparent)
            draw_mesh(world, *t.renderer);
        glDepthMask(GL_TRUE);
    }

    draw_colored(frame);

    glBindVertexArray(0);
    glUseProgram(0);
    glFrontFace(GL_CCW);
}

void SceneRenderer::draw_mesh(engine::World& world, const engine::MeshRenderer& renderer) {
    const engine::Material& material = material_of(renderer);
    const GpuMesh& gpu = meshes_.get(renderer.shape());
    if (gpu.index_count == 0) return;

    const glm::mat4 model = renderer.transform().world_matrix();
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(surface_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(surface_.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform4f(surface_.color, material.color.x, material.color.y, material.color.z, material.color.w);
    glUniform2f(surface_.uv_offset, material.texture_offset.x, material.texture_offset.y);
    glUniform2f(surface_.uv_scale, material.texture_scale.x, material.texture_scale.y);

    unsigned int texture = 0;
    if (!material.texture.empty()) {
        texture = textures_.get(material.texture);
        if (texture == 0)
            report_once(world, "renderer: no texture named \"" + material.texture + "\"; " +
                                   renderer.game_object().path() + " is drawn in its colour only");
    }
    glUniform1i(surface_.use_texture, texture != 0 ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);

    // The view mirrors the engine's +z forward into GL's -z, which turns outward faces clockwise on
    // screen; a mirroring scale on the object turns them back.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(gpu.vertex_array);
    glDrawElements(GL_TRIANGLES, gpu.index_count, GL_UNSIGNED_INT, nullptr);
    ++draw_calls_;
}

void SceneRenderer::add_line(const engine::LineRenderer& line, const Frame& frame) {
    const std::vector<engine::Vec3> points = line.world_points();
    if (points.size() < 2) return;
    const engine::Vec4 color = material_of(line).color;
    const float half = std::abs(line.width) * 0.5f;
    if (half <= 0.0f) return;

    // Each point gets a sideways offset across its tangent and the view, so the ribbon shows its
    // full width from wherever the camera looks.
    std::vector<engine::Vec3> sides(points.size());
    engine::Vec3 previous_side = frame.up;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Vec3 in =
            i > 0 ? safe_normalize(points[i] - points[i - 1], engine::Vec3(0.0f)) : engine::Vec3(0.0f);
        const engine::Vec3 out = i + 1 < points.size()
                                     ? safe_normalize(points[i + 1] - points[i], engine::Vec3(0.0f))
                                     : engine::Vec3(0.0f);
        const engine::Vec3 tangent = in + out;
        const engine::Vec3 side = glm::cross(tangent, frame.eye - points[i]);
        previous_side = safe_normalize(side, previous_side);
        sides[i] = previous_side * half;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const float u0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
        const ColorVertex a{points[i] - sides[i], color, {u0, 0.0f}};
        const ColorVertex b{points[i] + sides[i], color, {u0, 1.0f}};
        const ColorVertex c{points[i + 1] - sides[i + 1], color, {u1, 0.0f}};
        const ColorVertex d{points[i + 1] + sides[i + 1], color, {u1, 1.0f}};
        line_vertices_.insert(line_vertices_.end(), {a, b, d, a, d, c});
    }
}

void SceneRenderer::add_particles(const engine::ParticleSystem& system, const Frame& frame) {
    for (const engine::Particle& p : system.particles()) {
        const float half = std::abs(p.size) * 0.5f;
        if (half <= 0.0f) continue;
        const float life = p.lifetime > 0.0f ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const engine::Vec4 color(p.color.x, p.color.y, p.color.z, p.color.w * life);
        const engine::Vec3 r = frame.right * half, u = frame.up * half;
        const ColorVertex a{p.position - r - u, color, {0.0f, 0.0f}};
        const ColorVertex b{p.position + r - u, color, {1.0f, 0.0f}};
        const ColorVertex c{p.position + r + u, color, {1.0f, 1.0f}};
        const ColorVertex d{p.position - r + u, color, {0.0f, 1.0f}};
        particle_vertices_.insert(particle_vertices_.end(), {a, b, c, a, c, d});
    }
}

void SceneRenderer::draw_colored(const Frame& frame) {
    line_vertices_.clear();
    particle_vertices_.clear();
    for (const engine::LineRenderer* line : frame.lines)
        add_line(*line, frame);
    for (const engine::ParticleSystem* system : frame.particles)
        add_particles(*system, frame);
    if (line_vertices_.empty() && particle_vertices_.empty()) return;

    glUseProgram(color_program_);
    glUniformMatrix4fv(color_view_projection_, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    glBindVertexArray(color_array_);
    glBindBuffer(GL_ARRAY_BUFFER, color_buffer_);
    // Ribbons and quads are built facing the camera, so their winding says nothing.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const auto draw = [this](const std::vector<ColorVertex>& vertices) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++draw_calls_;
    };
    if (!line_vertices_.empty()) {
        glUniform1i(color_round_, 0);
        draw(line_vertices_);
    }
    if (!particle_vertices_.empty()) {
        // Particles blend over one another in any order, so they test depth but do not write it.
        glDepthMask(GL_FALSE);
        glUniform1i(color_round_, 1);
        draw(particle_vertices_);
        glDepthMask(GL_TRUE);
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

} // namespace app
