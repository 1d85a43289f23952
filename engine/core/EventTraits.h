#pragma once

#include "engine/core/Event.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// An event field as a scene file writes it: a list of calls. Only a file that lists an event field
// needs this; the class builder brings it.
template <> struct FieldTraits<Event> {
    static constexpr const char* name = "event";
    static void load(Event& out, const nlohmann::json& j, LoadContext& ctx);
    static std::string print(const Event& e);
};

} // namespace engine
