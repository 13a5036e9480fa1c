// What the camp's camera shows of the buildings that the party stands beside: the bonfire by the way in, and the gate
// of the abyss, whose arch rises far above the party, at each shape of window.

#include "base/json.h"
#include "base/wire/record.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "proto/online.h"
#include "runtime/ports/hud.h"
#include "standin/hero.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/ring/ring_parts.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/map_framing.h"
#include "world/map/map_switch.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

/// The bonfire beside the camp's way in, the gate of the abyss and its keeper beside it.
constexpr int kBonfire = 10061, kTheGate = 10004, kGatekeeper = 10051;
/// How wide a character's figure on the map is taken to be at least.
constexpr double kFigureWidth = 40;

class CampJourneyView : public ShapedJourney<RunFixture> {
protected:
    /// What keeps the building, or the character drawn in `drawnIn`, from being seen whole: the view's edge or a part
    /// of the HUD drawn over it; nothing where it is drawn whole, clear of the HUD.
    static std::optional<std::string> cutOf(const Npc& building, std::optional<engine::Rect> drawnIn = {}) {
        return cutOf(drawnIn.value_or(building.buildingOnScreen().value_or(building.bmp->getScreenBox())));
    }

    /// What keeps what is drawn in that box from being seen whole: the view's edge or a part of the HUD drawn over it.
    static std::optional<std::string> cutOf(const engine::Rect& box) {
        const engine::Size view = engine::Director::viewSize();
        const std::string drawn =
            fmt::format("drawn at {:.0f},{:.0f} {:.0f}x{:.0f}", box.x, box.y, box.width, box.height);
        if (box.x < 0 || box.y < 0 || box.right() > view.width || box.top() > view.height)
            return drawn + " past the view's edge";
        const std::vector<engine::Rect> parts = ports::hudArea().parts;
        const auto under = std::ranges::find_if(parts, [&](const engine::Rect& part) {
            const engine::Rect both = part.intersection(box);
            return both.width > 0 && both.height > 0;
        });
        if (under == parts.end()) return std::nullopt;
        return drawn + fmt::format(" under the HUD's part at {:.0f},{:.0f} {:.0f}x{:.0f}", under->x, under->y,
                                   under->width, under->height);
    }

    /// Holds the view still with the party standing that far from its middle: a view that the camera leans to show the
    /// camp's characters clear of the HUD may leave none of Lily's round under it, and what is checked here is her own
    /// walk out from under the HUD. The camera follows the party again as it goes.
    class ViewHeldOnTheParty {
    public:
        explicit ViewHeldOnTheParty(engine::Vec2 shift) : followed(std::exchange(Unit::focusUnit, {})) {
            const Ref<Map> map = Map::current.lock();
            map->setFrameShift(shift);
            const MapPoint middle = map->framed(Player::current->position());
            map->scrollTo(middle.x, middle.y);
        }
        ViewHeldOnTheParty(const ViewHeldOnTheParty&) = delete;
        ViewHeldOnTheParty& operator=(const ViewHeldOnTheParty&) = delete;
        ~ViewHeldOnTheParty() { Unit::focusUnit = followed; }

    private:
        Weak<ClipOnMap> followed;
    };
    /// Where the party stands from the view's middle in the views held while a tile of Lily's round under the HUD is
    /// looked for, the first first: in the middle, then lower in the view, and to either side.
    static constexpr std::array kHeldShifts{engine::Vec2{0, 0}, engine::Vec2{0, -180}, engine::Vec2{60, -180},
                                            engine::Vec2{-60, -180}};

    /// At a login with the events' banner shown, once the view has come to rest on the party and Lily has walked out
    /// from under the HUD, each of the camp's characters at their posts that the view shows a part of, and Lily, stand
    /// whole in the view, clear of the HUD: the bard beside the fire stood under the banner and the offers above it,
    /// and Lily under the banner; on a narrow view, where the camera leans at the first look, the arrival's zoom left
    /// the view off its lean and it looked no more, with the bard under the banner.
    void expectTheCharactersInSightClearAtALogin(const std::string& language) {
        // The bard, the pedlar, the piggy, the junk dealer, the traveller, the gate's keeper, and Lily, who strolls.
        constexpr std::array kInTheCamp{10005, 10009, 10011, 10014, 10015, 10051, 10052};
        constexpr int kBannerFrames = 60, kWalkOutSeconds = 3;
        settle();
        frames(kBannerFrames);
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        const Ref<Npc> lily = Npc::getInstance(kInTheCamp.back());
        EXPECT_TRUE(waitUntil([&] { return !lily || !lily->moving; }, kWalkOutSeconds)) << "Lily walks on";
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        std::set<std::string> cut;
        int seen = 0;
        const engine::Rect view({0, 0}, engine::Director::viewSize());
        for (const int id : kInTheCamp) {
            const Ref<Npc> character = Npc::getInstance(id);
            const std::optional<engine::Rect> drawn = character ? character->figureWithMarks(0) : std::nullopt;
            const engine::Rect shown = drawn ? drawn->intersection(view) : engine::Rect{};
            if (shown.width <= 0 || shown.height <= 0) continue;
            ++seen;
            // Only the HUD: a character at the view's edge is one that the view goes by.
            if (const auto why = cutOf(*character, drawn); why && why->find("under the HUD") != std::string::npos)
                cut.insert(fmt::format("{} {}", id, *why));
        }
        shot(fmt::format("camp_view_characters_at_a_login_{}_{}", language, suffix()));
        EXPECT_GE(seen, 1) << "no character in sight";
        EXPECT_THAT(cut, testing::IsEmpty());
    }

    /// The tile at `x`, `y` where the party can walk onto it, by tiles the view does not show too; none elsewhere.
    static const Tile* reachableTile(int x, int y) {
        const Ref<Map> map = Map::current.lock();
        const Tile* tile = map->tileAt(x, y);
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        if (!tile || !tile->getWalkable() ||
            map->findPath(Player::current->tile, map->getTile(tile->x, tile->y)).empty())
            return nullptr;
        return tile;
    }

    /// Walks the party onto each tile within two of `stand` that it can reach, each time after a tap outside that
    /// closes the ring open, and calls `arrived` once it stands there and the view has settled; `eachFrame` looks at
    /// each frame of the walks.
    void walkAboutWithinTwoOf(const Tile& stand, const std::function<void()>& arrived,
                              const std::function<void()>& eachFrame = {}) {
        const int column = stand.x, row = stand.y;
        const Ref<Map> map = Map::current.lock();
        for (int x = -2; x <= 2; ++x) {
            for (int y = -2; y <= 2; ++y) {
                const MapSwitch unseenToo(Map::walkOnVislble, false);
                const Tile* tile = reachableTile(column + x, row + y);
                if (!tile) continue;
                tapOutside();
                walkTo(map->tileToMap(*tile), [&] {
                    if (eachFrame) eachFrame();
                    return Player::current->tile.get() == tile && !Player::current->moving;
                });
                settle();
                arrived();
            }
        }
    }

