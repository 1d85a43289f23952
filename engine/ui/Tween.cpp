#include "engine/ui/Tween.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

float eased(TweenEase e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
    case TweenEase::Linear:
        return t;
    case TweenEase::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case TweenEase::OutBack: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
        const float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case TweenEase::InQuad:
        return t * t;
    case TweenEase::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    }
    throw EngineError("unknown tween ease " + std::to_string(static_cast<int>(e)));
}

namespace {
struct Playhead {
    long long loop;
    float phase;
};

// A whole number of loops reads as the end of the loop before it, so the end of the last loop shows
// the end value rather than wrapping to the start of a loop that never plays.
Playhead split(double position) {
    if (position <= 0.0) return {0, 0.0f};
    const double loop = std::ceil(position) - 1.0;
    return {static_cast<long long>(loop), static_cast<float>(position - loop)};
}
} // namespace

double Tween::end_position() const {
    if (endless()) return 1.0;
    return static_cast<double>(std::max(loops, 1));
}

float Tween::progress() const {
    return split(position_).phase;
}

float Tween::elapsed() const {
    return duration > 0.0f ? progress() * duration : 0.0f;
}

int Tween::completed_loops() const {
    return static_cast<int>(std::floor(position_));
}

void Tween::play() {
    commanded_ = true;
    if (!begun_) return restart();
    backwards_ = false;
    playing_ = endless() || delay_left_ > 0.0f || position_ < end_position();
}

void Tween::pause() {
    commanded_ = true;
    playing_ = false;
}

void Tween::restart() {
    commanded_ = begun_ = true;
    position_ = 0.0;
    delay_left_ = std::max(delay, 0.0f);
    backwards_ = false;
    playing_ = true;
    apply();
}

void Tween::play_backwards() {
    commanded_ = begun_ = true;
    delay_left_ = 0.0f;
    backwards_ = true;
    playing_ = position_ > 0.0;
}

void Tween::set_duration(float seconds) {
    duration = seconds;
}

void Tween::complete() {
    commanded_ = begun_ = true;
    const bool already = !playing_ && position_ == end_position();
    delay_left_ = 0.0f;
    backwards_ = false;
    position_ = end_position();
    playing_ = false;
    apply();
    if (!already) on_complete.invoke();
}

void Tween::on_start() {
    if (autoplay && !commanded_) restart();
}

void Tween::late_update() {
    if (playing_) advance(unscaled ? time().unscaled_delta() : time().delta());
}

void Tween::advance(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (delay_left_ > 0.0f) {
        delay_left_ -= dt;
        if (delay_left_ > 0.0f) return apply();
        dt = -delay_left_; // the part of the frame after the delay ran out
        delay_left_ = 0.0f;
    }
    // Written so that a NaN duration lands here too.
    if (!(duration > 0.0f)) return finish();
    const double step = static_cast<double>(dt) / static_cast<double>(duration);
    if (backwards_) {
        position_ -= step;
        if (position_ <= 0.0) return finish();
    } else if (endless()) {
        // Only the parity of the loop matters to a yoyo, and a bounded playhead keeps its precision.
        position_ = std::fmod(position_ + step, loop_type == TweenLoopType::Yoyo ? 2.0 : 1.0);
    } else {
        position_ += step;
        if (position_ >= end_position()) return finish();
    }
    apply();
}

void Tween::finish() {
    position_ = backwards_ ? 0.0 : end_position();
    playing_ = false;
    apply();
    // Last, because a listener may restart or reverse this very tween.
    on_complete.invoke();
}

void Tween::apply() {
    const Playhead head = split(position_);
    const bool reversed = loop_type == TweenLoopType::Yoyo && head.loop % 2 == 1;
    const float e = eased(ease, reversed ? 1.0f - head.phase : head.phase);
    // This form lands exactly on `from` and `to` at the ends.
    const Vec4 v = from * (1.0f - e) + to * e;
    Transform& t = transform();
    switch (kind) {
    case TweenKind::Position:
        return t.set_local_position(Vec3(v));
    case TweenKind::Scale:
        return t.set_local_scale(Vec3(v));
    case TweenKind::Rotation:
        return t.set_local_euler_angles(Vec3(v));
    case TweenKind::Color:
        if (auto* text = game_object().get_component<Text>()) {
            text->color = v;
            return;
        }
        if (auto* image = game_object().get_component<Image>()) {
            image->color = v;
            return;
        }
        // Stopped so that the fault is reported once, not every frame.
        playing_ = false;
        throw EngineError(game_object().path() + " has no Text or Image for its colour tween");
    }
    playing_ = false;
    throw EngineError("unknown tween kind " + std::to_string(static_cast<int>(kind)));
}

void Tween::describe(ClassBuilder<Tween>& c) {
    c.field("id", &Tween::id)
        .field("kind", &Tween::kind)
        .field("from", &Tween::from)
        .field("to", &Tween::to)
        .field("duration", &Tween::duration)
        .field("delay", &Tween::delay)
        .field("loops", &Tween::loops)
        .field("loop_type", &Tween::loop_type)
        .field("ease", &Tween::ease)
        .field("autoplay", &Tween::autoplay)
        .field("unscaled", &Tween::unscaled)
        .field("on_complete", &Tween::on_complete)
        .operation("Play", &Tween::play)
        .operation("Pause", &Tween::pause)
        .operation("Restart", &Tween::restart)
        .operation("PlayBackwards", &Tween::play_backwards)
        .operation("SetDuration", &Tween::set_duration)
        .operation("Complete", &Tween::complete);
}

} // namespace engine
