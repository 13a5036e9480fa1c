#include "driver/run_fixture.h"
#include "model/dungeon/info_dungeon.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "proto/guide.h"
#include "runtime/global.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "ui/ui_manager.h"
#include "view/guide/hint_manager.h"
#include "world/battle/war_machine.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_hint.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"

namespace {

/// A newcomer, who only ever touches the screen.
class FirstHourJourney : public RunFixture {
protected:
    FirstHourJourney() { skipsTutorial = false; }

    /// As one who has finished that step, and hired so many.
    void arrive(int lastStep = 0, int heroes = 0) {
        account().state<proto::guideInfo>().guide_id = lastStep;
        for (int i = 0; i < heroes; ++i) standin::addHero(account(), standin::rollHero(account(), 1));
        logIn();
        InfoDungeon::enterCamp();
        ASSERT_TRUE(reachesScene("DungeonScene"));
    }

    void await(const std::string& what, const std::function<bool()>& condition) {
        if (waitUntil(condition, 15)) return;
        shot("first_hour_stuck_before_" + what);
        fail("no {} at step {}, hint {}", what, InfoGuide::getID(), HintManager::getHintID().value_or("none"));
    }

    void awaitHint(const std::string& id) {
        await(id, [&] { return HintManager::getHintID() == id; });
        wait(0.6);
        await("text", [] { return POP_hint::isOver; });
        picture(id);
    }

    void picture(const std::string& name) {
        if (isPictured_) shot("first_hour_" + name + pictureSuffix_);
    }

    void read(const std::string& id) {
        awaitHint(id);
        tap(kBlankSpot);
    }

    void follow(const std::string& id, const std::string& path) {
        awaitHint(id);
        tap(path);
    }

    void hireTheWarrior() {
        follow("guide_1020_1", "frame_tavern.flag_list[1].bg");
        follow("guide_1020_2", "frame_tavern_preview.bt_hire");
        read("guide_1020_3");
    }

    void hire(int offer) {
        settle();
        tap(fmt::format("frame_tavern.flag_list[{}].bg", offer));
        settle();
        tap("frame_tavern_preview.bt_hire");
        settle();
    }

    /// Taps the farthest arrow in the middle of the screen, until the path has led to a hint.
    void followTheArrows() {
        await("path", GuideManager::isGuideMove);
        wait(0.5);
        picture("arrows");
        for (int taps = 0; taps < 30 && !HintManager::opening(); ++taps) {
            std::optional<engine::Vec2> best;
            ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
                const auto mark = refOf(&clip).as<Unit>();
                if (!mark || mark->isCleanedUp() || !mark->tile || mark->tile == Player::current->tile) return;
                const auto effects = mark->attachedEffects();
                if (std::ranges::none_of(effects,
                                         [](const auto& effect) { return effect->modelName.starts_with("guide_"); }))
                    return;
                const engine::Vec2 point = Map::current->mapToScreen(mark->position());
                if (kOpenGround.contains(point) && !best) best = point;
            });
            if (best) tap(*best);
            wait(0.7);
        }
    }

    /// Taps the ground on the way to the nearest pack, as far as the open middle of the screen reaches, until a battle
    /// begins; then waits for its end.
    void fightTheNearestPack() {
        const auto packs = MapEventManager::getEventByTagArray("monster");
        ASSERT_FALSE(packs.empty());
        const auto distance = [](const MapEventRef& pack) {
            return Player::current->getRange(MapEventManager::getEventCenter(pack));
        };
        const MapEventRef pack = *std::ranges::min_element(packs, {}, distance);
        for (int taps = 0; taps < 60 && !WarMachine::on; ++taps) {
            const auto group = Monster::getGroup(pack->monsterGroupID.value_or(kNonGrouped));
            const MapPoint goal = group.empty() ? MapEventManager::getEventCenter(pack) : group.front()->position();
            const engine::Vec2 player = Map::current->mapToScreen(Player::current->position());
            const engine::Vec2 target = Map::current->mapToScreen(goal);
            const engine::Vec2 way = target - player;
            const double reach = std::min(1.0, kLongestTap / std::max(1.0, std::hypot(way.x, way.y)));
            tap(player + way * reach);
            wait(0.8);
        }
        ASSERT_TRUE(WarMachine::on) << "no battle began on the way to the pack";
        winBattle();
    }

    static constexpr double kLongestTap = 220;
    static constexpr engine::Vec2 kBlankSpot{400, 420};
    static constexpr engine::Rect kOpenGround{250, 130, 600, 400};
    bool isPictured_ = false;
    std::string pictureSuffix_;
};

