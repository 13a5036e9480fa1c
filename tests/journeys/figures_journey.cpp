// Which figure is drawn over which on the maps, where the player must see one of them.
#include "driver/run_fixture.h"
#include "engine/tilemap/tilemap.h"
#include "model/dungeon/dungeon_services.h"
#include "runtime/global.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"
#include "world/unit/figure_veil.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

constexpr int kRunePedestal = 10017;
constexpr int kBonfire = 10061;
constexpr int kNoticeBoard = 10003;

class FiguresJourney : public RunFixture {
protected:
    /// Lets every veil come to rest.
    void settleVeils() { frames(static_cast<int>(FigureVeil::kVeilFrames) + 2); }

    /// The colours of every other point of the box, in a picture of the view as it is now.
    std::vector<engine::Color> pointsOf(const engine::Rect& box, const std::string& picture) {
        shot(picture);
        std::vector<engine::Color> colours;
        for (double y = box.y; y < box.top(); y += 2) {
            for (double x = box.x; x < box.right(); x += 2) colours.push_back(pixel({x, y}));
        }
        return colours;
    }

    static bool differ(const engine::Color& one, const engine::Color& other) {
        return std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b) > 30;
    }
};

/// The ore vein that the party has walked up to shows through a hero who stands before it, so that the player sees
/// what "Mine" works on: a hero stopped in front of the vein had hidden it.
TEST_F(FiguresJourney, AnObjectThePartyStandsByShowsThroughAHeroBeforeIt) {
    setLanguage("en");
    furnishLayers(kRunePedestal);
    hireVeterans(30);
    standInAbyss();
    const MapSwitch still(global.ignore, true);
    const Ref<Map> map = Map::current.lock();
    const auto veins = MapEventManager::getEventByTagArray("gather");
    ASSERT_FALSE(veins.empty());
    const Ref<Npc> vein = walkUpTo(veins.front());
    ASSERT_TRUE(vein);
    // The tile straight before it, nearer the viewer.
    const std::vector<Ref<Hero>> party = Player::current->getTrainUnits();
    const Ref<Hero>& follower = party.back();
    const MapPoint before = map->tileToMap(vein->tile->x + 1, vein->tile->y + 1);
    follower->draw(before.x, before.y, true);
    settleVeils();
    ASSERT_GT(follower->getDepth(), vein->getDepth()) << "the hero is not drawn in front";
    // Of the points of the vein's picture over which the hero is drawn, those where the vein still shows.
    const engine::Rect box = vein->bmp->getScreenBox();
    const auto seen = [&](const std::string& name) { return pointsOf(box, "figures_vein_" + name); };
    const auto shown = seen("behind_a_hero");
    vein->setVisible(false);
    const auto withoutTheVein = seen("behind_a_hero_without_the_vein");
    follower->setVisible(false);
    const auto alone = seen("without_the_hero");
    vein->setVisible(true);
    const auto veinAlone = seen("alone");
    follower->setVisible(true);
    int under = 0, through = 0;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const bool isVein = differ(veinAlone[at], alone[at]);
        const bool isHero = differ(withoutTheVein[at], alone[at]);
        if (!isVein || !isHero) continue;
        ++under;
        through += differ(shown[at], withoutTheVein[at]);
    }
    ASSERT_GT(under, 20) << "the hero is not drawn over the vein";
    EXPECT_GT(through, under / 2) << "the vein shows at " << through << " of the " << under
                                  << " points where the hero is drawn over it";
}

/// The tall lights of the wood, its mushrooms and its crystals, turn see-through while a hero stands behind one, as its
/// trees do: in a fight beside a mushroom the warrior stood wholly hidden behind its cap.
TEST_F(FiguresJourney, AHeroBehindOneOfTheWoodsTallLightsShowsThroughIt) {
    standInAbyss();
    const MapSwitch still(global.ignore, true);
    const Ref<Map> map = Map::current.lock();
    engine::TileGrid& grid = map->tilemap->grid();
    const Ref<Hero> follower = Player::current->getTrainUnits().back();
    for (const std::string light : {"_mushroom_", "_crystal_"}) {
        SCOPED_TRACE(light);
        // The first such light whose tile straight behind it a hero can stand on, with the view on it.
        std::optional<engine::TileGrid::Place> found;
        for (int x = 1; x < grid.shape().tileW && !found; ++x) {
            for (int y = 0; y < grid.shape().tileH && !found; ++y) {
                const engine::TileKind* kind = grid.kindAt(engine::kObjectStack, {x, y});
                const Ref<Tile> behind = map->getTile(x - 1, y);
                if (kind && kind->frames.front().find(light) != std::string::npos && behind && behind->getWalk() == 0)
                    found = engine::TileGrid::Place{x, y};
            }
        }
        ASSERT_TRUE(found) << "the first layer has no such light with a free tile behind it";
        const MapPoint at = map->tileToMap(found->x, found->y);
        map->scrollTo(at.x, at.y, true);
        map->setFov(at.x, at.y, true, true);
        const MapPoint behind = map->tileToMap(found->x - 1, found->y);
        follower->draw(behind.x, behind.y, true);
        settleVeils();
        EXPECT_GT(engine::TileGrid::veilOf(*grid.getTile(found->x, found->y)), 0)
            << "the light at " << found->x << "," << found->y << " hides the hero behind it";
    }
}

