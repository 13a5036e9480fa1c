/*
 * Plays runs of the abyss through the interface, from the camp or the entry to the report and
 * back, and compares what the screen shows with the client's model and with the account that the
 * test's server holds. A test first sets up the account, the sheets and the party, then enters the
 * map, and from there acts by taps, walks, drags and fights. Refusals and cut lines are armed just
 * ahead of the action whose request they are to hit. Replies and movement take time, so a step is
 * followed by a settle or a wait on a condition before the next one reads the state. The flag
 * global.ignore, shared with the game, decides whether monsters take notice of the party.
 */
#include "base/error.h"
#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "engine/director.h"
#include "engine/input.h"
#include "model/bag/info_bag.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/info_dungeon.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "proto/item.h"
#include "proto/quick_slots.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "standin/bag.h"
#include "standin/dungeon.h"
#include "standin/dungeon_loot.h"
#include "standin/equip.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "ui/ui_layout.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dungeon/frame_dungeon_result.h"
#include "view/dungeon/frame_fire.h"
#include "view/hud/drag_aim.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/pop_team_score.h"
#include "view/hud/quick_slots.h"
#include "view/hud/top_map.h"
#include "view/login/enter_game.h"
#include "world/battle/war_machine.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_utils.h"
#include "world/story/pop_dialog.h"
#include "world/unit/combat_unit.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <functional>
#include <map>

using namespace InfoDungeon;
using MapEventManager::getEventByTagOne;

namespace {

// No test here puts firewood into the bag: the campfire tests count on the run beginning with one
// piece, and the one that cuts the line asserts this before it lights the fire.
constexpr int kFirewood = 300301;
constexpr int kSword = 211001;

// Steps that several journeys share. Those that check with ASSERT end only themselves when they
// fail, and the test that called them goes on, unless it wraps the call in
// ASSERT_NO_FATAL_FAILURE.
class RunJourney : public RunFixture {
protected:
    /// Past the monsters, which see nobody.
    Ref<Npc> meetChance(int chanceID, int level = 1) {
        // The layers are furnished and the party is hired before the map is entered, so that the
        // party meets the chance on it. The flag that blinds the monsters stays set for the
        // caller: a test that uses this helper is not drawn into a pack's fight on later walks
        // either.
        furnishLayers(chanceID);
        hireVeterans(level);
        global.ignore = true;
        standInAbyss();
        return walkUpTo(getEventByTagOne("chance"));
    }

    /// Past the monsters of layer 3, which see the party again once it stands at the mine.
    MapEventRef walkUpToLayer3sMine() {
        // Raised before the run begins, because the party starts on layer 3 at once instead of
        // fighting its way down to it.
        account().state<proto::abyssProgress>().abyss_max_layer = 3;
        hireVeterans(30);
        global.ignore = true;
        standInAbyss(3);
        MapEventRef mine;
        for (const MapEventRef& each : MapEventManager::getEventByTagArray("chance")) {
            // The type is read from the chance's record, as the tag alone does not tell a mine
            // from other chances. Should a layer have two mines, the later one in the list is
            // taken.
            if (getChanceCSV(each->index).integer("type") == ChanceType::MINE) mine = each;
        }
        // An empty reference tells the caller that there is no mine, and both callers assert on
        // the result before they tap anything.
        if (!mine) return {};
        walkUpTo(mine);
        // Sight comes back only after the walk: earlier, a pack on the way could start a fight of
        // its own, and later, the guard of the mine would not notice the party.
        global.ignore = false;
        return mine;
    }

    // Gives the sword on the server's side and waits until the client's bag knows it too. The id
    // returned names this one piece and not the record kSword, so tests can follow the same piece
    // into the store or into loss.
    EquipId findSword() {
        const auto given = standin::giveEquip(account(), standin::rollEquip(account(), kSword));
        standin::putInBag(account(), given);
        if (!waitUntil([&] { return InfoBag::getEquipIndex(given.equip_id).has_value(); })) fail("no sword in the bag");
        return given.equip_id;
    }

    // Expects the loot's pop-up to be on its way or open, and nothing to lie beneath it: the
    // second wait ends only when no pop-up is left at all.
    void takeAllLoot() {
        ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; }));
        tap("frame_relic_get.bt_all");
        ASSERT_TRUE(waitUntil([&] { return topPopUp().empty(); }));
        settle();
    }

    /// Waits for the report of the run, once the way home is over.
    void awaitResult() {
        ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) << "on top: " << topPopUp();
        settle();
    }

    void answerYes() {
        tap("pop_notice.confirm_pb_1");
        settle();
    }
};

TEST_F(RunJourney, TheScoreThatRisesIsNamedAsTheOneThatTheAbyssAsksFor) {
    setLanguage("en");
    standInCamp();
    openAbyssMap();
    tap(rowShowing("frame_abyss.flag_list", "flag_name", "The Grove's Edge") + ".bg");
    settle();
    EXPECT_TRUE(showsText("Team score"));
    EXPECT_TRUE(showsText("Recommended"));
    // Opened directly with two made-up scores, since just the caption is compared with the name
    // read on the abyss map before.
    POP_team_score::open(100, 120);
    wait(0.3);
    EXPECT_EQ(text("pop_team_score.caption"), "Team score") << "the same number, under one name";
}

