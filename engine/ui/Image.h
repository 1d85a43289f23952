#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

template <class T> class ClassBuilder;

// A coloured rectangle (a panel, an icon, a star). A raycast target catches pointer clicks, so a
// panel over a button keeps the button from being clicked.
class Image : public Behaviour {
public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycast_target = true;
    std::string sprite; // a named procedural picture; empty draws a plain rectangle

    static void describe(ClassBuilder<Image>& c);
};

} // namespace engine
