#include "driver/game_fixture.h"
#include "model/bag/info_bag.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/info_dungeon.h"
#include "model/gm/info_gm.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/item/info_item_limit.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/records.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "view/dungeon/frame_shrine_detail.h"
#include "world/battle/war_machine.h"
#include "world/map/dungeon_event.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace {

using namespace InfoDungeon;
using MapEventManager::getEventByTagArray;
using MapEventManager::getEventByTagOne;

/// Plays runs against the stand-in, on a bare map in place of the map scene. Fights are reported, not fought.
class DungeonJourney : public GameFixture {
protected:
    // The base comes first, as it provides the account. The heroes join it before any login, so
    // that the client finds a full team when it loads its data.
    void SetUp() override {
        GameFixture::SetUp();
        for (int i = 0; i < GameConfig::hero_team_num; ++i)
            standin::addHero(account(), standin::rollHero(account(), 1));
        // Monsters take no notice of the party, so walking up to a pack starts no fight. The
        // ambush test switches this off when it wants them to react.
        global.ignore = true;
    }

    /// Runs a request that ends behind the curtain, and shows the run's map.
    void crossOver(const std::function<void(OnRun)>& request) {
        bool isBuilt = false;
        request([&] { isBuilt = true; });
        // The callback writes to a local of this function, so the wait must see it called before
        // going on. It also means that the run's data is there, from which the map is made next.
        ASSERT_TRUE(waitUntil([&] { return isBuilt; }));
        Transition::enterOpen();
        showMapOfRun();
        ASSERT_TRUE(waitUntil([] { return !Transition::exists(); }));
    }

    // Builds the run's first map from the data that the client now holds. The order matters: the
    // old units go before the map they stand on, the new map becomes current before it loads, and
    // the party is created last, on a loaded map. It runs again after each crossing, and on the
    // first call there is no old map to remove.
    void showMapOfRun() {
        TeamManager::clear();
        if (map) map->removeFromParent();
        map = scene()->add<Map>();
        Map::current = map;
        map->load(getMapName(1));
        MapEventManager::setTileTriggerListener(DungeonEvent::onMapTrigger);
        TeamManager::createUnitsOnMap({}, true);
    }

    // The account must have reached the layer before the login, so that the client is let in when
    // it asks for it.
    void enterLayer(int layer) {
        standin::reachLayer(account(), layer, layer);
        logIn();
        crossOver([&](OnRun done) { enter(TYPE::ABYSS, {.layer = layer}, done); });
    }

    void descend() {
        // The stairs are an event of the present map, and `crossOver` puts another in its place.
        // Look events up again after a descent.
        const MapEventRef stairs = getEventByTagOne("go_next");
        frames(70); // a second descent within a second is dropped
        crossOver([&](OnRun done) { goNext(stairs->index, stairs->layer, done); });
    }

    // Sets the player down two tiles to the right of the event's centre instead of walking there,
    // and has the followers catch up with the new place. The 30 frames give the map time to bring
    // out what belongs to the event, such as its monsters.
    void goTo(const MapEventRef& event) {
        const MapPoint at = MapEventManager::getEventCenter(event);
        Player::current->draw(at.x + map->ptPerTile * 2, at.y, true);
        Player::current->fillTrain();
        Player::current->checkTrain();
        frames(30);
    }

    /// Every event, with the monsters that it puts on the map.
    std::vector<std::string> survey() {
        // Indices start at 1 and the first one without an event ends the loop. The text holds
        // seeds as well as places, so two surveys are equal only if events and monsters were
        // rolled alike. It moves the player from pack to pack on the way.
        std::vector<std::string> found;
        for (int index = 1; const auto event = MapEventManager::getEventByIndex(index); ++index) {
            std::string line = fmt::format("{} {},{} {} {}", event->tag, event->x, event->y, event->seed, event->info);
            if (event->monsterGroupID) {
                for (const auto& monster : packOf(event))
                    line += fmt::format(" {}/{}", monster->info.base_id, monster->seed);
            }
            found.push_back(line);
        }
        return found;
    }

    // Goes there first, as the group is filled when the party is near. Call it only for an event
    // that has a monster group, which `survey` checks beforehand.
    std::vector<Ref<Monster>> packOf(const MapEventRef& event) {
        goTo(event);
        return Monster::getGroup(event->monsterGroupID.value());
    }

