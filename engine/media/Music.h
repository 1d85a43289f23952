#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace engine {

template <class T> class ClassBuilder;

// Which piece of music plays, and how loud. The sound frontend plays the last Music active in the
// scene in hierarchy order, so a scene's own piece takes over from one kept across loads, and it
// crossfades whenever that piece changes. Music runs on unscaled time: a pause does not stop it.
class Music : public Behaviour {
public:
    std::string piece;   // a piece the frontend knows ("menu", "play")
    float volume = 0.5f; // before the player's music setting
    float fade = 1.5f;   // seconds of crossfade into this piece

    static void describe(ClassBuilder<Music>& c);
};

} // namespace engine
