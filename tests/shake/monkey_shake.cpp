// Random taps, drags and back keys, from the camp, a run and a battle, and from every side mode and screen, entered as
// a player enters it. Whatever they do, the game must report no error, and the player must always be able to close what
// is open and walk again.

#include "app/my_app.h"
#include "engine/desktop_store.h"
#include "engine/director.h"
#include "model/building/building_tag.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/fishing/info_fishing.h"
#include "model/home/info_home.h"
#include "model/union/info_union.h"
#include "proto/abyss.h"
#include "proto/dust.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "shake/shake_ids.h"
#include "standin/actv.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "standin/mail.h"
#include "standin/pet.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/td/td_scene.h"
#include "view/union/pve_map.h"
#include "view/wild/frame_wild.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>

using engine::Vec2;

namespace {

constexpr int kMonkeyActionsAlone = 300;
/// How often the monkey stops to see that the party can still walk.
constexpr int kActionsBetweenChecks = 500;
constexpr size_t kActionsRemembered = 12;
constexpr const char* kLogOutQuestion = "确认退出当前账号吗";
/// The share of actions that walk up to a character and tap its ring.
constexpr double kShareOfVisits = 0.08;
constexpr double kLongestVisit = 20;
/// How long a change of scene may take.
constexpr double kLongestCurtain = 10;
/// The longest that the monkey waits between two actions.
constexpr double kLongestPause = 0.25;
/// How long the monkey plays on after a fault has met its request.
constexpr int kActionsAfterFault = 40;

class ShakeMonkey : public ShakeFixture {
protected:
    /// Each request is named the first time it goes out, with the action that sent it, so that `./shake` can meet each
    /// one with a fault where the monkey first sends it: the same seed repeats the same play up to there.
    void SetUp() override {
        ShakeFixture::SetUp();
        random_.seed(shake::seed());
        std::tie(faultKind_, faultRequest_) = askedFault();
        if (!faultKind_.empty()) {
            ASSERT_TRUE(faults().contains(faultKind_)) << "no fault is called " << faultKind_;
            interfereWithNext(faultRequest_, faults().at(faultKind_));
        }
        observeRequests([this](const std::string& name) {
            if (sent_.insert(name).second) fmt::print("shake: request {} first at {}\n", name, phase_);
            if (name == faultRequest_ && faultAt_ < 0) {
                faultAt_ = phase_ == "login" || phase_ == "entry" ? 0 : std::stoi(phase_);
                fmt::print("shake: {} met {} at {}\n", faultKind_, name, phase_);
            }
        });
    }

    /// Logs in and goes to the place; a fault on the way ends the way there, and the player must find the way back.
    /// False when the place is not reached.
    bool begin(const std::function<void()>& enter = {}, const std::function<bool()>& isThere = {}) {
        standInCamp();
        phase_ = "entry";
        try {
            if (enter) enter();
        } catch (const std::exception& error) {
            if (faultAt_ < 0) throw;
            fmt::print("shake: the way there broke off: {}\n", error.what());
        }
        phase_ = "0";
        if (faultAt_ >= 0) return true;
        return !isThere || isThere();
    }

