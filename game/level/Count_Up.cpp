#include "game/level/Count_Up.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {

// Hidden mid-count, the label keeps its whole text, not a number on the way.
void Count_Up::on_disable() {
    auto* label = game_object().get_component<engine::Text>();
    if (running_ && label && label->text == shown_) label->text = target_text_;
    running_ = false;
}

void Count_Up::on_enable() {
    running_ = false;
    auto* label = game_object().get_component<engine::Text>();
    if (!label) return;
    // The label's own text is the target; a label shown again counts again from what it says now.
    const std::string text = label->text;
    const auto last_digit =
        std::find_if(text.rbegin(), text.rend(), [](unsigned char c) { return std::isdigit(c); });
    if (last_digit == text.rend()) return;
    const std::size_t end = static_cast<std::size_t>(text.rend() - last_digit);
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1])))
        --begin;
    if (end - begin > 15) return; // not a count anyone would watch
    prefix_ = text.substr(0, begin);
    suffix_ = text.substr(end);
    target_ = std::stoll(text.substr(begin, end - begin));
    target_text_ = text;
    elapsed_ = 0.0f;
    running_ = true;
    shown_ = prefix_ + "0" + suffix_;
    label->text = shown_;
}

void Count_Up::on_update() {
    if (!running_) return;
    auto* label = game_object().get_component<engine::Text>();
    if (!label || label->text != shown_) {
        running_ = false;
        return;
    }
    elapsed_ += time().unscaled_delta();
    const float t = duration > 0.0f ? std::clamp((elapsed_ - delay) / duration, 0.0f, 1.0f) : 1.0f;
    // Fast at first, slowing into the total, as a till settles.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const auto value = static_cast<long long>(std::llround(static_cast<double>(target_) * eased));
    shown_ = t >= 1.0f ? target_text_ : prefix_ + std::to_string(value) + suffix_;
    label->text = shown_;
    if (t >= 1.0f) running_ = false;
}

void Count_Up::describe(engine::ClassBuilder<Count_Up>& c) {
    c.field("duration", &Count_Up::duration).field("delay", &Count_Up::delay);
}

} // namespace game
