#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/item/info_item.h"
#include "model/tavern/info_tavern.h"
#include "rules/run_type.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "standin/building.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"

#include <gmock/gmock.h>

using GameConfig::coin_item;
using testing::ElementsAre;
using testing::Pair;

namespace {

// This and the next constant are recipes for standin::rollHero, not base ids of heroes.
constexpr int kAnyHero = 1;
constexpr int kTorchbearer = 101;
constexpr int kJobBadge = 400101;

class HeroJourneyRoster : public GameFixture {
protected:
    // Fields set in `traits` replace those of the roll. It writes to the server's account, so call
    // it before logIn(), which brings the hero to the client.
    HeroId giveHero(const proto::heroInfo& traits = {}, int recipe = kAnyHero) {
        proto::heroInfo hero = standin::rollHero(account(), recipe);
        proto::merge(hero, traits);
        return standin::addHero(account(), hero);
    }

    // Requests may be sent one after another and answered by a single wait; until then the models
    // hold the old values.
    void awaitReplies() { settle(); }
};

TEST_F(HeroJourneyRoster, ARefusedHireChangesNothingAndAPaidRefreshBringsNewOffers) {
    logIn();
    const auto coins = InfoItem::getNum(coin_item);
    std::string refusal;
    InfoTavern::hire(2, "stale", {}, [&](const std::string& err) { refusal = err; });
    awaitReplies();
    EXPECT_EQ(refusal, "tavern_offer_gone");
    // No hero was given before the login, so a single hired one would show here.
    EXPECT_FALSE(InfoHero::hasHero());
    EXPECT_EQ(InfoItem::getNum(coin_item), coins);

    // This leaves exactly 110 coins. The paid refresh costs 20, so 90 must remain, and the refused
    // early one must cost nothing.
    standin::pay(account(), {{coin_item, coins - 110}});
    InfoTavern::refresh(InfoTavern::RefreshMode::Expired, {}, [&](const std::string& err) { refusal = err; });
    // The hash is copied before the answers arrive, while the first offers are still in place.
    const std::string firstHash = InfoTavern::getHeroData(1)->hash;
    InfoTavern::refresh(InfoTavern::RefreshMode::Paid);
    awaitReplies();
    EXPECT_EQ(refusal, "tavern_early");
    EXPECT_EQ(InfoItem::getNum(coin_item), 90);
    EXPECT_EQ(InfoTavern::getRefreshCount(), 1);
    EXPECT_NE(InfoTavern::getHeroData(1)->hash, firstHash);
}

TEST_F(HeroJourneyRoster, APushChangesOnlyItsFieldsAndAZeroOverwrites) {
    const HeroId id = giveHero({.level = 7});
    logIn();
    const HeroRef held = InfoHero::getHero(id);
    std::vector<std::size_t> changes;
    ManagerInfo::onDataChange(scene().get(), InfoHero::kTopic,
                              [&](const DataChange& change) { changes.push_back(change.ids.size()); });

    // The push names only the id and the place. The level is not set and stays 7, while the 0 is
    // set and counts as a value: it takes the hero off its place.
    push(proto::hero_sync{.list = std::vector<proto::heroInfo>{{.id = id, .pos = 0}}});
    push(proto::hero_sync_remove{.list = std::vector<std::int64_t>{id + 999}});
    awaitReplies();
    EXPECT_EQ(held->pos, 0);
    EXPECT_EQ(held->level, 7);
    // The first change names one hero. The second removes an id that the client does not know, and
    // listeners are still told, with an empty list.
    EXPECT_THAT(changes, ElementsAre(1, 0));
}

TEST_F(HeroJourneyRoster, PositionsAreSwappedClosedUpAndNeverHeldTwice) {
    const HeroId weak = giveHero({.base_id = 100020, .level = 1});
    const HeroId middle = giveHero({.base_id = 100020, .level = 5});
    const HeroId strong = giveHero({.base_id = 100020, .level = 15});
    logIn();
    // The weak hero goes from place 1 to 3, and the strong one that stood there takes place 1 in
    // exchange.
    InfoHero::switchPos(weak, 3);
    awaitReplies();
    EXPECT_THAT(InfoHero::getPosMap(), ElementsAre(Pair(1, strong), Pair(2, middle), Pair(3, weak)));

    // The server's data is now faulty: strong and middle share place 1 and place 2 is empty. After
    // the two calls below, strong keeps 1, middle is off the team and weak moves up from 3 to 2.
    standin::heroOf(account(), middle).pos = 1;
    reload();
    InfoHero::autoOff();
    awaitReplies();
    InfoHero::solidPos();
    awaitReplies();
    EXPECT_THAT(InfoHero::getPosMap(), ElementsAre(Pair(1, strong), Pair(2, weak)));
    // Heroes off the team come last, even though middle's level 5 is above weak's 1.
    EXPECT_EQ(InfoHero::getAll().back()->id, middle);
}

TEST_F(HeroJourneyRoster, ExperienceStopsAtTheCapAndAJobAdvanceOpensTheNextStory) {
    standin::setBuildingLevel(account(), InfoBuilding::TAG::TAVERN, 5);
    const HeroId id = giveHero({}, kTorchbearer);
    standin::grant(account(), {{kJobBadge, 2}});
    logIn();
    const HeroRef hero = InfoHero::getHero(id);
    EXPECT_TRUE(standin::addHeroExp(account(), id, 1'000'000));
    // The reward of the first story is claimed here, so the count of red marks is 0 before the
    // advance and the 1 after it comes from the advance.
    InfoHeroSp::getReward(id, 101);
    awaitReplies();
    EXPECT_EQ(hero->level, 20);
    EXPECT_TRUE(InfoHero::checkExpFull(id));
    EXPECT_TRUE(InfoHeroSp::isStoryOpen(102) && !InfoHeroSp::isStoryOpen(103));
    EXPECT_EQ(InfoHeroSp::countRedotHero(*hero), 0);

    const auto score = InfoHero::getScore(*hero);
    InfoHero::transfer(id, 2);
    awaitReplies();
    EXPECT_EQ(InfoHero::getSkill(*hero), 15002);
    // The level shown starts again at 1 after the advance, though the score is higher than before.
    EXPECT_EQ(InfoHero::getExp(*hero).shownLevel, 1);
    EXPECT_EQ(InfoHeroSp::countRedotHero(*hero), 1);
    EXPECT_GT(InfoHero::getScore(*hero), score);
}

TEST_F(HeroJourneyRoster, AStoryIsEnteredBehindACurtainThatNamesItsPlace) {
    const HeroId id = giveHero({.base_id = 100061}, kTorchbearer);
    // The server already lists story 101 as finished, so entering it has to be refused and 102 is
    // the one that can be entered.
    account().state<proto::heroState>().lines = std::vector<proto::heroSpInfo>{{.base_id = 1, .story_id = 101}};
    logIn();
    std::vector<std::string> refusals;
    InfoHeroSp::enterStory(
        id, 101, [](const auto&) { ADD_FAILURE() << "a finished story is not entered"; },
        [&](const std::string& err) { refusals.push_back(err); });
    std::optional<proto::heroStoryDungeon> entered;
    InfoHeroSp::enterStory(id, 102, [&](const auto& dungeon) { entered = dungeon; });
    // The two answers are awaited directly, not by settle(), so the curtain's title is read as
    // soon as both are there.
    ASSERT_TRUE(waitUntil([&] { return entered.has_value() && !refusals.empty(); }));
    EXPECT_THAT(refusals, ElementsAre("hero_not_ready"));
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->type, RunType::STAGE);
    EXPECT_EQ(entered->dungeon_id, 2);
    EXPECT_EQ(Transition::getTitle().title, "先行者的回忆");
}