    /// Acts `shake::size` times, and checks now and then that the party can walk. Stops at the first failure, saying
    /// what the last actions were. With a fault, it plays on a little after the fault's request, and then looks for
    /// the way back.
    void play() {
        const int actions = shake::size(kMonkeyActionsAlone);
        for (int done = 0; done < actions && !HasFailure(); ++done) {
            if (hasLeftTheGame()) return report(done, "the game was left through its own question");
            if (faultAt_ >= 0 && done >= faultAt_ + kActionsAfterFault) {
                EXPECT_TRUE(getsBackToWalking()) << "after " << faultKind_ << " of " << faultRequest_;
                return report(done, HasFailure() ? "failed after the fault" : "back after the fault");
            }
            phase_ = std::to_string(done + 1);
            // A touch that finds nothing where it aims throws: that too is a failure, told with the last actions.
            try {
                act();
            } catch (const std::exception& error) {
                ADD_FAILURE() << "action " << done + 1 << " threw: " << error.what();
            }
            if ((done + 1) % kActionsBetweenChecks == 0 || done + 1 == actions) {
                EXPECT_TRUE(getsBackToWalking());
            }
            if (HasFailure()) {
                ADD_FAILURE() << "after action " << done + 1 << " of seed " << shake::seed() << "; the last were:\n"
                              << fmt::format("{}", fmt::join(history_, "\n"));
                return report(done + 1, "failed");
            }
        }
        if (faultAt_ >= 0) {
            EXPECT_TRUE(getsBackToWalking()) << "after " << faultKind_ << " of " << faultRequest_;
        }
        if (!faultRequest_.empty() && faultAt_ < 0) {
            ADD_FAILURE() << "the play of seed " << shake::seed() << " sent no " << faultRequest_
                          << " this time: it does not repeat itself";
        }
        report(actions, "all done");
    }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution(low, high)(random_); }

    Vec2 anyPoint() {
        const engine::Size view = engine::Director::viewSize();
        return {uniform(0, view.width), uniform(0, view.height)};
    }

    /// The middle of a shown node, within the view, that has a touch handler: of the top pop-up while one is open, as a
    /// player taps what is in front, and else of the whole scene. None when none is shown.
    std::optional<Vec2> anyTouchable() {
        const std::string top = topPopUp();
        const Ref<engine::Node> front = top.empty() ? Ref<engine::Node>() : find(top);
        std::vector<Vec2> found;
        const engine::Size view = engine::Director::viewSize();
        const std::function<void(const Ref<engine::Node>&)> visit = [&](const Ref<engine::Node>& node) {
            if (!node->isVisible()) return;
            if (node->hasTouchHandler()) {
                const engine::Rect box = node->getScreenBox();
                const Vec2 middle = box.center();
                const bool isInView = middle.x > 0 && middle.y > 0 && middle.x < view.width && middle.y < view.height;
                if (isInView && box.width > 0 && box.height > 0) found.push_back(middle);
            }
            for (const Ref<engine::Node>& child : node->getChildren()) visit(child);
        };
        if (front) visit(front);
        if (found.empty()) visit(scene());
        if (found.empty()) return std::nullopt;
        const auto pick = static_cast<std::size_t>(uniform(0, static_cast<double>(found.size())));
        return found[std::min(pick, found.size() - 1)];
    }

    void remember(std::string action) {
        const std::string top = topPopUp();
        if (!top.empty()) screensSeen_.insert(top);
        history_.push_back(fmt::format("{} (on top: '{}')", action, top));
        if (history_.size() > kActionsRemembered) history_.pop_front();
    }

    void act() {
        if (staysInTheGame()) return;
        const double kind = uniform(0, 1);
        const Vec2 from = anyPoint();
        if (kind < kShareOfVisits && visitsACharacter()) return wait(uniform(0, kLongestPause));
        if (kind < 0.45) {
            // Most of a player's taps go to something that answers them: so the monkey reaches the screens behind
            // screens, and the requests that their buttons send.
            const Vec2 at = anyTouchable().value_or(from);
            remember(fmt::format("tap {:.0f},{:.0f} on what answers a touch", at.x, at.y));
            tap(at);
        } else if (kind < 0.75) {
            remember(fmt::format("tap {:.0f},{:.0f}", from.x, from.y));
            tap(from);
        } else if (kind < 0.93) {
            const Vec2 to = anyPoint();
            const double seconds = uniform(0.05, 0.6);
            remember(
                fmt::format("drag {:.0f},{:.0f} to {:.0f},{:.0f} in {:.2f} s", from.x, from.y, to.x, to.y, seconds));
            drag(from, to, seconds);
        } else {
            remember("back");
            pressKey(engine::Key::Back);
        }
        wait(uniform(0, kLongestPause));
    }

