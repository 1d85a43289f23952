#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace app_test {

// A PNG read back as RGBA rows, top row first; empty (0 × 0) when the file cannot be read.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<int, 3> at(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 4);
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

PngImage read_png(const std::filesystem::path& file);

} // namespace app_test
