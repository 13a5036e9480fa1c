// The abyss's gate and its screen at the shapes of window a player has: the gate stays whole in sight as the party
// comes up the camp's way to it, and with the party that the view comes in on, beside the screen's panel, under none of
// what the screen lays over the map.

#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "proto/abyss.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/hud.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>

namespace {

constexpr int kTheGate = 10004, kGatekeeper = 10051;
constexpr double kFigureWidth = 40;
constexpr const char* kBadges[] = {"frame_abyss.flag_season_guide.bg", "frame_abyss.season_guide_2.bg"};

std::string span(const engine::Rect& box) {
    return fmt::format("{:.0f}..{:.0f}, {:.0f}..{:.0f}", box.x, box.right(), box.y, box.top());
}

/// Boxes on the screen, each with what it is.
using Named = std::vector<std::pair<std::string, engine::Rect>>;

bool overlap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

class HudEdgesJourneyGate : public ShapedJourney<RunFixture> {
protected:
    /// Past the first area's boss, on its fifth layer, as a player stands after the first hour.
    void standPastTheFirstBoss() {
        setLanguage("en");
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        standin::reachLayer(account(), 5, 5);
        account().state<proto::abyssRewardInfo>() = {.area_id = 1};
    }

    void speak(const char* lang) {
        if (Localization::getLang() == lang) return;
        Localization::setLang(lang);
        ASSERT_TRUE(reachesScene("DungeonScene"));
        settle();
    }

    /// Opens the gate screen with the party come up from where it entered the camp, or from the keeper's side.
    void openFrom(int from, std::pair<int, int> entry) {
        const Ref<Tile> here = Player::current->tile;
        if (from == kGatekeeper) {
            walkUpTo(kGatekeeper);
        } else if (std::pair{here->x, here->y} != entry) {
            walkOnto(Map::current->getTile(entry.first, entry.second));
            settle();
        }
        openAbyssMap();
    }

    /// What the screen must leave whole in sight beside its panel: the gate as it is drawn, its crystal with it, each
    /// hero's figure and the party's plate. Each is named.
    Named framed() {
        Named found;
        const auto gate = Npc::getInstance(kTheGate)->buildingOnScreen();
        EXPECT_TRUE(gate) << "the gate is out of sight";
        if (gate) found.emplace_back("the gate", *gate);
        const std::vector<Ref<Hero>> team = TeamManager::getTeam();
        for (std::size_t one = 0; one < team.size(); ++one) {
            const auto figure = team[one]->figureOnScreen(kFigureWidth);
            EXPECT_TRUE(figure) << "hero " << one << " is out of sight";
            if (figure) found.emplace_back(fmt::format("hero {}", one), *figure);
        }
        const Ref<Player> player = Player::current.lock();
        EXPECT_TRUE(player && player->titleLabel && player->titleLabel->isShown()) << "the party's plate";
        if (player && player->titleLabel) found.emplace_back("the plate", player->titleLabel->getScreenBox());
        return found;
    }

    /// Each of `laid` lies whole in the view left of the panel, on none of `framed` and on none of the rest of `laid`;
    /// and each of `framed` lies whole in the view left of the panel.
    void expectClear(const std::string& where, const Named& laid, const Named& framed) {
        const engine::Size view = engine::Director::viewSize();
        const double panel = boxOf("frame_abyss.bg").x;
        const auto isWhole = [&](const engine::Rect& box) {
            return box.x >= 0 && box.right() <= panel && box.y >= 0 && box.top() <= view.height;
        };
        for (const auto& [what, box] : framed)
            EXPECT_TRUE(isWhole(box)) << where << ": " << what << " at " << span(box)
                                      << " cut by the view or the panel";
        for (std::size_t one = 0; one < laid.size(); ++one) {
            const auto& [what, box] = laid[one];
            EXPECT_TRUE(isWhole(box)) << where << ": " << what << " at " << span(box)
                                      << " cut by the view or the panel";
            for (const auto& [other, kept] : framed)
                EXPECT_FALSE(overlap(box, kept))
                    << where << ": " << what << " at " << span(box) << " lies on " << other << " at " << span(kept);
            for (std::size_t next = one + 1; next < laid.size(); ++next)
                EXPECT_FALSE(overlap(box, laid[next].second))
                    << where << ": " << what << " lies on " << laid[next].first;
        }
    }

