/*
 * Hands each input from libFuzzer straight to the scene file target.
 */
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::scene_file(data, size);
}
