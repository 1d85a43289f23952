#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A shader that does not compile or link; the message carries the driver's log.
class ShaderError : public std::runtime_error {
public:
    explicit ShaderError(const std::string& what) : std::runtime_error(what) {}
};

// Compiles and links a program from its two stages (whole texts, as app::shader_source gives them);
// the caller owns the program name.
unsigned int compile_program(const char* label, const std::string& vertex_source,
                             const std::string& fragment_source);

// The source with `#define` lines for `defines` put after its #version line: how one shader is made
// into variants. A software rasterizer runs both sides of every branch, even one on a uniform, so
// what a draw does not use has to be left out of its program rather than switched off.
std::string with_defines(const std::string& source, const std::string& defines);

// Whether the context is a software rasterizer, which pays per pixel for every instruction and sample.
bool software_rasterizer();

} // namespace app
