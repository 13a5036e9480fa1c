// The guild war's season seen from the war hall: enrolment by its ring, the state panel that follows the calendar
// through every step, the peak zone's bracket with a bet and a decided match, and the guild's history.
#include "app/my_app.h"
#include "devtools/gwar/pop_gwar_test.h"
#include "driver/game_fixture.h"
#include "driver/guild_founding.h"
#include "driver/ring_geometry.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "engine/label.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/cookie.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/union.h"
#include "ui/list.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "view/gwar/frame_gwar.h"
#include "view/gwar/gwar_scene.h"
#include "view/ring/nav_base.h"
#include "view/union/war_battle_info.h"
#include "view/union/war_history.h"
#include "view/union/war_info.h"
#include "view/union/war_zone.h"
#include "world/gwar/gwar_play.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

namespace {

namespace RT = RefreshManager::TYPE;
constexpr int kWarHall = 10506, kCenter = 10501;
const std::string kRing = "frame_dungeon.nav_union_war";
const std::string kPanel = kRing + ".war_info";

class GuildWarJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Before the first login, which would make the day's sign-ins that then open over the pictures.
        quietSignIns(account());
        logIn();
    }

    /// Changes the language and builds the base's map again, as the settings do.
    void speak(const std::string& lang) {
        setLanguage(lang);
        InfoUnion::enterMap(true);
        awaitParty();
        settle();
    }

    void setNow(double time) {
        server().setTime(static_cast<std::int64_t>(time));
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    /// Row `index` (from 0) of the calendar type, this month.
    double moment(int type, std::size_t index) {
        return RefreshManager::getSection(type, Time::now()).moments.at(index);
    }

    void foundAndEnterBase() {
        account().state<proto::userInfo>().nickname = "Ann";
        standInCamp();
        bool founded = false;
        InfoUnion::create({.union_name = "Lamplighters", .union_type = 1}, [&](const auto&) { founded = true; });
        settle();
        ASSERT_TRUE(founded);
        InfoUnion::enterMap(true);
        awaitParty();
        ASSERT_TRUE(InfoUnion::inMap());
    }

    void closeAll() {
        while (!topPopUp().empty()) PopManager::close();
        settle();
    }

    /// Moves both clocks and lets the panel draw its next frame.
    void stepTo(double time) {
        setNow(time);
        settle();
    }

    /// Walks away and back, so that the ring opens again with a new check of the season.
    void reopenRing() {
        walkUpTo(kCenter);
        walkUpTo(kWarHall);
    }

    /// With the season's enrolment open, founds the guild, enters its base and enrols it by the war hall's ring.
    void enrolAtTheWarHall() {
        setNow(moment(RT::UNION_WAR_ENROLL, 0) + 3600);
        ASSERT_NO_FATAL_FAILURE(foundAndEnterBase());
        takeToasts();
        walkUpTo(kWarHall);
        tap(kRing + ".button_4");
        settle();
    }

    /// Walks up to the war hall again and opens the peak zone's bracket from its ring.
    void openTheBracket() {
        reopenRing();
        tap(kRing + ".button_3");
        settle();
    }

    /// Speeds the playback up and steps until its result shows.
    void playToResult() {
        for (int i = 0; i < 200 && !isShown("frame_gwar.bt_speedup_no") && !isShown("frame_gwar.bt_speedup_yes"); ++i) {
            frames(10);
        }
        // The curtain and the battle's banner pass before the buttons take taps.
        frames(240);
        if (isShown("frame_gwar.bt_speedup_no")) tap("frame_gwar.bt_speedup_no");
        EXPECT_TRUE(FRAME_gwar::testSpeedup);
        EXPECT_TRUE(isShown("frame_gwar.bt_speedup_yes"));
        shot("guild_war_replay_playing");
        for (int i = 0; i < 2000 && topPopUp() != "frame_gwar_result"; ++i) frames(30);
        settle();
    }

    /// The panel stands whole within the view, and leaves the bar's buttons under it free to tap.
    void expectPanelClear() {
        const engine::Rect panel = find(kPanel + ".bg")->getScreenBox();
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.width, engine::Director::viewSize().width);
        for (const std::string button : {"bt_emoji", "bt_union", "bt_paygift", "bt_team", "bt_pet", "flag_maruka"}) {
            const auto node = find("frame_dungeon.bottomUI." + button);
            if (!node->isShown()) continue;
            const engine::Rect box = node->getScreenBox();
            const bool apart = box.x >= panel.x + panel.width || panel.x >= box.x + box.width ||
                               box.y >= panel.y + panel.height || panel.y >= box.y + box.height;
            EXPECT_TRUE(apart) << button;
        }
    }

    /// Of the ring and its state panel, only the buttons stand outside the panel's frame: its shade and all it shows
    /// lie within it.
    void expectNothingBeyondThePanel() {
        const engine::Rect frame = find(kPanel + ".bg")->getScreenBox();
        const auto inside = [&](const engine::Rect& box) {
            return box.x >= frame.x - 1 && box.right() <= frame.right() + 1 && box.y >= frame.y - 1 &&
                   box.top() <= frame.top() + 1;
        };
        for (const std::string& layout : {kRing, kPanel}) {
            for (const auto& [tag, part] : screen(layout)->getComponentMap()) {
                if (tag.starts_with("button_") || tag.starts_with("shadow_") || !part->isShown()) continue;
                const engine::Rect box = engine::drawnBox(*part);
                EXPECT_TRUE(inside(box)) << layout << "." << tag << " drawn at " << box.x << "," << box.y << " "
                                         << box.width << "x" << box.height << " beyond the panel at " << frame.x << ","
                                         << frame.y << " " << frame.width << "x" << frame.height;
            }
        }
    }

    std::string stat() { return text(kPanel + ".flag_stat"); }
    std::string countdown() { return text(kPanel + ".flag_stat_time"); }
};