    /// How many of the item the client's rules make the pack drop.
    std::int64_t droppedBy(const MapEventRef& event, int itemID) {
        // Repeats the client's roll for each monster from its own seed and adds up the matching
        // items: two monsters that leave 1 and 2 give 3. It grants nothing. Ask before `beat`,
        // while the pack still stands, and again after a pick-up, since a limit may change the
        // answer.
        std::int64_t num = 0;
        for (const auto& monster : packOf(event)) {
            const Row row = MonsterGroups::monsterRow(monster->info.base_id);
            for (const auto& item : DropManager::drop(row.integer("drop_id_1"), getLevel(), row.number("drop_rare"),
                                                      monster->seed, getType() == TYPE::ABYSS)) {
                if (item.base_id == itemID) num += item.num;
            }
        }
        return num;
    }

    std::int64_t goldOf(const MapEventRef& event) { return droppedBy(event, GameConfig::coin_item); }

    // Reports the pack as beaten without a fight. The health set here goes along with the report:
    // the 123 of the first test is read back after the server has restarted. The frames let the
    // reply arrive.
    void beat(const MapEventRef& event, double hp = 200) {
        for (const auto& hero : TeamManager::getTeam()) hero->battleData.hp = hp;
        finishMonster(event->index);
        frames(3);
    }

    /// The refusal, if any.
    std::string pickUp(const MapEventRef& event, int itemID, std::int64_t num) {
        // An empty text means that the loot was granted. The error callback holds a reference to
        // this local, so the reply has to come within the frames below, before the function
        // returns.
        std::string refusal;
        getDropItem(event->index, {{itemID, num}}, {}, [&](const std::string& err) { refusal = err; });
        frames(3);
        return refusal;
    }

    std::string pickUpGold(const MapEventRef& event, std::int64_t num) {
        return pickUp(event, GameConfig::coin_item, num);
    }

    /// Every common monster leaves one or two starstones: the limit of a period, two or three, comes within a layer.
    void makeMonstersDropStarstones() {
        patchSheet("drop", "1001", "lib_id2", "122,1");
        // The two neighbouring items get a `rare` of 0, which leaves the roll to `kStarstone`.
        for (const char* other : {"410001", "410002"}) patchSheet("item", other, "rare", "0");
    }

    /// As the server has counted it, and as the client sees it.
    std::pair<std::int64_t, int> starstonesCounted() {
        // The account has no record of an item until one is counted, and then the server's side
        // reads 0. Comparing the pair catches a count that reached one side only.
        const auto* record =
            standin::find(account().state<proto::itemLimits>().list, &proto::itemLimitInfo::base_id, kStarstone);
        return {record ? *record->abyss_drop_count : 0, InfoItemLimit::getCount(kStarstone)};
    }

    static constexpr int kStarstone = 410003;

    /// What the loot screen of that gathering point offers.
    proto::eventLoot lookInto(int chest) {
        // Stays empty if the request is refused, so callers first assert that there are pieces in
        // it. The first look also settles what the point holds.
        proto::eventLoot loot;
        getGatherInfo(chest, {}, [&](const auto& reply) { loot = reply; });
        frames(3);
        return loot;
    }

    /// Gathers the point, the offered piece of that place going into the bag's first slot. Returns the event's `fin`.
    int takePiece(int chest, std::size_t index) {
        // `index` counts the offered pieces from 1, so with two pieces 3 is past the end. A
        // refused request leaves `fin` at 0, and a piece taken makes it 1.
        proto::lootSlot slot{{.bag_index = 1, .type = DropType::EQUIP}};
        slot.new_equip_index = index;
        getGather(chest, std::vector{slot}, {});
        frames(3);
        return getEventInfo(chest)->fin;
    }

    // How the middle tile of the event can be walked. For a door the tests see 2 while it is shut
    // and 0 once it is open.
    static int tileWalk(std::string_view tag) {
        return MapEventManager::getEventCenterTile(getEventByTagOne(tag))->getWalk();
    }

    // The map shown last, kept so that `showMapOfRun` can take it off the scene before it adds the
    // next. Empty until a run is entered.
    Ref<Map> map;
};

