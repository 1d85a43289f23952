#include "game/level/Activity_Manager.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace game {

namespace {

constexpr float kFadeIn = 0.25f;
constexpr float kFadeOut = 0.45f;
constexpr engine::Vec4 kCardColor{0.08f, 0.09f, 0.14f, 0.78f};
constexpr engine::Vec4 kTitleColor{1.0f, 0.93f, 0.7f, 1.0f};
constexpr engine::Vec2 kCardSize{940.0f, 104.0f};
constexpr float kCardMargin = 24.0f;
constexpr float kTwoLineHeight = 150.0f;

// How much of the card shows `t` seconds after it opened.
float card_alpha(float t) {
    const float in = std::clamp(t / kFadeIn, 0.0f, 1.0f);
    const float out = std::clamp((Activity_Manager::kTitleSeconds - t) / kFadeOut, 0.0f, 1.0f);
    return std::min(in, out);
}

} // namespace

void Activity_Manager::on_start() {
    On_Start.invoke();
    if (!Title.empty()) start_routine(Title_Card(), "Title_Card");
}

engine::Routine Activity_Manager::Title_Card() {
    // Built here rather than in the HUD so each level names itself; a UI object with no rectangle
    // above it sits on the canvas wherever it hangs in the tree.
    engine::GameObject& card = game_object().world().create_object("Title_Card", &game_object());
    auto* rect = card.add_component<engine::UiRect>();
    rect->anchor = {0.5f, 0.28f};
    rect->size = kCardSize;
    auto* image = card.add_component<engine::Image>();
    image->sprite = "round";
    image->raycast_target = false; // the cutscene's Skip stays within reach
    engine::GameObject& label = game_object().world().create_object("Label", &card);
    auto* label_rect = label.add_component<engine::UiRect>();
    label_rect->size = rect->size;
    auto* text = label.add_component<engine::Text>();
    text->text = Title;
    text->font_size = 42.0f;
    card_ = engine::ref_to(image);
    card_text_ = engine::ref_to(text);
    const engine::Ref<engine::UiRect> card_rect = engine::ref_to(rect);
    const engine::Ref<engine::UiRect> label_rect_ref = engine::ref_to(label_rect);

    for (float t = 0.0f; t < kTitleSeconds; t += time().unscaled_delta()) {
        // A portrait screen is narrower than the card: it keeps within the edges at whatever shape
        // the window has now.
        const float width = std::min(kCardSize.x, services().screen().canvas_size().x - 2.0f * kCardMargin);
        // A title that wraps there gets the room of its second line.
        const engine::Vec2 size{std::max(width, 0.0f), width < kCardSize.x ? kTwoLineHeight : kCardSize.y};
        card_rect->size = label_rect_ref->size = size;
        const float alpha = card_alpha(t);
        card_->color = {kCardColor.x, kCardColor.y, kCardColor.z, kCardColor.w * alpha};
        card_text_->color = {kTitleColor.x, kTitleColor.y, kTitleColor.z, alpha};
        co_await engine::next_frame();
    }
    card_->game_object().set_active(false);
}

void Activity_Manager::describe(engine::ClassBuilder<Activity_Manager>& c) {
    c.field("On_Start", &Activity_Manager::On_Start).field("Title", &Activity_Manager::Title);
}

} // namespace game
