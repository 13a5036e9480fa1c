// The defence battle as the player fights it: waves beaten, life running out, blockers and leaps, fixed monsters.
#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/pointer.h"
#include "model/caution.h"
#include "model/td/info_td.h"
#include "proto/dungeon.h"
#include "proto/hero.h"
#include "proto/td.h"
#include "runtime/emu_mode.h"
#include "ui/transition.h"
#include "view/hud/dungeon_slot.h"
#include "view/td/frame_td.h"
#include "view/td/frame_td_battle.h"
#include "view/td/td_scene.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_td.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kWoodStage = 1;
constexpr int kLeaps = 2;
/// How far a card is drawn up out of its row before it is carried to the map.
constexpr double kLift = 80;

class DefenceJourneyBattle : public GameFixture {
protected:
    /// Into the stage as the wild map's spot sends the player there, with the heroes chosen.
    void enterStage(int stage, int heroLevel) {
        hireParty(heroLevel);
        prepareForCamp(account());
        account().state<proto::abyssProgress>().abyss_max_level = 3;
        logIn();
        account().state<proto::tdPlaying>() = {.stage_id = stage, .star_id = 0};
        TdScene::enter(stage);
        ASSERT_TRUE(reachesScene("TdScene"));
        settle();
        ASSERT_EQ(topPopUp(), "frame_td_prepare");
        tap("frame_td_prepare.bt_yijian");
        settle();
        tap("frame_td_prepare.bt_start");
        settle();
    }

    static MapEventList spots() { return MapEventManager::getEventByTagArray("td-deploy"); }

    Ref<FRAME_td_battle> battle() const { return find("frame_td.battleUI").as<FRAME_td_battle>(); }

    /// Drags the first card whose hero stands nowhere yet onto the spot, letting go where the screen's own mapping
    /// of the finger puts the spot.
    void deployNext(const MapEventRef& spot) {
        for (int position = 1; position <= InfoTD::kSlotCount; ++position) {
            const FRAME_td_battle::HeroAtPosition at = battle()->getHeroByIndex(position);
            if (!at.hero || at.deployIndex) continue;
            const engine::Vec2 card = centerOf(battle()->getSkillSlot(position));
            press(card);
            frames(2);
            moveTo(card + engine::Vec2{0, kLift});
            frames(2);
            for (int settleMove = 0; settleMove < 3; ++settleMove) {
                moveTo(battle()->mapToFinger(MapEventManager::getEventCenter(spot)));
                frames(2);
            }
            release();
            settle();
            return;
        }
        ADD_FAILURE() << "no card is left to deploy";
    }

    void startBattle() {
        tap("frame_td.battleUI.bt_start");
        settle();
        if (topPopUp() == "pop_notice") {
            tap("pop_notice.confirm_pb_1");
            settle();
        }
        ASSERT_TRUE(WarMachine::on());
    }

    static std::vector<Ref<Monster>> camp(int number) {
        std::vector<Ref<Monster>> found;
        for (const Ref<CombatUnit>& unit : WarMachine::getUnitsByCamp(number)) {
            if (const auto monster = unit.as<Monster>()) found.push_back(monster);
        }
        return found;
    }
};

