#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_area.h"
#include "model/abyss/info_abyss_gift.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/info_dungeon.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "proto/guide.h"
#include "proto/order.h"
#include "rules/monster_group.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/ports/hud.h"
#include "runtime/row.h"
#include "runtime/string_util.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/order.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "view/abyss/frame_abyss_reward.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/battle/war_machine.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include <functional>
#include <gmock/gmock.h>
#include <set>
#include <tuple>

using namespace InfoDungeon;

namespace {

constexpr int kCryptKey = 450002;
constexpr int kSpeedup = 450011;
constexpr int kMagnet = 450012;
constexpr int kCrystal = 100300;
constexpr int kArmouryChest = 440002;

class AbyssJourney : public RunFixture {
protected:
    void reach(int layer, int level, int areaOpened) {
        standin::reachLayer(account(), layer, level);
        account().state<proto::abyssRewardInfo>() = {.area_id = areaOpened};
    }

    void look(const std::string& picture) {
        settle();
        shot(picture);
    }
};

TEST_F(AbyssJourney, TheBossGivesTheKeyThatOpensTheNextArea) {
    hireVeterans(40);
    reach(3, 3, 0);
    standInCamp();
    openAbyssMap();
    tap("frame_abyss.flag_boss.bt_boss");
    look("abyss_boss_entry");
    awaitMap([&] { tap("frame_abyss_prepare_boss_only.bt_enter_boss"); });
    clearLayer();
    descend();
    EXPECT_EQ(InfoItem::getNum(kCryptKey), 1);
    EXPECT_GT(InfoAbyssArea::getFirstScore(1), 0);
    awaitMap([] { exit(ExitKind::FromSafeLayer, [] { onLeave(); }); });
    ASSERT_EQ(topPopUp(), "frame_abyss_reward");
    tapOutside();
    settle();

    openAbyssMap();
    look("abyss_key");
    tap("frame_abyss.flag_target.bt_open");
    wait(4); // the picture is of the opening's own animation, four seconds in
    shot("abyss_opening");
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_abyss.bg1"); }));
    settle();
    EXPECT_EQ(InfoAbyssReward::getAreaOpened(), 2);
    EXPECT_EQ(InfoItem::getNum(kCryptKey), 0);
    EXPECT_NO_THROW(rowShowing("frame_abyss.flag_list", "flag_name", "遗忘墓穴")) << "the new area's layers are listed";
    shot("abyss_two_areas");
    EXPECT_EQ(find("frame_abyss.bg")->getScreenBox().y, find("frame_abyss.bg1")->getScreenBox().y)
        << "beside the column of areas the panel ends where the column does";
}

/// The design's shape, a wide one and one narrower than the design's, in a window that keeps the design's shape inside.
const auto kScreenShapes = testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{720, 720, true});

/// The result of a run, at each shape of window: nothing of the run's map or HUD shows through the column of heroes
/// beside its panel. The HUD's "Runes" caption read through the dimmed backdrop beside a hero's share of the damage.
class AbyssJourneyResults : public ShapedJourney<AbyssJourney> {};

INSTANTIATE_TEST_SUITE_P(, AbyssJourneyResults, kScreenShapes, nameOf);

TEST_P(AbyssJourneyResults, NothingUnderTheResultShowsThroughItsColumnOfHeroes) {
    const Shape shape = GetParam();
    setLanguage(shape.width == 1136 ? "en" : "cn");
    hireVeterans(30);
    standInAbyss();
    ASSERT_TRUE(isShown("frame_dungeon.shrineUI.rune_caption"));
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    tap(topPopUp() + ".bt_exit");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) << "on top: " << topPopUp();
    settle();
    Ref<engine::Node> heroes;
    for (const Ref<engine::Node>& child : screen("frame_dungeon_result")->getChildren()) {
        if (const auto layout = child.as<UILayout>(); layout && layout->ui_title == "frame_dungeon_result_hero")
            heroes = layout;
    }
    ASSERT_TRUE(heroes) << "the column of heroes";
    // Inside the column's frame.
    constexpr double kFrame = 24;
    const engine::Rect column = heroes->getScreenBox();
    const engine::Rect inside{column.x + kFrame, column.y + kFrame, column.width - 2 * kFrame,
                              column.height - 2 * kFrame};
    const std::string name = "abyss_result_" + suffix();
    const auto pointsOf = [&](const std::string& picture) {
        shot(picture);
        std::vector<engine::Color> colours;
        for (double y = inside.y; y < inside.top(); y += 2) {
            for (double x = inside.x; x < inside.right(); x += 2) colours.push_back(pixel({x, y}));
        }
        return colours;
    };
    const auto over = pointsOf(name);
    FRAME_dungeon::instance->setVisible(false);
    Map::current->setVisible(false);
    const auto alone = pointsOf(name + "_over_nothing");
    FRAME_dungeon::instance->setVisible(true);
    Map::current->setVisible(true);
    int through = 0;
    for (std::size_t at = 0; at < over.size(); ++at) {
        const engine::Color& one = over[at];
        const engine::Color& other = alone[at];
        through += std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b) > 12;
    }
    EXPECT_EQ(through, 0) << "of " << over.size() << " points of the column, what lies under it shows at " << through;
}

/// The first area has no descent. Its boss pop-up, at each shape of window, holds the boss's half alone, in the middle
/// and with no empty room beside it, and its scores leave out the descent's.
class AbyssJourneyBossAlone : public ShapedJourney<AbyssJourney> {};

