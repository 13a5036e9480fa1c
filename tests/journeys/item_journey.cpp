#include "driver/game_fixture.h"
#include "model/armory/info_armory.h"
#include "model/bag/info_bag.h"
#include "model/building/info_building.h"
#include "model/consume/info_consume.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/forge/info_forge.h"
#include "model/hero/info_hero.h"
#include "model/illusion/info_illusion.h"
#include "model/item/info_item.h"
#include "model/item/info_item_limit.h"
#include "model/item/info_item_shop.h"
#include "model/quick_slots/info_quick_slots.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/drop.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "ui/ui_base.h"
#include "ui/ui_component.h"
#include "view/bag/list_bag.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// Ids one apart are grades of the same thing: the tests expect `kRuby + 1` from one upgrade and
// `kRuby + 2` from nine rubies merged by threes, and `kPotion + 1` from three potions.
constexpr int kGold = 100100, kDiamonds = 100200, kTimber = 100700, kPotion = 300101, kFeather = 300201;
constexpr int kFood = 300401, kWhetstone = 410001, kDust = 410101, kSeal = 410102, kEssence = 410103;
constexpr int kRuby = 430011, kEmerald = 430021, kRuneA = 310001, kRuneB = 310002, kRuneC = 310003;
constexpr int kSword = 211001, kKnightSword = 211002, kSuitSword = 211004, kBow = 212001, kJerkin = 220001;
constexpr int kRobe = 260001, kWarrior = 100020;

/// The account starts with no equipment, and with only the items that a test gives it.
class ItemJourney : public GameFixture {
protected:
    // Emptied after the base set-up, so nothing that it granted is left, and before any test logs
    // in, so the client never loads it. The bag and the quick slots are not emptied here; a test
    // that counts on their content sets them itself.
    void SetUp() override {
        GameFixture::SetUp();
        account().state<proto::equipState>() = {};
        account().state<proto::itemState>() = {};
    }

    // The hero is rolled from the first row of the table and only then turned into the warrior, so
    // the base id is fixed while everything else stays as rolled. Call it before `logIn()` to have
    // the hero loaded.
    HeroId addWarrior() {
        proto::heroInfo hero = standin::rollHero(account(), CsvParser::getCsvList("random_hero").front().id());
        hero.base_id = kWarrior;
        return standin::addHero(account(), hero);
    }

    /// A plain piece of level 1, with the fields of `more`.
    EquipId addPiece(int baseID, const proto::equipInfo& more = {}) {
        // The fields are merged before the piece is granted, so it enters the account already
        // worn, locked or with its affixes. The id to use is the one that the grant returns.
        proto::equipInfo piece = standin::rollEquip(account(), baseID);
        proto::merge(piece, more);
        return standin::grantEquip(account(), piece).equip_id;
    }

    void give(const std::vector<ItemCount>& items) { standin::grant(account(), items); }
    // `index` counts from 1, unlike the lists of the client: what lies at `bag_index` 2 is
    // `InfoBag::getList().at(1)`.
    static proto::bagInfo stack(int index, int item, int num) { return {index, DropType::ITEM, item, num}; }

    // Several calls may share one wait, as long as nothing in between reads what an earlier one
    // changed.
    void answered() { settle(); }
    // The handler keeps a pointer to the fixture and adds to `refusals` in the order in which the
    // errors come. A call made without it leaves no trace there when it is refused.
    OnError noteRefusal() {
        return [this](const std::string& err) { refusals.push_back(err); };
    }

    // Items are told by their base id and everything else by its record id, so that one matcher
    // can check the order of a list that mixes gear and items, such as a sword followed by
    // whetstones.
    template <class Entries>
    static std::vector<std::int64_t> idsOf(const Entries& entries) {
        std::vector<std::int64_t> ids;
        for (const rewardInfo& entry : entries)
            ids.push_back(entry.type == DropType::ITEM ? entry.baseId() : entry.recordId());
        return ids;
    }

    // Never emptied during a test, so a check near its end states every refusal noted since its
    // start.
    std::vector<std::string> refusals;
};

/// Loot lies on the ground at one scale for all its pictures: gold, which falls after nearly every fight, is drawn no
/// larger than the potion or the food beside it.
TEST_F(ItemJourney, GoldOnTheGroundIsNoLargerThanAPotionOrFood) {
    logIn();
    // `value()` makes the test fail for an item without a picture, instead of comparing sizes that
    // do not exist.
    const auto art = [](int item) { return IconManager::getImageRect(IconManager::getItemIcon(item)).value(); };
    for (const int other : {kPotion, kFood}) EXPECT_LE(art(kGold).h, art(other).h) << other;
}

