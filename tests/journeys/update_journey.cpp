/*
 * Plays the resource update at the program's start against the test's own web server. Each case
 * publishes files, calls `start()`, and waits for the hand-over to the game or for an error window
 * with its code. What a start leaves in the `upd` folder is what the next one finds, so a second
 * `start()` in a case plays a restart. An answer queued with `answerNext` replaces the published
 * one for a single request, which is how bad lists and bad bodies are served. The last test checks
 * the texts of sizes and the comparison of versions directly.
 */
#include "app/entry.h"
#include "app/update/file_list.h"
#include "app/update/update_scene.h"
#include "base/md5.h"
#include "driver/update_fixture.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/host.h"
#include "engine/sprite.h"
#include "runtime/config.h"
#include "runtime/icon_manager.h"
#include "runtime/resources.h"
#include "runtime/script_loader.h"

namespace files = engine::files;

namespace {

constexpr const char* kCoinIcon = "res/image/pic/item/icon/100100.png";
// The columns of the file list. Rows in these tests leave the last two empty and rely on `md5` and
// `size`.
constexpr const char* kHeader = "name,md5,size,md5_64,size_64\n";

class UpdateJourney : public UpdateFixture {
protected:
    /// A start of the program, as far as the hand-over.
    void start() {
        // These flags outlive a start. Without the reset, the hand-over of an earlier start would
        // satisfy `handsOver()` at once.
        isHandedOver = false;
        updateModuleUpdated = false;
        forgetRequests();
        engine::desktop_host::setConfig(config);
        // The callback only notes the hand-over and does not open the game, so the test can look
        // at the files first.
        UpdateScene::start([this] { isHandedOver = true; });
        frames();
    }

    void acceptUpdate() {
        // The notice can be there while the brand screen still covers it, so both conditions are
        // awaited before the tap.
        ASSERT_TRUE(waitUntil([&] { return isShown("com_notice") && !isShown("frame_brand"); }));
        tap("com_notice.confirm_pb");
    }

    bool handsOver() {
        return waitUntil([&] { return isHandedOver; });
    }

    // The error window shows its code in brackets, so code 16 is looked for as "(16)".
    testing::AssertionResult endsWith(int code) {
        if (!waitUntil([&] { return isShown("com_err"); }, 30)) return testing::AssertionFailure() << "no error shows";
        return showsText(fmt::format("({})", code));
    }

