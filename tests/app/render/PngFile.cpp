/*
 * Decodes a PNG file into RGBA bytes, using a static copy of stb_image built for PNG alone.
 */
#include "tests/app/render/PngFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace app_test {

PngImage read_png(const std::filesystem::path& file) {
    PngImage png;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 4);
    if (data == nullptr) return {};
    // Asking for 4 channels above gives four bytes per pixel whatever the file holds; widening
    // first keeps the product out of int.
    png.rgba.assign(data, data + static_cast<std::ptrdiff_t>(png.width) * png.height * 4);
    stbi_image_free(data);
    return png;
}

} // namespace app_test