    /// The ring's buttons that lie over a hero's picture or name plate, each with where it stands and what it covers.
    static std::vector<std::string> buttonsOverTheParty(const NAV_base& ring) {
        std::vector<std::string> found;
        const std::vector<Ref<Hero>> party = TeamManager::getTeam();
        for (std::size_t index = 0; index < party.size(); ++index) {
            const Ref<Hero>& hero = party[index];
            std::vector<engine::Rect> boxes;
            if (const std::optional<engine::Rect> figure = hero->figureOnScreen(0)) boxes.push_back(*figure);
            if (hero->titleLabel && hero->titleLabel->isShown()) boxes.push_back(hero->titleLabel->getScreenBox());
            for (const engine::Rect& box : boxes) {
                for (const engine::Rect& button : ring.buttonBoxes()) {
                    if (testing_geometry::diamondOverlaps(button, box))
                        found.push_back(fmt::format("a button at {:.0f},{:.0f} over hero {} ({:.0f},{:.0f} "
                                                    "{:.0f}x{:.0f})",
                                                    button.x, button.y, index, box.x, box.y, box.width, box.height));
                }
            }
        }
        return found;
    }

    /// Once the whole party stands still and the view has come to rest, and while the gatekeeper's ring is open,
    /// counts the look and notes each of its buttons that lies over one of the party.
    void judgeKeepersRing(const std::string& how, std::set<std::string>& over, int& judged) {
        ASSERT_TRUE(waitUntil([] {
            return std::ranges::none_of(TeamManager::getTeam(), [](const Ref<Hero>& hero) { return hero->moving; });
        }));
        settle();
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        frames(30);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        if (!ring || ring->npc.get() != Npc::getInstance(kGatekeeper).get()) return;
        ++judged;
        for (const std::string& one : buttonsOverTheParty(*ring)) {
            if (over.empty()) shot("camp_view_keeper_ring_over_party_" + suffix());
            over.insert(fmt::format("{}, {} to {},{}", one, how, Player::current->tile->x, Player::current->tile->y));
        }
    }

    /// Past the first hour, from the camp's way in to beside the gatekeeper. Returns the tile he keeps, absent where
    /// the camp has no keeper.
    Ref<Tile> standBesideTheKeeper() {
        serverOptions.pastFirstHour = true;
        standInCamp();
        walkUpTo(kGatekeeper);
        const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
        return keeper ? keeper->tile : nullptr;
    }

    /// Walks the party up to the gatekeeper from tiles on each side of him, and on to every tile within two of him
    /// while his task's ring is open, and expects no button of the ring over a hero's picture or name plate once the
    /// whole party stands still and the view has come to rest.
    void keepersRingOffTheParty(const std::string& lang) {
        // How far from the keeper the party starts its walks up to him.
        constexpr int kFrom = 5;
        setLanguage(lang);
        const Ref<Tile> post = standBesideTheKeeper();
        ASSERT_TRUE(post) << "no gatekeeper";
        const Ref<Map> map = Map::current.lock();
        std::set<std::string> over;
        std::map<std::string, int> judged;
        const auto judge = [&](const std::string& how) {
            judgeKeepersRing(lang + ", the party " + how, over, judged[how]);
        };
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        const auto reachable = [&](int dx, int dy) { return reachableTile(post->x + dx, post->y + dy); };
        const auto walkOnTo = [&](const Tile* tile) {
            walkTo(map->tileToMap(*tile),
                   [&] { return Player::current->tile.get() == tile && !Player::current->moving; });
        };
        for (const auto [dx, dy] : waysAround(kFrom)) {
            const Tile* from = reachable(dx, dy);
            if (!from) continue;
            tapOutside();
            walkOnTo(from);
            settle();
            walkUpTo(kGatekeeper);
            judge("walked up");
        }
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (const Tile* tile = reachable(dx, dy)) {
                    walkOnTo(tile);
                    judge("walked on beside him");
                }
            }
        }
        EXPECT_GE(judged["walked up"], 3) << "judged where the party walked up to the keeper";
        EXPECT_GE(judged["walked on beside him"], 4) << "judged where the party walked on beside the keeper";
        EXPECT_THAT(over, testing::IsEmpty());
    }
};

