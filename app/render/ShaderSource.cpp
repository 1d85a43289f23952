/*
 * Holds the GLSL text of the shader stages as functions that each join their pieces on the first
 * call and return the same string from then on. Pieces shared by several stages, such as the sRGB
 * curve, the instance attributes and the pixel mapping, are written once and put ahead of the code
 * that uses them. TEXTURED, RIM, SUN and SHADOW_TAPS are tested in the text but not defined in it,
 * so one string serves several variants and the code that compiles it supplies them.
 */
#include "app/render/ShaderSource.h"

#include <initializer_list>

namespace app::shader_source {

namespace {

// The shaders are written once, in desktop GLSL 3.30; WebGL 2 reads the same text as GLSL ES 3.00
// once its version line says so and every type has a precision.
#ifdef __EMSCRIPTEN__
constexpr const char* kVersion = "#version 300 es\n"
                                 "precision highp float;\n"
                                 "precision highp int;\n"
                                 "precision highp sampler2D;\n"
                                 "precision highp sampler2DShadow;\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

// Surfaces and the sky leave through the same curve, so the sky meets the fogged land at the
// horizon in the same colour.
constexpr const char* kSrgb =
    R"(// The sRGB curve to within one step in 255: its linear toe, then a fit in the square root, which
// costs a fraction of the exact curve's power.
vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s = sqrt(c);
    vec3 curve = s * (1.333068613 + 0.189523131 * c) - 0.491108106 * c - 0.029246053;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
)";

// What an instanced mesh brings to every pass that draws it: its corners and each instance's matrix.
constexpr const char* kInstanced = R"(layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
)";

// Window pixels, y down, to clip space: how the UI and the overlay place their quads.
constexpr const char* kWindowToClip = R"(uniform vec2 u_window;
vec4 window_to_clip(vec2 p) {
    return vec4(p.x / u_window.x * 2.0 - 1.0, 1.0 - p.y / u_window.y * 2.0, 0.0, 1.0);
}
)";

// A stage's whole text, put together once.
std::string stage(std::initializer_list<const char*> pieces) {
    // The version line has to open the text: GLSL allows nothing but comments and blank space
    // before it. The pieces follow in the order given, and as GLSL needs a function declared
    // before its use, helpers go first.
    std::string text = kVersion;
    for (const char* piece : pieces)
        text += piece;
    return text;
}

} // namespace

// A matrix attribute takes one location per column, so a_model fills 3 to 6 and a_normal_matrix 7
// to 9; a new attribute must start at 10. The ambient term blends by how far the normal points up:
// n.y of 1 gives the sky's colour, -1 the ground's and 0 an even mix.
const std::string& surface_vertex() {
    // For RIM the normal is passed on without normalising, so a zero one stays zero and the
    // fragment stage can recognise it and leave the rim out instead of dividing by its length.
    static const std::string text = stage({kInstanced, R"(layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in mat3 a_normal_matrix;
uniform mat4 u_view_projection;
uniform mat4 u_light_matrix;
uniform float u_normal_offset;
uniform vec2 u_uv_offset;
uniform vec2 u_uv_scale;
uniform vec3 u_sun_direction;
uniform vec3 u_key_direction;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
out vec3 v_world;
out vec3 v_ambient;
out float v_diffuse;
out float v_key;
out vec3 v_shadow;
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef RIM
out vec3 v_normal;
#endif
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    vec3 normal = a_normal_matrix * a_normal;
    // A zero-length normal (a flattened mesh) is lit by the sky alone rather than turning NaN.
    float len = length(normal);
    vec3 n = len > 1e-6 ? normal / len : vec3(0.0, 1.0, 0.0);
    // The sun and the sky are far off, so their light changes smoothly over a face and is worked out
    // at its corners; only what has edges (shadows) or curves away fast (fog) is left to each pixel.
    v_diffuse = len > 1e-6 ? max(dot(n, u_sun_direction), 0.0) : 0.0;
    v_key = len > 1e-6 ? max(dot(n, u_key_direction), 0.0) : 0.0;
    v_ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
#ifdef TEXTURED
    v_uv = a_uv * u_uv_scale + u_uv_offset;
#endif
#ifdef RIM
    v_normal = normal;
#endif
    // Looking the shadow up a little off the surface keeps a surface from shadowing itself. The sun's
    // projection is orthographic, so its w is 1 and the coordinates interpolate as they are.
    vec3 lifted = world.xyz + (len > 1e-6 ? n : vec3(0.0)) * u_normal_offset;
    v_shadow = (u_light_matrix * vec4(lifted, 1.0)).xyz;
    gl_Position = u_view_projection * world;
}
)"});
    return text;
}

