#pragma once

#include "app/automation/ScriptTokenizer.h"
#include "engine/core/Value.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Behaviour;
class GameObject;
class World;
} // namespace engine

namespace app {

// Runs a scenario script against a world: one command a line, "#" comments, blank lines ignored.
// This is the game's automation interface; its commands and output lines stay as they are once
// published (the README lists them). Output goes to `out`; the first failing line is reported on
// `err` as "error: line N: WHAT" and ends the run.
class ScenarioRunner {
public:
    ScenarioRunner(engine::World& world, float dt, std::ostream& out, std::ostream& err);

    // Returns the exit code: 0 when the script ran to its end, 1 at the first failing line or when the
    // stream breaks before its end.
    int run(std::istream& script);
    int run(const std::string& script);
    // One line; throws ScenarioError (or the engine's error) when it fails.
    void run_line(const std::string& line);

private:
    using Tokens = std::vector<ScriptToken>;
    // What a single-line print form shows: "SUBJECT = VALUE".
    struct Reading {
        std::string subject;
        std::string value;
    };

    // One function per command family.
    void store_command(const Tokens& t);
    void frame_command(const Tokens& t);
    void button_command(const Tokens& t);
    void behaviour_command(const Tokens& t);
    void input_command(const Tokens& t);
    void ads_command(const Tokens& t);
    void print_command(const Tokens& t);
    void expect_command(const Tokens& t, const std::string& line);

    Reading read(const Tokens& form) const;
    void print_children(const ScriptToken& path);
    void print_log();

    // PATH: "/Name/Child" from the scene root, or TYPE.FIELD / TYPE.FIELD[i] of the one active TYPE.
    engine::GameObject& object_at(const ScriptToken& path) const;
    // The one behaviour of `type` active in the scene.
    engine::Behaviour& behaviour_of(const std::string& type) const;
    engine::Value value_of(const ScriptToken& token) const;
    void run_frames(int count);

    engine::World& world_;
    float dt_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace app