TEST_F(ItemJourney, LoginLoadsEveryPageAndPushesMergeFieldByField) {
    give({{kGold, 500}});
    EquipId last = 0;
    // The count of 101 below holds only if every page of the list has been taken in. `last` keeps
    // the id of the final piece, which the pushes then change.
    for (int piece = 0; piece < 101; ++piece) last = addPiece(kSword, {.locked = 1, .enhance_level = 3});
    standin::setBag(account(), {stack(2, kPotion, 4)});
    // Only entry 7 gets a time, a day ahead of the server's clock; entry 8 has none and so counts
    // as due for a refresh.
    standin::setShopRefreshTime(account(), InfoItemShop::TYPE::SHOP, 7, server().now() + 86400);
    logIn();
    EXPECT_EQ(InfoEquip::count().owned, 101);
    EXPECT_EQ(InfoItem::getNum(kGold), 500);
    EXPECT_EQ(InfoBag::getItemNum(kPotion), 4);
    EXPECT_TRUE(InfoItemShop::getRefreshTime(InfoItemShop::TYPE::SHOP, 7).has_value());
    EXPECT_TRUE(InfoItemShop::checkRefreshTime(InfoItemShop::TYPE::SHOP, 8));

    // Taken before the pushes on purpose: reading the new lock through this same reference shows
    // that a push changes the loaded piece in place and does not put another in its stead.
    const EquipRef held = InfoEquip::getInfo(last);
    // Each push sets only some fields. Those left out must keep their values, so the enhancement
    // stays at 3 and the gold at 500.
    push(proto::equip_sync{.list = std::vector<proto::equipInfo>{{.id = last, .locked = 0}}});
    push(proto::item_sync{.list = std::vector<proto::itemInfo>{{.base_id = kGold, .growth = 3}}});
    push(proto::bag_sync{
        {.list = std::vector<proto::bagInfo>{{.bag_index = 2, .type = DropType::EQUIP, .equip_id = last}}}});
    answered();
    EXPECT_EQ(held->locked, 0);
    EXPECT_EQ(held->enhance_level, 3);
    EXPECT_EQ(InfoItem::getNum(kGold), 500);
    // A bag slot is not merged like the others: slot 2 held 4 potions and now holds a sword, and a
    // count left over from the potions would be wrong for it.
    EXPECT_FALSE(InfoBag::getBagInfo(2)->item_num.has());
    EXPECT_EQ(InfoBag::getList().at(1).equip(), held);
}

TEST_F(ItemJourney, BadPushesHarmNothingElse) {
    // This comes ahead of the login, when there is no loaded bag to change, and must neither fail
    // nor make quick slots appear.
    InfoBag::sync({{.list = std::vector{stack(1, kPotion, 1)}}});
    EXPECT_THAT(InfoQuickSlots::getFreePosList(), IsEmpty()) << "nothing is loaded yet";
    const EquipId sword = addPiece(kSword);
    logIn();

    // Three entries that cannot become a piece stand before a good one: base id 0, base id 999,
    // and a change to an id that the client does not hold. The good one must still take effect, so
    // a bad entry may not end the loop.
    InfoEquip::sync({.list = std::vector<proto::equipInfo>{
                         {901, 0}, {902, 999}, {.id = 903, .locked = 1}, {.id = sword, .locked = 1}}});
    InfoEquip::syncRemove({.list = std::vector<std::int64_t>{904}});
    InfoItem::sync({.list = std::vector<proto::itemInfo>{{999, 5}, {kGold, 7}}});
    // Slot 5 names a piece that the client does not hold, so asking below whether that slot is
    // locked must cope with gear that cannot be found.
    InfoBag::sync({{.list = std::vector{stack(3, 999, 1), stack(4, kRuneA, 1),
                                        proto::bagInfo{.bag_index = 5, .type = 1, .equip_id = 905}}}});
    InfoBag::syncRemove({{.list = std::vector<proto::bagInfo>{{9}}}});
    EXPECT_THAT(idsOf(InfoEquip::getWareList()), ElementsAre(sword));
    EXPECT_EQ(InfoEquip::getInfo(sword)->locked, 1);
    EXPECT_THAT(idsOf(InfoItem::getWareList()), ElementsAre(kGold));
    EXPECT_EQ(InfoItem::getNum(999), 0);
    EXPECT_THAT(InfoQuickSlots::getRuneMap(), ElementsAre(kRuneA, 0, 0, 0));
    EXPECT_FALSE(InfoBag::isLocked(5));
    EXPECT_EQ(InfoBag::autoSort(InfoBag::getLayout())->size(), 3U);
}

TEST_F(ItemJourney, ResourcesGrowUpToTheStorageAndCostsNameWhatLacks) {
    give({{kGold, 300}, {kTimber, 10}});
    standin::setGrowth(account(), kTimber, 5);
    logIn();
    const Row storage = InfoBuilding::getBuildingData(InfoBuilding::TAG::STORAGE).current;
    const std::int64_t cap = InfoItem::getGrowthMax(kTimber).value();
    // Growth is per hour and cut to whole units: 10 + 5 x 5400 / 3600 is 17.5, which counts as 17.
    EXPECT_EQ(InfoItem::grownCount(kTimber, {10, 5, 0}, storage, 5400), 17);
    // The growth starts at 9000, later than the moment asked for, and the negative time adds
    // nothing rather than taking away.
    EXPECT_EQ(InfoItem::grownCount(kTimber, {10, 5, 9000}, storage, 0), 10);
    // One below the cap, the 7 grown units are cut to the one that fits. A count already above the
    // cap, as on the next line, stops growing but is not reduced.
    EXPECT_EQ(InfoItem::grownCount(kTimber, {cap - 1, 5, 0}, storage, 5400), cap);
    EXPECT_EQ(InfoItem::grownCount(kTimber, {cap + 9, 5, 0}, storage, 5400), cap + 9);
    // Only the start of the growth is pushed; the 10 timber and the rate of 5 come from the login,
    // which gives the same 17 through the stored item.
    InfoItem::sync({.list = std::vector<proto::itemInfo>{{.base_id = kTimber, .growth_time = server().now() - 5400}}});
    EXPECT_EQ(InfoItem::getNum(kTimber), 17);

    EXPECT_TRUE(InfoItem::checkCost({{kGold, 300}, {kGold, 300}}));
    // Only what lacks is named, by its missing amount: 500 - 300 is 200 gold, the 17 grown timber
    // just cover their cost, and no diamond is held.
    EXPECT_EQ(InfoItem::checkCost({{kGold, 500}, {kTimber, 17}, {kDiamonds, 1}}).lackText, "金币x200,钻石x1");
    // The gold adds up to 5 - 5 = 0, and an item whose sum is zero is left out of the result.
    EXPECT_THAT(DropManager::combineItems({{{kGold, 5}}, {{kGold, -5}, {kDiamonds, 2}}}),
                ElementsAre(ItemCount{kDiamonds, 2}));
}