    /// The monkey means to stay: it answers the questions to quit and to log out with no, so that a case plays its
    /// whole length. The question to quit may stand behind a notice that left the back key to it.
    bool staysInTheGame() {
        // A question asked as the scene is left goes with it: the monkey lets the curtain fall before it answers.
        if (Transition::exists() && isShown("com_exit.cancel_pb") &&
            waitUntil([] { return !Transition::exists(); }, kLongestCurtain))
            settle();
        std::string no;
        if (isShown("com_exit.cancel_pb")) {
            no = "com_exit.cancel_pb";
        } else if (topPopUp() == "pop_notice" && showsText(kLogOutQuestion)) {
            for (const char* button : {"pop_notice.cancel_pb_1", "pop_notice.cancel_pb_2", "pop_notice.cancel_pb_3"}) {
                if (isShown(button)) no = button;
            }
        }
        if (no.empty()) return false;
        remember("stay: " + no);
        // The question may go by itself while the monkey waits to answer it.
        (void)tapsWhileShown(no);
        return true;
    }

    /// As a player who means to use the map: the party walks up to one of its characters, and a button of the ring
    /// that opens is tapped. So the monkey reaches the screens behind the rings of every map, and what they send.
    /// False where no party walks, or a pop-up is open.
    bool visitsACharacter() {
        if (!DungeonScene::running() || !Player::current || !Map::current || !topPopUp().empty() || isFighting() ||
            Player::current->isGoDirectionLocked())
            return false;
        std::vector<Ref<Npc>> characters;
        for (const Ref<Npc>& npc : Npc::all()) {
            if (npc->npcType == Npc::TYPE::NPC && npc->tile && !npc->isHidden() && npc->isInteractive())
                characters.push_back(npc);
        }
        if (characters.empty()) return false;
        const auto pick = static_cast<std::size_t>(uniform(0, static_cast<double>(characters.size())));
        const Ref<Npc> npc = characters[std::min(pick, characters.size() - 1)];
        remember(fmt::format("visit the character at {},{}", npc->tile->x, npc->tile->y));
        const MapPoint corner = Map::current->tileToMap(npc->tile->x, npc->tile->y);
        Path way = MapUtils::getPathClose(corner.x, corner.y, std::max(1, npc->size));
        if (way.empty() || !Player::current->goPath(std::move(way), true)) return true;
        (void)waitUntil([] { return !Player::current || !Player::current->moving; }, kLongestVisit);
        settle();
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock().as<NAV_base>() : nullptr;
        if (!ring || ring->isClosed()) return true;
        const std::vector<engine::Rect> buttons = ring->buttonBoxes();
        if (buttons.empty()) return true;
        const auto button = static_cast<std::size_t>(uniform(0, static_cast<double>(buttons.size())));
        const Vec2 at = buttons[std::min(button, buttons.size() - 1)].center();
        remember(fmt::format("tap {:.0f},{:.0f} on its ring", at.x, at.y));
        tap(at);
        return true;
    }

    void report(int done, const std::string& how) {
        fmt::print("shake: seed {} tried {} actions: {}; it saw {} screens: {}\n", shake::seed(), done, how,
                   screensSeen_.size(), fmt::join(screensSeen_, " "));
    }

    std::mt19937 random_;
    std::deque<std::string> history_;
    std::set<std::string> screensSeen_;
    std::set<std::string> sent_;
    /// "login", "entry", or the number of the action under way.
    std::string phase_ = "login";
    std::string faultKind_;
    std::string faultRequest_;
    /// The action at which the fault met its request, 0 on the way to the place; -1 before.
    int faultAt_ = -1;
};

TEST_F(ShakeMonkey, FromTheCamp) {
    ASSERT_TRUE(begin());
    play();
}

TEST_F(ShakeMonkey, FromARun) {
    hireVeterans(5);
    ASSERT_TRUE(begin([this] { standInAbyss(); }));
    play();
}

TEST_F(ShakeMonkey, FromABattle) {
    hireVeterans(20);
    ASSERT_TRUE(begin([this] {
        standInAbyss();
        engage(MapEventManager::getEventByTagOne("monster"));
    }));
    play();
}

