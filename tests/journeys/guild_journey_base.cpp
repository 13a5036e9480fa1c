#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "model/shop/common_shop.h"
#include "model/union/info_union.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/building/frame_building_levelup.h"
#include "view/shop/frame_any_shop.h"
#include "view/union/frame_union_buff.h"
#include "view/union/frame_union_buff_open.h"
#include "view/union/frame_union_donate.h"
#include "view/union/frame_union_info.h"
#include "view/union/frame_union_mono_stage.h"
#include "view/union/frame_union_shop.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

namespace TAG = InfoBuilding::TAG;

// Gold, timber and stone are held by the player and read through InfoItem::getNum, while the two
// guild ids below are read through InfoUnion::getResourceNum.
constexpr int kGold = 100100;
constexpr int kTimber = 100700;
constexpr int kStone = 100600;
constexpr int kGuildMoney = 5100001;
constexpr int kGuildSupplies = 5100002;
// The buildings' characters on the base.
constexpr int kDonationHall = 10502, kGuildShop = 10503, kTrainingGround = 10504, kStudyHall = 10505;
// These are group numbers, not rows of the union_buff sheet. Studying and switching on take a row
// id, which stands for one level of a group: rows 1 and 2 are levels 1 and 2 of kMight, and row 11
// is the first level of kGuard.
constexpr int kMight = 1;
constexpr int kGuard = 2;
constexpr int kHaste = 3;
constexpr int kMending = 4;

// Holds the starting goods, the way into a guild, access to the server's copy of it, and finders
// for list rows. A test starts with foundAndEnter(); guild() and fund() work only while the player
// is in a guild.
class GuildJourneyBase : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A player is named in the camp's first story, long before a guild can be founded.
        account().state<proto::userInfo>().nickname = "Ann";
        // With the new account's 60 timber, 250: the donation offers 100 and 200 only.
        standin::grant(account(), {{kGold, 5000}, {kTimber, 190}, {kStone, 150}});
    }

    /// Founds a guild on the camp and stands on its base.
    void foundAndEnter(const std::string& name = "Lamplighters") {
        // The order matters: the guild is founded from the camp, the base can be entered only once
        // the guild exists, and the party has to be there before a test walks it up to a building.
        standInCamp();
        found(name);
        InfoUnion::enterMap();
        awaitParty();
        settle();
    }

    // Also used alone to found a second guild without entering its base. It returns void because a
    // fatal gtest assertion needs that, and such a failure leaves this helper only, not the test
    // that called it.
    void found(const std::string& name) {
        bool founded = false;
        InfoUnion::create(
            {.union_name = name, .union_type = 1, .union_notice = "", .union_icon = {1000, 1000, 2000, 2000}},
            [&](const auto&) { founded = true; });
        // The callback writes to a local variable by reference, so the reply has to be handled
        // here, before the function returns and the flag is read.
        settle();
        ASSERT_TRUE(founded) << name;
    }

    // Finds the server's record of the guild whose id the client currently holds, so after a
    // change of guild it gives the new one. The result is a reference into the server's state:
    // writing to it changes what the server will answer, not what the client already knows.
    proto::unionGuild& guild() {
        for (auto& held : server().world().state<proto::unionWorld>().guilds.edit()) {
            if (held.info->union_id == InfoUnion::getUnionID()) return held;
        }
        // Reached before a guild is founded or after it is left; a reference return has no empty
        // value to give back instead.
        throw std::runtime_error("the player holds no guild");
    }

    /// Fills the guild's funds at the stand-in and lets the client fetch its info again.
    void fund(std::int64_t money, std::int64_t supplies) {
        proto::unionInfo& info = guild().info.edit();
        info.union_money = money;
        info.union_res = supplies;
        InfoUnion::getSelfInfo();
        settle();
    }

    /// Lets the player found or join a guild at once after leaving one.
    void waiveRejoinWait() { account().state<proto::unionAccount>().private_info.edit().last_exit_union_time = 0; }

    // Gives the path of the row, to which the caller appends a part such as ".bt_donate". Tests
    // mostly ask for it afresh instead of keeping it, since the path points at a place in the list
    // and a redraw may put another row there.
    std::string donateRow(int item) {
        return rowWhere<InfoUnion::DonateEntry>("frame_union_donate.flag_list",
                                                [item](const auto& entry) { return entry.base_id == item; });
    }

    // The list is a parameter because the study screen and the switch-on screen both show
    // BuffGroup entries, each in a list of its own.
    std::string buffRow(const std::string& list, int group) {
        return rowWhere<InfoUnion::BuffGroup>(list, [group](const auto& entry) { return entry.group == group; });
    }

    // Rows are found by goods id and not by position, so the order of the shop's list does not
    // matter to the tests.
    std::string goodsRow(int goods) {
        return rowWhere<proto::unionShopGoods>("frame_union_shop.flag_list",
                                               [goods](const auto& entry) { return entry.goods_id == goods; });
    }

    // Reads the level from the client's own buff list, not from the server, so it also proves that
    // the reply to a study has arrived.
    int levelOf(int group) {
        for (const auto& entry : InfoUnion::getBuffList().groups) {
            if (entry.group == group) return entry.level;
        }
        // A group that the client does not list gives -1, which no test expects, so a missing
        // group cannot pass for a studied one.
        return -1;
    }

    void closeAll() {
        // A pop-up that is still on its way has to open first, or the loop would find nothing on
        // top and leave it to appear in the middle of the next step.
        settle();
        // Pop-ups can be stacked, as an item's detail over the donation screen, so closing goes on
        // until none is left. Settling after each close lets the next one become the top.
        while (!topPopUp().empty()) {
            PopManager::close();
            settle();
        }
    }
};