TEST_F(RunJourney, ANewPartyClearsTheFirstLayerDescendsAndBringsItsLootHome) {
    standInCamp();
    openAbyssMap();
    settle();
    shot("run_abyss_map");
    tap("frame_abyss.flag_boss.bt_boss");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"未达到boss层级"});
    tap(rowShowing("frame_abyss.flag_list", "flag_name", "密林入口") + ".bg");
    settle();
    shot("run_entry");
    awaitMap([&] { tap("frame_abyss_prepare.bt_enter"); });

    clearLayer();
    // The party is new and starts at level 1, so any higher level shows that the fights of
    // clearLayer were paid in experience.
    EXPECT_GT(InfoHero::getHeroByPos(1)->level, 1);
    ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::TROPHY) != nullptr; })) << "the last pack leaves no chest";
    const Ref<Npc> chest = relicOf(RelicType::TROPHY);
    // A copy of what the server offers, taken before the chest is emptied, so that the check in
    // the camp compares against the full offer and not against what the take leaves of it.
    const auto offered = *standin::savedEventOf(account(), 1, chest->eventIndex).chest;
    walkUpTo(chest);
    tap(ringButton());
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; }));
    settle();
    shot("run_loot");
    // Refuses one request and no more: the tap below fails and leaves the relic's fin at 0, and
    // the same button, tapped again by takeAllLoot, succeeds and brings it to 1.
    refuseNext<proto::dungeon_get_relic>("some_err");
    tap("frame_relic_get.bt_all");
    settle();
    EXPECT_EQ(topPopUp(), "frame_relic_get") << "a refused take leaves the loot to be taken again";
    EXPECT_EQ(getRelicData(chest->eventIndex, chest->relicIndex)->fin, 0);
    takeAllLoot();
    EXPECT_EQ(getRelicData(chest->eventIndex, chest->relicIndex)->fin, 1);

    refuseNext<proto::dungeon_abyss_next>("some_err");
    descend();
    EXPECT_EQ(getAbyssLayer(), 1) << "a refused descent enters the layer again as the server has it";
    // The chest emptied before the refused descent must still count as emptied after the layer is
    // entered again, or its loot could be taken twice.
    EXPECT_EQ(getRelicData(chest->eventIndex, chest->relicIndex)->fin, 1);
    descend();
    EXPECT_EQ(getAbyssLayer(), 2);
    // Found on the second layer and not yet saved, so that its saved flag in the camp shows that
    // the return itself brought it into the store.
    const EquipId sword = findSword();
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    shot("run_exit");
    refuseNext<proto::dungeon_exit>("some_err");
    tap("frame_dungeon_exit_tp.bt_exit");
    settle();
    EXPECT_EQ(topPopUp(), "frame_dungeon_exit_tp") << "a refused return leaves the party where it was";
    EXPECT_TRUE(inDungeon());
    tap("frame_dungeon_exit_tp.bt_exit");
    awaitResult();
    shot("run_result");
    // The Back key must not put the report away; its confirm button is what leads to the camp.
    pressKey(engine::Key::Back);
    ASSERT_EQ(topPopUp(), "frame_dungeon_result");
    EXPECT_TRUE(showsText("获得物品"));
    EXPECT_FALSE(showsText("失去物品"));
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });

    EXPECT_TRUE(isCamp());
    EXPECT_EQ(InfoEquip::getInfo(sword)->saved, 1);
    // At least the offered number, not exactly it: the same item may also have come from
    // elsewhere, such as the packs of the layer.
    for (const auto& item : offered.drop_items) EXPECT_GE(InfoItem::getNum(item.base_id), item.num);
    EXPECT_TRUE(InfoBag::getAll().empty());
    EXPECT_EQ(topPopUp(), "frame_abyss_reward") << "for reaching level 2";
    shot("run_level_reward");
}

/// The server empties the run's bag as it settles the way home: behind the report the quick bar still shows what the
/// party carried, rather than counts of nothing that read as potions lost.
TEST_F(RunJourney, BehindTheReportTheQuickBarShowsWhatThePartyCarried) {
    constexpr int kPotion = 300101, kFeather = 300201;
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 6});
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kFeather, .item_num = 1});
    account().state<proto::quickSlotsInfo>().slot[1] = kPotion;
    account().state<proto::quickSlotsInfo>().slot[2] = kFeather;
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = GameConfig::tp_item, .item_num = 1});
    standInAbyss();
    const auto hud = FRAME_dungeon::instance.lock();
    // Reads the visible slots that hold an item into a map from item id to the number shown. It is
    // called once in the run and once behind the report, so the two maps can be compared whole: a
    // slot that vanished or changed its number makes them differ.
    const auto counts = [&] {
        std::map<int, std::int64_t> shown;
        for (const Ref<DropSlot>& slot : hud->quickSlots->quickSlots) {
            if (slot->isVisible() && slot->entry().type == DropType::ITEM)
                shown[slot->entry().baseId()] = slot->entry().item().num;
        }
        return shown;
    };
    const std::map<int, std::int64_t> carried = counts();
    // At least 6, as the run may hold potions of its own beside those put in. The look at count
    // comes first because at throws for an id that is not shown.
    ASSERT_GE(carried.count(kPotion) ? carried.at(kPotion) : 0, 6);
    ASSERT_TRUE(carried.contains(kFeather));
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    tap("frame_dungeon_exit_tp.bt_exit");
    awaitResult();
    // The premise of the comparison below: if the bag still held its items here, equal counts
    // would say nothing about how the bar behaves once the bag is emptied.
    ASSERT_TRUE(InfoBag::getAll().empty()) << "the run's bag outlasts the way home";
    EXPECT_EQ(counts(), carried);
    shot("run_result_quick_bar");
}

TEST_F(RunJourney, AWipedPartyRetriesAndThenGivesUpItsLoot) {
    setLanguage("en");
    standin::reachLayer(account(), 22, 1);
    standInAbyss(22);
    const EquipId sword = findSword();
    // Fights the first pack until some pop-up reports the defeat. Which pop-up it is differs
    // between the two falls, so the callers tell it by what they assert or tap. The limit is 120,
    // well above the default, because a lost fight has to be played to its end.
    const auto fall = [&] {
        engage(getEventByTagOne("monster"));
        ASSERT_TRUE(waitUntil([&] { return !topPopUp().empty(); }, 120)) << "a new party is no match for this layer";
        settle();
    };
    fall();
    shot("run_defeat_stone");
    // Taken from the server's bag while the first defeat is still on the screen. After the retry
    // the party falls again, and that defeat has to show frame_battle_lose_moon in place of
    // frame_battle_lose_abyss.
    standin::takeFromBag(account(), {GameConfig::tp_item, *InfoBag::getItemUseIndex(GameConfig::tp_item), 2});
    awaitMap([&] { tap("frame_battle_lose_abyss.bt_retry"); });
    EXPECT_EQ(TeamManager::getTeamNum(), 3);

    fall();
    ASSERT_EQ(topPopUp(), "frame_battle_lose_moon");
    shot("run_defeat_moon");
    tap("frame_battle_lose_moon.bt_exit");
    answerYes();
    awaitResult();
    shot("run_result_lost");
    EXPECT_TRUE(showsText("Lost"));
    // The sword was never saved, so giving up the run removes its record from the client
    // altogether instead of leaving it with a saved flag of 0.
    EXPECT_FALSE(InfoEquip::getInfo(sword));
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
    EXPECT_TRUE(isCamp());
}

