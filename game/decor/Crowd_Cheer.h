#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

// A stand's crowd answers the level's cheer: while one of `Cheers` plays, every fan (a child of this
// object) jumps on a beat of its own and shows its raised arms (its child "Arms_Up", if it has one);
// once the cheer is over they sit back where they were. Sounds run on unscaled time, so the crowd
// goes on cheering through a pause for as long as the sound does.
class Crowd_Cheer : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::AudioSource>> Cheers;
    float Height = 0.2f; // metres at the top of a jump
    float Rate = 2.2f;   // jumps per second

    void on_start() override;
    void on_update() override;

    bool cheering() const { return cheering_; }

    static void describe(engine::ClassBuilder<Crowd_Cheer>& c);

private:
    void show(bool cheering);

    std::vector<engine::Vec3> rest_;
    bool cheering_ = false;
    float beat_ = 0.0f;
};

} // namespace game
