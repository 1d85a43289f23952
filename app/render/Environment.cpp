#include "app/render/Environment.h"

#include <algorithm>
#include <cmath>

namespace app::environment {

engine::Vec3 srgb(std::uint32_t rgb) {
    return engine::Vec3(static_cast<float>((rgb >> 16) & 0xFFu), static_cast<float>((rgb >> 8) & 0xFFu),
                        static_cast<float>(rgb & 0xFFu)) /
           255.0f;
}

engine::Vec3 to_linear(engine::Vec3 c) {
    engine::Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const float v = std::clamp(c[i], 0.0f, 1.0f);
        out[i] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    }
    return out;
}

engine::Vec3 to_srgb(engine::Vec3 c) {
    engine::Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const float v = std::clamp(c[i], 0.0f, 1.0f);
        out[i] = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    }
    return out;
}

} // namespace app::environment