TEST_F(RunJourney, AReportSurvivesACutLineAndItsPortalLeadsIntoAGapAndBack) {
    furnishLayers(10006, "id=1&linefeed;gap=101");
    hireVeterans(30);
    standInAbyss();
    engage(getEventByTagOne("monster"));
    // Armed before the fight is won, since the win sends the report. The server handles the report
    // and the line goes down before its reply, so the client cannot know that it arrived and sends
    // it again.
    cutAfter<proto::dungeon_finish_monster>();
    winBattle();
    EXPECT_TRUE(waitUntil([&] { return requests<proto::dungeon_finish_monster>().size() == 2; }))
        << "once more after the line is back";
    settle();
    // Two requests came in, yet the pack counts as passed once: the server has to recognise the
    // repeated report.
    EXPECT_EQ(standin::openRun(account()).run->pass_count, 1);

    // What the pack left on the ground is granted once, though its report went twice.
    const std::int64_t coins = InfoItem::getNum(GameConfig::coin_item);
    // Clears the log so that the pick-ups read below are those of the walk that follows.
    forgetRequests();
    global.ignore = true;
    const auto dropsLeft = [] { return ClipOnMap::getUnitList({"dropItem"}); };
    std::map<std::int64_t, int> lying; // by kind
    for (const Ref<ClipOnMap>& drop : dropsLeft()) ++lying[drop.as<DropItem>()->dropInfo.base_id];
    // One gathered on the way to another is passed over: it may have lain under something that nobody walks onto.
    const auto isLying = [&](const Ref<ClipOnMap>& drop) { return std::ranges::count(dropsLeft(), drop) > 0; };
    // The list is read once, before the first walk, so a piece picked up on the way to another
    // still has its turn. Its position is still known, isLying is then false, and the walk to it
    // ends at once.
    for (const Ref<ClipOnMap>& drop : dropsLeft()) {
        const MapPoint at = drop->position();
        walkTo(at, [&] { return !isLying(drop) || (Player::current->position() - at).length() < 1; });
    }
    EXPECT_TRUE(waitUntil([&] { return dropsLeft().empty(); }));
    settle();
    // The party may gather them in more than one sweep, but asks only for what lay there, and for each piece once.
    std::map<std::int64_t, int> asked;
    for (const auto& request : requests<proto::dungeon_get_drop_item>()) {
        for (const proto::droppedItem& item : *request.items) ++asked[*item.base_id];
    }
    EXPECT_FALSE(asked.empty());
    // With two pieces of a kind on the ground, that kind may be asked for twice but not three
    // times. A kind that never lay there gets a count of 0 from the map's operator[], so a single
    // request for it fails as well.
    for (const auto& [kind, times] : asked) EXPECT_LE(times, lying[kind]) << "kind " << kind;
    EXPECT_GT(InfoItem::getNum(GameConfig::coin_item), coins);
    // The counter of the client and the holding on the server must agree, or the client would have
    // added coins that were not granted.
    EXPECT_EQ(standin::held(account(), GameConfig::coin_item), InfoItem::getNum(GameConfig::coin_item));

    // Noted now, because the portal is gone by the end of the test, where the state of its pack is
    // checked.
    const int pack = relicOf(RelicType::GAP)->eventIndex;
    const auto relics = getEventInfo(pack)->relics;
    EXPECT_EQ(std::ranges::count(relics, 2, [](const auto& relic) { return *relic.id; }), 1);
    const std::string mapName = Map::current->mapName;
    // Enters the same map once more, which drops its figures and builds them again from the model.
    awaitMap([&] { DungeonScene::enterMap(DungeonScene::ENTER_TYPE::NEW, mapName, {}); }); // as a way to it does
    EXPECT_TRUE(relicOf(RelicType::GAP)) << "what lies on a map is placed again whenever the party comes back";

    global.ignore = true;
    while (const Ref<Npc> chest = relicOf(RelicType::TROPHY)) { // its ring would cover the portal's
        chest->openRelic();
        ASSERT_NO_FATAL_FAILURE(takeAllLoot());
        // Waits until the search finds another chest or none. Without this the loop could find the
        // chest just emptied and open it a second time.
        ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::TROPHY) != chest; })) << "a chest stays once emptied";
    }
    walkUpTo(relicOf(RelicType::GAP));
    awaitMap([&] { tap(ringButton()); });
    EXPECT_EQ(Map::current->mapName, "rift");
    shot("run_gap");
    // Fetches the run anew while the party stands in the rift, so the place has to come from the
    // server and not from what the client remembered.
    awaitMap([] { InfoDungeon::reload(); });
    EXPECT_TRUE(inGap()) << "the server still holds the party there";

    walkUpTo(getEventByTagOne("npc"));
    tap(ringButton());
    awaitMap([&] { tap("pop_notice.confirm_pb_1"); });
    EXPECT_FALSE(inGap());
    EXPECT_EQ(getEventInfo(pack)->fin, 1);
    EXPECT_FALSE(relicOf(RelicType::GAP));
}

TEST_F(RunJourney, PushedRelicsLieOnlyOnTheirOwnMapAndPushedShrinesReplaceTheOldOnes) {
    hireVeterans(1);
    global.ignore = true;
    standInAbyss();
    const int pack = getEventByTagOne("monster")->index;
    const int here = getMapIndex();
    // Makes an unfinished relic. Without a time it carries 0, and such a relic is placed and
    // stays; one with a time in the past is recorded but not placed.
    const auto orb = [](std::optional<double> time = {}) {
        return proto::relicInfo{.id = RelicType::BLOOD, .fin = 0, .time = time.value_or(0)};
    };
    const std::size_t before = getEventInfo(pack)->relics.size();
    // Two pushes, of which one counts: the relic for the next map index is dropped, while the
    // expired one joins the pack's list. With 3 relics before, the list has 4 afterwards.
    push(proto::dungeon_relic_add{.map_index = here + 1, .event_index = pack, .relic = orb()});
    push(proto::dungeon_relic_add{.map_index = here, .event_index = pack, .relic = orb(Time::now() - 1)});
    wait(1); // a relic takes well under a second to be placed; this is how long a wrong one is given
    EXPECT_EQ(getEventInfo(pack)->relics.size(), before + 1) << "a relic for another map is dropped";
    EXPECT_FALSE(relicOf(RelicType::BLOOD)) << "a relic whose time has passed is not placed";
    push(proto::dungeon_relic_add{.map_index = here, .event_index = pack, .relic = orb()});
    ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::BLOOD) != nullptr; }))
        << "the spent one counts as handled and stops nothing";
    // Relics are numbered from 1 in the order in which they were added. With 3 before, the expired
    // orb is number 4 and the live one number 5, which is 3 + 2.
    const int index = static_cast<int>(before) + 2;
    // Same pack and same number but another map: the orb on this map has to stay, so the map index
    // must be compared as well.
    push(proto::dungeon_relic_fin{.map_index = here + 1, .event_index = pack, .relic_index = index});
    wait(1); // as long as the right one takes below
    EXPECT_TRUE(relicOf(RelicType::BLOOD));
    push(proto::dungeon_relic_fin{.map_index = here, .event_index = pack, .relic_index = index});
    EXPECT_TRUE(waitUntil([&] { return !relicOf(RelicType::BLOOD); })) << "a finished relic stays";
    EXPECT_EQ(getRelicData(pack, index)->fin, 1);
    EXPECT_FALSE(relicOf(RelicType::BLOOD));

    int changes = 0;
    notify::safeRegister(Player::current.lock().get(), InfoDungeon::kShrineChanged, [&] { ++changes; });
    // The shrine data is keyed by the index that the server sends, hence at(2) for a list of one.
    // This push and the empty one after it make the two changes counted at the end.
    push(proto::dungeon_shrine_sync{.shrine = std::vector<proto::shrineInfo>{{.index = 2, .id = 9101, .seed = 5}}});
    settle();
    ASSERT_EQ(getShrineData().size(), 1);
    EXPECT_EQ(getShrineData().at(2).id, 9101);
    push(proto::dungeon_shrine_sync{.shrine = std::vector<proto::shrineInfo>{}});
    settle();
    EXPECT_TRUE(getShrineData().empty());
    EXPECT_EQ(changes, 2) << "an empty list still takes the old buffs off";
}