INSTANTIATE_TEST_SUITE_P(, AbyssJourneyBossAlone, kScreenShapes, nameOf);

TEST_P(AbyssJourneyBossAlone, ThePopUpOfAnAreaWithoutADescentHoldsItsBossInTheMiddle) {
    const Shape shape = GetParam();
    setLanguage(shape.width == 960 ? "en" : "cn");
    hireVeterans(40);
    reach(3, 3, 0);
    standInCamp();
    openAbyssMap();
    tap("frame_abyss.flag_boss.bt_boss");
    look("abyss_boss_alone_" + suffix());
    const std::string popUp = topPopUp();
    ASSERT_THAT(popUp, testing::StartsWith("frame_abyss_prepare_boss"));
    const auto boxOf = [&](const std::string& tag) { return find(popUp + "." + tag)->getScreenBox(); };

    const engine::Rect window = boxOf("bg");
    engine::Rect boss = boxOf("flag_name_boss");
    for (const char* part : {"stand_mask", "flag_reward_boss", "bt_enter_boss"}) {
        const engine::Rect box = boxOf(part);
        const double left = std::min(boss.x, box.x);
        const double bottom = std::min(boss.y, box.y);
        boss = {left, bottom, std::max(boss.right(), box.right()) - left, std::max(boss.top(), box.top()) - bottom};
    }
    EXPECT_NEAR(boss.center().x, window.center().x, 3) << "the boss's half stands off the middle";
    // The window's own edge and its padding lie beside the half on each side; nothing else.
    EXPECT_LT(boss.x - window.x, boss.width / 3) << "empty room left of the boss";
    EXPECT_LT(window.right() - boss.right(), boss.width / 3) << "empty room right of the boss";
    EXPECT_FALSE(showsText(shape.width == 960 ? "For the descent" : "深潜推荐"));
    const engine::Rect scores = boxOf("flag_scores");
    EXPECT_EQ(window.intersection(scores), scores) << "the scores run out of the window";
    EXPECT_LE(scores.top(), boss.y + 1) << "the scores lie under the boss";
    if (shape.width == 960) EXPECT_TRUE(showsNoChinese());
}

/// A fight moves the leader about; the followers it calls back after a win each take a spot of their own, as at the
/// fight's start, not the leader's last steps, which a long fight heaps on one tile. Each pack of the first layer.
TEST_F(AbyssJourney, AfterEachFightThePartyStandsApart) {
    hireParty(1);
    reach(1, 1, 0);
    standInAbyss(1);
    const Ref<Map> map = Map::current.lock();
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        if (pack->done) continue;
        engage(pack);
        winBattle();
        settle();
        const std::vector<Ref<Hero>> party = TeamManager::getUnits();
        for (std::size_t one = 0; one < party.size(); ++one) {
            if (party[one]->isDead()) continue;
            for (std::size_t other = one + 1; other < party.size(); ++other) {
                if (party[other]->isDead()) continue;
                EXPECT_GE(GeomPlane::distance(party[one]->position(), party[other]->position()), map->ptPerTile / 2)
                    << "after the fight of event " << pack->index << ", " << party[one]->getBattleName()
                    << " stands on " << party[other]->getBattleName();
            }
        }
    }
}

/// The spoils' lesson, which asks the player to walk up to the chest that a beaten pack leaves, waits for the chest to
/// appear: its words once opened as the fight ended, while the chest had still to come out, and it came only once they
/// were closed.
TEST_F(AbyssJourney, TheSpoilsLessonWaitsForTheChestThatTheFightLeaves) {
    constexpr int kSpoilsLesson = 2;
    constexpr double kFightAndItsChest = 150;
    hireParty(1);
    reach(1, 1, 0);
    const InfoGuide::FreeBit bit = InfoGuide::freeBitOf(kSpoilsLesson);
    auto& record = account().state<proto::guideInfo>().free[bit.field];
    record = *record & ~bit.mask;
    standInAbyss(1);
    const auto chests = [] {
        std::vector<Ref<Npc>> found;
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->npcType == Npc::TYPE::RELIC && npc->data.integer("type") == Npc::RELIC_TYPE::TROPHY)
                found.push_back(npc);
        }
        return found;
    };
    // Watched at every frame from the fight's start: the words may come at the frame that the party is free again.
    const auto isOpen = [] { return HintManager::getHintID() == "free_2_1"; };
    bool hasOpened = false;
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        if (InfoDungeon::getEventInfo(pack->index)->fin != 0) continue;
        engage(pack);
        std::vector<Ref<Npc>> unborn;
        const bool opens = waitUntil(
            [&] {
                if (!isOpen()) return false;
                for (const Ref<Npc>& chest : chests()) {
                    if (chest->isHidden()) unborn.push_back(chest);
                }
                return true;
            },
            kFightAndItsChest);
        if (!opens) {
            ASSERT_TRUE(chests().empty())
                << "no lesson for the chest that the fight of event " << pack->index << " left";
            continue;
        }
        hasOpened = true;
        EXPECT_THAT(unborn, testing::IsEmpty())
            << "the lesson opened before the chest of event " << pack->index << " came out";
        settle();
        shot("spoils_lesson");
        break;
    }
    EXPECT_TRUE(hasOpened) << "no fight of the layer left a chest";
}

