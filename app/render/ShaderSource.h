#pragma once

#include <string>

// Every GLSL text the renderers compile, each stage whole: this build's version line first
// (desktop GLSL 3.30, or GLSL ES 3.00 with its precisions in a browser), then the pieces the
// stages share, then the stage's own text. Pass them to compile_program (with_defines for variants).
namespace app::shader_source {

// Lit, textured, shadowed and fogged surfaces, drawn instanced; the sun and sky light per vertex. Attributes:
// 0 position, 1 normal, 2 uv, 3-6 the model matrix, 7-9 the normal matrix. Colours arrive linear and leave as
// sRGB. Uniforms: u_view_projection, u_light_matrix (world to shadow-map texture space), u_normal_offset,
// u_uv_offset, u_uv_scale, u_color, u_texture, u_shadow_map, u_shadow_texel, u_sun_direction
// (towards the sun), u_sun_color, u_sky_ambient, u_ground_ambient, u_eye, u_rim, u_fog_color, u_fog
// (start distance, density), u_key_direction and u_key_color (the view's key light on rim-lit
// characters). Variants by define: TEXTURED samples u_texture, RIM adds the rim light, SHADOW_TAPS
// (1 or 4) is how many filtered lookups soften a shadow's edge.
const std::string& surface_vertex();
const std::string& surface_fragment();

// Depth only, from the sun. Attributes as the surface's; uniform u_light_view_projection.
const std::string& shadow_vertex();
const std::string& shadow_fragment();

// The sky on the far plane, drawn over directions from the eye (attribute 0); uniform
// u_view_projection. Without defines, the dome's gradient from the horizon up to the zenith, worked
// out per corner from u_curve (environment::sky_curve()). Defined SUN, the patch round the sun: the
// gradient per pixel from u_zenith and u_horizon (linear), with the sun's disc and glow from
// u_sun_direction and u_sun_color.
const std::string& sky_vertex();
const std::string& sky_fragment();

// Unlit, vertex-coloured geometry already in world space (line ribbons, particle quads).
// Attributes: 0 position, 1 colour, 2 uv. Uniforms: u_view_projection, u_round (soft discs).
const std::string& color_vertex();
const std::string& color_fragment();

// The UI's quads in window pixels (y down): attributes 0 position, 1 uv in atlas texels, 2 colour,
// 3 whether the glyph atlas gives the coverage. Uniforms: u_window (its size), u_atlas.
const std::string& ui_vertex();
const std::string& ui_fragment();

// The overlay's quads in window pixels: attributes 0 position, 1 uv. Uniforms: u_window, u_color,
// u_textured, u_texture (the kept frame).
const std::string& overlay_vertex();
const std::string& overlay_fragment();

// A multisampled scene averaged into one sample per pixel over a triangle covering the screen,
// which needs no vertex buffer. Uniforms: u_scene, u_samples.
const std::string& resolve_vertex();
const std::string& resolve_fragment();

} // namespace app::shader_source
