#include "app/audio/Sequencer.h"
#include "app/audio/Synth.h"
#include "app/program/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Music.h"
#include "engine/ui/Button.h"
#include "game/register_game.h"
#include "game/shell/AudioSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Objects built off-world the way a load builds them, templates instanced, no behaviour running.
class Built {
public:
    explicit Built(const fs::path& assets) {
        game::register_game_types(world_.registry());
        world_.scenes().set_assets(assets);
    }

    void scene(const nlohmann::json& doc, const std::string& label) {
        engine::SceneBuilder builder(world_.registry(), world_.scenes().templates(), label);
        auto built = builder.build_scene(doc);
        errors_.insert(errors_.end(), builder.errors().begin(), builder.errors().end());
        roots_.insert(roots_.end(), built.begin(), built.end());
    }

    template <class T> std::vector<T*> all() const {
        std::vector<T*> out;
        for (const auto& root : roots_)
            collect(*root, out);
        return out;
    }

    const std::vector<std::string>& errors() const { return errors_; }

private:
    template <class T> static void collect(const engine::GameObject& object, std::vector<T*>& out) {
        for (T* c : object.get_components<T>())
            out.push_back(c);
        for (const auto& child : object.children())
            collect(*child, out);
    }

    engine::World world_;
    std::vector<std::shared_ptr<engine::GameObject>> roots_;
    std::vector<std::string> errors_;
};

std::vector<fs::path> json_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every shipped scene, each with the templates it instances.
void build_shipped_scenes(Built& built) {
    for (const auto& file : json_files(app::find_assets() / "scenes"))
        built.scene(engine::read_json_file(file), file.string());
}

// Every template on its own as well, for those only code instances (effects, projectiles).
void build_shipped_templates(Built& built) {
    const fs::path dir = app::find_assets() / "templates";
    for (const auto& file : json_files(dir)) {
        const std::string name = file.lexically_relative(dir).replace_extension().generic_string();
        // Paths a template keeps outside itself cannot resolve on its own; its sounds do not care.
        built.scene(nlohmann::json{{"objects", nlohmann::json::array({{{"template", name}}})}}, name);
    }
}

// ---- every button clicks ---------------------------------------------------------------------------

// True when one of the event's wired calls is Play on an AudioSource.
bool plays_a_sound(const engine::Event& event) {
    return std::any_of(event.calls().begin(), event.calls().end(), [](const auto& call) {
        const engine::GameObject* target = call.target.try_get();
        return target && call.component && call.component->name == "AudioSource" && call.operation &&
               call.operation->name == "Play" && !target->get_components<engine::AudioSource>().empty();
    });
}

// A button clicks when a click plays a sound; a pad that is held (the walk pads) clicks as it goes
// down instead, since its click is the release.
bool clicks(const engine::Button& button) {
    return plays_a_sound(button.on_click) || plays_a_sound(button.on_press);
}

std::vector<std::string> silent_buttons(const Built& built) {
    std::vector<std::string> out;
    for (const engine::Button* button : built.all<engine::Button>())
        if (!clicks(*button)) out.push_back(button->game_object().path());
    return out;
}

TEST(ShippedSound, AButtonWithoutAClickIsFound) {
    Built built(app::find_assets());
    built.scene(nlohmann::json::parse(R"({"objects": [
        {"name": "Tap", "components": [{"type": "AudioSource"}]},
        {"name": "Loud", "components": [{"type": "Button", "on_click": [
            {"target": "/Tap", "component": "AudioSource", "op": "Play"}]}]},
        {"name": "Mute", "components": [{"type": "Button", "on_click": [{"target": "/Tap", "op": "SetActive", "arg": true}]}]},
        {"name": "Odd", "components": [{"type": "Button", "on_click": [
            {"target": "/Tap", "component": "AudioSource", "op": "Stop"}]}]},
        {"name": "Pad", "components": [{"type": "Button", "on_press": [
            {"target": "/Tap", "component": "AudioSource", "op": "Play"}]}]},
        {"name": "Let_Go", "components": [{"type": "Button", "on_release": [
            {"target": "/Tap", "component": "AudioSource", "op": "Play"}]}]}]})"),
                "fixture.json");
    ASSERT_TRUE(built.errors().empty()) << built.errors().front();
    EXPECT_EQ(silent_buttons(built), (std::vector<std::string>{"/Mute", "/Odd", "/Let_Go"}));
}

