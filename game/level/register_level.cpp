/*
 * Binds the level's component types to text names in the registry that the caller passes in, one
 * add call for each type.
 */
#include "game/level/register_level.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "game/level/Count_Up.h"
#include "game/level/Feedback_Grade.h"
#include "game/level/Game_Manager.h"
#include "game/level/Hit_Feedback.h"
#include "game/level/Props_Script.h"
#include "game/level/Relays.h"
#include "game/level/Result_View.h"
#include "game/level/Score_Popup.h"
#include "game/level/Timing_Meter.h"
#include "game/level/Ui_Manager.h"
#include "game/level/World_Pin.h"

namespace game {

// Each string repeats its class's name by hand. The compiler checks the template argument but not
// the text, so renaming a class leaves the registered name as it was, and a new component needs
// both its header above and its own line here.
void register_level(engine::Registry& registry) {
    registry.add<Props_Script>("Props_Script");
    registry.add<Game_Manager>("Game_Manager");
    registry.add<Activity_Manager>("Activity_Manager");
    registry.add<Timeline_Events>("Timeline_Events");
    registry.add<Trigger_Event>("Trigger_Event");
    registry.add<Change_Pos>("Change_Pos");
    registry.add<Ui_Manager>("Ui_Manager");
    registry.add<Result_View>("Result_View");
    registry.add<Count_Up>("Count_Up");
    registry.add<Timing_Meter>("Timing_Meter");
    registry.add<Score_Popup>("Score_Popup");
    registry.add<World_Pin>("World_Pin");
    registry.add<Feedback_Grade>("Feedback_Grade");
    registry.add<Hit_Feedback>("Hit_Feedback");
}

} // namespace game
