#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

constexpr int kSampleRate = 22050;

/// One channel, from -1 to 1.
using Samples = std::vector<float>;

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise };

/// How a track's notes sound. content/sound/sounds/instruments.score explains the options.
struct Voice {
    struct Partial {
        double ratio = 1;
        double level = 1;
    };

    Wave wave = Wave::Sine;
    std::vector<Partial> partials{{}};
    double damping = 0;
    double attack = 0.005;
    double decay = 0.3;
    double sustain = 1;
    double release = 0.05;
    double cutoff = 8000;
    double resonance = 1;
    double vibrato = 0;
    double detune = 0;
    double drop = 0;
    double transpose = 0;
    double volume = 1;
    double step = 1;
};

/// In hertz, at the note's beginning and at its end.
struct Glide {
    double from = 0;
    double to = 0;

    auto operator<=>(const Glide&) const = default;
};

struct Note {
    /// Several for a chord, none for a rest.
    std::vector<Glide> pitches;
    double steps = 1;
};

struct Track {
    Voice voice;
    std::vector<Note> notes;

    double beats() const;
};

struct Piece {
    std::vector<Track> tracks;
    /// Short tracks are repeated, and what rings on at the end is heard at the beginning.
    bool loops = false;
    double tempo = 60;
    double reverb = 0;
    double transpose = 0;
    double volume = 1;

    /// Of the longest track.
    double beats() const;
};

/// All effects come out about equally loud, and so does all music, but for their `volume`.
Samples synthesise(const Piece& piece);

std::string encodeVorbis(const Samples& samples);

}
