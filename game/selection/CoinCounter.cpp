/*
 * Polls the source label each frame and animates this object's own label from the number on
 * display to the new one. A change restarts the clock from whatever is shown, so one that arrives
 * in mid-count carries on without a jump.
 */
#include "game/selection/CoinCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {
// Accepts only a complete integer: "120" passes, "12a" and "+5" fail. The out value may be written
// even on failure, as with the 12 of "12a".
bool read_number(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, out);
    return !text.empty() && res.ec == std::errc() && res.ptr == end;
}
} // namespace

void CoinCounter::on_start() {
    long long value = 0;
    if (read_number(Source->text, value)) from_ = target_ = value;
    // The count starts out finished, so the opening balance appears at once.
    elapsed_ = Seconds;
    show(target_);
}

void CoinCounter::on_update() {
    long long value = 0;
    // Anything but a number is shown as it is.
    if (!read_number(Source->text, value)) {
        game_object().require_component<engine::Text>().text = Source->text;
        return;
    }
    if (value != target_) {
        from_ = shown_;
        target_ = value;
        elapsed_ = 0.0f;
    }
    // Unscaled, so the count finishes under a paused game too.
    elapsed_ += time().unscaled_delta();
    const float t = Seconds > 0.0f ? std::min(elapsed_ / Seconds, 1.0f) : 1.0f;
    // Quadratic ease-out: from 100 to 200, t = 0.5 gives 0.75 and shows 175.
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    show(from_ + std::llround(static_cast<double>(target_ - from_) * eased));
}

void CoinCounter::show(long long value) {
    shown_ = value;
    game_object().require_component<engine::Text>().text = std::to_string(value);
}

void CoinCounter::describe(engine::ClassBuilder<CoinCounter>& c) {
    c.field("Source", &CoinCounter::Source).field("Seconds", &CoinCounter::Seconds);
}

} // namespace game
