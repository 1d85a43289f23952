/*
 * Plays a text script against a game world, one command per line, and stops at the first line that
 * fails. run() feeds each line to run_line(), which splits it into tokens and picks a command
 * method by the first word. load, frames, advance and step move the world forward; the other
 * commands act on it or read it between those steps. Single values are read through read(), so
 * print shows the same text that expect compares with. Objects and behaviours are looked up afresh
 * for each command by object_at() and behaviour_of(). Failures travel as exceptions up to run(),
 * and what earlier lines did to the world stays done.
 */
#include "app/automation/ScenarioRunner.h"

#include "app/program/HeadlessRunner.h"
#include "app/program/OverheadView.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/AdPlaceholder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace app {

namespace {

// Ends the current command: the exception unwinds to run(), which adds the number of the script
// line. Being noreturn, it can also close functions that must return a value, such as read() and
// value_of().
[[noreturn]] void fail(const std::string& what) {
    throw ScenarioError(what);
}

// About four and a half hours of play at 60 frames a second: more in one command is a typo that
// would otherwise keep the run going for days.
constexpr int max_frames_per_command = 1000000;

// Hands the count back unchanged when it is within the limit, so a call can wrap the argument of
// run_frames(). The check comes before the first frame, so a refused command has stepped nothing.
int bounded_frames(int frames, const std::string& command) {
    if (frames > max_frames_per_command)
        fail(command + " would run " + std::to_string(frames) + " frames; one command runs at most " +
             std::to_string(max_frames_per_command));
    return frames;
}

// `count` includes the first token of the list passed in. For a whole line that is the command
// itself, so "store set KEY VALUE" needs 4; for a form given to read() it is the form's word, so
// "store KEY" needs 2.
void require_count(const std::vector<ScriptToken>& t, std::size_t count, const char* usage) {
    if (t.size() != count) fail(std::string("expected: ") + usage);
}

const char* yes_no(bool b) {
    return b ? "true" : "false";
}

// A quoted token is text even when it holds digits, so frames "5" fails where frames 5 is
// accepted. `what` only names the command in the message.
int whole_number(const ScriptToken& token, const std::string& what) {
    int n = 0;
    if (token.quoted || !engine::parse_int(token.text, n) || n < 0)
        fail(what + " takes a whole number of at least 0, not " + token.text);
    return n;
}

// The longest frame a script may step, as --dt allows: more is a typo that would tunnel the physics.
constexpr float max_frame_time = 1.0f;

// Zero is a valid frame time, and so is exactly max_frame_time. Used for the times that load and
// step take from the script, in place of the runner's own dt_.
float frame_time_of(const ScriptToken& token, const std::string& what) {
    float s = 0.0f;
    if (token.quoted || !engine::parse_float(token.text, s) || s < 0.0f || s > max_frame_time)
        fail(what + " takes a frame time from 0 to " + engine::format_number(max_frame_time) +
             " seconds, not " + token.text);
    return s;
}

// There is no upper limit here, since a long time is fine for many short frames; advance checks
// the resulting frame count with bounded_frames() instead.
float seconds_of(const ScriptToken& token, const std::string& what) {
    float s = 0.0f;
    if (token.quoted || !engine::parse_float(token.text, s) || s < 0.0f)
        fail(what + " takes a number of seconds of at least 0, not " + token.text);
    return s;
}

// "TYPE.NAME" split at its first dot.
std::pair<std::string, std::string> split_member(const ScriptToken& token, const char* usage) {
    // Both halves come back non-empty: a dot in first or last place is refused. With several dots
    // the rest stays in the second half, so "A.b.c" gives "A" and "b.c".
    const auto dot = token.text.find('.');
    if (token.quoted || dot == std::string::npos || dot == 0 || dot + 1 == token.text.size())
        fail(std::string("expected ") + usage + ", got " + token.text);
    return {token.text.substr(0, dot), token.text.substr(dot + 1)};
}

// Tells TYPE.FIELD from a number by its first character: "Board.cells" passes, while "1.5", "-0.5"
// and ".5" do not. The cast to unsigned char is needed because std::isalpha is undefined for
// negative char values.
bool looks_like_member(const std::string& text) {
    const auto dot = text.find('.');
    const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    return dot != std::string::npos && dot > 0 && (std::isalpha(first) || first == '_');
}

// Elapsed time adds up a float frame time that is not exact in binary (1/60); seven significant digits
// drop that drift, so "advance 12.5" reads back as "time = 12.5".
std::string format_time(double seconds) {
    // For example 12.500003 is printed as "12.50000" digits and comes back as 12.5. The seven
    // digits are counted from the front, so large times keep fewer decimals: 12345.678 becomes
    // 12345.68.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", seconds);
    return engine::format_number(std::strtod(buf, nullptr));
}

// Whether an operation or routine taking `wanted` accepts `v`, the way a designer event checks it.
bool accepts(const engine::ArgType& wanted, const engine::Value& v) {
    using engine::ArgKind;
    // An int also fits a Float argument, but a float never fits an Int one. No argument at all
    // fits only ArgKind::None, and a None argument accepts nothing else.
    const ArgKind k = wanted.kind;
    if (std::holds_alternative<std::monostate>(v)) return k == ArgKind::None;
    if (std::holds_alternative<int>(v)) return k == ArgKind::Int || k == ArgKind::Float;
    if (std::holds_alternative<float>(v)) return k == ArgKind::Float;
    if (std::holds_alternative<bool>(v)) return k == ArgKind::Bool;
    if (std::holds_alternative<std::string>(v)) return k == ArgKind::Text;
    if (k == ArgKind::Object) return true;
    if (k != ArgKind::Component) return false;
    // Past the plain values only references are left. For a component argument the reference must
    // still lead to an object, and that object must carry a component of the wanted class or one
    // derived from it.
    const auto* ref = std::get_if<engine::Ref<engine::GameObject>>(&v);
    engine::GameObject* o = ref ? ref->try_get() : nullptr;
    if (!o) return false;
    for (const auto& c : o->components())
        if (c->class_info() && c->class_info()->is_a(wanted.component)) return true;
    return false;
}

// Walks the object and then its children depth first, appending to `out`, so the caller can gather
// several roots in one list. Derived classes count as `type`; components without class info and
// behaviours that are inactive or disabled are passed over. The pointers are borrowed from the
// scene.
void collect_behaviours(const engine::GameObject& o, std::type_index type,
                        std::vector<engine::Behaviour*>& out) {
    for (const auto& c : o.components())
        if (c->class_info() && c->class_info()->is_a(type))
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && b->is_active_and_enabled())
                out.push_back(b);
    for (const auto& child : o.children())
        collect_behaviours(*child, type, out);
}

} // namespace