    /// In each language, opens the gate screen with the party come up from where it entered the camp and from the
    /// keeper's side, and expects what `lay` names there, and the cards' badges after it, clear as `expectClear` has
    /// it. `tag` names the pictures.
    void expectClearFromEitherSide(const std::string& tag,
                                   const std::function<void(const char* lang, Named& laid)>& lay = {}) {
        const std::pair entry{Player::current->tile->x, Player::current->tile->y};
        for (const char* lang : {"en", "cn"}) {
            speak(lang);
            for (const int from : {0, kGatekeeper}) {
                openFrom(from, entry);
                shot(fmt::format("hud_edges_gate_{}_{}_{}_{}", tag, lang, from, suffix()));
                Named laid;
                if (lay) lay(lang, laid);
                if (HasFatalFailure()) return;
                for (const char* badge : kBadges) {
                    ASSERT_TRUE(isShown(badge)) << badge;
                    laid.emplace_back(badge, boxOf(badge));
                }
                expectClear(fmt::format("{} from {}", lang, from), laid, framed());
                tapOutside();
                settle();
            }
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, HudEdgesJourneyGate,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{1422, 640},
                                         Shape{720, 720, true}, Shape{1280, 720, true}),
                         nameOf);

}

/// The month and season cards' badges leave the gate, the party and its plate whole in sight, whether the party comes
/// up to the gate from the camp or from the keeper's side, in either language. From the keeper's side they once lay
/// over the arch.
TEST_P(HudEdgesJourneyGate, TheBadgesLeaveTheGateAndThePartyWholeFromEitherSide) {
    standPastTheFirstBoss();
    standInCamp();
    expectClearFromEitherSide("badges");
}

/// With the next area's key in the bag, the offer to open the area and the cards' badges leave the gate, the party and
/// its plate whole in sight, and each other, from either side, in either language. They once lay over the arch.
TEST_P(HudEdgesJourneyGate, TheOfferToOpenTheNextAreaAndTheBadgesLeaveTheGateWhole) {
    constexpr int kCryptKey = 450002;
    standPastTheFirstBoss();
    standInCamp();
    standin::grant(account(), {{kCryptKey, 1}});
    settle();
    expectClearFromEitherSide("key", [this](const char* lang, Named& laid) {
        ASSERT_TRUE(isShown("frame_abyss.flag_target.bt_open")) << lang << ": the offer to open the next area";
        laid.emplace_back("the offer", boxOf("frame_abyss.flag_target.bg"));
    });
}

/// A party that walks the camp's way up to the gate and stops on it a few tiles before the gate, further off than the
/// three tiles of the gate's front that the camp's view is judged from, where no ring opens yet, sees the whole gate,
/// arch and crystal, clear of the HUD, in either language: five tiles before it the arch was cut by the view's top, and
/// the mirror beside the way held the view. Where the counters take two rows along the top, they leave the arch that
/// room from four tiles before it.
TEST_P(HudEdgesJourneyGate, ThePartyOnTheCampsWaySeesTheWholeGateAFewTilesBeforeIt) {
    standPastTheFirstBoss();
    standInCamp();
    const int fromX = Player::current->tile->x, fromY = Player::current->tile->y;
    walkUpTo(kTheGate);
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile);
    const int gateX = gate->tile->x, gateY = gate->tile->y, last = std::max(1, gate->size) - 1;
    const auto tilesOff = [&](const Tile& tile) {
        const auto off = [](int at, int first, int end) { return at < first ? first - at : std::max(0, at - end); };
        return std::max(off(tile.x, gateX, gateX + last), off(tile.y, gateY, gateY + last));
    };
    constexpr int kInFront = 3;
    const int before = engine::Director::viewSize().width < 1136 ? 4 : 5;
    std::set<std::string> cut;
    for (const char* lang : {"en", "cn"}) {
        speak(lang);
        tapOutside();
        const Ref<Map> map = Map::current.lock();
        walkOnto(map->getTile(fromX, fromY));
        settle();
        // The way that a tap on the gate walks from the camp's start.
        const std::optional<CampUtils::Spot> spot = CampUtils::getNpcGo(kTheGate);
        ASSERT_TRUE(spot);
        const Path way = MapUtils::getPathClose(spot->point.x, spot->point.y);
        int judged = 0;
        for (const Ref<Tile>& step : way) {
            if (tilesOff(*step) > before || tilesOff(*step) <= kInFront) continue;
            const Tile* tile = step.get();
            tapOutside();
            ASSERT_TRUE(restOn(*tile));
            const auto ring = FRAME_dungeon::instance->npcUI.lock();
            if (ring && ring->isShown()) break;
            ++judged;
            const Ref<Npc> now = Npc::getInstance(kTheGate);
            const auto whole = now ? now->buildingOnScreen() : std::nullopt;
            const engine::Size view = engine::Director::viewSize();
            const bool isUnder = std::ranges::any_of(
                ports::hudArea().parts, [&](const engine::Rect& part) { return whole && overlap(part, *whole); });
            if (whole && whole->x >= 0 && whole->y >= 0 && whole->right() <= view.width &&
                whole->top() <= view.height && !isUnder)
                continue;
            if (cut.empty()) shot(fmt::format("hud_edges_gate_way_cut_{}_{}", lang, suffix()));
            cut.insert(fmt::format("{}: the gate {} with the party {} tiles before it, at {},{}", lang,
                                   whole ? span(*whole) : "out of sight", tilesOff(*tile), tile->x, tile->y));
        }
        shot(fmt::format("hud_edges_gate_way_{}_{}", lang, suffix()));
        EXPECT_GE(judged, 1) << lang << ": judged where no ring was open";
    }
    EXPECT_THAT(cut, testing::IsEmpty());
}

