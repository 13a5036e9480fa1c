// Cards, sigils, artifacts and support skills, between the models and the stand-in.

#include "driver/game_fixture.h"
#include "model/artifact/info_artifact.h"
#include "model/building/info_building.h"
#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/modao/info_modao.h"
#include "model/sigil/info_sigil.h"
#include "runtime/manager_info.h"
#include "standin/artifact.h"
#include "standin/building.h"
#include "standin/card.h"
#include "standin/drop.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/sigil.h"
#include "view/hero/frame_hero.h"

#include "engine/skeleton.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int kKnight = 100021, kRanger = 100030;
constexpr int kRatCard = 5001, kBatCard = 5003, kWolfCard = 5004;
constexpr int kBossDrop = 1003;
constexpr int kRedSigil = 6001;
constexpr int kHorn = 7001, kFeather = 7002;
constexpr int kGold = 100100, kCrystal = 100300;
constexpr int kInk = 500101, kGoldLeaf = 500102, kStardust = 500103, kSoul = 500104, kCharm = 500105;
constexpr int kShard = 500301, kHeart = 500302;

// Keeps the order of the entries, so the checks on these ids also cover how a list is sorted.
std::vector<std::int64_t> idsOf(const std::vector<rewardInfo>& entries) {
    std::vector<std::int64_t> ids;
    for (const rewardInfo& entry : entries) ids.push_back(entry.recordId());
    return ids;
}

// Gear and heroes are put straight into the server's account, mostly before logIn(), so the client
// first learns of them by loading. Requests are then sent through the models, with their refusals
// gathered for settle() to hand over.
class EquipJourney : public GameFixture {
protected:
    HeroId addKnight() { return standin::addHero(account(), {.base_id = kKnight, .level = 30, .quality = 1}); }
    CardId addCard(int kind) { return standin::addCard(account(), standin::rollCard(account(), kind)); }
    SigilId addSigil(int quality = 1) {
        return standin::addSigil(account(), standin::rollSigil(account(), kRedSigil, quality, 5));
    }

    /// Waits for the replies, and returns the refusals among them.
    std::vector<std::string> settle() {
        GameFixture::settle();
        // Drops the toasts of this step so that they cannot turn up in a later check. A test that
        // wants to read them calls GameFixture::settle() instead.
        takeToasts();
        // Empties the list as it returns it, so each call reports just the refusals since the one
        // before.
        return std::exchange(refusals_, {});
    }

    OnError refused = [this](const std::string& err) { refusals_.push_back(err); };

private:
    std::vector<std::string> refusals_;
};

TEST_F(EquipJourney, CardsLoadInPagesAndFollowPushes) {
    const CardId first = addCard(kRatCard);
    for (int i = 0; i < 110; ++i) addCard(kRatCard);
    logIn();
    EXPECT_EQ(InfoCard::count().owned, 111);

    std::vector<std::vector<std::string>> changes;
    // Registered after the login, so the loading of the 111 cards is not recorded and only the two
    // pushes below count.
    ManagerInfo::onDataChange(nullptr, InfoCard::kTopic,
                              [&](const DataChange& change) { changes.push_back(change.ids); });
    const CardRef card = InfoCard::getCardInfo(first);
    // The entry for the first card carries no kind, and the card keeps the one it had: a push
    // changes the fields it brings and leaves the others. The entry with kind 0 does not appear
    // among the changed ids.
    push(proto::card_sync{.list = std::vector<proto::cardInfo>{{.id = first, .saved = 0}, {.id = 9001, .base_id = 0}}});
    push(proto::card_sync_remove{.list = std::vector<std::int64_t>{9002}});
    GameFixture::settle();
    EXPECT_EQ(card->base_id, kRatCard);
    EXPECT_THAT(InfoCard::getUnsaved(), ElementsAre(card));
    // One notice for each push. Removing 9002, which the player never had, still gives a notice,
    // but with no ids in it.
    EXPECT_THAT(changes, ElementsAre(ElementsAre(std::to_string(first)), IsEmpty()));
}

