/*
 * Plays music and effects through the engine's audio layer and keeps the sound and display
 * settings, with cookies as their store. `settings`, `music` and `effects` hold the state, and
 * `init` resets it and reads stored values back. A looping piece goes from `playMusic` to
 * `startPiece`, after a fade to silence if another is heard, and then fades to the set volume. The
 * bard's pieces play without looping, while a watch waits for their end to bring back the looping
 * piece or move a list on. An effect loads at its first use, and `startEffect` runs when the load
 * ends.
 */
#include "runtime/sound.h"

#include "engine/clock.h"
#include "engine/scheduler.h"
#include "runtime/cell.h"
#include "runtime/cookie.h"
#include "runtime/host_bridge.h"
#include "runtime/looper.h"
#include "runtime/ports/map_state.h"
#include "runtime/resources.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Sound {
namespace {

namespace audio = engine::audio;

// A volume change of 1 takes 30 frames, one of 0.5 takes 15.
constexpr double kFadeFramesPerUnit = 30;
constexpr double kVolumeTolerance = 1e-9;
constexpr double kListLockSeconds = 3;
constexpr double kThrottleSeconds = 0.1;
constexpr int kLowestLevel = 2;

constexpr const char* kMusicVolumeKey = "musicVolumeSet";
constexpr const char* kSoundVolumeKey = "soundVolumeSet";
constexpr const char* kSoundEnabledKey = "soundEnabled";
constexpr const char* kDisplayLevelKey = "displayLevelSet";
constexpr const char* kAtomsLevelKey = "atomsDisplaySet";
constexpr const char* kGammaKey = "gammaSet";
constexpr const char* kScreenOnKey = "isScreenOn";
constexpr const char* kStepSoundKey = "stepSoundSet";

// The levels run against their sliders: 0 stands for a slider at the top, `kLowestLevel` for one
// at 0.
struct Settings {
    bool musicEnabled = true;
    bool soundEnabled = true;
    double musicVolume = 1;
    double soundVolume = 1;
    int displayLevel = 0;
    int atomsLevel = 0;
    double gamma = 0;
    bool screenOn = false;
    bool stepSound = true;
};

struct Music {
    /// The looping piece that is playing or being faded to, and the last that was asked for.
    std::string current;
    std::string requested;
    // What the engine was last given. It moves with a fade, while `settings.musicVolume` stays at
    // the goal.
    double appliedVolume = 0;
    int fadeTimer = 0;
    /// A piece is to start when the running fade has reached silence.
    bool waiting = false;

    // Set while a one-off piece holds the music; a further one is refused then unless forced.
    std::optional<std::string> once;
    LoopId onceWatch;

    std::vector<std::string> list;
    std::size_t listIndex = 0;
    double listLockedUntil = 0;
    LoopId listWatch;

