/*
 * Turns GLSL text into linked GL programs and reports failures as ShaderError, naming the label
 * and carrying the driver's log. compile_program passes each text through compile_stage, then
 * links the two shader objects; info_log reads the log of either kind of object. with_defines only
 * edits text, so it runs before compilation, while the rest needs a current GL context.
 */
#include "app/render/Shaders.h"

#include "app/render/Gl.h"

#include <string>
#include <vector>

namespace app {

namespace {

std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero. An object with no log reports 0, and the
    // one-character buffer then still yields a valid empty string.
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
        // The log belongs to the shader object, so it has to be copied out before the delete.
        const std::string log = info_log(shader, false);
        glDeleteShader(shader);
        throw ShaderError(std::string(label) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader: " + log);
    }
    return shader;
}

} // namespace

unsigned int compile_program(const char* label, const std::string& vertex_source,
                             const std::string& fragment_source) {
    const GLuint vertex = compile_stage(label, GL_VERTEX_SHADER, vertex_source.c_str());
    GLuint fragment = 0;
    try {
        fragment = compile_stage(label, GL_FRAGMENT_SHADER, fragment_source.c_str());
    } catch (...) {
        // A failed fragment stage leaves the vertex shader with no other owner, so it is released
        // before the error travels on.
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it along with the program. Doing this
    // before the status check covers both success and failure.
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

// Splits `defines` at commas, skipping empty items and trimming no spaces: "RIM,SHADOW_TAPS 4"
// becomes "#define RIM" and "#define SHADOW_TAPS 4". A value follows its name after a space, not
// an equals sign.
std::string with_defines(const std::string& source, const std::string& defines) {
    std::string text = source;
    const std::size_t line_end = text.find('\n');
    if (defines.empty() || line_end == std::string::npos) return text;
    std::string lines;
    std::size_t start = 0;
    while (start < defines.size()) {
        std::size_t end = defines.find(',', start);
        if (end == std::string::npos) end = defines.size();
        if (end > start) lines += "#define " + defines.substr(start, end - start) + "\n";
        start = end + 1;
    }
    // GLSL wants #version ahead of other directives, so the defines go in just after the first
    // newline.
    text.insert(line_end + 1, lines);
    return text;
}

bool software_rasterizer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (name == nullptr) return false;
    const std::string renderer = name;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

} // namespace app
