// The arena's screens played by touch from the camp: the opponents, the ranking, the rules and the replays, the
// daily target, the results and the season's pop-ups.

#include "base/json.h"
#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "driver/row_place.h"
#include "engine/director.h"
#include "model/arena/info_arena.h"
#include "model/building/building_tag.h"
#include "model/chat/online_chat.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/info_dungeon.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/item/item_count.h"
#include "model/shop/goods.h"
#include "model/shop/shop_provider.h"
#include "proto/arena.h"
#include "proto/chat.h"
#include "proto/drop.h"
#include "proto/guide.h"
#include "proto/hero.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/login.h"
#include "ui/labels.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/arena/frame_arena.h"
#include "view/arena/frame_arena_look.h"
#include "view/arena/frame_arena_over.h"
#include "view/arena/frame_arena_prepare.h"
#include "view/arena/frame_arena_replay.h"
#include "view/arena/frame_arena_rule.h"
#include "view/arena/frame_arena_season.h"
#include "view/chat/list_chat.h"
#include "world/battle/war_machine.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>

namespace {

constexpr int kArenaNpc = 10033;
constexpr int kScroll = 620001;
constexpr int kMarketNpc = 10008;
/// A weapon of the codex, which adds 3 attack to every hero once it is held.
constexpr int kLongsword = 211004;

/// Whether a message of the chat is a duel's invitation ("battle") or its report ("replay").
bool isDuel(const Ref<const OnlineChat::Message>& message, const std::string& kind) {
    return OnlineChat::typeOf(*message) ==
           (kind == "battle" ? OnlineChat::TYPE::BATTLE : OnlineChat::TYPE::BATTLE_REPLAY);
}

bool duelShown(const std::string& kind) {
    const auto list = UIManager::findComponent("frame_chat_solo.flag_list").as<LIST_chat>();
    return list && std::ranges::any_of(list->items(), [&](const auto& message) { return isDuel(message, kind); });
}

const ClientProcess::RowTest<LIST_chat::Item> kDuel{"duel", isDuel};
const ClientProcess::Question kDuelShown{"duel-shown",
                                         [](const std::string& kind) { return duelShown(kind) ? "yes" : "no"; }};
const ClientProcess::RowTest<InfoArena::OppRef> kOpponent{
    "opponent",
    [](const InfoArena::OppRef& opponent, const std::string& id) { return std::to_string(*opponent->id) == id; }};
/// The short result of a fight that is open, of either outcome; "no" while there is none.
std::string resultShown(GameFixture& player, const std::string& form) {
    for (const char* end : {"_win_s", "_lose_s"}) {
        const std::string screen = "frame_" + form + end;
        if (player.isShown(screen)) return screen;
    }
    return "no";
}

const ClientProcess::Question kResultShown{"result-shown", resultShown};
const ClientProcess::Question kResultOver{"result-over", [](GameFixture& player, const std::string& form) {
                                              return std::string(resultShown(player, form) == "no" ? "no" : "yes");
                                          }};
const ClientProcess::Question kFightOn{"fight-on", [](const std::string&) { return WarMachine::on() ? "yes" : "no"; }};
/// As long as a fight may last.
constexpr double kLongestFight = 80;

/// Opens the arena's main screen for its building's character, as its ring does.
const ClientProcess::Question kOpenArena{"open-arena", [](GameFixture& player, const std::string&) {
                                             FRAME_arena::open(Npc::getInstance(std::to_string(kArenaNpc)));
                                             player.settle();
                                             return player.topPopUp();
                                         }};

class ArenaJourney : public GameFixture {
protected:
    /// The arena built, and a party that can fight.
    void prepareArena(int level = 10) {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
        hireParty(level);
        standin::reachLayer(account(), level, 1);
        account().state<proto::userInfo>().nickname = "Ada";
    }

    /// The stand-in's clock and the client's move on together, as a device's does with the server's.
    void pass(std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        Time::setServerTime(server().now(), Time::getTimezoneOffset());
    }

    /// Walks to the arena and opens it from its ring.
    void openArena() {
        walkUpTo(kArenaNpc);
        tap("frame_dungeon.nav_arena.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_arena");
    }

    /// From the chat strip, posts a duel and confirms the scroll's spending.
    void postDuel() {
        tap("frame_main_bard.bg");
        settle();
        tap("frame_chat_solo.bt_battle");
        settle();
        ASSERT_EQ(topPopUp(), "pop_notice");
        tap("pop_notice.confirm_pb_1");
        settle();
    }

    std::string duelRow(const std::string& kind) {
        return rowWhere<LIST_chat::Item>("frame_chat_solo.flag_list",
                                         [&](const LIST_chat::Item& message) { return isDuel(message, kind); });
    }

    void playMainScreen(const std::string& suffix);
    /// The choice of forms, a result with rewards, and the short results of replays and duels.
    void playFightPopUps(const std::string& lang);

    /// A team of two in the pre-fight pop-up: no third place nor an empty card for it, and the two cards centred.
    void expectTwoCardsInTheMiddle() {
        EXPECT_FALSE(isShown("frame_arena_prepare.auto_bg_3")) << "a team of two has no third place";
        EXPECT_FALSE(isShown("frame_arena_prepare.hero_3")) << "nor an empty card for it";
        const auto centreOf = [this](const std::string& tag) {
            return find("frame_arena_prepare." + tag).as<UIComponent>()->rect().center().x;
        };
        EXPECT_NEAR((centreOf("hero_1") + centreOf("hero_2")) / 2, centreOf("bg"), 1) << "the two cards are centred";
    }
    /// A season ends on the stand-in's clock, a week after the last settlement.
    void playNewSeason(const std::string& suffix);

