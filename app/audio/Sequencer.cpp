/*
 * Renders short pieces of music to mono samples. A piece comes from find_piece or from the caller.
 * render sizes a buffer for it, and the voice functions add their notes to that buffer through a
 * Writer. Because voices only add, loudness is settled at the end by one scaling pass, so the
 * gains passed to the voices matter only relative to each other. The one state that voices share
 * is the hat noise, seeded afresh in each render, so the same piece and rate give the same
 * samples.
 */
#include "app/audio/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

constexpr float kTau = 6.2831853f;

// Equal temperament around pitch 69 at 440 Hz: twelve steps double the frequency, so 81 gives 880
// Hz and 57 gives 220 Hz.
float hz(int pitch) {
    return 440.0f * std::pow(2.0f, static_cast<float>(pitch - 69) / 12.0f);
}

// Each voice is written into the buffer; in a loop what runs past the end wraps to the start, in a
// stinger it is cut.
class Writer {
public:
    Writer(std::vector<float>& out, int rate, bool loop) : out_(out), rate_(rate), loop_(loop) {}
    // Rounds to the nearest sample. Seconds must not be negative, because the result is cast to an
    // unsigned index.
    std::size_t at(float seconds) const {
        return static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate_)));
    }
    // Adds to what is there, so overlapping notes mix. The modulo needs a non-empty buffer, which
    // render ensures before it builds a Writer. With 1000 samples, index 1003 lands on 3 in a loop
    // and is dropped in a stinger.
    void add(std::size_t index, float value) {
        if (loop_)
            out_[index % out_.size()] += value;
        else if (index < out_.size())
            out_[index] += value;
    }
    int rate() const { return rate_; }

private:
    std::vector<float>& out_;
    int rate_;
    bool loop_;
};

// A soft pad: two slightly detuned triangles, slow in and out.
void pad(Writer& w, float start, float length, int pitch, float gain) {
    const std::size_t first = w.at(start), count = w.at(length);
    const float f = hz(pitch), rate = static_cast<float>(w.rate());
    // The fade is 0.35 s at each end, so a note shorter than 0.7 s never reaches full gain.
    const float fade = 0.35f * rate;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float env =
            std::min({1.0f, static_cast<float>(i) / fade, static_cast<float>(count - i) / fade});
        // Takes phase in turns and measures the distance to the nearest whole turn: phase 0 gives
        // -1, 0.25 gives 0 and 0.5 gives 1.
        const auto tri = [](float phase) { return 4.0f * std::abs(phase - std::floor(phase + 0.5f)) - 1.0f; };
        // The 0.4% detune makes the pair beat slowly, about 0.9 times a second at 220 Hz. Halving
        // the sum keeps it within the gain.
        w.add(first + i, gain * env * 0.5f * (tri(f * t) + tri(f * 1.004f * t)));
    }
}

// A round bass: a sine with a touch of its octave, plucked.
void bass(Writer& w, float start, float length, int pitch, float gain) {
    const std::size_t first = w.at(start), count = w.at(length);
    const float f = hz(pitch), rate = static_cast<float>(w.rate());
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        // The 5 ms rise and 20 ms fall take the note's ends close to zero. Without them the cut at
        // the end would click, since the decay alone still leaves a level there.
        const float env = std::exp(-2.5f * t) * std::min(1.0f, static_cast<float>(i) / (0.005f * rate)) *
                          std::min(1.0f, static_cast<float>(count - i) / (0.02f * rate));
        w.add(first + i, gain * env * (std::sin(kTau * f * t) + 0.3f * std::sin(2.0f * kTau * f * t)));
    }
}

