#include "driver/game_fixture.h"
#include "driver/ring_geometry.h"
#include "engine/director.h"
#include "engine/tilemap/tile_grid.h"
#include "engine/tilemap/tilemap.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/manager_info.h"
#include "runtime/ports/hud.h"
#include "standin/hero.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hero/frame_hero_attr.h"
#include "view/hud/frame_dungeon.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/team_manager.h"

#include <algorithm>

using engine::keyOf;
using engine::Vec2;

namespace {

class CampJourney : public GameFixture {
protected:
    static TilePos place() { return {Player::current->tile->x, Player::current->tile->y}; }

    static Vec2 onScreen(TilePos tile) { return Map::current->mapToScreen(Map::current->tileToMap(tile.x, tile.y)); }

    void comeToRest() {
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    }
};

TEST_F(CampJourney, ThePartyWalksByTapJoystickAndKeys) {
    standInCamp();
    EXPECT_EQ(TeamManager::getTeamNum(), 3);
    const TilePos start = place();
    shot("hud_camp");

    const TilePos target{start.x + 2, start.y + 1};
    press(onScreen(target));
    moveTo(onScreen(target) + Vec2{9, 0});
    release();
    comeToRest();
    EXPECT_EQ(place(), target) << "a slide of up to 10 pixels is still a tap";

    const Vec2 thumb{260, 220};
    press(thumb);
    moveTo(thumb + Vec2{0, 30});
    EXPECT_DOUBLE_EQ(global.speedPercent, 0.65);
    moveTo(thumb + Vec2{-70, 70});
    EXPECT_EQ(Player::current->directionOrdered, 4);
    frames(12);
    shot("hud_joystick");
    release();
    comeToRest();
    EXPECT_LT(place().x, target.x);

    const TilePos before = place();
    keyDown(keyOf('s'));
    keyDown(keyOf('d'));
    EXPECT_EQ(Player::current->directionOrdered, 8);
    keyUp(keyOf('d'));
    EXPECT_EQ(Player::current->directionOrdered, 2);
    keyUp(keyOf('s'));
    comeToRest();
    EXPECT_GT(place().y, before.y);
}

/// A key walks the party only where a touch could: under a tutorial's hint or a pop-up, whose mask keeps touches off
/// the map, the party stays where it stands (it had walked on into a fight with the lesson still up).
TEST_F(CampJourney, AKeyDoesNotWalkThePartyUnderAHintOrAPopUp) {
    hireParty();
    standInCamp();
    const struct {
        const char* what;
        std::function<void()> open;
        std::function<void()> close;
    } covers[] = {
        {"a hint", [] { HintManager::open("built_tavern"); }, [] { HintManager::close(); }},
        {"a pop-up", [] { FRAME_hero_attr::open(InfoHero::getAll().at(0)); }, [] { PopManager::closeAll(); }},
    };
    const TilePos start = place();
    for (const auto& [what, open, close] : covers) {
        SCOPED_TRACE(what);
        tap(onScreen(start));
        comeToRest();
        open();
        settle();
        const TilePos before = place();
        keyDown(keyOf('s'));
        frames(60);
        keyUp(keyOf('s'));
        comeToRest();
        EXPECT_EQ(place(), before) << "the party walked on beneath it";
        close();
        settle();
    }
    const TilePos before = place();
    keyDown(keyOf('s'));
    frames(60);
    keyUp(keyOf('s'));
    comeToRest();
    EXPECT_NE(place(), before) << "with nothing over the map, the key walks no more";
}

/// Each camp character's figure rises over the tiles behind it: a tap on its head walks up to the character, as a tap
/// on its own tile does. The party stops at its side, also beside one that others may walk through, as the bonfire:
/// a tap there had walked the leader into the flames.
TEST_F(CampJourney, ATapOnACharactersFigureWalksUpToIt) {
    standInCamp();
    // Its head, or its own tile, where the figure stands now: the view follows the party.
    const std::function<Vec2(const Npc&)> head = [](const Npc& npc) {
        const engine::Rect figure = npc.bmp->getScreenBox();
        return Vec2{figure.center().x, figure.y + figure.height * 0.85};
    };
    const std::function<Vec2(const Npc&)> foot = [](const Npc& npc) { return onScreen({npc.tile->x, npc.tile->y}); };
    // A figure under a button of the HUD is the button's to answer.
    const auto inSight = [&](Vec2 point) {
        return engine::Rect{{}, engine::Director::viewSize()}.contains(point) && !isCoveredOverTheMap(point);
    };
    int tried = 0;
    bool sawOneToWalkThrough = false;
    for (const auto& npc : Npc::all()) {
        if (npc->npcType != Npc::TYPE::NPC || npc->size != 1 || !npc->isInteractive()) continue;
        if (!inSight(head(*npc)) || !inSight(foot(*npc))) continue;
        SCOPED_TRACE(npc->data.text("name"));
        ASSERT_NE(Map::current->mapToTile(Map::current->screenToMap(head(*npc))), npc->tile)
            << "the head is over its tile";
        for (const auto& at : {head, foot}) {
            const Vec2 point = at(*npc);
            if (!inSight(point)) continue;
            EXPECT_EQ(Npc::objectAt(point), npc);
            tap(point);
            comeToRest();
            EXPECT_NE(std::ranges::find(Player::current->nearNpcStack, Ref<Unit>(npc)),
                      Player::current->nearNpcStack.end())
                << "it stopped short";
            EXPECT_NE(Player::current->tile, npc->tile) << "the leader stands inside it";
        }
        sawOneToWalkThrough |= !npc->isBlock;
        ++tried;
    }
    EXPECT_GT(tried, 0) << "no character stood in sight";
    EXPECT_TRUE(sawOneToWalkThrough) << "the bonfire was not in sight";
}

/// A building's roof rises over the ground behind it, and a tap on the roof is a tap on the building: the party walks
/// to the side of it that is nearest, where its ring opens. A tap there had walked the party to the ground under the
/// roof, behind the house, where it stood hidden and no ring opened.
TEST_F(CampJourney, ATapOnABuildingsRoofWalksUpToTheBuilding) {
    const struct {
        const char* what;
        int npc;
        TilePos from;
    } buildings[] = {
        {"the home", 10019, {50, 32}}, {"the tavern", 10001, {27, 25}}, {"the storehouse", 10010, {24, 40}}};
    standInCamp();
    for (const auto& [what, id, from] : buildings) {
        SCOPED_TRACE(what);
        walkByTapsTo(Map::current->getTile(from.x, from.y), [&] { return place() == from; });
        comeToRest();
        ASSERT_EQ(place(), from);
        const Ref<Npc> building = Npc::getInstance(std::to_string(id));
        ASSERT_TRUE(building && building->size > 1);
        // The highest point of the roof's middle that the HUD leaves free, well above the building's own tiles.
        const engine::Rect figure = building->bmp->getScreenBox();
        std::optional<Vec2> roof;
        for (double height = 0.9; !roof && height >= 0.6; height -= 0.05) {
            for (const double across : {0.5, 0.4, 0.6}) {
                const Vec2 point{figure.x + figure.width * across, figure.y + figure.height * height};
                if (!roof && !isCoveredOverTheMap(point)) roof = point;
            }
        }
        shot(fmt::format("camp_roof_before_{}", id));
        ASSERT_TRUE(roof) << "the roof is under the HUD";
        // The ground under the roof lies behind the building, off its tiles and its sides.
        const Ref<Tile> under = Map::current->mapToTile(Map::current->screenToMap(*roof));
        const auto gap = [](int index, int first, int size) {
            return std::max({first - index, index - first - size + 1, 0});
        };
        ASSERT_TRUE(under);
        ASSERT_GT(gap(under->x, building->tile->x, building->size) + gap(under->y, building->tile->y, building->size),
                  1);
        tap(*roof);
        comeToRest();
        shot(fmt::format("camp_roof_tap_{}", id));
        EXPECT_TRUE(Player::isBeside(*Player::current->tile, *building))
            << "the party stands at " << place().x << "," << place().y;
        EXPECT_NE(std::ranges::find(Player::current->nearNpcStack, Ref<Unit>(building)),
                  Player::current->nearNpcStack.end())
            << "its ring did not open";
    }
}

/// The party walks along the storehouse's sides with its ring open, as a player steps about it: each time the view
/// that follows the party comes to rest, the ring stands beside the storehouse again, as near as where it opened. It
/// kept its place on the screen while the map moved under it, and stood beside the house over the storehouse.
TEST_F(CampJourney, TheStorehousesRingStaysBesideItAsThePartyWalksAlongIt) {
    constexpr double kBeside = 40;
    standInCamp();
    walkUpTo(10010);
    const Ref<Npc> store = Npc::getInstance("10010");
    ASSERT_TRUE(store);
    const auto apart = [&] {
        std::vector<engine::Rect> buttons;
        for (int index = 1; isShown(fmt::format("frame_dungeon.nav_storage.button_{}", index)); ++index)
            buttons.push_back(find(fmt::format("frame_dungeon.nav_storage.button_{}", index))->getScreenBox());
        return testing_geometry::ringApart(buttons, *store->figureOnScreen(0));
    };
    EXPECT_LE(apart(), kBeside) << "where it opened";
    // Tiles about the storehouse, of which a tap on some walks up to the storehouse or to a tile beside it.
    const TilePos walk[] = {{26, 37}, {24, 38}, {25, 38}, {26, 35}, {25, 35}, {23, 34}, {24, 38}, {25, 38}};
    int rests = 0;
    for (const TilePos& step : walk) {
        tap(onScreen(step));
        comeToRest();
        if (!isShown("frame_dungeon.nav_storage")) continue;
        ++rests;
        const double now = apart();
        if (now > kBeside) shot(fmt::format("camp_storehouse_ring_{}_{}", step.x, step.y));
        EXPECT_LE(now, kBeside) << "the ring stands off the storehouse with the party at " << place().x << ","
                                << place().y;
    }
    EXPECT_GT(rests, 4) << "the party hardly stood by the storehouse";
}

/// A tree of the camp turns see-through while it hides one of the party, also one who stands a row and a half behind
/// it and half a cell aside, whom its crown covers up to the hair: the leader stood hidden there. One who stands
/// further back, above its crown, leaves it whole.
TEST_F(CampJourney, ATreeTurnsSeeThroughOverTheHeroItHides) {
    const struct {
        const char* what;
        TilePos tree;
    } trees[] = {{"an oak", {38, 30}}, {"a blossom tree", {31, 22}}};
    const struct {
        TilePos behind;
        bool hides;
    } stands[] = {{{-1, -2}, true}, {{-2, -1}, true}, {{-1, -1}, true}, {{-3, -3}, false}};
    standInCamp();
    engine::TileGrid& grid = Map::current->tilemap->grid();
    for (const auto& [what, tree] : trees) {
        ASSERT_TRUE(grid.kindAt(engine::kObjectStack, {tree.x, tree.y})) << what << " is not there";
        for (const auto& [behind, hides] : stands) {
            SCOPED_TRACE(fmt::format("{}, the party {},{} from it", what, behind.x, behind.y));
            const TilePos at{tree.x + behind.x, tree.y + behind.y};
            const MapPoint point = Map::current->tileToMap(at.x, at.y);
            for (const Ref<Hero>& hero : TeamManager::getTeam()) hero->draw(point.x, point.y, true);
            frames(30);
            shot(fmt::format("camp_tree_veil_{}_{}_{}_{}", tree.x, tree.y, behind.x, behind.y));
            const float veil = engine::TileGrid::veilOf(*grid.getTile(tree.x, tree.y));
            if (hides) {
                EXPECT_GT(veil, 0.5F) << "the tree stays whole over the party";
            } else {
                EXPECT_EQ(veil, 0) << "the tree fades over nobody";
            }
        }
    }
}

TEST_F(CampJourney, APlayerWithoutHeroesSeesTheEntrance) {
    logIn();
    InfoDungeon::enterCamp();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    tap(Vec2{400, 300});
    pressKey(keyOf('w'));
    EXPECT_TRUE(Map::current->getTile(31, 31)->getVisible());
    shot("hud_camp_empty");
}

TEST_F(CampJourney, ThePartyReturnsFromARunToWhereItStood) {
    standInCamp();
    const TilePos spot{place().x + 2, place().y + 1};
    tap(onScreen(spot));
    comeToRest();
    global.ignore = true;
    standInAbyss();
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.bt_bag"));

    InfoDungeon::enterCamp();
    ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "camp"; }));
    EXPECT_EQ(place(), spot);
}