/// The bonfire beside the camp's way in is drawn whole with nothing of the HUD over it as the party arrives, as at a
/// login, and wherever the party stands about the fire where no ring is open: it lay under the counters' second row on
/// a narrow view, and under the resource strip, where the camp's view followed the party alone.
TEST_P(CampJourneyView, TheBonfireBesideThePartyStandsClearOfTheHud) {
    hireVeterans(30);
    standInCamp();
    settle();
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> fire = Npc::getInstance(kBonfire);
    ASSERT_TRUE(fire && fire->bmp && fire->tile) << "no bonfire";
    std::set<std::string> cut;
    int seen = 0;
    const auto judge = [&] {
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock() : nullptr;
        if (ring && ring->isShown()) return;
        ++seen;
        const std::optional<std::string> why = cutOf(*fire);
        if (!why) return;
        if (cut.empty()) shot("camp_view_fire_cut_" + suffix());
        cut.insert(fmt::format("the bonfire {}, the party at {},{}", *why, Player::current->tile->x,
                               Player::current->tile->y));
    };
    judge();
    shot("camp_view_fire_" + suffix());
    // Tiles on the fire's side toward the way in, and beside it.
    for (const auto [x, y] : {std::pair{3, 3}, {3, 1}, {1, 3}, {3, -1}, {-1, 3}, {2, 2}}) {
        const MapSwitch unseenToo(Map::walkOnVislble, false);
        const Tile* tile = reachableTile(fire->tile->x + x, fire->tile->y + y);
        if (!tile) continue;
        walkTo(map->tileToMap(*tile), [&] { return Player::current->tile.get() == tile && !Player::current->moving; });
        settle();
        judge();
    }
    EXPECT_GE(seen, 4) << "judged where no ring was open";
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The party that walks up to the gate of the abyss sees the whole gate, its arch and the crystal over it too, inside
/// the view with nothing of the HUD over it, from the camp's start and from the keeper's side: the view that stayed on
/// the party cut the arch at its top, under the resource counters.
TEST_P(CampJourneyView, ThePartyThatWalksUpToTheGateSeesItWhole) {
    standInCamp();
    for (const int from : {0, kGatekeeper}) {
        if (from != 0) {
            tapOutside();
            settle();
            walkUpTo(from);
        }
        walkUpTo(kTheGate);
        frames(60);
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        const Ref<Npc> gate = Npc::getInstance(kTheGate);
        ASSERT_TRUE(gate && gate->bmp);
        shot(fmt::format("camp_view_gate_{}_{}", from, suffix()));
        // The crystal that stands on the dais behind the arch rises over the gate's own picture.
        const std::optional<engine::Rect> whole = gate->buildingOnScreen();
        ASSERT_TRUE(whole);
        EXPECT_GT(whole->top(), gate->bmp->getScreenBox().top() + 1) << "the gate judged without its crystal";
        const std::optional<std::string> why = cutOf(*gate);
        EXPECT_FALSE(why) << "the gate " << why.value_or("") << ", walked up to from " << from;
    }
}

/// The gate's keeper, whom the player taps to take the abyss's tasks, is seen whole, his task's mark too, clear of the
/// HUD, as the party walks up to him and wherever it stands beside him, in Chinese at the narrow shapes: the view
/// framed the party and the buildings beside it alone, and at 960 left the keeper's head under "战令".
TEST_P(CampJourneyView, TheGatekeeperBesideThePartyStandsClearOfTheHud) {
    if (GetParam().width == 960 || GetParam().isWindow) {
        setLanguage("cn");
    }
    standInCamp();
    settle();
    walkUpTo(kGatekeeper);
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    ASSERT_TRUE(keeper && keeper->bmp) << "no gatekeeper";
    const Ref<Tile> stands = map->mapToTile(map->screenToMap(keeper->toScreen({}), true));
    ASSERT_TRUE(stands) << "the gatekeeper stands on no tile";
    std::set<std::string> cut;
    const auto judge = [&](const std::string& how) {
        frames(60);
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        // Looked up again each time: the keeper seen at first may have been made anew as the party walked.
        const Ref<Npc> now = Npc::getInstance(kGatekeeper);
        ASSERT_TRUE(now && now->bmp) << "no gatekeeper";
        const std::optional<std::string> why = cutOf(*now, now->figureWithMarks(kFigureWidth));
        if (!why) return;
        if (cut.empty()) shot("camp_view_gatekeeper_cut_" + suffix());
        cut.insert(fmt::format("the gatekeeper {}, the party {} at {},{}", *why, how, Player::current->tile->x,
                               Player::current->tile->y));
    };
    shot("camp_view_gatekeeper_" + suffix());
    judge("walked up to him");
    walkAboutWithinTwoOf(*stands, [&] { judge("beside him"); });
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// On every tile from which the gate's ring opens, or the ring of one who stands near the gate, as the keeper's task,
/// walked to from the keeper's side, the gate is drawn whole clear of the HUD while the ring is open: beside the keeper
/// the arch's crystal lay under the counters at the top, and with the keeper's ring open the arch was cut by the
/// view's top.
TEST_P(CampJourneyView, TheGateStandsWholeWhereverItsRingOrOneNearItIsOpen) {
    // How near the gate, in tiles, one stands whose ring is judged with it.
    constexpr int kNearTheGate = 3;
    serverOptions.beforeFirstBoss = true;
    serverOptions.liveEvents = true;
    standInCamp();
    walkUpTo(kGatekeeper);
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile && gate->bmp);
    // The gate, then those who stand near it with a ring of their own.
    std::vector<Ref<Npc>> near{gate};
    const auto offTheGate = [&](int at, int first) {
        return at < first ? first - at : std::max(0, at - (first + gate->size - 1));
    };
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc == gate || !npc->tile || npc->map.lock() != map || !npc->isInteractive()) continue;
        if (std::max(offTheGate(npc->tile->x, gate->tile->x), offTheGate(npc->tile->y, gate->tile->y)) <= kNearTheGate)
            near.push_back(npc);
    }
    ASSERT_TRUE(std::ranges::any_of(near, [](const Ref<Npc>& npc) { return npc->data.id() == kGatekeeper; }))
        << "the keeper stands near the gate";
    std::set<std::string> cut;
    std::set<std::pair<int, int>> walked;
    std::map<int, int> judged;
    for (const Ref<Npc>& one : near) {
        for (int dy = -2; dy <= one->size + 1; ++dy) {
            for (int dx = -2; dx <= one->size + 1; ++dx) {
                // Every walkable tile about it is reached by the walk, the gate's dais before its arch too, where a
                // path looked for from the far side of the gate finds none.
                const Tile* tile = map->tileAt(one->tile->x + dx, one->tile->y + dy);
                if (!tile || !tile->getWalkable() || !walked.insert({tile->x, tile->y}).second) continue;
                ASSERT_TRUE(restOn(*tile));
                const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
                const auto whose = ring ? std::ranges::find(near, ring->npc) : near.end();
                if (whose == near.end()) continue;
                ++judged[(*whose)->data.id()];
                if (const std::optional<std::string> why = cutOf(*gate)) {
                    if (cut.empty()) shot("camp_view_gate_cut_" + suffix());
                    cut.insert(fmt::format("the gate {}, the ring of {} open, the party at {},{}", *why,
                                           (*whose)->data.id(), tile->x, tile->y));
                }
            }
        }
    }
    EXPECT_GE(judged[kTheGate], 6) << "judged where the gate's ring was open";
    EXPECT_GE(judged[kGatekeeper], 4) << "judged where the keeper's ring was open";
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The gate at the shapes of window of a first hour's play.
class CampJourneyGate : public CampJourneyView {};
INSTANTIATE_TEST_SUITE_P(, CampJourneyGate,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

/// A party that walks up to the gate and stops three tiles in front of it, where no ring opens yet, sees the whole
/// gate, arch and crystal, clear of the HUD: the gate's first tile lay four tiles off, beyond what the camera weighed
/// beside the party, and the view that stayed on the party cut the arch under the counters along the top.
TEST_P(CampJourneyGate, TheGateStandsWholeFromThreeTilesInFrontOfIt) {
    constexpr int kInFront = 3;
    standInCamp();
    walkUpTo(kTheGate);
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile && gate->bmp);
    const int first = gate->tile->x, top = gate->tile->y, last = gate->size - 1;
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    std::set<std::string> cut;
    int judged = 0;
    // Every tile three from the nearest of the gate's, on its front: toward the view's lower edge from either face.
    for (int dy = 0; dy <= last + kInFront; ++dy) {
        for (int dx = 0; dx <= last + kInFront; ++dx) {
            if (std::max(std::max(0, dx - last), std::max(0, dy - last)) != kInFront) continue;
            const Tile* tile = map->tileAt(first + dx, top + dy);
            if (!tile || !tile->getWalkable() ||
                map->findPath(Player::current->tile, map->getTile(tile->x, tile->y)).empty())
                continue;
            tapOutside();
            ASSERT_TRUE(restOn(*tile));
            const auto ring = FRAME_dungeon::instance->npcUI.lock();
            if (ring && ring->isShown()) continue;
            ++judged;
            const Ref<Npc> now = Npc::getInstance(kTheGate);
            ASSERT_TRUE(now && now->bmp);
            if (const std::optional<std::string> why = cutOf(*now)) {
                if (cut.empty()) shot("camp_view_gate_in_front_cut_" + suffix());
                cut.insert(fmt::format("the gate {}, the party at {},{}", *why, tile->x, tile->y));
            }
        }
    }
    shot("camp_view_gate_in_front_" + suffix());
    EXPECT_GE(judged, 3) << "judged where no ring was open";
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// The paved step of the gate, which the camp's road comes up to, is where the gate's ring opens: wherever the party
/// stands on the paving before the gate, nearer the view's foot than the gate's own tiles, the gate's ring is open, and
/// on the paving no other ring opens. The step reached two tiles out in front and to the right, and there the keeper's
/// task ring opened over the step, or none, so that the player who took the task's for the gate's was sent into the
/// task's map before the first descent.
TEST_P(CampJourneyGate, ThePartyOnTheGatesStepHasTheGatesRingOpen) {
    constexpr int kReach = 3;
    serverOptions.beforeFirstBoss = true;
    standInCamp();
    walkUpTo(kTheGate);
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile);
    const int first = gate->tile->x, top = gate->tile->y, size = gate->size;
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    // From the step's front, which the road comes up to, to the gate's back, which some of the step leads into alone.
    std::vector<std::pair<int, int>> step;
    for (int y = top - kReach; y < top + size + kReach; ++y) {
        for (int x = first - kReach; x < first + size + kReach; ++x) {
            if (map->isOfOneGround(x, y, first, top)) step.emplace_back(x, y);
        }
    }
    std::ranges::sort(step, std::greater{}, [](const auto& tile) { return tile.first + tile.second; });
    // Off the step, down the road, so that the party's heroes stand on none of it.
    const Tile* road = reachableTile(first + size + kReach, top + size + kReach);
    ASSERT_TRUE(road) << "no way down the road from the gate";
    walkTo(map->tileToMap(*road), [&] { return Player::current->tile.get() == road && !Player::current->moving; });
    settle();
    const int frontOfTheGate = first + top + 2 * (size - 1);
    std::set<std::string> wrong;
    int before = 0;
    // Open ground, but for the party's own heroes, who stand on some of it, and a way to it from where the party is.
    const auto reachable = [&](int x, int y) -> const Tile* {
        const Tile* tile = map->tileAt(x, y);
        if (!tile || !tile->getWalkable(0, {}, true) ||
            map->findPath(Player::current->tile, map->getTile(x, y)).empty())
            return nullptr;
        return tile;
    };
    for (const auto [x, y] : step) {
        const Tile* tile = reachable(x, y);
        if (!tile) continue;
        walkTo(map->tileToMap(*tile), [&] { return Player::current->tile.get() == tile && !Player::current->moving; });
        settle();
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        const auto unit = ring ? ring->npc.as<Npc>() : nullptr;
        const int whose = unit ? static_cast<int>(unit->data.id()) : 0;
        const bool isBefore = x + y > frontOfTheGate;
        before += isBefore ? 1 : 0;
        if (whose == kTheGate || (whose == 0 && !isBefore)) continue;
        if (wrong.empty()) shot("camp_view_gates_step_without_its_ring_" + suffix());
        wrong.insert(whose == 0 ? fmt::format("no ring at {},{}", x, y)
                                : fmt::format("the ring of {} at {},{}", whose, x, y));
    }
    EXPECT_GE(before, 3) << "stood on so few tiles of the step before the gate";
    EXPECT_THAT(wrong, testing::IsEmpty());
}