TEST_F(AbyssJourney, ADescentStartsAtTheChosenLayerWithSpeedupAndAutopick) {
    setLanguage("en");
    setViewSize(960, 640);
    global.ignore = true;
    reach(17, 10, 2);
    standin::grant(account(), {{kSpeedup, 1}, {kMagnet, 3}});
    standInCamp();
    openAbyssMap();
    look("abyss_map_narrow");
    // The letters stand in the gift's row, just right of it.
    const engine::Rect gift = find("frame_abyss.giftUI.bg")->getScreenBox();
    const engine::Rect letters = find("frame_abyss.bt_call")->getScreenBox();
    EXPECT_GT(letters.x, gift.right());
    EXPECT_LT(letters.x, gift.right() + 20);
    EXPECT_TRUE(letters.y < gift.top() && gift.y < letters.top()) << "the letters stand beside the gift";
    tap("frame_abyss.giftUI.bg");
    look("abyss_area_gift");
    tapOutside();
    tap("frame_abyss.flag_boss.bt_boss");
    tap("frame_abyss_prepare_boss.speedup_bg");
    tap("frame_abyss_prepare_boss.autopick_bg");
    look("abyss_autopick");
    tap("frame_autopick.bt_use");
    tap("frame_abyss_prepare_boss.bg_level");
    settle();
    tap("pop_level_select.bt_add");
    tap("pop_level_select.confirm_pb");
    look("abyss_descent");
    EXPECT_TRUE(showsNoChinese());
    EXPECT_FALSE(isShown("frame_abyss_prepare_boss.no_akasa"));
    EXPECT_FALSE(showsText("This area has no descent."));
    awaitMap([&] { tap("frame_abyss_prepare_boss.bt_enter"); });
    EXPECT_EQ(getAbyssLayer(), 14);
    EXPECT_EQ(InfoAbyssArea::getAkasaLevel(2), 5);
    EXPECT_TRUE(isSpeedup());
    EXPECT_TRUE(isAutoPick());
    EXPECT_EQ(InfoItem::getNum(kMagnet), 2);
}

TEST_F(AbyssJourney, NeoBossesAreOpenedInTurnAsTheLevelAllows) {
    global.ignore = true;
    reach(30, 15, 3);
    standin::grant(account(), {{kCrystal, 50}});
    standInCamp();
    openAbyssMap();
    look("abyss_neo_panel");
    tap("frame_abyss.flag_boss_neo.akasa_bg");
    look("abyss_akasa");
    tapOutside();
    tap("frame_abyss.flag_boss_neo.boss_bg");
    const auto bossNamed = [&](const std::string& name) {
        return rowWhere<Row>("frame_abyss_boss_neo.flag_list",
                             [&](const Row& boss) { return boss.text("name") == name; });
    };
    tap(bossNamed("古龙") + ".bg");
    EXPECT_FALSE(isShown("frame_abyss_boss_neo.bt_open")) << "the elder wyrm waits for the first";
    tap(bossNamed("初龙") + ".bg");
    look("abyss_neo_closed");
    tap("frame_abyss_boss_neo.bt_open");
    tap("frame_abyss_boss_neo.descUI.bt_desc");
    look("abyss_neo_opened");
    EXPECT_TRUE(isShown("frame_abyss_boss_neo.bt_enter_boss"));
    EXPECT_EQ(requests<proto::abyss_area_first_average>().size(), 2) << "each average is asked for once";
}

TEST_F(AbyssJourney, AFullMeterBuysOneGiftADayAndThePassPaysOnlyItsFreeSide) {
    reach(4, 4, 0);
    account().state<proto::abyssGiftInfo>().progress = GameConfig::abyss_gift_max;
    standInCamp();
    openAbyssMap();
    tapOutside();
    settle();
    EXPECT_EQ(InfoAbyssGift::countRedot(), 1);
    tap(ringButton(3));
    look("abyss_gift");
    tap(rowWhere<Row>("frame_abyss_gift.flag_list",
                      [](const Row& reward) { return reward.integer("reward_item") == kArmouryChest; }) +
        ".bt_get");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_reward"; }));
    look("abyss_gift_chest");
    tapOutside();
    ASSERT_TRUE(waitUntil([] { return PopManager::count() == 0; }));
    EXPECT_EQ(InfoAbyssGift::getRewardCount(), 1);

    EXPECT_EQ(InfoAbyssPass::countRedot(1), 2);
    InfoAbyssPass::getRewardAll(1);
    settle();
    EXPECT_EQ(InfoAbyssPass::getRecord(2, false), 2);
    EXPECT_EQ(InfoAbyssPass::getRecord(2, true), 0);
    EXPECT_EQ(InfoAbyssPass::countRedot(1), 0);
}