TEST_F(GuildWarJourney, TheWarHallEnrolsTheGuildAndItsPanelFollowsTheSeasonToTheNextOne) {
    setNow(moment(RT::UNION_WAR_ENROLL, 0) + 3600);
    foundAndEnterBase();

    // The HUD's war button waits for the enrolment to end before it opens the peak zone.
    tap("frame_dungeon.exitUI.bt_union_war");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"联盟会战报名中，等待开启"});

    walkUpTo(kWarHall);
    ASSERT_TRUE(isShown(kRing + ".button_4"));
    EXPECT_FALSE(isShown(kRing + ".button_3"));
    EXPECT_EQ(text(kRing + ".face[4].flag_name"), "报名");
    EXPECT_EQ(stat(), "报名剩余时间");
    EXPECT_THAT(text(kPanel + ".flag_season"), testing::HasSubstr("未报名"));
    shot("guild_war_ring_enrol");
    tap(kRing + ".button_4");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"报名成功"});
    EXPECT_EQ(text(kRing + ".face[4].flag_name"), "已报名");
    EXPECT_THAT(text(kPanel + ".flag_season"), testing::HasSubstr("已报名"));
    tap(kRing + ".button_4");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"已经报名过"});
    shot("guild_war_ring_enrolled");

    // The panel follows the calendar live, without a new check.
    stepTo(moment(RT::UNION_WAR_ENROLL, 1) + 1);
    EXPECT_EQ(stat(), "第1轮比赛准备时间");
    EXPECT_FALSE(countdown().empty());
    expectPanelClear();
    shot("guild_war_panel_setting");
    stepTo(moment(RT::UNION_WAR_ROUND_1, 0));
    EXPECT_EQ(stat(), "第1轮比赛等待开战");
    stepTo(moment(RT::UNION_WAR_ROUND_1, 1) + 1);
    EXPECT_EQ(stat(), "第1轮比赛");
    EXPECT_EQ(countdown(), "战斗进行中");
    shot("guild_war_panel_fighting");
    stepTo(moment(RT::UNION_WAR_ROUND_1, 2) + 1);
    EXPECT_EQ(stat(), "第2轮比赛准备时间");

    // While round 2 waits for its fight, the peak zone's bracket takes a bet on a match of two guilds.
    stepTo(moment(RT::UNION_WAR_ROUND_2, 0) + 60);
    openTheBracket();
    ASSERT_EQ(topPopUp(), "frame_union_war_zone");
    EXPECT_THAT(text("frame_union_war_zone.flag_zone"), testing::HasSubstr("巅峰赛区"));
    EXPECT_EQ(text("frame_union_war_zone.flag_bet_times"), "剩余预测次数：1");
    shot("guild_war_zone_round2");
    tap("frame_union_war_zone.cell_2_1.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_battle_bet");
    EXPECT_TRUE(isShown("frame_union_battle_bet.bt_bet_1"));
    EXPECT_EQ(text("frame_union_battle_bet.flag_bet_times"), "剩余预测次数：1");
    shot("guild_war_bet_open");
    tap("frame_union_battle_bet.bt_bet_2");
    settle();
    EXPECT_FALSE(isShown("frame_union_battle_bet.bt_bet_1"));
    EXPECT_TRUE(isShown("frame_union_battle_bet.already_2"));
    EXPECT_TRUE(isShown("frame_union_battle_bet.already_other_1"));
    EXPECT_EQ(text("frame_union_battle_bet.flag_bet_times"), "剩余预测次数：0");
    shot("guild_war_bet_placed");
    closeAll();

    // A decided first-round match shows its winner.
    walkUpTo(kWarHall);
    tap(kRing + ".button_3");
    settle();
    EXPECT_EQ(text("frame_union_war_zone.flag_bet_times"), "剩余预测次数：0");
    tap("frame_union_war_zone.cell_1_2.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_battle_replay");
    EXPECT_TRUE(showsText("胜利"));
    shot("guild_war_match_decided");
    PopManager::close();
    settle();

    // The guild drawn against the bye won without a battle, which cannot be watched.
    const auto& fights = *server().world().state<proto::unionWarWorld>().zones->front().fights;
    const auto bye = std::ranges::find_if(
        fights, [](const auto& fight) { return fight.round == 1 && (fight.union_id_A <= 0 || fight.union_id_B <= 0); });
    ASSERT_NE(bye, fights.end());
    tap(fmt::format("frame_union_war_zone.cell_1_{}.bg", *bye->cell));
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_battle_replay");
    EXPECT_TRUE(isShown("frame_union_battle_replay.bt_replay_disabled"));
    shot("guild_war_match_bye");
    tap("frame_union_battle_replay.bt_replay_disabled");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"轮空战斗无法回看"});
    closeAll();

    // Once the rounds are over the season waits for its end: the bracket treats the final as current.
    stepTo(moment(RT::UNION_WAR_ROUND_5, 2) + 1);
    EXPECT_EQ(stat(), "赛季结束倒计时");
    closeAll();
    tap("frame_dungeon.exitUI.bt_union_war");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_war_zone");
    EXPECT_EQ(text("frame_union_war_zone.flag_zone"), "巅峰赛区 · 决赛");
    closeAll();
    reopenRing();
    EXPECT_EQ(text(kRing + ".face[4].flag_name"), "报名");
    EXPECT_TRUE(isShown(kRing + ".button_3"));
    EXPECT_THAT(text(kPanel + ".flag_season"), testing::Not(testing::HasSubstr("报名")));
    shot("guild_war_ring_waiting_end");
    // Past the enrolment, the enrol face is drawn greyed, against the zone's face beside it.
    const auto rim = [this](const std::string& face) {
        const engine::Rect box = find(kRing + face)->getScreenBox();
        return engine::Vec2{box.center().x + 8, box.y + box.height * 0.88};
    };
    const engine::Color open = pixel(rim(".face[3]"));
    ASSERT_GT(open.r, 160);
    EXPECT_TRUE(showsColor(rim(".face[4]"), {open.r * 140 / 255, open.g * 140 / 255, open.b * 140 / 255}, 6));
    tap(kRing + ".button_3");
    settle();
    EXPECT_THAT(text("frame_union_war_zone.flag_zone"), testing::HasSubstr("决赛"));
    EXPECT_NE(text("frame_union_war_zone.flag_name_win"), "等待开战");
    shot("guild_war_zone_final");
    tap("frame_union_war_zone.final.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_battle_replay");
    shot("guild_war_match_final");

    // The final's replay plays on the guild-war scene at triple speed and ends on the server's winner; a retry plays
    // the same fight again, and the result's close returns to the base.
    const proto::unionWarFight final = server().world().state<proto::unionWarWorld>().zones->front().fights->back();
    ASSERT_EQ(final.round, 5);
    const int serverWinner = final.who_is_win == final.side_a->union_info->union_id ? 1 : 2;
    tap("frame_union_battle_replay.bt_replay");
    playToResult();
    ASSERT_EQ(topPopUp(), "frame_gwar_result");
    EXPECT_EQ(text(fmt::format("frame_gwar_result.flag_win_{}", serverWinner)), "胜利");
    EXPECT_EQ(text(fmt::format("frame_gwar_result.flag_win_{}", 3 - serverWinner)), "失败");
    shot("guild_war_replay_result");
    PopManager::close();
    settle();
    tap("frame_gwar.bt_retry");
    playToResult();
    ASSERT_EQ(topPopUp(), "frame_gwar_result");
    EXPECT_EQ(text(fmt::format("frame_gwar_result.flag_win_{}", serverWinner)), "胜利");
    tap("frame_gwar_result.bt_close");
    awaitParty();
    EXPECT_TRUE(InfoUnion::inMap());

    speak("en");
    reopenRing();
    shot("guild_war_ring_en");
    tap(kRing + ".button_3");
    settle();
    shot("guild_war_zone_final_en");
    tap("frame_union_war_zone.final.bg");
    settle();
    shot("guild_war_match_en");
    closeAll();
    speak("cn");

    // After the season's end the panel counts to next month's enrolment, and the history lists the season.
    stepTo(moment(RT::UNION_WAR_END, 0) + 1);
    reopenRing();
    EXPECT_EQ(stat(), "新赛季开始倒计时");
    EXPECT_FALSE(isShown(kRing + ".button_3"));
    tap(kRing + ".button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_war_history");
    EXPECT_TRUE(showsText("第1赛季"));
    EXPECT_TRUE(showsText("巅峰赛区"));
    shot("guild_war_history");
    closeAll();
    speak("en");
    reopenRing();
    tap(kRing + ".button_2");
    settle();
    shot("guild_war_history_en");
}