ScenarioRunner::ScenarioRunner(engine::World& world, float dt, std::ostream& out, std::ostream& err)
    : world_(world), dt_(dt), out_(out), err_(err) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times;
    // `dt <= 0.0f` would let NaN through.
    if (!(dt > 0.0f)) throw engine::EngineError("the scenario runner needs a frame time above 0");
}

int ScenarioRunner::run(const std::string& script) {
    std::istringstream in(script);
    return run(in);
}

// Returns 0 when the script was read to its end and 1 at the first failing line; later lines are
// not run. Blank and comment lines are counted too, so the number in a message matches the script
// as an editor shows it.
int ScenarioRunner::run(std::istream& script) {
    std::string line;
    int number = 1;
    for (; std::getline(script, line); ++number) {
        try {
            // Any std::exception ends the run here, not just ScenarioError: engine calls that a
            // command leaves unwrapped, such as set_axis() on an unknown axis, are reported with
            // the line number as well.
            run_line(line);
        } catch (const std::exception& e) {
            // Flushed before the error is written, so that where both streams go to the same place
            // the output of earlier commands comes before the message.
            out_.flush();
            err_ << "error: line " << number << ": " << e.what() << '\n';
            return 1;
        }
    }
    out_.flush();
    // A stream that broke is not the script's end.
    if (script.bad()) {
        err_ << "error: line " << number << ": the script could not be read any further\n";
        return 1;
    }
    return 0;
}

