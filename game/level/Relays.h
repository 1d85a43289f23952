#pragma once

// The level's relays: small behaviours that turn engine moments into designer events.
#include "game/level/Activity_Manager.h"
#include "game/level/Change_Pos.h"
#include "game/level/Timeline_Events.h"
#include "game/level/Trigger_Event.h"