TEST_F(GuildWarJourney, AMemberWithoutTheRightToEnrolSeesNoEnrolButton) {
    setNow(moment(RT::UNION_WAR_ENROLL, 0) + 3600);
    standin::Account& leader = server().createAccount("founder");
    leader.state<proto::userInfo>().nickname = "founder";
    standin::Client& founder = server().addRobot(leader);
    account().state<proto::userInfo>().nickname = "Ann";
    standInCamp();
    ASSERT_NE(joinRobotsGuild(*this, founder, "Stonewatch"), 0);
    InfoUnion::enterMap(true);
    awaitParty();

    walkUpTo(kWarHall);
    EXPECT_TRUE(isShown(kRing + ".war_info"));
    EXPECT_FALSE(isShown(kRing + ".button_4"));
    EXPECT_FALSE(isShown(kRing + ".button_3"));
    shot("guild_war_ring_member");
}

// The developer's battle tests in real mode take each army from a side of a battle the server has fought: a series of
// them, and one played in the scene, which names the winner of its own simulation.
TEST_F(GuildWarJourney, TheBattleTestsInRealModeFightTheSidesOfARecordedBattle) {
    setNow(moment(RT::UNION_WAR_ENROLL, 0) + 3600);
    foundAndEnterBase();
    InfoUnion::warEnroll();
    settle();
    stepTo(moment(RT::UNION_WAR_ROUND_1, 1) + 1);
    InfoUnion::warViewZone(std::nullopt);
    settle();
    const auto& fights = *server().world().state<proto::unionWarWorld>().zones->front().fights;
    const auto fought = std::ranges::find_if(fights, [](const proto::unionWarFight& fight) {
        return fight.round == 1 && fight.union_id_A > 0 && fight.union_id_B > 0 && fight.who_is_win != 0;
    });
    ASSERT_NE(fought, fights.end());
    // A copy: the war's state is the stand-in's, and the battles below may change it.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const proto::unionWarFight fight = *fought;
    ASSERT_FALSE(fight.side_a->heros->empty());
    ASSERT_FALSE(fight.side_b->heros->empty());

    // Army 1 is the battle's side B and army 2 its side A.
    const std::string id = std::to_string(*fight.battle_id);
    Cookie::set("POP_gwar_test_team1", Value(id + ",2"), true);
    Cookie::set("POP_gwar_test_team2", Value(id + ",1"), true);
    Cookie::set("POP_gwar_test_num", Value("6"), true);
    Cookie::set("POP_gwar_test_real", Value(true), true);
    POP_gwar_test::open();
    settle();
    EXPECT_TRUE(isShown("pop_gwar_test.real"));
    tap("pop_gwar_test.bt_start");
    settle();
    EXPECT_THAT(text("pop_gwar_test.flag_log"), testing::HasSubstr("测试场次:6 用时:"));
    EXPECT_THAT(text("pop_gwar_test.flag_log"), testing::HasSubstr("胜率:"));
    shot("gwar_test_real_series_cn");

    tap("pop_gwar_test.bt_scene");
    settle();
    const Ref<GwarScene> scene = GwarScene::running();
    ASSERT_TRUE(scene);
    const GwarBattleData& data = GwarScene::data;
    EXPECT_TRUE(data.isTest);
    ASSERT_TRUE(data.union1 && data.union2);
    EXPECT_EQ(data.union1->union_id, fight.side_b->union_info->union_id);
    EXPECT_EQ(data.union2->union_id, fight.side_a->union_info->union_id);
    EXPECT_EQ(data.team1.size(), fight.side_b->heros->size());
    EXPECT_EQ(data.team2.size(), fight.side_a->heros->size());
    EXPECT_EQ(scene->gplay->unitMap.size(), data.team1.size() + data.team2.size());
    playToResult();
    ASSERT_EQ(topPopUp(), "frame_gwar_result");
    const int winner = scene->gcore->winCamp;
    ASSERT_TRUE(winner == 1 || winner == 2);
    EXPECT_EQ(text(fmt::format("frame_gwar_result.flag_win_{}", winner)), "胜利");
    EXPECT_EQ(text(fmt::format("frame_gwar_result.flag_win_{}", 3 - winner)), "失败");
    shot("gwar_test_real_result_cn");
}

}