TEST_F(GuildJourneyBase, DonatingTwoHundredInStepsOfAHundredFillsTheBarTheFundsAndTheLog) {
    foundAndEnter();
    walkUpTo(kDonationHall);
    tap("frame_dungeon.nav_union_donate.button_1");
    settle();
    shot("guild_donate");
    const std::string timber = donateRow(kTimber);
    EXPECT_EQ(text(timber + ".flag_today"), "今日 0/1000");

    tap(timber + ".bt_donate");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_donate_confirm");
    EXPECT_THAT(text("frame_union_donate_confirm.flag_desc_1"), testing::HasSubstr("x100"));
    // The amount starts at one step, 100. The first tap makes it 200, and the other two change
    // nothing because 300 would exceed the 250 in the bag.
    tap("frame_union_donate_confirm.bt_add");
    tap("frame_union_donate_confirm.bt_add");
    tap("frame_union_donate_confirm.bt_add");
    EXPECT_THAT(text("frame_union_donate_confirm.flag_desc_1"), testing::HasSubstr("x200")) << "the bag holds 250";
    // The guild gets one supply for 10 timber, so 200 timber shows 20.
    EXPECT_THAT(text("frame_union_donate_confirm.flag_desc_2"), testing::HasSubstr("x20"));
    shot("guild_donate_amount");

    // Empties the toasts gathered so far, so that the exact match below sees only what the
    // donation itself brings.
    takeToasts();
    tap("frame_union_donate_confirm.bt_confirm");
    // Checked before settle() on purpose: after it, a pop-up that waits for the server's reply
    // would pass as well.
    EXPECT_NE(topPopUp(), "frame_union_donate_confirm") << "the pop-up closes at once";
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("捐献成功"));
    ASSERT_THAT(requests<proto::union_contribution>(), testing::SizeIs(1));
    // The three taps on the add button must end in one request for the whole 200, not in one
    // request for each step.
    EXPECT_EQ(requests<proto::union_contribution>().at(0).res->at(0).res_num, 200);

    // 250 in the bag less the 200 donated leaves 50, and the guild, which began with no supplies,
    // holds 200 / 10 = 20.
    EXPECT_EQ(InfoItem::getNum(kTimber), 50);
    EXPECT_EQ(InfoUnion::getResourceNum(kGuildSupplies), 20);
    EXPECT_EQ(text(donateRow(kTimber) + ".flag_today"), "今日 200/1000");
    // The log comes with a fresh fetch of the guild's info. One line of type 1008 is enough,
    // wherever it stands among the other lines, and settle() must run before the flag is read.
    bool logged = false;
    InfoUnion::getSelfInfo([&](const auto& reply) {
        for (const auto& line : *reply.union_log) logged = logged || line.log_type == 1008;
    });
    settle();
    EXPECT_TRUE(logged);
}

TEST_F(GuildJourneyBase, ARefusedDonationIsToldOnlyByItsErrorAndAShortBagIsToldBeforeAnyPopUp) {
    foundAndEnter();
    FRAME_union_donate::open({});
    settle();
    tap(donateRow(kTimber) + ".bt_donate");
    settle();
    takeToasts();
    // Only the next donation request is answered with this error, so the stone donation further
    // down goes through as usual.
    refuseNext<proto::union_contribution>("union_no_right");
    tap("frame_union_donate_confirm.bt_confirm");
    settle();
    // Not an empty list, because the error may show a toast of its own; only the message of
    // success must be absent.
    EXPECT_THAT(takeToasts(), testing::Not(Contains("捐献成功")));
    EXPECT_EQ(InfoItem::getNum(kTimber), 250);

    // 150 stone in steps of 100 offers only 100; with 50 left there is less than a step.
    tap(donateRow(kStone) + ".bt_donate");
    settle();
    tap("frame_union_donate_confirm.bt_add");
    EXPECT_THAT(text("frame_union_donate_confirm.flag_desc_1"), testing::HasSubstr("x100"));
    EXPECT_THAT(text("frame_union_donate_confirm.flag_desc_4"), testing::HasSubstr("+0")) << "stone gives no honour";
    tap("frame_union_donate_confirm.bt_confirm");
    settle();
    // Drops the toast of the stone donation that went through, which would otherwise break the
    // exact match after the next tap.
    takeToasts();
    tap(donateRow(kStone) + ".bt_donate");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("材料数量不足"));
    // With 50 stone left the tap ends in the toast, and the pop-up for choosing an amount must not
    // open at all.
    EXPECT_NE(topPopUp(), "frame_union_donate_confirm");
}

TEST_F(GuildJourneyBase, ADayFullOfDonationsHidesTheButtonUntilTheDailyReset) {
    // With the 150 from SetUp this makes 1150 stone, so the bag holds more than the 1000 that may
    // be given in a day.
    standin::grant(account(), {{kStone, 1000}});
    foundAndEnter();
    FRAME_union_donate::open({});
    settle();
    tap(donateRow(kStone) + ".bt_donate");
    settle();
    // The amount starts at 100 and nine taps add 900, which gives exactly the day's 1000.
    for (int step = 0; step < 9; ++step) tap("frame_union_donate_confirm.bt_add");
    EXPECT_THAT(text("frame_union_donate_confirm.flag_desc_1"), testing::HasSubstr("x1000"));
    tap("frame_union_donate_confirm.bt_confirm");
    settle();
    const std::string stone = donateRow(kStone);
    EXPECT_EQ(text(stone + ".flag_today"), "今日 1000/1000");
    EXPECT_TRUE(isShown(stone + ".label_max"));
    EXPECT_FALSE(isShown(stone + ".bt_donate"));
    // The rest of the row still answers after the button is gone: a tap on it opens the item's
    // detail.
    tap(stone + ".block");
    settle();
    EXPECT_EQ(topPopUp(), "frame_item_detail");
    closeAll();

    // The server's clock moves a full day ahead, which passes the daily reset whatever the hour.
    // The client's clock is then set from it, since both sides have to agree on which day it is.
    server().setTime(server().now() + Time::SECONDS_PER_DAY);
    Time::setServerTime(server().now(), Time::getTimezoneOffset());
    // The screen is opened anew so that its rows are built for the new day.
    FRAME_union_donate::open({});
    settle();
    EXPECT_EQ(text(donateRow(kStone) + ".flag_today"), "今日 0/1000");
    EXPECT_TRUE(isShown(donateRow(kStone) + ".bt_donate"));
}

