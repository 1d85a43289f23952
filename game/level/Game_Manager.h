#pragma once

#include "engine/core/Behaviour.h"

#include <memory>
#include <vector>

namespace engine {
struct AnimatorController;
class CameraBrain;
class CutscenePlayer;
class Timeline;
class Transform;
} // namespace engine

namespace game {

// The gameplay scene's bootstrap: puts the chosen character first in the character container and
// switches it on, switches on the chosen level, and offers the cutscene operations the level's
// designer events call.
class Game_Manager : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<const engine::AnimatorController>> Animators;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Level_Container;
    int Prefs = 0;
    std::vector<engine::Ref<engine::Timeline>> Cutscenes;
    engine::Ref<engine::CutscenePlayer> Cutscene_Player;
    bool Use_Pref = false;
    engine::Ref<engine::CameraBrain> Brain_Cam;

    void on_start() override;
    void Change_Pos(engine::Transform* pos);
    void Play_Cutscene(engine::Timeline* Cutscene);
    void Stop_Cutscene();
    void Stopping();
    void Skip_Cutscene();
    static void describe(engine::ClassBuilder<Game_Manager>& c);

private:
    int level_ = 0; // the level whose content the start switched on
};

} // namespace game