    std::optional<std::string> nextBattle;
};

struct Effects {
    /// The file of each name that has been loaded.
    std::map<std::string, std::string> loaded;
    std::map<std::string, double> lastPlayed;
    /// A loop's source is absent while its file loads.
    std::map<std::string, Ref<audio::Source>> loops;
};

Settings settings;
Music music;
Effects effects;

/// A file that is nowhere keeps its name, for the engine to complain about.
std::string fileOf(std::string_view folder, const std::string& name) {
    const std::string path = fmt::format("res/sound/{}/{}.ogg", folder, name);
    const std::string resolved = Resources::getFinalRes(path);
    return resolved.empty() ? path : resolved;
}

// ---- Fades

void applyVolume(double volume) {
    music.appliedVolume = volume;
    audio::setMusicVolume(volume);
}

// Also calls off a waiting piece, whose start hangs on the end of the cancelled fade.
void stopFade() {
    engine::Scheduler::cancel(std::exchange(music.fadeTimer, 0));
    music.waiting = false;
}

/// Fades run beside the scene's clock, which a change of scene clears: a piece would be left silent, or never start.
void fadeTo(double target, const Callback<void()>& onEnd = {}) {
    stopFade();
    if (target == music.appliedVolume) {
        applyVolume(target);
        return onEnd();
    }
    music.fadeTimer = engine::Scheduler::everyFrame([=](double seconds) {
        const double step = seconds * FrameLooper::kFramesPerSecond / kFadeFramesPerUnit;
        const double gap = target - music.appliedVolume;
        // The tolerance lets a gap that exceeds the step by a mere rounding error close now, not a
        // frame later. `copysign` gives the step the direction of the gap.
        if (std::abs(gap) > step + kVolumeTolerance) return applyVolume(music.appliedVolume + std::copysign(step, gap));
        applyVolume(target);
        // Must come before `onEnd`, which may begin a new fade through `startPiece`; called after
        // it, this would cancel that one.
        stopFade();
        onEnd();
    });
}

void startPiece(const std::string& name) {
    if (name.empty()) return audio::stopMusic();
    audio::playMusic(fileOf("bgm", name), true);
    // Starts no louder than the setting: from 0.8 with a setting of 0.5 it starts at 0.5 and needs
    // no fade, while after a fade-out it rises from 0.
    applyVolume(std::min(music.appliedVolume, settings.musicVolume));
    fadeTo(settings.musicVolume);
}

// ---- The bard's pieces

void playForBard(const std::string& name, LoopId& watch, void (*onFrame)()) {
    Looper::stopLoop(watch);
    audio::playMusic(fileOf("bgm", name), false);
    watch = Looper::startLoop(&watch, onFrame);
    ports::setBardTalking(true);
}

void watchOnce() {
    if (audio::isMusicPlaying()) return;
    ports::setBardTalking(false);
    stopMusicOnce();
}

void watchList();

// With music off nothing starts, but a watch already running goes on and still moves the list by
// one each time the lock ends.
void playListPiece() {
    if (settings.musicEnabled) playForBard(music.list[music.listIndex], music.listWatch, watchList);
}

// The lock holds the list for three seconds after each move, so a piece that is slow or fails to
// start does not send it through one name per frame. The index wraps: with three pieces, 2 is
// followed by 0.
void watchList() {
    if (audio::isMusicPlaying() || engine::clock::wall() <= music.listLockedUntil) return;
    music.listLockedUntil = engine::clock::wall() + kListLockSeconds;
    music.listIndex = (music.listIndex + 1) % music.list.size();
    playListPiece();
}

// ---- Effects

bool isThrottled(const std::string& name) {
    const auto last = effects.lastPlayed.find(name);
    // `abs` covers a wall clock that was set back: the negative difference would otherwise hold
    // the effect back until the clock caught up.
    return last != effects.lastPlayed.end() && std::abs(engine::clock::wall() - last->second) <= kThrottleSeconds;
}

void startEffect(const std::string& name, const std::string& file, const PlayOptions& options) {
    if (options.isLoop && !effects.loops.contains(name)) return; // stopped while it loaded
    if (!options.noCheckTime && isThrottled(name)) return;
    const auto source = audio::playEffect(file, options.isLoop);
    if (!source) return;
    if (options.isLoop) {
        // Ends an earlier source of the same loop; once overwritten in the map, it could no longer
        // be found to stop it.
        stopSound(name);
        effects.loops[name] = source;
    }
    options.onLoadSource(source);
    effects.lastPlayed[name] = engine::clock::wall();
}

// ---- Settings

double storedNumber(const char* key, double fallback, double highest = 1) {
    const Value stored = Cookie::get(key);
    const double number = stored.isNumber() ? stored.number() : toNumber(stored.text()).value_or(fallback);
    return std::clamp(number, 0.0, highest);
}

int storedLevel(const char* key) {
    return static_cast<int>(storedNumber(key, 0, kLowestLevel));
}

// Splits the slider into thirds: 0.2 gives 2, 0.5 gives 2 - floor(1.5) = 1, and 1 gives floor(3),
// clamped to 2, hence 0.
int levelOf(double slider) {
    return kLowestLevel - static_cast<int>(std::clamp<double>(std::floor(slider * 3), 0, kLowestLevel));
}

// Gives 1, 0.5 or 0, not the slider as it was set; `levelOf` maps each back to the same level.
double sliderOf(int level) {
    return static_cast<double>(kLowestLevel - level) / kLowestLevel;
}

}

