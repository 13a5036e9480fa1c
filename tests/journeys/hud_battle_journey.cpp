// The battle HUD and the strips around the map, by a player's touches.
#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/bag/info_bag.h"
#include "model/building/building_tag.h"
#include "model/caution.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_party.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/modao/info_modao.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/item.h"
#include "proto/modao.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/ports/hud.h"
#include "runtime/random.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "ui/clear_place.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero.h"
#include "view/hud/cooldown_sweep.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/map_hud.h"
#include "view/hud/monster_strip.h"
#include "view/hud/pop_caution.h"
#include "view/hud/pop_combo.h"
#include "view/hud/pop_quest_finish.h"
#include "view/hud/pop_team_score.h"
#include "view/hud/quick_slots.h"
#include "view/hud/resource.h"
#include "world/battle/skill_pack.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/story/pop_hint.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

using engine::Vec2;

namespace {

constexpr int kDiamonds = 100200;
constexpr int kWood = 100700;
constexpr int kJerkin = 220001;
constexpr int kFlameRune = 310001;
constexpr int kPartyPotion = 300103;
constexpr int kMage = 3;
constexpr int kEliteClass = 11;

class HudJourneyBattle : public GameFixture {
protected:
    static Ref<FRAME_dungeon_battle> hud() { return FRAME_dungeon_battle::instance.lock(); }
    static Ref<CombatUnit> enemy() { return WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp).at(0); }
    static bool isCoolingDown(int hero) { return !hud()->getSkillSlot(hero)->isTouchEnabledTag(); }
    Vec2 placeOf(const Ref<DungeonSlot>& slot) { return centerOf(slot->component("bg")); }

    /// Ends the fight with the potion in every item slot, so that one comes back under `skill`, and the party hurt, so
    /// that it would take the potion.
    void endTheFightWithThePotionUnder(Vec2 skill) {
        WarMachine::killAllMonster(WarMachine::getEventData());
        ASSERT_TRUE(waitUntil([this] { return !WarMachine::on() && isShown("frame_dungeon.bottomUI"); }, 10));
        const auto& itemSlots = FRAME_dungeon::instance.lock()->quickSlots->quickSlots;
        ASSERT_TRUE(std::ranges::any_of(itemSlots, [&](const Ref<DropSlot>& slot) {
            return slot->isShown() && slot->entry().baseId() == kPartyPotion && slot->getScreenBox().contains(skill);
        })) << "no item slot comes back under the finger";
        for (const int position : {1, 2, 3}) standin::openRun(account()).hero_hp[position] = 20;
        standin::pushParty(account());
    }

    /// Drags the press begun at `from` down onto the map and lets go.
    void dragOntoTheMapFrom(Vec2 from) {
        moveTo(from + Vec2{-40, 120});
        moveTo(from + Vec2{-200, 250});
        frames(20);
        release();
        frames(30);
    }

    /// Stands in a battle with the strongest monster of that layer, in which nobody can die and, unless asked not to
    /// wait, every skill is ready.
    void startFight(int layer = 1, bool waitForSkills = true) {
        Unseeded::seed(1);
        standin::reachLayer(account(), layer, layer);
        global.ignore = true;
        standInCamp();
        standInAbyss(layer);
        if (Monster::getAllMonster().empty()) {
            // A layer's packs may all wait out of sight, and their monsters come only once seen: walk towards one.
            const auto packs = MapEventManager::getEventByTagArray("monster");
            ASSERT_FALSE(packs.empty());
            const MapPoint pack = MapEventManager::getEventCenter(packs.front());
            ASSERT_TRUE(waitUntil(
                [&] {
                    const MapSwitch unseen(Map::walkOnVislble, false);
                    if (!Player::current->moving) Player::current->go(pack.x, pack.y);
                    return !Monster::getAllMonster().empty();
                },
                60));
        }
        const auto foe = std::ranges::max(Monster::getAllMonster(), {},
                                          [](const Ref<Monster>& one) { return one->data.integer("class"); });
        global.ignore = false;
        ASSERT_TRUE(waitUntil(
            [&] {
                const MapSwitch unseen(Map::walkOnVislble, false);
                const MapSwitch through(Map::NO_UNIT_BLOCK, true);
                if (!Map::current->isBattle() && !Player::current->moving) Player::current->go(foe->x, foe->y);
                return Map::current->isBattlePrepare() || Map::current->isBattle();
            },
            60));
        frames(20); // the picture is of the banner a third of a second into its own animation
        shot("battle_banner");
        ASSERT_TRUE(waitUntil([] { return WarMachine::on(); }));
        for (const auto& unit : WarMachine::getUnits()) unit->setUndeadable(true);
        if (!waitForSkills) return;
        ASSERT_TRUE(waitUntil([] { return !isCoolingDown(1) && !isCoolingDown(2) && !isCoolingDown(kMage); }, 20));
    }

    /// Drags from the slot until the marker points there, and lets the finger rest.
    void aim(const Ref<DungeonSlot>& slot, MapPoint at) {
        press(placeOf(slot));
        moveTo(placeOf(slot) + Vec2{0, 60});
        moveTo(hud()->mapToFinger(at));
        frames(20);
    }

