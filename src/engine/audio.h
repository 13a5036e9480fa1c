#pragma once

#include "base/callback.h"
#include "base/ref.h"

#include <string>
#include <vector>

/// One streamed piece of music and any number of effects, from Ogg Vorbis files. Volumes run from 0 to 1.
///
/// What is playing, and when it ends, follows `engine::clock` alone: the device only makes it heard. So the game
/// behaves the same without one. A file that is missing or broken is named on the error stream once, and not played.
namespace engine::audio {

/// Opens the sound device. If there is none, says so on the error stream and returns false.
bool open();
/// Stops everything and gives the device back.
void close();

/// For the time in the background.
void pause();
void resume();

/// Replaces the music; false, and silence, when the file cannot be played.
bool playMusic(const std::string& path, bool loop);
void stopMusic();
bool isMusicPlaying();
/// The file that is playing, or "".
std::string playingMusic();
void setMusicVolume(double volume);
double musicVolume();

/// One playing of an effect. It plays on whether or not anyone holds it.
class Source {
public:
    virtual ~Source() = default;

    /// Its share of the effects' volume.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

/// Decodes an effect in a later frame, and then tells whether it can be played.
void loadEffect(const std::string& path, Callback<void(bool loaded)> onLoaded);
/// Stops the effect's sources too.
void unloadEffect(const std::string& path);
/// Loads the file first if need be. Absent when it cannot be played.
Ref<Source> playEffect(const std::string& path, bool loop = false);
/// The files of the sources that are playing, oldest first.
std::vector<std::string> playingEffects();
void setEffectsVolume(double volume);
double effectsVolume();

}