// The conversion is a static function of two numbers, so this test needs neither the fixture nor a
// guild.
TEST(GuildJourneyRates, AMissingOrZeroRateGivesNothingAndTheRestRoundsDown) {
    struct Case {
        std::int64_t amount;
        std::int64_t rate;
        std::int64_t converted;
    };
    // The amount is divided by the rate and the fraction dropped: 150 at 100 gives 1, 200 at 10
    // gives 20, and 99 at 100 gives 0. A rate of 0 or -5 gives 0 and must never reach the
    // division.
    for (const Case& test :
         {Case{150, 100, 1}, Case{200, 10, 20}, Case{99, 100, 0}, Case{200, 0, 0}, Case{200, -5, 0}}) {
        EXPECT_EQ(FRAME_union_donate_confirm::converted(test.amount, test.rate), test.converted)
            << test.amount << " at " << test.rate;
    }
}

TEST_F(GuildJourneyBase, AStudiedBuffIsSwitchedOnAndItsCountdownRuns) {
    foundAndEnter();
    fund(5000, 500);
    walkUpTo(kStudyHall);
    tap("frame_dungeon.nav_union_buff.button_1");
    settle();
    shot("guild_buff_study");
    EXPECT_EQ(text(buffRow("frame_union_buff.flag_list", kMight) + ".flag_level"), "未研究");

    // The study button acts on the selected group, so the row is tapped first.
    tap(buffRow("frame_union_buff.flag_list", kMight) + ".bg");
    tap("frame_union_buff.bt_up");
    settle();
    EXPECT_THAT(takeToasts(), Contains("研究成功"));
    EXPECT_EQ(levelOf(kMight), 1);
    // The first level costs 150 of the guild's money, which leaves 4850 of the 5000.
    EXPECT_EQ(InfoUnion::getResourceNum(kGuildMoney), 5000 - 150);
    // Level 2 needs the study hall at level 3.
    EXPECT_TRUE(isShown("frame_union_buff.bt_up_disabled"));
    tap("frame_union_buff.bt_up_disabled");
    EXPECT_THAT(takeToasts(), ElementsAre("建筑等级不足"));
    closeAll();
    FRAME_union_buff_detail::open(1);
    settle();
    shot("guild_buff_detail");
    closeAll();

    walkUpTo(kStudyHall);
    // The study hall's ring has two buttons: the first leads to studying, the second to switching
    // on what has been studied.
    tap("frame_dungeon.nav_union_buff.button_2");
    settle();
    EXPECT_TRUE(showsText("当前没有内容")) << "nothing runs yet";
    tap("frame_union_buff_open.bt_open");
    settle();
    EXPECT_THAT(takeToasts(), Contains("开启成功"));
    EXPECT_TRUE(isShown("frame_union_buff_open.label_already"));
    EXPECT_FALSE(isShown("frame_union_buff_open.bt_open"));
    // Rows in a path count from 1, so this is the first running buff.
    const std::string countdown = "frame_union_buff_open.flag_open_list[1].flag_time";
    const std::string before = text(countdown);
    wait(61); // the countdown shows minutes: a minute of game time must pass
    EXPECT_NE(text(countdown), before);
    shot("guild_buff_open");
}

TEST_F(GuildJourneyBase, TheStudyButtonSaysWhatIsMissingAndSendsNothing) {
    // Row 11 is the first level of kGuard. It now asks for a building id that does not exist, and
    // it is patched before the screen opens and reads it.
    patchSheet("union_buff", "11", "need_building_id", Cell(99999));
    foundAndEnter();
    FRAME_union_buff::open({});
    settle();
    forgetRequests();
    // The guild has no funds yet.
    tap(buffRow("frame_union_buff.flag_list", kMight) + ".bg");
    // Lacking funds do not change the button: the usual one stays and the tap is answered by a
    // toast. An unmet building requirement, as for kGuard below, swaps it for the disabled one.
    ASSERT_TRUE(isShown("frame_union_buff.bt_up"));
    tap("frame_union_buff.bt_up");
    EXPECT_THAT(takeToasts(), ElementsAre("消耗物品不足"));
    // A level that needs a building the sheet does not have can never be studied.
    tap(buffRow("frame_union_buff.flag_list", kGuard) + ".bg");
    EXPECT_FALSE(isShown("frame_union_buff.bt_up"));
    tap("frame_union_buff.bt_up_disabled");
    EXPECT_THAT(takeToasts(), ElementsAre("建筑等级不足"));
    // Gives a request that leaves late the chance to be recorded, so that the empty list below
    // means something for both taps.
    settle();
    EXPECT_THAT(requests<proto::union_study_buff>(), IsEmpty());
}