TEST_F(CampJourney, TheCampViewSettlesAndAMissingHudIsMadeAgain) {
    if (standin::teamOf(account()).empty()) hireParty();
    logIn();
    InfoDungeon::enterCamp();
    ASSERT_TRUE(waitUntil([] { return DungeonScene::running() && Map::current && Map::current->viewZoom < 1.2; }));
    std::vector<double> zooms{Map::current->viewZoom};
    while (zooms.back() > 1 && zooms.size() < 200) {
        frames(1);
        if (Map::current->viewZoom != zooms.back()) zooms.push_back(Map::current->viewZoom);
    }
    ASSERT_GE(zooms.size(), 10U);
    EXPECT_DOUBLE_EQ(zooms.back(), 1);
    EXPECT_GT(zooms[0] - zooms[1], 4 * (zooms[zooms.size() - 2] - zooms.back())) << "the arrival zoom eases out";

    const auto scene = DungeonScene::running();
    scene->adventureUI->removeFromParent();
    frames(1);
    scene->enterAdventure();
    frames(1);
    ASSERT_TRUE(FRAME_dungeon::instance);
    EXPECT_EQ(FRAME_dungeon::instance.lock()->getParent().get(), scene.get());
    EXPECT_TRUE(FRAME_dungeon::instance.lock()->isVisible());
}

