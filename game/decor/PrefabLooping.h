#pragma once

#include "engine/core/Behaviour.h"
#include "engine/io/TemplateAsset.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Spawns a short-lived effect near its object at a fixed interval, drawn once from a range so that
// several spawners in a scene do not fire in step.
class PrefabLooping : public engine::Behaviour {
public:
    engine::Template FXLoop;
    float intervalMin = 0.0f;
    float intervalMax = 0.0f;
    float positionFactor = 0.0f; // the largest offset from the object on each axis
    float killtime = 0.0f;       // seconds each instance lives

    void on_start() override;
    void Burst();
    static void describe(engine::ClassBuilder<PrefabLooping>& c);
};

} // namespace game
