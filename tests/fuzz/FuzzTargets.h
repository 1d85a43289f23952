#pragma once

#include <cstddef>
#include <cstdint>

// Each target takes one input as raw bytes and must come back: a fault the input holds is reported,
// never a crash, an abort, a hang or a sanitizer report. libFuzzer and the seeded driver both call
// these.
namespace fuzz {

// A scene file: read as JSON, then built as the game builds a scene.
int scene_file(const std::uint8_t* data, std::size_t size);
// A scenario script, run line by line against a small world.
int scenario(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