/// The whole road, once in each language.
class FirstHourJourneyInBothLanguages : public FirstHourJourney, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(, FirstHourJourneyInBothLanguages, testing::Values("cn", "en"));

}

TEST_P(FirstHourJourneyInBothLanguages, ANewcomerGoesFromTheBrandPageThroughTheTavernIntoTheAbyss) {
    const bool isEnglish = GetParam() == "en";
    isPictured_ = true;
    if (isEnglish) {
        setLanguage("en");
        pictureSuffix_ = "_en";
    }
    config.set("is_sdk_login", true);
    launch();
    await("login screen", [] { return global.loginLoadOver; });
    wait(1);
    picture("brand");
    tap("frame_login.privacy.bt_gou");
    tapOutside();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    wait(2);
    picture("opening");
    for (int taps = 0; taps < 20 && !HintManager::opening(); ++taps) {
        tap(kBlankSpot);
        wait(1);
    }
    for (const char* id : {"guide_1000_1", "guide_1000_2", "guide_1000_3", "guide_1000_4"}) read(id);
    settle();
    tap("frame_nickname.eb_nickname");
    type(isEnglish ? "Ember" : "阿炬");
    tap("frame_nickname.confirm_pb");

    read("guide_1010_1");
    hireTheWarrior();
    hire(2);
    hire(4);
    EXPECT_EQ(InfoHero::countTeam(), 3);
    read("guide_1040_1");
    read("guide_1040_2");
    EXPECT_EQ(topPopUp(), "");

    followTheArrows();
    EXPECT_FALSE(InfoGuide::isFin());
    awaitHint("guide_2010_1");
    tap(ringButton());
    settle();
    tap("frame_abyss.flag_list[1].bg");
    settle();
    picture("descent");
    awaitMap([&] { tap("frame_abyss_prepare.bt_enter"); });
    EXPECT_EQ(InfoDungeon::getAbyssLayer(), 1);
    wait(1);
    picture("first_layer");
    fightTheNearestPack();
    EXPECT_GE(InfoDungeon::getEventTimes("monster").finished, 1);
    wait(1);
    picture("first_win");
    if (isEnglish) EXPECT_TRUE(showsNoChinese());
}

TEST_F(FirstHourJourney, SkippingTheOpeningStillAsksForAName) {
    setLanguage("en");
    arrive();
    wait(2);
    tap("pop_drama.bt_skip");
    settle();
    tapText("OK");
    await("question", [&] { return topPopUp() == "frame_nickname"; });
    settle();
    tap("frame_nickname.eb_nickname");
    type("Ember");
    tap("frame_nickname.confirm_pb");
    awaitHint("guide_1010_1");
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(FirstHourJourney, ALoginBeforeTheFirstHireOpensTheTavernAgain) {
    arrive(1010);
    hireTheWarrior();
    EXPECT_EQ(InfoGuide::getID(), 1020);
}

TEST_F(FirstHourJourney, ALoginWithHalfAPartyLeadsBackToTheTavern) {
    arrive(1020, 2);
    followTheArrows();
    follow("guide_1030_1", "frame_dungeon.nav_tavern.button_1");
    hire(1);
    awaitHint("guide_1040_1");
}

TEST_F(FirstHourJourney, ALoginWithAWholePartyLeadsOnToTheGate) {
    arrive(1030, 3);
    read("guide_1040_1");
    read("guide_1040_2");
    followTheArrows();
    awaitHint("guide_2010_1");
}

TEST_F(FirstHourJourney, ALoginAfterTheNameLeadsToTheTavern) {
    arrive(1000);
    awaitHint("guide_1010_1");
}

TEST_F(FirstHourJourney, ALoginAfterSettingOutLeadsOnToTheGate) {
    arrive(1040, 3);
    followTheArrows();
    awaitHint("guide_2010_1");
}
