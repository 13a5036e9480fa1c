// A defence stage's screens, by a player's touches: the choice of heroes, the path signs, deploying on the spots with
// their range, casting from the hero row by tap, drag and hold, the support caster's aim, taking heroes back with the
// reload, and the pause, resume and exit.

#include "driver/game_fixture.h"
#include "model/building/building_tag.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/modao/info_modao.h"
#include "model/td/info_td.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/hero.h"
#include "proto/modao.h"
#include "proto/td.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "standin/building.h"
#include "standin/hero.h"
#include "standin/td.h"
#include "view/hud/dungeon_slot.h"
#include "view/td/frame_td.h"
#include "view/td/frame_td_battle.h"
#include "view/td/frame_td_prepare.h"
#include "view/td/td_scene.h"
#include "view/wild/frame_wild.h"
#include "world/battle/modao.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_td.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

/// The first stage, the first star of the wild map's defence spot: two heroes of four slots must be prepared.
constexpr int kStage = 1;
constexpr const char* kWildSpot = "wood_3";

class DefenceJourney : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        hireParty(10);
    }

    static Ref<FRAME_td> stage() { return TdScene::tdUI.lock(); }
    static Ref<FRAME_td_battle> battle() { return stage() ? stage()->battleUI : nullptr; }
    static int heroNum() { return CsvParser::getCsvData("td_stage", kStage).integer("hero_num"); }
    static int heroNumMin() { return CsvParser::getCsvData("td_stage", kStage).integer("hero_num_min"); }

    /// From the camp over the wild map's defence spot, whose first star is the stage.
    void enterStage() {
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        // The wild map opens from the second layer of the abyss on.
        account().state<proto::abyssProgress>().abyss_max_layer = 2;
        account().state<proto::abyssProgress>().abyss_max_level = 2;
        standInCamp();
        tap("frame_dungeon.bottomUI.bt_wild");
        settle();
        ASSERT_TRUE(FRAME_wild::ui());
        tap(rowWhere<std::pair<std::string, FRAME_wild::Spot>>(
                "frame_wild.left.flag_list", [](const auto& item) { return item.first == kWildSpot; }) +
            ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "pop_spot");
        tap("pop_spot.bt_start");
        ASSERT_TRUE(waitUntil([] { return stage() != nullptr; }));
        settle();
        ASSERT_EQ(topPopUp(), "frame_td_prepare");
        ASSERT_EQ(TdScene::stageID, kStage);
    }

    /// Through the choice of heroes, auto-filled, to the battle screen.
    void enterBattleScreen() {
        enterStage();
        tap("frame_td_prepare.bt_yijian");
        tap("frame_td_prepare.bt_start");
        settle();
        ASSERT_TRUE(battle());
    }

    /// The spots in map order.
    static std::vector<int> spots() {
        std::vector<int> indexes;
        for (const auto& [index, mark] : stage()->deployMap) indexes.push_back(index);
        return indexes;
    }

    /// Where a finger must be for the aim, twice as far from the right anchor, to reach the spot's centre.
    static Vec2 fingerOver(int spot) {
        battle()->setToRight();
        return battle()->mapToFinger(MapEventManager::getEventCenter(stage()->deployMap.at(spot).eventData));
    }

    Vec2 slotOf(int position) { return centerOf(battle()->skillSlots.at(position - 1)); }

    /// Moves the finger there in steps and holds it still, so that the release is no flick.
    void slide(Vec2 from, Vec2 to) {
        press(from);
        constexpr int kSteps = 20;
        for (int step = 1; step <= kSteps; ++step) moveTo(from + (to - from) * (step / static_cast<double>(kSteps)));
        frames(12);
    }

    void deploy(int position, int spot) {
        slide(slotOf(position), fingerOver(spot));
        release();
        settle();
    }

    void tapSpot(int spot) {
        tap(Map::current->mapToScreen(MapEventManager::getEventCenter(stage()->deployMap.at(spot).eventData)));
        frames(8);
        settle();
    }

    static Ref<Hero> unitOn(int spot) {
        const auto found = battle()->deployedHeroMap.find(spot);
        return found == battle()->deployedHeroMap.end() ? nullptr : found->second;
    }

    void buildSupportCaster() {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::MONO, 1);
        account().state<proto::modaoInfo>().list =
            std::vector{proto::modaoSkillInfo{.base_id = 1, .level = 1, .pos = 1}};
    }

    /// Keeps the battle's time as shown while the battle runs, so that the last one is the time at its end.
    void battleTimeAtEnd(std::string& shown) const {
        if (WarMachine::on()) shown = text("frame_td.battleUI.flag_time");
    }

    static bool isReady(int position) { return battle()->skillSlots.at(position - 1)->isTouchEnabledTag(); }

    void startBattle() {
        tap("frame_td.battleUI.bt_start");
        settle();
        if (topPopUp() == "pop_notice") {
            tap("pop_notice.confirm_pb_1");
            settle();
        }
        ASSERT_TRUE(WarMachine::on());
    }
};

