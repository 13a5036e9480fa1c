// The stage activities: a ranked stage chosen, passed and ranked, its ranking scrolled and its reward claimed after the
// end; a trial stage's heroes; a room stage matched, created and joined by code by a second client.

#include "driver/client_process.h"
#include "driver/run_fixture.h"
#include "driver/stage_event.h"
#include "engine/clock.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_stage.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/tower/online_room.h"
#include "model/user/info_user.h"
#include "proto/actv.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/user.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/pop_manager.h"
#include "view/actv/actv_page.h"
#include "view/actv/frame_actv.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>

namespace {

using proto::actvStageRecord;

constexpr int kRace = 201, kTrial = 202, kRoom = 203;
constexpr int kRaceStage = 6001;
constexpr int kDiamonds = 100200;

/// The stage activities of the schedule, begun a day ago and running five more.
void putStageActivities(standin::Server& server) {
    const std::map<int, std::string> titles = {{kRace, "cn:深渊竞速|en:The Abyss Race"},
                                               {kTrial, "cn:执炬人试炼|en:The Torchbearers' Trial"},
                                               {kRoom, "cn:结伴远征|en:Together into the Grove"}};
    for (const auto& [id, title] : titles) putRunningStageEvent(server, id, title);
}

bool isStageTab(const ActvTab& tab, int actvID) {
    return !tab.isMain && tab.type == GameConfig::ACTV_TYPE::stage && tab.data.actv_id == actvID;
}

/// The second client opens the activities window on an activity.
const ClientProcess::Question kOpenActv{"open-actv", [](const std::string& actvID) {
                                            FRAME_actv::open(std::stoi(actvID));
                                            return std::string("yes");
                                        }};
const ClientProcess::RowTest<ActvTab> kStageTab{
    "stage-tab", [](const ActvTab& tab, const std::string& actvID) { return isStageTab(tab, std::stoi(actvID)); }};
// "room-members", which the players' journeys add, tells how many the room holds.

class EventsJourneyStage : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        putStageActivities(server());
    }

    /// The activities window on the activity, and its stage tab.
    void openPage(int actvID) {
        FRAME_actv::open(actvID);
        settle();
        ASSERT_EQ(topPopUp(), "frame_actv");
        tap(rowWhere<ActvTab>("frame_actv.flag_tag_list",
                              [actvID](const ActvTab& tab) { return isStageTab(tab, actvID); }) +
            ".unselected");
        settle();
    }

    /// A part of the stage page in the window.
    static std::string page(const std::string& part) { return "frame_actv.FRAME_actv_stage." + part; }

    /// Walks into every pack of the stage and fights it, by touches, until the stage is passed.
    void beatThePacks() {
        clearLayer();
        settle();
        ASSERT_TRUE(InfoDungeon::isPassed().isPassed);
    }

    void closeTop() {
        PopManager::close();
        settle();
    }
};

constexpr const char* kRanking = "frame_actv_stage_ranking";