    /// The foe made an elite, whose bar at the top of the screen is that of a boss.
    void makeTheFoeAnElite() {
        const Ref<CombatUnit> foe = enemy();
        patchSheet("monster", std::to_string(foe->data.id()), "class", Cell(kEliteClass));
        foe->data = CsvParser::getCsvData("monster", foe->data.id());
        find("frame_dungeon_battle.monsterUI").as<MonsterStrip>()->initMonsterBar();
    }

    void buildSupportCaster() {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::MONO, 1);
        account().state<proto::modaoInfo>().list =
            std::vector{proto::modaoSkillInfo{.base_id = 1, .level = 1, .pos = 1}};
    }
};

/// A notice that comes in a fight lies below the bar of the elite or boss at the top of the screen.
TEST_F(HudJourneyBattle, ANoticeLiesClearOfTheBossBar) {
    startFight(1, false);
    makeTheFoeAnElite();
    ASSERT_TRUE(isShown("frame_dungeon_battle.monsterUI.bars[1]"));
    notify::dispatch(kCautionPush, {.base_id = 100001, .id = 101001, .time = 2});
    ASSERT_TRUE(waitUntil([&] { return showsText("发现新怪物"); }));
    settle();
    const engine::Rect bar = find("frame_dungeon_battle.monsterUI.bars[1]")->getScreenBox();
    // The pack's own first meetings show theirs beside it, in the same row.
    for (int index = 1; isShown(fmt::format("frame_dungeon_battle.cautionUI.notices[{}]", index)); ++index) {
        const engine::Rect notice =
            find(fmt::format("frame_dungeon_battle.cautionUI.notices[{}].bg", index))->getScreenBox();
        EXPECT_LT(notice.top(), bar.y) << "notice " << index << " runs " << notice.top() - bar.y << " px into the bar";
    }
    shot("battle_notice_under_the_boss");
}

/// The bar of a boss stands right of the signs of better gear that the first hero's head shows in the top row, also
/// when they come once the bar is up, as a piece picked up before the fight is weighed a few frames into it.
TEST_F(HudJourneyBattle, TheBossBarLeavesTheFirstHerosSignsOfBetterGearInSight) {
    constexpr int kBoots = 230001, kRing = 240001;
    setViewSize(960, 640);
    startFight(1, false);
    makeTheFoeAnElite();
    ASSERT_TRUE(isShown("frame_dungeon_battle.monsterUI.bars[1]"));
    for (const int piece : {kBoots, kRing})
        standin::putInBag(account(), standin::grantEquip(account(), standin::rollEquip(account(), piece)));
    const std::string head = "frame_dungeon_battle.headUI.heroHeads[1]";
    ASSERT_TRUE(waitUntil([&] { return isShown(head + ".equip_3_chip") && isShown(head + ".equip_4_chip"); }))
        << "the signs of better boots and a better trinket";
    settle();
    shot("battle_boss_bar_beside_the_gear_signs");
    const engine::Rect bar = find("frame_dungeon_battle.monsterUI.bars[1]")->getScreenBox();
    for (const char* chip : {"equip_3_chip", "equip_4_chip"}) {
        EXPECT_FALSE(ClearPlace::overlaps(bar, find(head + "." + chip + ".bg")->getScreenBox()))
            << "the bar lies over " << chip;
    }
    EXPECT_LE(bar.right(), engine::Director::viewSize().width);
    // The bar and the runes along the foot are strips of the HUD, which words and marks keep clear of.
    const std::vector<engine::Rect> strips = ports::hudArea().strips;
    for (const std::string part :
         {"frame_dungeon_battle.monsterUI.bars[1]", "frame_dungeon_battle.bottomUI.rune_caption"}) {
        const engine::Rect box = find(part)->getScreenBox();
        EXPECT_TRUE(std::ranges::any_of(strips,
                                        [&](const engine::Rect& strip) {
                                            const engine::Rect common = strip.intersection(box);
                                            return common.width * common.height >= 0.9 * box.width * box.height;
                                        }))
            << part << " is no strip of the HUD";
    }
}

