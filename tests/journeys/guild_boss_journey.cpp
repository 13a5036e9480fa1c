/*
 * Drives the guild boss feature through a running client against a test server, and checks what
 * the screens show, what was requested and what was granted. The first part founds a guild inside
 * the first boss's window and walks from the boss map through pop-ups, battles, rankings, records
 * and letters; free helpers do a whole fight or read a result as text, so that a second client can
 * run the same steps by name. The second part puts the battle's screen and result up straight from
 * GwarScene::data and hands them reports directly. Screens arrive over time, so steps wait with
 * settle, frames or waitUntil before the next look-up. GwarScene::data and FRAME_gwar::testSpeedup
 * are static and outlast a screen, so what one step leaves there reaches the next.
 */
#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/guild_army.h"
#include "driver/hud_cover.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/input.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/mail/info_mail_person.h"
#include "model/union/info_union.h"
#include "model/vars/info_vars.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/config.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/scroll_map.h"
#include "ui/style.h"
#include "view/gwar/frame_gwar.h"
#include "view/gwar/frame_gwar_result.h"
#include "view/gwar/gwar_scene.h"
#include "view/union/pve_map.h"
#include "view/union/pve_ranking.h"
#include "view/union/pve_replay.h"
#include "world/gwar/gwar_play.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <gmock/gmock.h>

#include <set>

namespace {

namespace RT = RefreshManager::TYPE;

// Both ids count from 1, one among the normal stages and one among the bosses, so the pve lists
// are read at id - 1: id 1 is element 0.
constexpr int kRatBurrow = 1;
constexpr int kMossback = 1;
constexpr int kDiamond = 100200;

/// The boss map as the player left it, or opened anew.
void showBossMap(GameFixture& player) {
    // A finished fight leaves the boss map open, so a caller may come here with the map already
    // up. Returning early keeps that map and whatever it shows; only a missing one is opened and
    // waited for.
    if (FRAME_union_pve::ui()) return;
    FRAME_union_pve::open();
    player.settle();
    player.frames(40);
    player.settle();
}

// Hands the spot's own data to the map's tap handler instead of touching a point on the screen, so
// the result does not depend on how far the map is scrolled. The frames after it leave time for
// the map's glide and the pop-up.
void tapFirstBoss(GameFixture& player) {
    showBossMap(player);
    ScrollMap& map = FRAME_union_pve::ui()->map();
    FRAME_union_pve::ui()->onSpotTap(*map.getIconData("boss_1"));
    player.frames(60);
    player.settle();
}

/// Fights the first boss for real from its pop-up, and answers with the result's score line; the player stands on
/// the boss map again after it.
std::string fightFirstBoss(GameFixture& player) {
    // The flag is static and nothing here puts it back: every later battle in the same client runs
    // sped up too, until some code sets it to false.
    FRAME_gwar::testSpeedup = true;
    tapFirstBoss(player);
    player.tap("pop_pve_spot_boss.bt_fight");
    player.settle();
    player.tap("pop_notice.confirm_pb_1");
    // A function that returns a string cannot use ASSERT, and in a second client the returned text
    // is all that reaches the test. A battle that does not end is therefore answered with words
    // that fail the callers' check for the score's prefix.
    if (!player.waitUntil([&] { return player.topPopUp() == "frame_gwar_result_pve"; }, 120)) return "no result";
    // Read while the result is still up, as the next line closes the pop-up that holds the text.
    const std::string score = player.text("frame_gwar_result_pve.flag_score");
    player.tap("frame_gwar_result_pve.bt_close");
    // Closing the result leaves the battle's map for the guild's base, and the boss map opens
    // again from there a little later. Both are waited for, so that the next helper finds the map
    // in place.
    player.awaitParty();
    player.settle();
    player.frames(10);
    player.settle();
    return score;
}

/// What the player is shown of the guild against the first boss: its score on the boss's record, and the first row
/// of the boss's ranking, name and score.
std::string firstBossStanding(GameFixture& player) {
    tapFirstBoss(player);
    // The total comes from the client's own pve data, the row below from the ranking's texts.
    // Joined in one string they are compared together: with a total of 500 the answer reads "500
    // Lamplighters 500分".
    const std::string score = std::to_string(*InfoUnion::getPveData()->boss_stage_info->at(kMossback - 1).score);
    player.tap("pop_pve_spot_boss.bt_ranking");
    player.settle();
    player.frames(30);
    player.settle();
    const std::string row = player.text("frame_pve_boss_ranking.flag_list[1].flag_name") + " " +
                            player.text("frame_pve_boss_ranking.flag_list[1].flag_score");
    // The ranking lies over the boss's pop-up. The first close uncovers that pop-up, the second
    // takes it away and leaves the bare boss map, ready for the next tap on a spot.
    PopManager::close();
    player.settle();
    PopManager::close();
    player.settle();
    return score + " " + row;
}

/// The titles of the player's letters, with what each holds, one a line.
std::string letters(GameFixture&) {
    // The letters come from the client's static mail model, so the fixture is not needed; run in a
    // second client, the same code reads that client's letters. Each line is "title: award", which
    // is why the tests search for a title followed by a colon and a space.
    std::string all;
    for (const Ref<const proto::mailPersonInfo>& mail : InfoMailPerson::getVisible()) {
        all += InfoMailPerson::getTitle(*mail) + ": " + *mail->award + "\n";
    }
    return all;
}

// Pairs a name with the steps that another client runs on its own fixture when ask() is given that
// name. Nothing refers to these three constants directly, only to their strings, so a renamed
// question needs its ask() calls changed as well. The string argument is not used.
const ClientProcess::Question kFightBoss{
    "fight-boss", [](GameFixture& player, const std::string&) { return fightFirstBoss(player); }};
const ClientProcess::Question kBossStanding{
    "boss-standing", [](GameFixture& player, const std::string&) { return firstBossStanding(player); }};
const ClientProcess::Question kLetters{"letters",
                                       [](GameFixture& player, const std::string&) { return letters(player); }};

// Founding the guild is left out of SetUp, since some tests have to act before it: they set the
// window's size, prepare a second account, or try the boss map with no guild at all.
class GuildWarJourneyBoss : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        account().state<proto::userInfo>().nickname = "Ann";
        standin::grant(account(), {{100100, 5000}});
    }

    // Moves the server's clock and the client's together. Sections are reckoned from the client's
    // Time::now(), while the server has a time of its own; with one moved alone the two could
    // stand in different windows of the month.
    void setNow(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    /// Into the first boss's window, on the base of a guild that the player leads.
    void foundAndEnter() {
        standInCamp();
        // The window's first moment plus 3600 seconds puts the clock an hour into it, clear of the
        // edge, so the time that a test takes cannot matter at the start. This comes before
        // founding, so the guild is made at the moved time.
        setNow(RefreshManager::getSection(RT::UNION_PVE_BOSS1, Time::now()).moments.at(0) + 3600);
        bool founded = false;
        InfoUnion::create({.union_name = "Lamplighters", .union_type = 1}, [&](const auto&) { founded = true; });
        settle();
        // A failed ASSERT leaves this helper only, not the test that called it; the test goes on
        // and reports further failures that follow from this one.
        ASSERT_TRUE(founded);
        InfoUnion::enterMap();
        awaitParty();
        settle();
    }

    /// English, with the guild's map built again as the settings' change of language does.
    void enterInEnglish() {
        setLanguage("en");
        InfoUnion::enterMap();
        awaitParty();
        settle();
    }

    // Opens without asking whether a map is already there, unlike showBossMap, and checks that it
    // came up. It is for places where the boss map is known to be closed.
    void openBossMap() {
        FRAME_union_pve::open();
        settle();
        frames(40);
        settle();
        ASSERT_TRUE(FRAME_union_pve::ui());
    }

    // The tag must name an icon of the map, such as "stage_1_1" or "boss_2", as the icon's data is
    // dereferenced without a check.
    void tapSpot(const std::string& tag) {
        ScrollMap& map = FRAME_union_pve::ui()->map();
        FRAME_union_pve::ui()->onSpotTap(*map.getIconData(tag));
        frames(60);
        settle();
    }

    // Clears the stage without fighting: each pack tagged as a monster is reported as finished
    // through InfoDungeon. The heroes' hit points are put back to 200 before each pack, so the
    // party stays alive whatever the pack did in the frames between.
    void winStage() {
        for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
            for (const auto& hero : TeamManager::getTeam()) hero->battleData.hp = 200;
            InfoDungeon::finishMonster(pack->index);
            frames(3);
        }
        // Set by the callback of finishStage, so it tells that the hand-in was really answered and
        // not merely asked for.
        bool handedIn = false;
        InfoDungeon::finishStage([&] { handedIn = true; });
        frames(3);
        ASSERT_TRUE(handedIn) << "the stage was not cleared";
    }

    // Gives the server's copy, not the client's. Write to it before the boss map is opened:
    // opening asks the server for the pve state, and that is how the change reaches the screen.
    proto::unionPve& pveOfAccount() { return account().state<proto::unionAccount>().pve.edit(); }
};