/// The cards' badges beside the map: the month card's safe returns, and below them the season card's drop boost. Each
/// background gives up a line's height for each line that it does not show.
TEST_F(AbyssJourney, TheCardsBadgesTellTheirPerksInBoxesOfTheirLines) {
    const auto badge = [this](const std::string& path) {
        std::vector<std::string> lines;
        for (int n = 1; n <= 3; ++n) {
            const std::string line = text(fmt::format("{}.flag_line_{}", path, n));
            if (!line.empty()) lines.push_back(line);
        }
        return std::pair{lines, screen(path)->component("bg")->height};
    };
    standInCamp();
    openAbyssMap();
    look("abyss_badges");
    EXPECT_EQ(badge("frame_abyss.flag_season_guide"),
              std::pair(std::vector<std::string>{"安全返回", "尚未开通"}, 103.0));
    EXPECT_EQ(badge("frame_abyss.season_guide_2"), std::pair(std::vector<std::string>{"掉落增幅", "尚未开通"}, 103.0));

    proto::orderInfo& cards = account().state<proto::orderInfo>();
    cards.mooncard_day = standin::dayOf(account()) + 29;
    cards.seasoncard_day = standin::dayOf(account()) + 89;
    push(proto::order_sync{cards});
    settle();
    EXPECT_EQ(badge("frame_abyss.flag_season_guide"), std::pair(std::vector<std::string>{"安全返回", "3/3"}, 103.0));
    EXPECT_EQ(badge("frame_abyss.season_guide_2"), std::pair(std::vector<std::string>{"掉落增幅"}, 78.0));

    PopManager::closeAll();
    settle();
    setLanguage("en");
    openAbyssMap();
    look("abyss_badges_active_en");
    EXPECT_TRUE(showsText("Safe returns"));
}

/// An item whose detail names the abyss's ore veins as where it is had is among what the first layer's entry says may
/// be found there, as a vein lies on every layer.
TEST_F(AbyssJourney, TheFirstLayersEntryListsWhatItsOreVeinsYield) {
    standInCamp();
    const std::string oreVeins = "4"; // the source that names them
    std::vector<int> mined;
    for (const Row& item : CsvParser::getCsvList("item")) {
        if (std::ranges::count(StringUtil::split(item.text("acquisition_list"), ","), oreVeins) > 0)
            mined.push_back(item.id());
    }
    ASSERT_FALSE(mined.empty()) << "no item names the veins";
    openAbyssMap();
    tap(rowWhere<InfoDungeon::Entrance>("frame_abyss.flag_list",
                                        [](const InfoDungeon::Entrance& entrance) {
                                            return entrance.csv.integer("layer") == 1 && !entrance.isAkasa;
                                        }) +
        ".bg");
    look("abyss_first_layer_entry");
    ASSERT_EQ(topPopUp(), "frame_abyss_prepare");
    const auto preview = find("frame_abyss_prepare.flag_reward").as<ListOf<rewardInfo>>();
    ASSERT_TRUE(preview);
    std::vector<int> shown;
    for (const rewardInfo& entry : preview->items()) shown.push_back(static_cast<int>(entry.baseId()));
    EXPECT_THAT(shown, testing::IsSupersetOf(mined));
    // Three rows show whole: the third is not cut by the list's foot, nor left to be found by scrolling.
    const engine::Rect list = preview->getScreenBox();
    for (std::size_t index = 1; index <= shown.size(); ++index) {
        const engine::Rect slot =
            find(fmt::format("frame_abyss_prepare.flag_reward[{}].flag_slot", index))->getScreenBox();
        EXPECT_EQ(slot.intersection(list), slot) << "entry " << index << " is cut by the list's edge";
    }
}

TEST_F(AbyssJourney, ALevelRewardOfExperienceAloneIsShown) {
    logIn();
    FRAME_abyss_reward::openMixed({}, 50, {});
    settle();
    EXPECT_EQ(topPopUp(), "frame_abyss_reward");
    EXPECT_TRUE(showsText("经验+50"));
    shot("abyss_reward_exp");
}

/// A chest that the party can reach opens its ring after one tap on its figure, from two tiles off on any open side:
/// whether the tap lands on its tile or on the part of the figure that rises over the tiles behind it, which here are
/// closed, as trees at a clearing's edge are.
TEST_F(AbyssJourney, ATapOnAChestsFigureWalksUpToItAndOpensItsRing) {
    constexpr int kChestClass = 1;
    constexpr std::string_view kTrees = "trees behind the chest";
    global.ignore = true;
    hireParty();
    standInAbyss(1);
    const auto ring = [] { return FRAME_dungeon::instance->npcUI.lock().as<NAV_base>(); };
    const auto tileUnder = [](engine::Vec2 point) { return Map::current->mapToTile(Map::current->screenToMap(point)); };
    int tried = 0;
    int overTrees = 0;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("gather")) {
        const MapPoint center = MapEventManager::getEventCenter(event);
        const Ref<Tile> spot = Map::current->mapToTile(center);
        // Only the ground in sight can be walked on.
        Map::current->scrollTo(center.x, center.y, true);
        Map::current->setFov(center.x, center.y, true, true);
        settle();
        for (const TilePos side : {TilePos{2, 0}, TilePos{0, 2}, TilePos{-2, 0}, TilePos{0, -2}}) {
            // Two open tiles in a line from the chest, so that the way there is short and sure.
            const Ref<Tile> between = Map::current->getTile(spot->x + side.x / 2, spot->y + side.y / 2);
            const Ref<Tile> stand = Map::current->getTile(spot->x + side.x, spot->y + side.y);
            const int level = Player::current->walkLevel;
            if (!stand || !between || !stand->getWalkable(level) || !between->getWalkable(level)) continue;
            for (const double height : {0.2, 0.5, 0.85}) {
                const MapPoint at = Map::current->tileToMap(stand);
                Player::current->draw(at.x, at.y, true);
                Player::current->checkNearNpc();
                Map::current->scrollTo(center.x, center.y, true);
                Map::current->setFov(center.x, center.y, true, true);
                settle();
                const Ref<Npc> chest = Npc::getByEvent(event->index);
                ASSERT_TRUE(chest) << "nothing stands at event " << event->index;
                if (chest->data.integer("class") != kChestClass || !chest->isInteractive()) break;
                ASSERT_TRUE(waitUntil([&] { return !ring(); })) << "a ring is open before the tap";
                const engine::Rect figure = chest->bmp->getScreenBox();
                const engine::Vec2 point{figure.center().x, figure.y + figure.height * height};
                SCOPED_TRACE(fmt::format("event {} from {},{}, at {} of the figure's height", event->index, side.x,
                                         side.y, height));
                const Ref<Tile> behind = tileUnder(point);
                const bool isBehind = behind && behind != chest->tile && behind != stand;
                if (isBehind) behind->setForceWalk(kTrees, level + 1);
                overTrees += isBehind ? 1 : 0;
                tap(point);
                ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
                settle();
                EXPECT_TRUE(ring() && ring()->npc == chest) << "the tap did not lead to the chest's ring";
                if (!(ring() && ring()->npc == chest)) shot(fmt::format("abyss_chest_tap_{}", event->index));
                if (isBehind) behind->removeForceWalk(kTrees);
                ++tried;
            }
        }
    }
    EXPECT_GT(tried, 0) << "no chest on the layer";
    EXPECT_GT(overTrees, 0) << "no tap fell on the ground behind a chest";
}