/// A piece on the ground that shows is kept clear of the HUD, and the view leans away from it; one that has faded away,
/// as the seeds that the farm strews over its plots and leaves there, is nothing to show. The view had leant the party
/// toward the top of the screen for seeds no one saw under the chat strip, and its way on ran under the HUD.
TEST_F(CampJourney, AFadedPieceOnTheGroundDoesNotMoveTheView) {
    constexpr int kCornSeed = 600102, kLily = 10052;
    standInCamp();
    settle();
    // Lily, who has a task to give and strolls near the way in, moves the view as she walks: she stands still here.
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && waitUntil([&] { return !lily->moving; })) << "Lily does not come to a stop";
    lily->sleep();
    const TilePos start = place();
    const engine::Size view = engine::Director::viewSize();
    const Vec2 underTheChat{view.width / 2, 12};
    ASSERT_TRUE(std::ranges::any_of(ports::hudArea().drawn, [&](const engine::Rect& box) {
        return box.contains(underTheChat);
    })) << "the chat strip lies along the foot";
    const auto walkTo = [&](TilePos tile) {
        tap(onScreen(tile));
        comeToRest();
    };
    // Where the view stands the party at the start for what the camp shows there, as the bonfire beside it.
    walkTo({start.x + 1, start.y});
    walkTo(start);
    const Vec2 withoutTheSeed = Map::current->frameShift();
    const auto seed = make<DropItem>();
    seed->setDrop({DropType::ITEM, ItemCount{kCornSeed, 1}});
    const MapPoint ground = Map::current->screenToMap(underTheChat);
    seed->display(Map::current.lock(), ground.x, ground.y);
    walkTo({start.x + 1, start.y});
    walkTo(start);
    EXPECT_NE(Map::current->frameShift(), withoutTheSeed) << "the seed that shows is lifted clear of the chat strip";
    seed->setOpacity(0);
    walkTo({start.x + 1, start.y});
    walkTo(start);
    EXPECT_EQ(Map::current->frameShift(), withoutTheSeed) << "the faded seed moves the view no more";
    seed->removeFromMap();
}

