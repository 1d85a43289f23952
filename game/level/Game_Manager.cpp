#include "game/level/Game_Manager.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/anim/Timeline.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/level/Timeline_Events.h"
#include "game/shell/ProgressKeys.h"

namespace game {

void Game_Manager::on_start() {
    const int k =
        Use_Pref ? Prefs : progress::selected_player(store(), log(), static_cast<int>(Player->child_count()));
    Player->child(k).set_sibling_index(0);
    Player->child(0).set_active(true);
    if (Use_Pref) progress::set_level(store(), Prefs);
    Brain_Cam->set_default_blend(2.0f);
    Player->set_active(true);
    level_ = progress::level(store(), log());
    Level_Container->child(level_).set_active(true);
}

void Game_Manager::Change_Pos(engine::Transform* pos) {
    Player->transform().set_position_and_rotation(pos->position(), pos->rotation());
}

// The cutscene alone drives the model while it runs.
void Game_Manager::Play_Cutscene(engine::Timeline* Cutscene) {
    Player->require_component<engine::Animator>().set_controller(nullptr);
    Cutscene_Player->set_timeline(engine::ref_to(Cutscene));
    Cutscene_Player->play();
}

void Game_Manager::Stop_Cutscene() {
    invoke("Stopping", 1.0f);
}

// The model is switched off and on around the swap so that it starts the level's set afresh. The set
// is the one of the level on show: Next and Skip store the following level a moment before they
// leave, and the stored value would then hand this level the next one's set.
void Game_Manager::Stopping() {
    Player->child(0).set_active(false);
    Player->require_component<engine::Animator>().set_controller(engine::at(Animators, level_));
    Player->child(0).set_active(true);
}

// The cutscene jumps to its end pose rather than freezing where it was, so a skipped level looks as a
// watched one does (the camera on the play view); the end marker switched off by that pose raises
// its own On_End. A cutscene whose end leaves the marker on is handed over here instead, once.
void Game_Manager::Skip_Cutscene() {
    engine::GameObject* handler = world().find("Handler");
    if (!handler) throw engine::EngineError("no active object named \"Handler\" to skip the cutscene with");
    Timeline_Events& events = handler->require_component<Timeline_Events>();
    Cutscene_Player->skip_to_end();
    if (handler->active_in_scene()) events.On_End.invoke();
}

void Game_Manager::describe(engine::ClassBuilder<Game_Manager>& c) {
    c.field("Animators", &Game_Manager::Animators)
        .field("Player", &Game_Manager::Player)
        .field("Level_Container", &Game_Manager::Level_Container)
        .field("Prefs", &Game_Manager::Prefs)
        .field("Cutscenes", &Game_Manager::Cutscenes)
        .field("Cutscene_Player", &Game_Manager::Cutscene_Player)
        .field("Use_Pref", &Game_Manager::Use_Pref)
        .field("Brain_Cam", &Game_Manager::Brain_Cam)
        .operation("Change_Pos", &Game_Manager::Change_Pos)
        .operation("Play_Cutscene", &Game_Manager::Play_Cutscene)
        .operation("Stop_Cutscene", &Game_Manager::Stop_Cutscene)
        .operation("Stopping", &Game_Manager::Stopping)
        .operation("Skip_Cutscene", &Game_Manager::Skip_Cutscene)
        .hands_controllers("Animators", "Player", "Level_Container")
        // A level starts itself from its Activity_Manager, and Skip_Cutscene looks its end marker up
        // by name.
        .each_child_holds("Level_Container", "Activity_Manager")
        .each_child_holds("Level_Container", "Timeline_Events", "Handler");
}

} // namespace game