/// How the party comes onto the map of an entry: down to the layer from the camp, down the stairs of the layer above
/// to a rest, which is no entrance of its own, or through the portal that a pack leaves into its rift.
enum class Way { Down, ByTheStairs, ThroughThePortal };

/// A map of a run, by the layer that it is played on and how the party comes onto it.
struct EntryCase {
    int layer;
    const char* map;
    Way way = Way::Down;
};

/// The party comes onto a layer with its followers on places of their own behind the leader, where on a bare entrance
/// all three stood on the leader's spot and only the leader was seen until its first walk, at a wide and a narrow view.
class AbyssJourneyEntries : public AbyssJourney,
                            public testing::WithParamInterface<std::tuple<EntryCase, engine::Size>> {};

INSTANTIATE_TEST_SUITE_P(, AbyssJourneyEntries,
                         testing::Combine(testing::Values(EntryCase{5, "rest", Way::ByTheStairs}, EntryCase{6, "crypt"},
                                                          EntryCase{1, "rift", Way::ThroughThePortal}),
                                          testing::Values(engine::Size{1136, 640}, engine::Size{960, 640})),
                         [](const auto& info) {
                             const engine::Size& size = std::get<1>(info.param);
                             return fmt::format("{}_{}x{}", std::get<0>(info.param).map, size.width, size.height);
                         });

TEST_P(AbyssJourneyEntries, ThePartyComesOntoTheLayerInALineInSight) {
    const auto& [entry, size] = GetParam();
    const int from = entry.way == Way::ByTheStairs ? entry.layer - 1 : entry.layer;
    setViewSize(size.width, size.height);
    // Every pack of the layer leaves a portal.
    if (entry.way == Way::ThroughThePortal) furnishLayers(10006, "id=1&linefeed;gap=101");
    hireVeterans(30);
    markEveryStoryPlayed();
    reach(from, from, from > 4 ? 1 : 0);
    standInAbyss(from);
    if (entry.way == Way::ByTheStairs) {
        clearLayer();
        descend();
        ASSERT_EQ(InfoDungeon::getAbyssLayer(), entry.layer);
    } else if (entry.way == Way::ThroughThePortal) {
        engage(MapEventManager::getEventByTagOne("monster"));
        winBattle();
        // What the pack leaves rises a moment after the fight, by the map's own clock.
        ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::GAP) != nullptr; })) << "the pack left no portal";
        global.ignore = true;
        // The chest's ring would cover the portal's.
        while (const Ref<Npc> chest = relicOf(RelicType::TROPHY)) {
            chest->openRelic();
            ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; }));
            tap("frame_relic_get.bt_all");
            ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::TROPHY) != chest; }));
        }
        walkUpTo(relicOf(RelicType::GAP));
        awaitMap([&] { tap(ringButton()); });
        ASSERT_EQ(Map::current->mapName, entry.map);
    }
    settle();
    shot(fmt::format("abyss_entry_{}_{}x{}", entry.map, size.width, size.height));
    expectThePartyApartInSight();
}

/// After a fight the camera stands the party where the loot on the ground and the fallen are not under the HUD's
/// panels, at each shape of window.
class AbyssJourneyFraming : public AbyssJourney, public testing::WithParamInterface<engine::Size> {
protected:
    void SetUp() override {
        AbyssJourney::SetUp();
        setViewSize(GetParam().width, GetParam().height);
        standVeteransInAbyss(1);
        engage(MapEventManager::getEventByTagArray("monster").front());
        winBattle();
        settle();
    }

    std::string suffix() const { return fmt::format("{}x{}", GetParam().width, GetParam().height); }