TEST_F(EquipJourney, GearOfAnUnknownKindHarmsNothingElse) {
    const HeroId hero = addKnight();
    const SigilId known = addSigil();
    logIn();
    const auto score = InfoHero::getScore(*InfoHero::getHero(hero));

    // Kind 1 stands for gear that the client has no data for. It is pushed as worn by the hero, so
    // the score and the aura list would be the first to suffer from it.
    push(proto::card_sync{.list = std::vector<proto::cardInfo>{{.id = 9001, .base_id = 1, .hero_id = hero, .pos = 1}}});
    push(proto::artifact_sync{.list = std::vector<proto::artifactInfo>{{.id = 9002, .base_id = 1, .hero_id = hero}}});
    push(proto::sigil_sync{.list = std::vector<proto::sigilInfo>{
                               {.id = 9003, .base_id = 1, .hero_id = hero, .equip_pos = 1}, {.id = 9004}}});
    GameFixture::settle();
    EXPECT_EQ(InfoHero::getScore(*InfoHero::getHero(hero)), score);
    EXPECT_THAT(InfoCard::getAuraBuff(hero), IsEmpty());
    // 9003 is left out because a hero wears it. 9004 has nothing but an id, so nobody wears it and
    // it is listed in the store.
    EXPECT_THAT(idsOf(InfoSigil::getWareList()), ElementsAre(known, 9004));
}

TEST_F(EquipJourney, ACardIsWornByTheRightClass) {
    const HeroId hero = addKnight();
    const CardId rat = addCard(kRatCard), bat = addCard(kBatCard), wolf = addCard(kWolfCard);
    logIn();
    const auto bare = InfoHero::getScore(*InfoHero::getHero(hero));

    // Both requests aim at slot 1, and exactly one is refused for the hero's class. The accepted
    // one accounts for the higher score.
    InfoCard::cardon(bat, hero, 1, {}, refused);
    InfoCard::cardon(rat, hero, 1, {}, refused);
    EXPECT_THAT(settle(), ElementsAre("card_wrong_class"));
    EXPECT_GT(InfoHero::getScore(*InfoHero::getHero(hero)), bare);
    EXPECT_THAT(idsOf(InfoCard::getAllList()), ElementsAre(rat, bat, wolf));

    // Slot 1 is already taken, so the wolf displaces the card in it, which is why the store then
    // holds both others.
    InfoCard::cardon(wolf, hero, 1);
    settle();
    EXPECT_THAT(idsOf(InfoCard::getWareList()), ElementsAre(bat, rat));
    EXPECT_THAT(InfoCard::getAuraBuff(hero), ElementsAre(InfoCard::Aura{50041, 1, 300}));
    EXPECT_THAT(InfoCard::getCardBuff({.base_id = kBatCard, .star = 5}), ElementsAre(50032));

    InfoCard::cardoff(wolf, {});
    settle();
    // Back at the bare score, which shows that the displaced card did not return to the slot and
    // that no bonus was left behind.
    EXPECT_EQ(InfoHero::getScore(*InfoHero::getHero(hero)), bare);
}