TEST_F(EventsJourneyStage, ARankedStageIsPassedAtAChosenLevelRankedAndPaidAfterTheEnd) {
    account().state<proto::abyssProgress>().abyss_max_level = 40;
    hireVeterans(30);
    standInCamp();
    openPage(kRace);
    EXPECT_EQ(text(page("flag_level_1")), "最高通关难度：--");
    EXPECT_EQ(text(page("flag_level_2")), "当前难度：32（32~45）");
    EXPECT_TRUE(isShown(page("bt_enter2")));
    EXPECT_FALSE(isShown(page("in_final")));
    shot("stage_ranked");

    tap(page("bt_level"));
    settle();
    ASSERT_EQ(topPopUp(), "pop_level_select");
    tap("pop_level_select.confirm_pb");
    settle();
    EXPECT_TRUE(requests<proto::actv_stage_set_level>().empty()) << "the level that is already current";
    tap(page("bt_level"));
    settle();
    tap("pop_level_select.bt_add");
    tap("pop_level_select.confirm_pb");
    settle();
    EXPECT_EQ(text(page("flag_level_2")), "当前难度：33（32~45）") << "the push brings the level";

    awaitMap([this] { tap(page("bt_enter2")); });
    EXPECT_EQ(InfoDungeon::getLevel(), 33);
    EXPECT_FALSE(InfoActvStage::checkNewRecord(kRaceStage)) << "not yet passed";
    beatThePacks();
    EXPECT_TRUE(InfoActvStage::checkNewRecord(kRaceStage));
    EXPECT_THAT(text("frame_dungeon.shrineUI.flag_time_used"), testing::HasSubstr("新纪录"));
    shot("stage_ranked_record");
    bool handedIn = false;
    InfoDungeon::finishStage([&](const auto&) { handedIn = true; });
    settle();
    ASSERT_TRUE(handedIn);
    EXPECT_EQ(InfoActvStage::getData(kRace)->passed_level, 33);
    awaitMap([] { InfoDungeon::enterCamp(); });

    // Ten made-up players passed a higher level: the player is 10th.
    openPage(kRace);
    EXPECT_EQ(text(page("flag_level_1")), "最高通关难度：33");
    tap(page("bt_ranking"));
    settle();
    ASSERT_EQ(topPopUp(), kRanking);
    EXPECT_EQ(text(std::string(kRanking) + ".flag_rank"), "10");
    EXPECT_EQ(text(std::string(kRanking) + ".flag_level"), "难度33");
    // A row shows once its page has come, at its next look into the cache.
    ASSERT_TRUE(waitUntil([this] { return isShown(std::string(kRanking) + ".flag_list[1]"); }, 2));
    EXPECT_EQ(text(std::string(kRanking) + ".flag_list[1].flag_name"), "Ysolde");
    EXPECT_EQ(requests<proto::actv_stage_ranking>().size(), 1U) << "only the page in sight";
    settle();
    shot("stage_ranking");
    // Scrolled to its end, the list asks for the pages that come into sight, and their rows fade in.
    drag(find(std::string(kRanking) + ".flag_list"), {0, 600});
    settle();
    drag(find(std::string(kRanking) + ".flag_list"), {0, 600});
    settle();
    ASSERT_TRUE(waitUntil([this] { return isShown(std::string(kRanking) + ".flag_list[14]"); }, 2));
    EXPECT_EQ(requests<proto::actv_stage_ranking>().size(), 3U);
    EXPECT_EQ(text(std::string(kRanking) + ".flag_list[14].flag_name"), "Linnet");
    EXPECT_TRUE(isShown(std::string(kRanking) + ".flag_list[14].flag_name"));
    shot("stage_ranking_scrolled");
    closeTop();
    closeTop();

    // Once the event has ended, the next camp entry claims the 10th place's reward.
    const auto end = InfoActv::getTime(kRace)->etime;
    const double ahead = end + 60 - server().now();
    server().setTime(server().now() + ahead);
    engine::clock::advance(ahead);
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    awaitMap([] { InfoDungeon::enterCamp(); });
    settle();
    EXPECT_EQ(requests<proto::actv_stage_ranking_reward>().size(), 1U);
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 150);
    EXPECT_EQ(InfoActvStage::getData(kRace)->rewarded, 1);
    awaitMap([] { InfoDungeon::enterCamp(); });
    EXPECT_EQ(requests<proto::actv_stage_ranking_reward>().size(), 1U) << "nothing is due any more";
}

TEST_F(EventsJourneyStage, ARankingPageLostWithTheLineIsAskedForAgain) {
    standInCamp();
    openPage(kRace);
    cutBefore<proto::actv_stage_ranking>();
    tap(page("bt_ranking"));
    // The line comes back by itself, under the ranking; the page went down with it, and its answer never comes.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() != "pop_conn" && !isShown("pop_conn.conn_pb"); }, 30));
    settle();
    ASSERT_EQ(topPopUp(), kRanking);
    EXPECT_TRUE(waitUntil([this] { return isShown(std::string(kRanking) + ".flag_list[1]"); }, 2))
        << "the first page is asked for again";
    EXPECT_EQ(requests<proto::actv_stage_ranking>().size(), 2U);
}