TEST_F(DefenceJourneyBattle, HeroesOnTheSpotsBeatEveryWaveWhileMeleeMonstersLeaveTheRaisedHeroAlone) {
    enterStage(kWoodStage, 30);
    const MapEventList all = spots();
    for (const MapEventRef& spot : {all.at(1), all.at(2), all.at(3)}) deployNext(spot);
    EXPECT_EQ(InfoTD::getDeployMap().size(), 3U);
    shot("td_battle_deployed");
    startBattle();

    bool meleeOnRaised = false;
    bool fixedFought = false;
    const bool won = waitUntil(
        [&] {
            for (const Ref<Monster>& monster : camp(WarMachine::kEnemyCamp)) {
                const Ref<CombatUnit>& target = monster->battleData.target;
                if (target && target->highStand && monster->isMelee()) meleeOnRaised = true;
                if (!monster->waveData && !monster->isSkillFree()) fixedFought = true;
            }
            return topPopUp() == "pop_reward";
        },
        240);
    shot("td_battle_won");
    ASSERT_TRUE(won) << "top: " << topPopUp() << ", life " << WarMachine::getTdData()->life;
    // The rewards open over the win, which waits under them unseen.
    EXPECT_NO_THROW(screen("frame_td_win"));
    EXPECT_FALSE(isShown("frame_td_win"));
    EXPECT_FALSE(meleeOnRaised);
    EXPECT_TRUE(fixedFought) << "the fixed toad fights from its spot";
    EXPECT_EQ(requests<proto::td_finish_stage>().size(), 1U);
    EXPECT_EQ(requests<proto::td_finish_stage>().at(0).result, 1);
}

TEST_F(DefenceJourneyBattle, WithoutHeroesTheBlockerHoldsTheLaneUntilLeapersAndTheRestRunTheLifeOut) {
    setLanguage("en");
    enterStage(kWoodStage, 1);
    EXPECT_EQ(Transition::getTitle().title, "The Woodland Path")
        << "the curtain names the map in the player's language";
    startBattle();
    const Ref<Monster> guard = camp(WarMachine::kOwnCamp).at(0);
    ASSERT_TRUE(guard->isTDBlock);

    bool fought = false;
    bool leapt = false;
    const bool lost = waitUntil(
        [&] {
            for (const Ref<Monster>& monster : camp(WarMachine::kEnemyCamp)) {
                if (!monster->waveData) continue;
                if (monster->battleData.target == guard) fought = true;
                if (monster->tdmCSV.integer("type") == kLeaps && monster->isJumping()) leapt = true;
            }
            return topPopUp() == "frame_td_lose";
        },
        150);
    shot("td_battle_lost_en");
    ASSERT_TRUE(lost) << "top: " << topPopUp() << ", life " << WarMachine::getTdData()->life;
    EXPECT_TRUE(fought) << "a type-1 monster stops to fight the blocker";
    EXPECT_TRUE(leapt) << "a type-2 monster leaps over it";
    EXPECT_LE(WarMachine::getTdData()->life, 0);
    EXPECT_EQ(requests<proto::td_finish_stage>().at(0).result, 0);
}

class DefenceJourneyNotices : public ShapedJourney<DefenceJourneyBattle> {};

INSTANTIATE_TEST_SUITE_P(, DefenceJourneyNotices,
                         testing::Values(Shape{1136, 640}, Shape{960, 640}, Shape{720, 720, true}), nameOf);

}