TEST_F(EquipJourney, ACardTakesEveryUpgradePath) {
    const CardId id = addCard(kRatCard), twin = addCard(kRatCard), fresh = addCard(kRatCard);
    standin::grant(account(), {{kGold, 200}, {kInk, 11}, {kGoldLeaf, 2}, {kStardust, 1}, {kSoul, 1}, {kCharm, 2}});
    logIn();
    const CardRef card = InfoCard::getCardInfo(id);
    EXPECT_EQ(InfoCard::getExpAdded(*card, 100), (InfoCard::Experience{3, 40, 60, false}));
    EXPECT_EQ(InfoCard::getExpAdded(*card, 5000), (InfoCard::Experience{10, 0, 180, true}));

    // Asks for 12 ink with 11 held. The request fails as a whole: the twin offered with it
    // survives and the level stays at 1.
    InfoCard::levelup(id, {{.id = twin}}, {{.base_id = kInk, .num = 12}}, {}, refused);
    EXPECT_EQ(settle().size(), 1);
    EXPECT_EQ(card->level, 1);
    EXPECT_TRUE(InfoCard::getCardInfo(twin));

    // Copied as plain numbers, because the card reference follows later updates and would only be
    // compared with itself.
    const std::int64_t growth = card->growth[1], limit = card->limit[1];
    InfoCard::levelup(id, {}, {{.base_id = kInk, .num = 11}}, {}, refused);
    InfoCard::limitup(id, {}, refused);
    InfoCard::starup(id, {}, refused);
    InfoCard::growthup(id, {}, kSoul, {}, refused);
    EXPECT_THAT(settle(), IsEmpty());
    EXPECT_EQ(InfoCard::getMaxLevel(*card), 20);
    EXPECT_GT(card->growth[1], growth);

    // lock() toggles. The first call locks the twin, so feeding it is refused with "gear_in_use";
    // the second unlocks it, and the same request then uses it up.
    InfoCard::lock(twin);
    InfoCard::growthup(id, twin, {}, {}, refused);
    InfoCard::lock(twin);
    InfoCard::growthup(id, twin, {}, {}, refused);
    InfoCard::exchange(id, fresh, {}, refused);
    EXPECT_THAT(settle(), ElementsAre("gear_in_use"));
    EXPECT_GT(card->limit[1], limit);
    EXPECT_FALSE(InfoCard::getCardInfo(twin));
    const CardRef heir = InfoCard::getCardInfo(fresh);
    // The exchange hands the raised level, level limit and star to the fresh card, while the old
    // one falls back to level 1.
    EXPECT_THAT((std::array{*heir->level, *heir->level_limit, *heir->star, *card->level}), ElementsAre(10, 2, 2, 1));
    // The grant above matches the upgrade costs exactly, so a changed cost shows up here as a
    // remainder or earlier as a refusal.
    for (const int item : {kInk, kGoldLeaf, kStardust, kSoul, kCharm}) EXPECT_EQ(InfoItem::getNum(item), 0) << item;
}

TEST_F(EquipJourney, SigilsEchoTheirPositionAndLeaveWhenItCloses) {
    const HeroId id = addKnight();
    const SigilId first = addSigil(), second = addSigil();
    logIn();
    const HeroRef hero = InfoHero::getHero(id);
    // Positions count from 1 in requests but from 0 in the board below, so the refused position 3
    // is board[2], the locked one.
    InfoSigil::equipon(first, id, 1, {}, refused);
    InfoSigil::equipon(second, id, 3, {}, refused);
    InfoSigil::equipon(second, id, 2, {}, refused);
    EXPECT_THAT(settle(), ElementsAre("hero_not_ready"));
    EXPECT_TRUE(InfoSigil::checkEcho(*InfoSigil::getInfo(first)));
    EXPECT_FALSE(InfoSigil::checkEcho(*InfoSigil::getInfo(second)));

    // "x" is no colour number, and position 1 still reads as colour 1. The 1 after it recolours
    // position 2, so the second sigil now echoes as well.
    push(proto::hero_sync{.list = std::vector<proto::heroInfo>{{.id = id, .sigil_color = "x,1"}}});
    GameFixture::settle();
    const auto board = InfoSigil::getSigilList(*hero, true).positions;
    ASSERT_EQ(board.size(), 4);
    EXPECT_THAT((std::array{board[0].color, board[1].color}), ElementsAre(1, 1));
    EXPECT_TRUE(board[2].locked && !board[1].locked);
    EXPECT_TRUE(InfoSigil::checkEcho(*InfoSigil::getInfo(second)));

    // Changing the hero's kind and level closes the positions under the worn sigils. They vanish
    // from the hero's list at once, but autoOff() is what sends them to the store, and both are
    // still owned afterwards.
    push(proto::hero_sync{.list = std::vector<proto::heroInfo>{{.id = id, .base_id = kKnight - 1, .level = 5}}});
    GameFixture::settle();
    EXPECT_THAT(InfoSigil::getSigilList(*hero).sigils, IsEmpty());
    InfoSigil::autoOff();
    GameFixture::settle();
    EXPECT_THAT(takeToasts(), ElementsAre("已将未满足装备条件的魔纹卸下至仓库"));
    EXPECT_EQ(InfoSigil::count(true).owned, 2);
}

