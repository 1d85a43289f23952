/*
 * Draws one frame of a world: render sets up the camera, collect walks the objects into a Frame,
 * and the passes then draw from that Frame alone. With any mesh in the scene the order is shadows,
 * solid surfaces, sky, transparent meshes, then lines and particles; each later pass tests against
 * the depth the solid ones wrote. Meshes are grouped into instanced batches that share one
 * instance buffer and one batches_ list, so a list must be drawn before the next is built. Passes
 * put back the GL state they change, because the following ones count on it.
 */
#include "app/render/SceneRenderer.h"

#include "app/render/Environment.h"
#include "app/render/Frustum.h"
#include "app/render/InstanceData.h"
#include "app/render/ShaderSource.h"
#include "app/render/Shaders.h"
#include "app/render/VertexAttributes.h"
#include "engine/camera/Camera.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "app/render/Gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace app {

namespace {

// Anything at least this opaque is drawn with the solid pass: depth-written, unsorted.
constexpr float kOpaqueAlpha = 0.999f;

// The fallback is static, so its address stays the same: batch compares materials by address, and
// all renderers without a material can therefore share batches.
const engine::Material& material_of(const engine::Renderer& renderer) {
    static const engine::Material plain;
    const auto& material = renderer.shared_material();
    return material ? *material : plain;
}

// Vectors of a millionth or shorter give the fallback, which avoids dividing by zero or blowing up
// rounding noise.
engine::Vec3 safe_normalize(engine::Vec3 v, engine::Vec3 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

// Returning the name lets the constructor's initialiser list create the buffer and pass it on to
// meshes_, so instance_buffer_ has to be initialised before meshes_.
unsigned int make_buffer() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    return buffer;
}

void uniform(int location, engine::Vec3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// The sun's glow reaches about 14 degrees from its centre (where its smoothstep starts, at a cosine
// of 0.97), and a little more for safety.
float glow_reach() {
    return std::acos(0.97f) + 0.02f;
}

// An explicit count passes through unchanged; only kAutomatic is resolved here, to a single sample
// on a software rasterizer, where each extra one costs processor time.
int samples_for(int asked) {
    if (asked != SceneRenderer::kAutomatic) return asked;
    return software_rasterizer() ? 1 : SceneRenderer::kSamples;
}

} // namespace

SceneRenderer::SceneRenderer(int samples)
    : instance_buffer_(make_buffer()), meshes_(instance_buffer_), target_(samples_for(samples)) {
    const auto compile = compile_program;
    const std::string taps =
        "SHADOW_TAPS " + std::to_string(software_rasterizer() ? kSoftwareShadowTaps : kShadowTaps);
    try {
        // v is a set of flag bits, one program for each combination. use_material builds the same
        // index from a material, so a new flag has to be handled in both places.
        for (int v = 0; v < kSurfaceVariants; ++v) {
            const std::string defines =
                taps + ((v & kTextured) ? ",TEXTURED" : "") + ((v & kRimLit) ? ",RIM" : "");
            surfaces_[v].program = compile("surface", with_defines(shader_source::surface_vertex(), defines),
                                           with_defines(shader_source::surface_fragment(), defines));
        }
        shadow_program_ = compile("shadow", shader_source::shadow_vertex(), shader_source::shadow_fragment());
        for (int sun = 0; sun < 2; ++sun)
            skies_[sun].program =
                compile("sky", with_defines(shader_source::sky_vertex(), sun != 0 ? "SUN" : ""),
                        with_defines(shader_source::sky_fragment(), sun != 0 ? "SUN" : ""));
        color_program_ = compile("colour", shader_source::color_vertex(), shader_source::color_fragment());
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so the programs and the
        // instance buffer are freed by hand. A program still at 0 was not reached. Members already
        // built, such as meshes_ and target_, are destroyed by the language.
        for (const SurfaceProgram& surface : surfaces_)
            if (surface.program != 0) glDeleteProgram(surface.program);
        for (unsigned int program : {shadow_program_, skies_[0].program, skies_[1].program})
            if (program != 0) glDeleteProgram(program);
        glDeleteBuffers(1, &instance_buffer_);
        throw;
    }
    for (SurfaceProgram& surface : surfaces_) {
        const auto at = [&surface](const char* name) { return glGetUniformLocation(surface.program, name); };
        // The values are matched to the fields of SurfaceUniforms by position, and all are plain
        // integers, so a changed order would compile and send values to the wrong uniforms. A name
        // that a variant does not use gives -1, which glUniform calls ignore.
        surface.at = {at("u_view_projection"), at("u_light_matrix"), at("u_normal_offset"),
                      at("u_uv_offset"),       at("u_uv_scale"),     at("u_color"),
                      at("u_texture"),         at("u_shadow_map"),   at("u_shadow_texel"),
                      at("u_sun_direction"),   at("u_sun_color"),    at("u_sky_ambient"),
                      at("u_ground_ambient"),  at("u_eye"),          at("u_rim"),
                      at("u_fog_color"),       at("u_fog"),          at("u_shadow_distance"),
                      at("u_key_direction"),   at("u_key_color")};
    }
    shadow_view_projection_ = glGetUniformLocation(shadow_program_, "u_light_view_projection");
    for (SkyProgram& sky : skies_) {
        const auto at = [&sky](const char* name) { return glGetUniformLocation(sky.program, name); };
        sky.view_projection = at("u_view_projection");
        sky.sun_direction = at("u_sun_direction");
        sky.sun_color = at("u_sun_color");
        sky.zenith = at("u_zenith");
        sky.horizon = at("u_horizon");
        sky.curve = at("u_curve");
    }
    color_view_projection_ = glGetUniformLocation(color_program_, "u_view_projection");
    color_round_ = glGetUniformLocation(color_program_, "u_round");

    // Lines and particles share this layout. The attribute pointers remember color_buffer_, so
    // draw_colored only has to refill it each frame.
    glGenVertexArrays(1, &color_array_);
    glBindVertexArray(color_array_);
    glGenBuffers(1, &color_buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, color_buffer_);
    float_attribute(0, 3, sizeof(ColorVertex), offsetof(ColorVertex, position));
    float_attribute(1, 4, sizeof(ColorVertex), offsetof(ColorVertex, color));
    float_attribute(2, 2, sizeof(ColorVertex), offsetof(ColorVertex, uv));
    // The sky's corners never change: only the view turns them.
    dome_ = make_sky_dome();
    glGenVertexArrays(1, &dome_array_);
    glBindVertexArray(dome_array_);
    glGenBuffers(2, dome_buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, dome_buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome_.directions.size() * sizeof(engine::Vec3)),
                 dome_.directions.data(), GL_STATIC_DRAW);
    float_attribute(0, 3, sizeof(engine::Vec3), 0);
    // Unlike the array buffer, the index buffer's binding is part of the vertex array. It gets no
    // data here: draw_sky uploads the visible triangles each frame.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dome_buffers_[1]);
    // The corners can be fixed once because the sun's direction is a constant. The patch takes its
    // size from glow_reach, about 0.266 radians or 15 degrees, which is also what render uses to
    // decide whether it can be seen.
    const std::array<engine::Vec3, 4> patch = sun_patch(environment::kTowardsSun, glow_reach());
    glGenVertexArrays(1, &sun_array_);
    glBindVertexArray(sun_array_);
    glGenBuffers(1, &sun_buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, sun_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(patch)), patch.data(), GL_STATIC_DRAW);
    float_attribute(0, 3, sizeof(engine::Vec3), 0);
    glBindVertexArray(0);

    // The material for draws that have no renderer. Its colour is left unconverted because
    // use_material applies to_linear to the colour of each material it is given.
    land_ = std::make_unique<engine::Material>();
    land_->color = engine::Vec4(environment::srgb(environment::kLandColor), 1.0f);
}