namespace {

/// A window of another shape than the design's: a square one, and a low wide one.
struct WindowShape {
    int width;
    int height;
    std::string name() const { return std::to_string(width); }
};

class GuildWarJourneyNarrow : public GuildWarJourney, public testing::WithParamInterface<WindowShape> {};

// Before the first round's fight the guild's own match is framed whole, its frame the size of the cell, not a square
// over the two names, and its marker clear of the names; and on a wide view every cell is drawn widened.
TEST_F(GuildWarJourney, TheBracketFramesTheGuildsOwnMatchWholeAndDrawsEachCellAsWideAsItIs) {
    constexpr int kFirstRoundCells = 16;
    constexpr double kEdgeInset = 2;
    constexpr int kEdgeTolerance = 20;
    ASSERT_NO_FATAL_FAILURE(enrolAtTheWarHall());
    stepTo(moment(RT::UNION_WAR_ROUND_1, 0) - 60);
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") speak("en");
        openTheBracket();
        ASSERT_EQ(topPopUp(), "frame_union_war_zone");
        std::string own;
        for (int cell = 1; cell <= kFirstRoundCells && own.empty(); ++cell) {
            const std::string path = fmt::format("frame_union_war_zone.cell_1_{}", cell);
            if (isShown(path + ".bg_self")) own = path;
        }
        ASSERT_FALSE(own.empty()) << "the guild's match is framed";
        const engine::Rect cell = find(own + ".bg")->getScreenBox();
        const engine::Rect frame = find(own + ".bg_self")->getScreenBox();
        EXPECT_NEAR(frame.width, cell.width, 1);
        EXPECT_NEAR(frame.height, cell.height, 1);
        EXPECT_NEAR(frame.center().x, cell.center().x, 1);
        EXPECT_NEAR(frame.center().y, cell.center().y, 1);
        // The marker is drawn above the guild's flag, on which it stands: hiding it changes what shows there.
        for (const int side : {1, 2}) {
            const auto marker = find(fmt::format("{}.self_{}", own, side));
            if (!marker->isVisible()) continue;
            const engine::Vec2 middle = marker->getScreenBox().center();
            const engine::Color shown = pixel(middle);
            marker->setVisible(false);
            frames();
            EXPECT_FALSE(showsColor(middle, shown, kEdgeTolerance)) << "the marker is covered";
            marker->setVisible(true);
            frames();
        }
        shot("guild_war_zone_own_match_" + lang);
        // Wherever the own guild's marker would show, in either half, it shares no pixel with a name written in
        // full, long ones included.
        for (int index = 1; index <= kFirstRoundCells; ++index) {
            const std::string path = fmt::format("frame_union_war_zone.cell_1_{}", index);
            for (const int side : {1, 2}) {
                const engine::Rect marker = find(fmt::format("{}.self_{}", path, side))->getScreenBox();
                for (const auto& name : screen(path)->getLabelsOnFlag(fmt::format("flag_name_{}", side))) {
                    const engine::Rect both = marker.intersection(name->getScreenBox());
                    EXPECT_TRUE(both.width <= 0 || both.height <= 0)
                        << path << " side " << side << ": " << text(fmt::format("{}.flag_name_{}", path, side));
                }
            }
        }
        // A wide view widens the cells, and each is drawn as wide as its names may run: its two edges alike. The
        // left half's cells have their flags on the left, which leaves the right edge bare.
        for (int index = 1; index <= kFirstRoundCells / 2; ++index) {
            const engine::Rect box = find(fmt::format("frame_union_war_zone.cell_1_{}.bg", index))->getScreenBox();
            const double y = box.y + box.height / 2;
            const engine::Color left = pixel({box.x + kEdgeInset, y});
            EXPECT_TRUE(showsColor({box.x + box.width - kEdgeInset, y}, left, kEdgeTolerance)) << "cell " << index;
        }
        closeAll();
    }
}