TEST_F(EquipJourney, FourCommonSigilsFuseIntoABetterOne) {
    const std::vector<SigilId> materials{addSigil(), addSigil(), addSigil(), addSigil()};
    logIn();
    // Naming one sigil twice is refused and costs nothing, as the same sigil serves in the real
    // fusion below.
    InfoSigil::fusion({materials[0], materials[0]}, {}, refused);
    EXPECT_THAT(settle(), ElementsAre("gear_unknown"));

    SigilRef made;
    // The new sigil is looked up as the reply arrives, so the model must know it by then.
    InfoSigil::fusion(materials, [&](const auto& reply) { made = InfoSigil::getInfo(reply.id); });
    settle();
    EXPECT_EQ(made->quality, 2);
    EXPECT_THAT(InfoSigil::getIsnew(), ElementsAre(made));
}

TEST_F(EquipJourney, AnArtifactIsWornRaisedChangedAndDismissed) {
    const HeroId hero = addKnight();
    const ArtifactId horn = standin::addArtifact(account(), kHorn), feather = standin::addArtifact(account(), kFeather);
    standin::grant(account(), {{kGold, 1200}, {kShard, 17}, {kHeart, 2}});
    logIn();
    const ArtifactRef artifact = InfoArtifact::getInfo(horn);

    InfoArtifact::on(feather, hero, {}, refused);
    EXPECT_THAT(settle(), IsEmpty());
    EXPECT_FALSE(InfoArtifact::checkHeroSkill(*InfoArtifact::getArtifactOnHero(hero)));
    // The hero already wears the feather. The horn takes its place, and the feather is back in the
    // store without a separate request.
    InfoArtifact::on(horn, hero, {}, refused);
    InfoArtifact::lvup(horn, {}, refused);
    InfoArtifact::starup(horn, {}, refused);
    InfoArtifact::changeAttr(horn, 2, "atk", {}, refused);
    EXPECT_THAT(settle(), IsEmpty());
    EXPECT_TRUE(InfoArtifact::checkHeroSkill(*artifact));
    EXPECT_THAT(idsOf(InfoArtifact::getWareList()), ElementsAre(feather));
    EXPECT_THAT(InfoArtifact::getAttrs(*artifact),
                ElementsAre(AttrValue{"hp", 140}, AttrValue{"atk", 14}, AttrValue{"atk", 14}));
    EXPECT_EQ(InfoItem::getNum(kShard), 0) << "2 for the level, 15 for a second slot of attack";
    // Stars run in groups of five: the fifth closes group 1, and the sixth is the first of group
    // 2.
    EXPECT_EQ(InfoArtifact::getStar({.base_id = kHorn, .star = 5}), (InfoArtifact::Stars{1, 5, 10}));
    EXPECT_EQ(InfoArtifact::getStar({.base_id = kHorn, .star = 6}), (InfoArtifact::Stars{2, 1, 10}));

    EXPECT_THAT(InfoArtifact::getDismissItems(*artifact), ElementsAre(ItemCount{kShard, 6}, ItemCount{kHeart, 2}));
    // Toggled as with the cards: the dismissal is refused while the horn is locked and goes
    // through after the second call. It also takes the horn off the hero who wears it.
    InfoArtifact::lock(horn);
    InfoArtifact::dismiss(horn, {}, refused);
    InfoArtifact::lock(horn);
    InfoArtifact::dismiss(horn, {}, refused);
    EXPECT_THAT(settle(), ElementsAre("gear_in_use"));
    EXPECT_FALSE(InfoArtifact::getArtifactOnHero(hero));
    EXPECT_EQ(InfoItem::getNum(kShard), 6);
}