void ScenarioRunner::run_line(const std::string& line) {
    // The carriage return counts as blank, so an empty line in a script with Windows line ends is
    // skipped rather than taken for a command.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return;
    const Tokens t = tokenize_script_line(line);
    // A quoted first word becomes an empty command, which matches no branch and ends as an unknown
    // command: "load" in quotes does not load.
    const std::string command = t[0].quoted ? std::string() : t[0].text;
    if (command == "store")
        store_command(t);
    else if (command == "load" || command == "frames" || command == "advance" || command == "step")
        frame_command(t);
    else if (command == "tap" || command == "press" || command == "release")
        button_command(t);
    else if (command == "call" || command == "set")
        behaviour_command(t);
    else if (command == "key" || command == "axis" || command == "pointer")
        input_command(t);
    else if (command == "ads")
        ads_command(t);
    else if (command == "print")
        print_command(t);
    else if (command == "expect")
        expect_command(t, line);
    else
        fail("unknown command \"" + t[0].text + "\"");
}

// ---- commands -------------------------------------------------------------------------------------

void ScenarioRunner::store_command(const Tokens& t) {
    const std::string sub = t.size() > 1 ? t[1].text : "";
    engine::Store& store = world_.store();
    if (sub == "set") {
        require_count(t, 4, "store set KEY VALUE");
        int value = 0;
        if (t[3].quoted || !engine::parse_int(t[3].text, value))
            fail("store set takes a 32-bit whole number, not " + t[3].text);
        store.set_int(t[2].text, value);
    } else if (sub == "clear") {
        require_count(t, 2, "store clear");
        store.clear();
    } else if (sub == "print") {
        require_count(t, 3, "store print KEY");
        // Builds the form "store KEY" from the tokens around "print", so this prints just what
        // expect store KEY would compare.
        const Reading r = read({t[0], t[2]});
        out_ << r.subject << " = " << r.value << '\n';
    } else {
        fail("expected: store set KEY VALUE, store clear or store print KEY");
    }
}

// The commands that make game time pass. load and step can bring their own frame times; frames and
// advance run frames of the fixed dt_.
void ScenarioRunner::frame_command(const Tokens& t) {
    const std::string& command = t[0].text;
    if (command == "load") {
        if (t.size() != 2 && t.size() != 3) fail("expected: load SCENE [SECONDS]");
        // Without SECONDS the scene's first frame takes dt_, like the frames run by frames and
        // advance.
        const float first_frame = t.size() == 3 ? frame_time_of(t[2], "load") : dt_;
        try {
            world_.scenes().load_now(t[1].text);
        } catch (const engine::EngineError& e) {
            fail("cannot load scene \"" + t[1].text + "\": " + e.what());
        }
        // load includes the scene's first frame, so the next command finds a scene that has
        // already run once. A script that counts frames has to count this one.
        world_.step(first_frame);
    } else if (command == "step") {
        if (t.size() < 2) fail("expected: step SECONDS [SECONDS ...]");
        // All read before any runs: a bad time fails the line with nothing of it done.
        std::vector<float> times;
        times.reserve(t.size() - 1);
        for (std::size_t i = 1; i < t.size(); ++i)
            times.push_back(frame_time_of(t[i], "step"));
        for (const float dt : times)
            world_.step(dt);
    } else if (command == "frames") {
        require_count(t, 2, "frames N");
        run_frames(bounded_frames(whole_number(t[1], "frames"), "frames " + t[1].text));
    } else {
        require_count(t, 2, "advance SECONDS");
        // The seconds are turned into a number of dt_ frames, so the world moves by whole frames.
        // The limit applies to that number: with dt_ at 1/60, 20000 seconds would be about 1200000
        // frames and is refused.
        run_frames(bounded_frames(frames_for(seconds_of(t[1], "advance"), dt_), "advance " + t[1].text));
    }
}