TEST_F(DefenceJourney, TooFewHeroesAreRefusedAndTheAutoFillStartsTheStageWithItsSignsRunning) {
    enterStage();
    shot("td_prepare_empty");
    // The stage's slots, fewer than the row has room for, stand in its middle.
    const auto slotBox = [this](int slot) {
        return find(rowWhere<TdReadySlot>("frame_td_prepare.flag_ready_list",
                                          [slot](const TdReadySlot& item) { return item.slot == slot; }) +
                    ".bg")
            ->getScreenBox();
    };
    const engine::Rect slots = find("frame_td_prepare.flag_ready_list")->getScreenBox();
    ASSERT_LT(heroNum() * slotBox(1).width, slots.width);
    EXPECT_NEAR(slotBox(1).x - slots.x, slots.right() - slotBox(heroNum()).right(), 2);
    tap("frame_td_prepare.bt_start");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"配置人数不足"});
    EXPECT_EQ(topPopUp(), "frame_td_prepare");

    tap("frame_td_prepare.bt_yijian");
    settle();
    // The best heroes by score, in falling order.
    std::vector<HeroRef> heroes = InfoHero::getAll();
    std::ranges::sort(heroes, std::greater{}, [](const HeroRef& hero) { return InfoHero::getScore(*hero); });
    for (int slot = 1; slot <= std::min<int>(heroNum(), std::ssize(heroes)); ++slot) {
        EXPECT_EQ(InfoTD::getHeroPrepare(slot), heroes[slot - 1]->id) << slot;
    }
    shot("td_prepare_filled");
    tap("frame_td_prepare.bt_start");
    settle();
    ASSERT_TRUE(battle());
    EXPECT_EQ(requests<proto::td_update>().size(), 1U);
    EXPECT_FALSE(find("frame_td").as<FRAME_td>()->readyUI);

    // The sign of the first wave comes 61 displayed frames after the battle screen, then every 301, and runs on.
    ASSERT_TRUE(waitUntil([] { return !stage()->signStack.empty(); }, 6));
    const double ran = stage()->signStack.front()->distance;
    frames(10);
    ASSERT_FALSE(stage()->signStack.empty());
    EXPECT_GT(stage()->signStack.front()->distance, ran);
    EXPECT_FALSE(stage()->signStack.front()->lines.empty());
    frames(20);
    shot("td_path_sign");
    const Row row = CsvParser::getCsvData("td_stage", kStage);
    EXPECT_EQ(text("frame_td.battleUI.flag_life"), row.text("life"));
    EXPECT_EQ(text("frame_td.battleUI.flag_time"), "0:00");
    shot("td_battle_prepare");
}

TEST_F(DefenceJourney, WithNoWaveToAnnounceNoSignRuns) {
    for (int wave = 1; wave <= 3; ++wave) patchSheet("td_stage", "1", "sign_" + std::to_string(wave), Cell(1));
    enterBattleScreen();
    // Longer than the first sign's wait and two of the waits between signs.
    frames(61 + 2 * 301 + 10);
    EXPECT_TRUE(stage()->signStack.empty());
}

TEST_F(DefenceJourney, AWaveFromAnEntranceTheMapLacksRunsNoSign) {
    for (int wave = 1; wave <= 3; ++wave) patchSheet("td_stage", "1", "enter_" + std::to_string(wave), Cell(9));
    enterBattleScreen();
    frames(61 + 2 * 301 + 10);
    EXPECT_TRUE(stage()->signStack.empty());
}