TEST_F(EventsJourneyStage, TheFinalPhaseTakesAwayEntryAndCountsDownOnAnOpenPage) {
    standInCamp();
    openPage(kRace);
    ASSERT_TRUE(isShown(page("bt_enter2")));
    // The final phase is the last day: let the clock run into it while the page is open.
    const auto end = InfoActv::getTime(kRace)->etime;
    const double ahead = end - 3600 - Time::now();
    engine::clock::advance(ahead);
    server().setTime(server().now() + ahead);
    frames(2);
    EXPECT_TRUE(isShown(page("in_final")));
    EXPECT_FALSE(isShown(page("bt_enter2")));
    EXPECT_FALSE(isShown(page("bt_level")));
    EXPECT_TRUE(isShown(page("bt_ranking")));
    EXPECT_TRUE(isShown(page("bt_hint")));
    const std::string before = text(page("flag_final_time"));
    wait(2); // the page's own second count
    EXPECT_NE(text(page("flag_final_time")), before);
    shot("stage_ranked_final");
    tap(page("bt_hint"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_actv_stage_rule");
    EXPECT_EQ(text("frame_actv_stage_rule.flag_list[2].flag_rank"), "第2~3名");
    EXPECT_FALSE(isShown("frame_actv_stage_rule.flag_list[2].flag_reward_3")) << "two rewards only";
    shot("stage_rules");
}

TEST_F(EventsJourneyStage, ABrokenSnapshotShowsEmptyHeroSlots) {
    // Two made-up players whose teams do not read: one not JSON, one whose heroes are not hero records.
    auto& entries = server().world().state<proto::actvStageRankings>().list.edit();
    entries.push_back({.actv_id = kRace,
                       .user_id = 9'000'001,
                       .robot = 1,
                       .level = 58,
                       .level_time = 412,
                       .time = 0,
                       .snapshot = "not json"});
    entries.push_back({.actv_id = kRace,
                       .user_id = 9'000'002,
                       .robot = 2,
                       .level = 57,
                       .level_time = 388,
                       .time = 0,
                       .snapshot = R"({"hero": [7, "x", {"base_id": "nobody"}]})"});
    standInCamp();
    openPage(kRace);
    tap(page("bt_ranking"));
    settle();
    ASSERT_TRUE(waitUntil([this] { return isShown(std::string(kRanking) + ".flag_list[3]"); }, 2));
    for (const int row : {1, 2}) {
        for (const int slot : {1, 2, 3}) {
            const auto node = find(fmt::format("{}.flag_list[{}].slot_{}", kRanking, row, slot));
            ASSERT_TRUE(node);
            EXPECT_EQ(node->getOpacity(), 100) << "row " << row << " slot " << slot;
        }
    }
    EXPECT_EQ(find(fmt::format("{}.flag_list[3].slot_1", kRanking))->getOpacity(), 255) << "a readable team";
    shot("stage_ranking_broken");
}

/// The ranking pop-up asks for the world's ranking; asked for the area's, the server counts only those who play on the
/// player's server, and the player's rank among them.
TEST_F(EventsJourneyStage, TheAreasRankingHoldsOnlyThoseOfThePlayersServer) {
    // A player of the other server passed the stage, third of the world.
    standin::Account& other = standin::channelAccount(server(), "bob");
    other.state<proto::userInfo>().server_id = 2;
    other.state<proto::userInfo>().nickname = "Bob";
    server().world().state<proto::actvStageRankings>().list.edit().push_back(
        {.actv_id = kRace, .user_id = other.id(), .level = 56, .level_time = 300, .time = 0});
    standInCamp();
    const auto start = [this](bool isArea) {
        bool started = false;
        InfoActvStage::startRanking(kRace, isArea, [&] { started = true; });
        settle();
        ASSERT_TRUE(started);
    };
    const auto nameAt = [this](int rank, bool isArea) -> std::string {
        if (!InfoActvStage::getRankingData(kRace, rank, isArea)) settle();
        const auto row = InfoActvStage::getRankingData(kRace, rank, isArea);
        return row ? std::string(*row->row.name) : std::string("none");
    };
    start(true);
    EXPECT_EQ(InfoActvStage::getRankingAmount(kRace), 9) << "the made-up players of server 1";
    EXPECT_EQ(nameAt(2, true), "Maelis") << "Brannoc and the other player play on server 2";
    EXPECT_EQ(nameAt(5, true), "Ilse");

    InfoActvStage::clearRanking(kRace);
    start(false);
    EXPECT_EQ(InfoActvStage::getRankingAmount(kRace), 14) << "both servers, the other player among them";
    EXPECT_EQ(nameAt(2, false), "Brannoc");
    EXPECT_EQ(nameAt(3, false), "Bob");
    EXPECT_EQ(requests<proto::actv_stage_ranking_start>().back().is_area, 0);
}

TEST_F(EventsJourneyStage, ATrialStageShowsEachHerosRewardAndDot) {
    setLanguage("en");
    account().state<proto::actvStageRecords>().list.edit().push_back(
        {.actv_id = kTrial, .current = 6002, .sp_reward_record = 0});
    standInCamp();
    openPage(kTrial);
    EXPECT_TRUE(isShown(page("sp[1].selected")));
    EXPECT_TRUE(isShown(page("sp[1].redot")));
    EXPECT_TRUE(isShown(page("sp[2].redot")));
    EXPECT_EQ(text(page("flag_name")), "Sui");
    shot("stage_trial_en");
    tap(page("sp[2].bg"));
    settle();
    EXPECT_EQ(text(page("flag_name")), "Ren");
    EXPECT_FALSE(isShown(page("label_reward_already")));
    EXPECT_EQ(InfoActvStage::countRedot(kTrial), 2);

    // The second hero's reward comes by push: its dot goes and the page keeps it selected.
    push(proto::actv_stage_sync{.list = std::vector{actvStageRecord{.actv_id = kTrial, .sp_reward_record = 0b10}}});
    settle();
    EXPECT_TRUE(isShown(page("sp[2].selected")));
    EXPECT_FALSE(isShown(page("sp[2].redot")));
    EXPECT_TRUE(isShown(page("label_reward_already")));
    EXPECT_EQ(InfoActvStage::countRedot(kTrial), 1);
    shot("stage_trial_given_en");
    EXPECT_TRUE(showsNoChinese());
}

/// A trial hero's portrait, the torchbearer with her torch, stands within its cell: nothing of it reaches the cell's
/// sides, where a face cut at both sides stood beside a thin piece of the torch at the right edge of each cell.
TEST_F(EventsJourneyStage, ATrialsPortraitsLeaveTheirCellsSidesClear) {
    constexpr double kSide = 4;
    setLanguage("en");
    account().state<proto::actvStageRecords>().list.edit().push_back(
        {.actv_id = kTrial, .current = 6002, .sp_reward_record = 0});
    standInCamp();
    openPage(kTrial);
    for (int cell = 1; cell <= 2; ++cell) {
        SCOPED_TRACE(cell);
        const auto face = find(page(fmt::format("sp[{}]", cell))).as<UILayout>();
        const Ref<engine::Node> portrait = face->getComponentByTag<engine::Node>("pic_mask__pic");
        ASSERT_TRUE(portrait);
        const engine::Rect box = face->getTransformToScreen().bounds(face->flag("pic_mask").rect());
        std::vector<engine::Vec2> sides;
        for (double y = box.y + 0.5; y < box.top(); ++y) {
            for (double x = 0.5; x < kSide; ++x) {
                sides.push_back({box.x + x, y});
                sides.push_back({box.right() - x, y});
            }
        }
        std::vector<engine::Color> shown;
        for (const engine::Vec2 point : sides) shown.push_back(pixel(point));
        if (cell == 1) shot("stage_trial_portraits_en");
        portrait->setVisible(false);
        frames(1);
        int touched = 0;
        std::string first;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (pixel(sides[i]) == shown[i]) continue;
            if (touched++ == 0) first = fmt::format("{:.0f},{:.0f}", sides[i].x, sides[i].y);
        }
        EXPECT_EQ(touched, 0) << "the portrait at " << box.x << "," << box.y << " " << box.width << "x" << box.height
                              << " reaches its sides in " << touched << " pixels, the first at " << first;
        portrait->setVisible(true);
        frames(1);
    }
}

/// The chosen torchbearer joins the party for the trial. The team is full, so its last member stands aside for the run;
/// once the stage is handed in the torchbearer has gone and the member is back in its place.
TEST_F(EventsJourneyStage, TheTrialsHeroJoinsThePartyForTheRun) {
    hireVeterans(30);
    account().state<proto::actvStageRecords>().list.edit().push_back(
        {.actv_id = kTrial, .current = 6002, .sp_reward_record = 0});
    standInCamp();
    const auto idsOf = [](const std::vector<HeroRef>& heroes) {
        std::vector<HeroId> ids;
        for (const HeroRef& hero : heroes) ids.push_back(*hero->id);
        return ids;
    };
    const std::vector<HeroId> before = idsOf(InfoHero::getTeam());
    ASSERT_EQ(before.size(), 3U);
    const std::size_t roster = InfoHero::getAll().size();
    openPage(kTrial);
    awaitMap([this] { tap(page("bt_enter")); });

    const std::vector<HeroRef> team = InfoHero::getTeam();
    ASSERT_EQ(team.size(), 3U);
    EXPECT_EQ(*team[0]->id, before[0]);
    EXPECT_EQ(*team[1]->id, before[1]);
    const HeroRef& torchbearer = team[2];
    EXPECT_THAT(before, testing::Not(testing::Contains(*torchbearer->id))) << "a hero of its own";
    EXPECT_EQ(*torchbearer->base_id, 100060) << "the first trial hero's recipe";
    EXPECT_EQ(*torchbearer->level, 30) << "at the team's level";
    EXPECT_EQ(InfoHero::getAll().size(), roster + 1);
    EXPECT_TRUE(TeamManager::getHeroByID(torchbearer->id)) << "on the map with the party";
    shot("stage_trial_party");

    // The stage played to its end and handed in pays the first hero's reward once.
    const std::int64_t diamonds = standin::held(account(), kDiamonds);
    beatThePacks();
    bool handedIn = false;
    InfoDungeon::finishStage([&](const auto&) { handedIn = true; });
    settle();
    ASSERT_TRUE(handedIn);
    EXPECT_EQ(InfoActvStage::getRecordSp(kTrial, 1), 1);
    EXPECT_EQ(standin::held(account(), kDiamonds), diamonds + 80);
    awaitMap([] { InfoDungeon::enterCamp(); });
    EXPECT_EQ(idsOf(InfoHero::getTeam()), before) << "the member who stood aside is back";
    EXPECT_EQ(InfoHero::getAll().size(), roster);
    EXPECT_FALSE(TeamManager::getHeroByID(torchbearer->id));
}

/// Each trial hero is lent as itself: its own name, job, look and skill.
TEST_F(EventsJourneyStage, EachTrialHeroIsLentAsItself) {
    struct Lent {
        std::string name;
        std::int64_t job = 0;
        std::string hair;
        int skill = 0;
    };
    hireVeterans(30);
    account().state<proto::actvStageRecords>().list.edit().push_back(
        {.actv_id = kTrial, .current = 6002, .sp_reward_record = 0});
    standInCamp();
    const auto lend = [this](int cell) {
        openPage(kTrial);
        tap(page(fmt::format("sp[{}].bg", cell)));
        settle();
        awaitMap([this] { tap(page("bt_enter")); });
        const std::vector<HeroRef> team = InfoHero::getTeam();
        const auto lent = std::ranges::find_if(team, [](const HeroRef& hero) { return InfoHero::isTrueSp(*hero); });
        EXPECT_NE(lent, team.end()) << "trial hero " << cell << " in the party";
        if (lent == team.end()) return Lent{};
        shot(fmt::format("stage_trial_party_{}", cell));
        const Lent seen{InfoHero::getName(**lent), *(*lent)->base_id, *(*lent)->hair, InfoHero::getSkill(**lent)};
        awaitMap([this] {
            tap("frame_dungeon.exitUI.bt_exit");
            settle();
            tap("frame_dungeon_exit.bt_exit");
        });
        return seen;
    };
    const Lent sui = lend(1);
    const Lent ren = lend(2);
    EXPECT_EQ(sui.name, "燧");
    EXPECT_EQ(ren.name, "烬");
    EXPECT_EQ(sui.job, 100060);
    EXPECT_EQ(ren.job, 100070);
    EXPECT_EQ(sui.hair, "hair_sp1");
    EXPECT_EQ(ren.hair, "hair_sp2");
    EXPECT_EQ(sui.skill / 1000, 15);
    EXPECT_EQ(ren.skill / 1000, 16);
}

TEST_F(EventsJourneyStage, ARoomStageIsMatchedCreatedAndJoinedByCode) {
    standin::channelAccount(server(), "bob").state<proto::userInfo>().nickname = "Bob";
    account().state<proto::userInfo>().nickname = "Ann";
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    bob.standInCamp();
    openPage(kRoom);
    shot("stage_room");

    // Both match into the same open room.
    tap(page("bt_match"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_unified_room");
    // Alone, the room says how many it needs and its ready button is dimmed.
    EXPECT_EQ(text("frame_unified_room.flag_need"), "至少需要2人");
    EXPECT_LT(find("frame_unified_room.bt_ready")->getOpacity(), 255);
    ASSERT_EQ(bob.ask(fmt::format("open-actv {}", kRoom)), "yes");
    bob.settle();
    bob.tap(bob.rowWhere("frame_actv.flag_tag_list", kStageTab, std::to_string(kRoom)) + ".unselected");
    bob.settle();
    bob.tap(page("bt_match"));
    bob.settle();
    EXPECT_EQ(bob.topPopUp(), "frame_unified_room");
    settle();
    EXPECT_EQ(OnlineRoom::getList().size(), 2U);
    // Two are enough to get ready; until a countdown runs, the room goes on saying how many it needs.
    EXPECT_EQ(find("frame_unified_room.bt_ready")->getOpacity(), 255);
    EXPECT_EQ(text("frame_unified_room.flag_need"), "至少需要2人");
    shot("stage_room_matched");
    tap("frame_unified_room.bt_exit");
    settle();

    // A private room, joined by its code; a code outside the alphabet sends nothing.
    tap(page("bt_create_room"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_unified_room");
    const std::string shown = text("frame_unified_room.flag_code");
    const std::string code = shown.substr(shown.rfind(' ') + 1);
    bob.tap("frame_unified_room.bt_exit");
    bob.settle();
    forgetRequests();
    bob.tap(page("bt_join_room"));
    bob.settle();
    bob.tap("pop_notice_input.eb_input");
    bob.type("#?");
    bob.tap("pop_notice_input.confirm_pb");
    bob.settle();
    EXPECT_EQ(bob.takeToasts(), "房间不存在");
    EXPECT_TRUE(requests<proto::actv_stage_enter_room>().empty());
    bob.tap(page("bt_join_room"));
    bob.settle();
    bob.tap("pop_notice_input.eb_input");
    bob.type(code);
    bob.tap("pop_notice_input.confirm_pb");
    bob.settle();
    settle();
    EXPECT_EQ(bob.topPopUp(), "frame_unified_room");
    EXPECT_EQ(bob.ask("room-members"), "2");
    EXPECT_EQ(OnlineRoom::getList().size(), 2U);
    shot("stage_room_joined");
    bob.shot("stage_room_joined_bob");
}

/// A stage page's picture covers its place and is cut to it: nothing of it shows above the place, over the window's
/// frame, or below it, against the text.
TEST_F(EventsJourneyStage, APagesPictureIsCutToItsPlace) {
    setLanguage("en");
    account().state<proto::abyssProgress>().abyss_max_level = 40;
    standInCamp();
    for (const int actvID : {kRace, kTrial, kRoom}) {
        SCOPED_TRACE(actvID);
        openPage(actvID);
        const auto stage = find("frame_actv.FRAME_actv_stage").as<UILayout>();
        const auto picture = stage->getComponentByTag<engine::Node>("pic_mask__pic");
        ASSERT_TRUE(picture);
        const engine::Rect place = stage->getTransformToScreen().bounds(stage->flag("pic_mask").rect());
        std::vector<engine::Vec2> beside;
        for (double x = place.x + 10; x < place.right(); x += 40) {
            for (const double dy : {3.0, 12.0}) {
                beside.push_back({x, place.y - dy});
                beside.push_back({x, place.top() + dy});
            }
        }
        std::vector<engine::Color> shown;
        for (const engine::Vec2 point : beside) shown.push_back(pixel(point));
        picture->setVisible(false);
        frames(1);
        for (std::size_t i = 0; i < beside.size(); ++i) {
            EXPECT_EQ(pixel(beside[i]), shown[i]) << "the picture shows at " << beside[i].x << "," << beside[i].y;
        }
        picture->setVisible(true);
        closeTop();
    }
}

/// Every page and pop-up of the stage activities, in each language.
class EventsJourneyStagePages : public EventsJourneyStage, public testing::WithParamInterface<std::string> {
protected:
    void look(const std::string& name) {
        shot(name + "_" + GetParam());
        if (GetParam() == "en") EXPECT_TRUE(showsNoChinese()) << name;
    }
};

TEST_P(EventsJourneyStagePages, EveryPageShows) {
    if (GetParam() == "en") setLanguage("en");
    account().state<proto::abyssProgress>().abyss_max_level = 40;
    standInCamp();
    openPage(kRace);
    look("stage_page_ranked");
    tap(page("bt_hint"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_actv_stage_rule");
    look("stage_page_rules");
    closeTop();
    tap(page("bt_ranking"));
    settle();
    ASSERT_TRUE(waitUntil([this] { return isShown(std::string(kRanking) + ".flag_list[1]"); }, 2));
    settle();
    EXPECT_EQ(text(std::string(kRanking) + ".flag_rank"), GetParam() == "en" ? "Not in the top 20" : "未进入前20名");
    look("stage_page_ranking");
    closeTop();
    closeTop();
    openPage(kTrial);
    look("stage_page_trial");
    closeTop();
    openPage(kRoom);
    look("stage_page_room");
}

INSTANTIATE_TEST_SUITE_P(Languages, EventsJourneyStagePages, testing::Values("cn", "en"));

}
