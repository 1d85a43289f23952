#include "engine/camera/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/ClassBuilder.h"

#include <string>

namespace engine {

void CameraBrain::set_default_blend(float seconds) {
    if (!(seconds >= 0.0f))
        throw EngineError(game_object().path() + " CameraBrain: a blend cannot take " +
                          std::to_string(seconds) + " seconds");
    default_blend = seconds;
}

void CameraBrain::describe(ClassBuilder<CameraBrain>& c) {
    c.field("default_blend", &CameraBrain::default_blend);
}

} // namespace engine