/// The leader who has walked up to a pack's chest stays whole on the tiles beside it, where his picture leaves the
/// chest in sight, and turns see-through only where he stands before it and hides much of it: judged by boxes a tile
/// wide, he turned see-through beside it, where his picture barely reaches it or not at all.
TEST_F(FiguresJourney, ALeaderBesideAChestTurnsSeeThroughOnlyWhereHeHidesIt) {
    setLanguage("en");
    hireVeterans(30);
    standInAbyss();
    clearLayer();
    ASSERT_TRUE(waitUntil([&] { return relicOf(InfoDungeon::RelicType::TROPHY) != nullptr; }));
    Player::current->autopickDropItem();
    settle();
    const Ref<Npc> chest = relicOf(InfoDungeon::RelicType::TROPHY);
    walkUpTo(chest);
    const MapSwitch still(global.ignore, true);
    const Ref<Map> map = Map::current.lock();
    const Ref<Player> leader = Player::current.lock();
    int beside = 0, before = 0;
    for (const auto& [right, down] : {std::pair{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}}) {
        const Ref<Tile> tile = map->getTile(chest->tile->x + right, chest->tile->y + down);
        if (!tile || tile->getWalk() != 0) continue;
        const MapPoint at = map->tileToMap(tile->x, tile->y);
        leader->draw(at.x, at.y, true);
        settleVeils();
        const std::string where = fmt::format("the leader at {:+},{:+} of the chest", right, down);
        const double veil = leader->veil();
        // Of the points of the chest's picture, those over which the leader is drawn.
        const engine::Rect box = chest->bmp->getScreenBox();
        const std::string name = fmt::format("figures_chest_{}_{}", right + 1, down + 1);
        shot(name);
        leader->setVisible(false);
        const auto chestAlone = pointsOf(box, name + "_without_the_leader");
        chest->setVisible(false);
        const auto ground = pointsOf(box, name + "_ground");
        leader->setVisible(true);
        leader->setVeil(0);
        const auto leaderAlone = pointsOf(box, name + "_without_the_chest");
        chest->setVisible(true);
        int ofTheChest = 0, hidden = 0;
        for (std::size_t point = 0; point < ground.size(); ++point) {
            if (!differ(chestAlone[point], ground[point])) continue;
            ++ofTheChest;
            hidden += differ(leaderAlone[point], ground[point]);
        }
        ASSERT_GT(ofTheChest, 20) << where << ": the chest is not drawn";
        const double share = static_cast<double>(hidden) / ofTheChest;
        // Less than a tenth leaves it in sight; a fifth or more, as straight before it, hides it.
        if (share < 0.1) {
            ++beside;
            EXPECT_EQ(veil, 0) << where << " hides " << share * 100 << "% of it and is drawn see-through";
        } else if (share >= 0.2) {
            ++before;
            EXPECT_GT(veil, 0) << where << " hides " << share * 100 << "% of it and is drawn whole";
        }
    }
    EXPECT_GE(beside, 2) << "tiles beside the chest where the leader leaves it in sight";
    EXPECT_GE(before, 1) << "a tile before the chest where the leader hides it";
}

