#pragma once

#include "app/input/InputListener.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
class World;
}

namespace app {

// Writes a play session down as a scenario script, so that what was played in the window replays
// headless: "load SCENE" for the scene active now, then each reported action as its command, after
// an "advance" for the unscaled time that passed since the line before. Every line is flushed at
// once, so a crash keeps the session up to its last action.
//
// Start recording after the first scene is loaded and before it runs a frame: the script's "load"
// runs that first frame itself.
class Recorder : public InputListener {
public:
    // Throws EngineError when the file cannot be written.
    Recorder(const std::filesystem::path& file, engine::World& world);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Once a frame, before world.step(unscaled_dt). The frame's input may be reported before or after
    // this call: the world's frame count tells which frames have run when an action comes.
    void frame(float unscaled_dt);
    // Writes the time left since the last action and closes the file; nothing is written after it.
    // The destructor calls it.
    void finish();

    void tapped(const std::string& button_path) override;
    void pressed(const std::string& button_path) override;
    void released(const std::string& button_path) override;
    void key(const std::string& name) override;
    void axis(const std::string& name, float value) override;
    void pointer(bool down) override;

private:
    // Writes "advance" for the frames that have run since the last line, then `line`.
    void action(const std::string& line);
    // The same for a command naming `word`, or a comment when the word would not read back as one.
    void action(const std::string& command, const std::string& word, const std::string& rest = "");
    void write(const std::string& line);
    void write_elapsed();

    std::filesystem::path file_;
    std::ofstream out_;
    engine::World& world_;
    std::uint64_t start_frame_;
    std::uint64_t frames_fed_ = 0;
    double elapsed_ = 0.0;   // run since the last line, not counting the scene's first frame
    float unstepped_ = 0.0f; // the frame fed last, until the world has run it
    bool finished_ = false;
    bool write_failed_ = false;
};

} // namespace app
