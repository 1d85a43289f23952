#pragma once

#include "engine/anim/Timeline.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T> class ClassBuilder;

// Plays a Timeline in scaled time (late_update): activation tracks switch their objects, animation
// tracks pose theirs. At the timeline's end it evaluates the end once and stops; a stopped cutscene
// leaves every object as it is and touches none of them again.
class CutscenePlayer : public Behaviour {
public:
    Ref<Timeline> timeline;
    bool play_on_awake = false; // plays when the object starts

    void set_timeline(Ref<Timeline> t) { timeline = std::move(t); }
    // From time 0, evaluated at once; an empty timeline is an EngineError.
    void play();
    void stop() { playing_ = false; }
    // Poses every track as at the natural end, then stops: a skipped cutscene leaves the scene just
    // as a watched one does (an activation track ending with the cutscene switches its object off
    // here). Does nothing unless playing.
    void skip_to_end();
    bool is_playing() const { return playing_; }
    float time() const { return time_; }

    void on_start() override;
    void late_update() override;
    static void describe(ClassBuilder<CutscenePlayer>& c);

private:
    bool playing_ = false;
    float time_ = 0.0f;
};

} // namespace engine
