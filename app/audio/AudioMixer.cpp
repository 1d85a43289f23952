/*
 * Turns the world's sources and music into one mono float stream. Once a frame update() renders
 * clips and prepares new voices without the device lock, then takes it to drop ended voices, steer
 * the music and append the new ones to voices_. SDL's audio thread calls fill(), whose mix() reads
 * the same voices_, moves them on and marks finished ones done for the next update() to remove.
 * The other containers belong to the game thread alone.
 */
#include "app/audio/AudioMixer.h"

#include "app/audio/Sequencer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/Music.h"
#include "game/shell/AudioSettings.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

namespace {

// Walks depth-first and lets each find overwrite the one before, so the last in the hierarchy
// wins. An inactive object cuts off its whole subtree.
void last_music(const engine::GameObject& object, const engine::Music*& found) {
    if (!object.active_in_scene()) return;
    for (auto* music : object.get_components<engine::Music>())
        if (music->enabled()) found = music;
    for (const auto& child : object.children())
        last_music(*child, found);
}

void collect_sources(const engine::GameObject& object, std::vector<engine::AudioSource*>& out) {
    for (auto* source : object.get_components<engine::AudioSource>())
        out.push_back(source);
    for (const auto& child : object.children())
        collect_sources(*child, out);
}

// Holds the device lock for a scope; the audio thread mixes under the same lock.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

} // namespace