/// A party that comes back from the abyss by the safe way home stands where it left the camp, beside the gate, and
/// once the view has come to rest, and the party talks, the gate and each hero are drawn whole clear of the HUD, the
/// chat strip too, and no hero under another's words; from the gate's dais, and from two tiles in front of it. The view
/// zooms out on a party that comes back, and the camera held the gate as drawn at the first frame's zoom, too tall for
/// the view: it stood the party at the view's foot, under its words and the chat strip, or left the gate cut.
TEST_P(CampJourneyGate, ThePartyBackAtTheGateStandsClearOfTheHudAndItsWords) {
    // Frames enough for the party to begin talking in the camp.
    constexpr int kMostFrames = 900, kInFront = 2;
    serverOptions.beforeFirstBoss = true;
    serverOptions.liveEvents = true;
    setLanguage("cn");
    standInCamp();
    walkUpTo(kTheGate);
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile);
    const int last = gate->size - 1;
    const std::pair<int, int> inFront{gate->tile->x + last + kInFront, gate->tile->y + last + kInFront};
    const auto speaker = [] {
        const std::vector<Ref<Hero>> party = TeamManager::getTeam();
        const auto saying = std::ranges::find_if(party, [](const Ref<Hero>& hero) { return hero->isSaying(); });
        return saying == party.end() ? nullptr : *saying;
    };
    std::vector<std::string> cut;
    for (const bool isOnTheDais : {true, false}) {
        const std::string from = isOnTheDais ? "the dais" : "in front of the gate";
        walkUpTo(kTheGate);
        if (!isOnTheDais) {
            const Ref<Map> map = Map::current.lock();
            const Tile* tile = map->tileAt(inFront.first, inFront.second);
            ASSERT_TRUE(tile && tile->getWalkable());
            walkTo(map->tileToMap(*tile),
                   [&] { return Player::current->tile.get() == tile && !Player::current->moving; });
            settle();
        }
        standInAbyss();
        tap("frame_dungeon.exitUI.bt_exit_tp");
        settle();
        tap(topPopUp() + ".bt_exit");
        ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) << "on top: " << topPopUp();
        awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
        ASSERT_TRUE(waitUntil([&] { return speaker() != nullptr; }, kMostFrames)) << "the party says nothing";
        wait(0.3); // as long as the words fade in
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        shot(fmt::format("camp_view_back_at_gate_{}_{}", isOnTheDais ? "dais" : "front", suffix()));
        const Ref<Npc> now = Npc::getInstance(kTheGate);
        ASSERT_TRUE(now && now->bmp);
        if (const std::optional<std::string> why = cutOf(*now))
            cut.push_back(fmt::format("the gate {}, from {}", *why, from));
        const Ref<Hero> says = speaker();
        ASSERT_TRUE(says && says->sayBallon);
        const engine::Rect words = says->sayBallon->box->getScreenBox();
        const std::vector<Ref<Hero>> party = TeamManager::getTeam();
        for (std::size_t index = 0; index < party.size(); ++index) {
            const std::optional<engine::Rect> figure = party[index]->figureOnScreen(0);
            ASSERT_TRUE(figure);
            if (const std::optional<std::string> why = cutOf(*figure))
                cut.push_back(fmt::format("hero {} {}, from {}", index, *why, from));
            const engine::Rect both = words.intersection(*figure);
            if (party[index] != says && both.width > 0 && both.height > 0)
                cut.push_back(
                    fmt::format("hero {} under the words at {:.0f},{:.0f}, from {}", index, words.x, words.y, from));
        }
    }
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// Walked up to from each side, in each language, the keeper's task ring has no button over one of the party or its
/// name plate once the view has come to rest: the view no longer follows the party beside him, and the ring kept the
/// place it opened at over the archer and the leader's plate at the keeper's lower right.
TEST_P(CampJourneyView, TheKeepersRingStandsOffThePartyOnceTheViewRestsInEnglish) {
    keepersRingOffTheParty("en");
}

TEST_P(CampJourneyView, TheKeepersRingStandsOffThePartyOnceTheViewRestsInChinese) {
    keepersRingOffTheParty("cn");
}

