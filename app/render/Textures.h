#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace app {

// An RGBA8 image, rows from v = 0 upwards (the order GL uploads them in).
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The game's textures are drawn in code, by name, so no image files ship: "checker", "stripes",
// "grass", "wood", "sky_gradient". Each tiles seamlessly under the material's uv scale and offset.
// They are painted in sRGB and sampled as linear values.
// The GPU side needs the GL context current from construction to destruction.
class Textures {
public:
    Textures() = default;
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    static const std::vector<std::string>& names();
    // The pixels of a named texture; an empty image for a name the game does not know.
    static TextureImage generate(const std::string& name);

    // The GL texture for `name`, made on first use; 0 for an unknown name.
    unsigned int get(const std::string& name);

private:
    std::map<std::string, unsigned int> textures_;
};

} // namespace app
