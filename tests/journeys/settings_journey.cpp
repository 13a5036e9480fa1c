#include "devtools/console/console.h"
#include "driver/game_fixture.h"
#include "engine/desktop_host.h"
#include "engine/edit_box.h"
#include "engine/host.h"
#include "model/item/info_item.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "proto/gm.h"
#include "proto/net.h"
#include "proto/params.h"
#include "proto/vars.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "standin/item.h"
#include "ui/ui_layout.h"
#include "view/login/pop_conn.h"
#include "view/settings/account_forms.h"
#include "view/settings/pop_setup.h"

namespace {

using Texts = std::vector<std::string>;

/// A line of the stand-in's, besides the first, on which the player starts.
constexpr std::int64_t kOtherLine = 2;

class SettingsJourney : public GameFixture {
protected:
    // Sets the box's text directly, without the keyboard, and settles after the tap; where focus
    // matters the tests call type instead.
    void enter(const std::string& layout, const std::string& box, const std::string& typed, const std::string& button) {
        screen(layout)->getEditBoxByTag(box)->setText(typed);
        tap(layout + "." + button);
        settle();
    }

    void setParam(const proto::paramInfo& param) {
        server().world().state<proto::paramList>().list.edit().push_back(param);
    }

    /// The line of that number, of the chooser's list.
    void chooseLine(std::int64_t line) {
        // Leaves the chooser open with the row picked. The confirming tap is the caller's, which
        // leaves room to arrange a refusal first. The line must not be the selected one already,
        // since the tap goes to the row's unselected part.
        CONFIG.dafu = true;
        POP_setup::open();
        tap("pop_setup.line_change");
        settle();
        tap(rowWhere<proto::LineData>("frame_select_line.flag_list",
                                      [&](const proto::LineData& shown) { return shown.line_id == line; }) +
            ".unselected");
    }
};

TEST_F(SettingsJourney, TheFirstNameIsCheckedAndCannotBeEscaped) {
    logIn();
    int completions = 0;
    FRAME_nickname::open([&] { ++completions; });
    settle();
    // Neither a tap outside nor the Back key may close the box: the name entered next needs it
    // open.
    tapOutside();
    pressKey(engine::Key::Back);
    shot("settings_nickname");
    enter("frame_nickname", "eb_nickname", "一二三四五六七八九", "confirm_pb");
    EXPECT_EQ(takeToasts(), Texts{"名字长度不符合要求"});
    refuseNext<proto::user_nickname>("nickname_taken");
    enter("frame_nickname", "eb_nickname", "阿炬", "confirm_pb");
    EXPECT_EQ(completions, 0);
    // A refused name leaves the keyboard on the box and the name marked: what is typed next, with no new tap,
    // replaces it.
    EXPECT_TRUE(screen("frame_nickname")->getEditBoxByTag("eb_nickname")->isAllSelected());
    type("火把");
    tap("frame_nickname.confirm_pb");
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(InfoUser::getNickName(), "火把");
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(SettingsJourney, TheNamingBoxTakesTheKeyboardAsItOpens) {
    logIn();
    int completions = 0;
    FRAME_nickname::open([&] { ++completions; });
    settle();
    // Its one field is where the keyboard goes: a name typed before any tap lands there.
    type("火把");
    tap("frame_nickname.confirm_pb");
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(InfoUser::getNickName(), "火把");
}

TEST_F(SettingsJourney, SettingsAreKeptAndARenameIsPaidFor) {
    config.set("lang_multi", true);
    account().state<proto::varsInfo>().language = "cn";
    account().state<proto::userInfo>().nickname = "阿炬";
    standin::grant(account(), {{GameConfig::zuan_item, 60}});
    logIn();
    Localization::setLangVar("cn");
    Localization::init();
    POP_setup::open();
    settle();
    drag(find("pop_setup.music_vol"), {-400, 0});
    drag(find("pop_setup.display_vol"), {-110, 0});
    tap("pop_setup.button_weather");
    EXPECT_EQ(text("pop_setup.label_display_level"), "特效：中");
    shot("settings");
    // Only memory is overwritten here. Cookie::init then reads the file again, so the volume of 0
    // below must have come from the drag.
    Cookie::set("musicVolumeSet", 1);
    Cookie::init();
    Sound::init();
    EXPECT_EQ(Sound::getMusicVolume(), 0) << "it is in the file";
    EXPECT_EQ(Cookie::get("showWeather"), 0);

    // Taken before both attempts: the unchanged name is turned down without charge, and the new
    // one costs 50.
    const auto diamonds = InfoItem::getNum(GameConfig::zuan_item);
    tap("pop_setup.name_change");
    enter("pop_notice_input_cost", "eb_input", "阿炬", "confirm_pb");
    EXPECT_EQ(takeToasts(), Texts{"昵称没有变动"});
    enter("pop_notice_input_cost", "eb_input", "Torchman", "confirm_pb");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(text("pop_setup.flag_nickname"), "Torchman");
    EXPECT_EQ(InfoItem::getNum(GameConfig::zuan_item), diamonds - 50);

    tap("pop_setup.bt_other");
    refuseNext<proto::vars_set>("not_built");
    // The values are the expected outcomes: the refused first tap leaves the switch off, and the
    // second turns it on.
    for (const bool isAccepted : {false, true}) {
        tap("pop_setup_other.button_autolock");
        settle();
        EXPECT_EQ(isShown("pop_setup_other.selected_autolock"), isAccepted);
    }
    EXPECT_FALSE(isShown("pop_setup_other.button_screen"));
    shot("settings_other");
    tap("pop_setup_other.close_pb");

    settle();
    tap("pop_setup.lang_bg");
    tapText("English");
    shot("settings_language");
    tap("frame_select_lang.bt_confirm");
    settle();
    EXPECT_EQ(Localization::getLang(), "en");
    EXPECT_EQ(account().state<proto::varsInfo>().language, "en");
}

TEST_F(SettingsJourney, AGiftCodeWorksOnceAndIsHiddenFromTheReviewBuild) {
    setLanguage("en");
    setParam({.code = "ios_version", .value_str = "1.0"});
    logIn();
    const auto gold = InfoItem::getNum(GameConfig::coin_item);
    POP_setup::open();
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("settings_en");
    tap("pop_setup.bt_redeem");
    enter("frame_redeem", "eb_input", "EMBERS", "confirm_pb");
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "pop_setup");
    tap("pop_setup.bt_redeem");
    // The same code a second time: coins stay at 1000 above the start, counting both tries, and
    // the box remains open.
    enter("frame_redeem", "eb_input", "EMBERS", "confirm_pb");
    EXPECT_EQ(InfoItem::getNum(GameConfig::coin_item), gold + 1000);
    EXPECT_TRUE(isShown("frame_redeem"));

    screen("pop_setup").as<POP_setup>()->closeSelf();
    settle();
    engine::setPlatformName("ios");
    POP_setup::open();
    EXPECT_FALSE(isShown("pop_setup.bt_redeem"));
}

TEST_F(SettingsJourney, AnIdentityNumberIsCheckedBeforeItIsSent) {
    logIn();
    POP_realname::open();
    screen("pop_realname")->getEditBoxByTag("eb_name")->setText("张三");
    enter("pop_realname", "eb_sfz", "110105194912310021", "bt_confirm");
    EXPECT_EQ(takeToasts(), Texts{"身份证号码错误"});
    // The last character is a check on the first seventeen digits: their weighted sum is 167,
    // which leaves 2 modulo 11, and 2 stands for X. The final 1 tried before is therefore turned
    // down without a request, while a small x passes and is sent as a capital.
    enter("pop_realname", "eb_sfz", "11010519491231002x", "bt_confirm");
    ASSERT_EQ(requests<proto::user_realname>().size(), 1);
    EXPECT_EQ(requests<proto::user_realname>()[0].sfz, "11010519491231002X");
}

TEST_F(SettingsJourney, AChangeOfLineLogsInAgainBehindTheOverlay) {
    logIn();
    chooseLine(kOtherLine);
    shot("settings_lines");
    tap("frame_select_line.bt_change");
    // The overlay must be seen before its absence counts; waiting only for it to be gone could
    // succeed before the change has begun.
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_doing"); }));
    ASSERT_TRUE(waitUntil([&] { return !isShown("pop_doing"); }));
    settle();
    EXPECT_EQ(InfoUser::gateLine, requests<proto::user_request_change_line>().at(0).line_id);
    EXPECT_NE(InfoUser::gateLine, 1);
    EXPECT_EQ(topPopUp(), "");
    EXPECT_FALSE(POP_conn::inLogout);
}

TEST_F(SettingsJourney, AFailedLoginOnTheNewLineLeadsToTheLoginScreen) {
    logIn();
    chooseLine(kOtherLine);
    // Arranged after logIn, so that the refusal meets the login that follows the change of line
    // and not the first one.
    refuseNext<proto::auth_login_gate>("not_built");
    tap("frame_select_line.bt_change");
    CONFIG.dafu = false;
    EXPECT_TRUE(reachesScene("LoginScene"));
    EXPECT_FALSE(POP_conn::inLogout);
    EXPECT_FALSE(isShown("pop_doing"));
}

TEST_F(SettingsJourney, AnErrorIsReportedOnceAndMarksTheConsole) {
    config.set("dev_mode", true);
    serverOptions.devMode = true;
    setParam({.code = "client_err_log", .value = 1});
    const auto errors = errorsDuring([&] {
        logIn();
        for (int i = 0; i < 150; ++i) Console::log(fmt::format("line {}.", i));
        // Both failures carry the same text: two errors are raised, but the server is told once.
        for (int i = 0; i < 2; ++i) scene()->runAfter(0, [] { fail("a slip"); });
        frames(5);
    });
    EXPECT_EQ(errors.size(), 2);
    ASSERT_EQ(requests<proto::gm_log_error>().size(), 1);
    EXPECT_TRUE(requests<proto::gm_log_error>()[0].content->starts_with("a slip\n"));

    const auto button = find("com_keyboard.menu_pb");
    EXPECT_EQ(button->getColor(), Style::pureRed);
    // A fixed point, so that the taps go on landing on the same spot whatever the console puts on
    // the screen.
    const engine::Vec2 corner = button->getScreenBox().center();
    tap(corner);
    // Two taps count as one unless they are a double tap's time apart.
    wait(0.6);
    tap(corner);
    // The pause kept this tap from pairing with the first. The next one follows at once, and that
    // pair switches the mode on.
    EXPECT_FALSE(Console::isGM());
    tap(corner);
    EXPECT_TRUE(Console::isGM());
    tap(corner);
    // The carriage return splits the entry into two lines, so a tap on the second copies that one
    // alone.
    Console::log("first\rsecond");
    shot("console");
    tapText("second");
    EXPECT_EQ(engine::desktop_host::callsTo("SetClipBoard"), Value::Array{"second"});
    tap("com_console.btn_red_close");
    EXPECT_EQ(button->getColor(), Style::white);
    tap("com_console.btn_hide_gm");
    EXPECT_FALSE(isShown("com_console"));
    EXPECT_FALSE(Console::isGM());
}

}