TEST_F(ItemJourney, WearingEnhancingAndGemsMoveTheScoreAndARefusalNothing) {
    const HeroId hero = addWarrior();
    // The sword has one gem slot, the second sword is there to be used up as material, and the bow
    // is one that the warrior cannot wear.
    const EquipId sword = addPiece(kSword, {.slot = 1}), spare = addPiece(kSword), bow = addPiece(kBow);
    give({{kGold, 200}, {kWhetstone, 20}, {kRuby, 3}, {kEmerald, 1}});
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FORGE, 2);
    logIn();
    std::int64_t score = InfoHero::getScore(*InfoHero::getHero(hero));
    // Each call waits for the answers and then makes the present score the new mark, so it tells
    // of the change since the previous call. Calling it once more in between would swallow a rise.
    const auto scoreHasRisen = [&] {
        answered();
        const std::int64_t now = InfoHero::getScore(*InfoHero::getHero(hero));
        return now > std::exchange(score, now);
    };
    const auto stones = [](int num) { return rewardInfo{DropType::ITEM, ItemCount{kWhetstone, num}}; };
    const rewardInfo spareEntry{DropType::EQUIP, InfoEquip::getInfo(spare)};

    InfoEquip::equipon(sword, hero);
    EXPECT_TRUE(scoreHasRisen());
    InfoEquip::equipon(bow, hero, {}, noteRefusal());
    // The 20 stones are held, but the gold is not: at 15 for the spare sword and 20 for each stone
    // this costs 415 of the 200 held.
    InfoEquip::enhance(sword, {spareEntry, stones(20)}, {}, noteRefusal());
    InfoEquip::gemOn(sword, 1, kEmerald, {}, noteRefusal());
    // One wait covers all three refused calls, and the refusals are then expected in the order of
    // the calls.
    EXPECT_FALSE(scoreHasRisen());
    EXPECT_THAT(refusals, ElementsAre("equip_unfit", "item_short", "equip_gem_unfit"));
    EXPECT_EQ(InfoItem::getNum(kWhetstone), 20);
    EXPECT_THAT(idsOf(InfoEquip::getEnhanceList()), ElementsAre(sword, kWhetstone, testing::_, testing::_));

    InfoEquip::enhance(sword, {spareEntry, stones(6)});
    EXPECT_TRUE(scoreHasRisen());
    // The same prices with 6 stones: 15 + 120 is 135, which leaves 65 gold.
    EXPECT_EQ(InfoItem::getNum(kGold), 200 - 15 - 6 * 20);
    EXPECT_EQ(InfoItem::getNum(kWhetstone), 14);
    EXPECT_FALSE(InfoEquip::getInfo(spare));

    const EquipRef enhanced = InfoEquip::getInfo(sword);
    // Outside a window the two ways of asking give different scores, which is what gives the check
    // inside the window its meaning.
    EXPECT_LT(InfoEquip::getScore(*enhanced, true), InfoEquip::getScore(*enhanced));
    {
        // While this object lives, a score worked out once is given again, even when asked for
        // with the other argument. The braces end its life before the gems change the sword.
        const InfoEquip::ScoreWindow window;
        const std::int64_t first = InfoEquip::getScore(*enhanced);
        EXPECT_EQ(InfoEquip::getScore(*enhanced, true), first) << "it is not worked out again";
    }

    // The three rubies are followed to the end: one goes into the slot, the upgrade takes the
    // other two, and taking the gem off returns a single `kRuby + 1`.
    InfoEquip::gemOn(sword, 1, kRuby);
    EXPECT_TRUE(scoreHasRisen());
    InfoEquip::gemUpgrade(sword, 1);
    EXPECT_TRUE(scoreHasRisen());
    InfoEquip::gemOff(sword, 1);
    // The second argument is the bag slot where the sword is to land.
    InfoEquip::equipoff(sword, 3);
    answered();
    EXPECT_EQ(InfoItem::getNum(kRuby), 0);
    EXPECT_EQ(InfoItem::getNum(kRuby + 1), 1);
    EXPECT_FALSE(InfoEquip::getEquipOnHero(hero, 1));
    EXPECT_EQ(InfoBag::getEquipIndex(sword), 3);
}