/// With an event's chip of raised chances over the view, the cards' badges keep their column beside the gate and the
/// party, and the chip keeps off them all, wherever beside the gate the party opens its screen, in either language:
/// from the gate's sides the chip, which stands at the top, widened the badges' column until the gate and the party
/// did not fit beside it, and the badges lay over the arch.
TEST_P(HudEdgesJourneyGate, TheBadgesKeepTheirColumnBesideAnEventsChipOnEverySideOfTheGate) {
    serverOptions.liveEvents = true;
    standPastTheFirstBoss();
    standInCamp();
    walkUpTo(kTheGate);
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    ASSERT_TRUE(gate && gate->tile);
    const int gateX = gate->tile->x, gateY = gate->tile->y, side = std::max(1, gate->size);
    // The tiles beside the gate's left face and at its right-hand corner, from which its ring opens.
    const std::pair<int, int> beside[] = {{-1, side}, {-1, side - 1}, {-1, 0}, {side, 0}};
    for (const char* lang : {"en", "cn"}) {
        speak(lang);
        for (const auto [dx, dy] : beside) {
            tapOutside();
            settle();
            walkOnto(Map::current->getTile(gateX + dx, gateY + dy));
            settle();
            const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
            ASSERT_TRUE(ring && ring->npc && ring->npc->data.id() == kTheGate)
                << lang << ": no ring of the gate at " << gateX + dx << "," << gateY + dy;
            tap(ringButton());
            settle();
            const std::string where = fmt::format("{} at {},{}", lang, gateX + dx, gateY + dy);
            shot(fmt::format("hud_edges_gate_chip_{}_{}_{}_{}", lang, dx, dy, suffix()));
            ASSERT_TRUE(isShown("frame_abyss.probup")) << where << ": no event raises the abyss's chances";
            Named laid{{"the chip", boxOf("frame_abyss.probup.bg")}};
            for (const char* badge : kBadges) {
                ASSERT_TRUE(isShown(badge)) << badge;
                laid.emplace_back(badge, boxOf(badge));
            }
            expectClear(where, laid, framed());
            tapOutside();
            settle();
        }
    }
}