    /// Other players on the ladder, each with a team and points below the last one's.
    void fillLadder(int players) {
        for (int n = 1; n <= players; ++n) {
            standin::Account& other = standin::channelAccount(server(), "rival" + std::to_string(n));
            hireParty(other, 5);
            other.state<proto::userInfo>().nickname = "Rival " + std::to_string(n);
            other.state<proto::arenaInfo>().points = 1500 - 40 * n;
        }
    }

    /// The start ranks of the pages asked for so far, in order.
    std::vector<std::int64_t> pagesAsked() {
        std::vector<std::int64_t> starts;
        for (const auto& request : requests<proto::arena_ranking>()) starts.push_back(*request.start_index);
        return starts;
    }

    bool cellShown(int rank) {
        const auto list = find("frame_arena_ranking.flag_list").as<List>();
        const auto cell = list->getCellUI(rank);
        return cell && cell->isVisible() && cell->getOpacity() == 255;
    }

    /// Drags the ranking's list by one screen, up (to later ranks) or down.
    void scrollRanking(bool toLater) {
        const auto list = find("frame_arena_ranking.flag_list");
        const engine::Vec2 middle = centerOf(list);
        const engine::Vec2 step{0, 150};
        drag(toLater ? middle - step : middle + step, toLater ? middle + step : middle - step, 0.4);
        settle();
    }

    void expectOpponentsShowTheirTeams(const std::string& suffix) {
        // Each opponent shows the power of its stored team, not a blank one.
        const auto& opponents = *account().state<proto::arenaPlayer>().opp_list;
        ASSERT_FALSE(opponents.empty());
        // And its heroes have looks of their own rather than one face for every team.
        std::set<std::string> looks;
        for (const proto::arenaOpp& opponent : opponents) {
            const Value snapshot = Json::decode(*opponent.snapshot);
            for (const Value& hero : snapshot["hero"].items()) {
                looks.insert(hero["body"].text() + "/" + hero["hair"].text());
            }
        }
        EXPECT_GT(looks.size(), 2u);
        for (std::size_t place = 0; place < opponents.size(); ++place) {
            const std::int64_t power = Json::decode(*opponents[place].snapshot)["score"].integer(0);
            EXPECT_GT(power, 0) << *opponents[place].name;
            EXPECT_EQ(text(fmt::format("frame_arena.flag_list[{}].flag_score", place + 1)),
                      fmt::format("{} {}", suffix.empty() ? "战力" : "Power", power));
        }
    }

    /// The replays of the last two days, from the arena's ring.
    void playReplayList(const std::string& suffix) {
        const std::int64_t now = server().now();
        auto& replays = server().world().state<proto::arenaReplays>().list.edit();
        replays.push_back({.id = 901,
                           .time = now - 86400,
                           .attacker = account().id(),
                           .attacker_name = "Ada",
                           .defender = 2,
                           .defender_type = InfoArena::kRobot,
                           .defender_name = "Mill",
                           .is_win = 1,
                           .point_change = 30});
        replays.push_back({.id = 902,
                           .time = now - 60,
                           .attacker = account().id(),
                           .attacker_name = "Ada",
                           .defender = 3,
                           .defender_type = InfoArena::kRobot,
                           .defender_name = "Rangers",
                           .is_win = 0,
                           .point_change = -20});
        walkUpTo(kArenaNpc);
        tap("frame_dungeon.nav_arena.button_2");
        settle();
        ASSERT_EQ(topPopUp(), "frame_arena_replay");
        shot("arena_replays" + suffix);
        ASSERT_EQ(find("frame_arena_replay.flag_list").as<List>()->getItemCount(), 4);
        EXPECT_EQ(text("frame_arena_replay.flag_list[1].flag_day"), suffix.empty() ? "今天" : "Today");
        EXPECT_EQ(text("frame_arena_replay.flag_list[3].flag_day"), suffix.empty() ? "昨天" : "Yesterday");
        EXPECT_EQ(text("frame_arena_replay.flag_list[2].flag_point_change"), "-20");
        for (const char* row : {"[2].bg", "[4].bg"}) {
            EXPECT_TRUE(standsInTheMiddle(find("frame_arena_replay.flag_list")->getScreenBox(),
                                          find(std::string("frame_arena_replay.flag_list") + row)->getScreenBox(), 12))
                << row;
        }
        shot("arena_replays" + suffix);
    }
};

void ArenaJourney::playMainScreen(const std::string& suffix) {
    prepareArena();
    standInCamp();
    openArena();
    shot("arena_main" + suffix);
    EXPECT_EQ(requests<proto::arena_opp_list>().size(), 1u);
    expectOpponentsShowTheirTeams(suffix);

    tap("frame_arena.bt_rule");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_rule");
    shot("arena_rule" + suffix);
    tapOutside();
    settle();

    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_ranking");
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    shot("arena_ranking" + suffix);
    tapOutside();
    settle();
    tapOutside();
    settle();

    playReplayList(suffix);
}

TEST_F(ArenaJourney, TheMainScreenShowsTheOpponentsAndLeadsToTheRulesAndTheRanking) {
    playMainScreen("");
}

TEST_F(ArenaJourney, TheRankingLoadsItsPagesAsTheyComeIntoViewAndOpensAPlayersCard) {
    prepareArena();
    account().state<proto::arenaInfo>().points = 1600;
    fillLadder(11);
    standInCamp();
    openArena();
    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    EXPECT_TRUE(showsText("我的排名 1"));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1));
    shot("arena_ranking_top");

    for (int drags = 0; drags < 4; ++drags) scrollRanking(true);
    ASSERT_TRUE(waitUntil([&] { return cellShown(12); }, 2));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1, 6, 11));
    shot("arena_ranking_bottom");

    // Within the minute the pages are kept.
    for (int drags = 0; drags < 4; ++drags) scrollRanking(false);
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1, 6, 11));

    tap(rowWhere<int>("frame_arena_ranking.flag_list", [](int rank) { return rank == 2; }) + ".flag_name");
    settle();
    EXPECT_TRUE(isShown("pop_user_info"));
    shot("arena_ranking_card");
}