TEST_F(ItemJourney, GemsMergeInABatchAsPlanned) {
    give({{kRuby, 10}, {kEmerald, 2}});
    standin::setBuildingLevel(account(), InfoBuilding::TAG::FORGE, 5);
    logIn();
    ASSERT_EQ(InfoItem::getGemComposeList().size(), 1U);
    EXPECT_EQ(InfoItem::getGemComposeList()[0].item, (ItemCount{kRuby, 10}));
    EXPECT_EQ(InfoItem::getGemComposeInWare(), 1);
    // Merging goes up to grade 3 at three for one: 9 of the 10 rubies make 3 of the next grade,
    // which make 1 of `kRuby + 2`. The middle grade is made and used up within the batch, so the
    // plan does not show it, and 2 emeralds are too few to merge.
    const auto plan = InfoItem::getGemComposeBatch(3);
    ASSERT_EQ(plan.consumed.size() + plan.gained.size(), 2U);
    EXPECT_EQ(plan.consumed.at(0).item(), (ItemCount{kRuby, 9}));
    EXPECT_EQ(plan.gained.at(0).item(), (ItemCount{kRuby + 2, 1}));

    std::vector<proto::serverReward> result;
    // Makes the server turn down the next request of this kind, so the same plan is tried twice:
    // first to see that the success callback stays silent, then for real.
    refuseNext<proto::item_compose_gem>("item_short");
    InfoItem::composeGemBatch(3, plan.consumed, [&](const auto& rewards) { result = rewards; }, noteRefusal());
    answered();
    EXPECT_THAT(refusals, ElementsAre("item_short"));
    EXPECT_THAT(result, IsEmpty());

    InfoItem::composeGemBatch(3, plan.consumed, [&](const auto& rewards) { result = rewards; });
    answered();
    EXPECT_THAT(result, ElementsAre(proto::serverReward{.type = DropType::ITEM, .item_id = kRuby + 2, .item_num = 1}));
    // One ruby left of 10 means that the 9 were paid once and that the refused try took nothing.
    EXPECT_EQ(InfoItem::getNum(kRuby), 1);
}

TEST_F(ItemJourney, ItemsAreEatenMergedSplitAndOpened) {
    const HeroId hero = addWarrior();
    constexpr int kPouch = 440003, kChest = 440002;
    give({{kFood, 3}, {kPotion + 1, 1}, {kPouch, 2}, {kChest, 1}});
    standin::setBag(account(), {stack(1, kPotion, 7)});
    logIn();
    // The extra object must reach the server as it stands, which the check of the recorded
    // request's `params` confirms.
    InfoItem::use(kFood, 2, {}, hero, {}, {}, Value::object({{"count", 3}}));
    // Works on bag slot 1: two merges at three for one take 6 of the 7 potions, leaving 1 and
    // making 2 of the next grade.
    InfoItem::compose(kPotion, 1, 2);
    // No bag slot is named, so the one kept outside the bag is split, and potions then show up in
    // the warehouse list.
    InfoItem::separate(kPotion + 1, {});
    // Gold is not among what this pouch offers, so the request is refused and both pouches remain
    // for the next call, which gains 2 emeralds from each.
    InfoItem::choose(kPouch, {}, kGold, 1, {}, noteRefusal());
    InfoItem::choose(kPouch, {}, kEmerald, 2);
    InfoItem::usedrop(kChest);
    answered();
    EXPECT_EQ(requests<proto::item_use>().at(0).params, R"({"count":3})");
    EXPECT_GT(InfoHero::getHero(hero)->level, 1);
    EXPECT_THAT(InfoBag::getCarryItemList(), ElementsAre(ItemCount{kPotion, 1}, ItemCount{kPotion + 1, 2}));
    EXPECT_THAT(idsOf(InfoItem::getWareList()), ElementsAre(kPotion, kFood, kEmerald));
    EXPECT_EQ(InfoItem::getNum(kEmerald), 4);
    EXPECT_THAT(refusals, ElementsAre("bad_request"));
    EXPECT_GE(InfoEquip::select().at(0)->quality, 2);
    EXPECT_EQ(topPopUp(), "pop_reward");
}

TEST_F(ItemJourney, OnAnEmptyMapOnlyItemsWithoutACandidateCanBeUsed) {
    logIn();
    using enum InfoItem::SelectType;
    // No map has been entered, so there is nobody to aim at. The kind of target is told even for
    // an item that cannot be used, and the food shows that an item aimed at a unit may still be
    // usable here.
    const std::tuple<int, InfoItem::SelectType, bool> cases[] = {
        {kPotion, Unit, false}, {300103, None, false}, {300104, Unit, false}, {kFeather, Unit, false},
        {kFood, Unit, true},    {300301, Place, true}, {kGold, None, false},
    };
    for (const auto& [item, select, usable] : cases) {
        const auto target = InfoItem::getUseTarget(item, 0, 0);
        EXPECT_EQ(std::pair(target.select_type, target.usable), std::pair(select, usable)) << item;
    }
}

/// Supplies that the bag takes in one push after another, before the server has answered for the first, each find a
/// slot of their own: the next push used to ask for the same free slot, and only the last kind stayed.
TEST_F(ItemJourney, SuppliesThatComeOneAfterAnotherEachTakeAQuickSlot) {
    standin::setBag(account(), {});
    logIn();
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 2});
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kFeather, .item_num = 1});
    answered();
    EXPECT_EQ(InfoQuickSlots::findItem(kPotion), 1);
    EXPECT_EQ(InfoQuickSlots::findItem(kFeather), 2);
    // The server's own record is checked as well, since a slot filled only in the client would be
    // lost at the next login.
    EXPECT_EQ(account().state<proto::quickSlotsInfo>().slot[1], kPotion);
    EXPECT_EQ(account().state<proto::quickSlotsInfo>().slot[2], kFeather);
}