// ---- The side modes and screens, each entered as a player enters it

constexpr int kCornSeed = 600102, kFirework = 890001;
constexpr int kFestivalActivity = 110;

/// The places, in the order of `./shake`'s table. Each is a case of its own: monkey/NAME.
const std::vector<std::string> kPlaces{
    "guild",  "guild_boss", "guild_war", "dust",   "home",  "wild", "room",   "fishing",
    "farm",   "market",     "defence",   "events", "gacha", "shop", "pass",   "core",
    "naraka", "mail",       "ranking",   "codex",  "pets",  "team", "sigils", "journey",
};

class ShakeMonkeyAt : public ShakeMonkey, public testing::WithParamInterface<std::string> {
protected:
    struct Place {
        /// What the account holds before the login.
        std::function<void()> prepare;
        /// From walking in the camp to the place, by touches where a player has them.
        std::function<void()> enter;
        /// Whether the player stands there.
        std::function<bool()> isThere;
    };

    void raiseToLayer(int layer, int level = kTopLevel) { standin::reachLayer(account(), layer, level); }

    void openWild() {
        tap("frame_dungeon.bottomUI.bt_wild");
        settle();
    }

    std::string wildSpot(const std::string& tag) {
        return rowWhere<std::pair<std::string, FRAME_wild::Spot>>("frame_wild.left.flag_list",
                                                                  [&](const auto& item) { return item.first == tag; });
    }

    void foundGuildAndEnter() {
        InfoUnion::create({.union_name = "Lamplighters",
                           .union_type = 1,
                           .union_notice = "",
                           .union_icon = {1000, 1000, 2000, 2000}});
        settle();
        InfoUnion::enterMap();
        awaitParty();
        settle();
    }

    void prepareGuild() {
        account().state<proto::userInfo>().nickname = "Ann";
        raiseToLayer(kGuildLayer);
        standin::grant(account(), {{kGold, 5000}});
        hireParty(20);
    }

    /// A screen opened from a ring or a button is there while it is on top.
    std::function<bool()> onTop(const std::string& screen) {
        return [this, screen] { return topPopUp() == screen; };
    }

    /// Walks up to the character and taps its ring's button.
    std::function<void()> tapRing(int npc, const std::string& button) {
        return [this, npc, button] {
            walkUpTo(npc);
            tap(button);
            settle();
        };
    }
    std::function<void()> tapButton(const std::string& button) {
        return [this, button] {
            tap(button);
            settle();
        };
    }

    std::map<std::string, Place> guildPlaces() {
        return {
            {"guild",
             {[this] { prepareGuild(); }, [this] { foundGuildAndEnter(); }, [] { return InfoUnion::inMap(); }}},
            {"guild_boss",
             {[this] {
                  // An hour into the boss's first window.
                  const double start =
                      RefreshManager::getSection(RefreshManager::TYPE::UNION_PVE_BOSS1, Time::now()).moments.at(0);
                  server().setTime(static_cast<std::int64_t>(start + kHour));
                  Time::setServerTime(start + kHour, Time::getTimezoneOffset());
                  prepareGuild();
              },
              [this] {
                  foundGuildAndEnter();
                  tap("frame_dungeon.exitUI.bt_union_pve");
                  settle();
                  frames(40);
                  settle();
              },
              [] { return FRAME_union_pve::ui() != nullptr; }}},
            {"guild_war",
             {[this] { prepareGuild(); },
              [this] {
                  foundGuildAndEnter();
                  walkUpTo(kWarHall);
              },
              [this] { return isShown("frame_dungeon.nav_union_war"); }}},
        };
    }