TEST_F(DefenceJourney, CardsAreDraggedOntoSpotsWithTheirRangeAndTakenBackForFree) {
    enterBattleScreen();
    const std::vector<int> all = spots();
    const auto reaching = std::ranges::find_if(all, [](int spot) {
        return ConfParser::parse(stage()->deployMap.at(spot).eventData->info)["range_add"].number() > 0;
    });
    ASSERT_NE(reaching, all.end());
    const int far = *reaching;

    // Over a spot the card's figure shows its range and the spot is marked as chosen; dropped beside every spot, it
    // deploys nothing.
    slide(slotOf(2), fingerOver(all[0]));
    EXPECT_TRUE(stage()->deployMap.at(all[0]).selectNode->isVisible());
    const std::size_t plainRange = battle()->deployRange().legal.size();
    EXPECT_GT(plainRange, 0U);
    const Vec2 over = fingerOver(all[0]);
    const Vec2 beside = over + Vec2{0, -200};
    for (int step = 1; step <= 10; ++step) moveTo(over + (beside - over) * (step / 10.0));
    frames(12);
    EXPECT_TRUE(stage()->deployMap.at(all[0]).blockNode->isVisible());
    release();
    settle();
    EXPECT_TRUE(InfoTD::getDeployMap().empty());

    // The far spot lies under the hero row: the map is dragged up first. Its reach widens the range.
    drag(Vec2{560, 200}, Vec2{460, 380}, 0.6);
    settle();
    // The mark of the far spot writes the reach it adds beside its icon.
    const TdDeployMark& farMark = stage()->deployMap.at(far);
    std::vector<engine::Rect> reachParts;
    for (const Ref<engine::Node>& part : farMark.container->getChildren()) {
        if (part != farMark.blockNode && part != farMark.disableNode && part != farMark.selectNode) {
            reachParts.push_back(part->getScreenBox());
        }
    }
    ASSERT_EQ(reachParts.size(), 2U) << "the icon and its reach";
    const engine::Rect common = reachParts[0].intersection(reachParts[1]);
    EXPECT_FALSE(common.width > 0 && common.height > 0) << "the reach is written over its icon";
    slide(slotOf(2), fingerOver(far));
    EXPECT_TRUE(stage()->deployMap.at(far).selectNode->isVisible());
    EXPECT_GT(battle()->deployRange().legal.size(), plainRange);
    shot("td_deploy_drag");
    release();
    settle();
    const Ref<Hero> unit = unitOn(far);
    ASSERT_TRUE(unit);
    EXPECT_EQ(InfoTD::getDeploy(far), battle()->heros[1]->id);
    EXPECT_TRUE(stage()->deployMap.at(far).disableNode->isVisible());
    EXPECT_TRUE(battle()->deployRange().legal.empty());

    // Before the battle a take-back asks, and costs nothing. The view first glides to the spot in five map frames.
    tapSpot(far);
    ASSERT_EQ(topPopUp(), "frame_td_remove_deploy");
    shot("td_take_back");
    tap("frame_td_remove_deploy.bt_confirm");
    settle();
    EXPECT_FALSE(InfoTD::getDeploy(far));
    EXPECT_FALSE(unitOn(far));
    EXPECT_TRUE(battle()->skillSlots[1]->isTouchEnabledTag());
    frames(8);
    EXPECT_DOUBLE_EQ(Map::current->viewZoom, 1);
}

TEST_F(DefenceJourney, InBattleATapCastsADragAimsAFlickCancelsAndAHoldSwitchesToAutomatic) {
    enterBattleScreen();
    const std::vector<int> free = spots();
    // The spot nearest the fixed monster, which the hero's skill can reach.
    const MapPoint foe = stage()->fixedMonsters.front()->position();
    const int near = *std::ranges::min_element(free, {}, [&](int spot) {
        const MapPoint centre = MapEventManager::getEventCenter(stage()->deployMap.at(spot).eventData);
        return std::hypot(centre.x - foe.x, centre.y - foe.y);
    });
    deploy(1, near);
    startBattle();
    const Ref<Hero> unit = unitOn(near);
    ASSERT_TRUE(unit);
    unit->setAutoSkill(false);

    // A tap casts at once.
    ASSERT_TRUE(waitUntil([] { return isReady(1); }, 30));
    tap(slotOf(1));
    EXPECT_FALSE(isReady(1));

    // A drag stops the battle until the finger lifts, and the release casts.
    ASSERT_TRUE(waitUntil([] { return isReady(1); }, 30));
    battle()->setToRight();
    slide(slotOf(1), battle()->mapToFinger(foe));
    const int frozenAt = WarMachine::getFrame();
    frames(30);
    EXPECT_EQ(WarMachine::getFrame(), frozenAt);
    shot("td_skill_aim");
    release();
    frames(5);
    EXPECT_GT(WarMachine::getFrame(), frozenAt);
    EXPECT_FALSE(isReady(1));

    // A flick throws the pointer away and casts nothing.
    ASSERT_TRUE(waitUntil([] { return isReady(1); }, 30));
    drag(slotOf(1), slotOf(1) + Vec2{-420, 300}, 0.08);
    frames(3);
    EXPECT_TRUE(isReady(1));

    // Holding for a second and a half hands the hero over to automatic casting.
    hold(slotOf(1), 1.6);
    settle();
    EXPECT_TRUE(unit->isAutoSkill());
    ASSERT_FALSE(requests<proto::hero_auto_skill>().empty());
    EXPECT_EQ(requests<proto::hero_auto_skill>().back().is_auto, 1);
}