TEST_F(ItemJourney, TheBagTidiesItselfAndFillsTheQuickSlots) {
    const EquipId plain = addPiece(kSword), fine = addPiece(kJerkin, {.quality = 2});
    // Gaps, scattered stacks of one kind and gear lying between them give the sorting something to
    // do in every respect.
    standin::setBag(account(), {stack(1, kPotion, 5),
                                stack(2, kPotion, 10),
                                {.bag_index = 4, .type = 1, .equip_id = plain},
                                stack(6, kPotion, 7),
                                {.bag_index = 9, .type = 1, .equip_id = fine},
                                stack(12, kFeather, 5)});
    account().state<proto::quickSlotsInfo>().slot[1] = kFeather;
    give({{kDiamonds, 10}});
    logIn();
    // `value()` relies on there being something to tidy; on a bag already in order `autoSort`
    // returns nothing, as is checked below.
    InfoBag::sort(InfoBag::autoSort(InfoBag::getLayout()).value());
    answered();
    // Gear comes first, the better quality ahead, and then the items.
    EXPECT_THAT(idsOf(InfoBag::getAll()), ElementsAre(fine, plain, kFeather, kPotion, kPotion, kPotion));
    EXPECT_EQ(InfoBag::getBagInfo(3)->item_num, 5) << "a stack above its limit is not split";
    // The 5 + 10 + 7 potions make 22: the last of the three stacks holds 2 and the other two share
    // 20. Potions are then used from that last stack.
    EXPECT_EQ(InfoBag::getBagInfo(6)->item_num, 2);
    EXPECT_EQ(InfoBag::getItemUseIndex(kPotion), 6);
    EXPECT_FALSE(InfoBag::autoSort(InfoBag::getLayout()));

    // The bag already holds this kind, so it takes no quick slot. The new kind on the next line
    // takes slot 2, beside the feather saved in slot 1.
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 1});
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion + 1, .item_num = 1});
    // After the sorting slot 2 holds the plain sword, and removing it from the bag ends the piece
    // itself, not only its place.
    InfoBag::remove(2);
    InfoConsume::bagUnlock();
    answered();
    EXPECT_THAT(InfoQuickSlots::getFreePosList(), ElementsAre(3, 4));
    EXPECT_EQ(InfoQuickSlots::findItem(kPotion + 1), 2);
    EXPECT_FALSE(InfoEquip::getInfo(plain));
    EXPECT_EQ(InfoItem::getNum(kDiamonds), 0);
    // This list counts from 0, so slot 21 has been opened for the 10 diamonds and slot 22 is still
    // closed.
    EXPECT_FALSE(InfoBag::getList(true).at(20).locked);
    EXPECT_TRUE(InfoBag::getList(true).at(21).locked);
}

TEST_F(ItemJourney, RunesAreCarriedAsSavedAndThenInTurn) {
    logIn();
    struct Case {
        std::vector<proto::bagInfo> bag;
        std::vector<int> saved;
        InfoQuickSlots::RuneMap carried;
    };
    // The first case puts the saved rune first and fills up with what the bag has left. In the
    // second nothing is saved, and the turn does not start at the bag's first rune: A, B, C are
    // carried as B, C, A. In the third one rune is saved twice but held once, so the second place
    // goes to another. Saved lists shorter than the four places are allowed.
    const Case cases[] = {
        {{stack(1, kRuneA, 2), stack(2, kRuneB, 1)}, {kRuneB, 0, 0, 0}, {kRuneB, kRuneA, kRuneA, 0}},
        {{stack(1, kRuneA, 1), stack(2, kRuneB, 1), stack(3, kRuneC, 1)}, {0}, {kRuneB, kRuneC, kRuneA, 0}},
        {{stack(1, kRuneA, 1), stack(2, kRuneB, 1)}, {kRuneA, kRuneA}, {kRuneA, kRuneB, 0, 0}},
        {{}, {}, {}},
    };
    for (const Case& one : cases) {
        standin::setBag(account(), one.bag);
        InfoQuickSlots::setRune(one.saved);
        answered();
        EXPECT_EQ(InfoQuickSlots::getRuneMap(), one.carried);
    }
    // Slots are given out of order and with equal counts, to pin down which stack is used first.
    InfoBag::onQuery({.list = std::vector{stack(3, kRuneA, 4), stack(1, kRuneA, 2), stack(7, kRuneA, 2)}});
    // The smallest stacks go first, and of equal ones the lower slot: 2 from slot 1 for the first
    // request, then 2 from slot 7 and 1 from slot 3 for the second. The second request goes on
    // where the first stopped, and a request for 0 gives no entry.
    EXPECT_THAT(InfoBag::getRuneIndexArr({{kRuneA, 2}, {kRuneB, 0}, {kRuneA, 3}}),
                ElementsAre(proto::bagUse{kRuneA, 1, 2}, proto::bagUse{kRuneA, 7, 2}, proto::bagUse{kRuneA, 3, 1}));
}