/// The tutorial's bubble is never covered by a notice: one that comes while the bubble shows moves off it or waits
/// until it has gone, and one on show when the bubble comes over it makes way in the same manner.
TEST_F(HudJourneyBattle, ANoticeLeavesTheTutorialsBubbleInSight) {
    startFight(1, false);
    // Wherever its lesson puts it: here over the first row of notices.
    const auto bubbleAtTheNotices = [this] {
        POP_hint::openOnCenter("guide_1000_4");
        const Ref<engine::Node> bubble = find("pop_hint");
        const engine::Rect box = find("pop_hint.bg")->getScreenBox();
        const double middle = engine::Director::viewSize().width / 2;
        bubble->setPosition(bubble->getPosition() +
                            Vec2{middle - box.center().x, POP_caution::kFirstRowY - box.center().y});
    };
    const auto notices = [this] {
        std::vector<engine::Rect> boxes;
        for (int index = 1; isShown(fmt::format("frame_dungeon_battle.cautionUI.notices[{}]", index)); ++index)
            boxes.push_back(find(fmt::format("frame_dungeon_battle.cautionUI.notices[{}].bg", index))->getScreenBox());
        return boxes;
    };
    const auto expectClear = [&](const char* when) {
        const auto bubble = POP_hint::shownBox();
        ASSERT_TRUE(bubble);
        for (const engine::Rect& notice : notices()) {
            const engine::Rect common = notice.intersection(*bubble);
            EXPECT_FALSE(common.width > 0 && common.height > 0)
                << when << ": a notice covers " << common.width << "x" << common.height << " of the bubble";
        }
    };

    bubbleAtTheNotices();
    settle();
    notify::dispatch(kCautionPush, {.base_id = 100001, .id = 101001, .time = 3});
    frames(30);
    shot("battle_notice_beside_the_bubble");
    expectClear("a notice that came under the bubble");
    POP_hint::close();
    EXPECT_TRUE(waitUntil([&] { return !notices().empty(); }, 1)) << "the notice never shows";
    EXPECT_TRUE(waitUntil([&] { return notices().empty(); }, 4)) << "the notice stays";

    notify::dispatch(kCautionPush, {.base_id = 100001, .id = 101001, .time = 3});
    ASSERT_TRUE(waitUntil([&] { return !notices().empty(); }, 1));
    bubbleAtTheNotices();
    frames(30);
    expectClear("a bubble that came over a notice");
    POP_hint::close();
    EXPECT_TRUE(waitUntil([&] { return !notices().empty(); }, 1)) << "a notice that made way never shows again";
}

/// On the narrowest wide view the chat strip moves left of the battle's slots and stays whole on the screen.
TEST_F(HudJourneyBattle, TheChatStripStaysOnTheScreenBesideTheSlots) {
    setViewSize(960, 640);
    startFight();
    settle();
    shot("battle_chat_strip_960");
    const auto strip = FRAME_main_bard::main_bard.lock();
    ASSERT_TRUE(strip);
    const engine::Rect box = strip->component("bg")->getScreenBox();
    EXPECT_GE(box.x, 0) << "the strip runs off the left edge";
    for (const auto& slot : hud()->runeSlots) {
        if (slot->isVisible()) EXPECT_LE(box.right(), slot->component("bg")->getScreenBox().x);
    }
}

/// The skills' opening wait ends in a light round each slot, through which its icon stays in sight.
TEST_F(HudJourneyBattle, TheOpeningWaitEndsInALightRoundTheIcon) {
    startFight(1, false);
    const auto slot = hud()->getSkillSlot(1);
    ASSERT_TRUE(waitUntil([&] { return slot->component("cd_flash")->isVisible(); }, 5));
    shot("battle_ready_flash");
    EXPECT_TRUE(slot->icon->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !slot->component("cd_flash")->isVisible() && !isCoolingDown(1); }, 2));
}

/// The fight may end under a finger that still holds a skill's slot, and the item slots come back where the skill slots
/// stood. The press stays the skill's, and the skill's is over with the fight: dragged on onto the map, it uses none of
/// the items under it.
TEST_F(HudJourneyBattle, ASkillHeldAsTheFightEndsUsesNoItemOfTheSlotsThatComeBackUnderIt) {
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPartyPotion, .item_num = 2});
    startFight();
    for (const int position : {1, 2, 3, 4}) InfoQuickSlots::set(position, kPartyPotion);
    const auto carried = InfoBag::getItemNum(kPartyPotion);
    const Vec2 skill = placeOf(hud()->getSkillSlot(2));

    press(skill);
    endTheFightWithThePotionUnder(skill);
    if (HasFatalFailure()) return;
    dragOntoTheMapFrom(skill);
    EXPECT_TRUE(requests<proto::item_use>().empty()) << "the item slot that came back under the finger was used";
    EXPECT_EQ(InfoBag::getItemNum(kPartyPotion), carried);
    EXPECT_FALSE(MapFrameManager::core().isPaused());
}

/// A finger that reaches for a skill as the fight ends lands a moment after the item slots came back where the skill
/// slots stood: the player saw the skill, not the item. A press begun there in that moment is still the skill's, and
/// the skill's is over with the fight: dragged onto the map, it uses none of the items under it. Once the player has
/// had the time to see the item slots, the same drag uses the item.
class HudJourneyBattleLatePress : public HudJourneyBattle,
                                  public testing::WithParamInterface<std::tuple<double, int>> {};

TEST_P(HudJourneyBattleLatePress, ASkillReachedForAsTheFightEndsUsesNoItemOfTheSlotsThatCameBack) {
    const auto [late, width] = GetParam();
    const bool reachedForTheSkill = late < 0.8;
    setViewSize(width, 640);
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPartyPotion, .item_num = 2});
    startFight();
    for (const int position : {1, 2, 3, 4}) InfoQuickSlots::set(position, kPartyPotion);
    const auto carried = InfoBag::getItemNum(kPartyPotion);
    const Vec2 skill = placeOf(hud()->getSkillSlot(2));

    endTheFightWithThePotionUnder(skill);
    if (HasFatalFailure()) return;
    wait(late);
    press(skill);
    dragOntoTheMapFrom(skill);
    EXPECT_EQ(requests<proto::item_use>().empty(), reachedForTheSkill);
    EXPECT_EQ(InfoBag::getItemNum(kPartyPotion), reachedForTheSkill ? carried : carried - 1);
    EXPECT_FALSE(MapFrameManager::core().isPaused());
}

