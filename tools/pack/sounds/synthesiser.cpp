/*
 * Turns a piece into samples in a fixed chain: notes are mixed in track by track, echoes are
 * added, a loop's tail is folded onto its beginning, and the loudness is set last. A note comes
 * from renderNote, whose strokes add tones or filtered noise to one shared buffer. The order
 * matters: the reverb's tail must exist before it is folded, and the peak is final only after
 * folding.
 */
#include "tools/pack/sounds/synthesiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

namespace pack {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// A little below half the sample rate, 9922.5 Hz of 11025, since anything higher would come back
// as a false lower frequency.
constexpr double kHighestPitch = 0.45 * kSampleRate;
/// Pitch and level are worked out once for this many samples.
constexpr std::size_t kBlock = 16;

std::size_t samplesIn(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

double ratioOf(double semitones) {
    return std::exp2(semitones / 12);
}

/// One period of a wave, without the harmonics that the sample rate cannot carry.
class WaveTable {
public:
    WaveTable(const Voice& voice, double pitch) {
        constexpr int kMaxHarmonic = 48;
        // At 440 Hz this leaves 22 harmonics; low notes stop at 48.
        const int last = voice.wave == Wave::Sine ? 1 : std::min(kMaxHarmonic, static_cast<int>(kHighestPitch / pitch));
        for (int harmonic = 1; harmonic <= last; ++harmonic) {
            const double level =
                levelOf(voice.wave, harmonic) / std::hypot(1, std::pow(harmonic * pitch / voice.cutoff, 2));
            // Includes kSize itself, so that the last entry repeats the first and `at` can
            // interpolate beyond index 511 without wrapping.
            for (std::size_t i = 0; i <= kSize && level != 0; ++i) {
                values_[i] += static_cast<float>(level * std::sin(kTurn * harmonic * static_cast<double>(i) / kSize));
            }
        }
    }

    /// `phase` is from 0 to below 1.
    float at(double phase) const {
        const auto index = static_cast<std::size_t>(phase * kSize);
        return std::lerp(values_[index], values_[index + 1],
                         static_cast<float>(phase * kSize - static_cast<double>(index)));
    }

private:
    static constexpr std::size_t kSize = 512;

    // A sine asks only for harmonic 1 and gets 1 from the last line, which gives a triangle 1,
    // -1/9 and 1/25 at harmonics 1, 3 and 5.
    static double levelOf(Wave wave, int harmonic) {
        if (wave == Wave::Saw) return 0.7 / harmonic;
        if (harmonic % 2 == 0) return 0;
        if (wave == Wave::Square) return 0.8 / harmonic;
        return (harmonic % 4 == 1 ? 1.0 : -1.0) / (harmonic * harmonic);
    }

    std::array<float, kSize + 1> values_{};
};

/// A note being played: its pitch and level over time.
struct Stroke {
    const Voice& voice;
    Glide glide;
    double seconds;

    double pitchAt(double time) const {
        constexpr double kVibratoRate = 5.2;
        constexpr double kVibratoOnset = 0.4;
        constexpr double kDropTime = 0.03;
        const double wobble =
            voice.vibrato * std::min(1.0, time / kVibratoOnset) * std::sin(kTurn * kVibratoRate * time);
        // Glides by equal ratios: from 220 to 880 it is at 440 halfway. After `seconds` the last
        // pitch holds through the release.
        const double base = glide.from * std::pow(glide.to / glide.from, std::min(1.0, time / seconds));
        // Both terms are in semitones, so a `drop` of 12 starts the note an octave too high.
        return base * ratioOf(wobble + voice.drop * std::exp(-time / kDropTime));
    }

    double levelAt(double time) const {
        constexpr double kDecayDepth = 3; // a twentieth of the way is left after `decay`
        const double rise = std::min(1.0, time / voice.attack);
        const double body =
            std::lerp(voice.sustain, 1.0, std::exp(-kDecayDepth * std::max(0.0, time - voice.attack) / voice.decay));
        // Stays 1 until `seconds` are over. Squared below, it is down to a quarter halfway through
        // the release.
        const double fall = std::clamp(1 - (time - seconds) / voice.release, 0.0, 1.0);
        return rise * body * fall * fall;
    }

    /// Adds the sound that `tune` makes: it is given a pitch, and returns a source of samples for one block.
    template <class Tune>
    void play(Samples& out, double level, double damping, Tune tune) const {
        const auto gainAt = [&](std::size_t sample) {
            const double time = static_cast<double>(sample) / kSampleRate;
            return static_cast<float>(level * levelAt(time) * std::exp(-damping * time));
        };
        // Starts silent and moves in a straight line to the level due at each block's end, because
        // jumps between blocks would click.
        float gain = 0;
        for (std::size_t begin = 0; begin < out.size(); begin += kBlock) {
            const float slope = (gainAt(begin + kBlock) - gain) / kBlock;
            // `tune` runs once per block and its source once per sample, so what must carry on
            // between blocks, such as a phase, has to live outside the source.
            auto next = tune(pitchAt(static_cast<double>(begin) / kSampleRate));
            for (std::size_t i = begin; i < std::min(begin + kBlock, out.size()); ++i) {
                out[i] += gain * next();
                gain += slope;
            }
        }
    }

    void playTone(Samples& out, double ratio, double level) const {
        const double highest = std::max(glide.from, glide.to) * ratio;
        if (highest > kHighestPitch) return;
        const WaveTable table(voice, highest);
        double phase = 0;
        // Higher partials die away sooner: with a damping of 2, one at ratio 3 fades by exp(-4 *
        // time). Ratios up to 1 are not damped.
        play(out, level, voice.damping * std::max(0.0, ratio - 1), [&](double pitch) {
            // Vibrato and drop can push the pitch beyond `highest`. The limit keeps a step at 0.45
            // or less, so one subtraction brings the phase back below 1.
            return [&, step = std::min(pitch * ratio, kHighestPitch) / kSampleRate] {
                phase += step;
                if (phase >= 1) phase -= 1;
                return table.at(phase);
            };
        });
    }

    /// White noise through a band-pass filter that follows the pitch.
    void playNoise(Samples& out, double level) const {
        // Seeded by the starting pitch, so that a note gives the same noise on every run.
        std::minstd_rand random(static_cast<unsigned>(glide.from) + 1);
        double band = 0;
        double low = 0;
        play(out, level, 0, [&](double pitch) {
            const double g = std::tan(std::numbers::pi * std::min(pitch, kHighestPitch) / kSampleRate);
            const double feedback = 1 / (1 + g * (g + 1 / voice.resonance));
            const double makeUp = 1 / std::sqrt(voice.resonance * g / (1 + g)); // a narrow band lets less through
            return [&, g, feedback, makeUp] {
                const double white = static_cast<double>(random()) / std::minstd_rand::max() - 0.5;
                // `band` and `low` are the filter's memory, and `passed` must be worked out before
                // either changes.
                const double passed = feedback * (band + g * (white - low));
                band = 2 * passed - band;
                low += 2 * g * passed;
                return static_cast<float>(passed * makeUp);
            };
        });
    }
};

Samples renderNote(const Voice& voice, const std::vector<Glide>& pitches, double seconds, double transposition) {
    Samples out(samplesIn(seconds + voice.release));
    // Four pitches get half the volume each, which keeps a chord about as loud as a single note.
    const double level = voice.volume / std::sqrt(static_cast<double>(pitches.size()));
    const double spread = ratioOf(voice.detune / 100);
    for (const Glide& pitch : pitches) {
        const Stroke stroke{voice, {pitch.from * transposition, pitch.to * transposition}, seconds};
        if (voice.wave == Wave::Noise) {
            stroke.playNoise(out, level);
            continue;
        }
        for (const Voice::Partial& partial : voice.partials) {
            if (voice.detune == 0) {
                stroke.playTone(out, partial.ratio, level * partial.level);
            } else {
                // `detune` is in hundredths of a semitone: one copy goes up by it and a weaker one
                // down, and the two beat against each other.
                stroke.playTone(out, partial.ratio * spread, level * partial.level * 0.65);
                stroke.playTone(out, partial.ratio / spread, level * partial.level * 0.35);
            }
        }
    }
    return out;
}

void addTrack(Samples& mix, const Track& track, const Piece& piece) {
    const double stepSeconds = track.voice.step * 60 / piece.tempo;
    const double transposition = ratioOf(piece.transpose + track.voice.transpose);
    std::map<std::pair<std::vector<Glide>, double>, Samples> played;
    double time = 0;
    // In a looping piece of 16 beats, a track of 4 beats is played 4 times.
    for (long round = piece.loops ? std::lround(piece.beats() / track.beats()) : 1; round > 0; --round) {
        for (const Note& note : track.notes) {
            // Rounded from the running time, not summed from rounded lengths, so that tracks do
            // not drift apart.
            const std::size_t start = samplesIn(time);
            time += note.steps * stepSeconds;
            if (note.pitches.empty()) continue;
            // Equal pitches and steps are rendered once per track; a new entry is empty, which
            // triggers the rendering.
            Samples& sound = played[{note.pitches, note.steps}];
            if (sound.empty()) sound = renderNote(track.voice, note.pitches, note.steps * stepSeconds, transposition);
            mix.resize(std::max(mix.size(), start + sound.size()));
            for (std::size_t i = 0; i < sound.size(); ++i) mix[start + i] += sound[i];
        }
    }
}

/// A stone hall: echoes that grow duller as they go round, smeared by two all-pass filters.
void addReverb(Samples& mix, double amount) {
    // The longest line goes round about 48 times in this, and 0.82 to that power is below 0.0001.
    constexpr double kTailSeconds = 2.5;
    constexpr std::array<std::size_t, 6> kEchoDelays{701, 787, 877, 967, 1061, 1153};
    constexpr std::array<std::size_t, 2> kSmearDelays{223, 79};
    constexpr float kFeedback = 0.82F;
    constexpr float kDullness = 0.35F;
    constexpr float kSmear = 0.6F;

    mix.resize(mix.size() + samplesIn(kTailSeconds));
    Samples wet(mix.size());
    for (const std::size_t delay : kEchoDelays) {
        Samples line(delay);
        float dulled = 0;
        for (std::size_t i = 0; i < mix.size(); ++i) {
            float& slot = line[i % delay];
            // The slot holds what was written `delay` samples ago, so it is read before it is
            // overwritten.
            wet[i] += slot;
            dulled += (slot - dulled) * (1 - kDullness);
            slot = mix[i] + dulled * kFeedback;
        }
    }
    for (const std::size_t delay : kSmearDelays) {
        Samples line(delay);
        for (std::size_t i = 0; i < wet.size(); ++i) {
            const float delayed = line[i % delay];
            line[i % delay] = wet[i] + delayed * kSmear;
            wet[i] = delayed - line[i % delay] * kSmear;
        }
    }
    // Six unrelated echoes add up to about sqrt(6) times one.
    const auto gain = static_cast<float>(amount / std::sqrt(kEchoDelays.size()));
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += wet[i] * gain;
}

void wrapAround(Samples& mix, std::size_t length) {
    // Reads only from `length` on and writes only before it, so a tail longer than the loop folds
    // several times. `length` must not be 0.
    for (std::size_t i = length; i < mix.size(); ++i) mix[i % length] += mix[i];
    mix.resize(length);
}

void normalise(Samples& mix, const Piece& piece) {
    constexpr double kEffectPeak = 0.6;
    constexpr double kMusicLoudness = 0.11; // as a root mean square
    constexpr double kCeiling = 0.92;
    double peak = 0;
    double energy = 0;
    for (const float sample : mix) {
        peak = std::max<double>(peak, std::abs(sample));
        energy += sample * sample;
    }
    // Silence stays as it is, since the divisions below would be by 0.
    if (peak == 0) return;
    const double wanted =
        piece.loops ? kMusicLoudness / std::sqrt(energy / static_cast<double>(mix.size())) : kEffectPeak / peak;
    // An effect with a peak of 0.3 gets a gain of 2. A volume of 2 would make that 4, but the
    // ceiling allows only about 3.07.
    const auto gain = static_cast<float>(std::min(wanted * piece.volume, kCeiling / peak));
    for (float& sample : mix) sample *= gain;
}

}

double Track::beats() const {
    double steps = 0;
    for (const Note& note : notes) steps += note.steps;
    return steps * voice.step;
}

double Piece::beats() const {
    double longest = 0;
    for (const Track& track : tracks) longest = std::max(longest, track.beats());
    return longest;
}

Samples synthesise(const Piece& piece) {
    constexpr float kInaudible = 0.001F;
    const std::size_t length = std::max<std::size_t>(1, samplesIn(piece.beats() * 60 / piece.tempo));
    Samples mix(length);
    for (const Track& track : piece.tracks) addTrack(mix, track, piece);
    if (piece.reverb > 0) addReverb(mix, piece.reverb);
    if (piece.loops) wrapAround(mix, length);
    // Comes before the trimming, so that kInaudible is measured at the final loudness. A loop is
    // already exactly `length` long and loses nothing.
    normalise(mix, piece);
    while (mix.size() > length && std::abs(mix.back()) < kInaudible) mix.pop_back();
    return mix;
}

}