TEST_F(GuildJourneyBase, AFinishedGroupMovesToTheEndAndTheSelectionKeepsItsPlace) {
    // Without this the second level of kHaste would ask for a higher study hall than a new guild
    // has, and the loop below could not finish the group.
    patchSheet("union_buff", "22", "need_building_id", Cell(50601));
    foundAndEnter();
    fund(5000, 500);
    FRAME_union_buff::open({});
    settle();
    const std::string haste = buffRow("frame_union_buff.flag_list", kHaste);
    tap(haste + ".bg");
    const auto grid = find("frame_union_buff.flag_list").as<List>();
    // The index is kept, not the group, because the group in that place is what changes: once
    // kHaste is complete it goes to the end and kMending moves up into its place.
    const std::optional<int> place = grid->getSelectedIndex();
    for (int level = 1; level <= 2; ++level) {
        tap("frame_union_buff.bt_up");
        settle();
        wait(1.1); // the study button takes one tap a second
    }
    ASSERT_EQ(levelOf(kHaste), 2);
    EXPECT_EQ(grid->getSelectedIndex(), place);
    EXPECT_EQ(find("frame_union_buff.flag_list").as<ListOf<InfoUnion::BuffGroup>>()->getData(*place).group, kMending);
    EXPECT_EQ(find("frame_union_buff.flag_list").as<ListOf<InfoUnion::BuffGroup>>()->items().back().group, kHaste);
    // The selected place now holds kMending, which is not complete, so the label shows only after
    // kHaste is selected again at the end of the list.
    EXPECT_FALSE(isShown("frame_union_buff.label_max"));
    tap(buffRow("frame_union_buff.flag_list", kHaste) + ".bg");
    EXPECT_TRUE(isShown("frame_union_buff.label_max"));
    EXPECT_FALSE(isShown("frame_union_buff.bt_up"));
    EXPECT_FALSE(isShown("frame_union_buff.bt_up_disabled"));
}

TEST_F(GuildJourneyBase, ABuffThatEndsWhileTheScreenIsOpenLeavesTheRunningListAndFreesItsButton) {
    foundAndEnter();
    fund(5000, 500);
    InfoUnion::buffStudy(1);
    settle();
    InfoUnion::buffOpen(1);
    settle();
    FRAME_union_buff_open::open({});
    settle();
    ASSERT_TRUE(isShown("frame_union_buff_open.label_already"));
    ASSERT_TRUE(isShown("frame_union_buff_open.flag_open_list[1]"));
    double end = 0;
    for (const auto& group : InfoUnion::getBuffList().groups) {
        // While a buff runs, its group's open field holds the time at which it ends.
        if (group.group == kMight) end = group.open;
    }
    // Both clocks are put one second before the end, so the buff is still running when the wait
    // begins and runs out while the screen is open.
    server().setTime(end - 1);
    Time::setServerTime(server().now(), Time::getTimezoneOffset());
    wait(2.1); // the countdown looks at the clock once a second, and the screen redraws on the frame after it ends
    EXPECT_TRUE(showsText("当前没有内容")) << "the running list is empty";
    EXPECT_FALSE(isShown("frame_union_buff_open.label_already"));
    EXPECT_TRUE(isShown("frame_union_buff_open.bt_open"));
    // None of the single place that a new study hall offers is taken any more.
    EXPECT_THAT(text("frame_union_buff_open.flag_open_count"), testing::HasSubstr("0/1"));
}

TEST_F(GuildJourneyBase, SwitchingOnSendsTheLevelStudiedSinceTheScreenOpened) {
    // Lets a new guild study row 2, the second level of kMight, without raising its study hall
    // first.
    patchSheet("union_buff", "2", "need_building_id", Cell(50601));
    foundAndEnter();
    fund(5000, 500);
    InfoUnion::buffStudy(1);
    settle();
    FRAME_union_buff_open::open({});
    settle();
    InfoUnion::buffStudy(2);
    InfoUnion::buffStudy(11); // a group studied while the screen is open waits for it to open again
    settle();
    ASSERT_EQ(levelOf(kMight), 2);
    // Row 2 raises a group that is already listed and row 11 begins a new one, yet the open screen
    // still lists one group.
    EXPECT_EQ(find("frame_union_buff_open.flag_list").as<List>()->getItemCount(), 1);
    forgetRequests();
    tap("frame_union_buff_open.bt_open");
    settle();
    ASSERT_THAT(requests<proto::union_open_buff>(), testing::SizeIs(1));
    // Row 1 was the studied level when the screen opened. The button has to send the level as it
    // is at the tap, so 2 is expected.
    EXPECT_EQ(requests<proto::union_open_buff>().at(0).buff_id, 2);
    EXPECT_THAT(text("frame_union_buff_open.flag_desc"), testing::HasSubstr("20%"));
    closeAll();
    FRAME_union_buff_open::open({});
    settle();
    EXPECT_EQ(find("frame_union_buff_open.flag_list").as<List>()->getItemCount(), 2);
    // The finder throws when no row matches, so this asks whether kGuard is now in the list.
    EXPECT_NO_THROW(buffRow("frame_union_buff_open.flag_list", kGuard));
}

