#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

// Raises On_Start once its object has started. With a Title it also opens the level with a title
// card over the cutscene: the sport and what passing it needs, shown for kTitleSeconds of real time,
// so a pause during the cutscene does not keep it up.
class Activity_Manager : public engine::Behaviour {
public:
    static constexpr float kTitleSeconds = 1.8f;

    engine::Event On_Start;
    std::string Title;

    void on_start() override;
    engine::Routine Title_Card();
    static void describe(engine::ClassBuilder<Activity_Manager>& c);

private:
    engine::Ref<engine::Image> card_;
    engine::Ref<engine::Text> card_text_;
};

} // namespace game