// Plays a finger on a button. tap is a click by itself and leaves the held state out of it, while
// press and release belong together: press needs a button that is not held, release one that is.
void ScenarioRunner::button_command(const Tokens& t) {
    const std::string& command = t[0].text;
    require_count(t, 2, (command + " PATH").c_str());
    engine::GameObject& o = object_at(t[1]);
    auto* button = o.get_component<engine::Button>();
    if (!button) fail(o.path() + " has no Button");
    // Handled ahead of the can_receive() check, so a button that was disabled or made
    // non-interactable while held can still be let go.
    if (command == "release") {
        if (!button->reports_held) fail(o.path() + " does not report being held");
        if (!button->held()) fail(o.path() + " is not held");
        world_.guarded(*button, "release", [&] { button->release(); });
        return;
    }
    if (!button->can_receive()) {
        // The button decides; the reasons are only told apart for the message.
        if (!o.active_in_scene()) fail(o.path() + " is not active in the scene");
        if (!button->interactable) fail(o.path() + " is not interactable");
        fail("the Button of " + o.path() + " is disabled");
    }
    // A tap on a covered button is an outcome of the game, not a script error: it is noted in the
    // output, the button is not called and the script goes on. A press that ends here leaves the
    // button unheld, so a release after it fails.
    if (!engine::within_reach_of_taps(o)) {
        out_ << command << ' ' << o.path() << ": taken by the advertisement\n";
        return;
    }
    if (command == "tap") {
        world_.guarded(*button, "click", [&] { button->click(); });
        return;
    }
    if (!button->reports_held) fail(o.path() + " does not report being held");
    if (button->held()) fail(o.path() + " is already held");
    world_.guarded(*button, "press", [&] { button->press(); });
}

// set writes a field and call runs an operation or starts a routine, both on the one active
// behaviour of the named type.
void ScenarioRunner::behaviour_command(const Tokens& t) {
    if (t[0].text == "set") {
        require_count(t, 3, "set TYPE.FIELD VALUE");
        const auto [type, name] = split_member(t[1], "TYPE.FIELD");
        engine::Behaviour& b = behaviour_of(type);
        const engine::FieldInfo* field = b.class_info()->find_field(name);
        if (!field) fail(type + " has no field \"" + name + "\"");
        // A field without an assign function can still be readable through the field form of
        // read(), so this message differs from that for an unknown field.
        if (!field->assign) fail(type + "." + name + " (" + field->type + ") cannot be set from a script");
        try {
            field->assign(b, value_of(t[2]));
        } catch (const engine::EngineError& e) {
            fail(type + ": " + e.what());
        }
        return;
    }
    if (t.size() != 2 && t.size() != 3) fail("expected: call TYPE.OPERATION [ARG]");
    const auto [type, name] = split_member(t[1], "TYPE.OPERATION");
    engine::Behaviour& b = behaviour_of(type);
    // A call without ARG passes an empty Value, which accepts() lets through only for a target
    // that takes no argument.
    const engine::Value arg = t.size() == 3 ? value_of(t[2]) : engine::Value{};
    const engine::ClassInfo& info = *b.class_info();
    const engine::OperationInfo* operation = info.find_operation(name);
    // An operation wins over a routine of the same name. Past the next check exactly one of the
    // two pointers is set, which the choice of `wanted` relies on.
    const engine::RoutineInfo* routine = operation ? nullptr : info.find_routine(name);
    if (!operation && !routine) fail(type + " has no operation or routine \"" + name + "\"");
    const engine::ArgType& wanted = operation ? operation->arg : routine->arg;
    if (!accepts(wanted, arg)) {
        const std::string given = t.size() == 3 ? t[2].text : "nothing";
        fail(type + "." + name + " takes " + wanted.describe() + ", not " + given);
    }
    // Like a button's call: a throwing operation becomes a log line and the run goes on.
    if (operation)
        world_.guarded(b, name.c_str(), [&] { operation->call(b, arg); });
    else
        // The name goes in by an explicit capture: clang-tidy's clang cannot capture a structured binding.
        world_.guarded(b, name.c_str(), [&b, &arg, &routine = name] { b.start_routine(routine, arg); });
}