// meshes_ and the other members are destroyed after this body ends, so the GL context has to stay
// current until the whole object is gone.
SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &color_buffer_);
    glDeleteVertexArrays(1, &color_array_);
    glDeleteBuffers(2, dome_buffers_);
    glDeleteVertexArrays(1, &dome_array_);
    glDeleteBuffers(1, &sun_buffer_);
    glDeleteVertexArrays(1, &sun_array_);
    glDeleteBuffers(1, &instance_buffer_);
    for (const SurfaceProgram& surface : surfaces_)
        glDeleteProgram(surface.program);
    glDeleteProgram(shadow_program_);
    for (const SkyProgram& sky : skies_)
        glDeleteProgram(sky.program);
    glDeleteProgram(color_program_);
}

// insert reports true only for a line not yet in the set, so a fault met again in each frame is
// logged once. Lines that differ, for instance by object path, are logged separately.
void SceneRenderer::report_once(engine::World& world, const std::string& line) {
    if (reported_.insert(line).second) world.log().write(line);
}

namespace {

// Rotates first, then moves. Without scale in it the matrix can always be inverted, and collect's
// correction leaves an object's own scale alone.
glm::mat4 rigid(engine::Vec3 position, engine::Quat rotation) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

} // namespace

// Walks the tree depth first and sorts what is enabled into the frame's lists. `drawn` is the
// correction of the nearest body above, or null, and passes down to the children, so parts
// attached to a moving body move with it. An inactive object ends the walk for its whole subtree.
void SceneRenderer::collect(engine::World& world, const engine::GameObject& object, Frame& frame,
                            const engine::PhysicsWorld* physics, const glm::mat4* drawn) {
    if (!object.active_in_scene()) return;
    glm::mat4 own_drawn;
    if (physics != nullptr) {
        engine::Vec3 position;
        engine::Quat rotation;
        if (const auto* body = object.get_component<engine::Rigidbody>();
            body != nullptr && body->enabled() && physics->drawn_pose(*body, position, rotation)) {
            const engine::Transform& stepped = object.transform();
            // A world-space correction from the pose of the last step to the one to be drawn. With
            // no rotation, a body stepped to x = 2 but drawn at 1.9 gives a shift of -0.1, and its
            // child mesh at x = 3 is drawn at 2.9. It replaces an inherited correction instead of
            // multiplying it, since both poses are already in world space. own_drawn outlives the
            // recursion below, so pointing at it is valid.
            own_drawn =
                rigid(position, rotation) * glm::inverse(rigid(stepped.position(), stepped.rotation()));
            drawn = &own_drawn;
        }
    }
    for (const auto& component : object.components()) {
        const engine::Component* c = component.get();
        if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(c)) {
            if (!mesh->enabled()) continue;
            // The address is kept in the Draw for the rest of the frame. That holds because the
            // cache is a std::map, whose entries stay where they are when others are added.
            const GpuMesh& gpu = meshes_.get(mesh->shape());
            if (gpu.index_count == 0) {
                report_once(world, "renderer: " + mesh->game_object().path() +
                                       " has a mesh that cannot be made: " + mesh->mesh.fault());
                continue;
            }
            const engine::Material& material = material_of(*mesh);
            // The mesh is still drawn: use_material finds the same 0 and picks a variant without a
            // texture.
            if (!material.texture.empty() && textures_.get(material.texture) == 0)
                report_once(world, "renderer: no texture named \"" + material.texture + "\"; " +
                                       mesh->game_object().path() + " is drawn in its colour only");
            Draw draw{mesh, &gpu, mesh->transform().world_matrix(), mesh->world_bounds()};
            if (drawn != nullptr) {
                draw.model = *drawn * draw.model;
                draw.bounds.center = engine::Vec3(*drawn * glm::vec4(draw.bounds.center, 1.0f));
            }
            // The distance is what draw_transparent sorts by. It is measured here, to the
            // corrected centre, so frame.eye must be set before the walk starts.
            if (material.color.w < kOpaqueAlpha)
                frame.transparent.push_back({draw, glm::distance(frame.eye, draw.bounds.center)});
            else
                frame.opaque.push_back(draw);
        } else if (const auto* line = dynamic_cast<const engine::LineRenderer*>(c)) {
            if (line->enabled()) frame.lines.push_back(line);
        } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(c)) {
            if (particles->enabled()) frame.particles.push_back(particles);
        }
    }
    for (const auto& child : object.children())
        collect(world, *child, frame, physics, drawn);
}

