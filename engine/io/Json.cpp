#include "engine/io/Json.h"

#include "engine/core/Error.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace engine {

namespace {
nlohmann::json parse_limited(std::istream& in, const std::string& label) {
    bool too_deep = false;
    const nlohmann::json::parser_callback_t limit = [&too_deep](int depth, nlohmann::json::parse_event_t,
                                                                nlohmann::json&) {
        // Throwing here would leave the parser's own state to unwind; stopping is enough.
        if (depth > kMaxJsonDepth) too_deep = true;
        return !too_deep;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in, limit);
    } catch (const nlohmann::json::parse_error& e) {
        throw EngineError(label + ": not valid JSON: " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double (1e400) is reported as out of range, not as a parse error.
        throw EngineError(label + ": not valid JSON: " + e.what());
    }
    if (too_deep)
        throw EngineError(label + ": arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                          " levels");
    return doc;
}
} // namespace

nlohmann::json read_json_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw EngineError(file.string() + ": cannot be read");
    return parse_limited(in, file.string());
}

nlohmann::json parse_json(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    return parse_limited(in, label);
}

std::optional<int> json_int(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (!j.is_number_integer()) return std::nullopt;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<float> json_float(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    if (!(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(v);
}

} // namespace engine
