#include "app/render/Textures.h"

#include "app/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace app {

namespace {

constexpr int kSize = 128;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A fixed hash rather than the world's random: textures must not depend on the seed or on what was
// drawn before, and the same name must always give the same pixels.
float hash01(int x, int y, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Smooth value noise on a lattice of `cells` per side that wraps, so the texture tiles.
float tiled_noise(float u, float v, int cells, int salt) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const auto lattice = [&](int i, int j) {
        return hash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, salt);
    };
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * sx;
    const float bottom = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

Rgb checker(float u, float v) {
    const int cu = static_cast<int>(u * 8.0f), cv = static_cast<int>(v * 8.0f);
    return ((cu + cv) % 2 == 0) ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.3f, 0.3f, 0.3f};
}

Rgb stripes(float u, float) {
    return (static_cast<int>(u * 8.0f) % 2 == 0) ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.45f, 0.45f, 0.45f};
}

Rgb grass(float u, float v) {
    const float blades = tiled_noise(u, v, 64, 1) * 0.6f + tiled_noise(u, v, 16, 2) * 0.4f;
    // Mown bands, as on a pitch.
    const float band = (static_cast<int>(v * 4.0f) % 2 == 0) ? 1.0f : 0.88f;
    const Rgb c = mix(Rgb{0.18f, 0.42f, 0.14f}, Rgb{0.36f, 0.68f, 0.26f}, blades);
    return {c.r * band, c.g * band, c.b * band};
}

Rgb wood(float u, float v) {
    // Grain runs along u; the rings wobble with low-frequency noise.
    const float warp = tiled_noise(u, v, 4, 3) * 2.0f;
    const float rings = 0.5f + 0.5f * std::sin((v * 12.0f + warp) * 2.0f * 3.1415927f);
    const float grain = tiled_noise(u, v, 32, 4) * 0.25f;
    return mix(Rgb{0.42f, 0.25f, 0.12f}, Rgb{0.68f, 0.47f, 0.27f},
               std::clamp(rings * 0.75f + grain, 0.0f, 1.0f));
}

Rgb sky_gradient(float, float v) {
    // v = 0 at the horizon, 1 overhead.
    const float t = std::clamp(v, 0.0f, 1.0f);
    return mix(Rgb{0.86f, 0.92f, 0.98f}, Rgb{0.22f, 0.45f, 0.85f}, std::pow(t, 0.8f));
}

Rgb clouds(float u, float v) {
    // Soft puffs on a clear sky, tiling along u so a backdrop can scroll it forever.
    const float n = tiled_noise(u, v, 6, 5) * 0.65f + tiled_noise(u, v, 18, 6) * 0.35f;
    const float puff = std::clamp((n - 0.45f) * 3.0f, 0.0f, 1.0f);
    return mix(Rgb{0.42f, 0.66f, 0.93f}, Rgb{0.97f, 0.98f, 1.0f}, puff * puff * (3.0f - 2.0f * puff));
}

using Painter = std::function<Rgb(float, float)>;

const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> all = {
        {"checker", checker}, {"stripes", stripes},           {"grass", grass},
        {"wood", wood},       {"sky_gradient", sky_gradient}, {"clouds", clouds},
    };
    return all;
}

std::uint8_t to_byte(float f) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Textures::~Textures() {
    for (auto& [name, texture] : textures_)
        glDeleteTextures(1, &texture);
}

const std::vector<std::string>& Textures::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const auto& [name, painter] : painters())
            out.push_back(name);
        return out;
    }();
    return list;
}

TextureImage Textures::generate(const std::string& name) {
    const auto it = painters().find(name);
    if (it == painters().end()) return {};
    TextureImage image{kSize, kSize, std::vector<std::uint8_t>(static_cast<std::size_t>(kSize * kSize * 4))};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sample at texel centres so a cell boundary never falls on a texel.
            const Rgb c =
                it->second((static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize);
            const std::size_t at = static_cast<std::size_t>(y * kSize + x) * 4;
            image.rgba[at] = to_byte(c.r);
            image.rgba[at + 1] = to_byte(c.g);
            image.rgba[at + 2] = to_byte(c.b);
            image.rgba[at + 3] = 255;
        }
    return image;
}

unsigned int Textures::get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    const TextureImage image = generate(name);
    GLuint texture = 0;
    if (!image.rgba.empty()) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        // A gradient repeated overhead would bleed the horizon into the zenith.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                        name == "sky_gradient" ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Unknown names are remembered as 0 too, so they are looked up once, not every frame.
    textures_.emplace(name, texture);
    return texture;
}

} // namespace app