std::string nameOfLatePress(const testing::TestParamInfo<std::tuple<double, int>>& info) {
    return "After" + std::to_string(static_cast<int>(std::get<0>(info.param) * 100)) + "cs" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Moments, HudJourneyBattleLatePress,
                         testing::Combine(testing::Values(0.0, 0.15, 0.4, 0.7, 1.0), testing::Values(1136, 960)),
                         nameOfLatePress);

TEST_F(HudJourneyBattle, ASkillIsTappedAimedOrCancelled) {
    startFight();
    EXPECT_FALSE(isShown("frame_dungeon"));
    const auto mage = hud()->getSkillSlot(kMage);

    aim(mage, enemy()->position());
    moveTo(placeOf(mage));
    frames(20);
    shot("battle_cancel");
    release();
    // A cast would start the cooldown within a few frames; a second is well past that.
    wait(1);
    EXPECT_FALSE(isCoolingDown(kMage)) << "let go in the cancel area";

    drag(placeOf(mage), {500, 400}, 0.1);
    wait(1); // as long again
    EXPECT_FALSE(isCoolingDown(kMage)) << "flung away";

    aim(mage, enemy()->position());
    const int frozenAt = WarMachine::frame();
    frames(10);
    EXPECT_EQ(WarMachine::frame(), frozenAt);
    shot("battle_aim");
    release();
    EXPECT_FALSE(MapFrameManager::core().isPaused());
    EXPECT_TRUE(waitUntil([] { return isCoolingDown(kMage); }, 2));

    press(placeOf(hud()->getSkillSlot(2)));
    moveTo(placeOf(hud()->getSkillSlot(2)) + Vec2{0, 29});
    EXPECT_FALSE(MapFrameManager::core().isPaused()) << "29 pixels are still a tap";
    release();
    EXPECT_TRUE(waitUntil([] { return isCoolingDown(2); }, 2));
    wait(1); // the picture is of the cooldown's sweep, a second into the skill's own time
    shot("battle_cooldown");

    aim(mage, enemy()->position());
    EXPECT_FALSE(MapFrameManager::core().isPaused()) << "a slot that cools down cannot be dragged";
    release();
    EXPECT_TRUE(waitUntil([] { return !isCoolingDown(2); }, 15));
}

TEST_F(HudJourneyBattle, ALongPressLetsAHeroCastByItself) {
    buildSupportCaster();
    startFight();
    const Vec2 slot = placeOf(hud()->getSkillSlot(kMage));
    hold(slot, 0.9);
    wait(1); // longer than a cast takes to start the cooldown
    EXPECT_FALSE(TeamManager::getUnit(kMage)->isAutoSkill());
    EXPECT_FALSE(isCoolingDown(kMage)) << "let go half way, it neither casts nor switches";

    // The player holds on past the long press's own time: the picture is of it part of the way.
    press(slot);
    wait(0.9); // past the start of the long press, short of its end
    EXPECT_TRUE(showsText("自动指挥系统加载中"));
    shot("battle_hold");
    EXPECT_TRUE(waitUntil([] { return TeamManager::getUnit(kMage)->isAutoSkill(); }, 1)) << "the hold switches it";
    release();
    EXPECT_TRUE(waitUntil([] { return isCoolingDown(kMage); }));
}

TEST_F(HudJourneyBattle, ASpellCostsManaAndARuneIsUsedUp) {
    buildSupportCaster();
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kFlameRune, .item_num = 1});
    setLanguage("en");
    startFight(4);
    InfoModao::refill();
    frames();
    const double mana = InfoModao::getMp().current;
    aim(hud()->modaoSlots[0], enemy()->position());
    release();
    EXPECT_LT(InfoModao::getMp().current, mana);

    const auto rune = hud()->runeSlots[0];
    ASSERT_TRUE(waitUntil([&] { return rune->isTouchEnabledTag(); }));
    aim(rune, enemy()->position());
    EXPECT_TRUE(showsText("Drag it onto the enemies"));
    shot("battle_rune_en");
    release();
    EXPECT_EQ(InfoDungeon::getRune(1)->num, 0);
    EXPECT_FALSE(rune->isTouchEnabledTag());
}

/// A support caster with one spell shows one slot and one plate: no empty plates stand beside it.
TEST_F(HudJourneyBattle, OnlyAShownSlotHasItsPlate) {
    buildSupportCaster();
    startFight(1, false);
    shot("battle_plates");
    for (int index = 1; index <= 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(hud()->modaoSlots.at(index - 1)->isVisible(), index == 1);
        EXPECT_EQ(isShown(fmt::format("frame_dungeon_battle.bottomUI.modao_bg_{}", index)), index == 1);
    }
}

