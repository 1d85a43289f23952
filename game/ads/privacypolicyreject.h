#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T> class ClassBuilder;
class GameObject;
} // namespace engine

namespace game {

// Opens the panel that explains how to reject personalised ads.
class privacypolicyreject : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gdprpolicy;

    void showgdprrejectoption();
    static void describe(engine::ClassBuilder<privacypolicyreject>& c);
};

} // namespace game