TEST_F(GuildWarJourneyBoss, AClearedStageBringsThePlayerBackToTheSameMap) {
    foundAndEnter();
    openBossMap();
    // The variable reads 2 while the boss map is the place that a stage or battle returns to, and
    // 0 once the player has left by the exit button. The checks at both ends of this test hold
    // that pair together.
    EXPECT_EQ(InfoVars::get("scene").integer(), 2);
    EXPECT_EQ(text("frame_union_pve.nav.flag_times"), "剩余次数 5");
    EXPECT_TRUE(isShown("frame_union_pve.spot_boss_1"));
    EXPECT_EQ(text("frame_union_pve.spot_boss_1.flag_overlay.flag_name"), "仅限公会挑战");
    // The clock stands in the first boss's window, which makes the second boss the closed case: it
    // says that it is not open and shows no count of tries.
    EXPECT_EQ(text("frame_union_pve.spot_boss_2.flag_overlay.flag_name"), "不在开放时间内");
    EXPECT_FALSE(isShown("frame_union_pve.spot_boss_2.flag_overlay.flag_times"));
    shot("guild_boss_map");

    tapSpot("stage_1_1");
    ASSERT_EQ(topPopUp(), "pop_pve_spot");
    EXPECT_TRUE(isShown("pop_pve_spot.bt_fight"));
    EXPECT_FALSE(isShown("pop_pve_spot.already"));
    shot("guild_boss_stage");
    tap("pop_pve_spot.bt_fight");
    awaitParty();
    EXPECT_FALSE(FRAME_union_pve::ui()) << "the run's map closes the boss map";
    ASSERT_EQ(InfoDungeon::getStage().type, InfoDungeon::STAGE_TYPE::UNION_PVE_NORMAL_STAGE);
    winStage();

    // Leaving the stage goes to the guild's base first, and the base then opens the boss map.
    // awaitParty covers the first step, the frames and the second settle the other.
    InfoDungeon::onLeave();
    awaitParty();
    settle();
    frames(10);
    settle();
    ASSERT_TRUE(InfoUnion::inMap()) << "a stage entered from the base ends there";
    ASSERT_TRUE(FRAME_union_pve::ui()) << "the base brings the player back to the boss map";
    EXPECT_EQ(text("frame_union_pve.nav.flag_times"), "剩余次数 4");
    // The client's own record of the stage is checked beside the screen: one run has used one try,
    // 5 down to 4, and marked the stage as passed.
    EXPECT_EQ(InfoUnion::getPveData()->normal_stage_info->at(kRatBurrow - 1).pass_flag, 1);
    tapSpot("stage_1_1");
    ASSERT_EQ(topPopUp(), "pop_pve_spot");
    EXPECT_FALSE(isShown("pop_pve_spot.bt_fight")) << "a cleared stage has no way in";
    EXPECT_TRUE(isShown("pop_pve_spot.already"));
    shot("guild_boss_stage_cleared");
    PopManager::close();
    settle();

    // Two taps with no wait between them: the second arrives while the first one's way out is
    // still under way, and must neither stop the map from closing nor bring it back.
    tap("frame_union_pve.nav.bt_exit");
    tap("frame_union_pve.nav.bt_exit");
    frames(60);
    settle();
    EXPECT_FALSE(FRAME_union_pve::ui());
    EXPECT_EQ(InfoVars::get("scene").integer(), 0) << "leaving by the button ends the return";

    enterInEnglish();
    openBossMap();
    EXPECT_TRUE(showsNoChinese());
    shot("guild_boss_map_en");
    tapSpot("stage_1_1");
    EXPECT_TRUE(showsNoChinese());
    shot("guild_boss_stage_cleared_en");
    PopManager::close();
    settle();
    tapSpot("boss_1");
    EXPECT_TRUE(showsNoChinese());
    shot("guild_boss_boss_en");
}

/// The way out fades the map away; a flash or a dim that another part opens meanwhile cuts the fade short, and the map
/// must close all the same, or its spent button would leave the player on it for good.
TEST_F(GuildWarJourneyBoss, TheMapClosesByItsButtonThoughAnotherMaskCutsItsFadeShort) {
    foundAndEnter();
    for (const auto& cut :
         std::vector<std::function<void()>>{[] { POP_mask::openFlash(); }, [] { POP_mask::open(0, 0); }}) {
        openBossMap();
        tap("frame_union_pve.nav.bt_exit");
        // Five frames let the fade begin without reaching its end, so that the other mask comes in
        // the middle of it, which is the case under test.
        frames(5);
        cut();
        frames(60);
        settle();
        EXPECT_FALSE(FRAME_union_pve::ui());
        EXPECT_TRUE(InfoUnion::inMap());
        // Reached with the map still open only if the checks above failed. They are EXPECTs, so
        // the loop goes on, and this tap gives the second mask a closed map to start from. The
        // frames that follow let the mask run out.
        if (FRAME_union_pve::ui()) tap("frame_union_pve.nav.bt_exit");
        frames(120);
        settle();
    }
}

TEST_F(GuildWarJourneyBoss, ThreeChestsAreClaimedWithOneTapIntoOneRewardPopUp) {
    foundAndEnter();
    // Enough points for all three chests and none marked as claimed, written on the server before
    // the map opens, so that the button has three claims to make.
    pveOfAccount().active_point = 60;
    pveOfAccount().active_reward_flag = 0;
    openBossMap();
    EXPECT_TRUE(isShown("frame_union_pve.nav.bt_active"));
    EXPECT_FALSE(isShown("frame_union_pve.nav.bt_active_disabled"));
    shot("guild_boss_chests");

    // Drops what the opening of the map sent, so that the list read below holds what this one tap
    // caused.
    forgetRequests();
    tap("frame_union_pve.nav.bt_active");
    settle();
    const auto claims = requests<proto::union_pve_get_active_reward>();
    ASSERT_THAT(claims, testing::SizeIs(3));
    EXPECT_EQ(claims.at(0).id, 1);
    EXPECT_EQ(claims.at(1).id, 2);
    EXPECT_EQ(claims.at(2).id, 3);
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("获得奖励"));
    shot("guild_boss_chests_reward");
    PopManager::close();
    settle();
    // A single close leaves no pop-up at all, which shows that the three rewards were gathered
    // into one and not stacked as three.
    EXPECT_EQ(topPopUp(), "");
    // Three claimed chests leave three bits set in the flag: 0b111, or 7.
    EXPECT_EQ(InfoUnion::getPveData()->active_reward_flag, 0b111);
    EXPECT_FALSE(isShown("frame_union_pve.nav.bt_active")) << "the push of the claims refreshes the bar";
    // The disabled look is a button of its own that still answers, with a message and no claim.
    tap("frame_union_pve.nav.bt_active_disabled");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("没有可领取的奖励"));
    shot("guild_boss_chests_claimed");
}

TEST_F(GuildWarJourneyBoss, AFailedClaimEndsTheChainAndStillShowsWhatTheEarlierClaimsGave) {
    foundAndEnter();
    pveOfAccount().active_point = 60;
    openBossMap();
    // The second claim is answered with an error. Claims go out one after another, each waiting
    // for the answer to the one before, so two requests are counted and chest 3 is never asked
    // for.
    interfereAt(2, {.err = "some_err"});
    forgetRequests();
    tap("frame_union_pve.nav.bt_active");
    settle();
    EXPECT_THAT(requests<proto::union_pve_get_active_reward>(), testing::SizeIs(2)) << "the third is not sent";
    EXPECT_EQ(topPopUp(), "pop_reward") << "the first claim's reward still shows";
}

TEST_F(GuildWarJourneyBoss, AMemberMayPractiseButNotChallengeAndAClosedBossStillShowsItsRecords) {
    foundAndEnter();
    // The founder leads the guild, so the title is lowered on the server, and the query fetches it
    // before the map opens. Without a fresh answer the client could go on with the leader's title
    // and offer the challenge.
    account().state<proto::unionAccount>().private_info.edit().official_title = InfoUnion::MEMBER;
    InfoUnion::query();
    settle();
    openBossMap();
    tapSpot("boss_1");
    ASSERT_EQ(topPopUp(), "pop_pve_spot_boss");
    EXPECT_TRUE(isShown("pop_pve_spot_boss.bt_emu")) << "a member may practise";
    EXPECT_FALSE(isShown("pop_pve_spot_boss.bt_emu_disabled"));
    EXPECT_TRUE(isShown("pop_pve_spot_boss.bt_fight_disabled"));
    EXPECT_FALSE(isShown("pop_pve_spot_boss.bt_fight"));
    EXPECT_FALSE(isShown("pop_pve_spot_boss.not_open"));
    tap("pop_pve_spot_boss.bt_fight_disabled");
    // The disabled challenge button tells the member why: only those who manage the guild may
    // start a real one.
    EXPECT_THAT(takeToasts(), testing::ElementsAre("联盟管理者才能发起世界挑战"));
    PopManager::close();
    settle();

    tapSpot("boss_2");
    ASSERT_EQ(topPopUp(), "pop_pve_spot_boss");
    EXPECT_TRUE(isShown("pop_pve_spot_boss.not_open"));
    // Each action has an enabled and a disabled button, of which an open boss shows one. A closed
    // boss shows none of the four, while its records can still be opened.
    for (const char* button : {"bt_emu", "bt_emu_disabled", "bt_fight", "bt_fight_disabled"})
        EXPECT_FALSE(isShown(std::string("pop_pve_spot_boss.") + button)) << button;
    shot("guild_boss_closed_boss");
    tap("pop_pve_spot_boss.bt_replay");
    settle();
    EXPECT_EQ(topPopUp(), "frame_pve_replay");
}