// The final's cell writes each finalist's name under its own flag, in its own half, at a size that reads and with no
// word cut across its lines, where a long name once shrank to two thirds and stood at the cell's foot.
TEST_F(GuildWarJourney, TheFinalsCellWritesBothNamesReadablyUnderTheirFlags) {
    // A name of two words keeps its size on two lines; a twelve letters' word, the longest a guild may be named
    // with, shrinks to fit its half, to no less than this.
    constexpr double kReadable = 11;
    constexpr double kUnderFlag = 16;
    ASSERT_NO_FATAL_FAILURE(enrolAtTheWarHall());
    stepTo(moment(RT::UNION_WAR_ROUND_5, 2) + 1);
    openTheBracket();
    closeAll();
    const proto::unionWarFight final = server().world().state<proto::unionWarWorld>().zones->front().fights->back();
    ASSERT_EQ(final.round, 5);
    const std::map<std::int64_t, std::string> names{{final.union_id_A, "Moss & Lantern"},
                                                    {final.union_id_B, "Whisperwinds"}};
    for (proto::unionGuild& guild : standin::allGuilds(server())) {
        const auto renamed = names.find(guild.info->union_id);
        if (renamed == names.end()) continue;
        guild.info.edit().union_name = renamed->second;
        guild.info.edit().lang = "en";
    }
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") speak("en");
        openTheBracket();
        ASSERT_EQ(topPopUp(), "frame_union_war_zone");
        const std::string cell = "frame_union_war_zone.final";
        const engine::Rect box = find(cell + ".bg")->getScreenBox();
        for (const int side : {1, 2}) {
            SCOPED_TRACE(fmt::format("{} side {}", lang, side));
            const engine::Rect flag = find(fmt::format("{}.flag_flag_{}", cell, side))->getScreenBox();
            const auto labels = screen(cell)->getLabelsOnFlag(fmt::format("flag_name_{}", side));
            ASSERT_FALSE(labels.empty());
            double left = box.right(), right = box.x, top = box.y, bottom = box.top();
            for (const auto& node : labels) {
                const auto label = node.as<engine::Label>();
                ASSERT_TRUE(label);
                EXPECT_GE(label->getStyle().size, kReadable) << label->getText();
                EXPECT_FALSE(label->cutsAWord()) << label->getText();
                const engine::Rect drawn = node->getScreenBox();
                left = std::min(left, drawn.x);
                right = std::max(right, drawn.right());
                top = std::max(top, drawn.top());
                bottom = std::min(bottom, drawn.y);
            }
            const double half = box.center().x;
            EXPECT_GE(left, side == 1 ? box.x : half);
            EXPECT_LE(right, side == 1 ? half : box.right());
            EXPECT_NEAR((left + right) / 2, flag.center().x, flag.width) << "the name stands under its flag";
            EXPECT_LE(top, flag.y + 1) << "the name is clear of its flag";
            EXPECT_GE(top, flag.y - kUnderFlag) << "the name stands right under its flag";
            EXPECT_GE(bottom, box.y);
        }
        shot("guild_war_zone_final_names_" + lang);
        closeAll();
    }
}

class GuildWarJourneyShapes : public GuildWarJourney, public testing::WithParamInterface<WindowShape> {};

