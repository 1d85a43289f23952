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

// The source with `#define` lines for `defines` put after its #version line: how one shader is made
// into variants. A software rasterizer runs both sides of every branch, even one on a uniform, so
// what a draw does not use has to be left out of its program rather than switched off.
std::string with_defines(const char* source, const std::string& defines);

// Whether the context is a software rasterizer, which pays per pixel for every instruction and sample.
bool software_rasterizer();

// Lit, textured, shadowed and fogged surfaces, drawn instanced; the sun and sky light per vertex. Attributes:
// 0 position, 1 normal, 2 uv, 3-6 the model matrix, 7-9 the normal matrix. Colours arrive linear and leave as
// sRGB. Uniforms: u_view_projection, u_light_matrix (world to shadow-map texture space), u_normal_offset,
// u_uv_offset, u_uv_scale, u_color, u_texture, u_shadow_map, u_shadow_texel, u_sun_direction
// (towards the sun), u_sun_color, u_sky_ambient, u_ground_ambient, u_eye, u_rim, u_fog_color, u_fog
// (start distance, density), u_key_direction and u_key_color (the view's key light on rim-lit characters).
// Variants by define: TEXTURED samples u_texture, RIM adds the rim light, SHADOW_TAPS (1 or 4) is how many
// filtered lookups soften a shadow's edge.
extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;

// Depth only, from the sun. Attributes as the surface's; uniform u_light_view_projection.
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;

// The sky dome on the far plane, drawn over corners given in normalised device coordinates
// (attribute 0): a gradient from the horizon up to the
// zenith and the sun's disc. Uniforms: u_inverse_view_projection, u_eye, u_sun_direction, u_sun_color,
// u_zenith, u_horizon (linear), u_curve (environment::sky_curve()). Defined SUN, it draws the sun and
// its glow; without, only the gradient, from u_curve.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

// Unlit, vertex-coloured geometry already in world space (line ribbons, particle quads).
// Attributes: 0 position, 1 colour, 2 uv. Uniforms: u_view_projection, u_round (soft discs).
extern const char* const kColorVertexShader;
extern const char* const kColorFragmentShader;

} // namespace app