TEST_F(GuildWarJourneyBoss, APractiseAndAChallengeShowInTheRecordsAndTheRanking) {
    foundAndEnter();
    // Puts an army in place on the server for this guild. With no hero in the army the real
    // challenge further down would be refused and there would be no score to follow.
    placeGuildArmy(server(), InfoUnion::getUnionID());
    FRAME_gwar::testSpeedup = true;
    openBossMap();
    tapSpot("boss_1");
    ASSERT_EQ(topPopUp(), "pop_pve_spot_boss");
    EXPECT_TRUE(isShown("pop_pve_spot_boss.bt_emu"));
    EXPECT_TRUE(isShown("pop_pve_spot_boss.bt_fight"));
    EXPECT_FALSE(isShown("pop_pve_spot_boss.label_succ"));
    shot("guild_boss_boss");

    // The practice plays on the guild battle's map and ends in its result.
    tap("pop_pve_spot_boss.bt_emu");
    // The battle is under way only once a GwarScene runs, and the tap returns before that. Waiting
    // for the scene also keeps the check that the boss map is gone from being made too soon.
    ASSERT_TRUE(waitUntil([] { return GwarScene::running() != nullptr; }));
    settle();
    EXPECT_FALSE(FRAME_union_pve::ui()) << "the battle closes the boss map";
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_gwar_result_pve"; }, 120));
    EXPECT_EQ(text("frame_gwar_result_pve.flag_title"), "模拟战");
    tap("frame_gwar_result_pve.bt_close");
    awaitParty();
    settle();
    frames(10);
    settle();
    ASSERT_TRUE(FRAME_union_pve::ui()) << "the base brings the player back to the boss map";

    tapSpot("boss_1");
    tap("pop_pve_spot_boss.bt_fight");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([] { return GwarScene::running() != nullptr; }));
    settle();
    const auto hud = find("frame_gwar_pve").as<FRAME_gwar>();
    ASSERT_TRUE(hud);
    double lowest = 1;
    int levels = 1;
    bool pictured = false;
    // The wait's condition also takes samples: at each call it keeps the lowest fill and the
    // highest level seen so far. The bar fills again at each new level, so its state at the end
    // would not tell whether it had ever drained.
    ASSERT_TRUE(waitUntil(
        [&] {
            lowest = std::min(lowest, hud->bossFill());
            // Steps over the label by its length in bytes, 13 in UTF-8, and reads the digits
            // behind it: "首领等级 2" gives 2.
            levels = std::max(levels,
                              std::atoi(text("frame_gwar_pve.flag_level").c_str() + std::string("首领等级 ").size()));
            // Takes one picture, at the first sample with the fill below 0.9; `pictured` keeps
            // later samples from taking it again.
            if (!pictured && lowest < 0.9) {
                shot("guild_boss_battle");
                pictured = true;
            }
            return topPopUp() == "frame_gwar_result_pve";
        },
        120));
    EXPECT_LT(lowest, 0.9) << "the layered bar drains";
    EXPECT_GT(levels, 0);
    // The practice added nothing to the boss's record, so after one real challenge the boss's
    // total is this fight's score, and the result, the records and the ranking can all be held
    // against the same number.
    const std::int64_t score = *InfoUnion::getPveData()->boss_stage_info->at(kMossback - 1).score;
    ASSERT_GT(score, 0);
    EXPECT_EQ(text("frame_gwar_result_pve.flag_title"), "世界首领挑战");
    EXPECT_EQ(text("frame_gwar_result_pve.flag_score"), "本次积分 " + std::to_string(score)) << "the server's score";
    shot("guild_boss_battle_result");
    tap("frame_gwar_result_pve.bt_close");
    awaitParty();
    settle();
    frames(10);
    settle();
    ASSERT_TRUE(FRAME_union_pve::ui());

    tapSpot("boss_1");
    EXPECT_TRUE(isShown("pop_pve_spot_boss.label_succ")) << "the guild has scored against the boss";
    tap("pop_pve_spot_boss.bt_replay");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pve_replay");
    EXPECT_EQ(text("frame_pve_replay.flag_list[1].flag_type"), "世界首领挑战") << "the latest first";
    EXPECT_EQ(text("frame_pve_replay.flag_list[2].flag_type"), "模拟战");
    EXPECT_EQ(text("frame_pve_replay.flag_list[1].flag_score"), std::to_string(score));
    shot("guild_boss_records");
    PopManager::close();
    settle();

    // Closing the records uncovers the boss's pop-up, which stayed open under them, so its next
    // button is tapped without another tap on the spot.
    tap("pop_pve_spot_boss.bt_ranking");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pve_boss_ranking");
    frames(30);
    settle();
    EXPECT_EQ(text("frame_pve_boss_ranking.flag_list[1].flag_name"), "Lamplighters");
    EXPECT_EQ(text("frame_pve_boss_ranking.flag_list[1].flag_score"), std::to_string(score) + "分");
    EXPECT_FALSE(isShown("frame_pve_boss_ranking.flag_no_rank"));
    shot("guild_boss_ranking");
    PopManager::close();
    settle();

    // A replay plays the record again and shows the score that it computes itself.
    tap("pop_pve_spot_boss.bt_replay");
    settle();
    tap("frame_pve_replay.flag_list[1].bt_replay");
    ASSERT_TRUE(waitUntil([] { return GwarScene::running() != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_gwar_result_pve"; }, 120));
    EXPECT_TRUE(GwarScene::data.isReplay);
    // Here the expected number comes from the simulation that has just played, with any fraction
    // dropped by the cast. It is read before the result is closed, while the scene is still there
    // to ask.
    EXPECT_EQ(text("frame_gwar_result_pve.flag_score"),
              "本次积分 " + std::to_string(static_cast<std::int64_t>(GwarScene::running()->gcore->pveScore)));
    tap("frame_gwar_result_pve.bt_close");
    awaitParty();
    settle();
    frames(10);
    settle();

    tap("frame_union_pve.nav.bt_exit");
    frames(60);
    settle();
    enterInEnglish();
    openBossMap();
    // This ranking is opened from the map's bar and not from one boss's pop-up. Only the first
    // boss has been fought, so the guild's score is the same number; in English it stands without
    // the 分 that follows it in Chinese.
    tap("frame_union_pve.nav.bt_ranking");
    settle();
    frames(30);
    settle();
    ASSERT_EQ(topPopUp(), "frame_pve_boss_ranking");
    EXPECT_EQ(text("frame_pve_boss_ranking.flag_list[1].flag_score"), std::to_string(score));
    const std::string title = text("frame_pve_boss_ranking.flag_title");
    EXPECT_EQ(title.find_first_of("0123456789"), std::string::npos) << title << ": the season is named by its month";
    EXPECT_TRUE(showsNoChinese());
    shot("guild_boss_ranking_all_en");
    PopManager::close();
    settle();
    tap("frame_union_pve.nav.hint");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_pve_hint");
    EXPECT_TRUE(showsNoChinese());
    shot("guild_boss_rules_en");
}

/// A real challenge while the guild's army has no hero placed could only score nothing: it is refused, says why, and
/// leaves the player's challenges as they were; a practice still plays.
TEST_F(GuildWarJourneyBoss, AChallengeWithNoHeroInTheArmyIsRefusedAndSpendsNoChallenge) {
    foundAndEnter();
    openBossMap();
    tapSpot("boss_1");
    tap("pop_pve_spot_boss.bt_fight");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains(testing::HasSubstr("请到战争大厅布阵")));
    EXPECT_EQ(GwarScene::running(), nullptr);
    // The refusal is checked from both ends: the client still has both of its challenges left, and
    // the server's count of challenges made is still 0.
    EXPECT_EQ(InfoUnion::getBossTimes(), 2);
    EXPECT_EQ(account().state<proto::unionAccount>().pve->challenge_boss_times, 0);
    EXPECT_EQ(topPopUp(), "pop_pve_spot_boss") << "the pop-up stays open";
    // Turned on for the practice that follows. It needs no hero from the guild's army, so it
    // starts where the real challenge was refused.
    FRAME_gwar::testSpeedup = true;
    frames(1, 1); // the buttons take no second tap within a second
    tap("pop_pve_spot_boss.bt_emu");
    EXPECT_TRUE(waitUntil([] { return GwarScene::running() != nullptr; }));
}

/// Two officers of one guild, each in a client of their own, fight the first boss for real: each is shown the guild's
/// score as the sum of both fights, on the boss and in its ranking, and once the month has ended both find its
/// ranking reward in their letters when they log in again, once.
TEST_F(GuildWarJourneyBoss, TwoOfficersFightTheBossBothSeeTheSumAndBothGetTheMonthsReward) {
    standin::Account& bobAccount = standin::channelAccount(server(), "bob");
    bobAccount.state<proto::userInfo>().nickname = "Bob";
    foundAndEnter();
    const std::int64_t guildID = InfoUnion::getUnionID();
    // Membership is written twice on the server, in the guild's list of members here and on the
    // member's own account below. The two must name the same guild and title, or the guild and the
    // player would disagree about who belongs.
    for (proto::unionGuild& guild : server().world().state<proto::unionWorld>().guilds.edit()) {
        if (guild.info->union_id == guildID) {
            guild.members.edit().push_back({.user_id = bobAccount.id(), .official_title = InfoUnion::LEADER_ASSISTANT});
        }
    }
    // The second player gets an officer's title, since a plain member may practise but not start
    // the real challenge that this test needs from both.
    auto& bobGuild = bobAccount.state<proto::unionAccount>();
    bobGuild.union_id = guildID;
    bobGuild.private_info.edit().official_title = InfoUnion::LEADER_ASSISTANT;
    placeGuildArmy(server(), guildID);

    const std::string annScore = fightFirstBoss(*this);
    // Must come before the number is read: std::stoll throws on text without digits, while this
    // check ends the test with the answer printed, for example "no result".
    ASSERT_THAT(annScore, testing::StartsWith("本次积分 "));
    ClientProcess::Options bobOptions = ClientProcess::secondPlayer("bob");
    bobOptions.clockGoesOn = true;
    std::int64_t sum = std::stoll(annScore.substr(std::string("本次积分 ").size()));
    {
        // The block ends this client before the clock is moved to the next month. The second
        // officer then logs in anew through another ClientProcess, so the reward is looked for
        // after a fresh login.
        ClientProcess bob(*this, bobOptions);
        bob.standInCamp();
        const std::string bobScore = bob.ask("fight-boss");
        ASSERT_THAT(bobScore, testing::StartsWith("本次积分 "));
        sum += std::stoll(bobScore.substr(std::string("本次积分 ").size()));
        // Both places show the sum: fights of 300 and 200 give "500 Lamplighters 500分".
        const std::string standing = fmt::format("{} Lamplighters {}分", sum, sum);
        EXPECT_EQ(bob.ask("boss-standing"), standing);
        bob.shot("guild_boss_two_bob");
        settle();
        EXPECT_EQ(firstBossStanding(*this), standing) << "the second officer's fight reaches the first";
        shot("guild_boss_two_ann");
    }

    // An hour past the moment at which the month's section ends. The player logs in again only
    // after both clocks stand there.
    setNow(RefreshManager::getSection(RT::UNION_PVE_END, Time::now()).nextMoment + 3600);
    reload();
    settle();
    const std::string reward = "猩红之月排名奖励: ";
    EXPECT_THAT(letters(*this), testing::HasSubstr(reward));
    ClientProcess bob(*this, bobOptions);
    bob.standInCamp();
    EXPECT_THAT(bob.ask("letters"), testing::HasSubstr(reward)) << "the month's reward reaches every member";
    // A further login with the reward already in the letters, to see that it is not sent a second
    // time.
    reload();
    settle();
    const std::string all = letters(*this);
    // The first and the last place of the title agree when it occurs once, but also when it does
    // not occur at all; the search for the letter below rules out the second case.
    EXPECT_EQ(all.find(reward), all.rfind(reward)) << "sent once: " << all;

    // The letter holds the first band's rewards, which its claim gives.
    const auto visible = InfoMailPerson::getVisible();
    // Compares the bare title, as the colon in `reward` is added by letters(). `found` points into
    // the local `visible`, which therefore has to live until the letter's id has been read for the
    // claim.
    const auto found = std::ranges::find_if(
        visible, [](const auto& mail) { return InfoMailPerson::getTitle(*mail) == "猩红之月排名奖励"; });
    ASSERT_NE(found, visible.end());
    // Counted before the claim, because the account may already hold some: only the difference of
    // 500 belongs to the letter.
    const std::int64_t diamonds = standin::held(account(), kDiamond);
    bool claimed = false;
    InfoMailPerson::getAward((*found)->id, [&](const auto&) { claimed = true; });
    settle();
    EXPECT_TRUE(claimed);
    EXPECT_EQ(standin::held(account(), kDiamond), diamonds + 500);
}

/// The boss's card shows its rewards and the score that they are given at. Once the guild's real fights against it
/// add up to that score, the letter with the rewards reaches the player, and its claim gives them.
TEST_F(GuildWarJourneyBoss, TheBossRewardsComeByLetterOnceTheGuildsFightsReachTheScoreOnItsCard) {
    foundAndEnter();
    placeGuildArmy(server(), InfoUnion::getUnionID());
    // Sets the score far above what a fight can bring, so that the first fight surely stays below
    // it and no letter may come yet.
    patchSheet("gwar_boss", "1", "score_reward", 1'000'000'000);
    const std::string first = fightFirstBoss(*this);
    ASSERT_THAT(first, testing::StartsWith("本次积分 "));
    // One more than the first fight scored, so the guild stands a single point short. After a
    // first score of 640 the mark is 641, and a second fight that scores at least 1 carries the
    // sum to it.
    const std::int64_t mark = std::stoll(first.substr(std::string("本次积分 ").size())) + 1;
    const std::string reward = "首领奖励: ";
    EXPECT_THAT(letters(*this), testing::Not(testing::HasSubstr(reward))) << "below the mark";

    patchSheet("gwar_boss", "1", "score_reward", mark);
    tap("frame_union_pve.nav.bt_exit"); // the map reads its bosses' rows as it opens
    frames(60);
    settle();
    tapFirstBoss(*this);
    EXPECT_EQ(text("pop_pve_spot_boss.flag_score_reward"), fmt::format("积分达到{}时发放", mark));
    shot("guild_boss_score_reward");
    PopManager::close();
    settle();
    ASSERT_THAT(fightFirstBoss(*this), testing::StartsWith("本次积分 "));
    const auto visible = InfoMailPerson::getVisible();
    const auto found =
        std::ranges::find_if(visible, [](const auto& mail) { return InfoMailPerson::getTitle(*mail) == "首领奖励"; });
    ASSERT_NE(found, visible.end()) << letters(*this);
    EXPECT_THAT(InfoMailPerson::getContent(**found), testing::HasSubstr(fmt::format("第1个首领的积分达到了{}", mark)));
    // The claim is measured by the difference in what the account holds: 100 more of this item
    // than before, whatever was there.
    const std::int64_t held = standin::held(account(), 5100003);
    bool claimed = false;
    InfoMailPerson::getAward((*found)->id, [&](const auto&) { claimed = true; });
    settle();
    EXPECT_TRUE(claimed);
    EXPECT_EQ(standin::held(account(), 5100003), held + 100);
}

/// The first login of a month whose last month's end nobody saw brings that month's ranking letter, and the boss map
/// begins afresh: no score on the boss's card, no rank, no record.
TEST_F(GuildWarJourneyBoss, TheNextMonthsBossMapBeginsAfreshAfterTheLastMonthsRankingLetter) {
    foundAndEnter();
    placeGuildArmy(server(), InfoUnion::getUnionID());
    const std::string fought = fightFirstBoss(*this);
    ASSERT_THAT(fought, testing::StartsWith("本次积分 "));
    // Kept as text, to be looked for on the screen. It has to be found among this month's records
    // first; only then does its absence next month say something.
    const std::string score = fought.substr(std::string("本次积分 ").size());
    tapFirstBoss(*this);
    ASSERT_TRUE(isShown("pop_pve_spot_boss.label_succ"));
    tap("pop_pve_spot_boss.bt_replay");
    settle();
    ASSERT_TRUE(showsText(score)) << "this month's fight is among the records";
    PopManager::close();
    settle();
    PopManager::close();
    settle();
    tap("frame_union_pve.nav.bt_exit");
    frames(60);
    settle();

    // Moves in two steps, since getSection reckons from Time::now(). The first goes ten days past
    // the month's end, so that the second finds the first boss's window of the new month and not
    // the one just played. There is no login between them, so the client first meets the new month
    // at the reload.
    setNow(RefreshManager::getSection(RT::UNION_PVE_END, Time::now()).nextMoment + 10 * 86400);
    setNow(RefreshManager::getSection(RT::UNION_PVE_BOSS1, Time::now()).moments.at(0) + 3600);
    reload();
    settle();
    EXPECT_THAT(letters(*this), testing::HasSubstr("猩红之月排名奖励: "));
    openBossMap();
    tapSpot("boss_1");
    ASSERT_EQ(topPopUp(), "pop_pve_spot_boss");
    EXPECT_FALSE(isShown("pop_pve_spot_boss.label_succ")) << "no score yet this month";
    shot("guild_boss_next_month");
    tap("pop_pve_spot_boss.bt_ranking");
    settle();
    frames(30);
    settle();
    // The boss's own ranking is empty as well: nobody has scored this month, so the line for no
    // rank is shown.
    EXPECT_TRUE(isShown("frame_pve_boss_ranking.flag_no_rank"));
    PopManager::close();
    settle();
    tap("pop_pve_spot_boss.bt_replay");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pve_replay");
    EXPECT_FALSE(showsText(score)) << "last month's fight is not among the records";
}

// What the server sends may count past every bound, name bosses, jobs and buffs that no row has, or leave fields
// out: the ranking and the records still open and show the rest.
TEST_F(GuildWarJourneyBoss, NonsenseFromTheServerLeavesTheRankingAndTheRecordsOpenWithWhatIsValid) {
    foundAndEnter();
    // From here the test's lambdas answer in place of the server's own handler. The ranking is
    // asked for in two kinds of request, a start with the total and the player's own place, then
    // pages of rows. The amount of 4,000,000,000 is more than a signed 32-bit count can hold.
    server().on<proto::union_pve_ranking_start>([](standin::Account&, const auto&, auto& reply) {
        reply.amount = 4'000'000'000LL;
        reply.self_rank = -4;
        reply.self_points = 99'999'999'999LL;
    });
    server().on<proto::union_pve_ranking>([](standin::Account&, const auto& request, auto& reply) {
        // Each page has fifty rows that carry the asked start index in their names, so a row on
        // the screen tells which page it came from. Each holds a score below 0 for a boss that no
        // row has, beside a valid one.
        std::vector<proto::unionPveRank> list(
            50, {.union_info = proto::unionRankGuild{.union_name = fmt::format("From {}", *request.start_index)},
                 .score = std::vector<proto::unionStageScore>{{.stage_id = 9999, .score = -5},
                                                              {.stage_id = 1, .score = 30}}});
        // A row with every field left out, at the end of each page.
        list.emplace_back();
        reply.list = list;
    });
    FRAME_pve_boss_ranking::open({});
    settle();
    frames(30);
    settle();
    ASSERT_EQ(topPopUp(), "frame_pve_boss_ranking");
    // The list takes its length from the configured maximum and not from the server's amount;
    // otherwise it would be laid out for four billion rows.
    EXPECT_EQ(find("frame_pve_boss_ranking.flag_list").as<List>()->getItemCount(),
              InfoUnion::getConfig("union_pve_rank_max").integer())
        << "no longer than a ranking can be";
    // The second row still belongs to the page asked for from index 1, so indices count from 1 and
    // one page fills many rows.
    EXPECT_EQ(text("frame_pve_boss_ranking.flag_list[2].flag_name"), "From 1");
    EXPECT_TRUE(isShown("frame_pve_boss_ranking.flag_no_rank")) << "a rank below the first is none";
    EXPECT_EQ(InfoUnion::getMyRank({}).rank, 0);
    shot("guild_boss_bad_ranking");
    PopManager::close();
    settle();

    server().on<proto::union_pve_boss_challenge_record>([](standin::Account&, const auto&, auto& reply) {
        // Two records: one with a fight type, a title, jobs and buffs out of range, and one with
        // nothing set. Both must still take up a row.
        reply.records = std::vector<proto::unionPveRecord>{
            {.battle_id = 1,
             .fight_type = 7,
             .create_time = 1,
             .nickname = "Ann",
             .official_title = 99,
             .score = 30,
             .formation =
                 std::vector<proto::unionHeroCount>{{.hero_type = 42, .hero_num = 3}, {.hero_type = 1, .hero_num = -1}},
             .buffs = std::vector<std::int64_t>{777777, 1}},
            {}};
    });
    FRAME_pve_replay::open(kMossback);
    settle();
    ASSERT_EQ(topPopUp(), "frame_pve_replay");
    ASSERT_EQ(find("frame_pve_replay.flag_list").as<List>()->getItemCount(), 2);
    // Type 42 is dropped as no such job exists. Type 1 stays, with its count of -1 shown as 0, and
    // getData counts from 1, so it is the first entry. Of the two buffs only the known one is
    // left.
    const auto formation = find("frame_pve_replay.flag_list[1].flag_formation").as<ListOf<proto::unionWarFormation>>();
    ASSERT_TRUE(formation);
    ASSERT_EQ(formation->getItemCount(), 1) << "only the job that an army holds";
    EXPECT_EQ(formation->getData(1).hero_num, 0);
    EXPECT_EQ(find("frame_pve_replay.flag_list[1].flag_buff").as<List>()->getItemCount(), 1);
    shot("guild_boss_bad_records");
}

// Counts below 0 or past a day's, and stages that no row has: the boss map still opens, and shows no count that
// cannot be.
TEST_F(GuildWarJourneyBoss, NonsenseFromTheServerLeavesTheBossMapWithCountsThatCanBe) {
    foundAndEnter();
    proto::union_pve_query::Reply sound;
    // Asks for a real answer first. The handler below starts from this copy and spoils chosen
    // fields, so what the test sees comes from those fields and not from an empty reply. It reads
    // `sound` and `now` by reference, and both live to the end of the test.
    InfoUnion::pveQuery([&](const auto& reply) { sound = reply; });
    settle();
    const auto now = static_cast<std::int64_t>(Time::now());
    server().on<proto::union_pve_query>([&](standin::Account&, const auto&, auto& reply) {
        reply = sound;
        reply.challenge_times = -5;
        // The time of the last try is now, here and for the boss below, so the bad counts stand as
        // today's and cannot be passed over as an earlier day's.
        reply.last_challenge_time = now;
        reply.challenge_boss_times = 99;
        reply.challenge_boss_time = now;
        reply.union_support_point = -40;
        reply.support_point = -7;
        reply.active_point = -100;
        reply.boss_stage_info.edit().push_back({.stage_id = 999, .score = -3, .ranking = -1});
        reply.normal_stage_info.edit().push_back({.stage_id = 999, .pass_flag = 7});
    });
    openBossMap();
    // Five tries a day less -5 used would make 10, so the count is held at 5. On the other side 99
    // challenges used leave 0 and not a number below it.
    EXPECT_EQ(text("frame_union_pve.nav.flag_times"), "剩余次数 5") << "no more tries than a day gives";
    EXPECT_EQ(InfoUnion::getBossTimes(), 0);
    // Support below 0 is shown as 0, for the guild here and for the player below, and the negative
    // active points open no chest.
    EXPECT_EQ(text("frame_union_pve.nav.flag_union_name"),
              "Lamplighters  0/" + std::to_string(InfoUnion::pveSupportMax()));
    EXPECT_EQ(text("frame_union_pve.nav.flag_support"), "个人支援 0");
    EXPECT_TRUE(isShown("frame_union_pve.nav.bt_active_disabled"));
    shot("guild_boss_bad_map");
}

/// A square window, and a low wide one.
class GuildWarJourneyBossNarrow : public GuildWarJourneyBoss,
                                  public testing::WithParamInterface<std::pair<int, int>> {};

// A window of another shape than the design's shows the boss map and its pop-ups whole, between bars.
TEST_P(GuildWarJourneyBossNarrow, TheBossScreensFitANarrowWindow) {
    const std::string size = std::to_string(GetParam().first);
    setWindowSize(GetParam().first, GetParam().second);
    foundAndEnter();
    // Chinese is the language that the client starts in, so only the second pass switches. Each
    // pass has to end with the boss map closed, which its last check makes sure of, because
    // openBossMap opens a new one that is then built in the current language.
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") setLanguage("en");
        openBossMap();
        shot("guild_boss_map_" + size + "_" + lang);
        for (const std::string spot : {"stage_1_1", "boss_1"}) {
            tapSpot(spot);
            ASSERT_FALSE(topPopUp().empty()) << spot;
            shot("guild_boss_" + spot + "_" + size + "_" + lang);
            PopManager::close();
            settle();
        }
        tap("frame_union_pve.nav.bt_ranking");
        settle();
        frames(30);
        settle();
        ASSERT_EQ(topPopUp(), "frame_pve_boss_ranking");
        shot("guild_boss_ranking_" + size + "_" + lang);
        PopManager::close();
        settle();
        tap("frame_union_pve.nav.hint");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_pve_hint");
        shot("guild_boss_rules_" + size + "_" + lang);
        PopManager::close();
        settle();
        tap("frame_union_pve.nav.bt_exit");
        frames(60);
        settle();
        ASSERT_FALSE(FRAME_union_pve::ui());
    }
}

// The width alone names both the test case and its pictures, so two shapes must not share a width.
const auto kShapes = testing::Values(std::pair{720, 720}, std::pair{960, 640});
const auto kShapeName = [](const auto& info) { return std::to_string(info.param.first); };

INSTANTIATE_TEST_SUITE_P(, GuildWarJourneyBossNarrow, kShapes, kShapeName);

/// The boss map at the two narrow shapes and at the design's, 0 by 0 for the fixture's own.
class GuildWarJourneyBossShapes : public GuildWarJourneyBoss,
                                  public testing::WithParamInterface<std::pair<int, int>> {};

// The open boss's card opens beside the boss, whose figure stands clear of it: the map glides the boss aside by as much
// as the card moves the other way.
TEST_P(GuildWarJourneyBossShapes, TheOpenBossStandsBesideItsCard) {
    if (GetParam().first != 0) setWindowSize(GetParam().first, GetParam().second);
    foundAndEnter();
    openBossMap();
    tapSpot("boss_1");
    ASSERT_EQ(topPopUp(), "pop_pve_spot_boss");
    engine::Rect figure;
    // The spot has several children; the one that is a Unit is the boss's figure. If none is found
    // the box keeps its empty default, and the check of its area fails instead of passing on
    // nothing.
    for (const auto& child : find("frame_union_pve.spot_boss_1")->getChildren()) {
        if (child.as<Unit>()) figure = engine::drawnBox(*child);
    }
    ASSERT_GT(figure.width * figure.height, 0) << "the boss's figure";
    const engine::Rect card = find("pop_pve_spot_boss.bg")->getScreenBox();
    const engine::Rect covered = figure.intersection(card);
    // Both sides must be above 0 before they are multiplied: two negative sides, as boxes that lie
    // apart can yield, would make a positive area.
    const double hidden = covered.width > 0 && covered.height > 0 ? covered.width * covered.height : 0;
    // A tenth of the figure's box may lie under the card: for a box of 100 by 200 that is 2,000 of
    // 20,000 square pixels.
    EXPECT_LE(hidden, 0.1 * figure.width * figure.height)
        << "the figure " << testing::PrintToString(figure) << " under the card " << testing::PrintToString(card);
    // Its label over its head too, in both languages.
    const engine::Rect label = find("frame_union_pve.spot_boss_1.label.bg")->getScreenBox();
    EXPECT_LE(label.intersection(card).width, 0)
        << "the label " << testing::PrintToString(label) << " under the card " << testing::PrintToString(card);
    shot("guild_boss_beside_" + std::to_string(GetParam().first));
}

// The map opens on the last boss's altar with the first two beside it: each boss stands whole in the view with its
// label, clear of the bar along the foot.
TEST_P(GuildWarJourneyBossShapes, EveryBossStandsWholeInTheFirstView) {
    if (GetParam().first != 0) setWindowSize(GetParam().first, GetParam().second);
    foundAndEnter();
    openBossMap();
    shot("guild_boss_map_first_" + std::to_string(GetParam().first));
    const HudCover bar = HudCover::ofTheScreen(*find("frame_union_pve.nav"));
    // Gathers every part that is cut off, with the reason, and checks once at the end, so that one
    // failure names all the bosses and labels concerned and not just the first.
    std::set<std::string> cut;
    for (const std::string boss : {"boss_1", "boss_2", "boss_3"}) {
        const std::string spot = "frame_union_pve.spot_" + boss;
        engine::Rect figure;
        for (const auto& child : find(spot)->getChildren()) {
            if (child.as<Unit>()) figure = engine::drawnBox(*child);
        }
        ASSERT_GT(figure.width * figure.height, 0) << boss << "'s figure";
        // cutOf gives a value only when something cuts the box, and the value is the reason; no
        // value means that the box stands whole in the view, clear of the bar.
        if (const auto why = bar.cutOf(figure)) cut.insert(boss + "'s figure " + *why);
        if (const auto why = bar.cutOf(find(spot + ".label.bg")->getScreenBox())) cut.insert(boss + "'s label " + *why);
    }
    EXPECT_THAT(cut, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, GuildWarJourneyBossShapes,
                         testing::Values(std::pair{720, 720}, std::pair{960, 640}, std::pair{1280, 720},
                                         std::pair{0, 0}),
                         [](const auto& info) {
                             return info.param.first != 0 ? std::to_string(info.param.first) : std::string("design");
                         });

/// Out of the war's season the base has no war button, and the boss's button stands in its place under the way out.
TEST_F(GuildWarJourneyBoss, TheBossButtonStandsUnderTheWayOutWithNoEmptyPlaceBetween) {
    foundAndEnter();
    ASSERT_FALSE(isShown("frame_dungeon.exitUI.bt_union_war"));
    ASSERT_TRUE(isShown("frame_dungeon.exitUI.bt_union_pve"));
    const engine::Rect out = find("frame_dungeon.exitUI.bt_exit")->getScreenBox();
    const engine::Rect boss = find("frame_dungeon.exitUI.bt_union_pve")->getScreenBox();
    EXPECT_LT(boss.top(), out.y) << "the boss's button is below the way out";
    // A box's y is its lower edge and top() its upper one, so this is the gap between the two
    // buttons. With the way out at 500 and the boss's top at 480 the gap is 20, which has to be
    // less than one button's height.
    EXPECT_LT(out.y - boss.top(), boss.height) << "a button's place is left empty between them";
    shot("guild_base_exit_strip");
}

TEST_F(GuildWarJourneyBoss, AStepOutOfTheMonthOpensNothingAndSaysSo) {
    standInCamp();
    setNow(RefreshManager::getSection(RT::UNION_PVE_END, Time::now()).nextMoment + 60);
    // Turned off so that the refusal is the one that a player's build gives.
    DEV_MODE = false;
    bool failed = false;
    // The second argument is called on failure. It has to be called, as a map that merely stays
    // closed would leave the player without a word.
    FRAME_union_pve::open({}, [&](const std::string&) { failed = true; });
    settle();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(FRAME_union_pve::ui());
}

}

namespace {

/// The guild battle's screen and result over the camp's map, fed as the playback feeds them.
class GuildBattleScreens : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standInCamp();
        // Fights in other tests leave this static flag on. Here the bars and the score are checked
        // frame by frame, and one test needs to start with the speed-up off.
        FRAME_gwar::testSpeedup = false;
    }

    void TearDown() override {
        // Drops the battle's data with the guilds that it shares, so that the next test does not
        // build its screen from this one's battle.
        GwarScene::data = {};
        GameFixture::TearDown();
    }

    // Finds the boss fight's screen only; a war's screen goes by the path "frame_gwar". The screen
    // is looked up at each call, so after a rebuild this gives the new one.
    Ref<FRAME_gwar> hud() { return find("frame_gwar_pve").as<FRAME_gwar>(); }

    static std::shared_ptr<proto::unionWarUnion> guild(std::int64_t id, const std::string& name) {
        return std::make_shared<proto::unionWarUnion>(proto::unionWarUnion{
            .union_id = id, .union_icon = proto::unionIcon{1000, 1000, 2000, 2000}, .union_name = name});
    }
};

