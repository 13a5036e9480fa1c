/*
 * Plays music and effects through Sound and watches the engine's audio state frame by frame. Most
 * of the tests need no sound device, since the state moves on without one and the provided files
 * only have to look like one second of sound. Music changes by a fade out and a fade in, so a test
 * must let time pass before it asks what is playing. Looper needs an owner for this, which SetUp
 * provides before Sound::init().
 */
#include "runtime/sound.h"

#include "base/json.h"
#include "driver/engine_fixture.h"
#include "engine/desktop_host.h"
#include "engine/files.h"
#include "runtime/cookie.h"
#include "runtime/looper.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace engine;
using testing::ElementsAre;

namespace {

/// Without a device nothing is decoded, so the outline of a file will do: 100 samples at 100 a second.
std::string oneSecondOfSound() {
    using namespace std::string_literals;
    // The `s` suffix keeps the zero bytes; without it the text would end at the first one.
    return "OggS" + std::string(24, '\0') + "\1vorbis\0\0\0\0\1d\0\0\0OggS\0\4d\0\0\0\0\0\0\0"s;
}

// "res/sound/bgm/a.ogg" gives "a", and an empty path gives an empty name, which the tests read as
// silence.
std::string nameOf(const std::string& path) {
    return std::filesystem::path(path).stem();
}

std::string music() {
    return nameOf(audio::playingMusic());
}

class SoundTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (const std::string name : {"bgm/a", "bgm/b", "bgm/c", "sfx/tick"}) {
            provideFile("res/sound/" + name + ".ogg", oneSecondOfSound());
        }
        Looper::setOwner(scene().get());
        Sound::init();
    }

    // Waits longer than a whole change takes: 30 frames of fading out and 30 of fading in.
    void settleOn(const std::string& piece) {
        Sound::playMusic(piece);
        wait(1.1);
    }
};

}

TEST_F(SoundTest, MusicFadesOutAndOnlyTheLatestRequestFadesIn) {
    settleOn("a");
    Sound::playMusic("a");
    frames(5);
    EXPECT_EQ(audio::musicVolume(), 1) << "the piece that is playing goes on";

    Sound::playMusic("b");
    frames(15);
    // Half of the fade out is over after 15 of its 30 frames.
    EXPECT_NEAR(audio::musicVolume(), 0.5, 1e-6);
    // The new request takes the place of "b" without starting the fade again: 15 + 14 frames still
    // play "a", and the thirtieth brings "c".
    Sound::playMusic("c");
    frames(14);
    EXPECT_EQ(music(), "a");
    frames(1);
    EXPECT_EQ(music(), "c");
    frames(30);
    EXPECT_EQ(audio::musicVolume(), 1);

    settleOn("");
    EXPECT_EQ(music(), "");
}

TEST_F(SoundTest, AWaitingPieceSurvivesTheSliderAndASceneChangeButNotTheSwitch) {
    settleOn("a");
    Sound::playMusic("b");
    // The slider moves while "b" waits; the fade in has to end at 0.4 and not at the old volume.
    Sound::setMusicVolume(0.4);
    // A change of scene clears Sound and gives Looper a new owner, and the request for "b" must
    // outlive both.
    Sound::clear();
    Looper::setOwner(scene().get());
    wait(1);
    EXPECT_EQ(music(), "b");
    EXPECT_EQ(audio::musicVolume(), 0.4);

    Sound::playMusic("a");
    // Switching music off drops the waiting "a". The request for "c" made while it is off stays
    // silent but is remembered, so musicOn() starts it.
    Sound::musicOff();
    settleOn("c");
    EXPECT_EQ(music(), "");
    Sound::musicOn();
    EXPECT_EQ(music(), "c");
}

TEST_F(SoundTest, TheLoopingPieceReturnsAfterAPlayOncePiece) {
    settleOn("a");
    EXPECT_TRUE(Sound::playMusicOnce("b"));
    // One such piece is already under way, so another is refused until the looping piece is back.
    EXPECT_FALSE(Sound::playMusicOnce("c"));
    audio::pause();
    wait(5);
    audio::resume();
    // The five seconds of pause do not count. With 0.9 seconds "b" is still on; with 0.7 more, 1.6
    // in all, the fade and its one second are over.
    wait(0.9);
    EXPECT_EQ(music(), "b") << "time in the background does not count";
    wait(0.7);
    EXPECT_EQ(music(), "a");
    EXPECT_TRUE(Sound::playMusicOnce("c"));
}

TEST_F(SoundTest, AListGoesRoundButMovesOnAtMostEveryThreeSeconds) {
    Sound::playMusicList({"a", "b"});
    std::vector<std::string> heard;
    wait(0.5);
    for (int second = 0; second < 5; ++second) {
        heard.push_back(music());
        wait(1);
    }
    // The samples are taken at 0.5, 1.5, 2.5, 3.5 and 4.5 seconds. The move to "b" comes as soon
    // as "a" ends, but the next has to wait until three seconds after that one, which leaves two
    // samples silent.
    EXPECT_THAT(heard, ElementsAre("a", "b", "", "", "a"));
    Sound::clear();
    // Long enough for the list to have moved on if clear() had left it running.
    wait(3);
    EXPECT_EQ(music(), "");
}

