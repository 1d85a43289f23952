#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A shader that does not compile or link; the message carries the driver's log.
class ShaderError : public std::runtime_error {
public:
    explicit ShaderError(const std::string& what) : std::runtime_error(what) {}
};

// Compiles and links a GLSL 3.30 core program from its two stages; the caller owns the program name.
unsigned int compile_program(const char* label, const char* vertex_source, const char* fragment_source);

// Lit, textured surfaces. Attributes: 0 position, 1 normal, 2 uv.
// Uniforms: u_model, u_view_projection, u_normal_matrix, u_color, u_texture, u_use_texture,
// u_uv_offset, u_uv_scale, u_light_direction (towards the light), u_ambient.
extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;

// Unlit, vertex-coloured geometry already in world space (line ribbons, particle quads).
// Attributes: 0 position, 1 colour, 2 uv. Uniforms: u_view_projection, u_round (soft discs).
extern const char* const kColorVertexShader;
extern const char* const kColorFragmentShader;

} // namespace app