void ScenarioRunner::input_command(const Tokens& t) {
    const std::string& command = t[0].text;
    engine::Input& input = world_.input();
    if (command == "key") {
        require_count(t, 2, "key NAME");
        // O is not a game key here: it switches the overhead view directly and never reaches the
        // input.
        if (t[1].text == "O") {
            toggle_overhead_view(world_);
            return;
        }
        static const std::pair<const char*, engine::Key> keys[] = {{"Left", engine::Key::Left},
                                                                   {"Right", engine::Key::Right},
                                                                   {"Up", engine::Key::Up},
                                                                   {"Down", engine::Key::Down}};
        // Names must match exactly, including case: "left" falls through to the error.
        for (const auto& [n, k] : keys)
            if (t[1].text == n) {
                input.press_key(k);
                return;
            }
        fail("key takes Left, Right, Up, Down or O, not " + t[1].text);
    } else if (command == "axis") {
        require_count(t, 3, "axis NAME VALUE");
        float value = 0.0f;
        if (t[2].quoted || !engine::parse_float(t[2].text, value))
            fail("axis takes a number, not " + t[2].text);
        input.set_axis(t[1].text, value); // an axis that is not set up throws with its name
    } else {
        require_count(t, 2, "pointer down|up");
        if (t[1].text == "down")
            input.set_pointer(true);
        else if (t[1].text == "up")
            input.set_pointer(false);
        else
            fail("pointer takes down or up, not " + t[1].text);
    }
}

void ScenarioRunner::ads_command(const Tokens& t) {
    require_count(t, 2, "ads shown|hidden");
    const bool shown = t[1].text == "shown";
    if (!shown && t[1].text != "hidden") fail("ads takes shown or hidden, not " + t[1].text);
    // Only the offline service has placeholders to switch. With another ad service the command
    // fails instead of being ignored, for hidden as well as for shown.
    auto* offline = dynamic_cast<engine::OfflineAdService*>(&world_.services().ads());
    if (!offline) fail("the ad service in use shows no placeholders");
    offline->set_placeholders_shown(shown);
}

void ScenarioRunner::print_command(const Tokens& t) {
    if (t.size() < 2) fail("expected: print FORM");
    // Drops the word "print", so read() gets the form with its own word first, as it does from
    // expect. The counts for log and children below still include "print" because they check `t`.
    const Tokens form(t.begin() + 1, t.end());
    if (form[0].text == "log") {
        require_count(t, 2, "print log");
        return print_log();
    }
    if (form[0].text == "children") {
        require_count(t, 3, "print children PATH");
        return print_children(t[2]);
    }
    if (form[0].text == "store") fail("the store prints with: store print KEY");
    const Reading r = read(form);
    out_ << r.subject << " = " << r.value << '\n';
}

void ScenarioRunner::expect_command(const Tokens& t, const std::string& line) {
    // The search starts after "expect" and takes the first unquoted ==, so a quoted "==" can be
    // part of the form. Stopping at index 1 means that no form was given.
    std::size_t eq = 1;
    while (eq < t.size() && !(t[eq].text == "==" && !t[eq].quoted))
        ++eq;
    if (eq == t.size() || eq == 1) fail("expected: expect FORM == VALUE");
    // The wanted value is cut from the raw line, not joined from tokens: quotes and inner blanks
    // stay as written. So a text is expected with its quotes, as read() returns it, while a scene
    // name with blanks needs none.
    const std::string rest = line.substr(t[eq].end);
    const auto from = rest.find_first_not_of(" \t\r");
    if (from == std::string::npos) fail("expect needs a value after ==");
    // Trims blanks and a carriage return at both ends. For " 12.5" followed by a carriage return,
    // `from` is 1 and the last kept character is at 4, so 4 characters remain: "12.5".
    const std::string wanted = rest.substr(from, rest.find_last_not_of(" \t\r") - from + 1);
    const Tokens form(t.begin() + 1, t.begin() + static_cast<long>(eq));
    if (form[0].text == "log" || form[0].text == "children")
        fail("expect cannot compare \"" + form[0].text + "\": it prints several lines");
    const Reading r = read(form);
    // Compares text, not numbers: a time of 12.5 does not match a wanted 12.50. The value has to
    // be written the way print shows it.
    if (r.value != wanted) fail("expected " + r.subject + " == " + wanted + ", but it is " + r.value);
    out_ << "ok\n";
}

