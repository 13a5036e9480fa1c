// The party as it comes onto the maps of the side modes and the hubs: its followers on places of their own behind the
// leader, where on a bare entrance all three stood on the leader's spot and only the leader was seen until its first
// walk.
#include "driver/guild_founding.h"
#include "driver/run_fixture.h"
#include "driver/wild_fixture.h"
#include "engine/director.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/home/info_home.h"
#include "model/union/info_union.h"
#include "proto/dungeon.h"
#include "proto/user.h"
#include "runtime/global.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/wild/frame_wild.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_switch.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"

#include <cctype>
#include <ostream>
#include <string_view>
#include <tuple>

namespace {

constexpr int kAbyssGate = 10004;
constexpr int kAltar = 10021;
/// Layers that the party has reached: the grove's court and the core's altar open, the crypt's court comes first.
constexpr int kGroveCourtLayer = 5, kCryptCourtLayer = 22, kAltarLayer = 4;
/// The layer whose first pack guards the ember that shows the vision; the first area's boss floor.
constexpr int kEmberLayer = 3, kForgeLayer = 4;
/// What founding a guild costs.
constexpr int kGold = 100100, kTimber = 100700, kStone = 100600;

class PartyJourneyEntries;

/// A map of a side mode, and the way a player comes onto it: what the account holds before the login, and what the
/// player does from the camp.
struct SideEntry {
    const char* map;
    void (PartyJourneyEntries::*prepare)();
    void (PartyJourneyEntries::*enter)();
    /// Each new account that the stand-in makes has played down past the third area's boss.
    bool isPastTheThirdArea = false;
    /// Told apart from the other ways onto the same map.
    const char* way = "";

    /// The map's name without the mark before a map of rooms.
    std::string_view label() const {
        return std::isalpha(static_cast<unsigned char>(*map)) ? std::string_view(map) : std::string_view(map + 1);
    }
};

void PrintTo(const SideEntry& entry, std::ostream* out) {
    *out << entry.map << entry.way;
}

class PartyJourneyEntries : public RunFixture, public testing::WithParamInterface<std::tuple<SideEntry, engine::Size>> {
public:
    void reachTheGroveCourt() { reachCourt(kGroveCourtLayer); }
    void reachTheCryptCourt() { reachCourt(kCryptCourtLayer); }

    void reachTheAltar() {
        account().state<proto::abyssProgress>().abyss_max_layer = kAltarLayer;
        hireVeterans(30);
    }

    void reachTheEmber() {
        hireVeterans(15);
        standin::reachLayer(account(), kEmberLayer, kEmberLayer);
    }

    void reachTheForge() {
        hireVeterans(15);
        standin::reachLayer(account(), kForgeLayer, kForgeLayer);
    }

    void reachTheWild() { passTutorialTo(account(), 2); }

    void affordAGuild() {
        account().state<proto::userInfo>().nickname = "Ann";
        standin::grant(account(), {{kGold, 5000}, {kTimber, 190}, {kStone, 150}});
    }

    void nothingMore() {}

    /// At the login.
    void enterCamp() { standInCamp(); }

    /// The first layer, down from the camp's gate.
    void enterGrovesEdge() {
        standInCamp();
        walkUpTo(kAbyssGate);
        standInAbyss(1);
        ASSERT_EQ(InfoDungeon::getAbyssLayer(), 1);
    }

    /// The first area's boss floor, straight from the camp.
    void enterTheForge() {
        standInCamp();
        standInAbyss(kForgeLayer);
        ASSERT_EQ(InfoDungeon::getAbyssLayer(), kForgeLayer);
    }

    /// The wild map's first star, which is played on the grove's rooms.
    void enterBoarWoodI() { enterBoarWood(); }

    /// Founded from the camp, and entered.
    void enterGuildBase() {
        ASSERT_NO_FATAL_FAILURE(foundGuildFromTheCamp(*this));
        InfoUnion::enterMap();
        awaitParty();
    }

    /// Back from the first layer, where the party left the camp by the gate.
    void enterCampFromARun() {
        standInCamp();
        walkUpTo(kAbyssGate);
        standInAbyss(1);
        awaitMap([] { InfoDungeon::exit(InfoDungeon::ExitKind::Lossy, InfoDungeon::onLeave); });
        ASSERT_TRUE(InfoDungeon::isCamp());
    }

    void enterHome() {
        standInCamp();
        InfoHome::enter(*InfoHome::getCurrentMapItem());
        awaitParty();
        ASSERT_TRUE(InfoHome::inMap());
    }

    /// By the gate's ring.
    void enterCourt() {
        standInCamp();
        walkUpTo(kAbyssGate);
        tap("frame_dungeon.nav_abyss.button_4");
        settle();
        awaitMap([this] { tap("frame_naraka.enter_pb"); });
        ASSERT_TRUE(InfoDungeon::inDungeon());
    }

    /// Through the court's gate.
    void enterHollow() {
        ASSERT_NO_FATAL_FAILURE(enterCourt());
        settle();
        const MapSwitch still(global.ignore, true);
        ASSERT_NO_FATAL_FAILURE(passTheCourtsGate());
    }

    /// From the altar's ring, straight into its first wave.
    void enterCore() {
        standInCamp();
        walkUpTo(kAltar);
        tap("frame_dungeon.nav_artifact.button_1");
        settle();
        awaitMap([this] { tap("frame_core.enter_pb"); });
    }