TEST_F(GuildBattleScreens, TheBossBarsColoursRepeatAndFallBackToRedOverGrey) {
    // The red parts 1, 2 and 3 serve as labels that tell which colour was picked. Layers count
    // from 1 and wrap round: layer 4 takes index 3 % 3 = 0, red 1, and layer 5 takes index 1, red
    // 2.
    const std::vector<engine::Color> three{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    struct Case {
        int n;
        int red;
    };
    for (const Case& test : {Case{1, 1}, {3, 3}, {4, 1}, {5, 2}, {7, 1}}) {
        EXPECT_EQ(FRAME_gwar::bossColor(three, test.n, false).r, test.red) << test.n;
    }
    // With no colours to pick from, the last argument decides: red for a layer itself, the
    // disabled grey for what lies behind it.
    EXPECT_EQ(FRAME_gwar::bossColor({}, 4, false), Style::red);
    EXPECT_EQ(FRAME_gwar::bossColor({}, 5, true), Style::colorDisabled);
    EXPECT_EQ(FRAME_gwar::readBossColors().size(), 5U) << "the pack's rows, up to the first missing one";
}

TEST_F(GuildBattleScreens, TheBossFightsBarsFollowTheReportsAndTheScoreCountsUp) {
    // The screen is built from this data, which therefore has to be complete before makeGwarScreen
    // is called.
    GwarScene::data = {.type = GwarCore::TYPE::PVE, .battle_id = 1};
    makeGwarScreen();
    settle();
    const auto screen = hud();
    ASSERT_TRUE(screen);
    EXPECT_EQ(text("frame_gwar_pve.flag_score"), "积分 0");
    EXPECT_DOUBLE_EQ(screen->forceFill(), 1) << "full until the first report";
    screen->onTeamChange({{1, {.max = 10, .num = 10}}, {2, {.max = 1, .num = 1}}});
    screen->onBossChange({.level = 1, .score = 0, .hp = 100, .hpMax = 100});
    frames(1);
    EXPECT_DOUBLE_EQ(screen->forceFill(), 0) << "the first report is taken at once: no one has fallen";
    EXPECT_DOUBLE_EQ(screen->bossFill(), 1);

    // A report stands for the whole team. Key 2 is missing from it and no longer counts, so the
    // goal is 5 fallen of 10, 0.5, and not 5 of 11. The first frame covers a fifth of the way:
    // 0.1.
    screen->onTeamChange({{1, {.max = 10, .num = 5}}});
    screen->onBossChange({.level = 1, .score = 15, .hp = 50, .hpMax = 100});
    frames(1);
    EXPECT_NEAR(screen->forceFill(), 0.1, 1e-9) << "a fifth of the way to half fallen";
    EXPECT_EQ(screen->shownScore(), 15) << "a rise below 20 shows in full at once";
    frames(60);
    EXPECT_NEAR(screen->forceFill(), 0.5, 1e-3);
    EXPECT_NEAR(screen->bossFill(), 0.5, 1e-3);

    // The next level: the fill runs down to empty and starts again from full in the next layer's colour.
    screen->onBossChange({.level = 2, .score = 115, .hp = 100, .hpMax = 100});
    // The level's text changes with the report itself, while the bar still has the old layer to
    // finish.
    EXPECT_EQ(text("frame_gwar_pve.flag_level"), "首领等级 2");
    frames(1);
    // From 15 to 115 the gap is 100 and is halved each frame: 50 is left at 65, 25 at 90, about 12
    // next. The fourth frame would leave about 6, below 10, and shows 115 in full. The earlier
    // rise of 15 would have left 7.5, so it was shown at once.
    EXPECT_EQ(screen->shownScore(), 65) << "a larger rise halves the gap";
    frames(3);
    EXPECT_EQ(screen->shownScore(), 115) << "until the gap is below 10";
    frames(10);
    // The report says 100 of 100, but the bar stood at a half. Moving straight up would look as if
    // the boss had healed, so it first runs down to empty and only then shows the new layer.
    EXPECT_LT(screen->bossFill(), 0.05) << "the old layer runs empty";
    frames(200);
    EXPECT_DOUBLE_EQ(screen->bossFill(), 1) << "and the new one shows full";
    shot("guild_battle_hud_boss");

    // The old screen has to be gone before the next is made, as both would answer to the same
    // path. `screen` still refers to the removed one, so the lines below ask hud() again.
    screen->removeFromParent();
    settle();
    setLanguage("en");
    makeGwarScreen();
    settle();
    hud()->onBossChange({.level = 2, .score = 115, .hp = 80, .hpMax = 100});
    frames(10);
    EXPECT_EQ(text("frame_gwar_pve.flag_level"), "Boss level 2");
    EXPECT_EQ(text("frame_gwar_pve.flag_score"), "115 points");
    EXPECT_EQ(text("frame_gwar_pve.flag_boss_name"), "Mossback ape");
    shot("guild_battle_hud_boss_en");
}

/// The boss fight's screen at a window of the parameter's width, 640 high.
class GuildBattleScreensWide : public GuildBattleScreens, public testing::WithParamInterface<int> {
protected:
    // Calls GameFixture's SetUp and repeats the rest of the parent's, because the window's size
    // must be set between the two: the parent would already have built the camp at the old size.
    void SetUp() override {
        GameFixture::SetUp();
        setWindowSize(GetParam(), 640);
        standInCamp();
        FRAME_gwar::testSpeedup = false;
    }
};

// Wider than the design, the banner and both bars grow by half the extra width; the HUD's parts still stand apart
// and in view at every width that a phone lies at.
TEST_P(GuildBattleScreensWide, TheBossFightsPartsStandApartAsItsBarsGrow) {
    const int width = GetParam();
    GwarScene::data = {.type = GwarCore::TYPE::PVE, .buff1 = {1, 2}, .battle_id = 1};
    const auto boss = makeGwarScreen();
    settle();
    boss->onTeamChange({{1, {.max = 9, .num = 5}}});
    boss->onBossChange({.level = 2, .score = 115, .hp = 60, .hpMax = 100});
    frames(30);
    shot("guild_battle_hud_boss_wide_" + std::to_string(width));

    const engine::Rect view{0, 0, width, 640};
    std::map<std::string, engine::Rect> boxes;
    for (const std::string part :
         {"union_bg_1", "label_fallen", "bg_force", "boss_bg", "flag_round", "bt_speedup_no", "bt_retry", "bt_exit"}) {
        boxes[part] = find("frame_gwar_pve." + part)->getScreenBox();
        // The part of the box that lies in view equals the box only if nothing sticks out on any
        // side.
        EXPECT_EQ(view.intersection(boxes[part]), boxes[part]) << part << " runs out of view";
    }
    for (auto one = boxes.begin(); one != boxes.end(); ++one) {
        // Starting after `one` compares each pair once and no part with itself: eight parts make
        // 28 pairs.
        for (auto other = std::next(one); other != boxes.end(); ++other) {
            const engine::Rect both = one->second.intersection(other->second);
            EXPECT_FALSE(both.width > 0 && both.height > 0)
                << one->first << " and " << other->first << " overlap by " << both.width << " px "
                << testing::PrintToString(one->second) << testing::PrintToString(other->second);
        }
    }
    // Their widths in the layout, at the design's 960.
    const std::map<std::string, double> designWidths{{"union_bg_1", 270}, {"bg_boss", 320}, {"bg_force", 270}};
    // At 1280 the extra width is 320 and half of it is 160, so the banner of 270 is 430 wide and
    // the boss's bar of 320 is 480. At 960 nothing is added.
    for (const auto& [part, designWidth] : designWidths) {
        EXPECT_DOUBLE_EQ(find("frame_gwar_pve." + part)->getScreenBox().width, designWidth + (width - 960) / 2.0)
            << part;
    }
}

INSTANTIATE_TEST_SUITE_P(, GuildBattleScreensWide, testing::Values(960, 1136, 1280, 1422, 1480),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(GuildBattleScreens, AWarFightNamesItsZoneAndRoundAndItsBarKeepsItsFillWithNoOneStanding) {
    // Zone 0 has a name of its own, a zone above 0 is named by its number, and one below 0 is left
    // out, so that the round stands alone.
    struct Case {
        int zone;
        int round;
        std::string text;
    };
    for (const Case& test :
         {Case{0, 1, "巅峰赛区 · 32强"}, {7, 4, "7赛区 · 半决赛"}, {3, 5, "3赛区 · 决赛"}, {-2, 5, "决赛"}}) {
        GwarScene::data = {.type = GwarCore::TYPE::PVP,
                           .union1 = guild(1, "Lamplighters"),
                           .union2 = guild(2, "Stonewatch"),
                           .zone_id = test.zone,
                           .round = test.round};
        const auto screen = makeGwarScreen();
        settle();
        EXPECT_EQ(text("frame_gwar.flag_zone"), test.text);
        EXPECT_EQ(text("frame_gwar.flag_name_2"), "Stonewatch");
        if (test.zone == 0) shot("guild_battle_hud_war");
        const auto shown = find("frame_gwar").as<FRAME_gwar>();
        EXPECT_DOUBLE_EQ(shown->forceFill(), 0.5);
        // The fill is the second guild's share of all who stand: 1 against 3 gives 3 / 4 = 0.75.
        // With 0 against 0 there is no share to take, so the bar stays at 0.5, and that report
        // does not count as the first: the next one is still taken at once and not eased in.
        screen->onTeamChange({{1, {.max = 3, .num = 0}}, {2, {.max = 3, .num = 0}}});
        frames(5);
        EXPECT_DOUBLE_EQ(shown->forceFill(), 0.5) << "no one stands: the bar keeps its fill";
        screen->onTeamChange({{1, {.max = 3, .num = 1}}, {2, {.max = 3, .num = 3}}});
        frames(1);
        EXPECT_DOUBLE_EQ(shown->forceFill(), 0.75) << "the first report is taken at once";
        shown->removeFromParent();
        settle();
    }
}

TEST_F(GuildBattleScreens, TheSpeedUpLastsIntoTheNextBattleAndAShortTouchIsATap) {
    GwarScene::data = {.type = GwarCore::TYPE::PVE, .battle_id = 1};
    makeGwarScreen();
    settle();
    // The button named for "no" is shown while the speed-up is off. Tapping it turns the static
    // flag on and puts the "yes" button in its place, and the next screen reads the same flag.
    tap("frame_gwar_pve.bt_speedup_no");
    EXPECT_TRUE(FRAME_gwar::testSpeedup);
    EXPECT_TRUE(isShown("frame_gwar_pve.bt_speedup_yes"));
    find("frame_gwar_pve")->removeFromParent();
    settle();
    makeGwarScreen();
    settle();
    EXPECT_TRUE(isShown("frame_gwar_pve.bt_speedup_yes")) << "the next battle starts sped up";
    EXPECT_FALSE(isShown("frame_gwar_pve.bt_speedup_no"));

    const auto map = Map::current.lock();
    const engine::Vec2 before{map->x, map->y};
    // Filled only by the notification, so an empty value means that the touch was not taken as a
    // tap.
    std::optional<engine::Vec2> tapped;
    notify::safeRegister(find("frame_gwar_pve").get(), FRAME_gwar::kMapTap,
                         [&](const Payload& payload) { tapped = payload.as<engine::Vec2>(); });
    const engine::Vec2 at{400, 300};
    engine::Input::touch(engine::TouchPhase::Began, at);
    // Each phase of the touch gets a frame of its own, as a finger's would, so that the move is
    // handled before the release.
    frames(1);
    engine::Input::touch(engine::TouchPhase::Moved, at + engine::Vec2{20, 0});
    frames(1);
    engine::Input::touch(engine::TouchPhase::Ended, at + engine::Vec2{20, 0});
    frames(1);
    ASSERT_TRUE(tapped) << "a touch that moves 20 pixels is a tap";
    EXPECT_EQ(engine::Vec2(map->x, map->y), before) << "and scrolls nothing";
}

/// The battle screens at a narrow window. The window is set before the camp is built: a change of window builds the
/// scene again, and a screen put up before that would go with the old scene.
class GuildBattleScreensNarrow : public GuildBattleScreens, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setWindowSize(GetParam().first, GetParam().second);
        standInCamp();
        FRAME_gwar::testSpeedup = false;
        // A battle plays on its own map, with none of the camp's HUD under its screen.
        for (const std::string camp : {"frame_dungeon", "frame_dungeon_battle", "frame_main_bard"}) {
            find(camp)->setVisible(false);
        }
    }

    // Each part drawn, whole in the window and clear of the others by more than `touch` pixels. A text's box holds its
    // font's whole line, a pixel taller than its row: two texts stacked in a column may touch by that pixel.
    void expectShownApart(const std::string& screen, const std::vector<std::string>& parts, double touch = 0) {
        const engine::Rect view{{}, engine::Director::viewSize()};
        std::map<std::string, engine::Rect> boxes;
        for (const std::string& part : parts) {
            const std::string path = screen + "." + part;
            EXPECT_TRUE(isShown(path)) << path << " is not drawn";
            // The box is kept under the part's name, so that a later overlap can name both parts.
            boxes[part] = find(path)->getScreenBox();
            EXPECT_EQ(view.intersection(boxes[part]), boxes[part])
                << path << " runs out of view: " << testing::PrintToString(boxes[part]);
        }
        for (auto one = boxes.begin(); one != boxes.end(); ++one) {
            for (auto other = std::next(one); other != boxes.end(); ++other) {
                const engine::Rect both = one->second.intersection(other->second);
                // Boxes overlap only where both sides of the shared area are larger than `touch`.
                // With 1 allowed, a shared strip of 300 by 1 passes and one of 300 by 2 does not.
                EXPECT_FALSE(both.width > touch && both.height > touch)
                    << screen << ": " << one->first << " and " << other->first << " overlap "
                    << testing::PrintToString(one->second) << testing::PrintToString(other->second);
            }
        }
    }
};