/// The ranking shows the player's defence, the team as it stands while it has fought nothing, at the power that the
/// screen's own panel gives that team: the copy that the server keeps carries the owner's codex bonus with it.
TEST_F(ArenaJourney, ThePlayersOwnRowInTheRankingHasThePowerOfTheTeamAtTheTop) {
    prepareArena();
    standin::grantEquip(account(), standin::rollEquip(account(), kLongsword));
    account().state<proto::arenaInfo>().points = 1600;
    fillLadder(2);
    standInCamp();
    openArena();
    const std::string power = text("frame_arena.flag_mini.flag_score");
    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    ASSERT_EQ(text("frame_arena_ranking.flag_list[1].flag_name"), "Ada");
    EXPECT_EQ(text("frame_arena_ranking.flag_list[1].flag_score"), power);
}

TEST_F(ArenaJourney, ARefusedRankingPageStaysHiddenAndIsAskedForAgainOnlyAfterAPause) {
    prepareArena();
    fillLadder(3);
    standInCamp();
    openArena();
    refuseNext<proto::arena_ranking>("arena_rank_deep");
    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    takeToasts();
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1));
    // The cells keep asking the model on every eleventh frame; the model holds the page back for its pause.
    wait(InfoArena::kRankingRetrySeconds - 1);
    EXPECT_FALSE(cellShown(1));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1));
    wait(2); // past the end of the pause
    settle();
    ASSERT_TRUE(waitUntil([&] { return cellShown(1); }, 2));
    EXPECT_THAT(pagesAsked(), testing::ElementsAre(1, 1));
}

TEST_F(ArenaJourney, TheDailyTargetRefreshesPurchasesAndAnOldSeasonsPoints) {
    prepareArena();
    proto::arenaInfo& record = account().state<proto::arenaInfo>();
    record.battle_count = 3;
    record.battle_time = server().now();
    // A list of the season before last, whose player's points have since lost their share.
    proto::arenaPlayer& player = account().state<proto::arenaPlayer>();
    player.season = *record.season;
    player.opp_list = std::vector<proto::arenaOpp>{
        {.type = InfoArena::kPlayer,
         .id = 77,
         .name = "Old",
         .points = 1000,
         .season = *record.season - 2,
         .snapshot = "{}",
         .over = 0},
        {.type = InfoArena::kRobot, .id = 2, .name = "Mill", .points = 1000, .snapshot = "not json", .over = 1}};
    record.refresh_time = server().now() + 30;
    standInCamp();
    openArena();
    const auto opponentRow = [&](int id) {
        return rowWhere<InfoArena::OppRef>("frame_arena.flag_list",
                                           [id](const InfoArena::OppRef& opponent) { return *opponent->id == id; });
    };
    const std::string old = opponentRow(77);
    const std::string mill = opponentRow(2);
    EXPECT_EQ(text(old + ".flag_points"), "积分 640") << "0.8 of the points for each season";
    EXPECT_EQ(text(old + ".flag_division"), "黑铁");
    EXPECT_EQ(text(mill + ".flag_name"), "磨坊守卫") << "a robot goes by its name in the pack";
    EXPECT_TRUE(isShown(mill + ".over"));
    EXPECT_FALSE(isShown(mill + ".bt_start"));
    forgetRequests();
    // The marker stands where the button would.
    tap(mill + ".over");
    settle();
    EXPECT_TRUE(requests<proto::arena_battle_start>().empty()) << "where the fought one's button was, nothing";
    EXPECT_TRUE(requests<proto::arena_look>().empty());

    // A second tap within the second, while the first one's look is on its way, is not taken.
    answerLater<proto::arena_look>(0.5);
    tap(mill + ".flag_name");
    tap(mill + ".flag_name");
    settle();
    EXPECT_EQ(requests<proto::arena_look>().size(), 1u);
    EXPECT_EQ(topPopUp(), "frame_arena_look");
    tap(engine::Vec2{20, 20});
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena");

    // The target of three fights is reached: its reward is claimed once.
    EXPECT_TRUE(isShown("frame_arena.flag_mini.redot"));
    tap("frame_arena.flag_mini.bg_reward_day");
    settle();
    EXPECT_EQ(topPopUp(), "pop_reward");
    EXPECT_TRUE(showsText("获得奖励"));
    shot("arena_daily_reward");
    tapOutside();
    settle();
    EXPECT_EQ(text("frame_arena.flag_mini.flag_reward_day"), "今日已领取");
    EXPECT_FALSE(isShown("frame_arena.flag_mini.redot"));
    tap("frame_arena.flag_mini.bg_reward_day");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("奖励已领取"));

    // The first refresh costs timber and asks nothing; the next costs diamonds and asks first.
    forgetRequests();
    tap("frame_arena.bt_refresh");
    settle();
    ASSERT_EQ(requests<proto::arena_opp_list>().size(), 1u);
    EXPECT_EQ(requests<proto::arena_opp_list>().at(0).is_refresh, 1);
    tap("frame_arena.bt_refresh");
    settle();
    EXPECT_EQ(topPopUp(), "pop_notice");
    shot("arena_refresh_ask");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(requests<proto::arena_opp_list>().size(), 2u);

    tap("frame_arena.bt_buy_count");
    settle();
    EXPECT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_EQ(requests<proto::arena_buy_battle>().size(), 1u);
    EXPECT_EQ(text("frame_arena.flag_battle_count"), "剩余挑战 4/5") << "two bought, three fought, of five";

    // The list runs out while the screen is open: it is fetched again once the countdown passes zero, once a second
    // while the server's answers leave its time in the past, and no more once a push has moved it.
    forgetRequests();
    for (int refused = 0; refused < 3; ++refused) refuseNext<proto::arena_opp_list>("server_error");
    pass(3601);
    wait(4.5); // the time of four or five tries at a second apart
    settle();
    const std::size_t asked = requests<proto::arena_opp_list>().size();
    EXPECT_GE(asked, 4U) << "three refused, and the one that moved the time";
    EXPECT_LE(asked, 5U) << "about once a second";
    EXPECT_EQ(requests<proto::arena_opp_list>().at(0).is_refresh, 0);
    takeToasts();
    wait(3); // three more seconds, each of which would have asked again
    settle();
    EXPECT_EQ(requests<proto::arena_opp_list>().size(), asked) << "the push moved the list's time";
}