TEST_F(CampJourney, TheBarPacksItsOpenButtonsFromTheRight) {
    standInCamp();
    const auto bar = screen("frame_dungeon.bottomUI");
    const auto xOf = [&](const char* tag) { return bar->component(tag)->x; };
    const double start = xOf("bt_maruka");
    const double emojiGap = xOf("bt_paygift") - xOf("bt_emoji");
    ASSERT_TRUE(InfoGuide::isFin());
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.bt_pet"));
    EXPECT_EQ(xOf("bt_team"), start - 95);
    // The wild map is open from the start: it stands between the party and the offers.
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.bt_wild"));
    EXPECT_EQ(xOf("bt_wild"), start - 2 * 95);
    EXPECT_EQ(xOf("bt_paygift"), start - 3 * 95);
    const double dotOffset = xOf("redot_paygift") - xOf("bt_paygift");
    shot("hud_camp_bar");

    // Before the end of the tutorial the daily hub and the offers close, and the party button takes the first place.
    InfoGuide::setID(1020);
    ManagerInfo::dataChange(InfoGuide::kMainTopic);
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.bt_maruka"));
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.bt_paygift"));
    EXPECT_EQ(xOf("bt_team"), start);
    EXPECT_EQ(xOf("bt_wild"), start - 95);
    EXPECT_EQ(xOf("bt_emoji"), start - 95 - emojiGap) << "the emoji button follows the row";

    InfoGuide::setID(*CsvParser::getMaxID("guide"));
    ManagerInfo::dataChange(InfoGuide::kMainTopic);
    EXPECT_EQ(xOf("bt_team"), start - 95);
    EXPECT_EQ(xOf("bt_emoji"), start - 3 * 95 - emojiGap);
    EXPECT_EQ(xOf("redot_paygift") - xOf("bt_paygift"), dotOffset);
}