TEST_F(SoundTest, EffectsAreThrottledAndFollowTheirSwitches) {
    // The load callback shows whether the effect got past the checks; a refused one never calls
    // it.
    const auto starts = [&](Sound::PlayOptions options = {}) {
        bool started = false;
        options.onLoadSource = [&] { started = true; };
        Sound::playSound("tick", options);
        frames();
        return started;
    };
    EXPECT_TRUE(starts());
    // The same effect comes too soon after the last; noCheckTime lifts that limit.
    EXPECT_FALSE(starts());
    EXPECT_TRUE(starts({.noCheckTime = true}));
    // Gets past the time limit, so that the next refusal comes from the volume of 0 alone.
    wait(0.1);
    Sound::setSoundVolume(0);
    EXPECT_FALSE(starts());
    EXPECT_TRUE(starts({.asMusicEnable = true}));
    wait(1);
    EXPECT_THAT(audio::playingEffects(), ElementsAre());
}

TEST_F(SoundTest, NoLoopIsLeftThatCannotBeStopped) {
    const Sound::PlayOptions loop{.isLoop = true, .noCheckTime = true};
    Sound::playSound("tick", loop);
    Sound::stopSound("tick");
    frames();
    EXPECT_THAT(audio::playingEffects(), ElementsAre()) << "it was stopped while it loaded";

    Sound::playSound("tick", loop);
    Sound::playSound("tick", loop);
    // The sound lasts one second, so what still plays after three is a loop. Two requests under
    // one name leave a single loop, which can be stopped by that name.
    wait(3);
    EXPECT_EQ(audio::playingEffects().size(), 1);
    Sound::clear();
    EXPECT_THAT(audio::playingEffects(), ElementsAre());
}

TEST_F(SoundTest, SettingsAreStoredAndReadBack) {
    // The slider snaps to three levels that count downwards: 0.2 gives level 2 and reads back as
    // 0, 0.5 gives 1 and reads 0.5, and 1.0 gives 0 and reads 1.
    for (const auto& [slider, level] : {std::pair(0.2, 2), std::pair(0.5, 1), std::pair(1.0, 0)}) {
        Sound::setDislayLevel(slider);
        EXPECT_EQ(Sound::getDislayLevel(), level);
        EXPECT_EQ(Sound::getDislayVolume(), (2 - level) / 2.0);
    }
    Sound::setMusicVolume(0.25);
    Sound::setScreenOn(true);
    EXPECT_THAT(desktop_host::callsTo("ScreenOn"), ElementsAre(Value::object({{"enabled", 1}})));
    const Value saved = Json::decode(files::readOrFail(files::writableFolder() + "game_cookies.txt"));
    EXPECT_EQ(saved["musicVolumeSet"].number(), 0.25);

    Cookie::set("soundVolumeSet", 0.5);
    // Stored settings may hold anything: 7 is read as level 2, and the text "junk" as 0.
    Cookie::set("displayLevelSet", 7);
    Cookie::set("atomsDisplaySet", "junk");
    Cookie::set("stepSoundSet", 0);
    Sound::init();
    EXPECT_EQ(audio::effectsVolume(), 0.5);
    EXPECT_EQ(Sound::getDislayLevel(), 2);
    EXPECT_EQ(Sound::getAtomsLevel(), 0);
    EXPECT_FALSE(Sound::isStepSound());
}

TEST_F(SoundTest, WithoutADeviceItSaysSoAndBrokenFilesAreRefused) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> before = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "none", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio::open());
    // The tests that open the device find the driver that they had.
    before ? setenv("SDL_AUDIODRIVER", before->c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("no sound device"));
    // Without a device playing still succeeds, and it is the file that decides.
    EXPECT_TRUE(audio::playMusic("res/sound/bgm/a.ogg", true));

    // 42 bytes end just before the second "OggS", so the rest of the outline is missing.
    provideFile("cut.ogg", oneSecondOfSound().substr(0, 42));
    EXPECT_FALSE(audio::playMusic("cut.ogg", true));
    EXPECT_FALSE(audio::playEffect("missing.ogg"));
}

TEST_F(SoundTest, ThePacksSoundsPlayOnADevice) {
    ASSERT_TRUE(audio::open());
    testing::internal::CaptureStderr();
    Sound::playMusic("camp");
    for (int i = 0; i < 40; ++i) Sound::playSound("gotitem", {.noCheckTime = true}); // more than there are channels
    frames(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(music(), "camp");
    // The effects beyond the channels are still counted as playing.
    EXPECT_EQ(audio::playingEffects().size(), 40);

    Sound::clearSound();
    EXPECT_THAT(audio::playingEffects(), ElementsAre());
    audio::close();
}
