#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
template <class T> class ClassBuilder;
class Text;
} // namespace engine

namespace game {

// A pair of buttons and a label for one audio level ("Music" or "Sound"): each tap moves it one
// step and stores it at once, so the next scene and the next run hear the same.
class VolumeControl : public engine::Behaviour {
public:
    std::string Channel = "Music";
    std::string Title = "MUSIC";
    engine::Ref<engine::Text> Label;

    void on_start() override;
    void Louder();
    void Quieter();
    static void describe(engine::ClassBuilder<VolumeControl>& c);

private:
    void change(int steps);
    void show();
};

} // namespace game