TEST_F(RunJourney, AfterARestartThePartyGoesOnWhereItStoodWithItsShrineAndItsDead) {
    hireVeterans(30);
    standInAbyss();
    const MapEventRef pack = getEventByTagOne("monster");
    engage(pack);
    const Ref<Hero> fallen = TeamManager::getTeam().back();
    // The last of the team is struck down by hand in the middle of the fight, so that the win
    // finds one hero dead and two alive.
    fallen->battleData.hp = 0;
    fallen->die();
    winBattle();
    global.ignore = true;
    walkUpTo(getEventByTagOne("shrine"));
    hold(ringButton(), 3); // the shrine is read before it is taken
    ASSERT_TRUE(waitUntil([] { return !getShrineData().empty(); }));
    settle();
    const std::string mapName = Map::current->mapName;
    const TilePos stood{Player::current->tile->x, Player::current->tile->y};
    // Written out before the server restarts and the model is cleared, so that what DungeonState
    // holds, the corpse checked below among it, outlives the restart.
    DungeonState::flush();
    settle();

    restartServer();
    // Stands for a new start of the client: the run is forgotten, the kept state is read in again,
    // and only then does the party log in and enter. The values noted above are the measure of
    // what came back.
    InfoDungeon::clear();
    DungeonState::init();
    logIn();
    EnterGame::enter(false, {});
    awaitParty();
    shot("run_resumed");
    EXPECT_EQ(Map::current->mapName, mapName);
    EXPECT_EQ((TilePos{Player::current->tile->x, Player::current->tile->y}), stood);
    EXPECT_EQ(getShrineData().size(), 1);
    EXPECT_EQ(getEventInfo(pack->index)->fin, 1);
    EXPECT_TRUE(DungeonState::getCorpse(fallen->info->id));
    EXPECT_EQ(TeamManager::getTeam().size(), 2) << "the fallen hero lies where he fell";
}

TEST_F(RunJourney, ACampfireHealsInPulsesAndARefusedOneLetsThePartyGo) {
    global.ignore = true;
    standInAbyss();
    // Set in the server's run and then pushed, so that both sides start from 20 health and the
    // healing can be read off the leader.
    standin::openRun(account()).hero_hp[1] = 20;
    standin::pushParty(account());
    // Lights a fire on a free place near the leader, stays the given time, cancels, and waits
    // until the leader may walk again. The check of NO_UNIT_BLOCK makes sure that the rest has
    // given back the blocking of units, which belongs to the Map class and would otherwise last
    // beyond the fire.
    const auto rest = [&](double seconds) {
        const auto places =
            MapUtils::spreadAreaForCampfire(*Map::current.lock(), Player::current->tile, 1, {.mhdRange = 5});
        FRAME_fire::start(places.area.back(), kFirewood, InfoBag::getItemUseIndex(kFirewood));
        // The fire heals in pulses of its own time, which is what is measured here.
        wait(seconds);
        shot("run_campfire");
        tap("frame_fire.bt_cancel");
        ASSERT_TRUE(waitUntil([] { return !Player::current->isGoDirectionLocked(); }));
        EXPECT_FALSE(Map::NO_UNIT_BLOCK);
    };
    // The first rest is refused: the health goes back to the server's 20 and the firewood is kept,
    // which the second rest needs, as there is one piece.
    refuseNext<proto::item_use>("item_short");
    rest(5);
    EXPECT_EQ(Player::current->battleData.hp, 20);
    settle();

    rest(14);
    EXPECT_EQ(requests<proto::item_use>().back().params, R"({"count":10})");
    EXPECT_GT(Player::current->battleData.hp, 150);
    // One piece is spent for the whole rest, whatever the count sent with it.
    EXPECT_EQ(InfoBag::getItemNum(kFirewood), 0);

    tap("frame_dungeon.shrineUI.bt_battle_setup");
    settle();
    EXPECT_FALSE(isShown("frame_battle_setup.bt_speedup_yes"));
    for (const char* option : {"flag_speedup_slot", "flag_autopick_slot"}) {
        EXPECT_TRUE(find(std::string("frame_battle_setup.") + option).as<FlagIcon>()) << option << " shows no item";
    }
    shot("run_battle_setup");
}

// The use of a rest's firewood that goes down with the line is never answered, nor refused: the rest ends all the
// same, and the party walks on with what the server holds once the line is back. The party sat by the fire for good.
TEST_F(RunJourney, ACampfireWhoseUseWentDownWithTheLineLetsThePartyGoOnceTheLineIsBack) {
    global.ignore = true;
    standInAbyss();
    ASSERT_EQ(InfoBag::getItemNum(kFirewood), 1);
    // The order matters, as both passes share one piece of firewood. Cut before the use, the
    // server never takes it and 1 is left for the second pass; cut after the use, it is spent and
    // 0 is left.
    for (const bool isCarriedOut : {false, true}) {
        SCOPED_TRACE(isCarriedOut ? "cut after the use" : "cut before the use");
        const auto places =
            MapUtils::spreadAreaForCampfire(*Map::current.lock(), Player::current->tile, 1, {.mhdRange = 5});
        FRAME_fire::start(places.area.back(), kFirewood, InfoBag::getItemUseIndex(kFirewood));
        wait(5);
        // Armed after the rest and just before the cancel, since ending the rest is what sends the
        // use.
        isCarriedOut ? cutAfter<proto::item_use>() : cutBefore<proto::item_use>();
        tap("frame_fire.bt_cancel");
        // The leader is tested for first, as the map may be loaded again when the line returns and
        // there can be a moment without one.
        ASSERT_TRUE(waitUntil([] { return Player::current && !Player::current->isGoDirectionLocked(); }, 60))
            << "the party sits by the fire";
        EXPECT_FALSE(Map::NO_UNIT_BLOCK);
        settle();
        // The log runs on over both passes: 1 after the first and 2 after the second means that
        // each rest sent its use once and that nothing was sent again after the line came back.
        EXPECT_EQ(requests<proto::item_use>().size(), isCarriedOut ? 2U : 1U);
        EXPECT_EQ(InfoBag::getItemNum(kFirewood), isCarriedOut ? 0 : 1);
    }
}