    void enterDustCamp() {
        standInCamp();
        settle();
        tap("frame_dungeon.bottomUI.bt_dust");
        settle();
        tap("frame_dust.main.bt_go");
        awaitParty();
        ASSERT_TRUE(InfoDungeon::inDustPrepare());
    }

    /// From the wild map's pond.
    void enterLake() {
        standInCamp();
        tap("frame_dungeon.bottomUI.bt_wild");
        settle();
        ASSERT_TRUE(FRAME_wild::ui());
        const std::string pond = rowWhere<std::pair<std::string, FRAME_wild::Spot>>(
            "frame_wild.left.flag_list", [](const auto& item) { return item.first == "pond"; });
        tap(pond + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "pop_fishing");
        tap("pop_fishing.start_pb");
        awaitParty();
    }

    /// The ember's story, as the party meets the pack round it, until it shows the vision.
    void enterVision() {
        standInCamp();
        standInAbyss(kEmberLayer);
        const MapPoint pack = MapEventManager::getEventCenter(MapEventManager::getEventByTagOne("monster"));
        walkTo(pack, [] { return !DramaManager::playingName().empty(); });
        const auto isInTheVision = [] { return Map::current && Map::current->mapName == "torch_vision"; };
        for (int lines = 0; lines < 20 && !isInTheVision(); ++lines) {
            ASSERT_TRUE(waitUntil([&] { return POP_dialog::isOpening() || isInTheVision(); }));
            if (POP_dialog::isOpening()) {
                settle();
                tap(engine::Vec2{engine::Director::viewSize().width / 2, engine::Director::viewSize().height / 2});
            }
        }
        ASSERT_TRUE(isInTheVision());
    }

    /// As the developers' console goes there.
    void enterTestGround() {
        standInCamp();
        awaitMap([] { DungeonScene::enterMap(DungeonScene::ENTER_TYPE::NEW, "gm_test"); });
    }

private:
    void reachCourt(int layer) {
        account().state<proto::abyssProgress>().abyss_max_layer = layer;
        hireVeterans(30);
    }

    void SetUp() override {
        if (std::get<0>(GetParam()).isPastTheThirdArea) {
            serverOptions.pastThirdArea = true;
            // Nothing of the fixture's own stands in for the setting.
            skipsTutorial = false;
            introducesBuildings = true;
            introducesFeatures = true;
        }
        RunFixture::SetUp();
        setLanguage("en");
    }
};

INSTANTIATE_TEST_SUITE_P(
    , PartyJourneyEntries,
    testing::Combine(
        testing::Values(
            SideEntry{"naraka_court", &PartyJourneyEntries::reachTheGroveCourt, &PartyJourneyEntries::enterCourt},
            SideEntry{"naraka_hollow", &PartyJourneyEntries::reachTheGroveCourt, &PartyJourneyEntries::enterHollow},
            SideEntry{"naraka_crypt_court", &PartyJourneyEntries::reachTheCryptCourt, &PartyJourneyEntries::enterCourt},
            SideEntry{"naraka_crypt_hollow", &PartyJourneyEntries::reachTheCryptCourt,
                      &PartyJourneyEntries::enterHollow},
            SideEntry{"core_ring", &PartyJourneyEntries::reachTheAltar, &PartyJourneyEntries::enterCore},
            SideEntry{"dust_camp", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterDustCamp, true},
            SideEntry{"fishing_lake", &PartyJourneyEntries::reachTheWild, &PartyJourneyEntries::enterLake},
            SideEntry{"#grove", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterBoarWoodI, false,
                      "_boar_wood_i"},
            SideEntry{"#grove", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterGrovesEdge, false,
                      "_edge"},
            SideEntry{"*ember_forge", &PartyJourneyEntries::reachTheForge, &PartyJourneyEntries::enterTheForge},
            SideEntry{"torch_vision", &PartyJourneyEntries::reachTheEmber, &PartyJourneyEntries::enterVision},
            SideEntry{"gm_test", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterTestGround},
            SideEntry{"camp", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterCamp},
            SideEntry{"camp", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterCampFromARun, false,
                      "_back_from_a_run"},
            SideEntry{"union_base", &PartyJourneyEntries::affordAGuild, &PartyJourneyEntries::enterGuildBase},
            SideEntry{"home_cottage", &PartyJourneyEntries::nothingMore, &PartyJourneyEntries::enterHome}),
        testing::Values(engine::Size{1136, 640}, engine::Size{960, 640})),
    [](const auto& info) {
        const engine::Size& size = std::get<1>(info.param);
        const SideEntry& entry = std::get<0>(info.param);
        return fmt::format("{}{}_{}x{}", entry.label(), entry.way, size.width, size.height);
    });

TEST_P(PartyJourneyEntries, ThePartyComesOntoTheMapInALineInSight) {
    const auto& [entry, size] = GetParam();
    setViewSize(size.width, size.height);
    (this->*entry.prepare)();
    ASSERT_NO_FATAL_FAILURE((this->*entry.enter)());
    ASSERT_EQ(Map::current->mapName, entry.map);
    settle();
    shot(fmt::format("party_entry_{}{}_{}x{}", entry.label(), entry.way, size.width, size.height));
    expectThePartyApartInSight();
}

}