    std::map<std::string, Place> worldPlaces() {
        return {
            {"dust",
             {[this] {
                  const auto now = static_cast<std::int64_t>(server().now());
                  account().state<proto::abyssRewardInfo>().area_id = CsvParser::getMaxID("abyss_area");
                  server().world().state<proto::dustWorld>().gm_list = std::vector<proto::dustSeasonTime>{
                      {.id = 1, .stime = now - kHour, .pre_etime = now + 20 * kDay, .etime = now + 22 * kDay}};
                  hireParty(30);
              },
              [this] {
                  tap("frame_dungeon.bottomUI.bt_dust");
                  settle();
                  tap("frame_dust.main.bt_go");
                  awaitParty();
              },
              [] { return InfoDungeon::inDustPrepare(); }}},
            {"home",
             {[] {},
              [this] {
                  walkUpTo(kHomeGate);
                  tap("frame_dungeon.nav_home.button_1");
                  awaitParty();
              },
              [] { return InfoHome::inMap(); }}},
            {"wild",
             {[this] { raiseToLayer(2, 2); }, [this] { openWild(); }, [] { return FRAME_wild::ui() != nullptr; }}},
            {"room",
             {[this] { raiseToLayer(2, 2); },
              [this] {
                  openWild();
                  tap(wildSpot("tower") + ".bg");
                  settle();
                  tap(rowWhere<Row>("frame_tower_spot.flag_types", [](const Row& type) { return type.id() == 1; }) +
                      ".bg");
                  settle();
                  tap("frame_tower.flag_panel.bt_create");
                  settle();
              },
              onTop("frame_unified_room")}},
        };
    }

    std::map<std::string, Place> fieldPlaces() {
        return {
            {"fishing",
             {[this] { raiseToLayer(2, 2); },
              [this] {
                  openWild();
                  tap(wildSpot("pond") + ".bg");
                  settle();
                  tap("pop_fishing.start_pb");
                  awaitParty();
                  settle();
                  const MapEventRef spot = MapEventManager::getEventByTagOne("fishing");
                  if (!spot) return;
                  tap(Map::current->mapToScreen(MapEventManager::getEventCenter(spot)));
                  (void)waitUntil([] { return InfoFishing::inPond() && !Player::current->moving; });
                  settle();
              },
              [] { return InfoFishing::inPond(); }}},
            {"farm",
             {[this] {
                  raiseToLayer(2, 2);
                  standin::setBuildingLevel(account(), InfoBuilding::TAG::FARM, 1);
                  standin::grant(account(), {{kCornSeed, 1}});
              },
              [this] {
                  walkUpTo(kFarmPlot);
                  tap("frame_dungeon.nav_farm_seed.button_1");
                  (void)waitUntil([this] { return topPopUp() == "pop_farm_seed"; });
              },
              onTop("pop_farm_seed")}},
            // A stall is decorated before it sells.
            {"market",
             {[this] { standin::grant(account(), {{kWhetstone, 5}}); },
              tapRing(kExchange, "frame_dungeon.nav_exchange_sell.button_2"), onTop("frame_appr")}},
            {"defence",
             {[this] {
                  raiseToLayer(2, 2);
                  hireParty(20);
              },
              [this] {
                  openWild();
                  tap(wildSpot("wood_3") + ".bg");
                  settle();
                  tap("pop_spot.bt_start");
                  (void)waitUntil([] { return TdScene::tdUI.lock() != nullptr; });
                  settle();
              },
              [] { return TdScene::tdUI.lock() != nullptr; }}},
        };
    }

