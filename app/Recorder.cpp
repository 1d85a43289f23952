#include "app/Recorder.h"

#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/reflect/Format.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// A word the script reads back as the same single word: the tokenizer splits at blanks and treats
// quotes as texts, and a line break would end the command.
bool reads_back(const std::string& word) {
    return !word.empty() && word.find_first_of(" \t\r\n\"") == std::string::npos;
}

std::string on_one_line(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

Recorder::Recorder(const std::filesystem::path& file, engine::World& world)
    : file_(file), out_(file, std::ios::out | std::ios::trunc), world_(world),
      start_frame_(world.time().frame()) {
    if (!out_) throw engine::EngineError("cannot write the play session to " + file.string());
    const std::string& scene = world.scenes().active_scene();
    if (scene.empty())
        throw engine::EngineError("a play session is recorded from a loaded scene; none is loaded");
    write("# recorded play session");
    action("load", scene);
}

Recorder::~Recorder() {
    finish();
}

void Recorder::frame(float unscaled_dt) {
    if (finished_) return;
    ++frames_fed_;
    if (frames_fed_ == 1) return; // the scene's first frame, which the script's load runs
    elapsed_ += unstepped_;
    unstepped_ = std::isfinite(unscaled_dt) && unscaled_dt > 0.0f ? unscaled_dt : 0.0f;
}

void Recorder::finish() {
    if (finished_) return;
    write_elapsed();
    finished_ = true;
    out_.close();
}

void Recorder::tapped(const std::string& button_path) {
    action("tap", button_path);
}

void Recorder::pressed(const std::string& button_path) {
    action("press", button_path);
}

void Recorder::released(const std::string& button_path) {
    action("release", button_path);
}

void Recorder::key(const std::string& name) {
    action("key", name);
}

void Recorder::axis(const std::string& name, float value) {
    // Built in two steps: g++ 12 warns falsely about a literal added to a temporary string here.
    std::string rest(1, ' ');
    rest += engine::format_number(value);
    action("axis", name, rest);
}

void Recorder::pointer(bool down) {
    action(down ? "pointer down" : "pointer up");
}

void Recorder::action(const std::string& line) {
    if (finished_) return;
    write_elapsed();
    write(line);
}

void Recorder::action(const std::string& command, const std::string& word, const std::string& rest) {
    if (reads_back(word))
        action(command + " " + word + rest);
    else
        // The time before it is still written, so what follows keeps its timing.
        action("# a " + command + " could not be recorded: \"" + on_one_line(word) +
               "\" has a blank or a quote");
}

void Recorder::write_elapsed() {
    // When the frame fed last has run too, its time counts; when the action came between frame() and
    // the step, that frame comes after the action in the replay as well.
    if (frames_fed_ <= world_.time().frame() - start_frame_) {
        elapsed_ += unstepped_;
        unstepped_ = 0.0f;
    }
    if (elapsed_ > 0.0) write("advance " + engine::format_number(static_cast<float>(elapsed_)));
    elapsed_ = 0.0;
}

void Recorder::write(const std::string& line) {
    out_ << line << '\n' << std::flush;
    if (!out_ && !write_failed_) {
        write_failed_ = true;
        world_.log().write("recording: cannot write to " + file_.string() +
                           "; the rest of the session is lost");
    }
}

} // namespace app
