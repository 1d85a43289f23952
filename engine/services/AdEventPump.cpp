#include "engine/services/AdEventPump.h"

#include "engine/services/AdService.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"

namespace engine {

// Ads run on the real clock, so a paused game, or one an ad holds, still sees them load and close.
// What the service has on screen after this frame's news decides the next frame: a full-screen ad
// holds the game's time from the frame after it appeared to the frame it went, and the banner's
// strip is kept clear in the frame that draws it.
void AdEventPump::late_update(float /*scaled_dt*/) {
    AdService& ads = world_.services().ads();
    ads.deliver_events(world_.time().real_elapsed());
    world_.time().hold_still(ads.covers_screen());
    world_.services().screen().set_top_strip(ads.banner_on_screen() ? Screen::kBannerStrip : 0.0f);
}

} // namespace engine