/// The notices of monsters met for the first time come in over the defence as it starts, and leave its HUD's buttons
/// and counters in sight and in reach, and its fighters too: the heroes on their spots and the first of the wave. Where
/// the view is too narrow for a second row to clear them, as at 960 wide, the notices that do not fit wait and come in
/// as the first leave, so that every one is seen.
TEST_P(DefenceJourneyNotices, TheNoticesOfAFightLeaveTheHudAndTheDefendersInSight) {
    // Counted apart from the test's frame, and heard no more once it ends, when several tests share a process.
    const auto pushes = std::make_shared<int>(0);
    const HandlerId counting = notify::registerHandler(kCautionPush, [pushes](const Caution&) { ++*pushes; });
    const std::shared_ptr<void> stopCounting(nullptr,
                                             [counting](void*) { notify::unregister(kCautionPush, counting); });
    const int& pushed = *pushes;
    enterStage(kWoodStage, 30);
    const MapEventList all = spots();
    for (const MapEventRef& spot : {all.at(1), all.at(2), all.at(3)}) deployNext(spot);
    startBattle();
    ASSERT_TRUE(waitUntil([] { return !camp(WarMachine::kEnemyCamp).empty(); }, 20)) << "no wave comes";
    for (const int monster : {101001, 101002, 101003})
        notify::dispatch(kCautionPush, {.base_id = 100001, .id = monster});
    frames(20);
    shot("td_battle_notices_" + suffix());

    std::set<const engine::Node*> seen;
    const auto shownNotices = [&] {
        std::vector<std::pair<const engine::Node*, engine::Rect>> notices;
        for (int index = 1; isShown(fmt::format("frame_td.battleUI.cautionUI.notices[{}]", index)); ++index) {
            const std::string path = fmt::format("frame_td.battleUI.cautionUI.notices[{}]", index);
            notices.emplace_back(find(path).get(), boxOf(path + ".bg"));
        }
        return notices;
    };
    const auto checkNotices = [&] {
        std::vector<std::pair<std::string, engine::Rect>> kept{
            {"counters", battle()->getTransformToScreen().bounds(battle()->flag("counters").rect())}};
        for (const char* button : {"bt_pause", "bt_exit"})
            kept.emplace_back(button, boxOf(fmt::format("frame_td.battleUI.{}", button)));
        for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
            if (!unit->isShown()) continue;
            const engine::Vec2 feet = unit->getParent()->toScreen(unit->getPosition());
            const double head =
                unit->getParent()->toScreen(unit->getPosition() + engine::Vec2{0, unit->getTotalHeight()}).y;
            kept.emplace_back(fmt::format("a fighter at {}, {}", feet.x, feet.y),
                              engine::Rect{feet.x - 20, feet.y, 40, head - feet.y});
        }
        for (const auto& [node, notice] : shownNotices()) {
            seen.insert(node);
            for (const auto& [part, box] : kept) {
                const engine::Rect common = notice.intersection(box);
                EXPECT_FALSE(common.width > 0 && common.height > 0) << "a notice over " << part;
            }
        }
    };
    checkNotices();
    EXPECT_GE(seen.size(), 3U) << "with those of the pack's own first meetings";
    const auto aNewOneShows = [&] {
        return std::ranges::any_of(shownNotices(), [&](const auto& notice) { return !seen.contains(notice.first); });
    };
    while (seen.size() < static_cast<std::size_t>(pushed) && waitUntil(aNewOneShows, 6)) {
        frames(10);
        checkNotices();
    }
    EXPECT_EQ(seen.size(), pushed) << "each notice shows in its turn";
}

namespace {

constexpr int kFordStage = 2;
/// A desktop window that is busy draws a frame in a thirtieth of a second, not a sixtieth.
constexpr double kWindowFrame = 1.0 / 30;
/// How long a hand rests over the spot before it lets go of the button: a sixth of a second.
constexpr int kRestFrames = 5;
constexpr int kCarryFrames = 8;

/// A mouse, as the desktop passes it on: the left button's press, its moves while held and its release, in the frames
/// of a busy window. The emulator mode that a mouse brings keeps the card's figure under the pointer.
class DefenceJourneyMouse : public ShapedJourney<DefenceJourneyBattle> {
protected:
    void SetUp() override {
        ShapedJourney::SetUp();
        engine::Input::setPointerMouse(true);
    }

    void button(engine::TouchPhase phase, engine::Vec2 point) {
        pointer_ = point;
        engine::Input::touch(phase, point);
        frames(1, kWindowFrame);
    }

    /// Moves in even steps, one a frame, and rests there.
    void carry(engine::Vec2 to, int restFrames) {
        const engine::Vec2 from = pointer_;
        for (int step = 1; step <= kCarryFrames; ++step) {
            button(engine::TouchPhase::Moved, from + (to - from) * (step / static_cast<double>(kCarryFrames)));
        }
        frames(restFrames, kWindowFrame);
    }

    static engine::Vec2 pointOf(const MapEventRef& spot) {
        return Map::current->mapToScreen(MapEventManager::getEventCenter(spot));
    }

