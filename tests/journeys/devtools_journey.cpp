#include "base/json.h"
#include "devtools/console/console.h"
#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "engine/desktop_host.h"
#include "engine/edit_box.h"
#include "engine/input.h"
#include "model/item/info_item.h"
#include "proto/gm.h"
#include "runtime/cookie.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

constexpr int kGold = 100100;

const ClientProcess::Question kHistory{"console-history", [](const std::string&) -> std::string {
                                           return Json::encode(Cookie::get("console_command_history"));
                                       }};

/// The developer's tools, in a developer build against a stand-in that takes the developer's requests.
class DevtoolsJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        config.set("dev_mode", true);
        serverOptions.devMode = true;
    }

    /// Reveals the menu button with a double tap, and opens the console with a third.
    void openConsole() {
        const engine::Vec2 corner = find("com_keyboard.menu_pb")->getScreenBox().center();
        if (!Console::isGM()) {
            tap(corner);
            tap(corner);
        }
        tap(corner);
        ASSERT_TRUE(isShown("com_console"));
    }

    /// A line that was rejected stays in the box: it is cleared first.
    void enter(const std::string& command) {
        screen("com_console")->getEditBoxByTag("input_bg")->setText("");
        tap("com_console.input_bg");
        type(command);
        pressKey(engine::Key::Enter);
        settle();
    }

    std::string consoleText() const { return text("com_console.flag_text"); }
};

TEST_F(DevtoolsJourney, AnItemCommandAddsToTheCountAndTheHistoryOutlivesARestart) {
    logIn();
    const std::int64_t before = InfoItem::getNum(kGold);
    openConsole();
    enter("item:100100,50");
    EXPECT_EQ(InfoItem::getNum(kGold), before + 50);
    EXPECT_THAT(consoleText(), HasSubstr("succ:item added 100100 50"));
    EXPECT_EQ(screen("com_console")->getEditBoxByTag("input_bg")->getText(), "");

    enter("item:999999");
    EXPECT_THAT(consoleText(), HasSubstr("err:item not found"));
    enter("nosuchcommand");
    EXPECT_EQ(screen("com_console")->getEditBoxByTag("input_bg")->getText(), "nosuchcommand")
        << "a rejected line stays";
    enter("item:100100");
    EXPECT_EQ(InfoItem::getNum(kGold), before + 51) << "a count left out adds one";
    shot("console_item");

    // A rejected line is not recorded; an accepted one moves to the newest place.
    EXPECT_EQ(Cookie::get("console_command_history"), Value(Value::Array{"item:100100,50", "item:100100"}));
    ClientProcess again(*this, {.config = config});
    again.launch();
    EXPECT_EQ(again.ask("console-history"), R"(["item:100100,50","item:100100"])");
}

TEST_F(DevtoolsJourney, TheParameterIsAllAfterTheFirstColon) {
    logIn();
    openConsole();
    enter("openurl:https://example.org:8443/a?b=c");
    EXPECT_EQ(engine::desktop_host::callsTo("OpenURL"), Value::Array{"https://example.org:8443/a?b=c"});
    enter("ubb:[color=#ff0000]red: and more[/color]");
    EXPECT_THAT(text("pop_msg.flag_msg"), HasSubstr("red: and more"));
}

TEST_F(DevtoolsJourney, HelpListsTheCommandsAndSwitchesLogTheirState) {
    logIn();
    openConsole();
    tap("com_console.btn_help");
    EXPECT_THAT(consoleText(), HasSubstr("map   强跳地图 map:camp\n" + std::string(80, '-')));
    enter("god");
    enter("safe");
    EXPECT_THAT(consoleText(), HasSubstr("god,true"));
    EXPECT_THAT(consoleText(), HasSubstr("safe,true"));
    enter("god");
    EXPECT_THAT(consoleText(), HasSubstr("god,true\nsafe,true\ngod,true")) << "each turns the other off";
    shot("console_help");
}

TEST_F(DevtoolsJourney, ATestBattleRestoresTheMapHoweverItEnds) {
    standInCamp();
    openConsole();
    enter("map:gm_test");
    ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "gm_test" && Player::current; }));
    settle();
    openConsole();
    enter("bt:1,5");
    EXPECT_TRUE(Monster::noCheckBattle);
    EXPECT_TRUE(Player::current->npcNavDisabled);
    enter("weak");
    settle();
    wait(20);
    settle();
    EXPECT_FALSE(Monster::noCheckBattle) << "a lost test battle gives the map back its monsters";
    EXPECT_FALSE(Player::current->npcNavDisabled);
}

}