/// While the retry waits, its sign shows through the wedge over it, so that it does not read as an empty dark box.
TEST_F(HudJourneyBattle, TheRetrysSignShowsThroughItsWait) {
    startFight(1, false);
    const engine::Rect button = find("frame_dungeon_battle.bottomUI.bt_retry")->getScreenBox();
    const auto brightness = [&] {
        double sum = 0;
        for (double x = button.x + 4; x < button.right() - 4; x += 4) {
            for (double y = button.y + 4; y < button.top() - 4; y += 4) {
                const engine::Color found = pixel({x, y});
                sum += found.r + found.g + found.b;
            }
        }
        return sum;
    };
    shot("battle_retry_waiting");
    const double waiting = brightness();
    wait(10); // the retry's own wait
    const double ready = brightness();
    EXPECT_GT(waiting, 0.4 * ready) << "the wedge hides the retry's sign";
}

TEST_F(HudJourneyBattle, TheRetryWaitsAndTheBattlesEndLetsGoOfAnAim) {
    startFight();
    hud()->onBattleReady();
    tap("frame_dungeon_battle.bottomUI.bt_retry");
    EXPECT_FALSE(MapFrameManager::core().isPaused());
    wait(10); // the retry opens after a time of the battle's own
    tap("frame_dungeon_battle.bottomUI.bt_retry");
    EXPECT_TRUE(showsText("要回到战斗开始前吗？"));
    EXPECT_TRUE(MapFrameManager::core().isPaused());
    tapText("取消");
    settle();

    aim(hud()->getSkillSlot(kMage), enemy()->position());
    ASSERT_TRUE(MapFrameManager::core().isPaused());
    notify::dispatch(WarMachine::kBattleOver);
    EXPECT_FALSE(MapFrameManager::core().isPaused());
    release();
}

/// The retry pauses the battle while it asks and goes: one that the server refuses, or that is lost with the line and
/// so never answered, leaves the battle to go on rather than standing still for good.
TEST_F(HudJourneyBattle, ARetryThatIsRefusedOrLostWithTheLineLetsTheBattleGoOn) {
    startFight();
    hud()->onBattleReady();
    wait(10); // the retry opens after a time of the battle's own
    const standin::Interference refused{.err = "server_error"};
    const standin::Interference cut{.isHandled = false, .isAnswered = false, .cutsLine = true};
    for (const standin::Interference& fault : {refused, cut}) {
        SCOPED_TRACE(fault.cutsLine ? "cut" : "refused");
        interfereWithNext("dungeon_recover", fault);
        tap("frame_dungeon_battle.bottomUI.bt_retry");
        ASSERT_TRUE(showsText("要回到战斗开始前吗？"));
        tapText("确定");
        EXPECT_TRUE(waitUntil([] { return !MapFrameManager::core().isPaused(); }, 30));
        EXPECT_TRUE(waitUntil([this] { return !isShown("pop_conn.conn_pb") && topPopUp() != "pop_conn"; }, 30));
        settle();
        shot(std::string("battle_retry_") + (fault.cutsLine ? "cut" : "refused"));
        EXPECT_EQ(topPopUp(), "");
        EXPECT_TRUE(WarMachine::on()) << "the battle goes on where it was";
    }
}

TEST_F(HudJourneyBattle, TheDamageMeterGivesEachHeadItsShareAndAPetThatDealtNothingNone) {
    global.tongji = true;
    standin::petOf(account(), standin::addPet(account(), 200010, 1)).pos = 1;
    startFight();
    notify::dispatch(WarMachine::kBattleOver);
    EXPECT_TRUE(waitUntil([&] { return showsText("0 (0%)"); })) << "nothing of nothing is no share";
    shot("battle_meter");
}

/// A fight at the window's shape of its parameter, in the game's own language.
class HudJourneyBattleShapes : public ShapedJourney<HudJourneyBattle> {};

/// The combo counter slides in whole at the view's left edge, its count, its word and its damage in sight.
TEST_P(HudJourneyBattleShapes, TheComboCounterSlidesInWholeAtTheLeftEdge) {
    startFight();
    Ref<POP_combo> combo;
    for (const auto& child : hud()->mainUI->getChildren()) {
        if (const auto found = child.as<POP_combo>()) combo = found;
    }
    ASSERT_TRUE(combo);
    // In, and standing still at its size: the heroes' hits come three in a row soon after the fight begins.
    ASSERT_TRUE(waitUntil(
        [&] {
            const engine::Rect band = combo->component("bg")->getScreenBox();
            return band.right() > band.width / 2 && !combo->hasActions() && combo->getScaleX() == 1;
        },
        20));
    shot("battle_combo_" + suffix());
    const engine::Size view = engine::Director::viewSize();
    for (const auto& part : combo->getChildren()) {
        if (!part->isShown()) continue;
        const engine::Rect box = part->getScreenBox();
        EXPECT_GE(box.x, -0.5) << "cut at the view's left, from " << box.x;
        EXPECT_LE(box.right(), view.width + 0.5) << "cut at the view's right";
    }
    EXPECT_NEAR(combo->component("bg")->getScreenBox().x, 0, 1) << "away from the view's left edge";
}

