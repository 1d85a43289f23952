#pragma once

#include "engine/math/Math.h"

#include <array>
#include <cstdint>

namespace app {

// The one outdoor light every 3D scene is seen in: a warm sun from high at the front left, a sky
// above and the ground below lighting what the sun does not reach, fog into the horizon's colour.
// Colours are written as the sRGB a designer picks; the renderer lights in linear values.
namespace environment {

constexpr engine::Vec3 kTowardsSun{-0.4f, 0.8f, -0.45f};
constexpr std::uint32_t kSunColor = 0xFFF1D6;
constexpr float kSunIntensity = 1.2f;
constexpr std::uint32_t kSkyAmbient = 0x9CC8F0;
constexpr std::uint32_t kGroundAmbient = 0x6B5A45;
constexpr float kAmbientIntensity = 0.7f;
constexpr std::uint32_t kZenith = 0x3E8EDE;
constexpr std::uint32_t kHorizon = 0xCFE8F7; // also the fog's colour
// Fog starts clear of the play area and has swallowed everything well before the far plane.
constexpr float kFogStart = 30.0f;
constexpr float kFogDensity = 0.0125f;
// The land around every set, a little below its ground so the set's own ground always shows on top.
constexpr std::uint32_t kLandColor = 0x5E9E45;
constexpr float kLandDepth = 0.02f;
// How far from the eye shadows are drawn: the play area and what frames it.
constexpr float kShadowDistance = 35.0f;

// 0xRRGGBB as sRGB components in [0, 1].
engine::Vec3 srgb(std::uint32_t rgb);
// The exact sRGB transfer curve, both ways.
engine::Vec3 to_linear(engine::Vec3 srgb);
engine::Vec3 to_srgb(engine::Vec3 linear);

// The sky's gradient from the horizon (t = 0) to the zenith (t = 1), mixed in linear light and then
// encoded as sRGB, as the coefficients of a polynomial in t (the constant first) that stays within
// one step in 255 of it: a pixel evaluates that for a fraction of the curve's cost.
constexpr int kSkyCurveTerms = 6;
std::array<engine::Vec3, kSkyCurveTerms> sky_curve();

} // namespace environment

} // namespace app
