#include "app/render/Shaders.h"

#include <epoxy/gl.h>

#include <vector>

namespace app {

namespace {

std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile_stage(const char* label, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = info_log(shader, false);
        glDeleteShader(shader);
        throw ShaderError(std::string(label) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader: " + log);
    }
    return shader;
}

} // namespace

unsigned int compile_program(const char* label, const char* vertex_source, const char* fragment_source) {
    const GLuint vertex = compile_stage(label, GL_VERTEX_SHADER, vertex_source);
    GLuint fragment = 0;
    try {
        fragment = compile_stage(label, GL_FRAGMENT_SHADER, fragment_source);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = info_log(program, true);
        glDeleteProgram(program);
        throw ShaderError(std::string(label) + " program: " + log);
    }
    return program;
}

const char* const kSurfaceVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
uniform vec2 u_uv_offset;
uniform vec2 u_uv_scale;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv * u_uv_scale + u_uv_offset;
    gl_Position = u_view_projection * u_model * vec4(a_position, 1.0);
}
)";

const char* const kSurfaceFragmentShader = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform bool u_use_texture;
uniform vec3 u_light_direction;
uniform float u_ambient;
out vec4 frag_color;
void main() {
    vec4 albedo = u_color;
    if (u_use_texture) albedo *= texture(u_texture, v_uv);
    // A zero-length normal (a flattened mesh) is lit by ambient alone rather than turning NaN.
    float len = length(v_normal);
    float diffuse = len > 1e-6 ? max(dot(v_normal / len, u_light_direction), 0.0) : 0.0;
    float light = u_ambient + (1.0 - u_ambient) * diffuse;
    frag_color = vec4(albedo.rgb * light, albedo.a);
}
)";

const char* const kColorVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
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
)";

const char* const kColorFragmentShader = R"(#version 330 core
in vec4 v_color;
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
)";

} // namespace app