TEST_F(ArenaJourney, APlainReconnectKeepsTheOpponentsList) {
    prepareArena();
    standInCamp();
    openArena();
    const std::string first = text("frame_arena.flag_list[1].flag_name");
    tapOutside();
    settle();
    cutLine();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_conn"; }));
    ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
    settle();
    openArena();
    EXPECT_EQ(requests<proto::arena_opp_list>().size(), 1U) << "the kept list is shown again";
    EXPECT_EQ(text("frame_arena.flag_list[1].flag_name"), first);
}

TEST_F(ArenaJourney, AFightFromTheOpponentsListEndsInItsResultAndMarksTheOpponentFought) {
    prepareArena();
    // Two fights fought today: the third reaches the daily target.
    account().state<proto::arenaInfo>().battle_count = 2;
    account().state<proto::arenaInfo>().battle_time = server().now();
    standInCamp();
    openArena();
    const int before = InfoArena::selfPoints();
    // What a win gives besides its points, and what the bag and the purse hold before it.
    std::map<int, std::int64_t> winReward;
    for (const Row& row : CsvParser::getCsvList("arena_battle_reward")) {
        if (row.integer("is_win") != 1) continue;
        for (const ItemCount& item : itemCounts(row, "reward_id_", "reward_num_")) winReward[item.base_id] += item.num;
    }
    ASSERT_FALSE(winReward.empty());
    std::map<int, std::int64_t> heldBefore;
    for (const auto& [id, num] : winReward) heldBefore[id] = InfoItem::getNum(id);

    // The weakest team is the one to beat. A tap beside its button looks at it.
    const auto power = [](const InfoArena::OppRef& opponent) {
        return Json::decode(*opponent->snapshot)["score"].integer(0);
    };
    const InfoArena::OppRef weakest = std::ranges::min(InfoArena::getKeptOppList(), {}, power);
    const std::string row = rowWhere<InfoArena::OppRef>(
        "frame_arena.flag_list", [&](const InfoArena::OppRef& opponent) { return *opponent->id == *weakest->id; });
    tap(row + ".flag_name");
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_look");
    ASSERT_EQ(requests<proto::arena_look>().size(), 1u);
    EXPECT_EQ(*requests<proto::arena_look>()[0].id, *weakest->id);
    shot("arena_look_opponent");
    // Its ring of copy cards turns under a flick, to the opponent's next hero.
    const auto look = find("frame_arena_look").as<FRAME_arena_look>();
    ASSERT_GE(look->cells().size(), 2U);
    const engine::Vec2 front = look->cells()[0]->getScreenBox().center();
    drag(front, front + engine::Vec2{-400, 0}, 0.3);
    ASSERT_TRUE(waitUntil([&] { return look->ring().isAtRest(); }));
    EXPECT_NEAR(look->cells()[1]->getScale(), 1, 1e-9) << "the ring turned by one panel";
    tap(engine::Vec2{20, 20}); // beside every panel, over the map
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena");

    tap(row + ".bt_start");
    ASSERT_TRUE(reachesScene("ArenaScene"));
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_prepare");
    tap("frame_arena_prepare.bt_start");
    EXPECT_EQ(requests<proto::arena_battle_confirm>().size(), 1u);
    ASSERT_TRUE(waitUntil([this] { return !requests<proto::arena_battle_over>().empty(); }, 120));
    // The game's own time: the result waits two seconds after the reply.
    wait(1.5);
    EXPECT_NE(topPopUp().rfind("frame_arena_", 0) == 0 && topPopUp() != "frame_arena_prepare", true)
        << "no result before two seconds have passed";
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_arena_win" || topPopUp() == "frame_arena_lose"; }, 2));
    EXPECT_EQ(topPopUp(), "frame_arena_win") << "the weakest team is beaten";
    const std::string result = topPopUp();
    const int change = InfoArena::selfPoints() - before;
    EXPECT_EQ(text(result + ".flag_points"),
              fmt::format("{} ({}{})", InfoArena::selfPoints(), change >= 0 ? "+" : "", change));
    const std::string division = InfoArena::getDivision(InfoArena::selfPoints(), InfoArena::getMyArea()).text("name");
    EXPECT_EQ(text(result + (isShown(result + ".arrow") ? ".flag_division_2" : ".flag_division")), division);
    // The result shows what the stand-in granted for the win, and the bag and purse hold it already.
    EXPECT_FALSE(isShown(result + ".label_less"));
    EXPECT_EQ(text(result + ".label_reward"), "获得奖励");
    std::map<int, std::int64_t> shown;
    for (const rewardInfo& entry : find(result + ".flag_reward").as<ListOf<rewardInfo>>()->items())
        shown[entry.item().base_id] += entry.item().num;
    EXPECT_EQ(shown, winReward);
    for (const auto& [id, num] : winReward) {
        EXPECT_EQ(InfoItem::getNum(id), heldBefore.at(id) + num) << "item " << id;
        EXPECT_EQ(standin::held(account(), id), InfoItem::getNum(id)) << "item " << id;
    }
    shot("arena_fight_result");
    tap(result + ".bt_exit");
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();

    openArena();
    const std::string fought = rowWhere<InfoArena::OppRef>(
        "frame_arena.flag_list", [&](const InfoArena::OppRef& opponent) { return *opponent->id == *weakest->id; });
    EXPECT_TRUE(isShown(fought + ".over"));
    EXPECT_FALSE(isShown(fought + ".bt_start"));
    shot("arena_after_fight");
    tap("frame_arena.flag_mini.bg_reward_day");
    settle();
    EXPECT_TRUE(showsText("获得奖励"));
}