TEST_F(ItemJourney, AffixesNameAPieceAndReformKeepsTheLockedOnes) {
    proto::equipInfo affixes{.level = 1, .excellent = 1, .best_prefix = 101, .best_suffix = 201};
    affixes.prefix[1] = 101;
    affixes.suffix[1] = 201;
    // The highest roll for both affixes, so that the texts below are exact and any new roll can be
    // told from it.
    affixes.preran[1] = affixes.sufran[1] = 65535;
    const EquipId id = addPiece(kSword, affixes);
    give({{kDust, 2}, {kSeal, 1}});
    logIn();
    const EquipRef sword = InfoEquip::getInfo(id);
    EXPECT_EQ(InfoEquip::getNameDisplay(*sword).name, "鹰眼之锋利的铁剑");
    // The top roll is 12: 0.2 x 12 is raised to 3, and 0.101 x 12 x 1.15 rounded to 1.4.
    EXPECT_EQ(InfoEquip::getAffixList(*sword).at(0).desc, "攻击+3");
    EXPECT_EQ(InfoEquip::getAffixList(*sword).at(1).desc, "暴击率+1.4%");
    EXPECT_EQ(InfoEquip::getAffixMinMax(1, 101).min, 2);
    EXPECT_EQ(InfoEquip::getAffixMinMax(1, 101).max, 5);
    setLanguage("en");
    // The kind's name goes on in lower case after the prefix.
    EXPECT_EQ(InfoEquip::getNameDisplay(*sword).name, "Keen iron sword of the Hawk");

    // The entry names the affix to keep, here the prefix, so only the suffix is rolled anew.
    InfoEquip::reform(id, {{.pos = 1, .index = 1}});
    answered();
    EXPECT_EQ(sword->preran[1], 65535);
    EXPECT_NE(sword->sufran[1], 65535);
    // Counts do not go below zero, so a sum of 0 means that both materials have been used up.
    EXPECT_EQ(InfoItem::getNum(kDust) + InfoItem::getNum(kSeal), 0);
}

TEST_F(ItemJourney, SuitsAreForgedFromTheirPlans) {
    constexpr int kPlans = 420001;
    give({{kEssence, 20}});
    logIn();
    EXPECT_THAT(InfoEquip::getForgeList(), IsEmpty());
    InfoEquip::forge(kSuitSword, {}, noteRefusal());
    // Waits for the refusal before the plans are given, as otherwise the first try might already
    // find them.
    answered();
    give({{kPlans, 1}});
    InfoEquip::forge(kSuitSword);
    answered();
    EXPECT_THAT(refusals, ElementsAre("equip_no_plans"));
    EXPECT_EQ(InfoEquip::getForgeList().at(0).id(), kPlans);
    // One forging costs 12 of the 20; the refused try cost nothing.
    EXPECT_EQ(InfoItem::getNum(kEssence), 8);
    EXPECT_EQ(InfoEquip::getSuitCount(kPlans)->owned, 1);
    EXPECT_EQ(InfoEquip::getNameDisplay(*InfoEquip::select().at(0)).name, "守炬者之剑");
    // 12 x 10.5 is 126, of which two digits are kept.
    EXPECT_EQ(InfoEquip::getSuitCost(kSuitSword, 96), 130);
    EXPECT_EQ(InfoEquip::suitCostWith(Row::of({{"value1", 120}}), kSuitSword, 96), 0);
}

TEST_F(ItemJourney, DustAttributesAreMovedRemadeAndRefined) {
    // Builds a sword with two dust attributes in places 1 and 2, and leaves the third place empty
    // for the replacement below.
    const auto dustPiece = [&](int first, int second, int enhancement) {
        proto::equipInfo dust{.enhance_level = enhancement, .dust_id = 1};
        dust.dust_id_[1] = first;
        dust.dust_id_[2] = second;
        dust.dust_level[1] = dust.dust_level[2] = 5;
        return addPiece(kSword, dust);
    };
    const EquipId target = dustPiece(1, 3, 0), material = dustPiece(2, 4, 2);
    give({{kGold, 150}, {kEssence, 3}, {kDust, 8}});
    logIn();
    const EquipRef piece = InfoEquip::getInfo(target);
    EXPECT_EQ(InfoEquip::getDustLimitAttr(*piece, 2).id(), 31);
    EXPECT_FALSE(InfoEquip::getDustLimitAttr(*piece, 3));

    // The order counts, as each call works on what the last one left. The enhancement of 2 goes
    // over first. Then the second places are swapped, so the target has 1 and 4 and the material 2
    // and 3. Attribute 2 is refused for place 3, and attribute 3, now in the material's second
    // place, fills it. That last call uses up the material.
    InfoEquip::dustDisplaceEnhance(material, target);
    InfoEquip::dustDisplace({material, 2, target, 2});
    InfoEquip::dustReplace({material, 1, target, 3}, {}, noteRefusal());
    InfoEquip::dustReplace({material, 2, target, 3});
    answered();
    EXPECT_THAT(refusals, ElementsAre("equip_dust_clash"));
    EXPECT_THAT((std::array{*piece->dust_id_[1], *piece->dust_id_[2], *piece->dust_id_[3]}), ElementsAre(1, 4, 3));
    EXPECT_EQ(piece->enhance_level, 2);
    EXPECT_FALSE(InfoEquip::getInfo(material));

    std::int64_t offered = 0;
    InfoEquip::dustRemake(target, {2});
    // The preview only offers a roll; the piece keeps its old one until it is confirmed. `offered`
    // is written from the callback, so it has to outlive the wait.
    InfoEquip::refinePreview(target, [&](const auto& reply) { offered = reply.ran; });
    answered();
    EXPECT_NE(piece->ran, offered);
    InfoEquip::refineConfirm(target);
    answered();
    EXPECT_EQ(piece->ran, offered);
    EXPECT_EQ(piece->dust_id_[2], 4);
    // The gold, essence and dust given at the start are exactly the sum of all the accepted steps,
    // so a changed price shows up here.
    EXPECT_THAT(InfoItem::getWareList(), IsEmpty()) << "all has been paid";
}