TEST_P(GuildBattleScreensNarrow, TheBattleScreensFitANarrowWindow) {
    const std::string size = std::to_string(GetParam().first);
    for (const std::string lang : {"cn", "en"}) {
        // Adds the language to every failure of this pass, as the messages of expectShownApart do
        // not name it.
        SCOPED_TRACE(lang);
        if (lang == "en") setLanguage("en");
        GwarScene::data = {.type = GwarCore::TYPE::PVP,
                           .buff1 = {1, 2},
                           .buff2 = {3},
                           .union1 = guild(1, "Lamplighters"),
                           .union2 = guild(2, "Stonewatch"),
                           .win = 1,
                           .zone_id = 3,
                           .round = 4};
        const auto war = makeGwarScreen();
        settle();
        war->onTeamChange({{1, {.max = 9, .num = 6}}, {2, {.max = 9, .num = 3}}});
        frames(30);
        shot("guild_battle_hud_war_" + size + "_" + lang);
        // The banners, the round's column, and the buttons; and the texts, each inside its part.
        expectShownApart("frame_gwar", {"union_bg_1", "union_bg_2", "flag_zone", "flag_round", "bg_force",
                                        "bt_speedup_no", "bt_exit"});
        // The names lie inside their banners and would count as overlapping them, so the texts are
        // checked against each other in a call of their own.
        expectShownApart("frame_gwar", {"flag_name_1", "flag_name_2", "flag_zone", "flag_round"}, 1);
        // Serves both results of this pass: the war's needs the winning camp, and the level is
        // filled in before the boss fight's result opens.
        GwarCore finished;
        finished.winCamp = 1;
        FRAME_gwar_result::open(finished);
        settle();
        shot("guild_battle_result_war_" + size + "_" + lang);
        PopManager::close();
        // The screen was put up without a battle behind it, so the test has to take it away
        // itself. Left in place it would lie under the boss fight's screen.
        war.as<FRAME_gwar>()->removeFromParent();
        settle();

        GwarScene::data = {.type = GwarCore::TYPE::PVE, .buff1 = {1}, .battle_id = 1, .score = 640};
        const auto boss = makeGwarScreen();
        settle();
        boss->onTeamChange({{1, {.max = 9, .num = 7}}});
        boss->onBossChange({.level = 2, .score = 115, .hp = 60, .hpMax = 100});
        frames(30);
        shot("guild_battle_hud_boss_" + size + "_" + lang);
        expectShownApart("frame_gwar_pve", {"union_bg_1", "label_fallen", "bg_force", "boss_bg", "flag_round",
                                            "bt_speedup_no", "bt_exit"});
        expectShownApart("frame_gwar_pve", {"label_fallen", "flag_boss_name", "flag_level", "flag_score", "flag_round"},
                         1);
        finished.level = 2;
        FRAME_gwar_result::open(finished);
        settle();
        shot("guild_battle_result_boss_" + size + "_" + lang);
        PopManager::close();
        boss.as<FRAME_gwar>()->removeFromParent();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(, GuildBattleScreensNarrow, kShapes, kShapeName);

TEST_F(GuildBattleScreens, TheResultShowsTheServersVerdictAndAReplaysLocalScore) {
    DEV_MODE = false;
    // Stands for the local simulation, while GwarScene::data holds what the server said. The two
    // differ on purpose in winner, 1 against 2, and in score, 812 against 640, so the text shown
    // tells which source was used.
    GwarCore finished;
    finished.level = 3;
    finished.pveScore = 812;

    GwarScene::data = {
        .type = GwarCore::TYPE::PVP, .union1 = guild(1, "Lamplighters"), .union2 = guild(2, "Stonewatch"), .win = 2};
    finished.winCamp = 1;
    FRAME_gwar_result::open(finished);
    settle();
    EXPECT_EQ(text("frame_gwar_result.flag_win_1"), "失败") << "the server's winner, whatever the local one";
    EXPECT_EQ(text("frame_gwar_result.flag_win_2"), "胜利");
    EXPECT_FALSE(screen("frame_gwar_result")->hasComponent("bt_retry")) << "a player build has no retry";
    shot("guild_battle_result_war");
    PopManager::close();
    settle();
    // The data still names guild 2 as the winner; only the test flag is new, and it alone turns
    // the verdict over to the simulation's winner, guild 1.
    GwarScene::data.isTest = true;
    FRAME_gwar_result::open(finished);
    settle();
    EXPECT_EQ(text("frame_gwar_result.flag_win_1"), "胜利") << "a test battle has no server: the simulation's winner";
    PopManager::close();
    settle();

    struct Case {
        bool isReplay;
        bool isEmu;
        std::string title;
        std::string score;
    };
    // A replay shows the score that it computed itself, 812, and a live fight the server's 640.
    // The title follows isEmu: a practice or a real challenge. The level comes from the simulation
    // in both.
    for (const Case& test :
         {Case{true, true, "模拟战", "本次积分 812"}, {false, false, "世界首领挑战", "本次积分 640"}}) {
        GwarScene::data = {
            .type = GwarCore::TYPE::PVE, .battle_id = 1, .score = 640, .isReplay = test.isReplay, .isEmu = test.isEmu};
        FRAME_gwar_result::open(finished);
        settle();
        EXPECT_EQ(text("frame_gwar_result_pve.flag_title"), test.title);
        EXPECT_EQ(text("frame_gwar_result_pve.flag_score"), test.score);
        EXPECT_EQ(text("frame_gwar_result_pve.flag_level"), "首领等级 3");
        if (test.isReplay) shot("guild_battle_result_boss");
        PopManager::close();
        settle();
    }
    // The data of the loop's last case, a live challenge with 640 points, is still in place, so
    // the English result is opened on that one.
    setLanguage("en");
    FRAME_gwar_result::open(finished);
    settle();
    EXPECT_EQ(text("frame_gwar_result_pve.flag_title"), "Boss challenge");
    EXPECT_EQ(text("frame_gwar_result_pve.flag_score"), "Score 640");
    shot("guild_battle_result_boss_en");
}

}
