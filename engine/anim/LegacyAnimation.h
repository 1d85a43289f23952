#pragma once

#include "engine/anim/Clip.h"
#include "engine/core/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class T> class ClassBuilder;

// Plays one of its clips by name, without states or blending. A clip that does not loop stops at
// its end and holds its last pose. Ticks in late_update with scaled time.
class LegacyAnimation : public Behaviour {
public:
    std::vector<std::shared_ptr<const Clip>> clips;
    bool play_automatically = false; // plays the first clip when the object starts

    // From the start of the clip; an unknown name is an EngineError.
    void play(const std::string& name);
    // Back to time 0 of the clip, posing the object there at once; a playing clip plays on from 0.
    void rewind(const std::string& name);
    // Stops where it is; the pose stays.
    void stop();
    bool is_playing() const { return playing_ != nullptr; }
    bool is_playing(const std::string& name) const { return playing_ && playing_->name == name; }
    float clip_time() const { return time_; }

    void on_start() override;
    void late_update() override;
    static void describe(ClassBuilder<LegacyAnimation>& c);

private:
    const std::shared_ptr<const Clip>& require_clip(const std::string& name) const;

    std::shared_ptr<const Clip> playing_;
    float time_ = 0.0f;
    ClipBinding binding_; // of the clip last played
};

} // namespace engine