TEST_F(GuildJourneyBase, AFullHallIsToldToALeaderAndAMissingRightToAMemberAndNothingIsSent) {
    foundAndEnter();
    fund(5000, 500);
    InfoUnion::buffStudy(1);
    InfoUnion::buffStudy(11);
    settle();
    InfoUnion::buffOpen(1);
    settle();
    FRAME_union_buff_open::open({});
    settle();
    // The study hall at level 1 runs one group at a time.
    tap(buffRow("frame_union_buff_open.flag_list", kGuard) + ".bg");
    EXPECT_TRUE(isShown("frame_union_buff_open.bt_open_disabled"));
    forgetRequests();
    tap("frame_union_buff_open.bt_open_disabled");
    EXPECT_THAT(takeToasts(), ElementsAre("达到最大开启数量"));
    EXPECT_THAT(requests<proto::union_open_buff>(), IsEmpty());
    closeAll();

    // A plain member of another guild whose hall is as full.
    const std::int64_t first = InfoUnion::getUnionID();
    InfoUnion::exit();
    settle();
    waiveRejoinWait();
    standin::Account& leader = server().createAccount("warden");
    standin::grant(leader, {{kGold, 1000}});
    // A second client plays the leader. Its requests are asked of the server directly and the
    // reply comes back at once, so they need no screens.
    standin::Client& robot = server().addRobot(leader);
    const auto founded = server().ask(
        robot,
        proto::union_create{.info = proto::unionSettings{.union_name = "Wardens", .lang = "en", .union_type = 1}});
    ASSERT_FALSE(founded.err.has()) << *founded.err;
    const std::int64_t wardens = founded.union_info->union_id;
    ASSERT_NE(wardens, first);
    // Joining is only an application: the leader has to accept it by the player's id, and the
    // client learns of its new guild in the settle() after that.
    InfoUnion::join(wardens);
    settle();
    ASSERT_FALSE(server().ask(robot, proto::union_join_answer{.is_pass = 1, .user_id = account().id()}).err.has());
    settle();
    ASSERT_EQ(InfoUnion::getUnionID(), wardens);
    // The funds go to whichever guild the client holds, which is why its id was asserted first.
    // The study and the switch-on must come from the leader, as a plain member has no right to
    // either.
    fund(5000, 500);
    for (const int row : {1, 11}) ASSERT_FALSE(server().ask(robot, proto::union_study_buff{.buff_id = row}).err.has());
    ASSERT_FALSE(server().ask(robot, proto::union_open_buff{.buff_id = 1}).err.has());
    settle();

    FRAME_union_buff_open::open({});
    settle();
    tap(buffRow("frame_union_buff_open.flag_list", kGuard) + ".bg");
    // Forgets what was sent up to here, so the two empty lists at the end of the test cover
    // exactly the member's taps on both screens.
    forgetRequests();
    takeToasts();
    tap("frame_union_buff_open.bt_open_disabled");
    // The hall is full here too, but the missing right is told first; the leader above was told of
    // the full hall.
    EXPECT_THAT(takeToasts(), ElementsAre("没有联盟权限"));
    closeAll();
    FRAME_union_buff::open({});
    settle();
    tap(buffRow("frame_union_buff.flag_list", kMight) + ".bg");
    EXPECT_TRUE(isShown("frame_union_buff.bt_up_disabled"));
    tap("frame_union_buff.bt_up_disabled");
    EXPECT_THAT(takeToasts(), ElementsAre("没有联盟权限"));
    EXPECT_THAT(requests<proto::union_open_buff>(), IsEmpty());
    EXPECT_THAT(requests<proto::union_study_buff>(), IsEmpty());
}

TEST_F(GuildJourneyBase, TheFundsShopSellsOnceAndTheGoodsBelongToTheGuild) {
    foundAndEnter();
    fund(1000, 100);
    FRAME_union_shop::open({});
    settle();
    shot("guild_funds_shop");
    tap(goodsRow(1) + ".bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_buy");
    shot("guild_funds_buy");
    // Read before buying, so that the check holds whatever the account started with.
    const std::int64_t crystals = InfoItem::getNum(100300);
    tap("frame_union_buy.bt_buy");
    settle();
    EXPECT_EQ(InfoItem::getNum(100300), crystals + 5);
    // The good costs 300 of the guild's 1000, while its 5 crystals go to the player's own bag.
    EXPECT_EQ(InfoUnion::getResourceNum(kGuildMoney), 700);
    EXPECT_TRUE(isShown("frame_union_buy.soldout"));
    EXPECT_FALSE(isShown("frame_union_buy.bt_buy"));
    EXPECT_TRUE(isShown(goodsRow(1) + ".soldout"));

    // When the good is back, its cell says so within a second; the pop-up that sold it stays sold out until it closes.
    double back = 0;
    for (const auto& goods : InfoUnion::getUnionShopItems()) {
        if (goods.goods_id == 1) back = static_cast<double>(goods.refresh_time);
    }
    // The good must really be away until later, or moving the clock would prove nothing about its
    // return.
    ASSERT_GT(back, server().now());
    server().setTime(back + 1);
    Time::setServerTime(server().now(), Time::getTimezoneOffset());
    wait(1.1); // the cell looks at the clock once a second
    EXPECT_FALSE(isShown(goodsRow(1) + ".soldout"));
    EXPECT_TRUE(isShown("frame_union_buy.soldout"));
    closeAll();
    FRAME_union_shop::open({});
    settle();

    // A price in gold is never the guild's to pay.
    tap(goodsRow(4) + ".bg");
    settle();
    forgetRequests();
    tap("frame_union_buy.bt_buy");
    EXPECT_THAT(takeToasts(), ElementsAre("消耗物品不足"));
    EXPECT_THAT(requests<proto::union_shop_buy>(), IsEmpty());

    // After leaving, a new guild has goods, levels and buffs of its own.
    closeAll();
    InfoUnion::exit();
    settle();
    waiveRejoinWait();
    // Leaving has to empty what the client remembers of the old guild, before any new guild could
    // overwrite it.
    EXPECT_THAT(InfoUnion::getUnionShopItems(), IsEmpty());
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_MONO), 0);
    found("Torchbearers");
    FRAME_union_shop::open({});
    settle();
    // Good 1 was bought by the first guild, so a sold-out mark here would mean that its state had
    // followed the player.
    EXPECT_FALSE(isShown(goodsRow(1) + ".soldout"));
    EXPECT_EQ(InfoUnion::getBuffList().studied, 0);
}