TEST_F(ArenaJourney, AGameClosedInMidFightIsSettledAsALossAtTheNextCampEntryOnce) {
    prepareArena();
    {
        ClientProcess device(*this, {});
        device.standInCamp();
        ASSERT_EQ(device.ask("open-arena"), "frame_arena");
        const auto& listed = *account().state<proto::arenaPlayer>().opp_list;
        const auto open =
            std::ranges::find_if(listed, [](const proto::arenaOpp& opponent) { return *opponent.over == 0; });
        ASSERT_NE(open, listed.end());
        device.tap(device.rowWhere("frame_arena.flag_list", kOpponent, std::to_string(*open->id)) + ".bt_start");
        ASSERT_TRUE(device.reachesScene("ArenaScene"));
        device.settle();
        device.tap("frame_arena_prepare.bt_start");
        ASSERT_TRUE(device.waitUntil("fight-on"));
    } // the game is closed in the middle of the fight
    EXPECT_TRUE(requests<proto::arena_battle_over>().empty());

    standInCamp();
    settle();
    EXPECT_EQ(requests<proto::arena_battle_over_check>().size(), 1u);
    ASSERT_EQ(topPopUp(), "frame_arena_lose");
    shot("arena_settled_loss");
    tap("frame_arena_lose.bt_exit");
    settle();
    EXPECT_EQ(topPopUp(), "");
    InfoDungeon::enterCamp();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    EXPECT_EQ(requests<proto::arena_battle_over_check>().size(), 1u) << "settled once";
    EXPECT_EQ(topPopUp(), "");
}

/// The result as the player's record stands after the fight, against the points before it.
struct ResultCase {
    std::string name;
    int before;
    int after;
    std::string points;
    bool isRise;
    bool isSameDivision;
};

class ArenaJourneyResult : public ArenaJourney, public testing::WithParamInterface<ResultCase> {};

TEST_P(ArenaJourneyResult, ShowsTheDivisionsAndTheChangeOfPoints) {
    const ResultCase& given = GetParam();
    prepareArena();
    account().state<proto::arenaInfo>().points = given.after;
    standInCamp();
    FRAME_arena_over::open(given.after >= given.before, std::nullopt, given.before);
    settle();
    const std::string screen = given.after >= given.before ? "frame_arena_win" : "frame_arena_lose";
    EXPECT_EQ(text(screen + ".flag_points"), given.points);
    const auto change = this->screen(screen)->getLabelsOnFlag("flag_points").back().as<PlacedLabel>();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->style.color == Style::enableColor, given.isRise);
    EXPECT_EQ(isShown(screen + ".arrow"), !given.isSameDivision);
    EXPECT_EQ(text(screen + (given.isSameDivision ? ".flag_division" : ".flag_division_2")),
              InfoArena::getDivision(given.after, 1).text("name"));
    EXPECT_TRUE(isShown(screen + ".label_less")) << "no rewards were given";
    shot("arena_result_" + given.name);
    tap(screen + ".bt_exit");
    settle();
    EXPECT_EQ(topPopUp(), "") << "without a completion the exit only closes it";
}

INSTANTIATE_TEST_SUITE_P(Cases, ArenaJourneyResult,
                         testing::Values(ResultCase{"unchanged", 1000, 1000, "1000 (+0)", false, true},
                                         ResultCase{"rise", 1000, 1030, "1030 (+30)", true, false},
                                         ResultCase{"drop", 1010, 990, "990 (-20)", false, false}),
                         [](const auto& info) { return info.param.name; });

