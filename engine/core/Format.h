#pragma once

#include "engine/math/Math.h"

#include <string>

namespace engine {

// Numbers in the shortest form that reads back the same: 1, 0.5, 12.25, -0.1.
std::string format_number(float value);
std::string format_number(double value);
std::string format_number(int value);
// "x y z", each as format_number.
std::string format_vec(Vec3 v);
std::string format_color(Vec4 c); // "r,g,b,a"
std::string quote(const std::string& text);
// Parses a whole decimal integer or float; false on anything else.
bool parse_int(const std::string& text, int& out);
bool parse_float(const std::string& text, float& out);

// The same two conversions written with the C library alone, for a standard library without
// floating-point to_chars/from_chars (the browser build's). Always built, so both are tested here.
namespace portable {
std::string shortest_text(float value);
std::string shortest_text(double value);
// A whole decimal number, as from_chars reads it: no leading space or '+', no hex, nothing left over,
// nothing out of range.
bool read_number(const std::string& text, float& out);
bool read_number(const std::string& text, double& out);
} // namespace portable

} // namespace engine
