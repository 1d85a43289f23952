#pragma once

#include <string>
#include <vector>

namespace app {

// A short piece of music: chords, a bass line, a melody and light percussion, played by synthesised
// voices. Times are in beats; pitches are MIDI note numbers. A looping piece is background music
// (engine::Music names it); one that does not loop is a stinger, played once by an AudioSource whose
// `clip` names it: the music steps back while it plays, and the source's `length` should cover it.
struct Piece {
    struct Note {
        float beat = 0.0f;   // start, from the top of the piece
        float length = 1.0f; // in beats
        int pitch = 60;
    };
    struct Chord {
        int root = 48; // the bass plays the root; the pad plays the three notes above it
        bool minor = false;
    };

    std::string name;
    float bpm = 100.0f;
    int beats_per_chord = 4;
    std::vector<Chord> chords; // one after another, then the piece starts again
    std::vector<Note> melody;
    bool hats = false;         // eighth-note noise ticks
    bool kick = false;         // a soft kick on every beat
    bool loop = true;          // false: played once, its last notes ringing out after the last beat
    float melody_gain = 0.09f; // under the play the tune stays back; a stinger's tune is the point

    float beats() const {
        return static_cast<float>(chords.size() * static_cast<std::size_t>(beats_per_chord));
    }
    float seconds() const { return beats() * 60.0f / bpm; }
};

// The pieces the game ships: the music "menu" and "play", and the stingers "win" and "fail". nullptr
// for another name.
const Piece* find_piece(const std::string& name);

// How long a stinger's last notes ring on after its last beat.
constexpr float ring_out = 0.3f; // seconds
// Every piece is scaled to peak here, so pieces start equally loud and what plays them sets the level;
// the rest of full scale is left for the effects on top.
constexpr float piece_peak = 0.6f;

// One pass of the piece, mono. A looping piece is exactly its length, so that looping it has no seam:
// notes that ring past the end wrap round to the start. A stinger is `ring_out` longer and ends in
// silence. Either peaks at `piece_peak`.
std::vector<float> render(const Piece& piece, int sample_rate);

} // namespace app