// Every name in the bracket, the longest a guild may take in either script, reads at a size no smaller than the
// final's and with no word cut, inside its own cell: the middle rounds' narrow cells once shrank a long name to 9 px.
TEST_P(GuildWarJourneyShapes, EveryNameInTheBracketReadsWholeInItsCell) {
    constexpr double kReadable = 11;
    const std::string size = GetParam().name();
    setWindowSize(GetParam().width, GetParam().height);
    ASSERT_NO_FATAL_FAILURE(enrolAtTheWarHall());
    stepTo(moment(RT::UNION_WAR_ROUND_5, 2) + 1);
    // Twelve letters or signs, the most a guild's name may hold.
    const std::vector<std::pair<std::string, std::string>> names{{"Whisperwinds", "en"},
                                                                 {"北境斥候北境斥候北境斥候", "cn"},
                                                                 {"Moss & Lantern", "en"},
                                                                 {"灰烬书社灰烬书社灰烬书社", "cn"},
                                                                 {"Crypt Crawlers", "en"}};
    std::size_t next = 0;
    for (proto::unionGuild& guild : standin::allGuilds(server())) {
        const auto& [name, lang] = names[next++ % names.size()];
        guild.info.edit().union_name = name;
        guild.info.edit().lang = lang;
    }
    const std::vector<std::pair<int, int>> rounds{{1, 16}, {2, 8}, {3, 4}, {4, 2}};
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") speak("en");
        openTheBracket();
        ASSERT_EQ(topPopUp(), "frame_union_war_zone");
        std::vector<std::string> cells{"frame_union_war_zone.final"};
        for (const auto& [round, count] : rounds) {
            for (int index = 1; index <= count; ++index) {
                cells.push_back(fmt::format("frame_union_war_zone.cell_{}_{}", round, index));
            }
        }
        int named = 0;
        std::vector<std::string> faults;
        for (const std::string& cell : cells) {
            const engine::Rect box = find(cell + ".bg")->getScreenBox();
            for (const int side : {1, 2}) {
                for (const auto& node : screen(cell)->getLabelsOnFlag(fmt::format("flag_name_{}", side))) {
                    const auto label = node.as<engine::Label>();
                    ASSERT_TRUE(label);
                    ++named;
                    const engine::Rect drawn = node->getScreenBox();
                    const bool inside = drawn.x >= box.x - 1 && drawn.right() <= box.right() + 1 &&
                                        drawn.y >= box.y - 1 && drawn.top() <= box.top() + 1;
                    if (label->getStyle().size < kReadable || label->cutsAWord() || !inside) {
                        faults.push_back(fmt::format("{} side {}: \"{}\" at {} px{}{}", cell, side, label->getText(),
                                                     label->getStyle().size, label->cutsAWord() ? ", a word cut" : "",
                                                     inside ? "" : ", out of its cell"));
                    }
                }
            }
        }
        EXPECT_GE(named, 16) << "the rounds' names are written";
        EXPECT_THAT(faults, testing::IsEmpty()) << lang;
        shot("guild_war_zone_names_" + size + "_" + lang);
        closeAll();
    }
}

