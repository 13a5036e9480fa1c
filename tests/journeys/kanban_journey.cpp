// The quest board: its quests, targets, points and refreshes, from the ring to the reward.

#include "driver/shaped_journey.h"
#include "driver/story_fixture.h"
#include "engine/director.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/kanban/info_kanban.h"
#include "model/quest/info_quest.h"
#include "proto/quest.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "standin/item.h"
#include "view/dungeon/dungeon_scene.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

namespace {

constexpr int kGold = 100100;
constexpr int kBoard = 10003;
/// The board's first dungeon of quests.
constexpr int kFirstDungeon = 1;

class KanbanJourney : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        global.ignore = true;
    }

    std::int64_t gold() { return standin::held(account(), kGold); }

    void openBoard() {
        walkUpTo(kBoard);
        tap("frame_dungeon.nav_kanban.button_1");
        settle();
    }

    /// The marker of the target that the first quest point reaches.
    static std::string firstTarget() {
        const std::vector<Row> targets = InfoKanban::getQuestTargets();
        const auto first = std::ranges::min_element(targets, {}, [](const Row& row) { return row.integer("point"); });
        return fmt::format("frame_kanban.target[{}]", first - targets.begin() + 1);
    }

    /// The row of the quest that the board offers for that dungeon of the sheet.
    std::string rowOfDungeon(int dungeonID) {
        const std::string name = CsvParser::getCsvData("quest_dungeon", dungeonID).text("name");
        return rowShowing("frame_kanban.flag_list", "flag_dungeon_name", name);
    }
};

TEST_F(KanbanJourney, ABoardQuestIsFinishedAndItsTargetClaimed) {
    standInCamp();
    openBoard();
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "6");
    tap(firstTarget() + ".bg");
    settle();
    EXPECT_TRUE(showsText("看板奖励"));
    tapOutside();
    settle();
    InfoDungeon::enter(InfoDungeon::TYPE::QUEST, {.id = *InfoQuest::getDungeonQuests(kFirstDungeon).at(0)->id},
                       [] { DungeonScene::enterDungeon(); });
    awaitParty();
    clearRun();

    const auto before = gold();
    tap("frame_dungeon.exitUI.bt_quest_finish");
    settle();
    shot("story_quest");
    tap("frame_quest.bt_finish");
    settle();
    EXPECT_EQ(gold(), before + 150);
    tapOutside();
    awaitParty();

    openBoard();
    EXPECT_EQ(text("frame_kanban.flag_actpoint"), "5");
    EXPECT_TRUE(isShown(rowOfDungeon(kFirstDungeon) + ".already"));
    EXPECT_EQ(InfoKanban::countRedot(), 1);
    shot("story_board");
    tap(firstTarget() + ".bg");
    settle();
    EXPECT_TRUE(showsText("获得奖励"));
    EXPECT_EQ(InfoKanban::countRedot(), 0);
}

TEST_F(KanbanJourney, AClaimAnsweredAfterTheBoardHasClosedOpensNoReward) {
    standInCamp();
    account().state<proto::kanbanInfo>().points = 1;
    account().push(proto::kanban_sync{account().state<proto::kanbanInfo>()});
    openBoard();
    constexpr int kFirstTargetsPotion = 300101;
    const auto before = standin::held(account(), kFirstTargetsPotion);
    answerLater<proto::kanban_get_target_reward>(1);
    tap(firstTarget() + ".bg");
    pressKey(engine::Key::Back);
    settle();
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(standin::held(account(), kFirstTargetsPotion), before + 2);
    EXPECT_FALSE(showsText("获得奖励"));
}

TEST_F(KanbanJourney, TheBoardRunsOutOfPointsAndRefreshesAndIsRenewedByTheNextDay) {
    setLanguage("en");
    standInCamp();
    account().state<proto::kanbanInfo>().act_count = 6;
    InfoKanban::clear();
    InfoKanban::sync({});
    EXPECT_FALSE(InfoKanban::getData());
    openBoard();
    tap(rowOfDungeon(kFirstDungeon) + ".bg");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"No action points left"});

    const auto first = InfoQuest::getDungeonQuests(kFirstDungeon).at(0);
    const auto before = gold();
    for (int taps = 0; taps < 3; ++taps) {
        tap("frame_kanban.bt_refresh");
        settle();
    }
    EXPECT_EQ(gold(), before - 400);
    EXPECT_FALSE(InfoQuest::getInfo(first->id));
    EXPECT_EQ(text("frame_kanban.flag_refresh_cost"), "No refreshes left");
    EXPECT_TRUE(showsNoChinese());
    shot("story_board_en");

    account().state<proto::kanbanInfo>().refresh_time = server().now() + 2;
    account().push(proto::kanban_sync{account().state<proto::kanbanInfo>()});
    // The board counts down to its refresh, and then loads itself again.
    EXPECT_TRUE(waitUntil([&] { return text("frame_kanban.flag_actpoint") == "6"; }, 3));
}

class KanbanJourneyShapes : public ShapedJourney<KanbanJourney> {};
INSTANTIATE_TEST_SUITE_P(, KanbanJourneyShapes,
                         testing::Values(Shape{1280, 720}, Shape{1136, 640}, Shape{960, 640}, Shape{720, 720, true}),
                         nameOf);