TEST_F(GuildJourneyBase, GuildCoinsEarnedByDonatingBuyInTheMemberShopFromItsRing) {
    foundAndEnter();
    // The coin's item id is read from the guild's configuration, so the test does not depend on
    // its value.
    const int coin = InfoUnion::getConfig("personal_coin").integer();
    walkUpTo(kDonationHall);
    tap("frame_dungeon.nav_union_donate.button_1");
    settle();
    tap(donateRow(kGold) + ".bt_donate");
    settle();
    // One tap raises the amount from one step of 1000 gold to 2000, and at 100 gold for a coin
    // that earns 20.
    tap("frame_union_donate_confirm.bt_add");
    tap("frame_union_donate_confirm.bt_confirm");
    settle();
    ASSERT_EQ(InfoItem::getNum(coin), 20) << "2000 gold at 100 for a coin";
    EXPECT_EQ(text("frame_union_donate.flag_personal"), "20");
    closeAll();

    walkUpTo(kGuildShop);
    tap("frame_dungeon.nav_union_shop.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_any_shop");
    shot("guild_member_shop");
    const std::int64_t gold = InfoItem::getNum(kGold);
    // A cell may hold no goods, so that is asked before its shop id is read.
    tap(rowWhere<AnyShopCell>("frame_any_shop.flag_list",
                              [](const AnyShopCell& cell) { return cell.goods && cell.goods->shop_id == 1; }) +
        ".bg");
    settle();
    tap("frame_any_buy.bt_buy");
    settle();
    // The good costs all 20 coins and pays out 3000 gold.
    EXPECT_EQ(InfoItem::getNum(coin), 0);
    EXPECT_EQ(InfoItem::getNum(kGold), gold + 3000);
}

TEST_F(GuildJourneyBase, TheTrainingGroundRemembersEachModesStageAndEntersARun) {
    foundAndEnter();
    FRAME_union_mono_stage::open({}, false);
    settle();
    shot("guild_training");
    ASSERT_EQ(find("frame_union_mono_stage.flag_list").as<List>()->getItemCount(), 1) << "the ground is at level 1";
    tap("frame_union_mono_stage.flag_list[1].bg");
    // Choosing a stage stores it under the key of the mode in which it was chosen. The other key
    // must stay empty, or one mode would overwrite the other's choice.
    EXPECT_EQ(UserCookie::get(FRAME_union_mono_stage::cookieKey(false)).integer(), 1);
    EXPECT_TRUE(UserCookie::get(FRAME_union_mono_stage::cookieKey(true)).isNull());
    closeAll();

    FRAME_union_mono_stage::open({}, true);
    settle();
    shot("guild_training_solo");
    forgetRequests();
    tap("frame_union_mono_stage.bt_enter");
    settle();
    ASSERT_THAT(requests<proto::union_mono_stage>(), testing::SizeIs(1));
    const auto sent = requests<proto::union_mono_stage>().at(0);
    EXPECT_EQ(sent.building_id, 50501);
    EXPECT_EQ(sent.is_solo, 1);
    ASSERT_TRUE(sent.solo_hero_id.has());
    // The chosen hero walks the stage alone.
    const auto isThere = [] { return InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::UNION_SOLO; };
    // The base has a player too, so the stage's type has to change as well before the player on it
    // can be compared with the hero that was sent.
    ASSERT_TRUE(waitUntil([&] { return isThere() && Player::current; })) << "no party walks the solo stage";
    settle();
    EXPECT_EQ(Player::current->infoID(), *sent.solo_hero_id);
    EXPECT_EQ(TeamManager::getTeamNum(), 1);
}

TEST_F(GuildJourneyBase, TheTrainingGroundListsItsLevelsAndSelectsTheRememberedOneWithinThem) {
    foundAndEnter();
    // The level is raised on the server only; the fetch after the loop brings it to the client.
    for (auto& building : guild().buildings.edit()) {
        if (building.building_tag == TAG::UNION_MONO) building.building_level = 5;
    }
    InfoUnion::buildingInfoAll();
    settle();
    ASSERT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_MONO), 5);
    struct Case {
        std::optional<int> kept;
        int selected;
    };
    // With nothing remembered the highest level, 5, is selected. A remembered 2 is kept, and a
    // remembered 7, which lies past the list, falls back to 5.
    for (const Case& test : {Case{{}, 5}, Case{2, 2}, Case{7, 5}}) {
        // An empty Value clears what an earlier case has stored.
        UserCookie::set(FRAME_union_mono_stage::cookieKey(false), test.kept ? Value(*test.kept) : Value());
        FRAME_union_mono_stage::open({}, false);
        settle();
        const auto stages = find("frame_union_mono_stage.flag_list").as<List>();
        EXPECT_EQ(stages->getItemCount(), 5);
        EXPECT_EQ(stages->getSelectedIndex(), test.selected) << test.kept.value_or(0);
        closeAll();
    }
}

TEST_F(GuildJourneyBase, ATrainingRunCarriesTheSwitchedOnBuffAndLeadsBackToTheBase) {
    foundAndEnter();
    fund(5000, 500);
    InfoUnion::buffStudy(1);
    settle();
    InfoUnion::buffOpen(1);
    settle();
    walkUpTo(kTrainingGround);
    tap("frame_dungeon.nav_union_mono.button_1");
    settle();
    tap("frame_union_mono_stage.bt_enter");
    // Entering the run changes the stage, so the party has to arrive again before the buff's slot
    // can be looked for.
    awaitParty();
    settle();
    ASSERT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::UNION_TRAIN);
    ASSERT_TRUE(isShown("frame_dungeon.shrineUI.unionBuffSlots[1]"));
    shot("guild_training_run");
    tap("frame_dungeon.shrineUI.unionBuffSlots[1].bg");
    settle();
    EXPECT_EQ(topPopUp(), "frame_union_buff_detail");
    EXPECT_EQ(text("frame_union_buff_detail.flag_name"), "联盟之力");
    closeAll();

    tap("frame_dungeon.exitUI.bt_exit");
    settle();
    tap("frame_dungeon_exit.bt_exit");
    awaitParty();
    settle();
    // Leaving a training run must lead back to the guild's base and not to the camp.
    EXPECT_TRUE(InfoUnion::inMap());
}

TEST_F(GuildJourneyBase, ATeamStageSendsNoHero) {
    foundAndEnter();
    FRAME_union_mono_stage::open({}, false);
    settle();
    forgetRequests();
    tap("frame_union_mono_stage.bt_enter");
    settle();
    ASSERT_THAT(requests<proto::union_mono_stage>(), testing::SizeIs(1));
    EXPECT_EQ(requests<proto::union_mono_stage>().at(0).is_solo, 0);
    // The hero field must be left out altogether, not sent as 0, when a whole team enters.
    EXPECT_FALSE(requests<proto::union_mono_stage>().at(0).solo_hero_id.has());
}