TEST_F(DungeonJourney, AFloorIsBuiltTwiceAlikeAndGoesOnAfterARestart) {
    enterLayer(2);
    const auto before = survey();
    const MapEventRef pack = getEventByTagOne("monster");
    const MapEventRef shrine = getEventByTagOne("shrine");
    ASSERT_TRUE(pack && shrine && getEventByTagOne("gather"));
    // Makes sure that the survey had monsters to compare, as two empty packs would be equal as
    // well.
    EXPECT_FALSE(packOf(pack).empty());
    crossOver([](OnRun done) { recover(done); });
    EXPECT_EQ(survey(), before);

    // `pack` and `shrine` come from the map before the recovery. They still serve, as the survey
    // has shown that the new map has the same events at the same indices and places.
    beat(pack, 123);
    goTo(shrine);
    shot("run_shrine");
    getShrine(shrine->index, {});
    frames(3);
    EXPECT_EQ(getShrineData().at(1).id, Npc::getByEvent(shrine->index)->data.id());
    // Puts recognisable values straight into the client's state, a set of 3 and 5 and a fallen
    // hero, to find them again after the restart.
    DungeonState::getMapTop(map->mapName)->already = {3, 5};
    const HeroId last = InfoHero::getTeam().back()->id;
    DungeonState::setCorpse(last);
    const MapPoint stood = Player::current->position();
    // Sends the state to the server. Without the frames after it the server could restart before
    // the report arrives, and the checks below would find older values.
    DungeonState::flush();
    frames(3);

    restartServer();
    // Empties the client's own memory of the run as the restart did the server's, so that whatever
    // is found below was saved and loaded again.
    clear();
    DungeonState::init();
    logIn();
    ASSERT_TRUE(checkRecover().exists);
    // Logging in only tells that there is a run to go back to. The client is not in it until
    // `recover` has been called.
    EXPECT_FALSE(inDungeon());
    bool isBuilt = false;
    recover([&] { isBuilt = true; });
    ASSERT_TRUE(waitUntil([&] { return isBuilt; }));
    // The place is saved in whole numbers, rounded down: a player who stood at 412.7 comes back at
    // 412.
    EXPECT_EQ(DungeonState::getCurrentState().train_info->x, std::floor(stood.x));
    EXPECT_EQ(DungeonState::getMapTop(getMapName(1))->already, (std::set{3, 5}));
    EXPECT_TRUE(DungeonState::getCorpse(last));
    EXPECT_EQ(getHeroHP(last), 123);
    EXPECT_EQ(getShrineData().size(), 1);
    showMapOfRun();
    // The beaten pack keeps its event, which counts as finished, but gets no monster group when
    // the map is built again.
    EXPECT_FALSE(MapEventManager::getEventByIndex(pack->index)->monsterGroupID);
    EXPECT_EQ(MapEventManager::countTagAll("monster").finished, 1);
    EXPECT_EQ(DungeonState::getCorpseTop().size(), 1);
}

TEST_F(DungeonJourney, AResentReportLandsOnceAndOnlyTheRulesLootIsGranted) {
    enterLayer(1);
    const MapEventRef pack = getEventByTagOne("monster");
    // Worked out while the pack stands, as its monsters are needed for the roll. The purse is read
    // at the same time, for the sum at the end.
    const std::int64_t dropped = goldOf(pack);
    const std::int64_t owned = InfoItem::getNum(GameConfig::coin_item);
    ASSERT_GT(dropped, 0);
    EXPECT_EQ(pickUpGold(pack, dropped), "dungeon_no_such_loot") << "the pack still stands";

    for (const auto& hero : TeamManager::getTeam()) hero->battleData.hp = 50;
    int successes = 0;
    int failures = 0;
    refuseNext<proto::dungeon_finish_monster>("some_err");
    // Three reports of one victory go out without a frame between them. The first is refused and
    // calls the failure callback, the second lands and calls the success callback, and the third
    // is a repeat that calls neither and adds no second victory.
    for (const bool isRetry : {false, true, true}) {
        finishMonster(pack->index, [&] { ++successes; }, [&] { ++failures; }, {.isRetry = isRetry});
    }
    frames(10);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(isPassed().count, 1);
    const auto reports = requests<proto::dungeon_finish_monster>();
    // The first report bears no `redun`, while a retry has one of 16 to 32 digits, none of them
    // zero.
    EXPECT_FALSE(reports.at(0).redun.has());
    EXPECT_THAT(*reports.at(2).redun, testing::MatchesRegex("[1-9]{16,32}"));

    // A claim is granted whole or not at all. If the pack left 7, asking for 8 brings nothing, 7
    // is granted, and 1 more is refused because nothing remains. The purse then holds exactly 7
    // more.
    EXPECT_EQ(pickUpGold(pack, dropped + 1), "dungeon_no_such_loot");
    EXPECT_EQ(pickUpGold(pack, dropped), "");
    EXPECT_EQ(pickUpGold(pack, 1), "dungeon_no_such_loot");
    EXPECT_EQ(InfoItem::getNum(GameConfig::coin_item), owned + dropped);

    std::string refusal;
    // The other packs still stand, so the way out as from a safe layer is refused and the run goes
    // on. Once they are beaten the same request succeeds.
    exit(ExitKind::FromSafeLayer, {}, [&](const std::string& err) { refusal = err; });
    frames(3);
    EXPECT_EQ(refusal, "dungeon_not_safe");
    for (const MapEventRef& other : getEventByTagArray("monster")) beat(other);
    EXPECT_TRUE(isLayerSafe());
    proto::dungeonResult result;
    exit(ExitKind::FromSafeLayer, [&](const auto& reply) { result = reply; });
    frames(3);
    // The other packs were beaten but their loot was left lying, so the result lists just the gold
    // picked up from the first.
    EXPECT_EQ(result.reward_resource.at(0).num, dropped);
}