TEST_F(DefenceJourney, AHeldSlotWhoseHeroDiesLetsTheBattleRunAndItsTouchDoesNothingMore) {
    enterBattleScreen();
    const int spot = spots()[0];
    deploy(1, spot);
    startBattle();
    const Ref<Hero> unit = unitOn(spot);
    ASSERT_TRUE(unit);
    unit->setAutoSkill(false);
    ASSERT_TRUE(waitUntil([] { return isReady(1); }, 30));

    // Held past half a second, the hold pop-up fills and the battle stands still.
    const Vec2 slot = slotOf(1);
    press(slot);
    wait(0.8);
    ASSERT_TRUE(isShown("pop_read"));
    const int frozenAt = WarMachine::getFrame();
    frames(10);
    ASSERT_EQ(WarMachine::getFrame(), frozenAt);

    const std::size_t switches = requests<proto::hero_auto_skill>().size();
    unit->die();
    // The pop-up fades out in a fifth of a second.
    frames(20);
    EXPECT_FALSE(isShown("pop_read"));
    EXPECT_GT(WarMachine::getFrame(), frozenAt) << "the battle runs on";
    // Held on past the switch and then dragged away, the touch neither switches the mode nor freezes or aims.
    wait(1.0);
    for (int step = 1; step <= 10; ++step) moveTo(slot + Vec2{-30.0 * step, -20.0 * step});
    const int draggedAt = WarMachine::getFrame();
    frames(10);
    EXPECT_GT(WarMachine::getFrame(), draggedAt);
    release();
    settle();
    EXPECT_FALSE(unit->isAutoSkill());
    EXPECT_EQ(requests<proto::hero_auto_skill>().size(), switches);
    EXPECT_FALSE(isShown("pop_read"));
}

TEST_F(DefenceJourney, ASupportSkillIsAimedByDrag) {
    buildSupportCaster();
    enterBattleScreen();
    deploy(1, spots()[0]);
    startBattle();
    ASSERT_FALSE(battle()->modaoSlots.empty());
    InfoModao::refill();
    frames();
    const double mana = InfoModao::getMp().current;
    const Vec2 slot = centerOf(battle()->modaoSlots[0]);
    press(slot);
    moveTo(slot + Vec2{0, 60});
    battle()->setToLeft();
    const MapPoint foe = stage()->fixedMonsters.front()->position();
    for (int step = 1; step <= 10; ++step) moveTo(slot + (battle()->mapToFinger(foe) - slot) * (step / 10.0));
    frames(20);
    shot("td_support_aim");
    release();
    settle();
    EXPECT_LT(InfoModao::getMp().current, mana);
}

/// A support caster with one spell shows one slot and one plate once the battle has built it, as the abyss's battles
/// do: no empty plates beside it, nor in its place before.
TEST_F(DefenceJourney, OnlyAShownSupportSlotHasItsPlate) {
    buildSupportCaster();
    enterBattleScreen();
    for (const bool started : {false, true}) {
        if (started) {
            deploy(1, spots()[0]);
            startBattle();
        }
        for (int index = 1; index <= 3; ++index) {
            SCOPED_TRACE(testing::Message() << "slot " << index << (started ? ", started" : ""));
            EXPECT_EQ(battle()->modaoSlots.at(index - 1)->isVisible(), started && index == 1);
            EXPECT_EQ(battle()->component(fmt::format("modao_bg_{}", index))->isVisible(), started && index == 1);
        }
    }
}