INSTANTIATE_TEST_SUITE_P(, HudJourneyBattleShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true},
                                         Shape{960, 640, true}),
                         nameOf);

class HudJourneyStrips : public GameFixture {
protected:
    static std::string counter(int itemID) { return "frame_dungeon.resource.item_" + std::to_string(itemID); }

    void earn(int itemID, int num) {
        const std::int64_t before = InfoItem::getNum(itemID);
        standin::grant(account(), {{itemID, num}});
        ASSERT_TRUE(waitUntil([&] { return InfoItem::getNum(itemID) == before + num; }));
    }
};

/// Before the furnace is built the camp collects no gold and stores none: the gold's tip says nothing of collecting,
/// as the farm's says nothing of growing before the farm, and says it once the furnace stands.
TEST_F(HudJourneyStrips, TheGoldsTipTellsOfCollectingOnlyOnceTheFurnaceIsBuilt) {
    const std::string gold = counter(GameConfig::coin_item) + ".bg1";
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FURNACE, 0);
    standInCamp();
    settle();
    tap(gold);
    settle();
    ASSERT_EQ(topPopUp(), "pop_hint_resource");
    EXPECT_FALSE(showsText("收集速度")) << "a rate of collecting before there is anything to collect it";
    EXPECT_FALSE(showsText("最大储量"));
    tapOutside();
    settle();

    standin::setBuildingLevel(account(), InfoBuilding::TAG::FURNACE, 1);
    reload();
    standInCamp();
    settle();
    tap(gold);
    settle();
    ASSERT_EQ(topPopUp(), "pop_hint_resource");
    EXPECT_TRUE(showsText("收集速度"));
    EXPECT_TRUE(showsText("最大储量"));
}

TEST_F(HudJourneyStrips, TheCampShowsThePartyTheResourcesAndTheNotices) {
    standin::reachLayer(account(), 2, 2);
    patchSheet("abyss_preview", "4", "desc", Cell(R"(Layer 4\nThe giant)"));
    standin::petOf(account(), standin::addPet(account(), 200010, 1)).pos = 1;
    standInCamp();
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.headUI.heroHeads[3]"));
    EXPECT_TRUE(isShown("frame_dungeon.headUI.petHeads[1]"));
    const auto said = [](const char* nickname, OnlineChat::TYPE type, std::string msg, std::string pack) {
        OnlineChat::Message message{.type = static_cast<int>(type), .msg = std::move(msg), .pack = std::move(pack)};
        message.user_info.edit().nickname = nickname;
        notify::dispatch(OnlineChat::kChatAdd,
                         {{Ref<const OnlineChat::Message>(std::make_shared<OnlineChat::Message>(message))}, true});
    };
    said("Ann", OnlineChat::TYPE::MSG, std::string(200, 'a'), "");
    said("Bob", OnlineChat::TYPE::HERO, "", "{");
    settle();
    EXPECT_TRUE(showsText("Ann:aaa")) << "a message that cannot be built leaves the one before";
    EXPECT_EQ(text("frame_dungeon.headUI.com_abyss_preview.flag_text"), "Layer 4\nThe giant");
    shot("strips_camp");

    tap(counter(kWood) + ".bg1");
    settle();
    EXPECT_TRUE(showsText("最大储量"));
    shot("strips_resource_hint");
    tapOutside();
    settle();

    notify::dispatch(kCautionPush, {.base_id = 100001, .id = 101001});
    POP_team_score::open(100, 120);
    POP_team_score::open(120, 130);
    POP_quest_finish::open();
    EXPECT_TRUE(waitUntil([&] { return showsText("+30") && showsText("发现新怪物"); }));
    settle();
    shot("strips_notices");
    EXPECT_TRUE(waitUntil([&] { return !showsText("发现新怪物"); })) << "the notice stays";
}

/// On a run, at the window's shape of its parameter.
class HudJourneyStripsShapes : public ShapedJourney<HudJourneyStrips> {};

/// The banner of a risen team score, as after a fight, stands beside the run's counters, none of which it covers.
TEST_P(HudJourneyStripsShapes, TheRisenTeamScoreLeavesTheRunsCountersInSight) {
    setLanguage("en"); // the longer caption
    standInAbyss();
    settle();
    POP_team_score::open(44417, 44444);
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_team_score.flag_score_add"); }));
    wait(0.2); // the gain faded in, the banner long in its place
    shot("strips_run_team_score_" + nameOf({GetParam(), 0}));
    const engine::Rect banner = find("pop_team_score.bg")->getScreenBox();
    EXPECT_GE(banner.x, -0.5);
    EXPECT_LE(banner.right(), engine::Director::viewSize().width + 0.5);
    for (const char* part : {"caption", "flag_score", "flag_score_add"}) {
        const engine::Rect box = find(std::string("pop_team_score.") + part)->getScreenBox();
        EXPECT_GE(box.x, banner.x - 0.5) << part << " beside the banner";
        EXPECT_LE(box.right(), banner.right() + 0.5) << part << " beside the banner";
    }
    for (const int itemID : {GameConfig::zuan_item, GameConfig::coin_item, GameConfig::farm_item}) {
        ASSERT_TRUE(isShown(counter(itemID)));
        const engine::Rect common = banner.intersection(find(counter(itemID) + ".bg")->getScreenBox());
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the banner, " << banner.x << " to " << banner.right() << ", covers counter " << itemID << " by "
            << common.width << "x" << common.height;
    }
}