// A rest that the party leaves by a way out goes on by the fire until the next map comes, after the run is over: its
// lines, which are drawn for the run, then wait, where one read the run that was no longer there.
TEST_F(RunJourney, ACampfireLeftByAWayOutSaysNothingOnceItsRunIsOver) {
    global.ignore = true;
    standInAbyss();
    const auto places =
        MapUtils::spreadAreaForCampfire(*Map::current.lock(), Player::current->tile, 1, {.mhdRange = 5});
    FRAME_fire::start(places.area.back(), kFirewood, InfoBag::getItemUseIndex(kFirewood));
    wait(5);
    ASSERT_TRUE(isShown("frame_fire.bt_cancel"));
    // The run ends in the model, and the map stays, as it does while the next map's request waits for its reply.
    InfoDungeon::exit(InfoDungeon::ExitKind::Lossy, [](const auto&) { InfoDungeon::clear(); });
    ASSERT_TRUE(waitUntil([] { return !InfoDungeon::inDungeon(); }));
    // Longer than the longest wait between two lines.
    wait(8);
    // The fire was still there at the end of the wait, so its lines had their turn without a run
    // to read from. Had the frame closed early, the wait would have tested nothing.
    EXPECT_TRUE(isShown("frame_fire.bt_cancel"));
}

TEST_F(RunJourney, TheDealerRaisesHisPricesAndClosesWhenSoldOut) {
    meetChance(10010);
    tap(ringButton());
    settle();
    shot("run_equip_shop");
    for (int position = 1; position <= GameConfig::equip_shop_num; ++position) {
        // Read anew before each purchase, so that the difference below is the price of this card
        // alone. Positions count from 1 and the array from 0: the third card costs 200. Five
        // purchases take 1250 in total, which the party must own from the start.
        const std::int64_t gold = InfoItem::getNum(GameConfig::coin_item);
        tap(fmt::format("frame_chance_equip_shop.card[{}].bt_buy_1", position));
        answerYes();
        ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_chance_equip_reward"; })) << "on top: " << topPopUp();
        EXPECT_EQ(gold - InfoItem::getNum(GameConfig::coin_item), (std::array{100, 150, 200, 300, 500})[position - 1]);
        if (position == 1) shot("run_equip_bought");
        // Puts away the reward shown over the shop. After the fifth purchase nothing may be left
        // beneath it, which the check after the loop relies on.
        tapOutside();
        settle();
    }
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(InfoEquip::getNeedSaveList().size(), 5);
    EXPECT_EQ(getEventInfo(getEventByTagOne("chance")->index)->fin, 1);
}

/// The dealer's spread is left as any pop-up is, by a tap beside it: in the gap of a card bought, under the cards, by
/// the dealer's words and at the corners.
TEST_F(RunJourney, ATapBesideTheDealersCardsPutsThemAway) {
    setViewSize(960, 640);
    meetChance(10010);
    tap(ringButton());
    settle();
    // A card is bought first to open a gap in the spread, which is one of the places tapped below.
    tap("frame_chance_equip_shop.card[3].bt_buy_1");
    answerYes();
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_chance_equip_reward"; })) << "on top: " << topPopUp();
    tapOutside();
    settle();
    for (const engine::Vec2 beside : {engine::Vec2{480, 400}, engine::Vec2{100, 200}, engine::Vec2{880, 120},
                                      engine::Vec2{480, 60}, engine::Vec2{300, 150}}) {
        SCOPED_TRACE(fmt::format("{},{}", beside.x, beside.y));
        // The spread is open on the first pass; later passes find it closed by the tap before and
        // open it again from the ring.
        if (topPopUp().empty()) {
            tap(ringButton());
            settle();
        }
        ASSERT_EQ(topPopUp(), "frame_chance_equip_shop");
        // Looked up before the tap, because the tap may remove the very node that took it. It
        // serves the failure's message alone.
        const Ref<engine::Node> taker = engine::Input::topTouchable(beside);
        tap(beside);
        settle();
        EXPECT_EQ(topPopUp(), "") << "a tap beside the cards went to "
                                  << (taker == PopManager::getMask() ? "the shared mask" : "a part of the spread");
    }
}

// The server moved the party down to the next layer of the same run as the line was cut before its reply.
TEST_F(RunJourney, ALayerLeftAsTheLineWasCutIsTheLayerThatThePartyWalksOnceTheLineIsBack) {
    hireVeterans(30);
    standInAbyss();
    clearLayer();
    cutAfter<proto::dungeon_abyss_next>();
    const MapPoint stairs = MapEventManager::getEventCenter(getEventByTagOne("go_next"));
    // The walk ends as soon as the transition begins, since the reply that would bring the next
    // layer is cut off. What follows has to come from the recovery of the line.
    walkTo(stairs, [] { return Transition::exists(); });
    ASSERT_TRUE(waitUntil(
        [] { return !Transition::exists() && Player::current && !Player::current->isGoDirectionLocked(); }, 60));
    settle();
    const proto::dungeonRun& held = standin::openRun(account()).run;
    EXPECT_EQ(InfoDungeon::getAbyssLayer(), *held.abyss_layer);
    EXPECT_EQ(InfoDungeon::getSeed(), *held.seed);
    // Agreement with the server would also hold if neither side had moved, so the layer is checked
    // by its number too.
    EXPECT_EQ(InfoDungeon::getAbyssLayer(), 2);
}

// The server let the party out of the rift as the line was cut before its reply.
TEST_F(RunJourney, ARiftLeftAsTheLineWasCutIsLeftOnTheScreenTooOnceTheLineIsBack) {
    furnishLayers(10006, "id=1&linefeed;gap=101");
    hireVeterans(30);
    standInAbyss();
    engage(getEventByTagOne("monster"));
    winBattle();
    ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::GAP) != nullptr; }));
    global.ignore = true;
    while (const Ref<Npc> chest = relicOf(RelicType::TROPHY)) { // its ring would cover the portal's
        chest->openRelic();
        ASSERT_NO_FATAL_FAILURE(takeAllLoot());
        ASSERT_TRUE(waitUntil([&] { return relicOf(RelicType::TROPHY) != chest; }));
    }
    walkUpTo(relicOf(RelicType::GAP));
    awaitMap([&] { tap(ringButton()); });
    ASSERT_TRUE(inGap());
    walkUpTo(getEventByTagOne("npc"));
    tap(ringButton());
    settle();
    // Armed when the question is already open, so that the request hit is the one that the answer
    // sends.
    cutAfter<proto::dungeon_exit_gap>();
    tap("pop_notice.confirm_pb_1");
    ASSERT_FALSE(standin::isInGap(account()));
    // Asks for a finished change of map and not just for the model: the map may be gone for a
    // while, and a transition may still cover it after the new one is named.
    const auto isOut = [] {
        const Ref<Map> map = Map::current.lock();
        return !inGap() && map && map->mapName != "rift" && !Transition::exists() && Player::current;
    };
    EXPECT_TRUE(waitUntil(isOut, 60)) << "the party stays in the rift, which the server has left";
    settle();
    EXPECT_EQ(getEventInfo(getEventByTagOne("monster")->index)->fin, 1) << "the layer is the one the party left";
}

