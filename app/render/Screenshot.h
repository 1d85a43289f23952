#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class ScreenshotError : public std::runtime_error {
public:
    explicit ScreenshotError(const std::string& what) : std::runtime_error(what) {}
};

// A frame as a picture: RGBA8, the top row first (GL reads the bottom row first; this is flipped).
class Screenshot {
public:
    // Reads the current framebuffer's back buffer. Call it after drawing and before the swap.
    static Screenshot capture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    // x from the left, y from the top; an EngineError outside the picture.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;

    // Throws ScreenshotError when the file cannot be written; what was at the name is then left as it
    // was (a device or a pipe named is written straight, as there is nothing to keep).
    void save_png(const std::filesystem::path& file) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

} // namespace app
