#pragma once

#include "engine/math/Math.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

namespace support {

// Each component within `tolerance`; a failure prints both vectors.
inline testing::AssertionResult near(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
    const engine::Vec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

} // namespace support