TEST_F(DefenceJourney, OutEndsADragsFreezeAndTheManaBlocksAndTheSignsCanBeStopped) {
    buildSupportCaster();
    enterBattleScreen();
    // The first sign would start 61 frames after the battle screen.
    battle()->stopShowSign();
    frames(61 + 301 + 10);
    EXPECT_TRUE(stage()->signStack.empty()) << "no wave is announced once the loop has stopped";
    deploy(1, spots()[0]);
    startBattle();

    // A support skill's drag stands the battle still; going out lets it run and leaves one hidden block.
    InfoModao::refill();
    frames();
    const Vec2 slot = centerOf(battle()->modaoSlots[0]);
    press(slot);
    for (int step = 1; step <= 10; ++step) moveTo(slot + Vec2{12.0 * step, 20.0 * step});
    const int frozenAt = WarMachine::getFrame();
    frames(10);
    ASSERT_EQ(WarMachine::getFrame(), frozenAt);
    const int before = engine::Node::liveCount();
    battle()->out();
    frames(20);
    EXPECT_GT(WarMachine::getFrame(), frozenAt);
    EXPECT_LT(engine::Node::liveCount(), before);
    EXPECT_FALSE(battle()->component("mana_block")->isVisible());
    release();
    settle();
    EXPECT_TRUE(WarMachine::on());
}

TEST_F(DefenceJourney, InBattleATakeBackKillsTheHeroWhoseReloadOutlastsAnotherDeployAndThenCostsMana) {
    buildSupportCaster();
    enterBattleScreen();
    const std::vector<int> free = spots();
    deploy(1, free[0]);
    startBattle();
    const double reloadFrames = CsvParser::getCsvData("config", "td_reload_cd").number("value");
    const double cost = CsvParser::getCsvData("config", "td_reload_mana").number("value");

    tapSpot(free[0]);
    ASSERT_EQ(topPopUp(), "frame_td_remove_deploy");
    tap("frame_td_remove_deploy.bt_confirm");
    const int diedAt = WarMachine::getFrame();
    settle();
    EXPECT_FALSE(InfoTD::getDeploy(free[0]));
    EXPECT_FALSE(isReady(1));
    shot("td_reload");

    // Another deploy meanwhile refreshes the row, and the countdown goes on.
    InfoModao::refill();
    frames();
    double mana = InfoModao::getMp().current;
    slide(slotOf(2), fingerOver(free[1]));
    release();
    EXPECT_NEAR(InfoModao::getMp().current, mana - cost, 1);
    ASSERT_TRUE(unitOn(free[1]));
    EXPECT_FALSE(isReady(1));

    ASSERT_TRUE(waitUntil([] { return isReady(1); }, reloadFrames / 60 + 5));
    // The slot counts down whole frames, and is free on the last one.
    EXPECT_GE(WarMachine::getFrame(), diedAt + reloadFrames - 1);
    InfoModao::refill();
    frames();
    mana = InfoModao::getMp().current;
    slide(slotOf(1), fingerOver(free[0]));
    release();
    EXPECT_NEAR(InfoModao::getMp().current, mana - cost, 1);
    ASSERT_TRUE(unitOn(free[0]));
}

TEST_F(DefenceJourney, AMonsterKilledInTheFightGivesItsKillManaAndOneThatArrivesNone) {
    buildSupportCaster();
    enterBattleScreen();
    startBattle();
    const auto waveMonster = [] {
        for (const Ref<CombatUnit>& unit : WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp)) {
            const auto monster = unit.as<Monster>();
            if (monster && monster->waveData && !monster->isDead()) return monster;
        }
        return Ref<Monster>();
    };
    const double rate = InfoModao::getModaoData()["mp_resume_rate"];
    // Mana gained in the frame of a death, with the pool emptied first so that the maximum cuts nothing.
    const auto gainedBy = [](const std::function<void()>& death) {
        InfoModao::useMp(InfoModao::getMp().current);
        const double before = InfoModao::getMp().current;
        death();
        return InfoModao::getMp().current - before;
    };

    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(waveMonster()); }, 30));
    const Ref<Monster> killed = waveMonster();
    const double kill = killed->tdmCSV.number("mp_kill_resume");
    ASSERT_GT(kill, 0);
    EXPECT_NEAR(gainedBy([&] { killed->die(); }), kill * (1 + rate / 100), 1e-6);

    const Ref<Monster> fixed = stage()->fixedMonsters.front();
    ASSERT_GT(fixed->tdmCSV.number("mp_kill_resume"), 0);
    EXPECT_NEAR(gainedBy([&] { fixed->die(); }), fixed->tdmCSV.number("mp_kill_resume") * (1 + rate / 100), 1e-6);

    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(waveMonster()); }, 30));
    const Ref<Monster> arriving = waveMonster();
    EXPECT_NEAR(gainedBy([&] {
                    const MapPoint target = Map::current->tileToMap(arriving->tdInfo->targetTile);
                    arriving->x = target.x;
                    arriving->y = target.y;
                    arriving->retile();
                }),
                0, 1e-6);
    EXPECT_TRUE(arriving->isDead());
}

