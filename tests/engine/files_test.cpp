/*
 * Checks how files are found, written and listed, how outside names are vetted, how the game's
 * clock runs and where logins are kept. The file tests work in the fixture's folders, so a listing
 * there shows exactly what a call left behind. The clock tests need no fixture: they set the clock
 * and the zone themselves before reading them.
 */
#include "engine/files.h"

#include "base/error.h"
#include "driver/engine_fixture.h"
#include "engine/clock.h"
#include "engine/credentials.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

using FilesTest = EngineFixture;

TEST_F(FilesTest, TheFirstSearchPathThatHasAFileGivesIt) {
    const std::string root = scratchFolder();
    ASSERT_TRUE(files::write(root + "/new/data/a", "new") && files::write(root + "/old/data/a", "old") &&
                files::write(root + "/old/data/deep/b", "abc"));
    // One path ends in a slash and the other does not; both must work.
    files::setSearchPaths({root + "/new", root + "/old/"});

    EXPECT_EQ(files::read("data/a"), "new");
    // The well-known MD5 of "abc", found through the second path because the first has no such
    // file.
    EXPECT_EQ(files::md5("data/deep/b"), "900150983cd24fb0d6963f7d28e17f72");
    // Both roots hold "a", yet it is listed once. Names are relative to the folder asked for.
    EXPECT_THAT(files::list("data", files::Listing::FilesBelow), ElementsAre("a", "deep/b"));
    EXPECT_EQ(files::fullPath("data/none"), "");
    EXPECT_EQ(files::read("data/deep"), std::nullopt) << "a folder is no file";
}

TEST_F(FilesTest, AWriteLeavesNothingBesideTheFileEvenWhenItFails) {
    // The second text is shorter than the first, so a leftover tail of the old one would show.
    ASSERT_TRUE(files::write("saves/one", "first") && files::write("saves/one", "2nd"));
    EXPECT_EQ(files::read(files::writableFolder() + "saves/one"), "2nd");
    EXPECT_THAT(files::list(files::writableFolder() + "saves"), ElementsAre("one"));

    EXPECT_FALSE(files::write("saves", "a folder is in the way"));
    // This kind of listing leaves out folders, so "saves" itself does not appear and a leftover
    // temporary file would.
    EXPECT_THAT(files::list(files::writableFolder()), IsEmpty());
}

TEST(Files, NamesFromOutsideMustStayInside) {
    for (const char* name : {"a", "res/a.png", "a..b/c"}) EXPECT_TRUE(files::staysInside(name)) << name;
    // "a/.." and "." name the folder itself, not something in it, and a backslash separates parts
    // just as a slash does. Dots inside a name, as in "a..b", are fine.
    for (const char* name : {"", "/etc/x", "../a", "a/../../b", "a/..", "a\\..\\b", "."}) {
        EXPECT_FALSE(files::staysInside(name)) << name;
    }
}

TEST(Clock, SettingTheDateLeavesTheMonotonicClockAlone) {
    // Frozen, so that no real time slips into the exact comparisons below.
    clock::freeze();
    const double start = clock::monotonic();
    clock::setWall(1000);
    clock::advance(2.5);
    EXPECT_EQ(clock::wall(), 1002.5);
    EXPECT_EQ(clock::monotonic() - start, 2.5);
}

TEST(Clock, TheCalendarFollowsTheZone) {
    constexpr double kLeapEve = 1709139600; // 17:00 UTC on Wednesday 28 February 2024
    clock::setZoneOffset(8 * 3600);
    const clock::Calendar date = clock::localCalendar(kLeapEve);
    // Eight hours on, it is 01:00 on Thursday the 29th. Weekdays count from Sunday as 1, so
    // Thursday is 5.
    EXPECT_THAT((std::array{date.month, date.day, date.hour, date.weekday}), ElementsAre(2, 29, 1, 5));
    EXPECT_EQ(clock::fromLocalCalendar(date), kLeapEve);
    EXPECT_THROW(clock::localCalendar(1e300), Error);
}

TEST_F(FilesTest, WithoutAKeyringLoginsLastUntilExitAndReachNoFile) {
    // Points the session bus at a socket that does not exist, before the keyring is asked for, so
    // that none can be reached.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + scratchFolder() + "/no-bus").c_str(), 1);
    credentials::useKeyring(files::writableFolder());
    credentials::set("savedPassword", "digest");
    EXPECT_EQ(credentials::get("savedPassword"), "digest");
    EXPECT_THAT(files::list(scratchFolder(), files::Listing::FilesBelow), IsEmpty());

    credentials::remove("savedPassword");
    EXPECT_EQ(credentials::get("savedPassword"), std::nullopt);
}