// A point outside the shadow map counts as lit, so the map's border draws no dark edge. The lookup
// is also skipped where the sun's diffuse term is already 0, since shadow could take nothing more
// away. The rim grows with the cube of the turn from the eye: facing it gives 0, a dot product of
// 0.5 gives 0.125 and a grazing edge 1, before scaling by u_rim and the sky ambient.
const std::string& surface_fragment() {
    // In u_fog, x is the distance where fog begins and y its rate. With x = 50 and y = 0.01, a
    // point 150 away has f = 1 and takes 1 - exp(-1), about 63%, of the fog colour; anything
    // nearer than 50 takes none. Fog is mixed in before to_srgb, while the colours are still
    // linear, and alpha passes through untouched by light or fog.
    static const std::string text = stage({kSrgb, R"(in vec3 v_world;
in vec3 v_ambient;
in float v_diffuse;
in float v_key;
in vec3 v_shadow;
#ifdef TEXTURED
in vec2 v_uv;
#endif
#ifdef RIM
in vec3 v_normal;
#endif
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
uniform float u_shadow_distance;
uniform vec3 u_sun_color;
uniform vec3 u_key_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_eye;
uniform float u_rim;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 frag_color;

// Each filtered tap is itself the mean of four depth tests; four of them make a soft edge a few
// texels wide, one a narrow one.
float sunlight(vec3 p) {
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    return texture(u_shadow_map, p);
#else
    float t = u_shadow_texel * 1.25;
    return 0.25 * (texture(u_shadow_map, vec3(p.xy + vec2(-t, -t), p.z)) +
                   texture(u_shadow_map, vec3(p.xy + vec2(t, -t), p.z)) +
                   texture(u_shadow_map, vec3(p.xy + vec2(-t, t), p.z)) +
                   texture(u_shadow_map, vec3(p.xy + vec2(t, t), p.z)));
#endif
}

void main() {
    vec4 albedo = u_color;
#ifdef TEXTURED
    albedo *= texture(u_texture, v_uv);
#endif
    float diffuse = v_diffuse;
    vec3 to_eye = u_eye - v_world;
    float distance = length(to_eye);
    // Beyond the shadowed distance the map holds nothing, and the lookups are what a pixel costs most.
    if (diffuse > 0.0 && distance < u_shadow_distance) diffuse *= sunlight(v_shadow);
    vec3 light = v_ambient + u_sun_color * diffuse;
#ifdef RIM
    // The view's key light is for the characters it looks at; it casts no shadow.
    light += u_key_color * v_key;
#endif
    vec3 color = albedo.rgb * light;
#ifdef RIM
    float len = length(v_normal);
    if (distance > 0.0 && len > 1e-6) {
        // Characters stand out from what is behind them with a light edge where they turn away.
        float edge = 1.0 - max(dot(v_normal / len, to_eye / distance), 0.0);
        color += u_rim * edge * edge * edge * u_sky_ambient;
    }
#endif
    float f = max(distance - u_fog.x, 0.0) * u_fog.y;
    color = mix(color, u_fog_color, 1.0 - exp(-f * f));
    frag_color = vec4(to_srgb(color), albedo.a);
}
)"});
    return text;
}

// Uses the same attribute locations as the surface stage for position and model matrix, so one
// vertex layout fits both passes. The product runs right to left: the instance's matrix places the
// corner in the world, then the light's projects it.
const std::string& shadow_vertex() {
    static const std::string text = stage({kInstanced, R"(uniform mat4 u_light_view_projection;
void main() {
    gl_Position = u_light_view_projection * a_model * vec4(a_position, 1.0);
}
)"});
    return text;
}

// Nothing is written because the depth test stores depth without the shader's help, and depth is
// all a shadow map needs.
const std::string& shadow_fragment() {
    static const std::string text = stage({R"(void main() {}
)"});
    return text;
}

// With w = 0 the matrix's translation drops out. Writing w into z as well makes the depth exactly
// 1 after the divide, the same as a buffer cleared to the far plane, so the depth comparison has
// to accept equal values or the sky vanishes.
const std::string& sky_vertex() {
    // The loop evaluates the polynomial from its highest coefficient down. A direction with y =
    // 0.25 has t = 0.5; at or below the horizon t is 0 and the result is just u_curve[0].
    static const std::string text = stage({R"(layout(location = 0) in vec3 a_direction;
uniform mat4 u_view_projection;
#ifdef SUN
out vec3 v_direction;
#else
uniform vec3 u_curve[6];
out vec3 v_color;
#endif
void main() {
#ifdef SUN
    // The patch's corners lie on a plane, so the direction under each pixel interpolates exactly.
    v_direction = a_direction;
#else
    // Below the horizon the sky is the fog's colour, so distant ground fades into it with no seam.
    // The gradient, already encoded as a polynomial in t, is worked out at the dome's corners.
    float t = sqrt(max(a_direction.y, 0.0));
    vec3 color = u_curve[5];
    for (int i = 4; i >= 0; --i)
        color = color * t + u_curve[i];
    v_color = color;
#endif
    // A direction has no position: only the view's turn moves it. On the far plane, so whatever was
    // drawn stays in front.
    gl_Position = (u_view_projection * vec4(a_direction, 0.0)).xyww;
}
)"});
    return text;
}

// The two variants differ in where encoding happens. The dome's colour arrives already encoded and
// is written as it is, since encoding it again would brighten it. The sun's patch adds light to
// the linear gradient, so it has to encode after the sum.
const std::string& sky_fragment() {
    // The thresholds are cosines of the angle from the sun. The faint glow starts about 14 degrees
    // out (0.97) and grows to the centre; the bright disc fades in between about 1.5 degrees
    // (0.99965) and 1.15 degrees (0.9998).
    static const std::string text = stage({kSrgb, R"(#ifdef SUN
in vec3 v_direction;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
#else
in vec3 v_color;
#endif
out vec4 frag_color;

void main() {
#ifdef SUN
    vec3 direction = normalize(v_direction);
    float t = sqrt(max(direction.y, 0.0));
    vec3 color = mix(u_horizon, u_zenith, t);
    float towards_sun = dot(direction, u_sun_direction);
    color += u_sun_color * (0.3 * smoothstep(0.97, 1.0, towards_sun) + 4.0 * smoothstep(0.99965, 0.9998, towards_sun));
    frag_color = vec4(to_srgb(color), 1.0);
#else
    frag_color = vec4(v_color, 1.0);
#endif
}
)"});
    return text;
}

// Positions are already in world space, so there is no model matrix.
const std::string& color_vertex() {
    static const std::string text = stage({R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_view_projection;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)"});
    return text;
}

// With u_round set, uv from 0 to 1 becomes -1 to 1 around the quad's centre. Alpha is full out to
// a radius of 0.7, half at 0.85 and zero from 1, which cuts off the corners at about 1.41.
// Discarding those pixels keeps them from writing depth as well as colour. The colour is written
// without sRGB encoding, so it has to arrive encoded.
const std::string& color_fragment() {
    static const std::string text = stage({R"(in vec4 v_color;
in vec2 v_uv;
uniform bool u_round;
out vec4 frag_color;
void main() {
    vec4 color = v_color;
    if (u_round) {
        float r = length(v_uv * 2.0 - 1.0);
        color.a *= 1.0 - smoothstep(0.7, 1.0, r);
        if (color.a <= 0.0) discard;
    }
    frag_color = color;
}
)"});
    return text;
}

// In a 1280 x 720 window the pixel (320, 180) lands at (-0.5, 0.5) in clip space. Carrying
// a_textured per vertex lets plain and textured quads share one draw call.
const std::string& ui_vertex() {
    static const std::string text = stage({kWindowToClip, R"(layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_textured;
out vec2 v_uv;
out vec4 v_color;
out float v_textured;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_textured = a_textured;
    gl_Position = window_to_clip(a_position);
}
)"});
    return text;
}

// Here uv counts atlas texels, and dividing by the texture's own size turns them into 0 to 1:
// texel 64 of a 256-wide atlas becomes 0.25. The red channel scales alpha only, so the vertex
// colour alone decides the hue.
const std::string& ui_fragment() {
    static const std::string text = stage({R"(in vec2 v_uv;
in vec4 v_color;
in float v_textured;
uniform sampler2D u_atlas;
out vec4 out_color;
void main() {
    float coverage = 1.0;
    if (v_textured > 0.5) coverage = texture(u_atlas, v_uv / vec2(textureSize(u_atlas, 0))).r;
    out_color = vec4(v_color.rgb, v_color.a * coverage);
}
)"});
    return text;
}

const std::string& overlay_vertex() {
    static const std::string text = stage({kWindowToClip, R"(layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = window_to_clip(a_position);
}
)"});
    return text;
}

// The texture's own alpha is replaced by 1, so opacity comes from u_color alone.
const std::string& overlay_fragment() {
    static const std::string text = stage({R"(in vec2 v_uv;
uniform vec4 u_color;
uniform bool u_textured;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = u_textured ? vec4(texture(u_texture, v_uv).rgb, 1.0) * u_color : u_color;
}
)"});
    return text;
}

// Builds its corners from the vertex number: (-1, -1), (3, -1) and (-1, 3). That one triangle
// covers the whole clip square, and the parts beyond it are clipped away.
const std::string& resolve_vertex() {
    static const std::string text = stage({R"(void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)"});
    return text;
}

// Truncating gl_FragCoord, whose centres lie at .5, gives the texel of the same index, so scene
// and window must match in size. u_samples must not exceed the texture's real count, as fetching a
// sample beyond it is undefined. With four samples, one white and three black average to 0.25.
const std::string& resolve_fragment() {
    static const std::string text = stage({R"(uniform sampler2DMS u_scene;
uniform int u_samples;
out vec4 frag_color;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < u_samples; ++i)
        sum += texelFetch(u_scene, at, i);
    frag_color = sum / float(u_samples);
}
)"});
    return text;
}

} // namespace app::shader_source