TEST_F(DefenceJourney, MonstersLetThroughEmptyTheLifeAndTheLossOpensAfterTheReport) {
    enterBattleScreen();
    const std::string life = text("frame_td.battleUI.flag_life");
    const std::string left = text("frame_td.battleUI.flag_monster_left");
    tap("frame_td.battleUI.bt_start");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([&] { return text("frame_td.battleUI.flag_life") != life; }, 60));
    std::string timeAtEnd;
    ASSERT_TRUE(waitUntil([&] { return battleTimeAtEnd(timeAtEnd), WarMachine::getTdData()->life <= 0; }, 180));
    EXPECT_EQ(text("frame_td.battleUI.flag_life"), "0");
    EXPECT_NE(text("frame_td.battleUI.flag_monster_left"), left);
    ASSERT_TRUE(waitUntil([this] { return !requests<proto::td_finish_stage>().empty(); }, 5));
    // The battle's time stands where the battle ended.
    EXPECT_NE(timeAtEnd, "0:00");
    EXPECT_EQ(text("frame_td.battleUI.flag_time"), timeAtEnd);
    EXPECT_EQ(requests<proto::td_finish_stage>().front().result, InfoTD::kResultLose);
    EXPECT_EQ(requests<proto::td_finish_stage>().front().hash, "");
    // The pop-up waits two seconds after the reply.
    wait(1.5);
    EXPECT_NE(topPopUp(), "frame_td_lose");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_td_lose"; }, 2));
    shot("td_lose");
    tap("frame_td_lose.bt_exit");
    ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "camp"; }));
}

TEST_F(DefenceJourney, AWonStageShowsItsRewardsOverTheWinAndLeadsToTheCamp) {
    hireParty(40);
    enterBattleScreen();
    const std::vector<int> all = spots();
    for (int position = 1; position <= std::min<int>(std::ssize(all), std::ssize(battle()->heros)); ++position) {
        deploy(position, all[position - 1]);
    }
    startBattle();
    // Every wave is beaten while life is left.
    std::string timeAtEnd;
    ASSERT_TRUE(
        waitUntil([&] { return battleTimeAtEnd(timeAtEnd), !requests<proto::td_finish_stage>().empty(); }, 240));
    EXPECT_EQ(requests<proto::td_finish_stage>().front().result, InfoTD::kResultWin);
    EXPECT_NE(timeAtEnd, "0:00");
    wait(1.5);
    EXPECT_EQ(text("frame_td.battleUI.flag_time"), timeAtEnd);
    EXPECT_NE(topPopUp(), "frame_td_win");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() != "" && topPopUp() != "pop_notice"; }, 2));
    settle();
    shot("td_win_rewards");
    EXPECT_TRUE(showsText("通关奖励"));
    // The rewards close to the win pop-up, which the back key leaves open.
    tapOutside();
    settle();
    if (topPopUp() != "frame_td_win") {
        tapOutside();
        settle();
    }
    ASSERT_EQ(topPopUp(), "frame_td_win");
    pressKey(engine::Key::Back);
    settle();
    ASSERT_EQ(topPopUp(), "frame_td_win");
    shot("td_win");
    tap("frame_td_win.bt_exit");
    ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "camp"; }));
}

