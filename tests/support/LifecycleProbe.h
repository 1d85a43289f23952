#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"

#include <string>

namespace support {

// Writes "LABEL CALLBACK" to the world's log at each lifecycle callback but the every-frame one, so
// a test reads the order in which they ran.
class LifecycleProbe : public engine::Behaviour {
public:
    std::string label;

    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void on_start() override { note("start"); }
    void on_destroy() override { note("destroy"); }
    static void describe(engine::ClassBuilder<LifecycleProbe>& c) {
        c.field("label", &LifecycleProbe::label);
    }

protected:
    void note(const char* what) { log().write(label + " " + what); }
};

} // namespace support