    bool isHandedOver = false;
};

TEST_F(UpdateJourney, ANewerPictureIsDownloadedOnceAndShows) {
    const std::string picture = files::readOrFail("res/image/pic/head/keeper.png");
    // Another picture is published under the coin icon's path, so the new icon can be told from
    // the packaged one.
    publish(kCoinIcon, picture);
    for (int n = 0; n < 8; ++n) {
        const std::string name = fmt::format("res/more/{} of 8.txt", n);
        publish(name, name);
        // The delay keeps the downloads open side by side, so that the number running at once can
        // be counted.
        server().web().answerNext("/resources/" + name, {.body = name, .delaySeconds = 1});
    }
    start();
    settle();
    shot("update_brand");
    EXPECT_TRUE(waitUntil([&] { return bool(showsText("更新包有")); }));
    acceptUpdate();
    int mostAtOnce = 0;
    ASSERT_TRUE(waitUntil([&] {
        // The highest count seen while the progress climbs to 7 of 9, the nine being the picture
        // and eight texts. It must reach 5 and not pass it.
        mostAtOnce = std::max(mostAtOnce, server().web().heldCount());
        return bool(showsText("更新7/9"));
    }));
    shot("update_progress");
    ASSERT_TRUE(handsOver());
    EXPECT_EQ(mostAtOnce, 5);

    engine::desktop_host::setConfig(config);
    // Requests are counted afresh, so the second start shows that nothing is downloaded again.
    forgetRequests();
    startClient();
    ASSERT_TRUE(reachesScene("LoginScene"));
    EXPECT_EQ(webRequests().size(), 2) << "the mark and the version";
    EXPECT_TRUE(showsText("1.10.0.0"));
    EXPECT_EQ(files::read(IconManager::getItemIcon(100100)), picture);
    EXPECT_EQ(make<engine::Sprite>(IconManager::getItemIcon(100100))->getContentSize(), engine::Size(160, 160));
}

TEST_F(UpdateJourney, ACorruptDownloadChangesNothingAndADamagedFileIsFetchedAgain) {
    publish("res/more/a.txt", "sound");
    // The body does not match the published digest, so the download is refused with 16. The answer
    // serves one request, and the next start gets the true file.
    server().web().answerNext("/resources/res/more/a.txt", {.body = "rotten"});
    start();
    acceptUpdate();
    EXPECT_TRUE(endsWith(16));
    EXPECT_TRUE(Resources::updatedFilesMap.empty());
    EXPECT_FALSE(files::exists(files::writableFolder() + "upd/version"));

    start();
    acceptUpdate();
    ASSERT_TRUE(handsOver());
    // Damages a file after its installation. The next start finds this and ends with 20, and the
    // one after it offers the download again.
    ASSERT_TRUE(files::write("upd/res/more/a.txt", "rotten"));
    start();
    EXPECT_TRUE(endsWith(20));
    start();
    acceptUpdate();
    ASSERT_TRUE(handsOver());
    EXPECT_EQ(Resources::getFileString("more/a.txt"), "sound");
}

TEST_F(UpdateJourney, AnInstallationCutOffBeforeItsFilesWereInPlaceIsFinishedAtTheNextStart) {
    publish("res/more/a.txt", "sound");
    start();
    acceptUpdate();
    ASSERT_TRUE(handsOver());
    // Puts the file back under its waiting name, as if the program had stopped just before the
    // last move. The next start completes the move without asking, so `acceptUpdate` is not
    // called.
    ASSERT_TRUE(files::move("upd/res/more/a.txt", "upd/res/more/a.txt.upd"));
    start();
    ASSERT_TRUE(handsOver()) << "the lists name a file that still waits beside its place";
    EXPECT_EQ(Resources::getFileString("more/a.txt"), "sound");
}

TEST_F(UpdateJourney, CodeRunsOnlyOnceItIsVerified) {
    // A package maps script names to their source, so loading this script gives 42.
    const std::string package = R"({"script/answer.lu": "42"})";
    publish("src/update.bin", package);
    // The row names the package but leaves its digest out, so the code cannot be verified and the
    // update fails.
    server().web().answerNext("/resources/filever", {.body = "name,md5,size,md5_64\nsrc/update.bin\n"});
    start();
    acceptUpdate();
    EXPECT_TRUE(endsWith(16)) << "a package without a digest";

    start();
    acceptUpdate();
    EXPECT_TRUE(waitUntil([&] { return isShown("frame_brand"); })) << "a new update package starts the update over";
    ASSERT_TRUE(handsOver());
    EXPECT_TRUE(updateModuleUpdated);
    EXPECT_EQ(ScriptLoader::load("script/answer.lu").integer(), 42);

    // Replaces the installed package by hand, then starts with updating switched off. The script
    // must be absent: neither 666 nor the earlier 42 may come back.
    ASSERT_TRUE(files::write("upd/src64/update.bin", R"({"script/answer.lu": "666"})"));
    config.set("is_update", false);
    start();
    ASSERT_TRUE(handsOver());
    EXPECT_TRUE(ScriptLoader::load("script/answer.lu").isNil());
}

TEST_F(UpdateJourney, ABadListOrADeadServerEndsWithItsCode) {
    publish("res/more/a.txt", "a");
    // Names that leave the update folder, or that reach its own `version` file by a detour. The
    // digest is correct, so the name alone is the cause of the refusal.
    for (const char* name : {"../escaped", "/tmp/escaped", "res/../../escaped", "./version"}) {
        server().web().answerNext("/resources/filever",
                                  {.body = fmt::format("{}{},{},1,,\n", kHeader, name, Md5::hex("a"))});
        start();
        EXPECT_TRUE(endsWith(13)) << name;
    }
    server().web().setReachable(false);
    start();
    EXPECT_TRUE(endsWith(19));
    tap("com_err.confirm_pb");
    EXPECT_TRUE(engine::Director::isQuitting());
}

TEST_F(UpdateJourney, AListThatLiesAboutSizesIsRefused) {
    publish("res/more/a.txt", "sound");
    const auto listing = [](const char* size) {
        // The digest is the true one, so only the size can be at fault.
        return fmt::format("{}res/more/a.txt,{},{},,\n", kHeader, Md5::hex("sound"), size);
    };
    for (const char* size : {"-5", "1e3", "5.5", "a"}) {
        server().web().answerNext("/resources/filever", {.body = listing(size)});
        start();
        EXPECT_TRUE(endsWith(13)) << "a size of " << size;
    }
    // A well-formed size that is untrue passes the reading of the list. One byte is 1/1024 KB, cut
    // to 0.00097KB, and the five bytes of "sound" are refused once they arrive.
    server().web().answerNext("/resources/filever", {.body = listing("1")});
    start();
    ASSERT_TRUE(waitUntil([&] { return isShown("com_notice"); }));
    EXPECT_TRUE(showsText("0.00097KB")) << "the total that the list claims";
    acceptUpdate();
    EXPECT_TRUE(endsWith(16)) << "a body longer than its row says, though its digest matches";
    EXPECT_TRUE(Resources::updatedFilesMap.empty());
}

TEST_F(UpdateJourney, AFullDiskSaysWhatCouldNotBeWritten) {
    publish("res/more/a.txt", "sound");
    // A folder in the place of a file stands for a disk that takes no more, even for a root user.
    ASSERT_TRUE(files::makeFolder("upd/res/more/a.txt.upd"));
    start();
    acceptUpdate();
    EXPECT_TRUE(endsWith(11));
    ASSERT_TRUE(files::remove("upd/res/more/a.txt.upd"));

    // Now the list itself cannot be written, which has a code of its own: 14, where a listed file
    // gives 11. The old entry has to go before a folder can take its name.
    ASSERT_TRUE(files::remove("upd/filever.upd") && files::makeFolder("upd/filever.upd"));
    start();
    EXPECT_TRUE(endsWith(14));
    ASSERT_TRUE(files::remove("upd/filever.upd"));
    start();
    acceptUpdate();
    EXPECT_TRUE(handsOver());
}

TEST_F(UpdateJourney, OnIosTheHostIsAskedAndOnWindowsTheDeveloper) {
    engine::setPlatformName("ios");
    start();
    ASSERT_TRUE(handsOver());
    EXPECT_EQ(webRequests().at(0).fields["dev"], "ios");
    EXPECT_EQ(Resources::version, Resources::inpackVersion);

    engine::setPlatformName("windows");
    const std::string entry = fmt::format(R"({{"name":"Here","server":"127.0.0.1:{}","lang":"cn"}})", server().port());
    // The first entry has no address, so the player picks the second by its name. Its port must
    // become the one in use.
    ASSERT_TRUE(files::write("game_config.txt", "server_1={\"name\":\"Nowhere\"}\nserver_2=" + entry));
    startClient();
    tapText("Here");
    EXPECT_TRUE(reachesScene("LoginScene"));
    EXPECT_EQ(SERVER_PORT, server().port());
    EXPECT_THAT(screen("frame_login")->getLabelsOnFlag("flag_version"), testing::IsEmpty())
        << "a version line with no number: " << Resources::version;
}

/// A game that asks no resource server, as one played against a server of its own, runs on the packaged resources, and
/// the title's version line names them.
TEST_F(UpdateJourney, WithoutUpdatingThePackagedVersionIsTheOneInEffect) {
    config.set("is_update", false);
    start();
    ASSERT_TRUE(handsOver());
    // With updating off, the hand-over comes without a single web request.
    EXPECT_TRUE(webRequests().empty());
    EXPECT_EQ(Resources::inpackVersion, "1.0.0.0");
    EXPECT_EQ(Resources::version, "1.0.0.0");
}

TEST(UpdateFormats, SizesAreCutAndVersionsCompareByNumber) {
    // Sizes are cut, not rounded: 3200000 / 1048576 is 3.0517..., shown as 3.051MB where rounding
    // would give 3.052MB.
    for (const auto& [bytes, text] :
         {std::pair{3200000, "3.051MB"}, {1048576, "1MB"}, {1536, "1.5KB"}, {1025, "1.00097KB"}, {0, "0KB"}}) {
        EXPECT_EQ(update::sizeText(bytes), text);
    }
    // Parts compare as numbers, so 10 is above 9, though as text "10" sorts before "9". A missing
    // part does not make a version lower, and a part that is no number does not lift 1.x above
    // 1.0.1.
    EXPECT_TRUE(update::versionGreaterEqual("1.10", "1.9"));
    EXPECT_TRUE(update::versionGreaterEqual("1.0", "1.0.0"));
    EXPECT_FALSE(update::versionGreaterEqual("1.x", "1.0.1"));
}

}