TEST_F(DefenceJourney, PauseAndResumeAndAnExitQuestionCancelledWhilePausedStaysPaused) {
    enterBattleScreen();
    deploy(1, spots()[0]);
    startBattle();
    frames(30);
    tap("frame_td.battleUI.bt_pause");
    const int pausedAt = WarMachine::getFrame();
    frames(60);
    EXPECT_EQ(WarMachine::getFrame(), pausedAt);

    tap("frame_td.battleUI.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    shot("td_exit_question");
    tap("pop_notice.cancel_pb_1");
    settle();
    frames(60);
    EXPECT_EQ(WarMachine::getFrame(), pausedAt);
    EXPECT_TRUE(isShown("frame_td.battleUI.bt_resume"));
    EXPECT_FALSE(isShown("frame_td.battleUI.bt_pause"));

    tap("frame_td.battleUI.bt_resume");
    frames(30);
    EXPECT_GT(WarMachine::getFrame(), pausedAt);
    EXPECT_TRUE(isShown("frame_td.battleUI.bt_pause"));
}

TEST_F(DefenceJourney, AStageLeftMidBattleFreesItsScreensWithTheScene) {
    enterBattleScreen();
    startBattle();
    const Weak<FRAME_td> whole = stage();
    const Weak<FRAME_td_battle> screen = battle();
    tap("frame_td.battleUI.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "camp"; }));
    settle();
    EXPECT_FALSE(screen.lock()) << "the battle screen outlives its scene";
    EXPECT_FALSE(whole.lock()) << "the stage screen outlives its scene";
}

TEST_F(DefenceJourney, TheScreensInEnglish) {
    setLanguage("en");
    enterStage();
    tap("frame_td_prepare.bt_yijian");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("td_prepare_en");
    tap("frame_td_prepare.bt_start");
    settle();
    const int spot = spots()[0];
    slide(slotOf(1), fingerOver(spot));
    shot("td_deploy_drag_en");
    release();
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("td_battle_prepare_en");
    tapSpot(spot);
    ASSERT_EQ(topPopUp(), "frame_td_remove_deploy");
    EXPECT_TRUE(showsNoChinese());
    shot("td_take_back_en");
    pressKey(engine::Key::Back);
    settle();
    EXPECT_TRUE(unitOn(spot));
    startBattle();
    tap("frame_td.battleUI.bt_pause");
    tap("frame_td.battleUI.bt_exit");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("td_exit_question_en");
    tap("pop_notice.cancel_pb_1");
    settle();
    tap("frame_td.battleUI.bt_resume");
    WarMachine::stopTD(true);
    ASSERT_TRUE(waitUntil([this] { return topPopUp() != "" && topPopUp() != "pop_notice"; }, 5));
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("td_win_rewards_en");
}

TEST_F(DefenceJourney, AStageThePackLacksLeavesThePlayerOnTheWildMap) {
    account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    account().state<proto::abyssProgress>().abyss_max_layer = 2;
    account().state<proto::abyssProgress>().abyss_max_level = 2;
    standInCamp();
    tap("frame_dungeon.bottomUI.bt_wild");
    settle();
    for (const char* stageId : {"999", "-1"}) {
        SCOPED_TRACE(stageId);
        ASSERT_TRUE(FRAME_wild::ui());
        if (topPopUp() != "pop_spot") {
            tap(rowWhere<std::pair<std::string, FRAME_wild::Spot>>(
                    "frame_wild.left.flag_list", [](const auto& item) { return item.first == kWildSpot; }) +
                ".bg");
            settle();
        }
        ASSERT_EQ(topPopUp(), "pop_spot");
        patchSheet("wild_star", "501", "td_id", Cell(stageId));
        tap("pop_spot.bt_start");
        settle();
        wait(2);
        EXPECT_FALSE(TdScene::running());
        EXPECT_FALSE(stage());
        ASSERT_TRUE(Map::current);
        EXPECT_EQ(Map::current->mapName, "camp");
        patchSheet("wild_star", "501", "td_id", Cell(kStage));
    }
}

TEST_F(DefenceJourney, TheCardRowRaisesADeployedHeroAndShowsItsSkillInstead) {
    enterBattleScreen();
    const int spot = spots()[0];
    deploy(1, spot);
    ASSERT_TRUE(unitOn(spot));
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        setLanguage(lang);
        // No screen of the defence holds the row; it is laid over the battle screen to be seen.
        const auto row = make<LIST_td_hero>(engine::Rect{300, 220, 400, 160});
        battle()->addChild(row, 1000);
        row->setItems({{.hero = battle()->heros[0], .unit = unitOn(spot)}, {.hero = battle()->heros[1]}});
        frames(2);
        const Ref<UILayout> raised = row->getCellUI(1);
        const Ref<UILayout> plain = row->getCellUI(2);
        ASSERT_TRUE(raised && plain);
        // The screen counts up: the card and its skill slot stand 20 higher than a card in the row.
        EXPECT_NEAR(centerOf(raised->component("bg")).y - centerOf(plain->component("bg")).y, 20, 1e-6);
        EXPECT_NEAR(centerOf(raised->getMember("flag_skill_slot")).y - centerOf(plain->getMember("flag_slot")).y, 20,
                    1e-6);
        EXPECT_TRUE(raised->getMember("flag_skill_slot")->isVisible());
        EXPECT_FALSE(raised->getMember("flag_slot")->isVisible());
        EXPECT_FALSE(plain->getMember("flag_skill_slot")->isVisible());
        EXPECT_FALSE(raised->component("block")->isVisible());
        shot(std::string("td_hero_row_") + lang);
        row->removeFromParent();
    }
}

TEST_F(DefenceJourney, HeroesAreDraggedBetweenThePoolAndTheSlots) {
    enterStage();
    const auto pool = find("frame_td_prepare.flag_list").as<ListOf<HeroRef>>();
    const auto ready = find("frame_td_prepare.flag_ready_list").as<ListOf<TdReadySlot>>();
    ASSERT_TRUE(pool && ready);
    const HeroRef first = pool->getData(1);
    const auto cellOf = [this](const std::string& row) { return centerOf(find(row + ".bg")); };
    // Two to a column, whole inside the list: the cards stand as far apart across as down.
    ASSERT_GE(pool->getItemCount(), 3);
    const auto cardOf = [&](int item) {
        const HeroRef hero = pool->getData(item);
        return find(rowWhere<HeroRef>("frame_td_prepare.flag_list",
                                      [&](const HeroRef& shown) { return shown == hero; }) +
                    ".bg")
            ->getScreenBox();
    };
    const engine::Rect upper = cardOf(1);
    const engine::Rect lower = cardOf(2);
    EXPECT_EQ(upper.x, lower.x) << "the first two share a column";
    const engine::Rect beside = cardOf(3);
    EXPECT_GE(upper.y - lower.top(), 4) << "the cards of a column touch";
    EXPECT_NEAR(beside.x - upper.right(), upper.y - lower.top(), 4) << "the gap between columns, and within one";
    EXPECT_GE(upper.x, pool->getScreenBox().x) << "the list's edge cuts the first column";
    const auto slotRow = [this](int slot) {
        return rowWhere<TdReadySlot>("frame_td_prepare.flag_ready_list",
                                     [slot](const TdReadySlot& item) { return item.slot == slot; });
    };
    const auto dragTo = [this](Vec2 from, Vec2 to) {
        press(from);
        for (int step = 1; step <= 12; ++step) moveTo(from + (to - from) * (step / 12.0));
        frames(5);
        release();
        settle();
    };

    // From the pool into slot 2: the hero leaves the pool.
    dragTo(cellOf(rowWhere<HeroRef>("frame_td_prepare.flag_list", [&](const HeroRef& hero) { return hero == first; })),
           cellOf(slotRow(2)));
    EXPECT_EQ(InfoTD::getHeroPrepare(2), first->id);
    EXPECT_EQ(pool->getItemCount(), std::ssize(InfoHero::getAll()) - 1);
    // From slot 2 to slot 1: moved, not copied.
    dragTo(cellOf(slotRow(2)), cellOf(slotRow(1)));
    EXPECT_EQ(InfoTD::getHeroPrepare(1), first->id);
    EXPECT_FALSE(InfoTD::getHeroPrepare(2));
    // Out of the row: the slot is emptied and the hero is back in the pool.
    dragTo(cellOf(slotRow(1)), cellOf(slotRow(1)) + Vec2{0, 260});
    EXPECT_FALSE(InfoTD::getHeroPrepare(1));
    EXPECT_EQ(pool->getItemCount(), std::ssize(InfoHero::getAll()));
    EXPECT_TRUE(requests<proto::td_update>().empty());
}

TEST_F(DefenceJourney, TheReadyBarReopensTheChoiceAndGivingUpSendsNothing) {
    enterStage();
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "");
    ASSERT_TRUE(stage()->readyUI);
    // Before the battle screen a tap on the map does nothing.
    tap(Vec2{560, 320});
    settle();
    EXPECT_EQ(topPopUp(), "");
    tap("frame_td.readyUI.bt_prepare");
    settle();
    EXPECT_EQ(topPopUp(), "frame_td_prepare");
    tapOutside();
    settle();
    tap("frame_td.readyUI.bt_exit");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    ASSERT_TRUE(waitUntil([] { return Map::current && Map::current->mapName == "camp"; }));
    EXPECT_TRUE(requests<proto::td_update>().empty());
    EXPECT_TRUE(requests<proto::td_finish_stage>().empty());
}

}
