#pragma once

#include <cstddef>

namespace app {

// Points vertex attribute `index` of the bound vertex array at `count` floats lying `offset` bytes into
// each `stride`-byte record of the bound array buffer. A `divisor` of 1 steps it once per instance
// instead of once per vertex.
void float_attribute(unsigned int index, int count, std::size_t stride, std::size_t offset,
                     unsigned int divisor = 0);

} // namespace app