/// The starstones picked up in the abyss count towards the period's limit, on the server and as the client sees it,
/// so that the packs of both leave fewer and at the limit none.
TEST_F(DungeonJourney, StarstonesPickedUpInTheAbyssCountTillThePacksLeaveNone) {
    makeMonstersDropStarstones();
    enterLayer(1);
    // The limit depends on the day, so it is taken at the server's time and not at that of the
    // machine.
    const int limit = InfoItemLimit::getLimitToday(server().now(), CsvParser::getCsvData("item", kStarstone));
    ASSERT_GE(limit, 2);
    std::int64_t picked = 0;
    int packsAtTheLimit = 0;
    for (const MapEventRef& pack : getEventByTagArray("monster")) {
        // Has to be worked out anew for each pack, after the previous pick-up has been counted.
        // With a limit of 3, packs might leave 2, then 1, then 0, and the third would be the first
        // one at the limit.
        const std::int64_t dropped = droppedBy(pack, kStarstone);
        if (picked == 0) EXPECT_GT(dropped, 0) << "nothing counted yet, nothing held back";
        if (picked >= limit) {
            EXPECT_EQ(dropped, 0);
            ++packsAtTheLimit;
        }
        beat(pack);
        // One more than the client expects must be refused, and for an empty pack that is a claim
        // for 1. Together with the exact claim below it shows that both sides roll the same
        // number.
        EXPECT_EQ(pickUp(pack, kStarstone, dropped + 1), "dungeon_no_such_loot") << "the server's pack leaves as many";
        if (dropped == 0) continue;
        EXPECT_EQ(pickUp(pack, kStarstone, dropped), "");
        picked += dropped;
        EXPECT_EQ(starstonesCounted(), std::pair(picked, static_cast<int>(picked)));
    }
    // Without these two checks the loop could run out of packs below the limit, and the
    // expectation of an empty pack would not have been tried at all.
    EXPECT_GE(picked, limit);
    EXPECT_GT(packsAtTheLimit, 0);
    EXPECT_EQ(InfoItemLimit::getAbyssLimit(kStarstone), 0.0);
}

/// Outside the abyss the limits, and so the count, hold only while the developer has switched them on for every drop.
TEST_F(DungeonJourney, StarstonesPickedUpOnAStageCountOnlyWhileTheDropLimitSwitchIsOn) {
    // The option is set before the restart, so that the server comes up with it.
    serverOptions.devMode = true;
    restartServer();
    makeMonstersDropStarstones();
    logIn();
    enterStage(standin::startStage(account(), 1));
    showMapOfRun();
    const auto packs = getEventByTagArray("monster");
    ASSERT_GE(packs.size(), 2U);
    std::int64_t counted = 0;
    for (const bool isSwitchedOn : {false, true}) {
        // Each round takes a pack of its own, as a pack gives its loot once: the first with the
        // switch off, the second with it on.
        const MapEventRef& pack = packs[isSwitchedOn ? 1 : 0];
        if (isSwitchedOn) {
            InfoGM::setDropLimit(1);
            frames(3);
            ASSERT_TRUE(DropManager::gmDropLimit);
        }
        const std::int64_t dropped = droppedBy(pack, kStarstone);
        ASSERT_GT(dropped, 0);
        beat(pack);
        EXPECT_EQ(pickUp(pack, kStarstone, dropped), "");
        if (isSwitchedOn) counted += dropped;
        // If the packs leave 2 and then 1, the counts are 0 after the first round and 1 after the
        // second: what was picked up before the switch is not added later.
        EXPECT_EQ(starstonesCounted(), std::pair(counted, static_cast<int>(counted))) << isSwitchedOn;
    }
    // `gmDropLimit` belongs to the whole process, so it is switched back for the tests that
    // follow.
    InfoGM::setDropLimit(0);
    frames(3);
}