/// The follower who comes to a stop straight behind the camp's bonfire, as the party walks up the plaza past the fire,
/// shows through its flames: there they reach up to the follower's eyes.
TEST_F(FiguresJourney, AFollowerWhoStopsStraightBehindTheCampsBonfireShowsThroughIt) {
    standInCamp();
    settle();
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> fire = Npc::getInstance(kBonfire);
    ASSERT_TRUE(fire && fire->tile) << "no bonfire";
    // Three tiles up past the fire's left side, from where the party comes in south of it.
    const Ref<Tile> goal = map->getTile(fire->tile->x - 1, fire->tile->y - 3);
    walkByTapsTo(goal, [&] { return Player::current->tile == goal; });
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    settleVeils();
    const Ref<Tile> behind = map->getTile(fire->tile->x - 1, fire->tile->y - 1);
    Ref<Hero> follower;
    for (const Ref<Hero>& hero : Player::current->getTrainUnits()) {
        if (hero->tile == behind) follower = hero;
    }
    ASSERT_TRUE(follower) << "no follower stopped straight behind the fire";
    ASSERT_LT(follower->getDepth(), fire->getDepth()) << "the follower is not drawn behind the fire";
    const engine::Rect figure = *follower->figureOnScreen(0);
    const double shown = shareShownOf(*follower, figure, "figures_bonfire_behind");
    fire->setVisible(false);
    const double alone = shareShownOf(*follower, figure, "figures_bonfire_behind_without_the_fire");
    fire->setVisible(true);
    ASSERT_GT(alone, 0.2) << "the follower is not drawn";
    EXPECT_LT(fire->getDisplayedColor().a, 255) << "the fire is drawn whole over the follower behind it";
    EXPECT_GT(shown, alone * 0.8) << "of the follower behind the fire " << shown << " shows, against " << alone
                                  << " without the fire";
}

/// No torch of the camp stands on the tile straight before one beside a building or a character that keeps its place,
/// where the party stops as it walks up to it: there the torch is drawn in front, and its flame over the leader's face.
TEST_F(FiguresJourney, NoTorchOfTheCampStandsStraightBeforeATileWhereThePartyStopsBesideABuilding) {
    standInCamp();
    const Ref<Map> map = Map::current.lock();
    const engine::TileGrid& grid = map->tilemap->grid();
    std::vector<std::string> before;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->map.lock() != map || !npc->tile || npc->data.isSet("patrol_step")) continue;
        const int size = std::max(1, npc->size);
        for (int x = npc->tile->x - 1; x <= npc->tile->x + size; ++x) {
            for (int y = npc->tile->y - 1; y <= npc->tile->y + size; ++y) {
                const bool isUnder =
                    x >= npc->tile->x && x < npc->tile->x + size && y >= npc->tile->y && y < npc->tile->y + size;
                const Ref<Tile> beside = map->getTile(x, y);
                if (isUnder || !beside || beside->getWalk() != 0) continue;
                const engine::TileKind* kind = grid.kindAt(engine::kObjectStack, {x + 1, y + 1});
                if (kind && kind->frames.front().find("_torch_") != std::string::npos)
                    before.push_back(fmt::format("{} at {},{}: a torch before {},{}", npc->data.text("name"),
                                                 npc->tile->x, npc->tile->y, x, y));
            }
        }
    }
    EXPECT_THAT(before, testing::IsEmpty());
}

/// The leader who walks up to the notice board from the plaza stops beside it with his face in sight: a torch stood on
/// the tile straight before that one, and its flame covered his face.
TEST_F(FiguresJourney, TheLeaderWhoWalksUpToTheNoticeBoardFromThePlazaShowsHisFace) {
    constexpr int kOverAll = 1'000'000;
    setWindowSize(960, 640);
    standInCamp();
    const Ref<Map> map = Map::current.lock();
    const Ref<Tile> plaza = map->getTile(28, 26);
    ASSERT_TRUE(plaza);
    walkTo(map->tileToMap(*plaza), [&] { return Player::current->tile == plaza && !Player::current->moving; });
    walkUpTo(kNoticeBoard);
    settleVeils();
    const Ref<Player> leader = Player::current.lock();
    for (const Ref<Hero>& hero : leader->getTrainUnits()) {
        if (hero != leader) hero->setVisible(false);
    }
    const engine::Rect figure = *leader->figureOnScreen(0);
    // The middle of the figure's upper part: his face.
    const engine::Rect head{figure.x + figure.width / 4, figure.y + figure.height * 0.6, figure.width / 2,
                            figure.height * 0.3};
    const auto drawn = pointsOf(head, "figures_board_leader");
    const int depth = leader->getDepth();
    leader->setDepth(kOverAll);
    const auto overAll = pointsOf(head, "figures_board_leader_over_all");
    leader->setDepth(depth);
    leader->setVisible(false);
    const auto ground = pointsOf(head, "figures_board_leader_without_him");
    leader->setVisible(true);
    // Of the points of his face, those where something is drawn over him.
    int face = 0, covered = 0;
    for (std::size_t at = 0; at < drawn.size(); ++at) {
        if (!differ(overAll[at], ground[at])) continue;
        ++face;
        covered += differ(drawn[at], overAll[at]);
    }
    ASSERT_GT(face, 20) << "the leader is not drawn";
    EXPECT_LT(covered, face / 10) << "with the party at " << leader->tile->x << "," << leader->tile->y
                                  << " something is drawn over " << covered << " of the " << face
                                  << " points of his face";
}