// A bell-like lead: a sine and its second and third partials, decaying.
void lead(Writer& w, float start, float length, int pitch, float gain) {
    // The note sounds for 0.25 s beyond its written length. That fits inside a stinger's ring_out
    // when the last note ends on the last beat.
    const std::size_t first = w.at(start), count = w.at(length + 0.25f);
    const float f = hz(pitch), rate = static_cast<float>(w.rate());
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float env = std::exp(-3.0f * t) * std::min(1.0f, static_cast<float>(i) / (0.004f * rate)) *
                          std::min(1.0f, static_cast<float>(count - i) / (0.05f * rate));
        // The upper partials carry an extra decay on top of the envelope, so a held note loses its
        // brightness first and ends close to a plain sine.
        const float s = std::sin(kTau * f * t) + 0.35f * std::sin(2.0f * kTau * f * t) * std::exp(-4.0f * t) +
                        0.15f * std::sin(3.0f * kTau * f * t) * std::exp(-6.0f * t);
        w.add(first + i, gain * env * s);
    }
}

// The noise state is taken by reference so that each hat continues the sequence and does not
// repeat the one before it.
void hat(Writer& w, float start, float gain, std::uint32_t& noise) {
    const std::size_t first = w.at(start), count = w.at(0.05f);
    const float rate = static_cast<float>(w.rate());
    float last = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to [-1, 1).
        const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        const float high = white - last; // a first difference keeps the hiss and drops the rumble
        last = white;
        w.add(first + i, gain * std::exp(-60.0f * static_cast<float>(i) / rate) * high);
    }
}

void kick(Writer& w, float start, float gain) {
    const std::size_t first = w.at(start), count = w.at(0.18f);
    const float rate = static_cast<float>(w.rate());
    float phase = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        // The pitch drops from 140 Hz towards 50 Hz, so phase is summed step by step. Multiplying
        // the current frequency by t would bend the pitch wrongly.
        phase += kTau * (50.0f + 90.0f * std::exp(-30.0f * t)) / rate;
        w.add(first + i, gain * std::exp(-14.0f * t) * std::sin(phase));
    }
}

Piece menu_piece() {
    Piece p;
    p.name = "menu";
    p.bpm = 104.0f;
    // C, G, Am, F twice: bright and easy to listen to for a while.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : {Piece::Chord{48, false}, Piece::Chord{43, false}, Piece::Chord{45, true},
                              Piece::Chord{41, false}})
            p.chords.push_back(c);
    // One entry per beat, 32 in all to match eight chords of four beats; -1 is a rest.
    const int tune[] = {76, 74, 72, 74, 76, 76, 76, -1, 74, 74, 74, -1, 76, 79, 79, -1,
                        76, 74, 72, 74, 76, 76, 76, 76, 74, 74, 76, 74, 72, -1, -1, -1};
    for (int i = 0; i < 32; ++i)
        if (tune[i] > 0) p.melody.push_back({static_cast<float>(i), 0.9f, tune[i]});
    p.hats = true;
    return p;
}

Piece play_piece() {
    Piece p;
    p.name = "play";
    p.bpm = 118.0f;
    // Am, F, C, G: a steady drive under the play, with a quieter melody so effects stay in front.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : {Piece::Chord{45, true}, Piece::Chord{41, false}, Piece::Chord{48, false},
                              Piece::Chord{43, false}})
            p.chords.push_back(c);
    const int riff[] = {69, 72, 76, 72, 69, 72, 74, 72, 65, 69, 72, 69, 67, 71, 74, 71};
    for (int bar = 0; bar < 8; ++bar)
        for (int i = 0; i < 4; ++i) {
            // One row of four notes per chord. The second time round, the last note of each bar
            // goes up an octave: bar 5, note 3 reads riff[7], 72, and becomes 84.
            const int pitch = riff[(bar % 4) * 4 + i] + (bar >= 4 && i == 3 ? 12 : 0);
            // The half beat puts the riff between the kicks.
            p.melody.push_back({static_cast<float>(bar * 4 + i) + 0.5f, 0.45f, pitch});
        }
    p.hats = true;
    p.kick = true;
    return p;
}