void SceneRenderer::render(engine::World& world, int width, int height) {
    // Reset before the early return, so a minimised window reports zeros and not the last frame's
    // counts.
    draw_calls_ = meshes_drawn_ = meshes_culled_ = 0;
    if (width <= 0 || height <= 0) return; // a minimised window
    // The UI may leave a clip rectangle or a mask behind, and both would cut the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear obeys the write masks as well: with this one off, the old depth would survive the
    // clear.
    glDepthMask(GL_TRUE);

    const engine::Camera* camera = engine::Camera::main_camera(world);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    glm::mat4 projection(1.0f);
    if (camera != nullptr) {
        try {
            projection = camera->projection_matrix(aspect);
        } catch (const engine::EngineError& e) {
            report_once(world, std::string("renderer: ") + e.what());
            camera = nullptr;
        }
    }
    // Reached without a main camera, or when its projection threw. The window is cleared directly
    // and target_ is not involved.
    if (camera == nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(kNoCameraColor.x, kNoCameraColor.y, kNoCameraColor.z, kNoCameraColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    Frame frame;
    const engine::Transform& eye = camera->transform();
    frame.eye = eye.position();
    frame.right = eye.right();
    frame.up = eye.up();
    // From above the eye and a little to its left, the way a portrait is lit.
    frame.towards_key = glm::normalize(-eye.forward() + 0.7f * eye.up() - 0.35f * eye.right());
    // The finite check has to come first: clamp compares, and every comparison with NaN is false,
    // so NaN would pass through it. Infinity also becomes 0 here, not 1.
    frame.key_light = std::isfinite(camera->key_light) ? std::clamp(camera->key_light, 0.0f, 1.0f) : 0.0f;
    frame.view_projection = projection * camera->view_matrix();
    {
        // Beyond the view's half diagonal and the glow's reach, no pixel sees any of the sun.
        const float half_height = glm::radians(camera->field_of_view) * 0.5f;
        // The tangent of the half diagonal is that of the half height times the square root of 1 +
        // aspect². For 60 degrees at 16:9 that is 0.577 * 2.04 = 1.178, or 49.7 degrees; with the
        // glow's 15.2 the sun counts as in view up to about 65 degrees from straight ahead.
        const float half_diagonal = std::atan(std::tan(half_height) * std::sqrt(1.0f + aspect * aspect));
        // Comparing cosines works only while the reach is under pi, where the cosine keeps
        // falling. From pi on, every direction is within reach, so the test below accepts it
        // outright.
        const float reach = std::abs(half_diagonal) + glow_reach();
        frame.sun_in_view =
            reach >= glm::pi<float>() ||
            glm::dot(eye.forward(), glm::normalize(environment::kTowardsSun)) > std::cos(reach);
    }
    // Bodies are looked up only while one is moving between steps.
    const engine::PhysicsWorld* physics = world.system<engine::PhysicsWorld>();
    if (physics != nullptr && !physics->draws_between_steps()) physics = nullptr;
    for (const auto& root : world.roots())
        collect(world, *root, frame, physics, nullptr);
    // A scene of widgets alone keeps its camera's colour behind them; any mesh makes it a place.
    const bool outdoors = !frame.opaque.empty() || !frame.transparent.empty();
    if (outdoors) {
        // The land reaches to the far plane under the eye, where the fog has long since hidden its edge,
        // and lies just under the ground of the set (or under whatever reaches lower), hiding nothing.
        float lowest = 0.0f;
        for (const Draw& d : frame.opaque)
            lowest = std::min(lowest, d.bounds.min().y);
        for (const Transparent& t : frame.transparent)
            lowest = std::min(lowest, t.draw.bounds.min().y);
        const float reach = 2.0f * std::max(camera->far, 1.0f);
        // Centred under the eye, so the land moves along with the camera. An eye 10 above this
        // point with a far distance of 1000 gives a sky_lowest of -2 * 10 / 1000 = -0.02.
        const engine::Vec3 under(frame.eye.x, lowest - environment::kLandDepth, frame.eye.z);
        // Looking down more steeply than this, a ray meets the land inside half the far distance.
        if (frame.eye.y > under.y)
            frame.sky_lowest = -2.0f * (frame.eye.y - under.y) / std::max(camera->far, 1.0f);
        // The plane's size depends on the far distance alone, so the cache can return the same
        // mesh while that holds; only the matrix follows the eye.
        const GpuMesh& land =
            meshes_.get(engine::Mesh{engine::PrimitiveKind::Plane, engine::Vec3(reach, 0.0f, reach)});
        // The null renderer marks the land: draw_shadows leaves it out and batch gives it land_.
        // It is added after `outdoors` and `lowest` are settled, so it affects neither.
        frame.opaque.push_back({nullptr, &land, glm::translate(glm::mat4(1.0f), under),
                                engine::Bounds{under, engine::Vec3(reach, 0.0f, reach)}});
        draw_shadows(frame, *camera, aspect);
    }

    // Bound only after the shadow pass, which draws to its own map. From here until resolve, all
    // drawing lands in this target.
    target_.bind(width, height);
    const engine::Vec4 clear =
        outdoors ? engine::Vec4(environment::srgb(environment::kHorizon), 1.0f) : camera->clear_color;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    // Outdoors the sky fills every pixel nothing else has, so clearing the colour first would be
    // a whole frame written for nothing.
    glClear(outdoors ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set in full, not assumed: draw_shadows may have returned early or not run at all, and the
    // overlay leaves depth testing and culling off and blending on.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Solid surfaces fill the depth buffer first, the sky takes the pixels left over, and
    // transparent meshes then blend with both.
    if (outdoors) {
        draw_surfaces(frame);
        draw_sky(frame);
        draw_transparent(frame);
    }
    // Runs without any mesh too, so lines and particles alone still show over the camera's clear
    // colour.
    draw_colored(frame);
    target_.resolve();

    glBindVertexArray(0);
    glUseProgram(0);
    // draw_instances changes the winding with each batch, so GL's default is put back for whatever
    // draws next.
    glFrontFace(GL_CCW);
}

// Fits the sun's map to the near part of the camera's view, gathers the casters, and redraws the
// map only when something in it has changed. It has to run before set_frame_uniforms, which reads
// the fitted matrix from shadows_.
void SceneRenderer::draw_shadows(const Frame& frame, const engine::Camera& camera, float aspect) {
    // The camera's view as far as shadows reach, as eight corners in the world.
    const float near = camera.near, far = std::min(camera.far, near + environment::kShadowDistance);
    // A projection of its own, cut off at the shadow distance, so the map's texels are not spread
    // over the whole view to the far plane.
    const glm::mat4 slice = glm::perspective(glm::radians(camera.field_of_view), aspect, near, far);
    const glm::mat4 inverse = glm::inverse(slice * camera.view_matrix());
    engine::Vec3 corners[8];
    // Each bit of i picks a side of one axis in clip space: i = 5 is binary 101, so x = 1, y = -1,
    // z = 1. The inverse matrix takes that corner back to the world, and the division by w undoes
    // the perspective.
    for (int i = 0; i < 8; ++i) {
        const engine::Vec4 p = inverse * engine::Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                      (i & 4) ? 1.0f : -1.0f, 1.0f);
        corners[i] = engine::Vec3(p) / p.w;
    }
    shadows_.fit(corners, environment::kTowardsSun);

    // Casters are tested against the sun's view, not the camera's: an object off screen can still
    // throw a shadow into the picture.
    const Frustum light(shadows_.light_view_projection());
    std::vector<const Draw*> casters;
    // The land only receives: it lies under everything, and its face points at the sun.
    for (const Draw& d : frame.opaque)
        if (d.renderer != nullptr && d.renderer->cast_shadows && light.may_see(d.bounds))
            casters.push_back(&d);
    // Only depth is drawn, so materials are ignored and the same mesh in different materials
    // shares a batch.
    batch(casters, batches_, false);

    // The sun's picture depends on its fit and on what stands where, nothing else; while neither has
    // moved (a player lining up a shot, a result on screen) the last one still holds, and redrawing
    // it is a pass over every caster for nothing.
    shadow_record_.clear();
    const auto record = [this](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::byte*>(data);
        shadow_record_.insert(shadow_record_.end(), bytes, bytes + size);
    };
    record(glm::value_ptr(shadows_.light_view_projection()), sizeof(glm::mat4));
    for (const Batch& b : batches_) {
        const std::size_t count = b.instances.size();
        // A mesh's vertex array names it: the cache keeps every mesh it makes.
        record(&b.mesh->vertex_array, sizeof(b.mesh->vertex_array));
        record(&b.mirrored, sizeof(b.mirrored));
        // The count tells where one batch's instances end and the next batch begins in the flat
        // run of bytes.
        record(&count, sizeof(count));
        record(b.instances.data(), count * sizeof(InstanceData));
    }
    // shadow_drawn_ starts empty while a record holds at least the matrix, so the first call
    // draws. When the last caster leaves, the record shrinks to the matrix and differs again, so
    // the map is redrawn without its shadow.
    if (shadow_record_ == shadow_drawn_) return;
    // Swapping keeps the storage of both vectors for reuse. The old record left in shadow_record_
    // is cleared on the next call.
    std::swap(shadow_record_, shadow_drawn_);

    shadows_.begin();
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(shadow_view_projection_, 1, GL_FALSE,
                       glm::value_ptr(shadows_.light_view_projection()));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Back faces only, pushed a little further: a lit face then never shadows itself.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    // The shadow pass needs depth only. Colour writes must be turned on again below, or the passes
    // after this one would draw nothing visible.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Batch& b : batches_)
        draw_instances(b, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

// Groups draws that can share one instanced call. Batches come out in the order their first member
// appears, which keeps most of the caller's sorting: draws A, B, A give batch A with two
// instances, then batch B with one.
void SceneRenderer::batch(const std::vector<const Draw*>& draws, std::vector<Batch>& out, bool by_material) {
    out.clear();
    batch_index_.clear();
    for (const Draw* d : draws) {
        const engine::Material* material = !by_material             ? nullptr
                                           : d->renderer != nullptr ? &material_of(*d->renderer)
                                                                    : land_.get();
        // A negative determinant means the matrix turns the winding round: a scale of (-1, 1, 1)
        // does, (-1, -1, 1) does not. One call has one winding, so this is part of the key.
        const bool mirrored = glm::determinant(glm::mat3(d->model)) < 0.0f;
        const auto key = std::make_tuple(material, d->mesh, mirrored);
        // out.size() is read before the push, so it is the index the new batch will get. For a
        // known key emplace changes nothing and returns the entry already there.
        auto [it, fresh] = batch_index_.emplace(key, out.size());
        if (fresh) out.push_back({material, d->mesh, mirrored, {}});
        out[it->second].instances.push_back(InstanceData::of(d->model));
    }
}

// Uniform values stay with their program, so setting them once per frame for each variant is
// enough. draw_transparent relies on this and sets only material values, so draw_surfaces has to
// run before it.
void SceneRenderer::set_frame_uniforms(const SurfaceProgram& surface, const Frame& frame) {
    const SurfaceUniforms& u = surface.at;
    glUseProgram(surface.program);
    glUniformMatrix4fv(u.view_projection, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    const glm::mat4 light = shadows_.texture_matrix();
    glUniformMatrix4fv(u.light_matrix, 1, GL_FALSE, glm::value_ptr(light));
    // One and a half shadow texels: if a texel covers 0.04 metres, the offset is 0.06. It follows
    // the fit, since a wider map has coarser texels.
    glUniform1f(u.normal_offset, shadows_.texel_metres() * 1.5f);
    glUniform1f(u.shadow_texel, shadows_.texel());
    glUniform1f(u.shadow_distance, environment::kShadowDistance);
    uniform(u.sun_direction, glm::normalize(environment::kTowardsSun));
    uniform(u.sun_color,
            environment::to_linear(environment::srgb(environment::kSunColor)) * environment::kSunIntensity);
    // The key light borrows the sun's colour, scaled by the camera's 0 to 1 setting; at 0 the
    // colour sent is black and adds no light.
    uniform(u.key_direction, frame.towards_key);
    uniform(u.key_color, environment::to_linear(environment::srgb(environment::kSunColor)) *
                             (environment::kSunIntensity * frame.key_light));
    uniform(u.sky_ambient, environment::to_linear(environment::srgb(environment::kSkyAmbient)) *
                               environment::kAmbientIntensity);
    uniform(u.ground_ambient, environment::to_linear(environment::srgb(environment::kGroundAmbient)) *
                                  environment::kAmbientIntensity);
    uniform(u.eye, frame.eye);
    uniform(u.fog_color, environment::to_linear(environment::srgb(environment::kHorizon)));
    glUniform2f(u.fog, environment::kFogStart, environment::kFogDensity);
    glUniform1i(u.texture, 0);
    glUniform1i(u.shadow_map, 1);
}

void SceneRenderer::draw_surfaces(const Frame& frame) {
    for (const SurfaceProgram& surface : surfaces_)
        set_frame_uniforms(surface, frame);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows_.texture());
    // Unit 0 has to be the active one from here on, because use_material binds its texture to
    // whichever unit is active; otherwise it would replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);

    const Frustum view(frame.view_projection);
    std::vector<const Draw*> visible;
    for (const Draw& d : frame.opaque) {
        if (view.may_see(d.bounds))
            visible.push_back(&d);
        else
            ++meshes_culled_;
    }
    // Small things first: they stand on or in front of big ones (a ring on its target, a lane on
    // its field, anything on the land), so the depth test turns away most of what would be shaded
    // twice. Shading is what a frame costs on software GL. Stable, so equal sizes keep their order.
    std::stable_sort(visible.begin(), visible.end(), [](const Draw* a, const Draw* b) {
        return glm::length(a->bounds.extents()) < glm::length(b->bounds.extents());
    });
    // A batch takes the place of its smallest member, so a large instance of the same mesh and
    // material is drawn early along with it.
    batch(visible, batches_, true);
    for (const Batch& b : batches_) {
        use_material(*b.material);
        draw_instances(b, false);
    }
}

void SceneRenderer::use_material(const engine::Material& material) {
    // A texture name that is not found gives 0, just like an empty name, and both lead to the
    // variant without a texture.
    const unsigned int texture = material.texture.empty() ? 0 : textures_.get(material.texture);
    const SurfaceProgram& surface =
        surfaces_[(texture != 0 ? kTextured : 0) | (material.rim > 0.0f ? kRimLit : 0)];
    const SurfaceUniforms& u = surface.at;
    glUseProgram(surface.program);
    // Lighting is worked out in linear colour, so the three channels are converted; alpha is a
    // coverage and is passed as it is.
    const engine::Vec3 linear = environment::to_linear(engine::Vec3(material.color));
    glUniform4f(u.color, linear.x, linear.y, linear.z, material.color.w);
    glUniform2f(u.uv_offset, material.texture_offset.x, material.texture_offset.y);
    glUniform2f(u.uv_scale, material.texture_scale.x, material.texture_scale.y);
    glUniform1f(u.rim, material.rim);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Draws one batch with a single call, from the camera or from the sun. An ordinary mesh seen by
// the camera has both flags false, so they are equal and clockwise is the front; seen by the sun
// it is counter-clockwise. A mirrored mesh swaps the two.
void SceneRenderer::draw_instances(const Batch& b, bool from_sun) {
    // The camera's view mirrors the engine's +z forward into GL's -z, which turns outward faces
    // clockwise on screen; the sun's view keeps the world's handedness. A mirroring scale on the
    // object turns either back.
    glFrontFace(b.mirrored == from_sun ? GL_CW : GL_CCW);
    // Each mesh's vertex array already reads its instance attributes from this buffer, so new
    // contents are enough and no attribute has to be pointed again. The upload replaces the
    // previous batch's data.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.instances.size() * sizeof(InstanceData)),
                 b.instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(b.mesh->vertex_array);
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++draw_calls_;
    // Shadow draws count as draw calls but not as meshes drawn, or a caster in view would be
    // counted twice. The land is counted here like any other mesh.
    if (!from_sun) meshes_drawn_ += static_cast<int>(b.instances.size());
}

void SceneRenderer::draw_transparent(const Frame& frame) {
    if (frame.transparent.empty()) return;
    const Frustum view(frame.view_projection);
    std::vector<const Transparent*> sorted;
    for (const Transparent& t : frame.transparent) {
        if (view.may_see(t.draw.bounds))
            sorted.push_back(&t);
        else
            ++meshes_culled_;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Transparent* a, const Transparent* b) { return a->distance > b->distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid things hide what is behind them, but a transparent surface
    // writes none and cannot block another one drawn after it.
    glDepthMask(GL_FALSE);
    // Back to front, one at a time: order matters more than the calls saved.
    for (const Transparent* t : sorted) {
        // A batch of one, which overwrites batches_ each time; it is drawn before the next turn of
        // the loop.
        batch({&t->draw}, batches_, true);
        use_material(*batches_.front().material);
        draw_instances(batches_.front(), false);
    }
    // draw_colored needs this on again, since its lines write depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::draw_sky(const Frame& frame) {
    // Drawn last of the solid things, only where nothing else is: the depth test turns away the
    // covered pixels before the (nearly free) shading.
    glDepthFunc(GL_LEQUAL);
    // The sky leaves no depth behind, so transparent meshes, lines and particles drawn later are
    // not compared with it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const SkyProgram& dome = skies_[0];
    glUseProgram(dome.program);
    glUniformMatrix4fv(dome.view_projection, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    // Worked out at the first call and kept, since the sky's constants do not change while the
    // program runs.
    static const std::array<engine::Vec3, environment::kSkyCurveTerms> curve = environment::sky_curve();
    glUniform3fv(dome.curve, environment::kSkyCurveTerms, glm::value_ptr(curve[0]));
    // Only what may show of it: on a software rasterizer every triangle costs, even one behind the eye.
    visible_sky(dome_, frame.view_projection, frame.sky_lowest, dome_indices_);
    if (!dome_indices_.empty()) {
        // This must come before the upload: the index buffer belongs to the bound vertex array, so
        // glBufferData would otherwise overwrite the indices of whichever one was bound.
        glBindVertexArray(dome_array_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(dome_indices_.size() * sizeof(unsigned int)),
                     dome_indices_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(dome_indices_.size()), GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
    }
    if (frame.sun_in_view) {
        // The sun and its glow are worked out per pixel, but only over the patch that holds them,
        // drawn over the dome; past the patch's edge the glow is nothing.
        const SkyProgram& sun = skies_[1];
        glUseProgram(sun.program);
        glUniformMatrix4fv(sun.view_projection, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
        uniform(sun.sun_direction, glm::normalize(environment::kTowardsSun));
        uniform(sun.sun_color, environment::to_linear(environment::srgb(environment::kSunColor)));
        // Blending is off here, so the patch replaces the dome's pixels instead of adding to them.
        // It therefore gets the sky's colours along with the sun's.
        uniform(sun.zenith, environment::to_linear(environment::srgb(environment::kZenith)));
        uniform(sun.horizon, environment::to_linear(environment::srgb(environment::kHorizon)));
        glBindVertexArray(sun_array_);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ++draw_calls_;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Appends one ribbon to line_vertices_, two triangles per segment, turned towards the eye. Fewer
// than two points or a zero width add nothing; a negative width counts as its absolute value.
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
        // The first point has no incoming direction and the last no outgoing one, so theirs stay
        // zero. Two points in the same place also give zero, and the neighbouring segment then
        // decides the tangent.
        const engine::Vec3 in =
            i > 0 ? safe_normalize(points[i] - points[i - 1], engine::Vec3(0.0f)) : engine::Vec3(0.0f);
        const engine::Vec3 out = i + 1 < points.size()
                                     ? safe_normalize(points[i + 1] - points[i], engine::Vec3(0.0f))
                                     : engine::Vec3(0.0f);
        // The sum points midway between both segments at a bend. Its length does not matter, as
        // the side is normalised afterwards.
        const engine::Vec3 tangent = in + out;
        // This is zero when the line runs straight at the eye or doubles back on itself. The
        // previous point's side is then used again, or the camera's up at the first point, so the
        // ribbon keeps its width.
        const engine::Vec3 side = glm::cross(tangent, frame.eye - points[i]);
        previous_side = safe_normalize(side, previous_side);
        sides[i] = previous_side * half;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Runs from 0 to 1 along the whole line by point number, not by length: three points get
        // 0, 0.5 and 1. There are at least two points, so the divisor is not zero.
        const float u0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
        const ColorVertex a{points[i] - sides[i], color, {u0, 0.0f}};
        const ColorVertex b{points[i] + sides[i], color, {u0, 1.0f}};
        const ColorVertex c{points[i + 1] - sides[i + 1], color, {u1, 0.0f}};
        const ColorVertex d{points[i + 1] + sides[i + 1], color, {u1, 1.0f}};
        // Both triangles share the diagonal from a to d. The next segment starts with the same
        // offsets this one ends with, so no gap opens at a bend.
        line_vertices_.insert(line_vertices_.end(), {a, b, d, a, d, c});
    }
}

void SceneRenderer::add_particles(const engine::ParticleSystem& system, const Frame& frame) {
    for (const engine::Particle& p : system.particles()) {
        const float half = std::abs(p.size) * 0.5f;
        if (half <= 0.0f) continue;
        // The share of life left, which fades the alpha: at age 1.5 of 2 it is 0.25, so an alpha
        // of 0.8 becomes 0.2. A lifetime of zero or less skips the division and does not fade.
        const float life = p.lifetime > 0.0f ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const engine::Vec4 color(p.color.x, p.color.y, p.color.z, p.color.w * life);
        // The camera's own axes span the quad, so it lies parallel to the screen wherever the
        // particle is.
        const engine::Vec3 r = frame.right * half, u = frame.up * half;
        const ColorVertex a{p.position - r - u, color, {0.0f, 0.0f}};
        const ColorVertex b{p.position + r - u, color, {1.0f, 0.0f}};
        const ColorVertex c{p.position + r + u, color, {1.0f, 1.0f}};
        const ColorVertex d{p.position - r + u, color, {0.0f, 1.0f}};
        particle_vertices_.insert(particle_vertices_.end(), {a, b, c, a, c, d});
    }
}

void SceneRenderer::draw_colored(const Frame& frame) {
    // Clearing keeps the vectors' storage, so a scene of steady size stops allocating after a few
    // frames.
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
        // Lines and particles pass through the same buffer in turn. GL keeps the order of
        // commands, so the second upload does not disturb the first draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++draw_calls_;
    };
    // Lines go first and write depth, so particles behind a line are hidden by it.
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
