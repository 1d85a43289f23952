/*
 * Passes the world's unscaled clock to the ad service on each late update.
 */
#include "engine/services/AdEventPump.h"

#include "engine/services/AdService.h"
#include "engine/services/Services.h"

namespace engine {

void AdEventPump::late_update(float /*scaled_dt*/) {
    world_.services().ads().deliver_events(world_.time().unscaled_elapsed());
}

} // namespace engine
