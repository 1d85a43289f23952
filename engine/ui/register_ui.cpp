/*
 * Adds the UI component classes to the registry, each under a string name that is separate from
 * its C++ name, so renaming a class leaves the registered name as it was.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "engine/ui/AdPlaceholder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRect.h"

namespace engine {

void register_ui(Registry& registry) {
    registry.add<UiRect>("UiRect");
    registry.add<Text>("Text");
    registry.add<Slider>("Slider");
    registry.add<Button>("Button");
    registry.add<Image>("Image");
    registry.add<Tween>("Tween");
    registry.add<AdPlaceholder>("AdPlaceholder");
}

} // namespace engine
