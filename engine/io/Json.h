#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

// How deep arrays and objects may nest in a file the game reads. The parser keeps its own stack, but
// what walks a document afterwards recurses, so the limit is set at the door.
inline constexpr int kMaxJsonDepth = 200;

// The document in `file`; throws EngineError naming the file and the path in the document for a
// file that cannot be read, is not JSON, holds a number no double can hold (1e400), or nests deeper
// than kMaxJsonDepth.
nlohmann::json read_json_file(const std::filesystem::path& file);

// The value as an int, when it is an integer inside int's range (4294967301 is not 5).
std::optional<int> json_int(const nlohmann::json& j);
// The value as a float, when it is a number inside float's range.
std::optional<float> json_float(const nlohmann::json& j);

} // namespace engine
