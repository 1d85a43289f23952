#include "app/automation/Recorder.h"

#include "engine/core/Error.h"
#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// `word` as the script reads it back as one token with the same text: as it is, or in quotes when it
// has blanks. The tokenizer has no escapes, so a quote or a line break cannot be written at all.
std::optional<std::string> script_word(const std::string& word) {
    if (word.empty() || word.find_first_of("\"\r\n") != std::string::npos) return std::nullopt;
    if (word.find_first_of(" \t") == std::string::npos) return word;
    return "\"" + word + "\"";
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
    const std::optional<std::string> scene_word = script_word(scene);
    if (!scene_word)
        throw engine::EngineError("a play session cannot be recorded from a scene named \"" +
                                  on_one_line(scene) + "\": a script cannot name it");
    load_ = "load " + *scene_word;
    write("# recorded play session");
    // The window shows where the ads would be, and an interstitial's cover takes taps until it is
    // closed: the replay shows them too, before the first frame that could bring one up.
    const auto* offline = dynamic_cast<const engine::OfflineAdService*>(&world.services().ads());
    if (offline && offline->placeholders_shown()) write("ads shown");
}

Recorder::~Recorder() {
    finish();
}

void Recorder::frame(float unscaled_dt) {
    if (finished_) return;
    // The world is stepped with what the window passes; only a time no script could carry is mended.
    const float dt = std::isfinite(unscaled_dt) && unscaled_dt > 0.0f ? unscaled_dt : 0.0f;
    ++frames_fed_;
    if (frames_fed_ == 1) {
        write_load(dt); // the scene's first frame, which the script's load runs
        return;
    }
    if (unstepped_) frames_.push_back(*unstepped_);
    unstepped_ = dt;
    if (frames_.size() >= kStepsPerLine) write_step_line();
}

void Recorder::finish() {
    if (finished_) return;
    if (!loaded_) write_load(std::nullopt);
    write_frames();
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
    if (!loaded_) {
        // Before the first frame: the script's load runs that frame before it can act.
        before_load_.push_back(line);
        return;
    }
    write_frames();
    write(line);
}

void Recorder::action(const std::string& command, const std::string& word, const std::string& rest) {
    if (const std::optional<std::string> written = script_word(word))
        action(command + " " + *written + rest);
    else
        // The frames before it are still written, so what follows keeps its timing.
        action("# a " + command + " could not be recorded: \"" + on_one_line(word) +
               "\" has a quote or a line break");
}

void Recorder::write_load(std::optional<float> first_frame) {
    loaded_ = true;
    write(first_frame ? load_ + " " + engine::format_number(*first_frame) : load_);
    for (const std::string& line : before_load_)
        write(line);
    before_load_.clear();
}

void Recorder::write_frames() {
    // When the frame fed last has run too, it comes before the action; when the action came between
    // frame() and the step, that frame comes after the action in the replay as well.
    if (unstepped_ && frames_fed_ <= world_.time().frame() - start_frame_) {
        frames_.push_back(*unstepped_);
        unstepped_.reset();
    }
    while (!frames_.empty())
        write_step_line();
}

void Recorder::write_step_line() {
    // Each time in the shortest form that reads back as the same float: the replay steps it exactly.
    const std::size_t count = std::min(frames_.size(), kStepsPerLine);
    std::string line = "step";
    for (std::size_t i = 0; i < count; ++i) {
        line += ' ';
        line += engine::format_number(frames_[i]);
    }
    frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(count));
    write(line);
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
