#pragma once

#include "engine/core/Behaviour.h"
#include "engine/io/TemplateAsset.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// The boot scene's splash: fills its bar frame by frame, then replaces itself with the main menu.
class splash : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> loadingSlider;
    engine::Template Bg;
    engine::Ref<engine::Text> Loading_Text;
    float Add_Value = 0.0f;

    void on_start() override;
    engine::Routine Loading();
    static void describe(engine::ClassBuilder<splash>& c);

private:
    int status = 0;
};

} // namespace game
