/*
 * Checks calls to the host platform: the shape of what is sent, the answers that come back later,
 * and the guest login, link, video and exit operations. The desktop host records calls and plays
 * the phone's part, and tests switch the platform by name. Answers arrive while frames run and not
 * inside the call, so a test must run frames before it looks.
 */
#include "runtime/host_bridge.h"

#include "base/json.h"
#include "driver/engine_fixture.h"
#include "engine/clock.h"
#include "engine/desktop_host.h"
#include "engine/director.h"
#include "engine/files.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;

namespace {

class HostBridgeTest : public EngineFixture {
protected:
    /// Null when no answer comes.
    Value ask(std::string_view operation, const Value& params = {}) {
        Value answer;
        HostBridge::call(operation, params, [&](const Value& record) { answer = record; });
        EXPECT_TRUE(answer.isNull()) << "an answer never comes during the call";
        // The callback writes into a local variable, so the answer has to arrive within these
        // frames.
        frames();
        return answer;
    }
};

}

TEST_F(HostBridgeTest, ArgumentsTakeEachPlatformsForm) {
    // Android gets a list with one string: JSON text for an object, and an empty object's text
    // when there are no parameters. iOS gets an object that also names the event; an object's
    // fields are merged into it, and a plain value goes under param.
    const std::tuple<const char*, Value, const char*> cases[] = {
        {"android", {}, R"(["{}"])"},
        {"android", "https://a.test/", R"(["https://a.test/"])"},
        {"android", 12, R"(["12"])"},
        {"android", Value::object({{"id", 1}}), R"(["{\"id\":1}"])"},
        {"ios", {}, R"({"event":"SkadPost"})"},
        {"ios", 12, R"({"param":12,"event":"SkadPost"})"},
        {"ios", Value::object({{"id", 1}}), R"({"id":1,"event":"SkadPost"})"},
    };
    for (const auto& [name, params, sent] : cases) {
        setPlatformName(name);
        HostBridge::call("SkadPost", params);
        EXPECT_EQ(Json::encode(desktop_host::calls().back().sent), sent);
    }
}

TEST_F(HostBridgeTest, AnswersAndCallbacksArriveOnPhonesOnly) {
    desktop_host::setConfig(Value::object({{"server_port", 9}}));
    for (const std::string name : {"windows", "android", "ios"}) {
        setPlatformName(name);
        std::vector<std::string> heard;
        HostBridge::registerCallback("SwitchAccount", [&] { heard.push_back("replaced"); });
        HostBridge::registerCallback("SwitchAccount",
                                     [&](const Value& result) { heard.push_back(result["rs"].text()); });
        // Raised here, but heard only once ask() below has run its frames.
        desktop_host::raise("SwitchAccount", Value::object({{"rs", "success"}}));

        const bool isPhone = name != "windows";
        EXPECT_EQ(ask("GetConfig")["server_port"].integer(), isPhone ? 9 : 0) << name;
        // The bool serves as a count: one entry on a phone, none on the desktop. The second
        // registration replaced the first, so "replaced" never shows.
        EXPECT_EQ(heard, std::vector<std::string>(isPhone, "success")) << name;
        EXPECT_TRUE(ask("NoSuchOperation").isNull());
    }
}

TEST_F(HostBridgeTest, AnAnswerThatIsNotJsonArrivesEmpty) {
    desktop_host::setOperation("Login", [] { return Value("<html>"); });
    // An empty object, not null, shows that an answer did come.
    EXPECT_EQ(ask("Login"), Value::object());
}

TEST_F(HostBridgeTest, TheGuestStaysTheSameAndIsNoGuestOnceBound) {
    const Value first = ask("Login");
    EXPECT_EQ(first["rs"].text(), "success");
    EXPECT_TRUE(first["isGuest"].boolean());
    EXPECT_EQ(ask("Bind", Value::object({{"type", "email"}}))["rs"].text(), "success");

    const Value second = ask("Login");
    EXPECT_EQ(second["user_id"], first["user_id"]);
    // The fallback is true, so a missing field would fail here instead of passing as bound.
    EXPECT_FALSE(second["isGuest"].boolean(true));
}

TEST_F(HostBridgeTest, AGuestFileThatNamesNoGuestIsKeptAsideAndTheLoginSaysSoBeforeANewGuest) {
    // The name holds the rounded wall clock and is built once, so every round of the loop relies
    // on that second staying the same.
    const std::string aside = fmt::format("host_guest.damaged-{}.json", std::llround(clock::wall()));
    for (const std::string damaged : {"", "{\"id\":\"gue", "[1]", R"({"id":""})"}) {
        ASSERT_TRUE(files::write("host_guest.json", damaged));
        const Value refused = ask("Login");
        EXPECT_EQ(refused["rs"].text(), "failed");
        EXPECT_THAT(refused["message"].text(), testing::HasSubstr("kept as " + aside));
        EXPECT_EQ(files::read(files::writableFolder() + aside), damaged);
        EXPECT_EQ(ask("Login")["rs"].text(), "success") << "a new guest, once the player has been told";
        ASSERT_TRUE(files::remove("host_guest.json") && files::remove(aside));
    }
}

TEST_F(HostBridgeTest, AGuestThatCannotBeWrittenDownIsNoLogin) {
    // A folder under the file's name makes the write fail.
    ASSERT_TRUE(files::makeFolder("host_guest.json"));
    EXPECT_EQ(ask("Login"), Value::object({{"rs", "failed"}, {"message", "The data folder cannot be written."}}));
}

TEST_F(HostBridgeTest, OnlyWebLinksAreOpened) {
    int refusals = 0;
    HostBridge::registerCallback("log", [&] { ++refusals; });
    for (const char* link : {"file:///etc/passwd", "https://a.test/ --flag", "https://a.test/"}) ask("OpenURL", link);
    // Refused are the file scheme and the link followed by a space and more text.
    EXPECT_EQ(refusals, 2);
}

TEST_F(HostBridgeTest, AVideoCompletesOnceOnEveryPlatformAndLeavesNoNode) {
    std::vector<std::string> completed;
    for (const char* name : {"windows", "android", "ios"}) {
        setPlatformName(name);
        VideoPlayer::playVideo("intro.mp4", [&, name] { completed.push_back(name); });
        // The comparison counts as 1 on iOS, where playing adds a node to the scene, and as 0
        // elsewhere.
        EXPECT_EQ(scene()->getChildCount(), platform() == Platform::Ios);
        frames();
        // Stopping after the end must not complete the video again.
        VideoPlayer::stop();
    }
    EXPECT_THAT(completed, ElementsAre("windows", "android", "ios"));
    EXPECT_EQ(scene()->getChildCount(), 0);

    // The loop left the platform at iOS, where exit() does not quit.
    ExternalGeneral::exit();
    EXPECT_FALSE(Director::isQuitting());
    setPlatformName("android");
    ExternalGeneral::exit();
    EXPECT_TRUE(Director::isQuitting());
}