TEST_F(HeroJourneyRoster, DustSeasonBranchesFillTheOpenLevelsAndKeepTheChosenOnes) {
    proto::heroInfo traits{.level = 5};
    traits.skill_enc[1] = 2;
    const HeroId id = giveHero(traits);
    logIn();
    const HeroRef hero = InfoHero::getHero(id);
    // Reads the three levels anew from the hero at each call; 0 stands for a level without a
    // choice.
    const auto branches = [&] { return std::vector{*hero->skill_enc[1], *hero->skill_enc[2], *hero->skill_enc[3]}; };
    int refusals = 0;
    InfoHero::dustSelect(id, {1, 1}, {}, [&] { ++refusals; }); // the first level's branch is taken
    InfoHero::dustSelect(id, {2, 3}, {}, [&] { ++refusals; }); // there is no third branch
    awaitReplies();
    EXPECT_EQ(refusals, 2);
    EXPECT_THAT(branches(), ElementsAre(2, 0, 0));

    bool chosen = false;
    // The list covers the levels from the first on and must repeat the branch already held there,
    // 2, before it adds 1 and 2 for the next levels.
    InfoHero::dustSelect(id, {2, 1, 2}, [&] { chosen = true; });
    awaitReplies();
    EXPECT_TRUE(chosen);
    EXPECT_THAT(branches(), ElementsAre(2, 1, 2));
}