    /// Lays each thing at the middle of a HUD piece, as the view stands with the party in its middle, and lets the
    /// camera frame what the fight left, then does what is given as the view comes back to the party. A hero among
    /// them falls first, as a fight fells one, and lies down.
    void frameWith(const std::vector<std::pair<Ref<ClipOnMap>, std::string>>& laid,
                   const std::function<void()>& asTheViewComesBack = {}) {
        const Ref<Map> map = Map::current.lock();
        const Ref<Player> player = Player::current.lock();
        for (const auto& [thing, under] : laid) {
            if (const auto hero = thing.as<Hero>()) fell(*hero);
        }
        settle();
        map->setFrameShift({});
        map->scrollTo(player->x, player->y);
        for (const auto& [thing, under] : laid) {
            const MapPoint at = map->screenToMap(find(under)->getScreenBox().center());
            thing->draw(at.x, at.y, true);
        }
        MapFraming::frameAfterFight(*map, player->position());
        if (asTheViewComesBack) asTheViewComesBack();
        map->tweenToUnit(player, 1);
        settle();
    }

    /// The runes, the quick slots and the mana bar over them, the buttons at the lower right and the heads at the upper
    /// left.
    std::vector<std::pair<std::string, engine::Rect>> panels() const {
        std::vector<std::pair<std::string, engine::Rect>> found;
        for (const char* path :
             {"frame_dungeon.shrineUI.rune_bg", "frame_dungeon.shrineUI.rune_caption",
              "frame_dungeon.shrineUI.bt_top_map", "frame_dungeon.shrineUI.bt_battle_setup",
              "frame_dungeon.bottomUI.bt_bag", "frame_dungeon.bottomUI.mana_bg", "frame_dungeon.headUI.heroHeads[1]",
              "frame_dungeon.headUI.heroHeads[2]", "frame_dungeon.headUI.heroHeads[3]"}) {
            if (isShown(path)) found.emplace_back(path, find(path)->getScreenBox());
        }
        for (int slot = 1; isShown(fmt::format("frame_dungeon.bottomUI.itemSlots[{}]", slot)); ++slot) {
            const std::string path = fmt::format("frame_dungeon.bottomUI.itemSlots[{}]", slot);
            found.emplace_back(path, find(path)->getScreenBox());
        }
        return found;
    }

    /// Drawn whole in the view, and clear of the panels.
    void expectInSight(const ClipOnMap& thing, const std::string& what) const {
        ASSERT_TRUE(thing.bmp && thing.isShown()) << what << " is not drawn";
        const engine::Rect drawn = thing.bmp->getScreenBox();
        const engine::Size view = engine::Director::viewSize();
        EXPECT_TRUE(drawn.x >= 0 && drawn.y >= 0 && drawn.right() <= view.width && drawn.top() <= view.height)
            << what << " drawn at " << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height
            << " is cut by the view's edge";
        for (const auto& [path, box] : panels()) {
            const engine::Rect both = box.intersection(drawn);
            EXPECT_FALSE(both.width > 0 && both.height > 0)
                << what << " drawn at " << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height
                << " lies under " << path;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, AbyssJourneyFraming,
                         testing::Values(engine::Size{960, 640}, engine::Size{1136, 640}, engine::Size{1280, 720}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

TEST_P(AbyssJourneyFraming, TheLootOfAFightLiesInSight) {
    shot("abyss_after_the_fight_" + suffix());
    const auto loot = ClipOnMap::getUnitList({"dropItem"});
    ASSERT_FALSE(loot.empty());
    for (const auto& drop : loot) expectInSight(*drop, "loot");
}

/// Loot under the runes and a fallen hero under the quick bar, where the panels would cover them had the camera stood
/// the party in the middle: the camera moves the party aside until both show. The hero fell as a fight fells one.
TEST_P(AbyssJourneyFraming, LootAndAFallenHeroUnderThePanelsAreBroughtIntoSight) {
    const auto fallen = TeamManager::getUnit(3);
    const auto drop = ClipOnMap::getUnitList({"dropItem"}).front();
    frameWith({{fallen, "frame_dungeon.bottomUI.itemSlots[2]"}, {drop, "frame_dungeon.shrineUI.rune_bg"}});
    shot("abyss_framed_" + suffix());
    expectInSight(*drop, "the loot");
    expectInSight(*fallen, "the fallen hero");
}

/// Where no view shows them all, a fallen hero, whom the player raises by dragging a feather onto them, counts for
/// more than all the loot of the fight: here every piece lies under the runes, and the hero under Setup, where the
/// corner map above and the buttons beside keep the hero from rising far enough for the loot to come up past the runes.
TEST_P(AbyssJourneyFraming, AFallenHeroComesIntoSightBeforeTheLoot) {
    const auto fallen = TeamManager::getUnit(3);
    std::vector<std::pair<Ref<ClipOnMap>, std::string>> laid{{fallen, "frame_dungeon.shrineUI.bt_battle_setup"}};
    const auto loot = ClipOnMap::getUnitList({"dropItem"});
    ASSERT_GT(loot.size(), 1);
    for (const auto& drop : loot) laid.emplace_back(drop, "frame_dungeon.shrineUI.rune_bg");
    frameWith(laid);
    shot("abyss_framed_fallen_before_loot_" + suffix());
    expectInSight(*fallen, "the fallen hero");
}

/// Loot that lies just below the heroes' panel is drawn whole beside it: the camera once moved the party only until the
/// middle of the loot's spot showed clear, and left the top of its picture under the heads.
TEST_P(AbyssJourneyFraming, LootBelowTheHeadsIsBroughtWholeIntoSight) {
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> player = Player::current.lock();
    map->setFrameShift({});
    map->scrollTo(player->x, player->y);
    const auto loot = ClipOnMap::getUnitList({"dropItem"});
    ASSERT_FALSE(loot.empty());
    const auto& drop = loot.front();
    const engine::Rect heads = find("frame_dungeon.headUI.heroHeads[3]")->getScreenBox();
    const MapPoint belowTheHeads = map->screenToMap({heads.center().x, heads.y - 10});
    drop->draw(belowTheHeads.x, belowTheHeads.y, true);

    MapFraming::frameAfterFight(*map, player->position());
    map->tweenToUnit(player, 1);
    settle();
    shot("abyss_framed_loot_below_the_heads_" + suffix());
    expectInSight(*drop, "the loot");
}

/// A hero who stands where the fight's end left him, under the heads' plates had the camera stood the party in the
/// middle, as the last of a party that trails in from the upper left stands once its followers gather: the camera
/// brings him whole into sight, as it does the leader. It once weighed the leader alone, and left the mage's head and
/// staff under her plate.
TEST_P(AbyssJourneyFraming, AHeroWhoStandsUnderThePlatesIsBroughtIntoSight) {
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> player = Player::current.lock();
    const Ref<Hero> last = TeamManager::getUnit(3);
    ASSERT_NE(last.get(), player.get());
    map->setFrameShift({});
    map->scrollTo(player->x, player->y);
    const engine::Rect plate = find("frame_dungeon.headUI.heroHeads[3]")->getScreenBox();
    const MapPoint under = map->screenToMap({plate.center().x, plate.y});
    last->draw(under.x, under.y, true);

    MapFraming::frameAfterFight(*map, player->position());
    map->tweenToUnit(player, 1);
    settle();
    shot("abyss_framed_hero_under_the_plates_" + suffix());
    expectInSight(*last, "the hero who stands under the plates");
    expectInSight(*player, "the leader");
}

/// The chest that the floor's last pack leaves appears beside the party a moment after the fight has been framed, as
/// the view comes back to the party or once it is there: the camera looks again as it appears and brings it into
/// sight, where it would lie under the runes or Bag. The camera once never weighed what a beaten pack leaves, and left
/// it where it appeared.
TEST_P(AbyssJourneyFraming, TheChestThatAPackLeavesIsBroughtIntoSightAsItAppears) {
    clearLayer();
    ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::TROPHY) != nullptr; })) << "the last pack leaves no chest";
    Player::current->autopickDropItem();
    settle();
    const Ref<Npc> chest = relicOf(RelicType::TROPHY);
    const auto appear = [&] { chest->setHidden("relic-unborn", false); };
    const std::pair<const char*, const char*> laidUnder[] = {{"frame_dungeon.shrineUI.rune_bg", "runes"},
                                                             {"frame_dungeon.bottomUI.bt_bag", "bag"}};
    for (const auto& [under, name] : laidUnder) {
        for (const bool isOnTheWayBack : {false, true}) {
            chest->setHidden("relic-unborn", true);
            frameWith({{chest, under}}, isOnTheWayBack ? std::function<void()>(appear) : nullptr);
            // A pack's chest appears this long after its fight.
            frames(30);
            if (!isOnTheWayBack) appear();
            settle();
            shot(fmt::format("abyss_chest_left_under_{}{}_{}", name, isOnTheWayBack ? "_on_the_way_back" : "",
                             suffix()));
            expectInSight(*chest, fmt::format("the chest laid under {}{}", under,
                                              isOnTheWayBack ? ", appearing as the view comes back" : ""));
        }
    }
}