/// In the camp, whose counters fill the top row from the heads to the mail, and a second row where the view is narrow,
/// the banner of a risen team score, as after a piece is put on, stands clear of every part of the HUD.
TEST_P(HudJourneyStripsShapes, TheRisenTeamScoreLeavesTheCampsCountersInSight) {
    setLanguage("en");
    standInCamp();
    settle();
    POP_team_score::open(44417, 44444);
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_team_score.flag_score_add"); }));
    wait(0.2);
    shot("strips_camp_team_score_" + nameOf({GetParam(), 0}));
    const engine::Rect banner = find("pop_team_score.bg")->getScreenBox();
    const engine::Rect view({0, 0}, engine::Director::viewSize());
    EXPECT_TRUE(view.contains(banner.origin()) && view.contains({banner.right(), banner.top()}))
        << "the banner at " << banner.x << "," << banner.y << " out of the view";
    ASSERT_TRUE(isShown(counter(GameConfig::coin_item)));
    for (const engine::Rect& part : MapHud::shownArea().parts) {
        const engine::Rect common = banner.intersection(part);
        EXPECT_FALSE(common.width > 0 && common.height > 0)
            << "the banner at " << banner.x << "," << banner.y << " " << banner.width << "x" << banner.height
            << " covers the HUD's part at " << part.x << "," << part.y << " " << part.width << "x" << part.height;
    }
}

/// The score rises on a screen, as the hero's where a piece is put on, and the screen closes within the banner's
/// second: the HUD comes out from under the screen's mask, and the banner, placed for the screen, steps clear of the
/// HUD, in the camp and on a run.
TEST_P(HudJourneyStripsShapes, TheTeamScoreRisenOnAScreenStepsClearOfTheHudWhenTheScreenCloses) {
    setLanguage("en");
    for (const bool onARun : {false, true}) {
        SCOPED_TRACE(onARun ? "on a run" : "in the camp");
        onARun ? standInAbyss() : standInCamp();
        settle();
        FRAME_hero::open(InfoHero::getTeam().front());
        settle();
        ASSERT_GT(PopManager::count(), 0);
        POP_team_score::open(44417, 44444);
        wait(0.1);
        PopManager::closeAll();
        ASSERT_TRUE(waitUntil([&] { return isShown("pop_team_score.flag_score_add"); }));
        wait(0.3);
        shot(fmt::format("strips_{}_team_score_after_screen_{}", onARun ? "run" : "camp", nameOf({GetParam(), 0})));
        const engine::Rect banner = find("pop_team_score.bg")->getScreenBox();
        for (const engine::Rect& part : MapHud::shownArea(HudArea::Only::Parts).parts) {
            const engine::Rect common = banner.intersection(part);
            EXPECT_FALSE(common.width > 0 && common.height > 0)
                << "the banner at " << banner.x << "," << banner.y << " " << banner.width << "x" << banner.height
                << " covers the HUD's part at " << part.x << "," << part.y << " " << part.width << "x" << part.height;
        }
        ASSERT_TRUE(waitUntil([&] { return !isShown("pop_team_score"); }));
    }
}