TEST_F(ItemJourney, LooksLoadoutsAndDoubleWearing) {
    const HeroId hero = addWarrior();
    // Both swords are put on the same hero in the same place, a state that wearing one after the
    // other would not leave. The check for duplicates must keep the stronger and send the weaker
    // back.
    const EquipId weak = addPiece(kSword, {.hero_id = hero}),
                  strong = addPiece(kKnightSword, {.hero_id = hero, .level = 9});
    const EquipId robe = addPiece(kRobe), bow = addPiece(kBow);
    addPiece(kRobe + 1, {.hero_id = hero});
    addPiece(kJerkin, {.hero_id = hero});
    give({{kGold, 200}});
    logIn();
    const HeroRef warrior = InfoHero::getHero(hero);
    InfoEquip::checkEquipDuplicated();
    InfoEquip::showEquipon(robe, hero);
    answered();
    // Pairs of place and base id joined by `~`. The shown robe stands in place 6 instead of the
    // `kRobe + 1` that the hero wears there.
    EXPECT_EQ(InfoEquip::getDisplayListOnHero(hero), "1_211002~6_260001");
    // The robe is only shown and not worn, so it is still listed as free. That is also why a look
    // may be taken from a piece that the warrior cannot wear.
    EXPECT_THAT(idsOf(InfoEquip::getWareList()), ElementsAre(weak, bow, robe));
    EXPECT_TRUE(InfoEquip::checkEquipForHero(*warrior, *InfoEquip::getInfo(weak)));
    EXPECT_FALSE(InfoEquip::checkEquipForHero(*warrior, *InfoEquip::getInfo(robe)));
    proto::heroInfo copy = *warrior;
    // A hero that brings its own list is read from that list and not from the account's gear. The
    // piece with base id 999 cannot be placed and is passed over, so the second one is found.
    copy.equips = std::vector<proto::equipInfo>{{1, 999}, {2, kSuitSword}};
    EXPECT_EQ(InfoEquip::getEquipOnHero(copy, 1)->id, 2);
    EXPECT_FALSE(InfoEquip::getEquipOnHero(copy, 2));

    const auto looks = InfoIllusion::getIllusionList(*InfoEquip::getInfo(strong));
    ASSERT_EQ(looks.size(), 2U) << "the two swords that have been owned";
    InfoIllusion::doIllusion(strong, looks[0].id());
    InfoArmory::save(2, *warrior);
    InfoArmory::setName(2, *warrior, "Raid");
    answered();
    EXPECT_EQ(InfoEquip::getInfo(strong)->illusion, kSword);
    const auto slots = InfoArmory::getList(*warrior);
    // Loadouts are numbered from 1 in the calls and from 0 in this list: the saved one is at 1,
    // the first is open but empty, and the third is not yet available.
    EXPECT_TRUE(!slots.at(0).info && !slots.at(1).closed && slots.at(2).closed);
    EXPECT_EQ(slots.at(1).info->name, "Raid");
    EXPECT_EQ(slots.at(1).info->equip[1], strong);
    // A place with nothing worn is saved as an explicit 0.
    EXPECT_EQ(slots.at(1).info->equip[3].optional(), 0);
}

TEST_F(ItemJourney, ClientAndServerRollTheSameLootFromEverySampleDrop) {
    constexpr int kStarstone = 410003;
    // One drop is already counted against a limit below 1, so both sides roll with this item past
    // its limit and have to treat it alike.
    standin::countAbyssDrops(account(), {{kStarstone, 1}});
    logIn();
    EXPECT_EQ(InfoItemLimit::getCount(kStarstone), 1);
    EXPECT_LT(InfoItemLimit::getAbyssLimit(kStarstone).value(), 1);
    for (const int drop : {1001, 1002, 1003, 2001, 2002, 2003, 9001, 9002, 9003}) {
        for (const int level : {1, 12, 100}) {
            std::size_t given = 0;
            for (int seed = 1; seed <= 8; ++seed) {
                // The same level, number, seed and flag go to both sides. Rolls can only agree if
                // client and server draw random numbers in the same order, so a change to one
                // needs the same change in the other.
                const standin::DropRoll roll{level, 50, seed * 977, true};
                const auto items = DropManager::drop(drop, level, 50, *roll.seed, true);
                EXPECT_EQ(items, standin::rollItems(account(), drop, roll));
                const auto gear = standin::rollGear(account(), drop, roll);
                for (const auto& piece : gear.equips) EXPECT_GT(InfoEquip::getScore(piece), 0) << *piece.base_id;
                given += items.size() + gear.equips.size();
            }
            // Eight seeds must give at least one thing each on average, so that two empty lists
            // cannot pass as agreement.
            EXPECT_GE(given, 8U) << drop << " at level " << level;
        }
    }
}

