/*
 * Renders short scores, decodes the packed files with the mixer library and checks pitch, timing
 * and length by ear of a simple counter. The fixture provides the instruments tone and long, whose
 * release of half a second lets a note ring on. Tests build a score, decode it and ask pitchAt for
 * the pitch from a given second on; the faulty scores go to expectFaults instead.
 */
#include "pack/content_fixture.h"
#include "tools/pack/sounds/score.h"
#include "tools/pack/sounds/synthesiser.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <span>

namespace {

using pack::kSampleRate;

class PackSounds : public ContentFixture {
protected:
    PackSounds() : ContentFixture({{"", pack::buildSounds}}) {
        build({{"sound/sounds/instruments.score", "instrument tone wave=sine\ninstrument long < tone release=0.5\n"}});
    }

    /// As the game's mixer reads the file. Only sound is started and stopped: graphics that other tests of the
    /// process started go on.
    pack::Samples decoded(const std::string& name) const {
        // The dummy driver lets this run on machines without a sound card.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) fail("{}", SDL_GetError());
        // The last 0 forbids any change of format, so the mixer converts each file to mono floats
        // at kSampleRate. The cast below and the times used in the tests rely on that. The device
        // must be open before the file is loaded.
        if (Mix_OpenAudioDevice(kSampleRate, AUDIO_F32SYS, 1, 1024, nullptr, 0) != 0) fail("{}", SDL_GetError());
        Mix_Chunk* chunk = Mix_LoadWAV(packPath("res/sound/" + name + ".ogg").c_str());
        if (!chunk) fail("{}", SDL_GetError());
        const auto* first = reinterpret_cast<const float*>(chunk->abuf);
        // alen counts bytes. The samples are copied here because the chunk is freed next.
        pack::Samples samples(first, first + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return samples;
    }
};

/// The pitch in the fifth of a second that begins at `seconds`; 0 for silence.
double pitchAt(const pack::Samples& samples, double seconds) {
    // A swing counts only once it passes this level on the other side, so faint noise around zero
    // adds no periods and silence gives 0.
    constexpr float kAudible = 0.02F;
    int periods = 0;
    bool high = false;
    // The window of a fifth of a second must lie within the samples; subspan does not check this.
    for (const float sample : std::span(samples).subspan(static_cast<int>(seconds * kSampleRate), kSampleRate / 5)) {
        if (high ? sample > -kAudible : sample < kAudible) continue;
        high = !high;
        // Adds one on each rise only, so a full wave counts once.
        periods += high;
    }
    // Scaled from a fifth of a second to a whole one, so results come in steps of 5: bb3 at about
    // 233 Hz reads as 230 or 235.
    return periods * 5;
}

TEST_F(PackSounds, NotesSoundAtTheirPitchAndTime) {
    build({{"a/sounds/a.score", "effect tune\n"
                                "    tone step=0.25: (a4 .)x2 |\n"
                                "        c#5:2 bb3 1000\n"
                                "effect low < tune transpose=-12 tempo=30\n"}});
    const pack::Samples tune = decoded("sfx/tune");
    // A step of 0.25 lasts a quarter of a second here. The repeated pair fills the first second
    // with note, rest, note, rest; c#5:2 lasts from 1 to 1.5, bb3 to 1.75, and the plain number
    // 1000 is a pitch in hertz.
    for (const auto& [seconds, pitch] :
         {std::pair(0.05, 440), {0.3, 0}, {0.55, 440}, {1.3, 554}, {1.55, 233}, {1.8, 1000}}) {
        EXPECT_NEAR(pitchAt(tune, seconds), pitch, 10) << "at " << seconds;
    }
    // At half the tempo, 1.1 seconds falls where 0.55 does in tune, on the second a4; twelve
    // semitones lower it is 220.
    EXPECT_NEAR(pitchAt(decoded("sfx/low"), 1.1), 220, 10);
}

TEST_F(PackSounds, EveryWaveKeepsItsPitch) {
    for (const char* options : {"wave=triangle", "wave=square", "wave=saw cutoff=900", "wave=noise resonance=80",
                                "partials=1,2*0.3 damping=2 detune=6 vibrato=0.1"}) {
        build({{"a/sounds/a.score", fmt::format("effect a reverb=0.1\n  tone {}: 500\n", options)}});
        // The margin is wider than for the plain notes, since noise, detune and vibrato spread the
        // pitch.
        EXPECT_NEAR(pitchAt(decoded("sfx/a"), 0.5), 500, 25) << options;
    }
}

TEST_F(PackSounds, MusicRepeatsShortTracksAndRingsOnIntoItsBeginning) {
    build({{"a/sounds/a.score", "music loop\n    tone step=0.5: .:6\n    long step=0.5: . . 300\n"}});
    const pack::Samples loop = decoded("bgm/loop");
    // The longest track sets the length: six steps of 0.5 make 3 seconds. The second track has 1.5
    // and is played twice, with its note at 1 to 1.5 and 2.5 to 3. The release after the end must
    // not lengthen the file, or the loop would gap.
    EXPECT_EQ(loop.size(), 3 * kSampleRate);
    EXPECT_NEAR(pitchAt(loop, 2.7), 300, 10);
    // The release of the last note is heard here, folded back onto the beginning. By 0.6 it is
    // over, and the next note starts at 1.
    EXPECT_NEAR(pitchAt(loop, 0), 300, 10);
    EXPECT_EQ(pitchAt(loop, 0.6), 0);

    // The score is unchanged, but the instruments it uses are not, so its file has to be made
    // again.
    EXPECT_EQ(build({{"sound/sounds/instruments.score", "instrument tone wave=saw\ninstrument long < tone\n"}}), 1);
}

TEST_F(PackSounds, FaultsAreToldWithFileAndLine) {
    const auto score = [](const char* text) { return Files{{"a/sounds/a.score", text}}; };
    // Nested repeats multiply, so the limit must hold for the product: 999 times 999 is 998001
    // notes. In the last case 3 beats do not go evenly into the 4 of the first track, so the
    // shorter one cannot be repeated to fit.
    expectFaults({
        {score("effect a\n  tuba: c4"), "a.score:2: there is no instrument tuba"},
        {score("effect a\n  tone: h4"), "a.score:2: \"h4\" is not a number"},
        {score("effect a\n  tone: (c4 d4"), "a.score:2: a \"(\" lacks"},
        {score("effect a\n  tone step=0: c4"), "a.score:2: 0 is not between"},
        {score("effect a\n  tone: ((c4)x999)x999"), "a.score:2: a track has from 1 to"},
        {score("effect a < a"), "a.score:1: a derives from itself"},
        {score("music a\n  tone: c4:4\n  tone: c4:3"), "a.score:1: track 2 has 3 beats"},
    });
}

}