// ---- reading the game -----------------------------------------------------------------------------

ScenarioRunner::Reading ScenarioRunner::read(const Tokens& form) const {
    // Turns a form into a subject, which names what was read, and its value as text. It looks
    // without changing the game, and an unknown form or a wrong number of words fails the line.
    const std::string& what = form[0].text;
    // Returns a reference into `form`, so it is valid only while the caller's tokens live.
    const auto one_arg = [&](const char* usage) -> const ScriptToken& {
        require_count(form, 2, usage);
        return form[1];
    };
    if (what == "scene") {
        require_count(form, 1, "scene");
        return {"scene", world_.scenes().active_scene()};
    }
    if (what == "timescale") {
        require_count(form, 1, "timescale");
        return {"timescale", engine::format_number(world_.time().scale())};
    }
    if (what == "time") {
        require_count(form, 1, "time");
        return {"time", format_time(world_.time().elapsed())};
    }
    if (what == "store") {
        const ScriptToken& key = one_arg("store KEY");
        return {"store " + key.text, engine::format_number(world_.store().get_int(key.text))};
    }
    if (what == "field") {
        const ScriptToken& member = one_arg("field TYPE.FIELD");
        const auto [type, name] = split_member(member, "TYPE.FIELD");
        const engine::Behaviour& b = behaviour_of(type);
        const engine::FieldInfo* field = b.class_info()->find_field(name);
        if (!field) fail(type + " has no field \"" + name + "\"");
        return {"field " + member.text, field->print(b)};
    }
    if (what == "active" || what == "text" || what == "color" || what == "interactable" ||
        what == "position") {
        const ScriptToken& path = one_arg((what + " PATH").c_str());
        const engine::GameObject& o = object_at(path);
        // The subject repeats the path as the script wrote it, even for TYPE.FIELD; the error
        // messages use the object's full path instead.
        const std::string subject = what + " " + path.text;
        if (what == "active") return {subject, yes_no(o.active_in_scene())};
        if (what == "position") return {subject, engine::format_vec(o.transform().position())};
        if (what == "interactable") {
            const auto* button = o.get_component<engine::Button>();
            if (!button) fail(o.path() + " has no Button");
            // This is the button's own flag. An interactable button may still refuse a tap, for
            // instance when its object is inactive.
            return {subject, yes_no(button->interactable)};
        }
        // The first component that fits decides, in the object's component order: for text the
        // first with a display text, for color the first Text or Image. Text comes back quoted, so
        // blanks at its ends show.
        for (const auto& c : o.components()) {
            if (what == "text") {
                if (auto text = c->display_text()) return {subject, engine::quote(*text)};
            } else if (const auto* label = dynamic_cast<const engine::Text*>(c.get())) {
                return {subject, engine::format_color(label->color)};
            } else if (const auto* image = dynamic_cast<const engine::Image*>(c.get())) {
                return {subject, engine::format_color(image->color)};
            }
        }
        fail(o.path() + (what == "text" ? " has no text label" : " has no Text or Image"));
    }
    fail("unknown print form \"" + what + "\"");
}

// Lists direct children only, inactive ones included, each with its index.
void ScenarioRunner::print_children(const ScriptToken& path) {
    const engine::GameObject& o = object_at(path);
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        const engine::GameObject& child = *o.children()[i];
        out_ << "child " << path.text << '[' << i << "] = " << engine::quote(child.name())
             << " active=" << yes_no(child.active_in_scene()) << '\n';
    }
}