TEST_F(EquipJourney, ACopysArtifactIsMarkedForTheCopysOwnSkill) {
    proto::heroInfo knight = standin::rollHero(account(), 1);
    // The rolled hero supplies a complete record, and the merge replaces just the kind and the
    // level.
    proto::merge(knight, proto::heroInfo{.base_id = kKnight, .level = 30});
    const HeroId id = standin::addHero(account(), knight);
    const ArtifactId horn = standin::addArtifact(account(), kHorn);
    logIn();
    InfoArtifact::on(horn, id, {}, refused);
    EXPECT_THAT(settle(), IsEmpty());
    // A separate record with the same id, so changing its kind leaves the player's hero alone. A
    // page that looked the hero up by id would find the knight and show the mark by mistake.
    const auto copy = make<proto::heroInfo>(*InfoHero::getHero(id));
    copy->base_id = kRanger;
    copy->artifact = *InfoArtifact::getInfo(horn);

    const auto marks = [&](const HeroRef& hero) {
        FRAME_hero::openDetail(hero, FRAME_hero::OPEN_TYPE::LOOK);
        settle();
        const auto& parts = find("frame_hero_detail.flag_belt.artifact_slot")->getChildren();
        // Counted while the page is still open, since the reference to the slot's children must
        // not be used once the page has closed. The mark is recognised by being a skeleton among
        // them.
        const auto count = std::ranges::count_if(
            parts, [](const auto& part) { return static_cast<bool>(part.template as<engine::Skeleton>()); });
        tapOutside();
        settle();
        return count;
    };
    EXPECT_GT(marks(InfoHero::getHero(id)), 0) << "the knight's horn serves its whirlwind";
    EXPECT_EQ(marks(copy), 0) << "the ranger that the copy shows has no whirlwind, though the player's hero has";
}

TEST_F(EquipJourney, BossesDropAllThreeKinds) {
    // Repeated 40 times so that each of the three kinds turns up at least once.
    for (int i = 0; i < 40; ++i) standin::grantDrop(account(), kBossDrop, {.level = 12});
    logIn();
    EXPECT_GT(InfoCard::count().owned, 0);
    EXPECT_GT(InfoSigil::count().owned, 0);
    EXPECT_GT(InfoArtifact::count().owned, 0);
    for (const rewardInfo& entry : InfoCard::getShowList()) {
        EXPECT_FALSE(CombatAttr::getCardAttr(*entry.record<proto::cardInfo>()).empty());
    }
}

TEST_F(EquipJourney, TheMageTowerTeachesAndLimitsSupportSkills) {
    using InfoBuilding::TAG::MONO;
    standin::setBuildingLevel(account(), MONO, 1);
    standin::grant(account(), {{kCrystal, 100}, {kGold, 1000}});
    logIn();
    EXPECT_TRUE(InfoModao::enabled());
    EXPECT_TRUE(InfoModao::checkLvupResource(kCrystal));
    EXPECT_EQ(InfoModao::countLvup(), 1);

    const auto crystals = InfoItem::getNum(kCrystal);
    // Both go out before any reply. The first raises the skill to level 2, the second is refused
    // because the building is too low, and only the accepted one costs its 2 crystals.
    InfoModao::skillLvup(1, {}, refused);
    InfoModao::skillLvup(1, {}, refused);
    InfoModao::equipSkill(2, 1, {}, refused);
    EXPECT_THAT(settle(), ElementsAre("modao_building_low", "modao_not_learnt"));
    EXPECT_EQ(InfoModao::getSkillLevel(1).level, 2);
    EXPECT_EQ(InfoItem::getNum(kCrystal), crystals - 2);
    EXPECT_EQ(InfoModao::countLvup(), 0);

    InfoBuilding::levelup(MONO, {}, refused);
    InfoModao::equipSkill(2, 1, {}, refused);
    EXPECT_THAT(settle(), IsEmpty());
    // With the tower raised, skill 2 can be equipped. It takes position 1, and skill 1 is found in
    // position 2 rather than dropped.
    EXPECT_EQ(InfoModao::getSkillByPos(1)->base_id, 2);
    EXPECT_EQ(InfoModao::getPosBySkill(1), 2);
    EXPECT_EQ(InfoModao::getSkills().back().level, 0);
    EXPECT_EQ(InfoModao::countLvup(), 2);
}

}