// Its request is never answered once the line is cut before the reply: the chest opens again when it is back.
TEST_F(RunJourney, AChestWhoseRequestWentDownWithTheLineOpensOnceTheLineIsBack) {
    furnishLayers(10010, "id=1", "id=1002");
    global.ignore = true;
    standInAbyss();
    const Ref<Npc> chest = walkUpTo(getEventByTagOne("gather"));
    cutBefore<proto::dungeon_get_gather_info>();
    tap(ringButton());
    // The lock has to open while the log holds one request, so it is freed without the request
    // being sent again. The second request, counted at the end, is then that of the second tap.
    ASSERT_TRUE(waitUntil([&] {
        return requests<proto::dungeon_get_gather_info>().size() == 1 && !chest->getGatherLock;
    })) << "the chest stays locked";
    walkUpTo(chest);
    tap(ringButton());
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_relic_get"; })) << "on top: " << topPopUp();
    EXPECT_EQ(requests<proto::dungeon_get_gather_info>().size(), 2);
}

TEST_F(RunJourney, AGladiatorPaysForAWonBoutAndARefusedOneLocksNobodyIn) {
    meetChance(10011, 30);
    const int event = getEventByTagOne("chance")->index;
    const auto challenge = [&] {
        hold(ringButton(), 1.2);
        ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    };
    refuseNext<proto::dungeon_get_chance>("some_err");
    challenge();
    // The refused bout ends without a win, and its end brings the map in again, which is why the
    // wait runs inside awaitMap. The event stays unfinished and the gladiator can be challenged
    // once more.
    awaitMap([&] { ASSERT_TRUE(waitUntil([] { return !WarMachine::on(); }, 60)); });
    EXPECT_EQ(getEventInfo(event)->fin, 0);

    walkUpTo(getEventByTagOne("chance"));
    challenge();
    winBattle();
    EXPECT_EQ(getEventInfo(event)->fin, 1);
    settle();
    walkUpTo(getEventByTagOne("chance"));
    shot("run_gladiator");
    const auto& corner = *FRAME_dungeon::instance->topMap;
    const engine::Rect clip = corner.getClipRect();
    // The clip's corner is given in the node's own space and is moved to the screen, to be
    // compared with the buttons' boxes there.
    const engine::Rect map{corner.toScreen(clip.origin()), clip.size()};
    for (const int index : {1, 2}) {
        const engine::Rect button = ringButton(index)->getScreenBox();
        // Tested by the diamond drawn and not by its box, whose empty corners may reach over the
        // map without hiding any of it.
        EXPECT_FALSE(testing_geometry::diamondOverlaps(button, map)) << "button " << index << " covers the corner map";
    }
    tap(ringButton(2));
    // The question is answered if it comes up; the loot is taken either way.
    if (settle(); topPopUp() == "pop_notice") answerYes();
    takeAllLoot();
    EXPECT_EQ(getFinalRelic(event)->fin, 1);
    EXPECT_FALSE(InfoEquip::getNeedSaveList().empty());
}

// The guard that a claim calls up at a mine sees the party at once. The fight is still the mine's, held out against
// the guard and reported as the mine's claim: not one the guard starts, reported as a pack's and refused for ever, nor
// the layer's first-fight story staged on it.
TEST_F(RunJourney, AMineHeldAgainstItsGuardIsClaimedAndTheFightEnds) {
    const MapEventRef mine = walkUpToLayer3sMine();
    ASSERT_TRUE(mine);
    tap(ringButton());
    ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
    EXPECT_FALSE(POP_dialog::isOpening());
    EXPECT_EQ(WarMachine::winType(), WarMachine::WinType::kSurvive);
    winBattle();
    EXPECT_TRUE(requests<proto::dungeon_finish_monster>().empty());
    EXPECT_EQ(requests<proto::dungeon_get_chance>().size(), 1);
    EXPECT_EQ(getEventInfo(mine->index)->fin, 1);
}

/// A guard whose group cannot be made fails the claim, and the packs of the layer watch for the party again.
TEST_F(RunJourney, AMineWhoseGuardCannotBeCalledUpLeavesThePacksWatching) {
    // Patches each mine's record, so it does not matter which of them the layer holds. This is
    // done before the map is entered.
    for (const Row& chance : CsvParser::getCsvList("chance", {.filters = {{"type", ChanceType::MINE}}})) {
        patchSheet("chance", chance.key(), "value1", Cell(987654));
    }
    ASSERT_TRUE(walkUpToLayer3sMine());
    std::vector<std::string> errors;
    // The hook collects errors in a local list, so the former one is put back before the test ends
    // and the list goes away.
    const ErrorHook failing =
        setErrorHook([&errors](const std::exception& error) { errors.emplace_back(error.what()); });
    tap(ringButton());
    frames(2);
    setErrorHook(failing);
    EXPECT_FALSE(errors.empty()) << "the claim went on without its guard";
    EXPECT_FALSE(Monster::noCheckBattle);
}

TEST_F(RunJourney, APieceDraggedOntoTheOathStoneIsBound) {
    meetChance(10001);
    const EquipId sword = findSword();
    tap(ringButton());
    tap("frame_chance_equip_save.bt_confirm");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"未选择任何装备"});
    const engine::Vec2 candidate =
        centerOf(find(rowOfRecord("frame_chance_equip_save.flag_list.flag_list", sword) + ".bg"));
    press(candidate);
    moveTo(candidate - engine::Vec2{60, 0});
    // The piece is carried by a press, a move out to the side, a move onto bg_2 and a release
    // there. The confirm that found nothing chosen a moment ago now has to bind it.
    moveTo(centerOf(find("frame_chance_equip_save.bg_2")));
    release();
    settle();
    shot("run_binding");
    tap("frame_chance_equip_save.bt_confirm");
    settle();
    EXPECT_EQ(InfoEquip::getInfo(sword)->saved, 1);
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(RunJourney, TheCourierTakesTheBagHome) {
    meetChance(10002);
    const EquipId sword = findSword();
    tap(ringButton());
    settle();
    shot("run_courier");
    tap("frame_chance_deliver.bt_confirm");
    settle();
    EXPECT_EQ(InfoEquip::getInfo(sword)->saved, 1);
    // Saved and gone from the bag while the run still goes on: the piece travels ahead of the
    // party and is not at stake any more.
    EXPECT_FALSE(InfoBag::getEquipIndex(sword));

    DropManager::popDetail({DropType::MONSTER, ShownMonster{.base_id = 101003}});
    settle();
    EXPECT_EQ(text("frame_monster_detail.flag_name"), "林猪");
    shot("run_monster");
}

}