// The war hall's ring keeps off its own state panel at the foot of the view, as it keeps off the HUD and the chat
// strip, and still stands by the war hall and over no other building: its buttons once stood over "Guild war · Season
// N", the enrolment's form and the rounds' wider one alike, and "History" reached down onto the chat strip. Its shade
// lies under the panel alone: it once darkened a band across the whole view.
TEST_P(GuildWarJourneyShapes, TheWarHallsRingLeavesItsStatePanelInSight) {
    constexpr double kBesideIt = 120;
    setWindowSize(GetParam().width, GetParam().height);
    ASSERT_NO_FATAL_FAILURE(enrolAtTheWarHall());
    for (const double when : {moment(RT::UNION_WAR_ENROLL, 0) + 7200, moment(RT::UNION_WAR_ROUND_2, 0) + 60}) {
        stepTo(when);
        for (const std::string lang : {"cn", "en"}) {
            speak(lang);
            reopenRing();
            const engine::Rect panel = find(kPanel + ".bg")->getScreenBox();
            const auto ring = find(kRing).as<NAV_base>();
            ASSERT_TRUE(ring);
            const std::vector<engine::Rect> buttons = ring->buttonBoxes();
            ASSERT_GE(buttons.size(), 2U);
            ASSERT_TRUE(isShown("frame_main_bard.bg"));
            const engine::Rect chat = find("frame_main_bard.bg")->getScreenBox();
            for (std::size_t which = 0; which < buttons.size(); ++which) {
                const engine::Rect& button = buttons[which];
                EXPECT_FALSE(testing_geometry::diamondOverlaps(button, panel))
                    << "button " << which + 1 << " at " << button.x << "," << button.y << " over the panel at "
                    << panel.x << "," << panel.y << " " << panel.width << "x" << panel.height << " (" << lang << ")";
                EXPECT_FALSE(testing_geometry::diamondOverlaps(button, chat))
                    << "button " << which + 1 << " at " << button.x << "," << button.y << " over the chat strip at "
                    << chat.x << "," << chat.y << " " << chat.width << "x" << chat.height << " (" << lang << ")";
                EXPECT_GE(button.x, 0);
                EXPECT_LE(button.right(), engine::Director::viewSize().width);
                EXPECT_GE(button.y, 0);
                EXPECT_LE(button.top(), engine::Director::viewSize().height);
            }
            const Ref<Npc> hall = Npc::getInstance(kWarHall);
            ASSERT_TRUE(hall && ring->npc == hall);
            const std::optional<engine::Rect> picture = hall->figureOnScreen(0);
            ASSERT_TRUE(picture);
            EXPECT_LE(testing_geometry::ringApart(buttons, *picture), kBesideIt) << "the ring stands by the war hall";
            for (const Ref<Npc>& other : Npc::all()) {
                if (other == hall || !other->data.isSet("building") || !other->isShown()) continue;
                const std::optional<engine::Rect> figure = other->figureOnScreen(0);
                if (!figure) continue;
                EXPECT_FALSE(std::ranges::any_of(
                    buttons,
                    [&](const engine::Rect& button) { return testing_geometry::diamondOverlaps(button, *figure); }))
                    << "the ring lies over " << other->data.text("name");
            }
            expectPanelClear();
            expectNothingBeyondThePanel();
            shot(fmt::format("guild_war_ring_panel_{}_{}_{}", GetParam().name(),
                             when < moment(RT::UNION_WAR_ENROLL, 1) ? "enrol" : "round", lang));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, GuildWarJourneyShapes,
                         testing::Values(WindowShape{1136, 640}, WindowShape{960, 640}, WindowShape{1422, 640},
                                         WindowShape{1280, 720}, WindowShape{720, 720}),
                         [](const auto& info) { return info.param.name(); });

// A window narrower than the design's shape shows the war hall's ring, the bracket, a match and the history whole.
TEST_P(GuildWarJourneyNarrow, TheWarScreensFitANarrowWindow) {
    const std::string size = GetParam().name();
    setWindowSize(GetParam().width, GetParam().height);
    ASSERT_NO_FATAL_FAILURE(enrolAtTheWarHall());
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"报名成功"});
    stepTo(moment(RT::UNION_WAR_ROUND_2, 0) + 60);
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") speak("en");
        reopenRing();
        // The rank form is the wider one; it stays whole within the view.
        ASSERT_TRUE(find(kPanel).as<UILayout>()->getFlagByTag("flag_rank"));
        expectPanelClear();
        shot("guild_war_ring_" + size + "_" + lang);
        tap(kRing + ".button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_war_zone");
        shot("guild_war_zone_" + size + "_" + lang);
        tap("frame_union_war_zone.cell_2_1.bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_battle_bet");
        shot("guild_war_bet_" + size + "_" + lang);
        closeAll();
    }
    speak("cn");
    stepTo(moment(RT::UNION_WAR_END, 0) + 1);
    for (const std::string lang : {"cn", "en"}) {
        if (lang == "en") speak("en");
        reopenRing();
        tap(kRing + ".button_2");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_war_history");
        shot("guild_war_history_" + size + "_" + lang);
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(, GuildWarJourneyNarrow, testing::Values(WindowShape{720, 720}, WindowShape{960, 640}),
                         [](const auto& info) { return info.param.name(); });

// The panel takes the rank from the server's record as it is: only 1 to 100 are named, and only from the setting of
// the first round to the season's end; a guild the server gives no rank shows the plain form.
TEST_F(GuildWarJourney, ThePanelNamesRanksFromOneToAHundredAndOnlyDuringTheRounds) {
    namespace STEP = InfoUnion::UNION_WAR_STEP;
    standInCamp();
    struct Case {
        int step;
        std::optional<std::int64_t> rank;
        std::optional<std::string> shown;
    };
    const auto check = [&](const Case& test) {
        SCOPED_TRACE(testing::Message() << "step " << test.step << ", rank " << test.rank.value_or(-999));
        server().on<proto::union_war_check_season_enroll>([&](standin::Account&, const auto&, auto& reply) {
            reply.step = test.step;
            reply.season = 3;
            reply.round = 1;
            reply.enroll = 1;
            if (test.rank) reply.self_rank = *test.rank;
        });
        InfoUnion::warCheckSeason();
        settle();
        const auto panel = make<FRAME_union_war_info>();
        scene()->addChild(panel);
        settle();
        EXPECT_EQ(panel->getFlagByTag("flag_rank") != nullptr, test.shown.has_value());
        EXPECT_EQ(panel->ui_title, test.shown ? "frame_union_war_info_rank" : "frame_union_war_info");
        if (test.shown) EXPECT_EQ(text("frame_union_war_info_rank.flag_rank"), *test.shown);
        return panel;
    };
    for (const Case& test : {Case{STEP::ROUND_SETTING, 1, "排名 1"},
                             {STEP::ROUND_FIGHTING, 100, "排名 100"},
                             {STEP::WAR_WATING_END, 101, "排名 100名以外"},
                             {STEP::ROUND_WATING_START, 0, "排名 100名以外"},
                             {STEP::ROUND_SETTING, -7, "排名 100名以外"},
                             {STEP::ROUND_FIGHTING, std::nullopt, std::nullopt},
                             {STEP::ENROLL, 5, std::nullopt},
                             {STEP::WAR_END, 5, std::nullopt}}) {
        const auto panel = check(test);
        if (test.rank == 101) shot("guild_war_panel_rank_beyond");
        panel->removeFromParent();
        settle();
    }
    setLanguage("en");
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    const auto panel = check({STEP::ROUND_SETTING, 2000, "Rank 100+"});
    EXPECT_TRUE(showsNoChinese());
    shot("guild_war_panel_rank_beyond_en");
}

// Before the first season there is no number to name: the panel shows the countdown to it, and no blanks of a label.
TEST_F(GuildWarJourney, ThePanelBeforeTheFirstSeasonNamesNoSeason) {
    standInCamp();
    server().on<proto::union_war_check_season_enroll>([&](standin::Account&, const auto&, auto& reply) {
        reply.step = InfoUnion::UNION_WAR_STEP::INVALID;
        reply.season = 0;
    });
    InfoUnion::warCheckSeason();
    settle();
    for (const std::string lang : {"cn", "en"}) {
        setLanguage(lang);
        const auto panel = make<FRAME_union_war_info>();
        scene()->addChild(panel);
        settle();
        for (const std::string& shown : visibleTexts()) EXPECT_EQ(shown.find('{'), std::string::npos) << shown;
        EXPECT_THAT(text("frame_union_war_info.flag_stat"), testing::AnyOf("新赛季开始倒计时", "Next season in"));
        shot("guild_war_panel_before_the_first_season_" + lang);
        panel->removeFromParent();
        settle();
    }
}

// What the server sends may name guilds, jobs and buffs that nothing holds, leave records out or count past every
// bound: each war screen still opens and shows the rest.
TEST_F(GuildWarJourney, NonsenseFromTheServerLeavesEveryWarScreenOpenWithWhatIsValid) {
    standInCamp();
    const proto::unionWarUnion known{
        .union_id = 7, .union_icon = proto::unionIcon{1000, 1000, 2000, 2000}, .union_name = "Lamplighters"};

    // The bracket: a round before the first or past the final, a guild without its record, matches of guilds that
    // the zone does not list, more matches than the round has and a final won by a stranger.
    // A zone below 0 has no name: the header names the round alone.
    struct ZoneCase {
        std::int64_t zone;
        std::int64_t round;
        std::string header;
    };
    for (const ZoneCase& test :
         {ZoneCase{0, 0, "巅峰赛区 · 32强"}, {0, 99, "巅峰赛区 · 决赛"}, {0, -4, "巅峰赛区 · 32强"}, {-2, 3, "8强"}}) {
        SCOPED_TRACE(test.round);
        server().on<proto::union_war_view_zone_info>([&](standin::Account&, const auto&, auto& reply) {
            reply.zone_id = test.zone;
            reply.round = test.round;
            reply.union_infos = std::vector<proto::unionWarZoneUnion>{{.union_info = known}, {}};
            reply.round_1_info = std::vector<proto::unionWarMatch>(
                20, {.battle_id = 1, .union_id_A = 7, .union_id_B = 424242, .who_is_win = -9});
            reply.round_5_info =
                std::vector<proto::unionWarMatch>{{.battle_id = 2, .union_id_B = 7, .who_is_win = 555}};
        });
        FRAME_union_war_zone::open(0);
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_war_zone");
        EXPECT_EQ(text("frame_union_war_zone.flag_zone"), test.header);
        EXPECT_EQ(text("frame_union_war_zone.flag_name_win"), "等待开战");
        EXPECT_EQ(text("frame_union_war_zone.cell_1_1.flag_name_1"), "Lamplighters");
        if (test.round == 99) shot("guild_war_bad_zone");
        PopManager::close();
        settle();
    }

    // A match: its round past the last, a winner who fought in neither side, jobs and buffs that no row has, counts
    // below 0 and a side whose guild has an id and nothing else.
    const proto::unionWarBattle match{
        .battle_id = 3,
        .round = 77,
        .who_is_win = 31337,
        .battle_side_a =
            proto::unionWarSide{.union_info = known,
                                .hot_val = -40,
                                .formation = std::vector<proto::unionWarFormation>{{.hero_type = 0, .hero_num = -2},
                                                                                   {.hero_type = 9, .hero_num = 3},
                                                                                   {.hero_type = 2, .hero_num = -5}},
                                .support = std::vector<std::int64_t>{999999, -1}},
        .battle_side_b = proto::unionWarSide{.union_info = proto::unionWarUnion{.union_id = 8}}};
    FRAME_union_battle_info::open(match, {.zone_id = 0}, 3);
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_battle_replay");
    EXPECT_EQ(text("frame_union_battle_replay.union_1.flag_name"), "Lamplighters");
    EXPECT_EQ(text("frame_union_battle_replay.union_1.flag_win"), "失败");
    EXPECT_EQ(text("frame_union_battle_replay.union_1.flag_heat"), "热度 0");
    const auto formation =
        find("frame_union_battle_replay.union_1.flag_formation").as<ListOf<proto::unionWarFormation>>();
    ASSERT_TRUE(formation);
    ASSERT_EQ(formation->getItemCount(), 1) << "only the job that an army holds";
    EXPECT_EQ(formation->getData(1).hero_num, 0);
    EXPECT_EQ(find("frame_union_battle_replay.union_1.flag_buff").as<List>()->getItemCount(), 0);
    shot("guild_war_bad_match");
    PopManager::close();
    settle();

    // The history: a season below 0, a zone that no draw makes, and more won rounds than a season has. Fewer than none
    // is a season that ended in its first round.
    server().on<proto::union_war_history>([](standin::Account&, const auto&, auto& reply) {
        reply.records = std::vector<proto::unionWarHistory>{
            {.season_id = -1, .zone_id = -2, .win_round = 99}, {.season_id = 2, .zone_id = 1, .win_round = 6},
            {.season_id = 2, .zone_id = 1, .win_round = 2},    {.win_round = -5},
            {.season_id = 3, .zone_id = 2, .win_round = -5},   {}};
    });
    FRAME_union_war_history::open();
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_war_history");
    EXPECT_EQ(find("frame_union_war_history.flag_list").as<List>()->getItemCount(), 2)
        << "only the lines that say what can be";
    EXPECT_TRUE(showsText("8强"));
    EXPECT_TRUE(showsText("止步首轮"));
    shot("guild_war_bad_history");
    PopManager::close();
    settle();

    // The season: a step that the calendar does not know, and a round past the last.
    server().on<proto::union_war_check_season_enroll>([](standin::Account&, const auto&, auto& reply) {
        reply.step = 4242;
        reply.season = -3;
        reply.round = 99;
        reply.self_rank = 5;
    });
    InfoUnion::warCheckSeason();
    settle();
    const auto panel = make<FRAME_union_war_info>();
    scene()->addChild(panel);
    settle();
    EXPECT_FALSE(panel->getFlagByTag("flag_rank")) << "no rank outside the rounds";
    EXPECT_FALSE(showsText("第-3赛季"));
    EXPECT_TRUE(showsText("新赛季开始倒计时")) << "a step past the known ones counts to the next season";
    shot("guild_war_bad_season");
}

}