/// Walked up to by the game's walk, as a tap on him walks the party, from five to seven tiles down the road and from
/// its sides, the gate's keeper and the "!" over his head come clear of the HUD while the party is still a tile short
/// of standing beside him, and stay clear as it comes on: with the events' banner shown they lay under it or under the
/// War button until the party stood beside him.
TEST_P(CampJourneyView, TheKeeperComesClearOfTheHudAsThePartyWalksUpToHim) {
    // How near him, in tiles, the party stands beside him; it is judged from a tile further.
    constexpr int kBeside = 3, kJudgedFrom = kBeside + 1, kMostFrames = 600;
    serverOptions.liveEvents = true;
    const Ref<Tile> post = standBesideTheKeeper();
    ASSERT_TRUE(post) << "no gatekeeper";
    const Ref<Map> map = Map::current.lock();
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    const std::optional<engine::Rect> marked = keeper->figureWithMarks(0), figure = keeper->figureOnScreen(0);
    ASSERT_TRUE(marked && figure);
    ASSERT_GT(marked->top(), figure->top()) << "the keeper shows no mark over his head";
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    std::set<std::string> under;
    for (const auto [dx, dy] : {std::pair{0, 7}, {0, 5}, {5, 5}, {7, 0}}) {
        const Tile* from = map->tileAt(post->x + dx, post->y + dy);
        ASSERT_TRUE(from && from->getWalkable()) << "no way from " << dx << "," << dy;
        tapOutside();
        ASSERT_TRUE(restOn(*from));
        CampUtils::goNpc(kGatekeeper);
        const std::string how = fmt::format("walked up to from {},{}", from->x, from->y);
        bool isClearYet = false;
        int frame = 0;
        do {
            frames(1);
            const Tile& at = *Player::current->tile;
            const int apart = std::max(std::abs(at.x - post->x), std::abs(at.y - post->y));
            if (apart > kJudgedFrom) continue;
            // Looked up again each time: the keeper may be made anew as the party walks.
            const Ref<Npc> now = Npc::getInstance(kGatekeeper);
            ASSERT_TRUE(now && now->bmp) << "no gatekeeper";
            const std::optional<std::string> why = cutOf(*now, now->figureWithMarks(0));
            if (!why) {
                isClearYet = true;
            } else if (isClearYet || apart < kJudgedFrom) {
                if (under.empty()) shot("camp_view_keeper_under_on_the_way_" + suffix());
                under.insert(fmt::format("the keeper {}, {}, the party at {},{}", *why, how, at.x, at.y));
            }
        } while (Player::current->moving && ++frame < kMostFrames);
        if (!isClearYet) under.insert(fmt::format("the keeper never clear {} tiles off, {}", kJudgedFrom, how));
    }
    EXPECT_THAT(under, testing::IsEmpty());
}

constexpr Shape kShapes[] = {{960, 640}, {1136, 640}, {1422, 640}, {720, 720, true}};
/// Lily strolls about the camp with a task to give, and keeps the mark over her head out from under the HUD as she
/// keeps her figure: at 960x640 her "!" stood under the goal's chip while her figure stood clear of it.
TEST_P(CampJourneyView, LilysMarkStrollsOutFromUnderTheHud) {
    constexpr int kLily = 10052, kWalkOutFrames = 600, kStrollFrames = 1800;
    serverOptions.pastFirstHour = true;
    standInCamp();
    settle();
    std::optional<ViewHeldOnTheParty> held;
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && lily->patrolData && lily->patrolData->area) << "Lily does not stroll";
    const std::vector<engine::Rect> covers = ports::hudArea().parts;
    const auto isUnder = [&](const std::optional<engine::Rect>& box) {
        return box && std::ranges::any_of(covers, [&](const engine::Rect& cover) {
                   const engine::Rect common = cover.intersection(*box);
                   return common.width > 0 && common.height > 0;
               });
    };
    const Ref<Map> map = Map::current.lock();
    const auto placeOn = [&](const Ref<Tile>& tile) {
        const MapPoint at = map->tileToMap(tile->x, tile->y);
        lily->draw(at.x, at.y, true);
        // Set down on a tile in sight she wakes, and may stroll off at once, before her round has been looked through.
        lily->sleep();
        lily->stop();
        frames(2);
    };
    // Her feet on a tile of her round where her mark lies under the HUD and her figure clear of it, looked for while
    // she sleeps: awake, she walks out from under the HUD at once.
    ASSERT_TRUE(waitUntil([&] { return !lily->moving; }));
    lily->sleep();
    Ref<Tile> markUnder;
    for (const engine::Vec2 shift : kHeldShifts) {
        if (markUnder) break;
        held.emplace(shift);
        for (const Ref<Tile>& tile : *lily->patrolData->area) {
            if (tile->getWalk() != 0 || markUnder) continue;
            placeOn(tile);
            const std::optional<engine::Rect> marked = lily->figureWithMarks(0);
            const std::optional<engine::Rect> figure = lily->figureOnScreen(0);
            if (!marked || !figure) continue;
            ASSERT_GT(marked->top(), figure->top()) << "Lily shows no mark over her head";
            if (isUnder(marked) && !isUnder(figure)) markUnder = tile;
        }
    }
    ASSERT_TRUE(markUnder) << "no tile of Lily's round puts her mark alone under the HUD";
    placeOn(markUnder);
    shot("camp_view_lily_mark_under_" + suffix());
    lily->wake();
    std::set<std::string> under;
    for (int frame = 0; frame < kWalkOutFrames + kStrollFrames; ++frame) {
        frames(1);
        if (frame < kWalkOutFrames || !isUnder(lily->figureWithMarks(0))) continue;
        if (under.empty()) shot("camp_view_lily_mark_again_" + suffix());
        under.insert(fmt::format("her mark under the HUD at {},{}", lily->tile->x, lily->tile->y));
    }
    EXPECT_THAT(under, testing::IsEmpty());
}

/// Where a ring that stands beside its character with the map slid would stand as clear with the map unmoved, at the
/// same place by the character: whole in the view, its diamonds off the HUD, and its buttons and bubbles off the party
/// and every other character and building in sight by the margin that the view may ease on by. The reason it would not,
/// or nothing where the slide moved the map for nothing.
std::optional<std::string> whyTheRingSlid(const NAV_base& ring) {
    constexpr double kGap = 6, kDrift = 30;
    const engine::Vec2 slide{NAV_base::mapSlide(), -NAV_base::mapDrop()};
    const auto unslid = [&](engine::Rect box, double margin) {
        return engine::Rect{box.x - slide.x - margin, box.y - slide.y - margin, box.width + 2 * margin,
                            box.height + 2 * margin};
    };
    const auto back = [&](std::vector<engine::Rect> boxes) {
        for (engine::Rect& box : boxes) box = unslid(box, 0);
        return boxes;
    };
    const std::vector<engine::Rect> buttons = back(ring.buttonBoxes());
    const std::vector<engine::Rect> bubbles = back(ring.bubbleBoxes());
    const engine::Rect view({}, engine::Director::viewSize());
    const auto apart = [](const engine::Rect& one, const engine::Rect& other) {
        const engine::Rect common = one.intersection(other);
        return common.width <= 0 || common.height <= 0;
    };
    const auto meets = [&](const engine::Rect& box) {
        return std::ranges::any_of(
                   buttons,
                   [&](const engine::Rect& button) { return testing_geometry::diamondOverlaps(button, box); }) ||
               std::ranges::any_of(bubbles, [&](const engine::Rect& bubble) { return !apart(bubble, box); });
    };
    for (const engine::Rect& box : buttons) {
        if (box.x < kGap || box.y < kGap || box.right() > view.right() - kGap || box.top() > view.top() - kGap)
            return "a button leaves the view";
    }
    const HudArea hud = ports::hudArea(HudArea::Only::Parts);
    for (const auto* list : {&hud.parts, &hud.topRows, &hud.bottomRow}) {
        for (const engine::Rect& part : *list) {
            const engine::Rect grown{part.x - kGap, part.y - kGap, part.width + 2 * kGap, part.height + 2 * kGap};
            if (apart(grown, view)) continue;
            if (meets(grown)) return "the HUD";
        }
    }
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (const std::optional<engine::Rect> figure = hero->figureOnScreen(0);
            figure && meets(unslid(*figure, kDrift)))
            return fmt::format("{} of the party", hero->data.text("name"));
    }
    for (const Ref<Npc>& other : Npc::all()) {
        if (other->npcType != Npc::TYPE::NPC || !other->isVisible() || !other->getParent()) continue;
        const std::optional<engine::Rect> figure = other->figureOnScreen(0);
        if (figure && meets(unslid(*figure, other == ring.npc ? kGap : kDrift)))
            return fmt::format("{}", other->data.text("name"));
    }
    return std::nullopt;
}