TEST_F(RunJourney, ARunThatBroughtNothingSaysSoInPlaceOfEmptySections) {
    setLanguage("en");
    standInAbyss();
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    tap("frame_dungeon_exit_tp.bt_exit");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result"; }));
    settle();
    shot("run_result_empty_en");
    EXPECT_TRUE(showsText("Nothing came home from this trip"));
    for (const char* heading : {"Resources gathered", "Brought home", "Lost", "Sold"}) EXPECT_FALSE(showsText(heading));
}

/// In the square window a report of many resources and pieces ends its reveal scrolled to its foot, with its first
/// heading above the list's window, and a drag down brings that heading back over its row.
TEST_F(RunJourney, ALongReportScrollsBackToTheHeadingOverItsResources) {
    setWindowSize(720, 720);
    standInAbyss();
    proto::dungeonResult result;
    result.safe = 1;
    for (const std::int64_t id : {100100, 100200, 100300, 100500, 100600, 100700, 100800, 100900, 180001})
        result.reward_resource.edit().push_back({.type = DropType::ITEM, .id = id, .num = 3});
    for (const std::int64_t id : {300101, 300102, 300103, 300104, 300105, 300201, 300301, 300401, 300402, 300501})
        result.reward_got.edit().push_back({.type = DropType::ITEM, .id = id, .num = 1});
    // Opens the report with a made-up result, without ending a run, so that its length does not
    // depend on luck: nine resources and ten pieces.
    FRAME_dungeon_result::open(result, FRAME_dungeon_result::OPEN_TYPE::EXIT);
    awaitResult();
    wait(3);
    settle();
    shot("run_result_long_cn");
    const engine::Rect window = find("frame_dungeon_result.flag_list")->getScreenBox();
    // Looked up again at each call, as the boxes move with the scrolling. The list's first entry
    // is the heading and its second the row that belongs to it.
    const auto headingBox = [&] { return find("frame_dungeon_result.flag_list[1].flag_label")->getScreenBox(); };
    const auto rowBox = [&] { return find("frame_dungeon_result.flag_list[2]")->getScreenBox(); };
    const engine::Vec2 from{window.x + window.width / 2, window.y + window.height / 3};
    press(from);
    // Drags down by 200 in steps of 10. On the screen y grows upwards, hence the minus, and for
    // the same reason top() is a box's upper edge in the checks below.
    for (int step = 1; step <= 20; ++step) moveTo(from - engine::Vec2{0, 10.0 * step});
    release();
    settle();
    shot("run_result_long_top_cn");
    const engine::Rect heading = headingBox();
    EXPECT_TRUE(heading.y >= window.y && heading.top() <= window.top())
        << "the heading at " << heading.y << ".." << heading.top() << " outside the list's window " << window.y << ".."
        << window.top();
    // The heading's lower edge may dip by 1 below the row's upper edge, which leaves room for
    // rounding.
    EXPECT_GE(heading.y, rowBox().top() - 1) << "the heading does not stand above its row";
}

/// What the report counts as brought home is what the party still holds: a potion found in the run and drunk on the way
/// is not among it.
TEST_F(RunJourney, APotionFoundAndDrunkInTheRunIsNotCountedAsBroughtHome) {
    constexpr int kPotion = 300101;
    setLanguage("en");
    account().state<proto::quickSlotsInfo>().slot[1] = kPotion;
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = GameConfig::tp_item, .item_num = 1});
    standInAbyss();
    const auto hud = FRAME_dungeon::instance.lock();
    // Finds the potion's visible slot anew each time, and comes back empty when none shows it,
    // which carried turns into 0.
    const auto potionBox = [&]() -> Ref<DropSlot> {
        for (const Ref<DropSlot>& slot : hud->quickSlots->quickSlots) {
            if (slot->isVisible() && slot->entry().type == DropType::ITEM && slot->entry().baseId() == kPotion)
                return slot;
        }
        return {};
    };
    const auto carried = [&] { return potionBox() ? potionBox()->entry().item().num : 0; };
    standin::give(account(), {.base_id = kPotion, .num = 4});
    ASSERT_TRUE(waitUntil([&] { return carried() == 4; })) << "carried: " << carried();

    const auto hurt = TeamManager::getUnit(1);
    // Lowered on the server and pushed, then awaited on the client, so that the potion is dropped
    // on a hero who is hurt on both sides.
    standin::openRun(account()).hero_hp[1] = 1;
    standin::pushParty(account());
    ASSERT_TRUE(waitUntil([&] { return hurt->battleData.hp <= 1; }));
    const engine::Vec2 from = centerOf(potionBox());
    // The finger does not go to where the hero is drawn by a guess: the aim itself tells which
    // place of the finger points at his position on the map.
    const engine::Vec2 to = hud->quickSlots->aim->drag->mapToFinger(hurt->position());
    press(from);
    for (int step = 1; step <= 60; ++step) moveTo(from + (to - from) * step / 60);
    wait(0.2);
    release();
    ASSERT_TRUE(waitUntil([&] { return carried() == 3; })) << "carried: " << carried();
    settle();

    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    tap("frame_dungeon_exit_tp.bt_exit");
    awaitResult();
    shot("run_result_potion_drunk_en");
    EXPECT_TRUE(showsText("Brought home"));
    std::vector<std::int64_t> shown;
    // A std::function, because the search calls itself for the children, which a plain lambda
    // cannot do by its own name.
    std::function<void(const Ref<engine::Node>&)> collect = [&](const Ref<engine::Node>& node) {
        if (const auto slot = node.as<DropSlot>();
            slot && slot->entry().type == DropType::ITEM && slot->entry().baseId() == kPotion)
            shown.push_back(slot->entry().item().num);
        for (const Ref<engine::Node>& child : node->getChildren()) collect(child);
    };
    collect(find("frame_dungeon_result"));
    // The whole list is compared: one slot with 3 passes, while 4, or a second slot for the same
    // potion, fails.
    EXPECT_EQ(shown, std::vector<std::int64_t>{3}) << "brought home, against the 3 that the quick bar shows";
}

