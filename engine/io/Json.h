#pragma once

#include "engine/core/JsonNumbers.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// How deep arrays and objects may nest in a file the game reads. The parser keeps its own stack, but
// what walks a document afterwards recurses, so the limit is set at the door.
inline constexpr int kMaxJsonDepth = 200;

// The document in `file`; throws EngineError naming the file and the path in the document for a
// file that cannot be read, is not JSON, holds a number no double can hold (1e400), or nests deeper
// than kMaxJsonDepth.
nlohmann::json read_json_file(const std::filesystem::path& file);
// The file's bytes; throws EngineError naming a file that cannot be read.
std::string read_text_file(const std::filesystem::path& file);
// The same for a text already in memory; `label` stands for the file in the messages.
nlohmann::json parse_json_text(const std::string& text, const std::string& label);

} // namespace engine