/// The screen and far beyond but the holes, as boxes that cover all the rest.
std::vector<engine::Rect> allBut(const std::vector<engine::Rect>& holes) {
    constexpr double kFar = 10000;
    std::vector<double> xs{-kFar, kFar}, ys{-kFar, kFar};
    for (const engine::Rect& hole : holes) {
        xs.insert(xs.end(), {hole.x, hole.right()});
        ys.insert(ys.end(), {hole.y, hole.top()});
    }
    std::ranges::sort(xs);
    std::ranges::sort(ys);
    std::vector<engine::Rect> boxes;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const engine::Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            const engine::Vec2 middle{cell.x + cell.width / 2, cell.y + cell.height / 2};
            const bool isInAHole = std::ranges::any_of(holes, [&](const engine::Rect& hole) {
                return middle.x > hole.x && middle.x < hole.right() && middle.y > hole.y && middle.y < hole.top();
            });
            if (!isInAHole) boxes.push_back(cell);
        }
    }
    return boxes;
}

/// Lily, who strolls about the camp, steps out from under what covers her, as an open ring, to the nearest place clear
/// of it, and not to one straight behind the bonfire, whose flames hid her there up to the eyes.
TEST_F(FiguresJourney, LilyStepsOutToWhereTheBonfireLeavesHerInSight) {
    constexpr int kLily = 10052;
    standInCamp();
    settle();
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> fire = Npc::getInstance(kBonfire);
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(fire && fire->tile && lily && lily->patrolData) << "no bonfire, or no Lily";
    lily->sleep();
    // The view held still on the fire, so that what covers her stays where it was measured.
    Unit::focusUnit = {};
    const MapPoint middle = fire->position();
    map->scrollTo(middle.x, middle.y, true);
    frames(120);
    const auto figureOn = [&](const Ref<Tile>& tile) {
        const MapPoint at = map->tileToMap(tile->x, tile->y);
        lily->draw(at.x, at.y, true);
        frames(2);
        // With the "!" over her head, which keeps out from under what covers it as she does, and as it bobs.
        constexpr double kSlack = 4;
        const engine::Rect figure = *lily->figureWherever(0);
        const engine::Rect marked = lily->figureWithMarks(0).value_or(figure);
        const double left = std::min(figure.x, marked.x) - kSlack, bottom = std::min(figure.y, marked.y) - kSlack;
        return engine::Rect{left, bottom, std::max(figure.right(), marked.right()) + kSlack - left,
                            std::max(figure.top(), marked.top()) + kSlack - bottom};
    };
    // Two places clear of what covers her: one straight behind the fire, the nearer, and one beside her round.
    const Ref<Tile> behind = map->getTile(fire->tile->x - 1, fire->tile->y - 1);
    const Ref<Tile> beside = map->getTile(fire->tile->x - 4, fire->tile->y + 1);
    const Ref<Tile> start = map->getTile(fire->tile->x - 1, fire->tile->y + 1);
    ASSERT_TRUE(behind && beside && start && behind->getWalk() == 0 && beside->getWalk() == 0);
    const std::vector<engine::Rect> over = allBut({figureOn(behind), figureOn(beside)});
    figureOn(start);
    ASSERT_TRUE(lily->stepOutFrom(over)) << "she does not step out";
    ASSERT_TRUE(waitUntil([&] { return !lily->moving; }));
    shot("figures_lily_out_by_the_bonfire");
    const engine::Rect figure = *lily->figureOnScreen(0);
    const engine::Rect common = figure.intersection(*FigureVeil::drawnOnScreen(*fire));
    const double share =
        common.width > 0 && common.height > 0 ? common.width * common.height / (figure.width * figure.height) : 0;
    EXPECT_FALSE(lily->getDepth() <= fire->getDepth() && share >= FigureVeil::kHidingShareOfAFigure)
        << "she stops at " << lily->tile->x << "," << lily->tile->y << ", " << 100 * share << "% hidden by the fire";
    EXPECT_EQ(lily->tile, beside) << "she stops at " << lily->tile->x << "," << lily->tile->y;
}

}
