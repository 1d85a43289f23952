#include "app/render/WindowIcon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb kOrange{0.93f, 0.45f, 0.13f};
constexpr Rgb kSeam{0.12f, 0.08f, 0.06f};

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

WindowIcon draw_window_icon(int size) {
    WindowIcon icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size) * 4, 0)};
    const float half = 0.5f * static_cast<float>(size);
    const float radius = half - 1.0f;
    const float seam = std::max(1.0f, static_cast<float>(size) / 28.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres in units of the radius, y up.
            const float u = (static_cast<float>(x) + 0.5f - half) / radius;
            const float v = (half - static_cast<float>(y) - 0.5f) / radius;
            const float d = std::hypot(u, v);
            // A soft rim a pixel wide, so the round edge does not show steps.
            const float cover = std::clamp((1.0f - d) * radius + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            // The seams: the two middle lines and two curves bowing out to the sides.
            const float bow = std::abs(std::abs(u) - (0.55f + 0.3f * v * v));
            const float line = std::min({std::abs(u), std::abs(v), bow}) * radius;
            const bool on_seam = line < 0.5f * seam;
            // Lit from the top left, as the game's sun.
            const float light = 0.8f + 0.25f * (0.6f * (-u) + 0.8f * v) * (1.0f - d * d * 0.5f);
            const Rgb c = on_seam ? kSeam : Rgb{kOrange.r * light, kOrange.g * light, kOrange.b * light};
            std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                          static_cast<std::size_t>(x)) *
                                         4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(cover);
        }
    return icon;
}

void set_window_icon(SDL_Window* window) {
    WindowIcon icon = draw_window_icon(64);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.size, icon.size, 32,
                                                              icon.size * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace app
