#pragma once

#include "app/program/SessionRecorder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// Writes a play session down as a scenario script, so that what was played in the window replays
// headless to the same frames: "load SCENE SECONDS" for the scene active now and the time of its first
// frame, then each reported action as its command, after "step" lines with the frame time of each
// frame the world ran since the line before, exactly as it was stepped. The real clock makes every
// frame's time different; a replay that stepped its own fixed time instead would see the game at
// other moments at each action (a meter elsewhere at a tap). Every line is flushed at once and the
// frames are written as they pile up, so a crash keeps the session up to its last frames.
//
// Start recording after the first scene is loaded and before it runs a frame: the script's "load"
// runs that first frame itself.
class Recorder : public SessionRecorder {
public:
    // Frame times written on one "step" line.
    static constexpr std::size_t kStepsPerLine = 8;

    // Throws EngineError when the file cannot be written.
    Recorder(const std::filesystem::path& file, engine::World& world);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Once a frame, before world.step(unscaled_dt), with the same time. The frame's input may be
    // reported before or after this call: the world's frame count tells which frames have run when an
    // action comes.
    void frame(float unscaled_dt) override;
    // Writes the frames run since the last action and closes the file; nothing is written after it.
    // The destructor calls it.
    void finish();

    void tapped(const std::string& button_path) override;
    void pressed(const std::string& button_path) override;
    void released(const std::string& button_path) override;
    void key(const std::string& name) override;
    void axis(const std::string& name, float value) override;
    void pointer(bool down) override;

private:
    // Writes "step" for the frames that have run since the last line, then `line`.
    void action(const std::string& line);
    // The same for a command naming `word`, or a comment when the word cannot be written as one.
    void action(const std::string& command, const std::string& word, const std::string& rest = "");
    // The load of the first scene with the time of its first frame (none: no frame ran), and the
    // actions that came before that frame.
    void write_load(std::optional<float> first_frame);
    void write_frames();
    void write_step_line();
    void write(const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
    engine::World& world_;
    std::string load_;
    std::uint64_t start_frame_;
    std::uint64_t frames_fed_ = 0;
    bool loaded_ = false;
    std::vector<std::string> before_load_; // actions before the first frame
    std::vector<float> frames_;            // run since the last line, not counting the scene's first
    std::optional<float> unstepped_;       // the frame fed last, until the world has run it
    bool finished_ = false;
    bool write_failed_ = false;
};

} // namespace app