/// The main screen on a view of one shape: which shape of the player's own panel it takes.
struct WidthCase {
    std::string name;
    int width;
    int height;
    std::string lang;
    std::string mini;
};

class ArenaJourneyWidth : public ArenaJourney, public testing::WithParamInterface<WidthCase> {};

/// The panel keeps the map's character this much room, in the design's units, on any view.
constexpr double kRoomForTheCharacter = 440;

TEST_P(ArenaJourneyWidth, TheMainScreenLeavesTheCharacterRoomAndTakesThePanelThatItsWidthCallsFor) {
    const WidthCase& given = GetParam();
    setViewSize(given.width, given.height);
    if (given.lang == "en") setLanguage("en");
    prepareArena();
    standInCamp();
    openArena();
    shot("arena_main_" + given.name);

    const auto mini = find("frame_arena.flag_mini").as<UILayout>();
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->ui_title, given.mini);
    const engine::Rect panel = find("frame_arena.bg")->getScreenBox();
    const engine::Rect view({}, engine::Director::viewSize());
    const double scale = UIManager::getBigScale();
    EXPECT_EQ(view.intersection(panel), panel);
    EXPECT_GE(panel.x / scale, kRoomForTheCharacter - 1);
    const engine::Rect character = Npc::getInstance(std::to_string(kArenaNpc))->getScreenBox();
    EXPECT_LE(character.x + character.width, panel.x) << "the character stands in the room beside the panel";
    const engine::Rect own = find("frame_arena.flag_mini.bg")->getScreenBox();
    EXPECT_EQ(panel.intersection(own), own);

    const engine::Rect list = find("frame_arena.flag_list")->getScreenBox();
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const std::string cell = fmt::format("frame_arena.flag_list[{}]", row);
        EXPECT_NEAR(find(cell + ".bg")->getScreenBox().width, list.width, 1) << "a cell is as wide as the list";
        const engine::Rect start = find(cell + ".bt_start")->getScreenBox();
        EXPECT_EQ(list.intersection(start), start);
        EXPECT_GT(start.x, find(cell + ".slot_3")->getScreenBox().x + 62 * scale)
            << "the button is right of the heroes";
    }

    // Its controls take real touches where they are drawn.
    tap("frame_arena.flag_mini.bt_ranking");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_ranking");
    tapOutside();
    settle();
    tap("frame_arena.bt_rule");
    settle();
    EXPECT_EQ(topPopUp(), "frame_arena_rule");
    if (given.lang == "en") EXPECT_TRUE(showsNoChinese());
}

INSTANTIATE_TEST_SUITE_P(Views, ArenaJourneyWidth,
                         testing::Values(WidthCase{"1136x640", 1136, 640, "cn", "frame_arena_mini_2"},
                                         WidthCase{"960x640", 960, 640, "cn", "frame_arena_mini_1"},
                                         WidthCase{"1136x640_en", 1136, 640, "en", "frame_arena_mini_2"},
                                         WidthCase{"960x640_en", 960, 640, "en", "frame_arena_mini_1"}),
                         [](const auto& info) { return info.param.name; });

void ArenaJourney::playFightPopUps(const std::string& lang) {
    prepareArena();
    // The second hero fights in two forms, and its entry asks for the second.
    const std::vector<proto::heroInfo> team = standin::teamOf(account());
    patchSheet("hero", std::to_string(*team.at(1).base_id), "is_switch_skill", 1);
    patchSheet("hero", std::to_string(*team.at(1).base_id), "switch_skill_1", 11000);
    patchSheet("hero", std::to_string(*team.at(1).base_id), "switch_skill_2", 13000);
    if (lang == "en") setLanguage("en");
    standInCamp();
    {
        const std::string suffix = lang == "cn" ? "" : "_en";
        std::vector<HeroRef> heroes;
        for (int n = 0; n < 2; ++n) {
            auto hero = make<proto::heroInfo>(team.at(n));
            hero->auto_skill = n == 1 ? 1 : 0;
            heroes.push_back(hero);
        }
        std::vector<bool> started;
        FRAME_arena_prepare::open(heroes, [&started](const auto& choices) { started = choices; });
        settle();
        const auto prepare = find("frame_arena_prepare").as<FRAME_arena_prepare>();
        EXPECT_THAT(prepare->choices(), testing::ElementsAre(true, true)) << "form 2 for the two-form hero";
        EXPECT_EQ(text("frame_arena_prepare.flag_skll_name_2"), lang == "cn" ? "陨火" : "Meteor");
        expectTwoCardsInTheMiddle();
        EXPECT_EQ(text("frame_arena_prepare.flag_hint"),
                  lang == "cn" ? "点击技能可以切换形态" : "Tap a skill to switch its form");
        shot("arena_prepare" + suffix);
        tap("frame_arena_prepare.auto_bg_2");
        tap("frame_arena_prepare.auto_bg_1");
        EXPECT_EQ(takeToasts().size(), 1u) << "a one-form hero always casts by itself";
        EXPECT_EQ(text("frame_arena_prepare.flag_skll_name_2"), lang == "cn" ? "旋风斩" : "Whirlwind");
        tap("frame_arena_prepare.bt_start");
        settle();
        takeToasts(); // no fight is open to confirm
        EXPECT_THAT(started, testing::ElementsAre(true, false));

        FRAME_arena_over::open(true, std::vector<proto::serverReward>{{.type = 2, .item_id = 100100, .item_num = 500}},
                               1000);
        settle();
        EXPECT_FALSE(isShown("frame_arena_win.label_less"));
        shot("arena_result_rewards" + suffix);
        tap("frame_arena_win.bt_exit");
        settle();

        for (const bool isWin : {true, false}) {
            for (const auto form : {FRAME_arena_over_s::OPEN_TYPE::NONE, FRAME_arena_over_s::OPEN_TYPE::CHAT}) {
                FRAME_arena_over_s::open(isWin, {}, form);
                settle();
                shot(topPopUp() + suffix);
                tap(topPopUp() + ".bt_exit");
                settle();
                EXPECT_EQ(topPopUp(), "");
            }
        }
    }
    if (lang == "en") EXPECT_TRUE(showsNoChinese());
}