/// A ring that opens beside its character slides the map only where it has to: as the party walked about by the
/// keeper, the mage tower's ring opened beside the tower and slid the map by a slide worked out for the ring's own
/// place across the view, though it stood as clear beside the tower with the map where it was.
TEST_P(CampJourneyView, ARingBesideItsCharacterSlidesTheMapOnlyWhereItHasTo) {
    constexpr double kBesideIt = 120;
    // The ring takes its place as it opens and again on the next frame.
    constexpr int kPlacedFrames = 2;
    standInCamp();
    settle();
    std::set<std::string> needless;
    Weak<NAV_base> seen;
    int framesOpen = 0;
    const auto judge = [&](bool settled) {
        const Ref<NAV_base> ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        framesOpen = ring && ring == seen.lock() ? framesOpen + 1 : 0;
        seen = ring;
        if (!ring || ring->isClosed() || (!settled && framesOpen != kPlacedFrames)) return;
        const auto character = ring->npc.as<Npc>();
        const std::optional<engine::Rect> figure = character ? character->figureOnScreen(0) : std::nullopt;
        if (!figure || testing_geometry::ringApart(ring->buttonBoxes(), *figure) > kBesideIt) return;
        if ((NAV_base::mapSlide() == 0 && NAV_base::mapDrop() == 0) || whyTheRingSlid(*ring)) return;
        if (needless.empty()) shot("camp_view_needless_slide_" + suffix());
        needless.insert(fmt::format("{}'s ring slid the map {:.0f},{:.0f} with the party at {},{}",
                                    character->data.text("name"), NAV_base::mapSlide(), NAV_base::mapDrop(),
                                    Player::current->tile->x, Player::current->tile->y));
    };
    // Up to the keeper, and about him, as a player goes to take his task.
    walkUpTo(kGatekeeper);
    const Ref<Npc> keeper = Npc::getInstance(kGatekeeper);
    ASSERT_TRUE(keeper && keeper->tile) << "no gatekeeper";
    walkAboutWithinTwoOf(*keeper->tile, [&] { judge(true); }, [&] { judge(false); });
    EXPECT_THAT(needless, testing::IsEmpty());
}

/// At a login, where the view comes to rest with Lily under the goal's chip or the heroes' plates, she walks out from
/// under them at once rather than wait there for her next stroll: she and her "!" stood hidden under them for seconds.
TEST_P(CampJourneyView, LilyWaitsForHerStrollClearOfTheHudAtALogin) {
    // A look for what covers her four times a second, and her steps out from under it.
    constexpr int kLily = 10052, kMostFramesUnder = 30, kWatchedFrames = 900;
    serverOptions.beforeFirstBoss = true;
    standInCamp();
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && lily->patrolData) << "Lily does not stroll";
    std::map<std::string, std::string> under;
    int standingUnder = 0;
    for (int frame = 0; frame < kWatchedFrames; ++frame) {
        frames(1);
        // Only the HUD: with no tile clear of it in the view, she may walk out past the view's edge.
        const std::string cut = lily->moving ? "" : cutOf(*lily, lily->figureWithMarks(0)).value_or("");
        standingUnder = cut.find("under the HUD") != std::string::npos ? standingUnder + 1 : 0;
        if (standingUnder <= kMostFramesUnder) continue;
        if (under.empty()) shot("camp_view_lily_waits_under_" + suffix());
        under.try_emplace(fmt::format("Lily waits at {},{}", lily->tile->x, lily->tile->y), cut);
    }
    EXPECT_THAT(under, testing::IsEmpty());
}

/// Lily, who waits for her next stroll under the HUD, finishes her line before she walks out from under it, and walks
/// out once it is said: she walked off in the middle of what she was saying to the party.
TEST_P(CampJourneyView, LilyFinishesHerLineBeforeSheWalksOutFromUnderTheHud) {
    constexpr int kLily = 10052, kLineFrames = 90, kWalkOutFrames = 240;
    standInCamp();
    settle();
    std::optional<ViewHeldOnTheParty> held;
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily && lily->patrolData && lily->patrolData->area) << "Lily does not stroll";
    const Ref<Map> map = Map::current.lock();
    const auto isUnder = [&] {
        return cutOf(*lily, lily->figureWithMarks(0)).value_or("").find("under the HUD") != std::string::npos;
    };
    // Her feet on a tile of her round where the HUD covers her, looked for while she sleeps.
    ASSERT_TRUE(waitUntil([&] { return !lily->moving; }));
    lily->sleep();
    Ref<Tile> under;
    for (const engine::Vec2 shift : kHeldShifts) {
        if (under) break;
        held.emplace(shift);
        for (const Ref<Tile>& tile : *lily->patrolData->area) {
            if (tile->getWalk() != 0 || under) continue;
            const MapPoint at = map->tileToMap(tile->x, tile->y);
            lily->draw(at.x, at.y, true);
            frames(2);
            if (isUnder()) under = tile;
        }
    }
    ASSERT_TRUE(under) << "no tile of Lily's round lies under the HUD";
    // Awake and waiting there, with her next stroll far off: only her walk out from under the HUD moves her.
    lily->waking = true;
    lily->waitForPatrol();
    lily->patrolData->waitCount = 100 * kLineFrames;
    lily->say("Have you seen my cat?", kLineFrames);
    std::string fault;
    for (int frame = 0; frame < kLineFrames + kWalkOutFrames; ++frame) {
        frames(1);
        if (fault.empty() && lily->isSaying() && lily->moving) {
            shot("camp_view_lily_walks_mid_line_" + suffix());
            fault = fmt::format("she walks off from {},{} {} frames into her line", under->x, under->y, frame);
        }
        if (!lily->isSaying() && !lily->moving && lily->tile != under) break;
    }
    EXPECT_EQ(fault, "");
    EXPECT_FALSE(lily->moving || isUnder())
        << "she is not out from under the HUD once her line is said, at " << lily->tile->x << "," << lily->tile->y;
}

/// At a login before the first area's boss, with the events on, in English and in Chinese.
TEST_P(CampJourneyView, AtALoginTheCharactersInSightStandClearOfTheHudInEnglish) {
    serverOptions.liveEvents = true;
    serverOptions.beforeFirstBoss = true;
    setLanguage("en");
    standInCamp();
    expectTheCharactersInSightClearAtALogin("en");
}

TEST_P(CampJourneyView, AtALoginTheCharactersInSightStandClearOfTheHudInChinese) {
    serverOptions.liveEvents = true;
    serverOptions.beforeFirstBoss = true;
    setLanguage("cn");
    standInCamp();
    expectTheCharactersInSightClearAtALogin("cn");
}