TEST_F(DungeonJourney, BeyondTheBossAChoiceOpensTheWayToTheNextArea) {
    enterLayer(4);
    // The last monster event of this layer is the boss's. All packs have to be beaten before the
    // way down.
    EXPECT_FALSE(packOf(getEventByTagArray("monster").back()).empty());
    EXPECT_FALSE(MapEventManager::checkBossKilled());
    for (const MapEventRef& pack : getEventByTagArray("monster")) beat(pack);
    EXPECT_TRUE(MapEventManager::checkBossKilled(true));
    descend();
    EXPECT_EQ(getAbyssMaxLayer(), 5);
    // The waves are kept outside the map, so they have to be cleared with it, or the groups of the
    // new layer would find those of the old one.
    EXPECT_TRUE(MapEventManager::getWaveList({1, 2}).empty());
    EXPECT_EQ(MapEventManager::getMaxCLass({1, 2}), 1) << "the waves went with their map";

    const MapEventRef choice = getEventByTagOne("eventset");
    const int chest = getEventByTagOne("gather")->index;
    goTo(choice);
    shot("run_wayside_choice");
    // Before the choice the door's tile cannot be crossed and the chest behind it has no figure on
    // the map. Both are checked again afterwards, so that the change is sure to come from the
    // choice.
    EXPECT_EQ(tileWalk("door"), 2);
    EXPECT_FALSE(Npc::getByEvent(chest));
    getShrine(choice->index, 2);
    frames(60);
    EXPECT_EQ(getEventInfo(choice->index)->set_index, 2);
    EXPECT_EQ(tileWalk("door"), 0);
    ASSERT_TRUE(Npc::getByEvent(chest));
    // Opens the chest through its figure, as a player does, and not by a request of the test.
    Npc::getByEvent(chest)->openGather();
    frames(60);
    EXPECT_EQ(getEventInfo(chest)->fin, 1);
    shot("run_wayside_opened");

    const MapPoint pad = MapEventManager::getEventCenter(getEventByTagOne("teleport"));
    ASSERT_TRUE(Player::current->go(pad.x, pad.y));
    // First the crossing has to begin and then, further down, to end. Waiting for the end alone
    // would succeed at once, before the player has reached the pad.
    ASSERT_TRUE(waitUntil([] { return Player::current->inTeleport; }));
    frames(30);
    shot("run_wayside_crossing");
    ASSERT_TRUE(waitUntil([] { return !Player::current->inTeleport; }));
    shot("run_wayside_stairs");
    const MapPoint stairs = MapEventManager::getEventCenter(getEventByTagOne("go_next"));
    ASSERT_TRUE(Player::current->go(stairs.x, stairs.y));
    // The player walks onto the stairs and the map's trigger does the rest: no request of the test
    // leads to layer 6.
    ASSERT_TRUE(waitUntil([] { return getAbyssLayer() == 6; }));
    EXPECT_EQ(getShrineData().size(), 1);
}