TEST_F(ArenaJourney, TheOtherPopUpsOfAFight) {
    playFightPopUps("cn");
}

TEST_F(ArenaJourney, TheOtherPopUpsOfAFightInEnglish) {
    playFightPopUps("en");
}

TEST_F(ArenaJourney, TheReplayListGroupsTheFightsByDay) {
    prepareArena();
    standInCamp();
    const double now = Time::now();
    const auto entry = [](std::int64_t id, double time, int isWin, int camp, std::int64_t change) {
        return proto::arenaReplayEntry{.id = id,
                                       .time = static_cast<std::int64_t>(time),
                                       .is_win = isWin,
                                       .camp = camp,
                                       .name = "Rival",
                                       .pointChange = change};
    };
    const auto items = FRAME_arena_replay::itemsOf(
        {entry(3, now, 1, 2, 30), entry(2, now - 600, 0, 1, -20), entry(1, now - 86400, 1, 2, 30)});
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(std::get<int>(items[0]), Time::getToday());
    EXPECT_EQ(std::get<int>(items[3]), Time::getToday() - 1);
}

TEST_F(ArenaJourney, TheRulesListTheAreasDivisionsFromTheTop) {
    const auto ids = [](int area) {
        std::vector<int> shown;
        for (const auto& division : FRAME_arena_rule::divisionsOf(area)) shown.push_back(division.row.id());
        return shown;
    };
    logIn();
    EXPECT_THAT(ids(1), testing::ElementsAre(4, 3, 2, 1));
    EXPECT_THAT(ids(0), testing::ElementsAre(4, 3, 2, 1)) << "no area counts as the first";
    EXPECT_THAT(ids(3), testing::ElementsAre(6, 5, 4, 3, 2, 1));
    EXPECT_EQ(FRAME_arena_rule::divisionsOf(1).back().lowerBound, 0);
}

void ArenaJourney::playNewSeason(const std::string& suffix) {
    prepareArena();
    account().state<proto::arenaInfo>().points = 1500;
    account().state<proto::arenaInfo>().season_battle = 5;
    standInCamp();
    EXPECT_EQ(topPopUp(), "") << "nothing is due yet";
    const int before = InfoArena::selfPoints();

    // The next month begins a season, and a week has passed since the last settlement.
    pass(35 * 86400);
    InfoDungeon::enterCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_season_reward") << "the week's rewards lie over the season";
    EXPECT_TRUE(isShown("frame_arena_season"));
    shot("arena_season_reward" + suffix);
    tap("frame_arena_season_reward.bt_close");
    settle();
    ASSERT_EQ(topPopUp(), "frame_arena_season");
    const std::string points = suffix.empty() ? "积分 {}" : "{} points";
    EXPECT_EQ(text("frame_arena_season.flag_points_1"), fmt::format(fmt::runtime(points), before));
    EXPECT_EQ(text("frame_arena_season.flag_points_2"), fmt::format(fmt::runtime(points), InfoArena::selfPoints()));
    EXPECT_LT(InfoArena::selfPoints(), before) << "a new season keeps a share of the points";
    shot("arena_season" + suffix);
    tap("frame_arena_season.bt_close");
    settle();

    InfoDungeon::enterCamp();
    settle();
    EXPECT_EQ(topPopUp(), "") << "the following entry opens neither";
}

TEST_F(ArenaJourney, AWeekOfTooFewFightsIsSettledWithoutAnEmptyRewardPopUp) {
    /// A Wednesday in the middle of a month, on the server's clock: a week on is still in the same season.
    constexpr std::int64_t kMidJanuary = 1799812800;
    server().setTime(kMidJanuary);
    prepareArena();
    standInCamp();
    EXPECT_EQ(topPopUp(), "") << "nothing is due yet";
    account().state<proto::arenaInfo>().season_battle = 1;

    pass(7 * 86400);
    forgetRequests();
    InfoDungeon::enterCamp();
    settle();
    EXPECT_EQ(requests<proto::arena_check_season>().size(), 1U) << "the week is settled";
    EXPECT_FALSE(isShown("frame_arena_season_reward"))
        << "one fight of the three that a reward asks for earns nothing to show";
}

TEST_F(ArenaJourney, ANewSeasonOpensItsPopUpAndTheWeeksRewardAboveItOnce) {
    playNewSeason("");
}

TEST_F(ArenaJourney, ANewSeasonInEnglish) {
    setLanguage("en");
    playNewSeason("_en");
}