TEST_F(CampJourney, APlayerOffTheSafeAreaIsOfferedTheWayBackOnceTheSteeringIsFree) {
    standInCamp();
    Ref<Tile> outside;
    Map::current->forEachTile([&](Tile& tile) {
        if (!outside && !MapUtils::checkSafe(refOf(&tile))) outside = refOf(&tile);
    });
    ASSERT_TRUE(outside) << "the camp has ground that cannot be walked to";
    ASSERT_TRUE(MapUtils::checkSafe(Player::current->tile));
    const TilePos home = place();

    Player::current->setGoDirectionLocked("story", true);
    const MapPoint away = Map::current->tileToMap(outside);
    Player::current->draw(away.x, away.y, true);
    // The ground is checked once a second: these waits are as long as one check and a little more.
    frames(70);
    EXPECT_FALSE(isShown("frame_dungeon.safeRecoverUI")) << "no check while the steering is locked";

    Player::current->setGoDirectionLocked("story", false);
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_dungeon.safeRecoverUI"); }));
    const auto overlay = find("frame_dungeon.safeRecoverUI");
    frames(70);
    EXPECT_EQ(find("frame_dungeon.safeRecoverUI"), overlay) << "a second check keeps the one overlay";
    settle();
    shot("hud_off_safe");

    tap("frame_dungeon.safeRecoverUI.bt_recover");
    EXPECT_TRUE(waitUntil([&] { return place() == home && !overlay->getParent(); })) << "the party is not taken back";
    EXPECT_TRUE(MapUtils::checkSafe(Player::current->tile));
    EXPECT_FALSE(overlay->getParent()) << "back inside, the overlay goes";
}