    /// Drags the map by its ground until the spot lies in the middle of the view, clear of the hero row and the
    /// counters.
    void bringToMiddle(const MapEventRef& spot) {
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 middle{view.width / 2, view.height / 2};
        button(engine::TouchPhase::Began, middle);
        carry(middle + (middle - pointOf(spot)), kRestFrames);
        button(engine::TouchPhase::Ended, pointer_);
        settle();
    }

    /// Carries the first card whose hero stands nowhere onto the spot, and lets go after the rest. Gives the hero.
    HeroRef carryCardTo(const MapEventRef& spot, int restFrames) {
        for (int position = 1; position <= InfoTD::kSlotCount; ++position) {
            const FRAME_td_battle::HeroAtPosition at = battle()->getHeroByIndex(position);
            if (!at.hero || at.deployIndex) continue;
            button(engine::TouchPhase::Began, centerOf(battle()->getSkillSlot(position)));
            carry(pointOf(spot), restFrames);
            button(engine::TouchPhase::Ended, pointer_);
            settle();
            return at.hero;
        }
        ADD_FAILURE() << "no card is left to carry";
        return {};
    }

    void takeBack(const MapEventRef& spot) {
        button(engine::TouchPhase::Began, pointOf(spot));
        button(engine::TouchPhase::Ended, pointer_);
        frames(8);
        settle();
        ASSERT_EQ(topPopUp(), "frame_td_remove_deploy");
        tap("frame_td_remove_deploy.bt_confirm");
        settle();
        ASSERT_FALSE(InfoTD::getDeploy(spot->index));
    }

    /// Every spot of the stage, one after another, takes the card let go over it, and gives it back.
    void everySpotTakesACard(int stage) {
        enterStage(stage, 30);
        ASSERT_TRUE(Cookie::isEmuMode());
        for (const MapEventRef& spot : spots()) {
            bringToMiddle(spot);
            const HeroRef hero = carryCardTo(spot, kRestFrames);
            ASSERT_TRUE(hero);
            EXPECT_EQ(InfoTD::getDeploy(spot->index), hero->id) << "spot " << spot->index << " of stage " << stage;
            if (InfoTD::getDeploy(spot->index)) takeBack(spot);
        }
    }

