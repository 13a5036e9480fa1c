// What the abyss's first layers show, clear of the HUD, wherever a party walked by taps comes to rest: the chests, the
// shrines and the way down's seal in sight, and the packs in sight, as a new player walks the layers.

#include "driver/hud_cover.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "standin/dungeon.h"
#include "view/hud/frame_dungeon.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"
#include "world/story/drama_manager.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The tutorial's party, at a level that beats the first layers' packs at once.
constexpr int kLevel = 10;
/// How long after the party comes to rest the view is judged: half a second.
constexpr int kHalfASecond = 30;
/// The few pixels that the camera keeps around what it shows clear of the HUD.
constexpr double kFigureRoom = 4;
/// How near the party, in tiles, a fight throws its loot.
constexpr int kBesideTheFightTiles = 4;
/// The width that the game is laid out for.
constexpr double kGamesWidth = 1136;

class AbyssJourneySight : public ShapedJourney<RunFixture> {
protected:
    using Figures = std::vector<std::pair<std::string, engine::Rect>>;

    /// Whether the view shows the middle of the box.
    static bool isInSight(const engine::Rect& box) {
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 middle = box.center();
        return middle.x > 0 && middle.y > 0 && middle.x < view.width && middle.y < view.height;
    }

    /// What a player taps or watches that the view shows the middle of: each chest, shrine or other character of the
    /// floor, the pads of the way down, the party's heroes, and on a view narrower than the game's own each monster of
    /// a pack (the packs on the wider views are the run's way checks' own).
    /// With `withinTiles`, only the objects that stand that near the party's tile.
    static Figures inSight(std::optional<int> withinTiles = {}) {
        const Ref<Map> map = Map::current.lock();
        const Tile& party = *Player::current->tile;
        const auto isNearEnough = [&](int x, int y) {
            return !withinTiles || std::max(std::abs(x - party.x), std::abs(y - party.y)) <= *withinTiles;
        };
        const bool isNarrow = engine::Director::viewSize().width < kGamesWidth;
        Figures figures;
        for (const Ref<Monster>& monster : isNarrow ? Monster::getAllMonster() : Monster::List{}) {
            if (!monster->bmp || !monster->isShown() || monster->isDead() || monster->map.lock() != map ||
                !monster->eventPack)
                continue;
            const engine::Rect box = monster->bmp->getScreenBox();
            if (isInSight(box))
                figures.emplace_back(fmt::format("a monster of the pack at {},{}", monster->tile->x, monster->tile->y),
                                     box);
        }
        for (const Ref<Npc>& npc : Npc::all()) {
            if (!npc->bmp || !npc->isShown() || npc->map.lock() != map || !npc->tile ||
                !isNearEnough(npc->tile->x, npc->tile->y))
                continue;
            if (npc->bmp->getDisplayedColor().a <= 0) continue;
            const bool isAChest = npc->npcType == Npc::TYPE::RELIC;
            if (!isAChest && !npc->isInteractive()) continue;
            const engine::Rect box = npc->bmp->getScreenBox();
            if (isInSight(box))
                figures.emplace_back(fmt::format("{} {} at {},{}", isAChest ? "the chest" : "the object", npc->id,
                                                 npc->tile->x, npc->tile->y),
                                     box);
        }
        for (const MapEventRef& out : MapEventManager::getEventByTagArray("go_next")) {
            for (int x = out->x; x < out->x + out->w; ++x) {
                for (int y = out->y; y < out->y + out->h; ++y) {
                    const Tile* tile = map->tileAt(x, y);
                    const auto pad = tile ? MapEventManager::tileAssetBox(*tile) : std::nullopt;
                    if (pad && pad->width > 0 && pad->height > 0 && isInSight(*pad) && isNearEnough(x, y))
                        figures.emplace_back(fmt::format("the seal of the way down at {},{}", x, y), *pad);
                }
            }
        }
        for (const Ref<Hero>& hero : TeamManager::getTeam()) {
            if (hero->bmp && hero->isShown() && hero->map.lock() == map && !hero->battleData.die)
                figures.emplace_back(fmt::format("the hero {}", hero->id), hero->bmp->getScreenBox());
        }
        return figures;
    }

