#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T> class ClassBuilder;
class GameObject;
} // namespace engine

namespace game {

// The consent dialog the player answers once; the answer is kept under "GDPR".
class gdprdialog : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gdprscence;

    void on_start() override;
    // Only this accept tells the advertising service; the other consent panel records the answer alone.
    void IACCEPT();
    void rejectiongdp();
    void SHOWDIALOGE();
    void privacypolicy();
    static void describe(engine::ClassBuilder<gdprdialog>& c);
};

} // namespace game
