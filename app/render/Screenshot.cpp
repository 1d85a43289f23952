#include "app/render/Screenshot.h"

#include "engine/core/Error.h"

#include "app/render/Gl.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace app {

Screenshot Screenshot::capture(int width, int height) {
    if (width <= 0 || height <= 0)
        throw engine::EngineError("a screenshot needs a positive size, not " + std::to_string(width) + "x" +
                                  std::to_string(height));
    Screenshot shot;
    shot.width_ = width;
    shot.height_ = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    shot.rgba_.resize(bottom_up.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(shot.rgba_.data() + static_cast<std::size_t>(y) * row,
                    bottom_up.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    // The window's alpha is whatever blending left there; a picture of the screen is opaque.
    for (std::size_t i = 3; i < shot.rgba_.size(); i += 4)
        shot.rgba_[i] = 255;
    return shot;
}

std::array<std::uint8_t, 4> Screenshot::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw engine::EngineError("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") is outside the " + std::to_string(width_) + "x" +
                                  std::to_string(height_) + " screenshot");
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

void Screenshot::save_png(const std::filesystem::path& file) const {
    if (rgba_.empty()) throw ScreenshotError("nothing to write to " + file.string());
    if (stbi_write_png(file.string().c_str(), width_, height_, 4, rgba_.data(), width_ * 4) == 0)
        throw ScreenshotError("cannot write " + file.string());
}

} // namespace app