/// Each hero standing after a fight learns from every monster that it fought, also from a later wave, which leaves no
/// loot: as the stand-in values a monster, its difficulty times the base of 3 and the run's level.
TEST_F(RunJourney, EveryMonsterOfAFightTeachesItsSurvivorsTheLaterWaveToo) {
    constexpr std::int64_t kBaseExp = 3;
    patchSheet("abyss_event", "101", "info_1", "id=3"); // a swarm, and then a second wave
    standInAbyss();
    const std::int64_t level = getDungeonCSV().run.integer("level");
    std::int64_t worth = 0;
    int fought = 0;
    // Registered before the fight begins, so that the first wave is counted along with those that
    // join side 2 later. With a difficulty of 2 on a run of level 1, a monster adds 2 * (3 + 1) =
    // 8 to what each survivor should learn.
    notify::registerHandler(WarMachine::addUnitSignal(2), [&](const Ref<CombatUnit>& unit) {
        worth += unit->data.integer("difficulty_value") * (kBaseExp + level);
        ++fought;
    });
    // Sums the gains by hero, so it makes no difference whether they come at once or wave by wave.
    std::map<std::int64_t, std::int64_t> learnt;
    notify::registerHandler(InfoHero::kAddExp,
                            [&](const proto::hero_add_exp& gain) { learnt[gain.id] += gain.exp_add; });
    const MapEventRef pack = MapEventManager::getEventByTagArray("monster").front();
    engage(pack);
    const auto firstWave = std::ssize(Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped)));
    winBattle();
    settle();
    // Without this the test would pass on a fight of a single wave and say nothing about the later
    // one.
    ASSERT_GT(fought, firstWave) << "no second wave came";
    int standing = 0;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        if (hero->battleData.hp <= 0) continue;
        ++standing;
        EXPECT_EQ(learnt[hero->info->id], worth) << "hero " << hero->info->id;
    }
    // Keeps the loop above from passing without having compared a single hero.
    EXPECT_GT(standing, 0);
}

/// A herb of the Boar Wood opens by itself as the party comes beside it, and what it gives bursts out of it and flies
/// up into the strip of counters, where a counter of its own slides in for the flight and out again: a new player sees
/// what the herb gave, at the narrow window as at the game's own width.
struct HerbWindow {
    // The size of the window if isWindow is set, and of the view otherwise.
    int width;
    int height;
    /// The window keeps the game's shape inside it, as a square window does.
    bool isWindow;
    const char* language;
};

class RunJourneyHerbs : public RunJourney, public testing::WithParamInterface<HerbWindow> {};

INSTANTIATE_TEST_SUITE_P(, RunJourneyHerbs,
                         testing::Values(HerbWindow{720, 720, true, "cn"}, HerbWindow{1136, 640, false, "en"}),
                         [](const auto& info) {
                             // Gives names such as 720x720_cn. They have to differ from each other
                             // and keep to letters, digits and underscores, as googletest asks of
                             // parameter names.
                             return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.language);
                         });

TEST_P(RunJourneyHerbs, AHerbWalkedPastThrowsWhatItGivesIntoACounterOfItsOwn) {
    constexpr int kHerb = 1003;
    constexpr int kLeastFramesInSight = 10;
    constexpr int kWatchedFrames = 120;
    const auto [width, height, isWindow, language] = GetParam();
    if (isWindow) {
        setWindowSize(width, height);
    } else {
        setViewSize(width, height);
    }
    setLanguage(language);
    hireParty(10);
    enterBoarWood();
    global.ignore = true;
    // A figure is made as its tile comes into sight: the party makes for each gathering point in turn until a herb
    // has opened by itself.
    Ref<Npc> herb;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("gather")) {
        // Ends the walk to a point when its figure has been opened, or when it is no herb and the
        // party is near it. Being near a herb is not enough, since it still has to open. No figure
        // yet means that the walk goes on.
        const auto isReached = [&] {
            const Ref<Npc> npc = Npc::getByEvent(event->index);
            return npc && (npc->getGatherLock || (npc->data.id() != kHerb && isNearTheParty(*npc)));
        };
        walkTo(Map::current->tileToMap(event->x, event->y), isReached);
        const Ref<Npc> npc = Npc::getByEvent(event->index);
        if (npc && npc->data.id() == kHerb && npc->getGatherLock) {
            herb = npc;
            break;
        }
    }
    ASSERT_TRUE(herb) << "no herb of the wood opened as the party came beside it";
    const Ref<FRAME_main_resource> strip = FRAME_main_resource::current.lock();
    ASSERT_TRUE(strip);
    // Counted before any further frame runs, as the measure for the counter that slides in and for
    // the strip's return to its former state.
    const std::size_t counters = strip->shownBoxes().size();
    const engine::Rect view({}, engine::Director::viewSize());
    // True while at least one piece in flight is drawn inside the view. Pieces are sought both
    // among the scene's own children and among the map's clips; locked ones that are not hidden as
    // thrown count, and a picture that merely touches the view's edge, with no width or height
    // inside it, does not.
    const auto thrownInSight = [&] {
        std::vector<Ref<engine::Node>> icons = engine::Director::runningScene()->getChildren();
        for (const Ref<ClipOnMap>& clip : ClipOnMap::getUnitList({"dropItem"})) icons.push_back(clip);
        return std::ranges::any_of(icons, [&](const Ref<engine::Node>& node) {
            const auto* icon = dynamic_cast<const DropItem*>(node.get());
            if (!icon || !icon->getLocked || icon->checkHidden("thrown")) return false;
            const std::optional<engine::Rect> picture = icon->pictureOnScreen();
            if (!picture) return false;
            const engine::Rect drawn = view.intersection(*picture);
            return drawn.width > 0 && drawn.height > 0;
        });
    };
    int framesInSight = 0;
    std::size_t mostCounters = counters;
    for (int frame = 0; frame < kWatchedFrames; ++frame) {
        frames(1);
        // The counter rises just in frames with a piece in sight, because && skips the rest
        // otherwise. The picture is taken once, at the fifth such frame.
        if (thrownInSight() && ++framesInSight == kLeastFramesInSight / 2)
            shot(fmt::format("run_herb_{}_{}", width, language));
        mostCounters = std::max(mostCounters, strip->shownBoxes().size());
    }
    EXPECT_GE(framesInSight, kLeastFramesInSight) << "what the herb gave was hardly seen on its way";
    // Exactly one more at the highest: none would mean that the gain went unseen, and two that one
    // herb opened several counters.
    EXPECT_EQ(mostCounters, counters + 1) << "no counter of its own slid in for what the herb gave";
    EXPECT_TRUE(waitUntil([&] { return strip->shownBoxes().size() == counters; }, 5))
        << "the herb's counter stays in the strip";
    EXPECT_FALSE(herb->isShown()) << "the herb is still there to be gathered";
}