void init() {
    // What an earlier start of the client played and set goes with it.
    clear();
    clearSound();
    stopFade();
    audio::stopMusic();
    // Replaced only now, as the calls above need the loop ids, the fade's timer and the file names
    // in the old state.
    settings = {};
    music = {};
    effects = {};
    settings.musicVolume = storedNumber(kMusicVolumeKey, 1);
    settings.stepSound = storedNumber(kStepSoundKey, 1) != 0;
    settings.displayLevel = storedLevel(kDisplayLevelKey);
    settings.atomsLevel = storedLevel(kAtomsLevelKey);
    settings.gamma = storedNumber(kGammaKey, 0);
    // Goes through the setter so that the engine gets this volume now; the music's reaches it when
    // a piece starts.
    setSoundVolume(storedNumber(kSoundVolumeKey, 1));
}

// Leaves the looping piece and its fade alone.
void clear() {
    while (!effects.loops.empty()) stopSound(std::string(effects.loops.begin()->first));
    Looper::stopLoop(music.onceWatch);
    Looper::stopLoop(music.listWatch);
    music.once.reset();
    music.listLockedUntil = 0;
    clearBattleMusic();
}

void playMusic(const std::string& fileName, bool force) {
    // Noted even with music off, so that `setMusicOn` can start it later.
    music.requested = fileName;
    if (!settings.musicEnabled || (!force && fileName == music.current)) return;
    if (std::exchange(music.current, fileName).empty() || music.appliedVolume <= 0) {
        stopFade();
        return startPiece(fileName);
    }
    // A request for yet another piece cancels this fade and goes on from the volume reached, so
    // only the last piece starts.
    fadeTo(0, [fileName] { startPiece(fileName); });
    // Set after `fadeTo`, whose `stopFade` clears it. The volume is above 0 here, so the piece
    // cannot have started within that call.
    music.waiting = true;
}

void playMusic(const std::vector<std::string>& fileNames, bool force) {
    playMusic(fileNames.empty() ? std::string() : fileNames.front(), force);
}

void stopMusic() {
    // The end of this fade would start the next piece after the stop. Other fades only move the
    // volume and may run on.
    if (music.waiting) stopFade();
    audio::stopMusic();
    music.current.clear();
}

void recoverMusic() {
    // Without this an unforced `playMusic` would take the piece for one already playing.
    music.current.clear();
    playMusic(std::string(music.requested));
}

bool playMusicOnce(const std::string& fileName, bool force) {
    if (!settings.musicEnabled || (music.once && !force)) return false;
    music.once = fileName;
    playForBard(fileName, music.onceWatch, watchOnce);
    return true;
}

void stopMusicOnce() {
    Looper::stopLoop(music.onceWatch);
    music.once.reset();
    // The name equals `current`, so it must be forced. The copy matters: `playMusic` moves
    // `current` out before it reads its argument for the last time.
    if (!music.current.empty()) playMusic(std::string(music.current), true);
}

void playMusicList(const std::vector<std::string>& fileNameArr) {
    if (!settings.musicEnabled || fileNameArr.empty()) return;
    music.list = fileNameArr;
    music.listIndex = 0;
    playListPiece();
}

void stopMusicList() {
    // The watch must not outlive the list, as `watchList` takes a remainder by its size.
    Looper::stopLoop(music.listWatch);
    music.list.clear();
    music.listIndex = 0;
    music.current.clear();
    ports::setBardTalking(false);
}

void musicOn() {
    setMusicOn(true);
}

void musicOff() {
    setMusicOn(false);
}

void setMusicOn(bool isOn) {
    settings.musicEnabled = isOn;
    // `stopMusic` clears `current`, so the requested piece starts afresh when music comes back on.
    isOn ? playMusic(std::string(music.requested)) : stopMusic();
}

bool isMusicOn() {
    return settings.musicEnabled;
}

