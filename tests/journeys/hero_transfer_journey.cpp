// The screens of the veterans' hall.

#include "app/my_app.h"
#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "proto/hero.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "view/hero/frame_hero_transfer.h"
#include "view/hero/list_skill_reborn.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

constexpr int kHall = 10032, kLayerOfAllButtons = 5, kTavernLevel = 5;
constexpr int kGold = 100100, kBadge = 400101, kReroll = 400102, kSwap = 400103;
// The tests count on neighbouring ids: `enterCamp` takes `warriorJob - kWarrior` as the number of
// job levels gained, so kMarshal gives 100022 - 100020 = 2. The ids after kTorchbearer and kRanger
// are reached the same way, by adding to the constant.
constexpr int kWarrior = 100020, kKnight = 100021, kMarshal = 100022, kRanger = 100030, kTorchbearer = 100060;
// The values are the numbers of the ring's buttons, which `open` formats into the tapped path:
// kWash is 3 and taps `button_3`. Reordering the names would open other screens.
enum Door { kAdvance = 1, kReset, kWash, kExchange };

class HeroJourneyTransfer : public GameFixture {
protected:
    /// The team is the warrior, a ranger, and a special hero without a personality.
    void enterCamp(int warriorJob, int warriorLevel) {
        hireParty();
        standin::reachLayer(account(), kLayerOfAllButtons, kLayerOfAllButtons);
        standin::setBuildingLevel(account(), InfoBuilding::TAG::VETERAN, 1);
        standin::setBuildingLevel(account(), InfoBuilding::TAG::TAVERN, kTavernLevel);
        standin::grant(account(), {{kGold, 9000}, {kBadge, 20}, {kReroll, 30}, {kSwap, 9}});
        const auto team = standin::teamOf(account());
        warrior = team[0].id;
        ranger = team[1].id;
        proto::heroInfo& hero = standin::heroOf(account(), warrior);
        hero.base_id = warriorJob;
        hero.level = warriorLevel;
        hero.quality = 3;
        // A promoted warrior needs a branch for each job level behind him. For kMarshal the loop
        // sets levels 1 and 2 to branch 1; for kWarrior the difference is 0 and nothing is set.
        for (int level = 1; level <= warriorJob - kWarrior; ++level) hero.skill_enc[level] = 1;
        standin::heroOf(account(), team[2].id).base_id = kTorchbearer;
        standin::heroOf(account(), team[2].id).affix = 0;
        // The account is complete before the client enters the camp. Tests that edit a hero after
        // this point hand the change over with `standin::pushHero`.
        standInCamp();
    }

    void open(Door door) {
        walkUpTo(kHall);
        // The hall's ring, which stays open under the screens, may slide the map so that it stands clear of the HUD;
        // the screens must give back only their own offsets.
        ringShift = Map::current->positionOffset.x;
        tap(fmt::format("frame_dungeon.nav_veteran.button_{}", static_cast<int>(door)));
        settle();
        // Toasts that came up on the way are dropped here, because the tests compare the complete
        // list of toasts after their next step.
        takeToasts();
    }

    /// The row of a list of job levels, each with its two branches.
    std::string levelRow(const std::string& list, int jobLevel) {
        return rowWhere<BranchRow>(list, [jobLevel](const BranchRow& row) { return row.level == jobLevel; });
    }

    /// Sees the hero on the stage through the toast that the effect brings, pictured as `shotName` if there is one,
    /// and waits until the screen is back.
    void expectCelebration(const std::string& name, const std::string& toast, const std::string& shotName = {}) {
        std::vector<std::string> toasts;
        // The predicate stores what it takes, since a toast that has been taken is not returned
        // again by a later call. A failed assertion here leaves this helper but not the test that
        // called it.
        ASSERT_TRUE(waitUntil([&] { return !(toasts = takeToasts()).empty(); })) << "no celebration";
        if (!shotName.empty()) shot(shotName);
        EXPECT_TRUE(isShown(name + ".big_mask"));
        EXPECT_THAT(toasts, ElementsAre(toast));
        EXPECT_TRUE(waitUntil([&] { return !isShown(name + ".big_mask"); })) << "the celebration does not end";
        settle();
        // The screen gives way to the stage while the effect runs, so it must be fully opaque
        // again and not merely present.
        EXPECT_EQ(screen(name)->getOpacity(), 255);
    }

    void leave() {
        pressKey(engine::Key::Back);
        settle();
        EXPECT_EQ(topPopUp(), "");
        // The ring is still open after the screen closes, so the map is compared with the offset
        // that `open` noted, not with zero.
        EXPECT_EQ(Map::current->positionOffset.x, ringShift);
    }

    HeroId torchbearer() { return standin::teamOf(account())[2].id; }

    HeroId warrior = 0;
    HeroId ranger = 0;
    double ringShift = 0;
};