INSTANTIATE_TEST_SUITE_P(, CampJourneyView, testing::ValuesIn(kShapes), nameOf);

/// The notice board, the gatekeeper and Lily, each with a ring of its own: the board's, and a task's for the other two.
constexpr int kBoard = 10003, kLily = 10052;

class CampJourneyRings : public ShapedJourney<RunFixture> {
protected:
    /// Another player, named Ada, with a team of the party's own heroes, standing beside the party.
    proto::campPlayer otherPlayer(std::int64_t userId) {
        Value team = Value::array();
        for (const proto::heroInfo& hero : standin::teamOf(account())) team.push(proto::toValue(hero));
        proto::campPlayer record;
        record.user_info = proto::campUser{{.user_id = userId, .nickname = "Ada"}, "en"};
        record.x = Player::current->tile->x + 1;
        record.y = Player::current->tile->y;
        record.appear = Json::encode(Value::object({{"team", team}}));
        record.abyss_level = 1;
        return record;
    }

    static Ref<NAV_base> openRing() {
        return FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock().as<NAV_base>() : nullptr;
    }
};
INSTANTIATE_TEST_SUITE_P(, CampJourneyRings,
                         testing::Values(Shape{960, 640}, Shape{1280, 720}, Shape{1136, 640}, Shape{720, 720, true}),
                         nameOf);

/// In a camp past the first hour, the mage tower's ring opens beside the tower as the party walks up to it from the way
/// in: its four buttons found no room as tall as themselves beside the tower, between the heroes' panel and the houses
/// below, and the ring stood across the party from the tower, 176 px off at 1280x720.
TEST_P(CampJourneyRings, TheMageTowersRingOpensBesideTheTower) {
    constexpr double kBesideIt = 120;
    constexpr int kTower = 10006;
    serverOptions.pastFirstHour = true;
    setLanguage("cn");
    standInCamp();
    settle();
    for (int pops = 0; pops < 6 && !topPopUp().empty(); ++pops) {
        tapOutside();
        settle();
    }
    walkUpTo(kTower);
    const Ref<NAV_base> ring = openRing();
    const Ref<Npc> tower = Npc::getInstance(kTower);
    ASSERT_TRUE(ring && tower) << "no ring open, or no tower";
    ASSERT_EQ(ring->npc, tower) << "the ring that opened is not the tower's";
    const std::optional<engine::Rect> figure = tower->figureOnScreen(0);
    ASSERT_TRUE(figure) << "the tower is not in sight";
    shot("camp_ring_tower_" + suffix());
    const double apart = testing_geometry::ringApart(ring->buttonBoxes(), *figure);
    EXPECT_LE(apart, kBesideIt) << "the tower's ring opened " << apart << " px from the tower at " << figure->x << ","
                                << figure->y << " " << figure->width << "x" << figure->height;
    // A button pressed and let go of off the ring is drawn at the ring's size again, which may be smaller than the
    // layout's: the tower's Spells stood larger than the others once its screen had closed.
    const std::vector<engine::Rect> buttons = ring->buttonBoxes();
    ASSERT_FALSE(buttons.empty());
    const double drawn = ring->face(1).getScreenBox().width;
    press(buttons.front().center());
    moveTo({engine::Director::viewSize().width - 10, buttons.front().center().y});
    release();
    settle();
    EXPECT_NEAR(ring->face(1).getScreenBox().width, drawn, 0.5) << "the button let go of is drawn at another size";
    EXPECT_EQ(topPopUp(), "") << "the press let go of off the ring opened a screen";
}

/// A camp building's ring keeps off another player's party that stands where it opened, where it has room beside the
/// building clear of them: the rings took no account of other players' heroes, and the forge's opened over a party.
/// The mage tower's ring, past the first hour, has room on the tower's other side.
TEST_P(CampJourneyRings, ABuildingsRingKeepsOffAnotherPlayersPartyWhereItHasRoomBesideTheBuilding) {
    constexpr double kBesideIt = 120;
    constexpr int kTower = 10006;
    constexpr std::int64_t kOther = 501;
    /// How far below a button's middle the other party's feet stand, so that their bodies fill it.
    constexpr double kFeetBelow = 40;
    serverOptions.pastFirstHour = true;
    setLanguage("en");
    standInCamp();
    settle();
    for (int pops = 0; pops < 6 && !topPopUp().empty(); ++pops) {
        tapOutside();
        settle();
    }
    walkUpTo(kTower);
    const Ref<Npc> tower = Npc::getInstance(kTower);
    const Ref<NAV_base> alone = openRing();
    ASSERT_TRUE(alone && tower && alone->npc == tower) << "no ring at the tower";
    const std::vector<engine::Rect> before = alone->buttonBoxes();
    ASSERT_GE(before.size(), 2U);
    // The other player's party stands under the ring's second button, Plug-ins, and the ring is placed again.
    push(proto::camp_enter_push{otherPlayer(kOther)});
    frames(2);
    const Ref<OnlinePlayer> leader = OnlineCamp::getLeader(kOther);
    ASSERT_TRUE(leader) << "the other player is not on the camp";
    const MapPoint under = Map::current->screenToMap({before[1].center().x, before[1].center().y - kFeetBelow}, true);
    for (const Ref<OnlinePlayer>& hero : leader->getTrainUnits()) hero->draw(under.x, under.y, true);
    frames(2);
    Rings::renewRing();
    frames(5);
    settle();
    const Ref<NAV_base> ring = openRing();
    ASSERT_TRUE(ring && ring->npc == tower) << "no ring at the tower once the other player came";
    shot("camp_ring_tower_other_player_" + suffix());
    std::vector<std::string> covered;
    for (const Ref<OnlinePlayer>& hero : leader->getTrainUnits()) {
        const engine::Rect body = hero->bmp->getScreenBox();
        for (const engine::Rect& button : ring->buttonBoxes()) {
            if (!testing_geometry::diamondOverlaps(button, body)) continue;
            covered.push_back(fmt::format("Ada's {} at {:.0f},{:.0f} under the button at {:.0f},{:.0f}",
                                          *hero->info->name, body.x, body.y, button.x, button.y));
        }
    }
    EXPECT_THAT(covered, testing::IsEmpty());
    const std::optional<engine::Rect> figure = tower->figureOnScreen(0);
    ASSERT_TRUE(figure) << "the tower is not in sight";
    EXPECT_LE(testing_geometry::ringApart(ring->buttonBoxes(), *figure), kBesideIt) << "the ring left the tower";
}