void setMusicVolume(double vol, bool isFlush) {
    Cookie::set(kMusicVolumeKey, vol, isFlush);
    settings.musicVolume = vol;
    if (!music.waiting) fadeTo(vol); // a waiting piece will fade in to the new setting
}

double getMusicVolume() {
    return settings.musicVolume;
}

void setBattleMusic(const std::string& fileName) {
    music.nextBattle = fileName;
}

std::optional<std::string> getBattleMusic() {
    return music.nextBattle;
}

void clearBattleMusic() {
    music.nextBattle.reset();
}

void playSound(const std::string& fileName, const PlayOptions& options) {
    const bool wanted = options.asMusicEnable ? settings.musicEnabled && settings.musicVolume > 0
                                              : settings.soundEnabled && settings.soundVolume > 0;
    if (!wanted || fileName.empty()) return;
    // The empty entry marks the loop as wanted while it loads: `stopSound` removes it, and
    // `startEffect` then gives up. A loop that already has a source keeps it.
    if (options.isLoop) effects.loops.try_emplace(fileName);
    if (const auto loaded = effects.loaded.find(fileName); loaded != effects.loaded.end()) {
        return startEffect(fileName, loaded->second, options);
    }
    // Entered before the load ends, so a second request meanwhile goes straight to `startEffect`
    // and does not load the file again.
    const std::string file = effects.loaded[fileName] = fileOf("sfx", fileName);
    audio::loadEffect(file, [=] { startEffect(fileName, file, options); });
}

void stopSound(const std::string& fileName) {
    const auto loop = effects.loops.extract(fileName);
    if (loop && loop.mapped()) loop.mapped()->stop();
}

void clearSound() {
    for (const auto& [name, file] : std::exchange(effects.loaded, {})) audio::unloadEffect(file);
    effects.loops.clear();
}

void soundOn() {
    setSoundOn(true);
}

void soundOff() {
    setSoundOn(false);
}

void setSoundOn(bool isOn, bool store) {
    if (std::exchange(settings.soundEnabled, isOn) != isOn && store) Cookie::set(kSoundEnabledKey, isOn, true);
}

bool isSoundOn() {
    return settings.soundEnabled;
}

void setSoundVolume(double vol, bool isFlush) {
    Cookie::set(kSoundVolumeKey, vol, isFlush);
    settings.soundVolume = vol;
    audio::setEffectsVolume(vol);
}

double getSoundVolume() {
    return settings.soundVolume;
}

// The cookie holds the level, not the slider, as `init` reads it with `storedLevel`.
void setDislayLevel(double vol, bool isFlush) {
    settings.displayLevel = levelOf(vol);
    Cookie::set(kDisplayLevelKey, settings.displayLevel, isFlush);
}

int getDislayLevel() {
    return settings.displayLevel;
}

double getDislayVolume() {
    return sliderOf(settings.displayLevel);
}

void setAtomsLevel(double vol, bool isFlush) {
    settings.atomsLevel = levelOf(vol);
    Cookie::set(kAtomsLevelKey, settings.atomsLevel, isFlush);
}

int getAtomsLevel() {
    return settings.atomsLevel;
}

double getAtomsVolume() {
    return sliderOf(settings.atomsLevel);
}

void setGamma(double vol, bool isFlush) {
    settings.gamma = vol;
    Cookie::set(kGammaKey, vol, isFlush);
}

double getGamma() {
    return settings.gamma;
}

void setScreenOn(bool enabled) {
    // A repeated value reaches neither the cookie nor the host.
    if (std::exchange(settings.screenOn, enabled) == enabled) return;
    const int flag = enabled ? 1 : 0;
    Cookie::set(kScreenOnKey, flag, true);
    HostBridge::call("ScreenOn", Value::object({{"enabled", flag}}));
}

bool isScreenOn() {
    return settings.screenOn;
}

void setStepSound(bool enabled) {
    settings.stepSound = enabled;
    // Stored as 1 or 0 because `init` reads it back as a number.
    Cookie::set(kStepSoundKey, enabled ? 1 : 0, true);
}

bool isStepSound() {
    return settings.stepSound;
}

}
