/*
 * Supplies two behaviour classes that the scenario tests drive by name from scripts. The describe
 * functions publish members under plain strings, and register_scenario_fixture_types puts both
 * classes in a registry, which the tests do before they load a scene that uses them. After that a
 * script reads fields and calls operations by those strings, while the frame update copies input
 * into fields so that a script can print it. The tests compare printed defaults and log texts word
 * for word, so a change here needs the same change in their expected output.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace app_test {

// Stands in for a game behaviour in the scenario fixtures: one field of each kind a script reads
// or sets, operations for each kind of argument, a routine, and what it saw of the input.
class ScenarioProbe : public engine::Behaviour {
public:
    int count = 0;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "probe";
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> spare;
    std::vector<engine::Ref<engine::GameObject>> items;
    engine::Ref<engine::Text> caption;
    bool left_down = false;
    float horizontal = 0.0f;
    bool pointer = false;

    void on_start() override { log().write("probe started"); }
    // Overwrites all three readings in each frame, so a script sees a key, axis or pointer command
    // only after a frame has run.
    void on_update() override {
        left_down = input().key_went_down(engine::Key::Left);
        horizontal = input().axis_raw("Horizontal");
        pointer = input().pointer_held();
    }
    void Add(int n) { count += n; }
    void Rename(std::string text) { label = std::move(text); }
    // The script call that reaches this logs "error: /Logic ScenarioProbe.Fail: boom" and the
    // script carries on.
    void Fail() { throw engine::EngineError("boom"); }
    void Show(engine::Text* text) { text->text = "shown"; }
    // The wide range makes it unlikely that two seeds draw the same number, which the determinism
    // test relies on.
    void Roll() { log().write("roll " + engine::format_number(random().range(0, 1000000))); }
    // The first line is logged during the call itself, the second after half a second of game
    // time, which is two frames of 0.25 s.
    engine::Routine Tick() {
        log().write("tick 0");
        co_await engine::wait_seconds(0.5f);
        log().write("tick 1");
    }

    static void describe(engine::ClassBuilder<ScenarioProbe>& c) {
        c.field("count", &ScenarioProbe::count)
            .field("speed", &ScenarioProbe::speed)
            .field("armed", &ScenarioProbe::armed)
            .field("label", &ScenarioProbe::label)
            .field("panel", &ScenarioProbe::panel)
            .field("spare", &ScenarioProbe::spare)
            .field("items", &ScenarioProbe::items)
            .field("caption", &ScenarioProbe::caption)
            .field("left_down", &ScenarioProbe::left_down)
            .field("horizontal", &ScenarioProbe::horizontal)
            .field("pointer", &ScenarioProbe::pointer);
        c.operation("Add", &ScenarioProbe::Add)
            .operation("Rename", &ScenarioProbe::Rename)
            .operation("Fail", &ScenarioProbe::Fail)
            .operation("Show", &ScenarioProbe::Show)
            .operation("Roll", &ScenarioProbe::Roll);
        // Tick returns an engine::Routine that has to be resumed over later frames, so it is
        // published apart from the plain operations.
        c.routine("Tick", &ScenarioProbe::Tick);
    }
};

// Two of these in the fixture make "the one active ScenarioTwin" ambiguous.
class ScenarioTwin : public engine::Behaviour {
public:
    void Poke() {}
    static void describe(engine::ClassBuilder<ScenarioTwin>& c) { c.operation("Poke", &ScenarioTwin::Poke); }
};

inline void register_scenario_fixture_types(engine::Registry& registry) {
    registry.add<ScenarioProbe>("ScenarioProbe");
    registry.add<ScenarioTwin>("ScenarioTwin");
}

} // namespace app_test
