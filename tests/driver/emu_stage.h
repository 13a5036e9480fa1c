#pragma once

#include "base/ref.h"

#include <string>

class FRAME_emu;
class Map;
class OffScreenWorld;

/// Emulated battles of one level of test teams, undrawn, on the emulator's own map and screen, with the switches that
/// its scene sets. The unseeded source is set alike before every battle, so that each places its monsters and draws
/// its cards as the one before did: battles of one seed then come out the same unless one leaves something behind.
class EmuStage {
public:
    struct Battle {
        int level = 20;
        int heroLevel = 20;
        int team = 1;
        /// The monster set.
        int set = 100;
        int seed = 4242;
    };
    struct Outcome {
        bool ended = false;
        bool won = false;
        /// Battle frames, as the emulator books them.
        int frames = 0;
        std::string checkSum;
    };

    /// Display frames between one result and the next battle, as the screen leaves the last battle a moment first.
    static constexpr int kBetweenFrames = 18;

    /// `speed` battle frames a display frame; a battle that neither side wins is lost after `timeout` battle frames.
    EmuStage(OffScreenWorld& world, int speed, int timeout);
    ~EmuStage();
    EmuStage(const EmuStage&) = delete;
    EmuStage& operator=(const EmuStage&) = delete;

    /// A fresh map, viewed from the battle's centre as the scene views it, and the screen on it.
    void open();
    /// Takes the screen and the map away.
    void close();
    /// Stages the battle, plays it to its result (at most `mostFrames` display frames) and then the frames between.
    Outcome fight(const Battle& battle, int mostFrames = 100000);

private:
    OffScreenWorld& world_;
    Ref<Map> map_;
    Ref<FRAME_emu> screen_;
};
