#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Raised when game code misuses the engine (an empty reference, an index out of range, a bad scene
// file). The per-callback guard turns it into one log line, so a fault never becomes undefined
// behaviour and never stops the frame.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& what) : std::runtime_error(what) {}
};

// Checked element access: the one way game code indexes arrays wired in scenes.
template <class Container> auto& at(Container& items, long long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw EngineError("index " + std::to_string(index) + " is out of range for " +
                          std::to_string(items.size()) + " items");
    return items[static_cast<std::size_t>(index)];
}

} // namespace engine