TEST_F(GuildJourneyBase, AWideViewGivesTheGridsMoreColumnsUpToTheirMost) {
    foundAndEnter();
    fund(5000, 500);
    InfoUnion::buffStudy(1);
    settle();
    struct Case {
        int width;
        int switchOnColumns;
        int shopColumns;
    };
    // 1129 and 1130 stand on either side of the width at which the switch-on list gets its third
    // column. The shop has 4 columns at 1160 and 5 at 1360, and 1600 adds none to either list.
    for (const Case& test :
         {Case{960, 2, 3}, Case{1129, 2, 3}, Case{1130, 3, 3}, Case{1160, 3, 4}, Case{1360, 3, 5}, Case{1600, 3, 5}}) {
        setViewSize(test.width, 640);
        wait(1); // past the game's next look at the view's size, which lays the base out again
        settle();
        FRAME_union_buff_open::open({});
        settle();
        EXPECT_EQ(find("frame_union_buff_open.flag_list").as<List>()->cols, test.switchOnColumns) << test.width;
        if (test.width == 960) shot("guild_buff_open_960");
        closeAll();
        FRAME_union_shop::open({});
        settle();
        EXPECT_EQ(find("frame_union_shop.flag_list").as<List>()->cols, test.shopColumns) << test.width;
        if (test.width == 1360) shot("guild_funds_shop_1360");
        closeAll();
    }
    // The view still has the last case's width of 1600 here.
    FRAME_union_mono_stage::open({}, true);
    settle();
    shot("guild_training_solo_1600");
}

// What the server sends may name what no sheet holds, count below 0 or leave fields out: each screen still opens and
// shows the rest.
TEST_F(GuildJourneyBase, NonsenseFromTheServerLeavesEveryGuildScreenOpenWithWhatIsValid) {
    foundAndEnter();
    // Whole seconds, as the messages carry them. Used as a donation's time, it makes that donation
    // count for today.
    const auto now = static_cast<std::int64_t>(Time::now());
    // Opens a screen and expects it on top. The trace adds the screen's name to a failure, which
    // would otherwise point at this shared line for all of them.
    const auto opens = [&](const std::string& screen, const Callback<void()>& open) {
        SCOPED_TRACE(screen);
        open();
        settle();
        EXPECT_EQ(topPopUp(), screen);
    };

    // Buildings: a level past the sheet's last, one below 0, a building without a tag and a push without one.
    for (const proto::unionBuilding& building :
         {proto::unionBuilding{.building_tag = TAG::UNION_MONO, .building_level = 99},
          proto::unionBuilding{.building_tag = TAG::UNION_BUFF_OPEN, .building_level = -4},
          proto::unionBuilding{.building_level = 3}}) {
        account().push(proto::union_building_info_sync{.info = building});
    }
    account().push(proto::union_building_info_sync{});
    settle();
    // The level is kept as it was sent, 99, and only the stage list is held to the 5 levels that
    // exist. A level below 0 reads as 0, and the building without a tag is not filed under tag 0.
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_MONO), 99);
    EXPECT_EQ(InfoUnion::getBuildingLevel(TAG::UNION_BUFF_OPEN), 0);
    EXPECT_EQ(InfoUnion::getBuildingLevel(0), 0);
    opens("frame_union_mono_stage", [] { FRAME_union_mono_stage::open({}, false); });
    EXPECT_EQ(find("frame_union_mono_stage.flag_list").as<List>()->getItemCount(), 5) << "the levels that it has";
    closeAll();
    opens("frame_building_levelup", [] { FRAME_building_levelup::open(TAG::UNION_MONO, {}, true); });
    EXPECT_FALSE(isShown("frame_building_levelup.bt_confirm")) << "nothing lies above the last level";
    closeAll();

    // Buffs: studied and running ids that no row has, beside one real level.
    guild().buffs = proto::unionBuffs{.buff_id = std::vector<std::int64_t>{1, 99999, -3},
                                      .opening_buff = std::vector<proto::unionOpenBuff>{
                                          {.buff_id = 424242, .expiration = now + 100}, {.buff_id = 1}}};
    opens("frame_union_buff", [] { FRAME_union_buff::open({}); });
    // Of the three studied ids only 1 has a row, so only that one counts.
    EXPECT_EQ(InfoUnion::getBuffList().studied, 1);
    closeAll();
    opens("frame_union_buff_open", [] { FRAME_union_buff_open::open({}); });
    EXPECT_EQ(find("frame_union_buff_open.flag_list").as<List>()->getItemCount(), 1);
    // Neither entry may show: 424242 has no row, and the real id 1 carries no time at which it
    // would end.
    EXPECT_FALSE(isShown("frame_union_buff_open.flag_open_list[1]")) << "nothing that no row has runs";
    closeAll();

    // Funds and donations below 0, and a donation of an item that the guild takes from nobody.
    fund(-500, -20);
    guild().info.edit().union_member_num = -2;
    // This is the server's own copy, so the client learns of the changes only through the push
    // below.
    auto& mine = account().state<proto::unionAccount>().private_info.edit();
    mine.contribution = -30;
    mine.contribution_info =
        std::vector<proto::unionContribution>{{.res_type = 999, .res_num = 5, .create_time = now},
                                              {.res_type = kTimber, .res_num = -300, .create_time = now}};
    account().push(proto::union_private_info_sync{.user_id = account().id(), .private_info = mine});
    opens("frame_union_donate", [] { FRAME_union_donate::open({}); });
    EXPECT_EQ(InfoUnion::getResourceNum(kGuildMoney), 0);
    EXPECT_EQ(InfoUnion::getMyContribution(), 0);
    // The -300 timber dated today must count as nothing, not lower the day's total below 0.
    EXPECT_EQ(text(donateRow(kTimber) + ".flag_today"), "今日 0/1000");
    // The rows come from the sheet, so the donation of item 999 neither adds one nor takes one
    // away.
    EXPECT_EQ(find("frame_union_donate.flag_list").as<List>()->getItemCount(),
              std::ssize(CsvParser::getCsvList("union_resource")));
    closeAll();

    // Members and log lines that lack what they need.
    guild().made_up.edit().push_back({.official_title = 77, .contribution = -8});
    auto& logs = guild().logs.edit();
    for (const proto::unionLog& line :
         {proto::unionLog{.log_type = 4242, .create_time = now},
          proto::unionLog{.log_type = 1008, .log_data = "{not json", .create_time = now},
          proto::unionLog{.log_type = 1008, .log_data = R"({"cost": 5})"},
          proto::unionLog{.log_type = 1011, .log_data = R"({"building_tag": 505})"},
          proto::unionLog{.log_type = 1012, .log_data = "[1, 2]"}, proto::unionLog{.log_type = 1001}}) {
        logs.insert(logs.begin(), line);
    }
    // Drops what the client has remembered, so that the screen asks the server again and gets the
    // changed guild.
    InfoUnion::clearCache();
    opens("frame_union_info", [] { FRAME_union_info::open(InfoUnion::getUnionID(), true, FRAME_union_info::MY); });
    EXPECT_EQ(find("frame_union_info.flag_list").as<List>()->getItemCount(), 2);
    // A line whose type is unknown or whose data cannot be read still takes its row; none is
    // dropped.
    EXPECT_EQ(find("frame_union_info.flag_log").as<List>()->getItemCount(), std::ssize(*guild().logs));
    // The member count set to -2 above is shown as 0.
    EXPECT_EQ(text("frame_union_info.flag_num"), "成员 0/30");
    EXPECT_EQ(text("frame_union_info.flag_notice"), "这个联盟还没有公告") << "a guild without a notice says so";
    shot("guild_bad_data_info");
    closeAll();

    // Goods of the member shop that no row sells, beside one sold fewer than none times.
    auto& standing = account().state<proto::unionAccount>();
    standing.member_shop_time = now + 3600;
    standing.member_shop.edit().items =
        std::vector<proto::shopItem>{{.shop_id = 987654, .soldout = 1}, {.shop_id = 1, .soldout = -3}};
    opens("frame_any_shop", [] { FRAME_any_shop::open(InfoUnion::memberShop(), {}); });
    std::vector<std::int64_t> offered;
    const auto cells = find("frame_any_shop.flag_list").as<ListOf<AnyShopCell>>();
    ASSERT_TRUE(cells);
    for (int index = 1; index <= cells->getItemCount(); ++index) {
        // Cells without goods are passed over, so only what is really offered is gathered.
        if (cells->getData(index).goods) offered.push_back(cells->getData(index).goods->shop_id);
    }
    EXPECT_THAT(offered, ElementsAre(1));
    // The client holds both entries as they were sent, so the unknown good is left out only where
    // the cells are made.
    const auto& held = static_cast<const CommonShop&>(InfoUnion::memberShop()).heldGoods().items();
    EXPECT_EQ(held.size(), 2U) << "the client got the list that it was sent";
    closeAll();

    // Goods of the funds shop that no row sells.
    guild().shop = std::vector<proto::unionShopGoods>{{.goods_id = 999999, .refresh_time = -5}};
    opens("frame_union_shop", [] { FRAME_union_shop::open({}); });
    // The shop shows the goods of its sheet, so an id that no row has adds no cell.
    EXPECT_EQ(find("frame_union_shop.flag_list").as<List>()->getItemCount(),
              std::ssize(CsvParser::getCsvList("union_shop")));
    shot("guild_bad_data_shop");
}