/// A chest that appears beside a party that stands in a still view, as the ring that opens for it does, is looked at
/// at the camera's next frame, and the view may glide on from there: what waits for the view to stand still, as the
/// ring, waits for that look too, with a lesson's words shown or not. The camera once let a ring that opened before its
/// look take its place, glided 150 px on, and left the ring where the chest no longer was.
TEST_P(AbyssJourneyFraming, WhatWaitsForTheViewToStandStillWaitsForTheLookAtAChestThatAppears) {
    clearLayer();
    ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::TROPHY) != nullptr; })) << "the last pack leaves no chest";
    Player::current->autopickDropItem();
    settle();
    const Ref<Npc> chest = relicOf(RelicType::TROPHY);
    chest->setHidden("relic-unborn", true);
    frameWith({{chest, "frame_dungeon.shrineUI.rune_bg"}});
    settle();
    ASSERT_FALSE(MapFraming::isGliding());
    chest->setHidden("relic-unborn", false);
    EXPECT_TRUE(MapFraming::isGliding() || MapFraming::isHeldForWords())
        << "a ring placed now would stand where the camera's look at the chest moves the map from under it";
    settle();
    EXPECT_FALSE(MapFraming::isGliding());
    expectInSight(*chest, "the chest that appeared in a still view");
}

/// Walking up to the packs of the boss's layer, at each shape of window: once a monster has been near the party for a
/// moment, the camera has stood it in the view and clear of the HUD's panels, as the party itself.
class AbyssJourneyWayFraming : public AbyssJourneyFraming {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (GetParam().width == 720) {
            setWindowSize(720, 720);
        } else {
            setViewSize(GetParam().width, GetParam().height);
        }
        hireVeterans(40);
        reach(3, 3, 0);
        standInCamp();
        openAbyssMap();
        tap("frame_abyss.flag_boss.bt_boss");
        settle();
        awaitMap([&] { tap("frame_abyss_prepare_boss_only.bt_enter_boss"); });
    }
};