/// Past the tutorial and into the abyss, so that the camp shows the chat strip; a team of that level.
void prepareForChat(standin::Account& player, const std::string& name, int level) {
    player.state<proto::userInfo>().nickname = name;
    player.state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    GameFixture::hireParty(player, level);
    standin::reachLayer(player, 1, 1);
}

/// Ada plays in English and Bob in Chinese, so that the duel's screens are seen in both.
TEST_F(ArenaJourney, APlayerPostsADuelInChatAnotherFightsAndLikesItAndBothWatchTheReplay) {
    setLanguage("en");
    prepareForChat(account(), "Ada", 1);
    standin::grant(account(), {{kScroll, 1}});
    standInCamp();
    ClientProcess bob(*this, ClientProcess::secondPlayer("bob"));
    prepareForChat(standin::channelAccount(server(), "bob"), "Bob", 30);
    bob.standInCamp();

    postDuel();
    ASSERT_TRUE(duelShown("battle"));
    EXPECT_EQ(standin::held(account(), kScroll), 0);
    shot("arena_duel_posted_en");

    // Ada cannot take up her own duel; Bob can.
    tap(duelRow("battle") + ".bt_battle");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("You cannot take up your own duel"));
    tap("frame_chat_solo.bt_battle");
    EXPECT_THAT(takeToasts(), testing::ElementsAre("You have no Challenge scroll")) << "her one scroll is spent";
    EXPECT_EQ(topPopUp(), "frame_chat_solo");
    bob.tap("frame_main_bard.bg");
    bob.settle();
    bob.tap("frame_chat_solo.bt_battle");
    EXPECT_EQ(bob.takeToasts(), "战书不足") << "without a scroll, no question";
    EXPECT_EQ(bob.topPopUp(), "frame_chat_solo");
    ASSERT_TRUE(bob.waitUntil("duel-shown battle"));
    bob.shot("arena_duel_invitation_bob");
    bob.tap(bob.rowWhere("frame_chat_solo.flag_list", kDuel, "battle") + ".bt_battle");
    ASSERT_TRUE(bob.reachesScene("ArenaScene"));
    bob.settle();
    EXPECT_EQ(bob.topPopUp(), "frame_arena_prepare");
    bob.tap("frame_arena_prepare.bt_start");
    ASSERT_TRUE(bob.waitUntil("result-over chat", kLongestFight));
    const std::string result = bob.ask("result-shown chat");
    ASSERT_EQ(result, "frame_chat_win_s") << "a team of thirty beats a team of one";
    bob.shot("arena_duel_result_bob");
    bob.tap(result + ".bt_like");
    ASSERT_TRUE(bob.reachesScene("DungeonScene"));
    EXPECT_EQ(account().state<proto::chatDuelAccount>().likes, 1);
    EXPECT_EQ(requests<proto::chat_battle_over>().size(), 1u) << "the duel was reported once";
    EXPECT_EQ(requests<proto::arena_battle_confirm>().size(), 1u) << "a duel is confirmed as an arena fight is";

    // The report is a message of Bob's that anyone can watch: Ada first.
    ASSERT_TRUE(waitUntil([] { return duelShown("replay"); }, 5));
    shot("arena_duel_report_en");
    tap(duelRow("replay") + ".bt_replay");
    ASSERT_TRUE(reachesScene("ArenaScene"));
    ASSERT_TRUE(waitUntil([this] { return isShown("frame_arena_win_s"); }, kLongestFight))
        << "the replay ends as the fight did, with Bob's win";
    shot("arena_duel_replay_en");
    EXPECT_TRUE(showsNoChinese());
    tap("frame_arena_win_s.bt_exit");
    ASSERT_TRUE(reachesScene("DungeonScene"));

    bob.settle();
    bob.tap("frame_main_bard.bg");
    bob.settle();
    ASSERT_TRUE(bob.waitUntil("duel-shown replay"));
    bob.tap(bob.rowWhere("frame_chat_solo.flag_list", kDuel, "replay") + ".bt_replay");
    ASSERT_TRUE(bob.reachesScene("ArenaScene"));
    ASSERT_TRUE(bob.waitUntil("result-over arena", kLongestFight));
    EXPECT_EQ(bob.ask("result-shown arena"), "frame_arena_win_s");
}

/// A new player has no scroll: the camp's market sells them for coins.
TEST_F(ArenaJourney, AScrollBoughtAtTheMarketPostsADuel) {
    setLanguage("en");
    prepareForChat(account(), "Ada", 1);
    standin::grant(account(), {{GameConfig::coin_item, 1000}});
    standInCamp();
    walkUpTo(kMarketNpc);
    tap("frame_dungeon.nav_market.button_1");
    settle();
    tap(rowWhere<ShopItem>("frame_market.flag_list",
                           [](const ShopItem& entry) {
                               return productOf(CsvParser::getCsvData("shop", entry->shop_id)).base_id == kScroll;
                           }) +
        ".bg");
    settle();
    shot("arena_duel_scroll_bought_en");
    tap("frame_market_buy.bt_buy");
    settle();
    ASSERT_EQ(standin::held(account(), kScroll), 1);
    PopManager::closeAll();
    settle();

    postDuel();
    EXPECT_TRUE(duelShown("battle"));
    EXPECT_EQ(standin::held(account(), kScroll), 0);
}

TEST_F(ArenaJourney, TheMainScreenInEnglish) {
    setLanguage("en");
    playMainScreen("_en");
    EXPECT_TRUE(showsNoChinese());
}

}