TEST(ShippedSound, EveryButtonInTheShippedScenesClicks) {
    Built built(app::find_assets());
    build_shipped_scenes(built);
    ASSERT_TRUE(built.errors().empty()) << built.errors().front();
    ASSERT_GT(built.all<engine::Button>().size(), 40u) << "the scenes' buttons were all found";
    EXPECT_EQ(silent_buttons(built), std::vector<std::string>{});
}

// ---- levels ----------------------------------------------------------------------------------------

constexpr int kRate = 48000;

double db(double rms) {
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

// Loudness of a short sound: the RMS of its loudest 100 ms, in dB of full scale.
double loudest_window_db(const std::vector<float>& s, double gain) {
    const std::size_t window = kRate / 10;
    double best = 0.0, sum = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        best = std::max(best, sum);
    }
    return db(gain * std::sqrt(best / static_cast<double>(window)));
}

double rms_db(const std::vector<float>& s, double gain) {
    double sum = 0.0;
    for (float x : s)
        sum += double(x) * x;
    return db(gain * std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1))));
}

float peak(const std::vector<float>& s) {
    float m = 0.0f;
    for (float x : s)
        m = std::max(m, std::abs(x));
    return m;
}

// What the source plays: a stinger's phrase, or its synthesised wave.
std::vector<float> clip_of(const engine::AudioSource& source, double& gain) {
    const app::Piece* stinger = app::find_piece(source.clip);
    if (stinger && !stinger->loop) {
        gain = std::clamp(source.volume, 0.0f, 1.0f);
        return app::render(*stinger, kRate);
    }
    gain = 1.0; // the synth applies the volume
    return app::synthesise(source, kRate);
}

// With the player's levels as the game starts, no effect stands more than kEffectOverMusic above the
// quietest music (an effect's loudest 100 ms against the music's level over its whole loop: the ear
// takes a short sound by its peak and music by its run), and the clicks, heard most often, stay
// kClickUnderMusic below it. Nothing clips.
constexpr double kEffectOverMusic = 3.0; // dB
constexpr double kClickUnderMusic = 6.0; // dB

TEST(ShippedSound, NoEffectIsLouderThanTheMusicByMoreThanTheMargin) {
    Built built(app::find_assets());
    build_shipped_scenes(built);
    build_shipped_templates(built);
    const game::AudioLevels levels;

    double music_db = 0.0;
    bool any_music = false;
    for (const engine::Music* music : built.all<engine::Music>()) {
        const app::Piece* piece = app::find_piece(music->piece);
        ASSERT_NE(piece, nullptr) << music->game_object().path() << " plays \"" << music->piece << "\"";
        const double gain = std::clamp(music->volume, 0.0f, 1.0f) * levels.music_gain();
        const auto samples = app::render(*piece, kRate);
        EXPECT_LE(gain * peak(samples), 1.0) << music->game_object().path();
        const double level = rms_db(samples, gain);
        music_db = any_music ? std::min(music_db, level) : level;
        any_music = true;
    }
    ASSERT_TRUE(any_music);

    const auto sources = built.all<engine::AudioSource>();
    ASSERT_GT(sources.size(), 30u);
    for (const engine::AudioSource* source : sources) {
        double gain = 1.0;
        const auto samples = clip_of(*source, gain);
        gain *= levels.sound_gain();
        const std::string who = source->game_object().path() + " (" + source->clip + ")";
        EXPECT_LE(gain * peak(samples), 1.0) << who;
        if (samples.empty()) continue;
        const double level = loudest_window_db(samples, gain);
        const double limit =
            source->clip == "click" ? music_db - kClickUnderMusic : music_db + kEffectOverMusic;
        EXPECT_LE(level, limit) << who << ": " << level << " dB against music at " << music_db << " dB";
    }
}

} // namespace