TEST_F(DungeonJourney, AnAmbushSpringsAndItsWavesComeOntoTheField) {
    enterLayer(1);
    const MapEventRef room = getEventByTagOne("monster");
    // Turns an ordinary pack into an ambush: its monsters and their set are removed, the event's
    // text is rewritten, and a new set is made from that. The set takes the next number of the
    // shared counter, so it does not collide with one already on the map.
    for (const auto& monster : packOf(room)) monster->removeFromParent();
    MapEventManager::clearMonsterSet(room);
    room->info = "id=3\nis_ambush=1";
    const int group = MapEventManager::makeMonsterSet(room, MapEventManager::monsterSetIndex++)->index;
    DungeonEvent::onMapTrigger(room, "enter", {});
    EXPECT_TRUE(Monster::getGroup(group).empty()) << "monsters ignore the party";
    global.ignore = false;
    Monster::noCheckBattle = true;
    // Two entries, of which the second must have no effect. Exactly one lucky monster in the group
    // shows that the ambush was not sprung again.
    for (int entry = 0; entry < 2; ++entry) DungeonEvent::onMapTrigger(room, "enter", {});
    const auto firstWave = Monster::getGroup(group);
    ASSERT_FALSE(firstWave.empty());
    EXPECT_EQ(std::ranges::count(firstWave, true, &Monster::is_lucky_one), 1) << "it springs once";

    // The battle is prepared by hand with the first wave, so the enemy camp starts with just those
    // monsters, against a party of three.
    map->prepareBattle(map->mapToTile(MapEventManager::getEventCenter(room)), room, firstWave.front(), {});
    EXPECT_EQ(WarMachine::getUnitsByCamp(WarMachine::kOwnCamp).size(), 3);
    EXPECT_EQ(WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).size(), firstWave.size());
    EXPECT_EQ(MapEventManager::getWaveList({group, kNonGrouped}).at(0).time, 900);

    ASSERT_TRUE(MapEventManager::prepareNextWave({group}));
    const auto latecomer = Monster::getGroup(group).back();
    // The second wave already belongs to the group but stays invisible and marked as waiting until
    // `startNextWave`.
    EXPECT_TRUE(latecomer->isNextWave);
    EXPECT_EQ(latecomer->opacity, 0);
    MapEventManager::startNextWave();
    Random random(1);
    EXPECT_TRUE(MapEventManager::makeEverMonster(1003, random, MapEventManager::getMonsterSetByIndex(group)));
    // By now the camp must hold the first wave, the second and the monster just added, the same as
    // the whole group. No third wave is left to prepare.
    EXPECT_EQ(WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).size(), Monster::getGroup(group).size());
    EXPECT_FALSE(MapEventManager::prepareNextWave({group}));
}

TEST_F(DungeonJourney, AGreatChestFillsTheBagAndARetreatEmptiesIt) {
    enterLayer(4);
    const int chest = getEventByTagOne("gather")->index;
    const proto::eventLoot loot = lookInto(chest);
    ASSERT_FALSE(loot.drop_equips.empty());
    // One place past the end is refused and leaves the chest unfinished, so the valid claim that
    // follows can still succeed.
    EXPECT_EQ(takePiece(chest, loot.drop_equips.size() + 1), 0);
    EXPECT_EQ(takePiece(chest, 1), 1);
    // Read before leaving, as the retreat takes the piece out of the bag and it could not be named
    // afterwards.
    const EquipId piece = InfoBag::getBagInfo(1)->equip_id;

    proto::dungeonResult result;
    exit(ExitKind::Lossy, [&](const auto& reply) { result = reply; });
    frames(3);
    EXPECT_EQ(result.reward_lost.at(0).id, piece);
    EXPECT_FALSE(InfoBag::getEquipIndex(piece));
}

/// A great chest's contents are rolled once, when it is first looked into: taking it gives what was rolled then, though
/// the day of the starstones' limit turns while its loot screen is open, where the chest was rolled again and gave the
/// new day's starstones.
TEST_F(DungeonJourney, AGreatChestGivesWhatWasRolledWhenItWasOpenedThoughTheDayTurnsMeanwhile) {
    // A day in seconds, 86,400, the unit of the server's clock.
    constexpr std::int64_t kDay = 24 * 60 * 60;
    makeMonstersDropStarstones();
    patchSheet("drop", "2002", "lib_id4", "122,1");
    // Today's starstones have all been found.
    account().state<proto::itemLimits>().list.edit().push_back(
        {.base_id = kStarstone, .abyss_drop_count = 99, .abyss_drop_time = server().now()});
    // A count of 99 is far above a limit of two or three. It is in place before the login and
    // before the chest is first looked into, so the roll holds no starstone.
    enterLayer(4);
    const int chest = getEventByTagOne("gather")->index;
    ASSERT_FALSE(lookInto(chest).drop_equips.empty());
    const std::int64_t held = standin::held(account(), kStarstone);

    // The day turns between looking in and taking. A roll at the time of taking would find the
    // limit fresh again, and starstones would be added to `held`.
    server().setTime(server().now() + kDay);
    ASSERT_EQ(takePiece(chest, 1), 1);
    EXPECT_EQ(standin::held(account(), kStarstone), held) << "the chest held no starstone when it was opened";
    EXPECT_EQ(InfoItem::getNum(kStarstone), held);
}