    /// On a view as wide as the game's own or wider, the boxes of the monsters of packs drawn whole clear of the HUD.
    static std::vector<engine::Rect> packsShownClear(const HudCover& cover) {
        std::vector<engine::Rect> boxes;
        if (engine::Director::viewSize().width < kGamesWidth) return boxes;
        const Ref<Map> map = Map::current.lock();
        for (const Ref<Monster>& monster : Monster::getAllMonster()) {
            if (!monster->bmp || !monster->isShown() || monster->isDead() || monster->map.lock() != map ||
                !monster->eventPack)
                continue;
            const engine::Rect box = monster->bmp->getScreenBox();
            if (!cover.cutOf(box)) boxes.push_back(box);
        }
        return boxes;
    }

    /// Half a second after the party came to rest, `moment`: each thing in sight is drawn whole clear of the HUD,
    /// wherever a view a few of the camera's steps off shows them all so. After a fight, of the objects only those
    /// beside its ground, as far as its loot is thrown: one across the room the camera shows as the party walks up.
    void judge(const std::string& floor, const std::string& moment, std::set<std::string>& faults, int& looks) {
        frames(kHalfASecond);
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
        if (ring && ring->isShown()) return;
        const bool isAfterAFight = moment == "after a fight";
        const Figures figures = inSight(isAfterAFight ? std::optional(kBesideTheFightTiles) : std::nullopt);
        const bool holdsMoreThanTheParty =
            std::ranges::any_of(figures, [](const auto& figure) { return !figure.first.starts_with("the hero"); });
        if (!holdsMoreThanTheParty) return;
        ++looks;
        const HudCover cover = HudCover::ofTheScreen();
        std::vector<engine::Rect> boxes;
        for (const auto& [what, box] : figures)
            boxes.emplace_back(box.x - kFigureRoom, box.y - kFigureRoom, box.width + 2 * kFigureRoom,
                               box.height + 2 * kFigureRoom);
        // On the wider views a view that shows an object whole only by leaving a monster that stands clear now under
        // the HUD is no better: the packs there are the run's way checks' own, and the camera shows them first.
        for (const engine::Rect& box : packsShownClear(cover))
            boxes.emplace_back(box.x - kFigureRoom, box.y - kFigureRoom, box.width + 2 * kFigureRoom,
                               box.height + 2 * kFigureRoom);
        const std::optional<engine::Vec2> move = cover.moveShowingWhole(boxes);
        if (!move) return;
        const std::string where =
            fmt::format("{}, {} at {},{}", floor, moment, Player::current->tile->x, Player::current->tile->y);
        const std::size_t before = faults.size();
        for (const auto& [what, box] : figures) {
            if (const auto why = cover.cutOf(box))
                faults.insert(fmt::format("{}: {} {}, where the view moved by {:.0f},{:.0f} shows them all whole",
                                          where, what, *why, move->x, move->y));
        }
        if (faults.size() > before && before < 4)
            shot(fmt::format("abyss_sight_{}_{}_{}_{}", isAfterAFight ? "fight" : "stop", Player::current->tile->x,
                             Player::current->tile->y, suffix()));
    }

