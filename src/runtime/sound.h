#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/audio.h"

#include <optional>
#include <string>
#include <vector>

/// Music and effects by name, and the player's sound and display settings. Volumes and sliders run from 0 to 1.
/// A setter's `isFlush` writes the storage file at once.
namespace Sound {

/// Starts afresh, silent, and reads the settings; storage must be ready.
void init();
/// At every scene exit: ends looping effects, the play-once piece, the play list and the next battle's music.
void clear();

// Music.

/// Fades the current piece out and loops `fileName`, unless it is playing already; "" leaves silence.
void playMusic(const std::string& fileName, bool force = false);
/// The first of `fileNames`.
void playMusic(const std::vector<std::string>& fileNames, bool force = false);
void stopMusic();
/// Starts the piece that was last asked for again.
void recoverMusic();
/// Has the bard play a piece once, after which the looping piece returns. False when it did not start.
bool playMusicOnce(const std::string& fileName, bool force = false);
void stopMusicOnce();
/// Has the bard play the pieces in turn, round and round.
void playMusicList(const std::vector<std::string>& fileNameArr);
/// Ends the play list; the next `playMusic` starts its piece even if it was the last one asked for.
void stopMusicList();

void musicOn();
void musicOff();
void setMusicOn(bool isOn);
bool isMusicOn();
void setMusicVolume(double vol, bool isFlush = false);
double getMusicVolume();

/// The piece that the next battle plays in place of its terrain's.
void setBattleMusic(const std::string& fileName);
std::optional<std::string> getBattleMusic();
void clearBattleMusic();

// Effects.

struct PlayOptions {
    /// Follow the music's switch and volume setting in deciding whether to play.
    bool asMusicEnable = false;
    Callback<void(const Ref<engine::audio::Source>&)> onLoadSource;
    /// Loop until `stopSound`. A second loop of one name takes the first one's place.
    bool isLoop = false;
    /// Play even if the same effect started within the last tenth of a second.
    bool noCheckTime = false;
};

/// The first play of a name starts in a later frame, once its file has loaded.
void playSound(const std::string& fileName, const PlayOptions& options = {});
void stopSound(const std::string& fileName);
/// Unloads every effect.
void clearSound();

void soundOn();
void soundOff();
/// Without `store` the device's setting stays as it was, for the next start.
void setSoundOn(bool isOn, bool store = true);
bool isSoundOn();
void setSoundVolume(double vol, bool isFlush = false);
double getSoundVolume();

// Settings kept for others. A level is 0 (high), 1 or 2 (low); it is set from a slider and shown back on it.

void setDislayLevel(double vol, bool isFlush = false);
int getDislayLevel();
double getDislayVolume();

void setAtomsLevel(double vol, bool isFlush = false);
int getAtomsLevel();
double getAtomsVolume();

void setGamma(double vol, bool isFlush = false);
double getGamma();

void setScreenOn(bool enabled);
bool isScreenOn();

void setStepSound(bool enabled);
bool isStepSound();

}