/// A ring opens beside the one it belongs to, with its nearest button within a figure's width of the figure, and
/// closes once the party has walked off: the task rings of the gatekeeper and Lily opened 380 to 470 px away across
/// the view, and the board's stayed open as the party walked away.
TEST_P(CampJourneyRings, ACharactersRingOpensBesideItAndClosesAsThePartyWalksOff) {
    constexpr double kBesideIt = 120;
    constexpr int kWalkedOff = 3;
    if (GetParam().width == 1280) setLanguage("en");
    standInCamp();
    // Lily strolls; held at her place, she stays out of the bonfire's reach, whose ring goes before hers. She is walked
    // up to first: her figure is made anew, and strolls again, once the view that leaned away from her comes back.
    const Ref<Npc> lily = Npc::getInstance(kLily);
    ASSERT_TRUE(lily);
    lily->stopPatrol();
    const Ref<Map> map = Map::current.lock();
    for (const int id : {kLily, kBoard, kGatekeeper}) {
        SCOPED_TRACE(id);
        walkUpTo(id);
        // One who strolls may have left her place.
        const Ref<Npc> character = Npc::getInstance(id);
        ASSERT_TRUE(character && character->tile);
        character->stopPatrol();
        Player::current->goPath(MapUtils::getPathClose(character->x, character->y), true);
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
        const Ref<NAV_base> ring = openRing();
        ASSERT_TRUE(ring) << "no ring opened";
        ASSERT_EQ(ring->npc, character) << "the ring that opened belongs to "
                                        << (ring->npc ? ring->npc.as<Npc>()->data.id() : 0);
        const std::optional<engine::Rect> figure = character->figureOnScreen(0);
        ASSERT_TRUE(figure);
        shot(fmt::format("camp_ring_{}_{}", id, suffix()));
        const double apart = testing_geometry::ringApart(ring->buttonBoxes(), *figure);
        EXPECT_LE(apart, kBesideIt) << ring->ui_title << " opened " << apart << " px from its figure at " << figure->x
                                    << "," << figure->y << " " << figure->width << "x" << figure->height;

        // Off to a tile a few steps from every tile that the character stands on.
        const Tile* start = Player::current->tile.get();
        const Tile* away = nullptr;
        for (int radius = kWalkedOff; radius <= kWalkedOff + 3 && !away; ++radius) {
            for (int dx = -radius; dx <= radius && !away; ++dx) {
                for (const int dy : {-radius, radius}) {
                    const Tile* tile = map->tileAt(start->x + dx, start->y + dy);
                    if (!tile || !tile->getWalkable()) continue;
                    const auto off = [](int at, int first, int size) {
                        return at < first ? first - at : std::max(0, at - (first + size - 1));
                    };
                    const int nearX = off(tile->x, character->tile->x, character->size);
                    const int nearY = off(tile->y, character->tile->y, character->size);
                    if (std::max(nearX, nearY) < kWalkedOff) continue;
                    if (map->findPath(Player::current->tile, map->getTile(tile->x, tile->y)).empty()) continue;
                    away = tile;
                    break;
                }
            }
        }
        ASSERT_TRUE(away) << "no tile to walk off to";
        walkTo(map->tileToMap(*away), [&] { return Player::current->tile.get() == away && !Player::current->moving; });
        settle();
        const Ref<NAV_base> after = openRing();
        EXPECT_FALSE(after && after->npc == character && !after->isClosed())
            << ring->ui_title << " still open with the party at " << away->x << "," << away->y << ", "
            << character->data.text("name") << " at " << character->tile->x << "," << character->tile->y;
    }
}

/// The build sites that the camp's column lists once the tutorial is over, each walked to by a tap on its icon there,
/// in turn, as a player goes through them.
class CampJourneySites : public CampJourneyView {
protected:
    /// Taps each build site's icon in the column in turn. Once the party has walked to the site and the view has come
    /// to rest, the site stands whole in the view, clear of the HUD, and its Build button and cost stand beside it,
    /// over neither the site nor a part of the HUD: the Veterans' hall's stood 106 px right of it by the pass button,
    /// and the menagerie's cost lay over its own site.
    void expectEachSiteWithItsBuildBesideIt(const std::string& lang) {
        serverOptions.beforeFirstBoss = true;
        config.set("lang_multi", false); // the language of the test, not the device's
        setLanguage(lang);
        standInCamp();
        settle();
        for (int pops = 0; pops < 6 && !topPopUp().empty(); ++pops) {
            tapOutside();
            settle();
        }
        std::vector<std::string> faults;
        int sites = 0;
        for (int index = 1; index <= 6; ++index) {
            const std::string icon = fmt::format("frame_dungeon.mainTaskUI.leadHeads[{}]", index);
            if (!isShown(icon) || !isShown(icon + ".build")) continue;
            tap(icon + ".border");
            ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30)) << "the walk to site " << index;
            settle();
            ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
            settle();
            const Ref<NAV_base> ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            ASSERT_TRUE(ring && ring->ui_title == "nav_build") << "no build ring at site " << index;
            ASSERT_TRUE(ring->npc && ring->npc->bmp && ring->npc->isShown());
            ++sites;
            shot(fmt::format("camp_build_site_{}_{}_{}", index, lang, suffix()));
            std::ranges::move(faultsBeside(*ring), std::back_inserter(faults));
            tapOutside();
            settle();
        }
        EXPECT_GE(sites, 3) << "build sites walked to";
        EXPECT_THAT(faults, testing::IsEmpty());
    }

    /// What keeps the site of the build ring from being seen whole clear of the HUD, or its Build and cost from
    /// standing beside it, over neither it nor the HUD.
    static std::vector<std::string> faultsBeside(const NAV_base& ring) {
        // Nearer than this the button and its cost are seen to belong to the site. Where the party stands over a side
        // of the site and the heroes' plates and the goal's chip leave no room on its other side, as at the Veterans'
        // hall 960 wide in Chinese, they stand beyond the party, 50 px off.
        constexpr double kBeside = 60;
        const engine::Rect ground = ring.npc->bmp->getPaintedScreenBox();
        const std::string which =
            fmt::format("site {} at {:.0f},{:.0f}", ring.npc.as<Npc>()->data.id(), ground.x, ground.y);
        std::vector<std::string> faults;
        if (const auto why = cutOf(ground)) faults.push_back(which + ": " + *why);
        const std::vector<engine::Rect> buttons = ring.buttonBoxes();
        const std::vector<engine::Rect> bubbles = ring.bubbleBoxes();
        if (buttons.empty() || bubbles.empty()) return {which + ": no Build or no cost"};
        double nearest = testing_geometry::diamondsApart(buttons, {ground});
        for (const engine::Rect& bubble : bubbles) nearest = std::min(nearest, testing_geometry::apart(bubble, ground));
        if (nearest > kBeside) faults.push_back(fmt::format("{}: its Build and cost {:.0f} px off", which, nearest));
        for (const engine::Rect& button : buttons) {
            if (testing_geometry::diamondOverlaps(button, ground)) faults.push_back(which + ": Build over it");
            if (const auto why = cutOf(button)) faults.push_back(which + ": Build " + *why);
        }
        for (const engine::Rect& bubble : bubbles) {
            const engine::Rect common = bubble.intersection(ground);
            if (common.width > 0 && common.height > 0) faults.push_back(which + ": its cost over it");
            if (const auto why = cutOf(bubble)) faults.push_back(which + ": its cost " + *why);
        }
        return faults;
    }
};
INSTANTIATE_TEST_SUITE_P(, CampJourneySites,
                         testing::Values(Shape{960, 640}, Shape{1280, 720}, Shape{1136, 640}, Shape{720, 720, true}),
                         nameOf);

TEST_P(CampJourneySites, EachBuildSiteShowsItsBuildAndCostBesideItInEnglish) {
    expectEachSiteWithItsBuildBesideIt("en");
}

TEST_P(CampJourneySites, EachBuildSiteShowsItsBuildAndCostBesideItInChinese) {
    expectEachSiteWithItsBuildBesideIt("cn");
}

}