TEST_F(DungeonJourney, AShrineIsExplainedAndCanBeGivenUp) {
    enterLayer(1);
    getShrine(getEventByTagOne("shrine")->index, {});
    frames(3);
    setLanguage("en");
    // A buff made up by the test and not one of the run's, so the window must not offer its
    // removal. The language is English because the button is looked for by its text.
    FRAME_shrine_detail::open({.index = 2, .id = 1001});
    frames(30);
    EXPECT_FALSE(showsText("Remove")) << "a buff that is no shrine's";
    shot("run_shrine_detail_plain");
    PopManager::close();
    frames(30);

    setLanguage("cn");
    FRAME_shrine_detail::open(getShrineData().at(1));
    frames(30);
    shot("run_shrine_detail");
    // The first tap is refused and leaves the shrine, so one is left. The window stays open for
    // the second tap, which succeeds and leaves none.
    refuseNext<proto::dungeon_shrine_remove>("some_err");
    for (const std::size_t left : {1, 0}) {
        tap("frame_shrine_detail.bt_remove");
        frames(30);
        EXPECT_EQ(getShrineData().size(), left);
    }
    EXPECT_TRUE(standin::openRun(account()).run->shrine.empty());
}

TEST_F(DungeonJourney, AStageHasItsOwnGapAndIsHandedInOnceItIsClear) {
    logIn();
    enterStage(standin::startStage(account(), 1));
    showMapOfRun();
    goTo(getEventByTagOne("monster"));
    // Drops what was sent so far, so that the first `dungeon_state` below is the one sent because
    // of the jump.
    forgetRequests();
    jumpToEnter();
    ASSERT_TRUE(waitUntil([] { return !Player::current->isGoDirectionLocked(); }));
    frames(3);
    EXPECT_EQ(Player::current->tile, MapEventManager::getEventCenterTile(getEventByTagOne("enter")));
    // A stage is no layer of the abyss, so its report must leave the field out altogether.
    EXPECT_FALSE(requests<proto::dungeon_state>().at(0).abyss_layer.has());

    makeGapMaps(
        {.gap_id = "2", .gap_map_seeds = std::vector<std::int64_t>{77}, .gap_events = R"([{"1": {"fin": 2}}])"});
    // While the gap is open, map 1 and its events are the gap's, so event 1 has the 2 given above.
    // `clearGap` brings back the stage's own event 1, which is still unfinished with 0.
    EXPECT_EQ(getMapName(1), "#crypt");
    EXPECT_EQ(getEventInfo(1)->fin, 2);
    clearGap();
    EXPECT_EQ(getEventInfo(1)->fin, 0);

    // Stays at 0 when the stage is not accepted, so the first hand-in, with the packs still
    // standing, gives 0. After they are beaten the same call has rewards.
    std::size_t rewards = 0;
    const auto handIn = [&] {
        finishStage([&](const auto& reply) { rewards = reply.rewards.size(); });
        frames(3);
        return rewards;
    };
    EXPECT_EQ(handIn(), 0);
    for (const MapEventRef& pack : getEventByTagArray("monster")) beat(pack);
    EXPECT_GT(handIn(), 0);
}

TEST_F(DungeonJourney, ASavedRunThatIsBrokenOrOutOfDateLocksNobodyIn) {
    enterLayer(1);
    proto::dungeonRun broken = standin::openRun(account()).run;
    broken.events = "[{";
    broken.team_state = R"({"map_index": 7})";
    makeMaps(broken);
    EXPECT_EQ(DungeonState::getCurrentState().map_index, 1);
    EXPECT_EQ(getEventTimes("enter").total, 1);

    standin::openRun(account()).version = "older";
    proto::dungeonResult result;
    // The listener is set before the query, as the answer comes with the frames that follow. A run
    // of another version is closed with `is_diff` at 1, and nothing is left to recover.
    dungeon_check_version([&](const auto& reply) { result = reply; });
    query();
    frames(5);
    EXPECT_EQ(result.is_diff, 1);
    EXPECT_FALSE(checkRecover().exists);
}

}
