#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
template <class T> class ClassBuilder;
}

namespace game {

// Scrolls its renderer's texture sideways forever, at 0.02 texture widths per second of game time.
class BackgroundScroll : public engine::Behaviour {
public:
    void on_update() override;
    static void describe(engine::ClassBuilder<BackgroundScroll>& c);
};

} // namespace game