TEST_F(ItemJourney, PreviewsGroupWhatADropCanGive) {
    logIn();
    const auto groups = DropManager::getDropQueue({"125,1", "101,1", "104,1:1;101,0:3", "101,0"}, 1);
    // Each group is reduced to its type and its number of entries, so one matcher checks how the
    // drops were grouped and in what order.
    std::vector<std::pair<int, std::size_t>> shapes;
    for (const auto& group : groups) shapes.emplace_back(group.type, group.arr.size());
    EXPECT_THAT(shapes, ElementsAre(Pair(1, 1), Pair(2, 12), Pair(3, 1)));
    EXPECT_EQ(groups[0].arr[0].numText, "5~15");
    EXPECT_EQ(groups[1].arr[0].baseId(), kRuby + 3) << "the least likely first";
    EXPECT_EQ(groups[2].arr[0].prob, 0.25);
    EXPECT_EQ(DropManager::getName(groups[2].arr[0])->name, "钻石");
}

// A bare pop-up around a `LIST_bag`, so that the list can be filled and tapped without the real
// bag screen.
class BagScreen : public UI_base {
public:
    BagScreen() : UI_base("list_sampler", BIG_TYPE::POP) {}

    // Empty until `initUI` has run, so the pop-up has to be opened before the list is filled.
    Ref<LIST_bag> list;

private:
    void initUI() override {
        list = createListOnFlag<LIST_bag>("flag_list");
        list->setSelectEnabled(true);
    }
};

TEST_F(ItemJourney, TheBagListMarksWhatIsNewBetterOrClosed) {
    const HeroId hero = addWarrior();
    const EquipId worn = addPiece(kSword, {.hero_id = hero, .level = 10, .ran = 1, .excellent = 1});
    logIn();
    // Makes a free copy of the worn sword with some fields changed. The copy is separate, so the
    // worn sword that the list compares with stays as it is, and a field not named, such as the
    // roll, is equal on both.
    const auto like = [&](const proto::equipInfo& change) {
        const auto piece = make<proto::equipInfo>(*InfoEquip::getInfo(worn));
        piece->hero_id = 0;
        proto::merge(*piece, change);
        return rewardInfo{DropType::EQUIP, EquipRef(piece)};
    };
    const auto bag = make<BagScreen>();
    PopManager::open(bag);
    // The worn sword has 16 attack: the first three have 16, 18 and 24.
    bag->list->setItems({like({}),
                         like({.quality = 1}),
                         like({.quality = 3}),
                         like({.id = 0, .base_id = kJerkin}),
                         like({.base_id = kBow, .quality = 5}),
                         {DropType::ITEM, ItemCount{kPotion, 1}},
                         {},
                         {.locked = true}},
                        false, InfoHero::getHero(hero));
    settle();
    // Gathers the visible marks of one cell, counted from 1, each followed by a space; a cell
    // without marks gives an empty string.
    const auto marksOf = [&](int index) {
        std::string marks;
        for (const std::string tag : {"up1", "up2", "up3", "new", "locker", "selected"}) {
            if (bag->list->getCellUI(index)->component(tag)->isVisible()) marks += tag + " ";
        }
        return marks;
    };
    // Cell 6 is the potion, which is why it alone is expected to be selected.
    tap("list_sampler.flag_list[6].bg");
    // One entry for each cell, in order. The jerkin gets all three arrows because the hero wears
    // nothing in its place, and the bow gets none, in spite of its quality, because the warrior
    // cannot wear it.
    const std::array expected{"", "up1 ", "up1 up2 ", "up1 up2 up3 new ", "", "selected ", "", "locker "};
    for (int index = 1; const char* marks : expected) EXPECT_EQ(marksOf(index++), marks);
    const auto twoArrows = bag->list->getCellUI(3);
    // With only two arrows the second moves to where the third would stand.
    EXPECT_EQ(twoArrows->component("up2")->getPosition().y, twoArrows->component("up3")->originalY);
    shot("bag_list");

    // Nothing can be divided by an old value of 0, so any gain over it counts as 1, and no gain as
    // 0.
    EXPECT_EQ(LIST_bag::gainOver(0, 5), 1);
    EXPECT_EQ(LIST_bag::gainOver(0, 0), 0);
}

TEST_F(ItemJourney, RecipesAreGroupedAsFarAsTheirConditionsHold) {
    logIn();
    const auto groups = InfoForge::getForgeList(1);
    // Stops the test here on a wrong count, as the next line reads the first group.
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].size(), 2U) << "the third sword asks for a higher level";
}

TEST_F(ItemJourney, RunesAreSetByHttp) {
    logIn();
    // Runes are set over HTTP and not through the game connection, so the address is pointed at
    // the test's own web server first.
    CONFIG.world_addr = server().web().address();
    // Only the next answer is prepared, so of the two calls below only one is refused.
    server().web().answerNext("/forge/rune", {.body = R"({"err":"item_short"})"});
    InfoForge::rune(5, 0, 0, {}, noteRefusal());
    InfoForge::rune(5, 0, 8, {}, noteRefusal());
    // The wait is for the refusal itself, with the test ending if it does not come.
    ASSERT_TRUE(waitUntil([&] { return !refusals.empty(); }));
    EXPECT_THAT(refusals, ElementsAre("item_short"));
    EXPECT_EQ(webRequests().back().fields["rune_id_2"].text(), "8");
}

}