// A pass: a major arpeggio climbing to the octave and held, over its chord.
Piece win_piece() {
    Piece p;
    p.name = "win";
    p.bpm = 160.0f;
    p.loop = false;
    p.melody_gain = 0.2f;
    // One chord of four beats lasts 1.5 s at this tempo, and the last melody note ends exactly on
    // beat 4.
    p.chords = {{48, false}};
    for (const Piece::Note& n : {Piece::Note{0.0f, 0.5f, 72}, Piece::Note{0.5f, 0.5f, 76},
                                 Piece::Note{1.0f, 0.5f, 79}, Piece::Note{1.5f, 2.5f, 84}})
        p.melody.push_back(n);
    return p;
}

// A miss: the same shape falling through a minor chord, slower, settling low.
Piece fail_piece() {
    Piece p;
    p.name = "fail";
    p.bpm = 160.0f;
    p.loop = false;
    p.melody_gain = 0.2f;
    p.chords = {{45, true}};
    for (const Piece::Note& n : {Piece::Note{0.0f, 0.75f, 76}, Piece::Note{0.75f, 0.75f, 72},
                                 Piece::Note{1.5f, 0.75f, 69}, Piece::Note{2.25f, 1.75f, 64}})
        p.melody.push_back(n);
    return p;
}

} // namespace

const Piece* find_piece(const std::string& name) {
    // Built on the first call and kept until the program ends, so returned pointers stay valid and
    // may be held.
    static const Piece pieces[] = {menu_piece(), play_piece(), win_piece(), fail_piece()};
    for (const Piece& piece : pieces)
        if (name == piece.name) return &piece;
    return nullptr;
}

// The piece needs a bpm above zero, since both its length and the beat are found by dividing by
// it.
std::vector<float> render(const Piece& piece, int sample_rate) {
    const float seconds = piece.seconds() + (piece.loop ? 0.0f : ring_out);
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sample_rate))),
                           0.0f);
    // A piece without chords that loops has no samples, and wrapping an index would then divide by
    // zero.
    if (out.empty()) return out;
    Writer w(out, sample_rate, piece.loop);
    const float beat = 60.0f / piece.bpm;
    for (std::size_t c = 0; c < piece.chords.size(); ++c) {
        const Piece::Chord& chord = piece.chords[c];
        const float start = static_cast<float>(c * static_cast<std::size_t>(piece.beats_per_chord)) * beat;
        const float length = static_cast<float>(piece.beats_per_chord) * beat;
        // Root 45 minor gives the pad 57, 60 and 64, while the bass plays 33, an octave below the
        // root.
        const int third = chord.minor ? 3 : 4;
        for (int interval : {12, 12 + third, 19})
            pad(w, start, length, chord.root + interval, 0.05f);
        // The bass strikes every second beat and stops 5% early, leaving a small gap before the
        // next note.
        for (int b = 0; b < piece.beats_per_chord; b += 2)
            bass(w, start + static_cast<float>(b) * beat, 2.0f * beat * 0.95f, chord.root - 12, 0.16f);
    }
    for (const auto& note : piece.melody)
        lead(w, note.beat * beat, note.length * beat, note.pitch, piece.melody_gain);
    std::uint32_t noise = 12345u;
    for (float b = 0.0f; b < piece.beats(); b += 1.0f) {
        if (piece.kick) kick(w, b * beat, 0.22f);
        if (piece.hats) {
            // The off-beat hat is twice as loud as the one on the beat. Both draw from the same
            // noise, so swapping these calls changes the samples.
            hat(w, (b + 0.5f) * beat, 0.05f, noise);
            hat(w, b * beat, 0.025f, noise);
        }
    }
    float peak = 0.0f;
    for (float x : out)
        peak = std::max(peak, std::abs(x));
    // A silent buffer has no peak to divide by and is returned as it is.
    if (peak > 0.0f)
        for (float& x : out)
            x *= piece_peak / peak;
    return out;
}

} // namespace app