TEST_F(CampJourney, OnlyARiseOfThePartysScoreIsShownAndItCountsFromTheLastScore) {
    standInCamp();
    proto::heroInfo hero = standin::teamOf(account()).front();
    const auto levelTo = [&](int level) {
        hero.level = level;
        standin::pushHero(account(), hero);
        ASSERT_TRUE(waitUntil([&] { return InfoHero::getHero(hero.id)->level == level; }));
    };
    const std::int64_t start = InfoHero::getTeamScore();
    levelTo(hero.level + 5);
    const std::int64_t risen = InfoHero::getTeamScore();
    ASSERT_GT(risen, start);
    EXPECT_TRUE(waitUntil([&] { return showsText(fmt::format("+{}", risen - start)); }));
    ASSERT_TRUE(waitUntil([&] { return !isShown("pop_team_score"); })) << "the score stays";

    levelTo(1);
    const std::int64_t fallen = InfoHero::getTeamScore();
    ASSERT_LT(fallen, risen);
    wait(0.6); // longer than a rise takes to show
    EXPECT_FALSE(isShown("pop_team_score")) << "a fall shows nothing";

    levelTo(3);
    ASSERT_GT(InfoHero::getTeamScore(), fallen);
    EXPECT_TRUE(waitUntil([&] { return showsText(fmt::format("+{}", InfoHero::getTeamScore() - fallen)); }))
        << "the gain counts from the fall";
}

}

namespace {

/// The tiles of the camp entrance's seats, in the followers' order.
std::vector<Ref<Tile>> seatTiles() {
    std::vector<Ref<Tile>> tiles;
    for (const MapEventRef& seat : MapEventManager::getMapEnter().seats)
        tiles.push_back(Map::current->getTile(seat->x, seat->y));
    return tiles;
}

}

/// The party comes into the camp led by the first of the team, its followers on the entrance's seats behind it, where
/// all three stood on the leader's spot until its first walk and only the leader was seen.
TEST_F(CampJourney, ThePartyArrivesLedByTheFirstOfTheTeamWithItsFollowersOnTheirSeats) {
    standInCamp();
    settle();
    const auto party = TeamManager::getTeam();
    ASSERT_EQ(party.size(), 3u);
    EXPECT_EQ(party.front()->info->id, InfoHero::getTeam().front()->id) << "the leader is the first of the team";
    const std::vector<Ref<Tile>> seats = seatTiles();
    ASSERT_EQ(seats.size(), 2u);
    for (std::size_t follower = 1; follower < party.size(); ++follower) {
        EXPECT_EQ(party[follower]->tile, seats[follower - 1]) << "hero " << party[follower]->info->id;
    }
    shot("camp_arrival_leader");
}

/// A hero hired in the camp before the party has walked joins it on the place behind the others that the entrance's
/// seats lay out, not on the leader's spot.
TEST_F(CampJourney, AHeroHiredInTheCampJoinsBehindTheLeader) {
    for (int i = 0; i < 2; ++i) standin::addHero(account(), standin::rollHero(account(), 1));
    standInCamp();
    settle();
    const HeroId hired = standin::addHero(account(), standin::rollHero(account(), 1));
    standin::pushHero(account(), standin::heroOf(account(), hired));
    settle();
    // As a hire brings the party up to date.
    TeamManager::refreshTeam(false);
    settle();
    const auto party = TeamManager::getTeam();
    ASSERT_EQ(party.size(), 3u);
    ASSERT_EQ(party.back()->info->id, hired);
    const std::vector<Ref<Tile>> seats = seatTiles();
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_EQ(party.back()->tile, seats.back());
    shot("camp_hired_behind_the_leader");
}