    std::map<std::string, Place> shopAndTrialPlaces() {
        return {
            {"events",
             {[this] {
                  serverOptions.liveEvents = true;
                  const auto now = static_cast<std::int64_t>(server().now());
                  standin::putActivity(server(),
                                       {.id = kFestivalActivity,
                                        .title = "cn:火炬节|en:Torch Festival",
                                        .pre_time = now - kHour,
                                        .stime = now - kHour,
                                        .etime = now + kDay,
                                        .shop_time = now + 2 * kDay},
                                       {GameConfig::ACTV_TYPE::festival});
                  standin::grant(account(), {{kFirework, 12}});
              },
              tapButton("frame_dungeon.mainTaskUI.bt_actv"), onTop("frame_actv")}},
            {"gacha",
             {[this] { standin::grant(account(), {{kGachaTicket, 3}}); },
              tapRing(kLuckyStall, "frame_dungeon.nav_gacha.button_1"), onTop("frame_gacha")}},
            {"shop",
             {[this] {
                  engine::desktop_store::setServer(server().web().address());
                  engine::desktop_store::setChoice(engine::desktop_store::Choice::Pay);
              },
              tapButton("frame_dungeon.resource.item_100200.bt_rmb"), onTop("frame_rmb_shop")}},
            {"pass", {[] {}, tapButton("frame_dungeon.mainTaskUI.bt_bp"), onTop("frame_bp")}},
            {"core",
             {[this] {
                  raiseToLayer(kCoreLayer);
                  hireVeterans(3);
              },
              [this] {
                  walkUpTo(kArtifactAltar);
                  tap("frame_dungeon.nav_artifact.button_1");
                  settle();
                  tap("frame_core.enter_pb");
                  (void)waitUntil([] { return InfoCore::run().wave >= 1; }, 30);
              },
              [] { return InfoCore::run().wave >= 1; }}},
            {"naraka",
             {[this] {
                  raiseToLayer(kNarakaLayer);
                  hireVeterans(30);
              },
              [this] {
                  walkUpTo(kAbyssGate);
                  tap("frame_dungeon.nav_abyss.button_4");
                  settle();
                  awaitMap([this] { tap("frame_naraka.enter_pb"); });
              },
              [] { return InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::NARAKA_PREPARE; }}},
        };
    }

    std::map<std::string, Place> screenPlaces() {
        return {
            {"mail",
             {[] {},
              [this] {
                  standin::postLetter(server(), "cn:营地的来信|en:A letter from the camp",
                                      "cn:祝你好运。|en:Good luck!", {{.base_id = kGold, .num = 300}});
                  settle();
                  tap("frame_dungeon.resource.bt_mail");
                  settle();
              },
              onTop("frame_mail")}},
            {"ranking", {[] {}, tapRing(kBard, "frame_dungeon.nav_bard.button_3"), onTop("frame_ranking")}},
            {"codex", {[] {}, tapRing(kBard, "frame_dungeon.nav_bard.button_4"), onTop("frame_manual")}},
            {"pets",
             {[this] {
                  standin::setBuildingLevel(account(), InfoBuilding::TAG::PET, 1);
                  standin::addPet(account(), kFox, 1, false);
              },
              tapButton("frame_dungeon.bottomUI.bt_pet"), onTop("frame_team_pet")}},
            {"team",
             {[this] {
                  raiseToLayer(kCoreLayer);
                  hireParty(30);
                  standin::addCard(account(), standin::rollCard(account(), kWolfCard));
              },
              tapButton("frame_dungeon.bottomUI.bt_team"), onTop("frame_team")}},
            {"sigils",
             {[this] { raiseToLayer(kCoreLayer); }, tapRing(kSigilAltar, "frame_dungeon.nav_sigil.button_1"),
              onTop("frame_sigil")}},
            {"journey",
             {[this] { raiseToLayer(2, 2); }, tapRing(kTraveller, "frame_dungeon.nav_travel.button_1"),
              onTop("frame_travel")}},
        };
    }

    std::map<std::string, Place> places() {
        std::map<std::string, Place> all = guildPlaces();
        all.merge(worldPlaces());
        all.merge(fieldPlaces());
        all.merge(shopAndTrialPlaces());
        all.merge(screenPlaces());
        return all;
    }
};

TEST_P(ShakeMonkeyAt, Place) {
    const auto table = places();
    const auto place = table.find(GetParam());
    ASSERT_NE(place, table.end()) << "no way is written to " << GetParam();
    place->second.prepare();
    ASSERT_TRUE(begin(place->second.enter, place->second.isThere))
        << "the player does not reach " << GetParam() << "; on top is '" << topPopUp() << "', the scene is "
        << MyApp::sceneName();
    play();
}

INSTANTIATE_TEST_SUITE_P(Places, ShakeMonkeyAt, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}