TEST_F(GuildJourneyBase, TheBaseScreensReadInEnglish) {
    // Set before the guild is entered, so the base and its screens are built in English from the
    // start.
    setLanguage("en");
    foundAndEnter();
    fund(5000, 500);
    InfoUnion::buffStudy(1);
    InfoUnion::buffStudy(11);
    settle();
    InfoUnion::buffOpen(1);
    settle();
    // Pairs the name of a shot with the call that opens its screen, so another screen needs only
    // one more line here.
    const std::vector<std::pair<std::string, Callback<void()>>> screens{
        {"guild_donate_en", [] { FRAME_union_donate::open({}); }},
        {"guild_buff_study_en", [] { FRAME_union_buff::open({}); }},
        {"guild_buff_open_en", [] { FRAME_union_buff_open::open({}); }},
        {"guild_buff_detail_en", [] { FRAME_union_buff_detail::open(1); }},
        {"guild_funds_shop_en", [] { FRAME_union_shop::open({}); }},
        {"guild_training_en", [] { FRAME_union_mono_stage::open({}, false); }},
        {"guild_training_solo_en", [] { FRAME_union_mono_stage::open({}, true); }},
    };
    for (const auto& [name, open] : screens) {
        open();
        settle();
        shot(name);
        EXPECT_TRUE(showsNoChinese()) << name;
        closeAll();
    }
    // The pop-ups for an amount and for a purchase open from a row of their screen, so they cannot
    // go through the list above and are checked one by one.
    FRAME_union_donate::open({});
    settle();
    tap(donateRow(kStone) + ".bt_donate");
    settle();
    shot("guild_donate_amount_en");
    EXPECT_TRUE(showsNoChinese());
    closeAll();
    FRAME_union_shop::open({});
    settle();
    tap(goodsRow(4) + ".bg");
    settle();
    shot("guild_funds_buy_en");
    EXPECT_TRUE(showsNoChinese());
}

}
