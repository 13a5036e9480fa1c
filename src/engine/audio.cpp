/*
 * Plays one piece of music and overlapping effects through SDL_mixer, while its own clock decides
 * what counts as playing. A file's length is read from its Ogg pages, so ends are known without
 * asking the mixer, and the bookkeeping goes on when no device is open. Effects are cached in
 * `effects`, each playing is a `Voice` in `voices`, and `channelUsers` tells which voice a mixer
 * channel belongs to now. Sounds are stopped before their data is freed, and `close` does both
 * before it shuts the mixer.
 */
#include "engine/audio.h"

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/scheduler.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace engine::audio {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferSamples = 1024;
constexpr int kChannels = 32;
constexpr int kNoChannel = -1;
constexpr double kForever = std::numeric_limits<double>::infinity();

/// An effect is decoded whole, so it must be short. Music is decoded as it plays.
constexpr double kLongestEffect = 60;
constexpr std::size_t kLargestEffect = std::size_t{2} << 20;

// ---- Files

struct Recording {
    std::string bytes;
    double seconds = 0;

    // The stream reads these bytes in place, so the recording must outlive it and stay unchanged.
    SDL_RWops* stream() const { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }
};

void complain(const std::string& path, std::string_view problem) {
    static std::set<std::string> named;
    // Only the first problem of a path is printed, so an effect that is asked for again and again
    // does not flood the stream.
    if (named.insert(path).second) fmt::print(stderr, "Cannot play \"{}\": {}\n", path, problem);
}

double littleEndian(std::string_view bytes) {
    double value = 0;
    // Goes from the last byte, the most significant, to the first: the bytes 68, 172, 0, 0 give
    // 172 * 256 + 68 = 44100.
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        value = value * 256 + static_cast<unsigned char>(*byte);
    return value;
}

/// The first page of an Ogg Vorbis file holds the sample rate, and the last the number of samples.
std::optional<double> lengthOf(std::string_view file) {
    // A page's opening mark, version 0 and the flag for the end of the stream. The length is given
    // because the zero byte would otherwise end the text.
    constexpr std::string_view kLastPage("OggS\0\4", 6);
    constexpr std::string_view kIdentification = "\1vorbis";
    // The first page's header takes 27 bytes and a segment table of one.
    constexpr std::size_t kIdentificationAt = 28;
    // After the 7 bytes of the identification come 4 of version and 1 of channels: 28 + 12 = 40.
    constexpr std::size_t kRateAt = 40;

    const std::size_t last = file.rfind(kLastPage);
    // Requiring the last page to start after the rate also ensures that the reads at fixed places
    // below stay inside the file.
    if (!file.starts_with("OggS") || last == file.npos || last < kRateAt + 4) return std::nullopt;
    if (!file.substr(kIdentificationAt).starts_with(kIdentification)) return std::nullopt;
    const double rate = littleEndian(file.substr(kRateAt, 4));
    if (rate == 0) return std::nullopt;
    // The page's sample position follows the six bytes matched above; 441000 samples at a rate of
    // 44100 are 10 seconds.
    return littleEndian(file.substr(last + kLastPage.size(), 8)) / rate;
}

std::optional<Recording> readRecording(const std::string& path) {
    auto bytes = files::read(path);
    const auto seconds = bytes ? lengthOf(*bytes) : std::nullopt;
    if (seconds) return Recording{std::move(*bytes), *seconds};
    complain(path, bytes ? "it is not a whole Ogg Vorbis file" : "there is no such file");
    return std::nullopt;
}

// ---- State

struct Effect {
    double seconds = 0;
    /// Null without a device.
    Mix_Chunk* chunk = nullptr;
};

struct Music {
    std::string path;
    Recording recording;
    double endsAt = 0;
    Mix_Music* stream = nullptr;
};

class Voice;

bool audible = false;
std::optional<double> pausedAt;
// The sum of the pauses that are over; a running one is covered by `pausedAt`.
double secondsPaused = 0;
double musicLevel = 1;
double effectsLevel = 1;
Music music;
// `effectOf` hands out pointers to these entries. A map leaves them in place when others are
// added, so they hold until the effect is unloaded.
std::map<std::string, Effect> effects;
// These references keep a sound going when the caller drops its own.
std::vector<Ref<Voice>> voices;
/// The voice that was last given each channel.
std::array<const Voice*, kChannels> channelUsers{};

/// A clock that stands while the sound is paused.
double now() {
    // Paused at 10 and resumed at 14, it stands at 10 in between, and then goes on from 14 - 4 =
    // 10.
    return pausedAt.value_or(clock::monotonic()) - secondsPaused;
}

double level(double volume) {
    // NaN fails the comparison and counts as silence.
    return volume > 0 ? std::min(volume, 1.0) : 0;
}

int mixerVolume(double volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class Voice : public Source {
public:
    Voice(std::string path, const Effect& effect, bool loop)
        : path_(std::move(path)), endsAt_(loop ? kForever : now() + effect.seconds) {
        // With every channel busy, or in the background, an effect that ends by itself is simply not heard.
        if (!effect.chunk || (pausedAt && !loop)) return;
        channel_ = Mix_GroupAvailable(-1);
        if (channel_ == kNoChannel) return;
        // Takes the channel over from the voice that had it before, whose later `stop` or
        // `setVolume` then leaves this sound alone.
        channelUsers.at(channel_) = this;
        // Set before playing starts, since the channel still has the volume of its previous sound.
        applyVolume();
        Mix_PlayChannel(channel_, effect.chunk, loop ? -1 : 0);
        // A loop that starts in the background holds its channel but waits for `resume`.
        if (pausedAt) Mix_Pause(channel_);
    }

    void setVolume(double volume) override {
        volume_ = level(volume);
        applyVolume();
    }
    double volume() const override { return volume_; }

    void stop() override {
        if (hasChannel()) Mix_HaltChannel(channel_);
        channel_ = kNoChannel;
        // No time is below minus infinity, so `isPlaying` is false from here on, for a loop as
        // well.
        endsAt_ = -kForever;
    }
    bool isPlaying() const override { return now() < endsAt_; }

    const std::string& path() const { return path_; }
    void applyVolume() const {
        if (hasChannel()) Mix_Volume(channel_, mixerVolume(volume_ * effectsLevel));
    }

private:
    // The number alone proves nothing: once a sound ends, the mixer may offer its channel to
    // another voice.
    bool hasChannel() const { return channel_ != kNoChannel && channelUsers.at(channel_) == this; }

    std::string path_;
    double endsAt_;
    double volume_ = 1;
    int channel_ = kNoChannel;
};

/// Null when it cannot be played.
const Effect* effectOf(const std::string& path) {
    // Only successes are kept, so a file that was refused is read again at the next request.
    if (const auto known = effects.find(path); known != effects.end()) return &known->second;
    const auto recording = readRecording(path);
    if (!recording) return nullptr;
    if (recording->seconds > kLongestEffect || recording->bytes.size() > kLargestEffect) {
        complain(path, "it is too long for an effect");
        return nullptr;
    }
    // The chunk holds decoded samples of its own, so the recording may go when this function
    // returns.
    Mix_Chunk* chunk = audible ? Mix_LoadWAV_RW(recording->stream(), SDL_TRUE) : nullptr;
    if (audible && !chunk) complain(path, Mix_GetError());
    // Kept even when decoding failed: the effect then runs its time on the clock, unheard.
    return &(effects[path] = {recording->seconds, chunk});
}

}

bool open() {
    if (audible) return true;
    // Effects loaded without a device have no chunk. Dropping them here makes the next use decode
    // them.
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
        fmt::print(stderr, "There is no sound device ({}): the game will be silent.\n", SDL_GetError());
        return false;
    }
    Mix_AllocateChannels(kChannels);
    audible = true;
    setMusicVolume(musicLevel);
    return true;
}