INSTANTIATE_TEST_SUITE_P(, AbyssJourneyWayFraming,
                         testing::Values(engine::Size{960, 640}, engine::Size{1136, 640}, engine::Size{720, 720}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

TEST_P(AbyssJourneyWayFraming, WhatThePartyWalksUpToStandsClearOfThePanels) {
    constexpr double kNearTiles = 8;
    constexpr int kGlideFrames = 40;
    std::map<int, int> nearFor;
    std::set<std::string> covered;
    const auto look = [&](const std::string& pack) {
        if (Map::current->isBattle()) return;
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            const bool isNear = Player::current->getRange(monster->position()) < kNearTiles * Map::current->ptPerTile;
            int& frames = nearFor[monster->id];
            frames = isNear && !monster->isDead() ? frames + 10 : 0;
            if (frames < kGlideFrames) continue;
            const engine::Vec2 at = Map::current->mapToScreen(monster->position());
            const engine::Size view = engine::Director::viewSize();
            if (!engine::Rect(0, 0, view.width, view.height).contains(at))
                covered.insert(fmt::format("{}: {} out of the view", pack, monster->data.id()));
            for (const auto& [path, box] : panels()) {
                if (box.contains(at)) covered.insert(fmt::format("{}: {} under {}", pack, monster->data.id(), path));
            }
        }
    };
    int packs = 0;
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        if (InfoDungeon::getEventInfo(pack->index)->fin != 0) continue;
        const std::string name = fmt::format("pack {}", pack->index);
        const auto monsters = [&] { return Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped)); };
        int walked = 0;
        walkTo(MapEventManager::getEventCenter(pack), [&] {
            if (++walked % 10 == 0) look(name);
            return !monsters().empty() &&
                   Player::current->getRange(monsters().at(0)->position()) < 3 * Map::current->ptPerTile;
        });
        ++packs;
        shot(fmt::format("abyss_way_{}_{}", pack->index, suffix()));
        if (!Map::current->isBattle()) engage(pack);
        if (WarMachine::getMaxClass() == MonsterClass::kBoss) break;
        winBattle();
        settle();
    }
    EXPECT_GT(packs, 1);
    EXPECT_THAT(covered, testing::IsEmpty());
}

}

namespace {

struct BossCase {
    int width;
    int height;
    bool isWindow;
};

/// The first area's boss, met at each shape of window: from the moment the view has moved in on the fight to its end,
/// the feet and the head of every fighter that stands stay in the view and clear of the battle HUD's panels.
class AbyssJourneyBossFraming : public AbyssJourney, public testing::WithParamInterface<BossCase> {};

INSTANTIATE_TEST_SUITE_P(, AbyssJourneyBossFraming,
                         testing::Values(BossCase{960, 640, false}, BossCase{1136, 640, false},
                                         BossCase{1280, 720, false}, BossCase{720, 720, true}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

TEST_P(AbyssJourneyBossFraming, EveryFighterStandsClearOfThePanelsThroughTheFight) {
    const auto [width, height, isWindow] = GetParam();
    if (isWindow) {
        setWindowSize(width, height);
    } else {
        setViewSize(width, height);
    }
    hireVeterans(40);
    reach(3, 3, 0);
    standInCamp();
    openAbyssMap();
    tap("frame_abyss.flag_boss.bt_boss");
    settle();
    awaitMap([&] { tap("frame_abyss_prepare_boss_only.bt_enter_boss"); });
    for (const MapEventRef& pack : MapEventManager::getEventByTagArray("monster")) {
        if (InfoDungeon::getEventInfo(pack->index)->fin != 0) continue;
        engage(pack);
        if (WarMachine::getMaxClass() == MonsterClass::kBoss) break;
        winBattle();
    }
    ASSERT_EQ(WarMachine::getMaxClass(), MonsterClass::kBoss) << "no boss on the boss's layer";
    ASSERT_TRUE(waitUntil([] { return !Map::current->isBattlePrepare(); }));
    const std::string suffix = fmt::format("{}x{}", width, height);
    shot("abyss_boss_fight_" + suffix);

    std::vector<std::pair<std::string, engine::Rect>> panels;
    for (const char* list : {"skillSlots", "runeSlots", "modaoSlots", "headUI.heroHeads", "monsterUI.bars"}) {
        for (int n = 1; n <= 5; ++n) {
            const std::string path = fmt::format("frame_dungeon_battle.{}[{}]", list, n);
            if (isShown(path)) panels.emplace_back(path, find(path)->getScreenBox());
        }
    }
    for (const char* path : {"frame_dungeon_battle.rune_caption", "frame_dungeon_battle.mana_bar"}) {
        if (isShown(path)) panels.emplace_back(path, find(path)->getScreenBox());
    }
    const engine::Size view = engine::Director::viewSize();
    std::set<std::string> covered;
    const auto look = [&] {
        for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
            if (unit->isDead()) continue;
            for (const engine::Vec2 at : {unit->toScreen({}), unit->toScreen({0, unit->getTotalHeight()})}) {
                if (!engine::Rect(0, 0, view.width, view.height).contains(at))
                    covered.insert(unit->type + " out of the view");
                for (const auto& [path, box] : panels) {
                    if (box.contains(at)) covered.insert(fmt::format("{} under {}", unit->type, path));
                }
            }
        }
    };
    for (int step = 0; step < 400 && WarMachine::on(); ++step) {
        look();
        frames(15);
    }
    shot("abyss_boss_fight_end_" + suffix);
    EXPECT_THAT(covered, testing::IsEmpty());
}

}
