/*
 * Converts colours between packed sRGB, components and linear light, and fits the sky's gradient
 * with them. sky_curve() linearises both end colours, samples their mix encoded as sRGB, and
 * solves for one polynomial per channel. No state is kept between calls.
 */
#include "app/render/Environment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace app::environment {

// 0xFF8000 gives (1, 0.502, 0); bits above the lowest 24 are ignored.
engine::Vec3 srgb(std::uint32_t rgb) {
    return engine::Vec3(static_cast<float>((rgb >> 16) & 0xFFu), static_cast<float>((rgb >> 8) & 0xFFu),
                        static_cast<float>(rgb & 0xFFu)) /
           255.0f;
}

engine::Vec3 to_linear(engine::Vec3 c) {
    engine::Vec3 out;
    for (int i = 0; i < 3; ++i) {
        // The clamp cuts off light above 1, so brighter values do not survive a round trip.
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

std::array<engine::Vec3, kSkyCurveTerms> sky_curve() {
    constexpr int n = kSkyCurveTerms;
    constexpr int kPoints = 256;
    const engine::Vec3 horizon = to_linear(srgb(kHorizon)), zenith = to_linear(srgb(kZenith));
    std::array<engine::Vec3, n> out{};
    for (int channel = 0; channel < 3; ++channel) {
        // Least squares through the normal equations, in doubles: the matrix is small but not well
        // conditioned.
        double a[n][n + 1] = {};
        // Sums over 256 points, both ends included: a[i][j] collects t^(i+j), and the last column
        // collects t^i times the wanted value.
        for (int k = 0; k < kPoints; ++k) {
            const double t = static_cast<double>(k) / (kPoints - 1);
            const float mixed =
                horizon[channel] + (zenith[channel] - horizon[channel]) * static_cast<float>(t);
            const double y = to_srgb(engine::Vec3(mixed))[0];
            double powers[n];
            powers[0] = 1.0;
            for (int i = 1; i < n; ++i)
                powers[i] = powers[i - 1] * t;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j)
                    a[i][j] += powers[i] * powers[j];
                a[i][n] += powers[i] * y;
            }
        }
        for (int i = 0; i < n; ++i) {
            // The largest entry left in the column becomes the pivot, which keeps the division
            // below from magnifying rounding errors.
            int pivot = i;
            for (int r = i + 1; r < n; ++r)
                if (std::abs(a[r][i]) > std::abs(a[pivot][i])) pivot = r;
            for (int c = 0; c <= n; ++c)
                std::swap(a[i][c], a[pivot][c]);
            // Rows above the pivot are cleared as well as those below, so the matrix ends diagonal
            // and each coefficient is a single division.
            for (int r = 0; r < n; ++r) {
                if (r == i) continue;
                const double f = a[r][i] / a[i][i];
                for (int c = i; c <= n; ++c)
                    a[r][c] -= f * a[i][c];
            }
        }
        for (int i = 0; i < n; ++i)
            out[static_cast<std::size_t>(i)][channel] = static_cast<float>(a[i][n] / a[i][i]);
    }
    return out;
}

} // namespace app::environment