    /// Walks the party by taps to the floor's way out, reading the stories that hold it and fighting the packs that
    /// meet it, and judges the view at each stop of the walk and after each fight.
    void walkOutJudging(const std::string& floor, std::set<std::string>& faults, int& looks) {
        const MapEventRef out = MapEventManager::getEventByTagOne("go_next");
        ASSERT_TRUE(out) << "no way out";
        Path way;
        {
            const Ref<Map> map = Map::current.lock();
            const MapSwitch unseenToo(Map::walkOnVislble, false);
            way = map->findPath(Player::current->tile, map->getTile(out->x, out->y));
        }
        ASSERT_GT(way.size(), 20U) << floor;
        // Up to the way out, not onto it, which takes the party on. By its place: a story may lay the floor anew.
        const int x = way[way.size() - 2]->x;
        const int y = way[way.size() - 2]->y;
        const auto isThere = [&] {
            return Player::current->tile->x == x && Player::current->tile->y == y && !Player::current->moving;
        };
        bool hasWalked = false;
        const auto look = [&] { hasWalked = hasWalked || Player::current->moving; };
        const auto hasArrived = [&] {
            const Ref<Map> map = Map::current.lock();
            const bool isAStop =
                !Player::current->moving && !map->isBattle() && !map->isBattlePrepare() && !DramaManager::opening;
            if (isAStop && std::exchange(hasWalked, false)) judge(floor, "a stop", faults, looks);
            return isThere();
        };
        for (int holds = 0; holds < 12 && !isThere(); ++holds) {
            const Ref<Map> map = Map::current.lock();
            walkByTapsTo(map->getTile(x, y), hasArrived, look);
            if (DramaManager::opening) {
                readTheStoryThrough();
                hasWalked = false;
                continue;
            }
            if (!map->isBattle() && !map->isBattlePrepare()) break;
            winBattle();
            judge(floor, "after a fight", faults, looks);
            Player::current->autopickDropItem();
            settle();
            hasWalked = false;
        }
        EXPECT_TRUE(isThere()) << floor << ": the party stopped at " << Player::current->tile->x << ","
                               << Player::current->tile->y << " short of the way out";
    }

    /// In Chinese at 960 wide, in English at the game's own width and wider and in the 720 window.
    void expectWhatIsInSightClearOnLayer(int layer) {
        setLanguage(GetParam().isWindow || engine::Director::viewSize().width >= kGamesWidth ? "en" : "cn");
        hireParty(kLevel);
        if (layer > 1) standin::reachLayer(account(), layer, layer);
        standInAbyss(layer);
        settle();
        const int amount = groveLayouts();
        ASSERT_GE(amount, 5);
        std::set<std::string> faults;
        int looks = 0;
        // Each layout of the layer's rooms in turn, as the run's seed draws it.
        for (int layout = 1; layout <= (layer == 1 ? amount : 0); ++layout) {
            reenterInLayout(layout);
            walkOutJudging(fmt::format("layer {}, layout {}", layer, layout), faults, looks);
        }
        // A later layer as its own seed draws it: its packs, drawn anew, stand too strong for the tutorial's party.
        if (layer > 1) walkOutJudging(fmt::format("layer {}", layer), faults, looks);
        EXPECT_GT(looks, layer == 1 ? amount : 2) << "the walks hardly stopped with anything in sight";
        EXPECT_THAT(faults, testing::IsEmpty());
    }
};

/// A party walked by taps through the abyss's first layer, as a newcomer walks it, comes to rest at each stop of the
/// walk and after each fight: half a second later each chest, shrine and pack that the view shows the middle of, and
/// the way down's seal, is drawn whole clear of the HUD with the party, wherever a view a few of the camera's steps off
/// shows them all so. At 960 wide a room's chest lay under the mana bar with only its lid in sight, and the seal under
/// the quick bar; at 1136 a shrine's base stood under the mana bar after a fight.
TEST_P(AbyssJourneySight, OnTheFirstLayerChestsShrinesTheSealAndPacksInSightStandClearOfTheHud) {
    expectWhatIsInSightClearOnLayer(1);
}

/// The same on the second layer.
TEST_P(AbyssJourneySight, OnTheSecondLayerChestsShrinesTheSealAndPacksInSightStandClearOfTheHud) {
    expectWhatIsInSightClearOnLayer(2);
}

/// The same on the third layer, the heart of the grove, where the party reads the story of the ember that its first
/// pack guards on the way.
TEST_P(AbyssJourneySight, OnTheThirdLayerChestsShrinesTheSealAndPacksInSightStandClearOfTheHud) {
    expectWhatIsInSightClearOnLayer(3);
}

constexpr Shape kShapes[] = {{960, 640}, {1136, 640}, {1280, 720}, {720, 720, true}};
INSTANTIATE_TEST_SUITE_P(, AbyssJourneySight, testing::ValuesIn(kShapes), nameOf);
}
