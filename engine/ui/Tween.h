#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTraits.h"
#include "engine/math/Math.h"

#include <string>

namespace engine {

template <class T> class ClassBuilder;

// What a tween moves on its own object. Color drives a Text or, failing that, an Image.
enum class TweenKind { Position = 0, Scale = 1, Rotation = 2, Color = 3 };
// What a tween does at the end of each loop: jump back to `from`, or run back towards it.
enum class TweenLoopType { Restart = 0, Yoyo = 1 };
enum class TweenEase { Linear = 0, InOutQuad = 1, OutBack = 2, InQuad = 3, OutQuad = 4 };

// The eased fraction for t in [0, 1]; OutBack overshoots 1 on the way.
float eased(TweenEase e, float t);

// Scene values run from 0 to one below the count, so a typo in a scene file is a load error rather
// than a tween that silently does nothing.
constexpr int enum_count(TweenKind) {
    return 4;
}
constexpr int enum_count(TweenLoopType) {
    return 2;
}
constexpr int enum_count(TweenEase) {
    return 5;
}

// Animates one property of its own object from `from` to `to` (xyz for vectors, rgba for colours)
// over `duration` seconds after `delay`, `loops` times (-1: forever, 0 counts as once).
//
// The playhead is measured in loops, so changing the duration keeps the normalised progress. An
// endless tween forgets how many loops it has made: playing it backwards runs back through the
// current loop (for a yoyo, the current round trip) rather than through every loop since it
// started, and completing it stops it at `to`.
class Tween final : public Behaviour {
public:
    std::string id;
    TweenKind kind = TweenKind::Position;
    Vec4 from{0.0f};
    Vec4 to{0.0f};
    float duration = 1.0f;
    float delay = 0.0f;
    int loops = 1;
    TweenLoopType loop_type = TweenLoopType::Restart;
    TweenEase ease = TweenEase::Linear;
    bool autoplay = true;
    bool unscaled = false;
    // Raised once each time the tween reaches its end playing forwards, or its start playing backwards.
    Event on_complete;

    // Resumes forwards from where it stands (a tween never played starts as restart() does); does
    // nothing at the end.
    void play();
    void pause();
    // Back to the start value at once, then forwards after the delay.
    void restart();
    // Runs from where it stands back to the start and stops there; does nothing at the start.
    void play_backwards();
    // Takes effect at once; zero or less finishes the tween at its next update.
    void set_duration(float seconds);
    // Jumps to the end value and stops; raises on_complete unless it had already completed there.
    void complete();

    bool is_playing() const { return playing_; }
    bool is_backwards() const { return backwards_; }
    // How far through the current loop, 0 .. 1.
    float progress() const;
    // Seconds into the current loop.
    float elapsed() const;
    // Loops finished so far; an endless tween counts only within its current round trip.
    int completed_loops() const;

    void on_start() override;
    void late_update() override;
    static void describe(ClassBuilder<Tween>& c);

private:
    bool endless() const { return loops < 0; }
    double end_position() const;
    void advance(float dt);
    void finish();
    // The value at the playhead, written to the object.
    void apply();

    double position_ = 0.0; // in loops: 0 is the start, end_position() the end
    float delay_left_ = 0.0f;
    bool playing_ = false;
    bool backwards_ = false;
    bool begun_ = false;     // the first play starts from the start, delay included
    bool commanded_ = false; // an operation ran before the first frame: autoplay steps aside
};

} // namespace engine