void close() {
    stopMusic();
    while (!effects.empty()) unloadEffect(std::string(effects.begin()->first));
    channelUsers = {};
    if (!std::exchange(audible, false)) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void pause() {
    // A second call must not move `pausedAt`, or the standing clock would jump.
    if (pausedAt) return;
    pausedAt = clock::monotonic();
    if (!audible) return;
    Mix_PauseMusic();
    Mix_Pause(-1);
}

void resume() {
    if (!pausedAt) return;
    secondsPaused += clock::monotonic() - *std::exchange(pausedAt, std::nullopt);
    if (!audible) return;
    Mix_ResumeMusic();
    Mix_Resume(-1);
}

bool playMusic(const std::string& path, bool loop) {
    stopMusic();
    auto recording = readRecording(path);
    if (!recording) return false;
    const double endsAt = loop ? kForever : now() + recording->seconds;
    // The bytes are moved to their final place before a stream is opened on them.
    music = {path, std::move(*recording), endsAt};
    if (!audible) return true;

    music.stream = Mix_LoadMUSType_RW(music.recording.stream(), MUS_OGG, SDL_TRUE);
    // Here 1 means played once, while for `Mix_PlayChannel` that is 0. A failure is only reported,
    // and the music still counts as playing until `endsAt`.
    if (!music.stream || Mix_PlayMusic(music.stream, loop ? -1 : 1) != 0) complain(path, Mix_GetError());
    if (pausedAt) Mix_PauseMusic();
    return true;
}

void stopMusic() {
    // The stream goes first, because it reads from the bytes that the next line drops.
    if (music.stream) Mix_FreeMusic(music.stream);
    music = {};
}

bool isMusicPlaying() {
    return !music.path.empty() && now() < music.endsAt;
}

std::string playingMusic() {
    return isMusicPlaying() ? music.path : "";
}

void setMusicVolume(double volume) {
    musicLevel = level(volume);
    if (audible) Mix_VolumeMusic(mixerVolume(musicLevel));
}

double musicVolume() {
    return musicLevel;
}

void loadEffect(const std::string& path, Callback<void(bool)> onLoaded) {
    Scheduler::after(0, [=] { onLoaded(effectOf(path) != nullptr); });
}

void unloadEffect(const std::string& path) {
    // The voices must let go of the chunk before it is freed below.
    for (const auto& voice : voices) {
        if (voice->path() == path) voice->stop();
    }
    const auto effect = effects.extract(path);
    if (effect && effect.mapped().chunk) Mix_FreeChunk(effect.mapped().chunk);
}

Ref<Source> playEffect(const std::string& path, bool loop) {
    const Effect* effect = effectOf(path);
    if (!effect) return {};
    // Voices that have ended stay in the list until the next effect is played.
    std::erase_if(voices, [](const auto& voice) { return !voice->isPlaying(); });
    return voices.emplace_back(make<Voice>(path, *effect, loop));
}

std::vector<std::string> playingEffects() {
    std::vector<std::string> paths;
    for (const auto& voice : voices) {
        if (voice->isPlaying()) paths.push_back(voice->path());
    }
    return paths;
}

void setEffectsVolume(double volume) {
    effectsLevel = level(volume);
    for (const auto& voice : voices) voice->applyVolume();
}

double effectsVolume() {
    return effectsLevel;
}

}