    engine::Vec2 pointer_;
};

INSTANTIATE_TEST_SUITE_P(, DefenceJourneyMouse,
                         testing::Values(Shape{1136, 640}, Shape{960, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

}

/// A card let go a sixth of a second after the pointer came to rest over a spot stands there, however far it was
/// carried and however slowly the window draws; one thrown, let go while still moving, flies off and takes none.
TEST_P(DefenceJourneyMouse, ACardLetGoOverAnySpotOfTheWoodAfterAShortRestStandsThereAndAThrownOneFliesOff) {
    ASSERT_NO_FATAL_FAILURE(everySpotTakesACard(kWoodStage));
    const MapEventRef spot = spots().at(1);
    bringToMiddle(spot);
    EXPECT_TRUE(carryCardTo(spot, 0));
    EXPECT_FALSE(InfoTD::getDeploy(spot->index)) << "a card thrown over the spot";
}

TEST_P(DefenceJourneyMouse, ACardLetGoOverAnySpotOfTheFordsAfterAShortRestStandsThere) {
    everySpotTakesACard(kFordStage);
}

namespace {

constexpr int kCryptStage = 3;
/// Enough for the view to stop gliding after a drag.
constexpr int kGlideFrames = 60;

/// Each spot of a stage, brought to the middle's height by a drag of the map straight up or down, or toward the middle
/// of the view, as far as the map lets it go, lies clear of the screen's buttons, counters, cards and mana bar, where
/// the player sees it whole and can drop a card on it.
class DefenceJourneySpots : public ShapedJourney<DefenceJourneyBattle> {
protected:
    std::vector<std::pair<std::string, engine::Rect>> hudParts() const {
        std::vector<std::pair<std::string, engine::Rect>> parts{
            {"counters", battle()->getTransformToScreen().bounds(battle()->flag("counters").rect())}};
        std::vector<std::string> names{"bt_start", "bt_exit", "bt_pause", "bt_resume", "mana_bg"};
        for (int index = 1; index <= 6; ++index) names.push_back(fmt::format("skill_bg_{}", index));
        for (int index = 1; index <= 3; ++index) names.push_back(fmt::format("modao_bg_{}", index));
        for (const std::string& name : names) {
            const std::string path = "frame_td.battleUI." + name;
            if (isShown(path)) parts.emplace_back(name, boxOf(path));
        }
        return parts;
    }

    static engine::Rect markOf(const MapEventRef& spot) {
        const TdDeployMark& mark = TdScene::tdUI.lock()->deployMap.at(spot->index);
        std::optional<engine::Rect> box;
        for (const Ref<engine::Node>& part : mark.container->getChildren()) {
            if (!part->isVisible()) continue;
            const engine::Rect drawn = part->getScreenBox();
            if (!box) {
                box = drawn;
                continue;
            }
            const double left = std::min(box->x, drawn.x);
            const double bottom = std::min(box->y, drawn.y);
            box = engine::Rect(left, bottom, std::max(box->right(), drawn.right()) - left,
                               std::max(box->top(), drawn.top()) - bottom);
        }
        return box.value_or(engine::Rect{});
    }

    /// Where the spot's mark lies in the view or under what; nothing when it lies clear of all.
    std::optional<std::string> faultOf(const MapEventRef& spot) const {
        const engine::Size view = engine::Director::viewSize();
        const engine::Rect mark = markOf(spot);
        if (mark.width <= 0) return "no mark";
        const std::string where = fmt::format("spot {} at {}", spot->index, testing::PrintToString(mark));
        if (mark.x < 0 || mark.y < 0 || mark.right() > view.width || mark.top() > view.height) {
            return where + " cut by the view's edge";
        }
        for (const auto& [name, box] : hudParts()) {
            const engine::Rect common = mark.intersection(box);
            if (common.width > 0 && common.height > 0) return where + " under " + name;
        }
        return std::nullopt;
    }

    void everySpotComesClear(int stage) {
        enterStage(stage, 30);
        shot(fmt::format("td_spots_{}_{}", stage, suffix()));
        const engine::Size view = engine::Director::viewSize();
        const engine::Vec2 middle{view.width / 2, view.height / 2};
        const MapPoint opening{Map::current->x, Map::current->y};
        for (const MapEventRef& spot : spots()) {
            // From the view that the stage opens on.
            Map::current->scrollTo(opening.x, opening.y, true);
            settle();
            // Straight up or down to the middle's height, which no part of the HUD reaches, where the spot's mark
            // stood inside the view's width.
            if (const engine::Rect mark = markOf(spot); mark.x >= 0 && mark.right() <= view.width) {
                const double height = Map::current->mapToScreen(MapEventManager::getEventCenter(spot)).y;
                drag(middle, middle + engine::Vec2{0, middle.y - height}, 0.6);
                frames(kGlideFrames);
                EXPECT_EQ(faultOf(spot), std::nullopt) << "brought straight to the middle's height";
                shot(fmt::format("td_spot_{}_{}_{}", stage, spot->index, suffix()));
            }
            const engine::Vec2 at = Map::current->mapToScreen(MapEventManager::getEventCenter(spot));
            drag(middle, middle + (middle - at), 0.6);
            frames(kGlideFrames);
            EXPECT_EQ(faultOf(spot), std::nullopt) << "brought toward the middle";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, DefenceJourneySpots,
                         testing::Values(Shape{1136, 640}, Shape{960, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

}

TEST_P(DefenceJourneySpots, EverySpotOfTheWoodComesClearOfTheHud) {
    everySpotComesClear(kWoodStage);
}

TEST_P(DefenceJourneySpots, EverySpotOfTheFordsComesClearOfTheHud) {
    everySpotComesClear(kFordStage);
}

TEST_P(DefenceJourneySpots, EverySpotOfTheCryptComesClearOfTheHud) {
    everySpotComesClear(kCryptStage);
}