/// The season card's badge, which the board carries once the tutorial is over, leaves in sight the board, the party and
/// the party's plate, which the board's camera brings to the middle of the map beside the panel, from whichever side
/// the party walked up: it floated by the panel's top left corner, over the heads and the plate of a party that stood
/// up and to the right of the board.
TEST_P(KanbanJourneyShapes, TheSeasonCardsBadgeLeavesTheBoardAndThePartyInSight) {
    constexpr int kFrom = 4;
    if (GetParam().width == 1280) setLanguage("en");
    standInCampPastTheTutorial();
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> board = Npc::getInstance(kBoard);
    ASSERT_TRUE(map && board && board->tile) << "no board in the camp";
    const engine::Size view = engine::Director::viewSize();
    std::vector<std::string> covered;
    int judged = 0;
    const auto judge = [&](const std::string& how) {
        ASSERT_EQ(topPopUp(), "frame_kanban") << how;
        ASSERT_TRUE(isShown("frame_kanban.flag_season_guide.bg")) << "no badge past the tutorial";
        if (++judged == 1) shot("board_badge_" + suffix());
        const engine::Rect badge = boxOf("frame_kanban.flag_season_guide.bg");
        EXPECT_TRUE(badge.x >= 0 && badge.y >= 0 && badge.right() <= view.width && badge.top() <= view.height)
            << how << ": the badge leaves the view";
        const auto overlap = [&](const engine::Rect& box) {
            const engine::Rect common = badge.intersection(box);
            return common.width > 0 && common.height > 0;
        };
        std::vector<std::pair<std::string, engine::Rect>> kept{{"the panel", boxOf("frame_kanban.bg")}};
        if (const auto figure = board->figureOnScreen(0)) kept.emplace_back("the board", *figure);
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (const auto figure = hero->figureOnScreen(0)) kept.emplace_back(hero->getBattleName(), *figure);
        }
        if (const Ref<Player> player = Player::current.lock(); player && player->titleLabel)
            kept.emplace_back("the party's plate", player->titleLabel->getScreenBox());
        for (const auto& [what, box] : kept) {
            if (!overlap(box)) continue;
            if (covered.empty()) shot("board_badge_over_" + suffix());
            covered.push_back(fmt::format("{}: over {}", how, what));
        }
    };
    for (const auto [dx, dy] : waysAround(kFrom)) {
        const Ref<Tile> from = map->getTile(board->tile->x + dx, board->tile->y + dy);
        if (!from || !from->getWalkable()) continue;
        Path way = map->findPath(Player::current->tile, from);
        if (way.empty()) continue;
        Player::current->goPath(std::move(way), true);
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
        settle();
        openBoard();
        judge(fmt::format("walked up from {},{}", dx, dy));
        tap("frame_kanban.close_pb");
        settle();
    }
    EXPECT_GE(judged, 4) << "the sides from which the party walked up to the board";
    EXPECT_THAT(covered, testing::IsEmpty());
}

}

/// Once the quest is done the banner's pointer, "You can return now →", points at the button that hands it in: its
/// arrow level with the button and just left of it, its words clear of the area's name above. It stood 170 px left of
/// the button and below its middle, so that it pointed at the map beside the button.
TEST_P(KanbanJourneyShapes, TheWayBacksPointerPointsAtTheFinishButton) {
    const std::string lang = GetParam().width == 1136 || GetParam().width == 720 ? "cn" : "en";
    setLanguage(lang);
    standInCamp();
    InfoDungeon::enter(InfoDungeon::TYPE::QUEST, {.id = *InfoQuest::getDungeonQuests(kFirstDungeon).at(0)->id},
                       [] { DungeonScene::enterDungeon(); });
    awaitParty();
    // The packs beaten without a pause after the last, which would let the banner come and go.
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        InfoDungeon::finishMonster(pack->index);
        frames(3);
    }
    const std::string pointer = "pop_quest_finish.label_point";
    ASSERT_TRUE(waitUntil([&] { return isShown(pointer); })) << "no pointer to the way back";
    // Before its first swing, as it fades in.
    const engine::Rect words = find(pointer)->getScreenBox();
    const engine::Rect finish = find("frame_dungeon.exitUI.bt_quest_finish")->getScreenBox();
    const double tipY = words.center().y;
    constexpr double kWithin = 8;
    EXPECT_TRUE(tipY > finish.y + kWithin && tipY < finish.top() - kWithin)
        << "the arrow at height " << tipY << ", the button from " << finish.y << " to " << finish.top();
    // It swings 20 px towards the button and back.
    const double gap = finish.x - words.right();
    EXPECT_TRUE(gap >= 20 && gap <= 40) << "the arrow " << gap << " px left of the button";
    const auto name = find("frame_dungeon.shrineUI.flag_map_name");
    if (name && name->isShown()) {
        const engine::Rect common = words.intersection(name->getScreenBox());
        EXPECT_FALSE(common.width > 0 && common.height > 0) << "the pointer over the area's name";
    }
    wait(0.3); // faded in
    shot(fmt::format("quest_finish_pointer_{}_{}", lang, nameOf({GetParam(), 0})));
}
