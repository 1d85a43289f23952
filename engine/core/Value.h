#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace engine {

class Component;
class GameObject;

// One argument of an operation, as a designer event, a button or the scenario runner passes it.
using Value = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Ref<Component>>;

// How a value reads in scenario output and error messages.
std::string describe_value(const Value& value);

} // namespace engine