AudioMixer::AudioMixer(engine::Log& log) {
    // voices_ never holds more than max_voices, so with this room a push_back under the lock does
    // not reallocate while the audio thread waits.
    voices_.reserve(max_voices);
    retired_.reserve(max_voices * 2);
    const auto silent = [&log] {
        log.write(std::string("sound: no audio device, playing silently (") + SDL_GetError() + ")");
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silent();
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512; // about 11 ms: a tap's click follows the finger
    wanted.callback = &AudioMixer::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants, so the mix stays mono float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        silent();
        // The destructor does nothing when device_ is 0, so the subsystem is given back here,
        // after silent() has read SDL's error.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused; fill() is called only from here on.
    SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_); // waits for the audio thread, so the voices can go after it
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t AudioMixer::voice_count() const {
    if (device_ == 0) return 0;
    DeviceLock lock(device_);
    return voices_.size();
}

bool AudioMixer::newly_played(engine::AudioSource& source) {
    // Any difference in the count means a play, so a step from 3 to 5 between two updates starts
    // one voice, not two. The count is stored whatever the answer, which makes each change
    // reported once.
    const auto [it, first_time] = seen_.try_emplace(&source);
    Seen& seen = it->second;
    if (first_time) seen.source = engine::ref_to(&source);
    const bool played = first_time ? source.play_count() > 0 : source.play_count() != seen.play_count;
    seen.play_count = source.play_count();
    return played;
}

std::vector<AudioMixer::Voice> AudioMixer::voices() const {
    if (device_ == 0) return {};
    DeviceLock lock(device_);
    return voices_;
}

std::shared_ptr<const std::vector<float>> AudioMixer::piece_clip(const std::string& name) {
    // The name must be one find_piece() knows, since its result is dereferenced unchecked; both
    // callers have looked it up before.
    auto& clip = pieces_[name];
    // Rendering a piece takes a moment: done here, never under the lock the audio thread waits on.
    if (!clip) clip = std::make_shared<const std::vector<float>>(render(*find_piece(name), sample_rate));
    return clip;
}

AudioMixer::Voice AudioMixer::start(engine::AudioSource& source) {
    Voice v;
    const Piece* stinger = find_piece(source.clip);
    if (stinger && !stinger->loop) {
        // A phrase is rendered once for every source that plays it, so its volume is the voice's gain.
        v.clip = piece_clip(source.clip);
        v.ducks = true;
        // A NaN would pass through clamp and spoil the whole mix, so a volume that is not finite
        // plays as 0.
        v.gain = v.target = std::isfinite(source.volume) ? std::clamp(source.volume, 0.0f, 1.0f) : 0.0f;
    } else {
        v.clip = synth_.clip(SoundParams::of(source));
    }
    v.loop = source.loop;
    v.source = engine::ref_to(&source);
    v.play_count = source.play_count();
    // A sound met part way (the mixer came up after the play) joins where the source is.
    const double offset = std::floor(static_cast<double>(std::max(0.0f, source.time())) * sample_rate);
    // Half a second in means sample 24000. An offset past the end is cut to the clip's size, where
    // mix() ends a voice that does not loop before it sounds.
    v.position = std::min(static_cast<std::size_t>(offset), v.clip->size());
    return v;
}

AudioMixer::MusicChoice AudioMixer::choose_music(const engine::World& world, float music_setting) {
    const engine::Music* music = nullptr;
    for (const auto& root : world.roots())
        last_music(*root, music);
    const Piece* piece = music ? find_piece(music->piece) : nullptr;
    if (!piece || !piece->loop) return {};
    return {music->piece, std::clamp(music->volume, 0.0f, 1.0f) * music_setting,
            std::max(0.05f, music->fade)};
}

void AudioMixer::steer_music(const MusicChoice& choice, std::vector<Voice>& starting) {
    const float fade_samples = choice.fade * static_cast<float>(sample_rate);
    const auto stinging = [](const Voice& v) { return v.ducks && !v.done; };
    // Stingers about to start count too, so the music steps back in the same pass that adds them:
    // a level of 0.8 heads for 0.2.
    const float gain = std::any_of(voices_.begin(), voices_.end(), stinging) ||
                               std::any_of(starting.begin(), starting.end(), stinging)
                           ? choice.gain * duck_gain
                           : choice.gain;
    for (auto& v : voices_) {
        if (v.piece.empty()) continue;
        if (v.piece == choice.piece) {
            // The same piece at a new level: a short ramp, not a crossfade.
            v.target = gain;
            v.step = std::max(1e-6f, std::abs(v.target - v.gain) / (0.2f * static_cast<float>(sample_rate)));
        } else if (v.target != 0.0f) {
            // The step is fixed once, when the fade-out begins. Worked out again each frame from
            // the shrinking gain, it would get ever smaller and overrun the fade. From 0.5 over 2
            // seconds it is 0.5 / 96000 a sample.
            v.target = 0.0f;
            v.step = std::max(1e-6f, v.gain / fade_samples);
        }
    }
    // playing_piece_ still holds the last update's choice here, as update() sets it after this
    // call; a new voice starts only when the choice changes.
    if (choice.piece.empty() || choice.piece == playing_piece_) return;
    Voice v;
    v.clip = pieces_.at(choice.piece); // rendered by update() before it took the lock
    v.loop = true;
    v.piece = choice.piece;
    v.gain = 0.0f;
    v.target = gain;
    v.step = std::max(1e-6f, gain / fade_samples);
    starting.push_back(std::move(v));
}

void AudioMixer::update(engine::World& world) {
    if (device_ == 0) return;
    const game::AudioLevels levels = game::read_audio_levels(world.store());
    const MusicChoice music = choose_music(world, levels.music_gain());
    if (!music.piece.empty()) piece_clip(music.piece);
    std::erase_if(seen_, [](const auto& entry) { return entry.second.source.empty(); });
    std::vector<engine::AudioSource*> sources;
    for (const auto& root : world.roots())
        collect_sources(*root, sources);
    std::vector<Voice> starting;
    // newly_played() must come first: it records the count even for a source that has already
    // stopped, so that play is not taken for a new one later.
    for (auto* source : sources)
        if (newly_played(*source) && source->is_playing()) {
            Voice v = start(*source);
            // Gain and target are set together, so mix() sees no ramp to run and the effect starts
            // at full level.
            v.gain = v.target = v.gain * levels.sound_gain();
            if (!v.clip->empty()) starting.push_back(std::move(v));
        }

    {
        DeviceLock lock(device_);
        const auto ended = [](const Voice& v) {
            // Music voices have no source, so they are judged by done alone, before the source is
            // looked at.
            const engine::AudioSource* source = v.source.try_get();
            // A new play of the same source restarts it: the old voice gives way to the new one.
            if (!v.piece.empty()) return v.done;
            return v.done || !source || !source->is_playing() || source->play_count() != v.play_count;
        };
        // Moving a voice out leaves its clip null, which is the mark the erase below goes by.
        for (auto& v : voices_)
            if (ended(v)) retired_.push_back(std::move(v));
        std::erase_if(voices_, [](const Voice& v) { return !v.clip; }); // the ones just moved out
        steer_music(music, starting);
        playing_piece_ = music.piece;
        for (auto& v : starting) {
            if (voices_.size() == max_voices) {
                // The oldest effect gives way; the music keeps playing.
                auto oldest = std::find_if(voices_.begin(), voices_.end(),
                                           [](const Voice& old) { return old.piece.empty(); });
                if (oldest == voices_.end()) oldest = voices_.begin();
                retired_.push_back(std::move(*oldest));
                // erase() keeps the others in order of their start, so the first effect found is
                // the oldest.
                voices_.erase(oldest);
            }
            voices_.push_back(std::move(v));
        }
    }
    retired_.clear();
}

void AudioMixer::mix(std::span<Voice> voices, std::span<float> out) {
    for (Voice& v : voices) {
        if (v.done || !v.clip || v.clip->empty()) continue;
        const std::vector<float>& clip = *v.clip;
        if (v.position >= clip.size()) {
            if (!v.loop) {
                v.done = true;
                continue;
            }
            v.position %= clip.size();
        }
        // The position carries over between calls: a looping clip of 3 samples fills 5 with
        // samples 0, 1, 2, 0, 1 and goes on from 2.
        for (float& sample : out) {
            sample += clip[v.position] * v.gain;
            if (v.gain != v.target) {
                // min and max stop the ramp exactly on the target, so the equality tests around it
                // can hold: from 0.3 to 0.5 by 0.25 gives 0.5, not 0.55.
                v.gain = v.gain < v.target ? std::min(v.target, v.gain + v.step)
                                           : std::max(v.target, v.gain - v.step);
                if (v.gain == 0.0f && v.target == 0.0f) {
                    v.done = true;
                    break;
                }
            }
            if (++v.position < clip.size()) continue;
            if (!v.loop) {
                v.done = true;
                break;
            }
            v.position = 0;
        }
    }
    // Clamped once, after all voices are summed: two at 0.7 make 1.4, which goes out as 1.
    for (float& sample : out)
        sample = std::clamp(sample, -1.0f, 1.0f);
}

void AudioMixer::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(self);
    const std::size_t count = bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(float) : 0;
    float* out = reinterpret_cast<float*>(stream);
    // SDL already holds the device lock during the callback, so none is taken here. The buffer
    // must be zeroed first because mix() adds to what is there; 2048 bytes are 512 samples.
    std::fill_n(out, count, 0.0f);
    mix(mixer->voices_, std::span<float>(out, count));
}

} // namespace app
