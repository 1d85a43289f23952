/*
 * Builds the game's full set of registered classes by passing one registry through each folder's
 * own register function in turn. Every function adds to that same registry, and no result is
 * returned or checked here.
 */
#include "game/register_game.h"

#include "engine/core/Registry.h"
#include "game/activities/register_activities.h"
#include "game/ads/register_ads.h"
#include "game/decor/register_decor.h"
#include "game/level/register_level.h"
#include "game/projectile/register_projectile.h"
#include "game/selection/register_selection.h"
#include "game/shell/register_shell.h"

namespace game {

void register_game_types(engine::Registry& registry) {
    register_shell(registry);
    register_selection(registry);
    register_level(registry);
    register_projectile(registry);
    register_decor(registry);
    register_activities(registry);
    register_ads(registry);
}

} // namespace game
