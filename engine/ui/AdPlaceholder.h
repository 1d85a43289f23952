#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T> class ClassBuilder;
class GameObject;
class Text;

// Where a real ad would cover the screen, the offline service's placeholder does, clearly marked as
// an advertisement: a banner strip while a banner is shown, a full panel with a close button for an
// interstitial's time, a countdown panel while a rewarded video "plays". It shows nothing unless the
// window asked the service to put placeholders on screen.
class AdPlaceholder : public Behaviour {
public:
    Ref<GameObject> Banner;
    Ref<GameObject> Interstitial;
    Ref<GameObject> Rewarded;
    Ref<Text> Countdown;
    Ref<Text> Closes_In; // the interstitial's own countdown to closing by itself

    void on_update() override;
    // The interstitial's close button.
    void Close();
    static void describe(ClassBuilder<AdPlaceholder>& c);
};

// Whether a tap meant for `target` reaches it: while a full-screen ad is up it takes every tap, and
// only its own panels (the interstitial's close button) are within reach. Checked by whatever taps,
// so a tap in the frame the ad appears, before its panel is drawn, goes to the ad too.
bool within_reach_of_taps(const GameObject& target);

} // namespace engine