void ScenarioRunner::print_log() {
    // Lines are taken out as unread, so a later print log does not repeat them.
    for (const auto& line : world_.log().take_unread())
        out_ << "log: " << line << '\n';
}

// Finds the object for a path from the root ("/Menu/Play") or for a field that refers to one
// ("Board.cells[2]"). It fails the line rather than return nothing, so callers need no null check.
// Quotes are not looked at, which lets a path with blanks be written in them.
engine::GameObject& ScenarioRunner::object_at(const ScriptToken& path) const {
    const std::string& text = path.text;
    if (!text.empty() && text[0] == '/') {
        engine::GameObject* o = world_.find_path(text);
        if (!o) fail("no object at " + text);
        return *o;
    }
    if (!looks_like_member(text)) fail("expected a PATH (/Name/Child or TYPE.FIELD), got " + text);
    const auto dot = text.find('.');
    const std::string type = text.substr(0, dot);
    std::string name = text.substr(dot + 1);
    // Stays -1 when no [index] is written and is passed on to the field like that; a written index
    // below 0 is refused, so the two cannot be confused.
    int index = -1;
    if (const auto open = name.find('['); open != std::string::npos) {
        // The closing bracket is checked first because the length needs it: "cells[2]" has 8
        // characters with the bracket at 5, so 8 - 5 - 2 = 1 character, "2", is parsed. For
        // "cells[" the same sum would wrap around. Empty brackets fail as a number.
        if (name.back() != ']' || !engine::parse_int(name.substr(open + 1, name.size() - open - 2), index) ||
            index < 0)
            fail("expected TYPE.FIELD[index] with a whole number index, got " + text);
        name = name.substr(0, open);
    }
    const engine::Behaviour& b = behaviour_of(type);
    const engine::FieldInfo* field = b.class_info()->find_field(name);
    if (!field) fail(type + " has no field \"" + name + "\"");
    if (!field->target) fail(type + "." + name + " (" + field->type + ") does not refer to an object");
    engine::GameObject* o = nullptr;
    try {
        o = field->target(b, index);
    } catch (const engine::EngineError& e) {
        fail(text + ": " + e.what());
    }
    if (!o) fail(text + " refers to no object");
    return *o;
}

// Returns the single active and enabled behaviour of the type, derived classes included. Several
// matches are an error that lists their paths, since picking the first would make a script depend
// on the scene's order.
engine::Behaviour& ScenarioRunner::behaviour_of(const std::string& type) const {
    const engine::ClassInfo* info = world_.registry().find(type);
    if (!info) fail(type + " is not a registered class");
    std::vector<engine::Behaviour*> found;
    for (const auto& root : world_.roots())
        collect_behaviours(*root, info->type, found);
    if (found.empty()) fail("no " + type + " is active in the scene");
    if (found.size() > 1) {
        std::string where;
        for (const auto* b : found)
            where += (where.empty() ? "" : ", ") + b->game_object().path();
        fail(type + " is ambiguous: " + std::to_string(found.size()) + " are active (" + where + ")");
    }
    return *found[0];
}

// The order of the tests sets the type. Quotes make text of anything, so "5" is a string and a
// quoted path stays text rather than an object. A whole number becomes an int before float is
// tried, and accepts() later lets it pass for a Float argument.
engine::Value ScenarioRunner::value_of(const ScriptToken& token) const {
    if (token.quoted) return token.text;
    if (token.text == "true") return true;
    if (token.text == "false") return false;
    int i = 0;
    if (engine::parse_int(token.text, i)) return i;
    float f = 0.0f;
    if (engine::parse_float(token.text, f)) return f;
    if (token.text[0] == '/' || looks_like_member(token.text)) return object_at(token).ref();
    fail("expected a number, true/false, a \"text\" or a PATH, got " + token.text);
}

void ScenarioRunner::run_frames(int count) {
    for (int i = 0; i < count; ++i)
        world_.step(dt_);
}

} // namespace app