// Follows one warrior through two screens. Confirming without a branch brings only a toast; branch
// 2 makes him a knight, and the later retraining in English turns the same job level from branch 2
// to branch 1.
TEST_F(HeroJourneyTransfer, AHeroAdvancesWithTheChosenBranchAndRetrainsIt) {
    const std::string side = "frame_hero_transfer.flag_side";
    enterCamp(kWarrior, 20);
    open(kAdvance);
    tap(side + ".confirm_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("选择一个转职方向"));
    tap(side + ".flag_desc_2");
    settle();
    shot("town_hall_advance");
    tap(side + ".confirm_pb");
    expectCelebration("frame_hero_transfer", "转职成功", "town_hall_stage");
    EXPECT_EQ(InfoHero::getHero(warrior)->base_id, kKnight);
    EXPECT_EQ(InfoHero::getBranch(*InfoHero::getHero(warrior), 1), 2);

    tap(rowOfHero("frame_hero_transfer.flag_list", torchbearer()) + ".bg");
    settle();
    EXPECT_TRUE(showsText("已持有转职凭证"));
    EXPECT_TRUE(isShown(side + ".enc_select_1"));
    EXPECT_FALSE(isShown(side + ".skill_bg_2"));
    leave();

    setLanguage("en");
    // As the settings' change of language does: the camp is built again, the party's name plate with it.
    MyApp::resetScene();
    ASSERT_TRUE(reachesScene("DungeonScene"));
    settle();
    open(kReset);
    // The branch in force is still 2 here, so confirming straight away changes nothing and must
    // answer with the toast. The tap on branch 1 below is what makes the second confirmation
    // count.
    tap(side + ".confirm_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("The skill has not changed"));
    tap(levelRow(side + ".flag_enc_list", 1) + ".flag_desc_1");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("town_hall_reset");
    tap(side + ".confirm_pb");
    expectCelebration("frame_hero_transfer", "Skill retrained!");
    EXPECT_EQ(InfoHero::getBranch(*InfoHero::getHero(warrior), 1), 1);
    tap(rowOfHero("frame_hero_transfer.flag_list", ranger) + ".bg");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("Needs at least one promotion"));
    EXPECT_FALSE(isShown(side + ".confirm_pb"));
    leave();
}

TEST_F(HeroJourneyTransfer, AJobThatNamesAPermitIsLeftOnlyWithOne) {
    const std::string side = "frame_hero_transfer.flag_side";
    enterCamp(kWarrior, 20);
    standin::heroOf(account(), torchbearer()).level = 20;
    standin::pushHero(account(), standin::heroOf(account(), torchbearer()));
    // Takes back the 20 badges that `enterCamp` granted, so the first attempt fails for want of a
    // permit while the level, raised to 20 above, is no obstacle. Two badges granted later let the
    // same button succeed.
    standin::pay(account(), {{kBadge, 20}});
    open(kAdvance);
    tap(rowOfHero("frame_hero_transfer.flag_list", torchbearer()) + ".bg");
    settle();
    tap(side + ".confirm_pb");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("没有转职凭证"));
    EXPECT_EQ(InfoHero::getHero(torchbearer())->base_id, kTorchbearer);

    standin::grant(account(), {{kBadge, 2}});
    tap(side + ".confirm_pb");
    expectCelebration("frame_hero_transfer", "转职成功");
    EXPECT_EQ(InfoHero::getHero(torchbearer())->base_id, kTorchbearer + 1);
}

TEST_F(HeroJourneyTransfer, ACelebrationWithoutAStageThatIsCutShortLeavesNoLock) {
    setLanguage("en");
    enterCamp(kKnight, 50);
    const MapEventRef stage = MapEventManager::getEventByTagOne("hero_transfer");
    ASSERT_TRUE(stage);
    // With the tag renamed, a lookup of "hero_transfer" no longer finds this event, so the
    // celebration has to run without its stage. This must follow `enterCamp`, as the event belongs
    // to the loaded map.
    stage->tag = "gone";
    open(kAdvance);
    EXPECT_TRUE(showsNoChinese());
    shot("town_hall_advance_en");
    tap("frame_hero_transfer.flag_side.flag_desc_1");
    tap("frame_hero_transfer.flag_side.confirm_pb");
    settle();
    ASSERT_TRUE(isShown("frame_hero_transfer.big_mask"));
    // The promotion is already in the client's data while the mask is still up, so closing the
    // screen next cuts short the show and not the promotion.
    EXPECT_EQ(FRAME_hero_transfer::getHeroReady().back()->base_id, kMarshal);
    screen("frame_hero_transfer").as<UI_base>()->closeSelf();
    // Past the three seconds that the celebration counts, whose steps must find nothing left to do.
    wait(4);
    EXPECT_EQ(Map::current->positionOffset.x, ringShift);
    EXPECT_EQ(Player::current->opacity, 255);
    EXPECT_FALSE(Player::current->isGoDirectionLocked());
}