INSTANTIATE_TEST_SUITE_P(, HudJourneyStripsShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

TEST_F(HudJourneyStrips, ACounterWaitsForWhatFliesAndIsFreeAfterASceneChange) {
    setViewSize(960, 640);
    setLanguage("en");
    standInCamp();
    settle();
    shot("strips_camp_narrow_en");
    const auto bar = FRAME_main_resource::current.lock();
    const auto shown = [&] { return std::stoll(text(counter(kDiamonds) + ".flag_num")); };
    const std::int64_t before = shown();
    bar->lockResource(kDiamonds);
    earn(kDiamonds, 30);
    EXPECT_EQ(shown(), before);
    bar->readyFly(kDiamonds).counter->addNum(20);
    EXPECT_EQ(shown(), before + 20);
    bar->readyFly(kDiamonds).counter->addNum(20);
    EXPECT_EQ(shown(), before + 30) << "never more than the player has";

    bar->lockAll();
    global.ignore = true;
    standInAbyss();
    earn(kDiamonds, 5);
    EXPECT_EQ(shown(), before + 35);

    EXPECT_FALSE(isShown(counter(kWood)));
    FRAME_main_resource::current->readyFly(kWood);
    EXPECT_TRUE(waitUntil([&] { return isShown(counter(kWood)); }));
    settle();
    shot("strips_run_narrow_en");
    FRAME_main_resource::current->flyOver(kWood);
    EXPECT_TRUE(waitUntil([&] { return !isShown(counter(kWood)); }));
}

TEST_F(HudJourneyStrips, AHeadPointsAtABetterPieceInTheBagOnARunButNotInTheCamp) {
    const auto arrowsShown = [&] {
        std::vector<int> arrows;
        for (int position = 1; position <= 3; ++position) {
            const auto head = screen("frame_dungeon.headUI.heroHeads[" + std::to_string(position) + "]");
            for (const auto& child : head->getChildren()) {
                const auto chip = child.as<UILayout>();
                if (!chip || chip->ui_title != "com_battle_head_equip_1") continue;
                arrows.push_back(0);
                for (const char* arrow : {"up1", "up2", "up3"}) arrows.back() += chip->component(arrow)->isVisible();
            }
        }
        return arrows;
    };
    standInCamp();
    const auto sword = standin::grantEquip(account(), standin::rollEquip(account(), 211001));
    standin::putInBag(account(), sword);
    ASSERT_TRUE(waitUntil([&] { return InfoBag::getEquipIndex(sword.equip_id).has_value(); }));
    settle();
    EXPECT_TRUE(arrowsShown().empty()) << "the camp looks for cards only";
    global.ignore = true;
    standInAbyss();
    EXPECT_TRUE(waitUntil([&] { return arrowsShown() == std::vector<int>{3}; }))
        << "a piece where nothing is worn is a whole gain";
    shot("strips_run_upgrade");

    // A jerkin in the bag: the armour's sign shows a leather one, as the hero would wear, not a red coat.
    standin::putInBag(account(), standin::grantEquip(account(), standin::rollEquip(account(), kJerkin)));
    Ref<UILayout> armour;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& child : screen("frame_dungeon.headUI.heroHeads[1]")->getChildren()) {
            const auto chip = child.as<UILayout>();
            if (chip && chip->ui_title == "com_battle_head_equip_2" && chip->isShown()) armour = chip;
        }
        return static_cast<bool>(armour);
    }));
    settle();
    shot("strips_run_upgrade_armour");
    const engine::Rect icon = armour->component("icon")->getScreenBox();
    // Beside the weapon's, with at least two of the screen's pixels for each of the icon's sixteen, and within the
    // height of its head, so that the next head's signs stand clear of it.
    const engine::Rect weaponSign = find("frame_dungeon.headUI.heroHeads[1].equip_1_chip")->getScreenBox();
    const engine::Rect head = find("frame_dungeon.headUI.heroHeads[1]")->getScreenBox();
    EXPECT_GE(icon.width, 32) << "the sign is too small to read";
    EXPECT_GE(armour->getScreenBox().x, weaponSign.right()) << "the signs overlap";
    EXPECT_GE(armour->getScreenBox().y, head.y);
    EXPECT_LE(armour->getScreenBox().top(), head.top());
    // Within the coat's left side, three of its sixteen pixels in and seven down.
    const engine::Color cloth = pixel({icon.x + icon.width * 3.5 / 16, icon.top() - icon.height * 7.5 / 16});
    EXPECT_TRUE(cloth.r > cloth.g && cloth.g > cloth.b && cloth.r - cloth.g < 90)
        << int(cloth.r) << "," << int(cloth.g) << "," << int(cloth.b) << " is no leather";

    // The sign stands over the map beside its head: a tap on it is a tap on the head, and walks nobody.
    const MapPoint before = Player::current->position();
    tap("frame_dungeon.headUI.heroHeads[1].equip_1_chip.bg");
    settle();
    EXPECT_EQ(Player::current->position(), before) << "the tap on the sign walked the party";
    EXPECT_EQ(topPopUp(), "frame_hero");
}

TEST_F(HudJourneyStrips, TheBardTellsHisStoriesAndAfterAFailedRequestWaitsHisTurn) {
    constexpr int kLongestWait = 5400;
    Unseeded::seed(1);
    Cookie::set("isOnlineChat", 0);
    setLanguage("en");
    standin::reachLayer(account(), 1, 1);
    standInCamp();
    const auto storyShows = [&](bool shows, int within) {
        for (int frame = 0; frame < within; ++frame, frames(1)) {
            if (isShown("frame_main_bard.bg") == shows) return true;
        }
        return false;
    };
    ASSERT_TRUE(storyShows(true, 600)) << "one of his own comes first";
    settle();
    shot("strips_bard");
    ASSERT_TRUE(storyShows(false, kLongestWait));

    // Between two of his own stories he asks for a player's, which is refused: the stories go on after the next wait,
    // and the request is not sent again on every frame.
    EXPECT_TRUE(storyShows(true, 5 * kLongestWait));
}

TEST(HudJourneySweep, CoversItsShareOfTheSquare) {
    for (const double fraction : {0.125, 0.25, 0.5, 0.875, 1.0}) {
        const std::vector<Vec2> corners = CooldownSweep::outline({60, 60}, fraction);
        double area = 0;
        for (size_t i = 2; i < corners.size(); ++i) {
            area += (corners[i - 1].x * corners[i].y - corners[i].x * corners[i - 1].y) / 2;
        }
        EXPECT_NEAR(area, 3600 * fraction, 1e-6) << fraction;
    }
}

}