TEST_F(HeroJourneyRoster, APeakHeroClimbsChoosesAPerkAndChangesItsLook) {
    const HeroId id = giveHero({.base_id = 100022, .level = 296});
    standin::grant(account(), {{400104, 1}, {coin_item, 100000}});
    logIn();
    const HeroRef hero = InfoHero::getHero(id);
    // The order of the calls matters: this choice comes before the climb and is refused, while the
    // one after peakUp() is accepted. That is why `perks` holds just "1".
    InfoHero::perkSelect(id, 2); // too early
    InfoHero::peakUp(id);
    InfoHero::perkSelect(id, 1);
    InfoHero::setAvatarHide(id, 7);
    InfoHero::setAutoSkill(id, true);
    awaitReplies();
    EXPECT_TRUE(InfoHero::isPeak(*hero));
    EXPECT_EQ(hero->perks, "1");
    EXPECT_THAT(InfoHero::getAvatarHideMap(*hero), ElementsAre(7));
    EXPECT_EQ(hero->auto_skill, 1);
}

TEST_F(HeroJourneyRoster, HeroesGrantedBehindTheDropLockArePresentedInTurnOnceItOpens) {
    const std::vector<std::string> names{"Ada", "Bram", "Cleo"};
    std::vector<HeroId> ids;
    for (const std::string& name : names) ids.push_back(giveHero({.name = name}));
    logIn();

    InfoHero::setHeroDropLocked(true);
    // With the lock on, the heroes are queued and nothing is shown.
    for (const HeroId id : ids) InfoHero::onDropRandom({.id = id});
    settle();
    EXPECT_EQ(PopManager::count(), 0);

    InfoHero::setHeroDropLocked(false);
    for (const std::string& name : names) {
        // The next pop-up opens after the one before is closed, so each round waits first. The
        // names must come in the order in which the heroes were dropped.
        settle();
        ASSERT_EQ(topPopUp(), "frame_drop_hero") << name;
        EXPECT_TRUE(showsText(name));
        EXPECT_EQ(PopManager::count(), 1) << "one pop-up at a time";
        tap("frame_drop_hero.bt_close");
    }
    settle();
    EXPECT_EQ(PopManager::count(), 0);

    InfoHero::setHeroDropLocked(true);
    InfoHero::onDropRandom({.id = ids.front()});
    // Clearing while the lock is on empties the queue, so opening the lock afterwards has nothing
    // to present.
    InfoHero::clear();
    InfoHero::setHeroDropLocked(false);
    settle();
    EXPECT_EQ(PopManager::count(), 0) << "a cleared queue shows nothing";
}

}