TEST_F(HeroJourneyTransfer, ARerollIsOnlyAPreviewUntilItIsKept) {
    const std::string side = "frame_hero_wash.flag_side";
    enterCamp(kWarrior, 20);
    proto::heroInfo& hero = standin::heroOf(account(), warrior);
    // Zero seeds make the outcome readable: they must still be 0 while the reroll is a preview,
    // and the hp seed must be above 0 once it is kept.
    hero.hp_seed = hero.atk_seed = hero.def_seed = 0;
    standin::pushHero(account(), hero);
    setLanguage("en");
    open(kWash);
    shot("town_hall_wash");
    tap(side + ".wash_pb");
    settle();
    shot("town_hall_wash_preview");
    EXPECT_EQ(InfoHero::getHero(warrior)->hp_seed, 0);

    tap("frame_hero_wash.close_pb");
    settle();
    EXPECT_TRUE(showsText("Give it up and leave?"));
    tap("pop_notice.cancel_pb_1");
    settle();
    // The first save is refused and must leave the preview with its save button, so that the same
    // tap works the second time. The refusal's toast is then dropped, because `expectCelebration`
    // accepts exactly one toast.
    refuseNext<proto::hero_wash_confirm>("hero_unknown");
    tap(side + ".save_pb");
    settle();
    EXPECT_TRUE(isShown(side + ".save_pb"));
    takeToasts();

    tap(side + ".save_pb");
    expectCelebration("frame_hero_wash", "Growth rerolled!");
    EXPECT_GT(InfoHero::getHero(warrior)->hp_seed, 0);
    EXPECT_TRUE(isShown(side + ".wash_pb"));
}

TEST_F(HeroJourneyTransfer, ALateRerollFindsTheScreenGoneAndADoubleTapPaysOnce) {
    enterCamp(kWarrior, 20);
    open(kWash);
    const auto rerolls = InfoItem::getNum(kReroll);
    forgetRequests();
    // No `settle()` stands between the two taps, so the screen closes before the reroll's answer
    // has been handled.
    screen("frame_hero_wash.flag_side")->component("wash_pb")->forceTap();
    screen("frame_hero_wash")->component("close_pb")->forceTap();
    EXPECT_EQ(topPopUp(), "") << "nothing was held yet";
    settle();
    EXPECT_EQ(requests<proto::hero_wash_preview>().size(), 1u);
    const auto paid = rerolls - InfoItem::getNum(kReroll);
    EXPECT_GT(paid, 0);

    open(kWash);
    const auto reroll = screen("frame_hero_wash.flag_side")->component("wash_pb");
    reroll->forceTap();
    reroll->forceTap();
    settle();
    EXPECT_EQ(requests<proto::hero_wash_preview>().size(), 2u);
    // The price is measured from the first reroll instead of being written down. One late reroll
    // and one double tap make two requests in total, hence twice `paid` and not three times.
    EXPECT_EQ(InfoItem::getNum(kReroll), rerolls - 2 * paid);
}

TEST_F(HeroJourneyTransfer, ASwapPutsTheLowerHeroOnTopAndNeedsABranchForEachGainedJob) {
    const auto pick = [this](int index, HeroId hero) {
        tap(fmt::format("frame_hero_exchange.flag_hero_{}.change_pb", index));
        settle();
        tap(rowOfHero("frame_hero_select.flag_list", hero) + ".bg");
        settle();
    };
    enterCamp(kMarshal, 50);
    open(kExchange);
    shot("town_hall_swap_empty");
    pick(1, warrior);
    pick(2, ranger);
    EXPECT_THAT(takeToasts(), ElementsAre("上侧放置低星冒险者"));
    // The swap would give the ranger two job levels, so two rows want a branch. With level 1 alone
    // chosen the confirmation is refused; after level 2 is chosen too, the request carries {2, 1},
    // in the order of the levels.
    tap(levelRow("frame_hero_exchange.flag_enc_list", 1) + ".flag_desc_2");
    tap("frame_hero_exchange.confirm_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("请选择技能分支"));
    tap(levelRow("frame_hero_exchange.flag_enc_list", 2) + ".flag_desc_1");
    settle();
    shot("town_hall_swap");

    tap("frame_hero_exchange.confirm_pb");
    expectCelebration("frame_hero_exchange", "等级置换成功");
    EXPECT_THAT(*requests<proto::hero_exchange>().at(0).enc_list, ElementsAre(2, 1));
    EXPECT_EQ(InfoHero::getHero(ranger)->base_id, kRanger + 2);
    EXPECT_EQ(InfoHero::getHero(ranger)->level, 50);
    EXPECT_EQ(InfoHero::getHero(warrior)->level, 1);
    EXPECT_TRUE(isShown("frame_hero_exchange.disable_bg"));
}

}
