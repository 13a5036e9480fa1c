// The team and the hero screen with its pop-ups, played by touch in the camp.

#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "model/attr/combat_attr.h"
#include "model/bag/info_bag.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/item/info_item.h"
#include "model/vars/info_vars.h"
#include "proto/bag.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/string_util.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/sigil.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"
#include "view/equip/list_equip_attr.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_hero_attr.h"
#include "view/hero/frame_hero_preview.h"
#include "view/hero/frame_hero_select.h"
#include "view/hero/frame_hero_story.h"
#include "view/hero/frame_perk_select.h"
#include "view/hero/frame_team.h"
#include "view/tavern/frame_tavern.h"
#include "world/unit/hero.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kGold = 100100, kDiamonds = 100200, kFood = 300401, kPotion = 300101, kMirror = 300501;
// Ids of four different kinds stand here side by side: a hero's base id, a piece of gear's, a
// recipe for standin::rollHero and a building for standin::setBuildingLevel. They are not
// interchangeable.
constexpr int kWarrior = 100020, kSword = 211003, kTorchbearerRecipe = 101, kTavern = 2;

class HeroJourney : public GameFixture {
protected:
    // The roll fills in a whole hero and the merge then lays the fields set in `more` over it, so
    // a test names just the traits it depends on. The hero goes into the server's account; call
    // this before the client enters the camp.
    HeroId addHero(const proto::heroInfo& more, int recipe = 1) {
        proto::heroInfo hero = standin::rollHero(account(), recipe);
        proto::merge(hero, more);
        return standin::addHero(account(), hero);
    }

    /// A hero on the bench, behind a full team.
    HeroId addReserve(const proto::heroInfo& more = {.base_id = kWarrior, .affix = 2}, int recipe = 1) {
        // The party is hired first, so that the team's places are taken when the new hero arrives
        // and it lands on the bench. A second call in one test finds the team filled and hires
        // nobody.
        if (standin::teamOf(account()).empty()) hireParty();
        return addHero(more, recipe);
    }

    // The id comes from the piece that grantEquip returns, not from the roll. The sword belongs to
    // the account and is worn by nobody yet.
    EquipId addSword() { return standin::grantEquip(account(), standin::rollEquip(account(), kSword, 5, 3)).equip_id; }

    // The client must already be in the camp and know the hero. Emptying the toasts first lets a
    // test compare a later takeToasts() with an exact list.
    void openHero(HeroId id) {
        takeToasts(); // the camp's own
        FRAME_hero::open(InfoHero::getHero(id));
        settle();
    }

    // The path is cut at its last dot: "frame_hero.attr_bg" gives the owner "frame_hero" and the
    // tag "attr_bg". If the owner's layout has a flag of that tag, its centre is converted from
    // the owner's coordinates to the screen's; otherwise the path is taken as a component and its
    // centre is used.
    Vec2 pointAt(const std::string& path) {
        const auto owner = screen(path.substr(0, path.rfind('.')));
        const auto flag = owner->getFlagByTag(path.substr(path.rfind('.') + 1));
        return flag ? owner->toScreen(flag->center()) : centerOf(find(path));
    }

    // The finger first moves 25 to the left of the start and then to the target, so the gesture
    // has a stretch of movement before it arrives. `to` is worked out by the caller before the
    // press, from the layout as it stands then. The final settle() waits until things are quiet,
    // too late to look at a passing banner.
    void dragTo(const std::string& from, Vec2 to) {
        press(pointAt(from));
        moveTo(pointAt(from) - Vec2{25, 0});
        moveTo(to);
        release();
        settle();
    }

    // Cells are counted from 1 like `bag_index`, so bagCell(3) is the slot with bag_index 3. The
    // cell after the last slot is the one that sells a new slot.
    static std::string bagCell(int index) { return fmt::format("frame_hero.flag_bag_list[{}].bg", index); }

    // The cell is looked up by the kind of thing it holds, so it is found wherever a sort has put
    // it. Ask again after a move instead of keeping the path.
    std::string bagCellOf(int baseID) { return rowOfKind("frame_hero.flag_bag_list", baseID) + ".bg"; }

    // A toast would lie over the picture, so its end is awaited for up to 3 seconds. Waiting does
    // not take it from the record: a toast raised before a picture is still returned by a later
    // takeToasts().
    void picture(const std::string& name) {
        EXPECT_TRUE(waitUntil([&] { return !isShown("com_alert"); }, 3)) << "a toast stays";
        settle();
        shot("town_" + name);
    }

    /// Taps each of the bag's `cells` in turn and keeps where each of the `buttons` that its detail, the pop-up
    /// `detail`, shows stands; each detail is pictured as `name` and its cell.
    void keepWhereTheDetailsButtonsStand(std::initializer_list<int> cells, const std::string& detail,
                                         std::span<const char* const> buttons, const std::string& name,
                                         std::map<std::string, std::vector<engine::Rect>>& places) {
        for (const int cell : cells) {
            tap(bagCell(cell));
            settle();
            // A fatal failure leaves just this helper, not the test that called it, which is why
            // the callers wrap the call in ASSERT_NO_FATAL_FAILURE.
            ASSERT_EQ(topPopUp(), detail);
            for (const char* button : buttons) {
                const std::string path = detail + "." + button;
                // A button that is hidden adds no box, so the length of its list tells in how many
                // details it was seen. The callers compare that length with the number of cells
                // before they compare the boxes.
                if (isShown(path)) places[button].push_back(find(path)->getScreenBox());
            }
            picture(fmt::format("{}_{}", name, cell));
            // The detail is closed before the next round, so that the next cell can be tapped and
            // the detail that opens is a fresh one.
            PopManager::close();
            settle();
        }
    }

    /// The hero screen on the bag tab of a run, with 2 and 3 potions in the first two slots and a sword in the third.
    void openBagInRun() {
        // The bag is set once the run has begun, and two frames pass so that it can reach the
        // client before the screen opens on it.
        hireParty();
        global.ignore = true;
        standInCamp();
        standInAbyss();
        // The two stacks are unequal on purpose of the counts: joined they make 5, using one
        // potion leaves 4, throwing the first stack away leaves 3. A change of these numbers
        // changes the results expected in several tests.
        standin::setBag(account(), {{.bag_index = 1, .type = DropType::ITEM, .item_id = kPotion, .item_num = 2},
                                    {.bag_index = 2, .type = DropType::ITEM, .item_id = kPotion, .item_num = 3},
                                    {.bag_index = 3, .type = DropType::EQUIP, .equip_id = addSword()}});
        frames(2);
        FRAME_hero::open(InfoHero::getHero(), FRAME_hero::OPEN_TYPE::BAG);
        settle();
        // What was sent on the way here is dropped, so the tests can count requests from zero.
        forgetRequests();
    }
};

TEST_F(HeroJourney, HeroesAreDraggedBetweenTheBenchAndTheTeam) {
    const HeroId reserve = addReserve();
    standInCamp();
    // `auto` without a reference takes a copy, so this map keeps the old places while the drags
    // below change the model.
    const auto before = InfoHero::getPosMap();
    FRAME_team::open();
    picture("team");

    // Dropping one place onto another swaps the two heroes: the one from place 1 is now in 3 and
    // the one from 3 in 1.
    dragTo("frame_team.flag_pos_list[1].bg", pointAt("frame_team.flag_pos_list[3].bg"));
    EXPECT_EQ(InfoHero::getPosMap().at(3), before.at(1));
    EXPECT_EQ(InfoHero::getPosMap().at(1), before.at(3));
    dragTo(rowOfHero("frame_team.flag_hero_list", reserve) + ".bg", pointAt("frame_team.flag_pos_list[2].bg"));
    EXPECT_EQ(InfoHero::getPosMap().at(2), reserve);
    // The swap and the replacement kept the team at three; dropping a place onto the list takes
    // its hero out and leaves two. Place 3 held the hero that began in place 1, which is why that
    // hero is the one tapped in the list below.
    dragTo("frame_team.flag_pos_list[3].bg", pointAt("frame_team.flag_hero_list"));
    EXPECT_EQ(InfoHero::countTeam(), 2);

    tap(rowOfHero("frame_team.flag_hero_list", before.at(1)) + ".bg");
    EXPECT_EQ(topPopUp(), "frame_hero");
}

TEST_F(HeroJourney, AWeaponDraggedOntoTheHeroRaisesItsScoreAndCanBeDraggedOff) {
    const HeroId id = addReserve();
    const EquipId sword = addSword();
    standInCamp();
    openHero(id);
    // The score without the sword has to be read before the first drag, as the base for the
    // comparison below.
    const std::int64_t bare = InfoHero::getScore(*InfoHero::getHero(id));

    // The first drag meets one refusal, after which the sword must still have its cell in the bag.
    // The same drag is then repeated and goes through, which shows that the refusal left nothing
    // stuck.
    refuseNext<proto::equip_on>("hero_full");
    dragTo(bagCellOf(kSword), pointAt("frame_hero.attr_bg"));
    EXPECT_TRUE(isShown(rowOfKind("frame_hero.flag_bag_list", kSword) + ".flag_slot"));
    dragTo(bagCellOf(kSword), pointAt("frame_hero.attr_bg"));
    EXPECT_EQ(InfoEquip::getInfo(sword)->hero_id, id);
    const std::int64_t armed = InfoHero::getScore(*InfoHero::getHero(id));
    EXPECT_GT(armed, bare);
    EXPECT_EQ(text("frame_hero.flag_score"), fmt::format("评分 {}", armed));
    picture("hero");

    tap("frame_hero.attr_bg");
    tap(rowShowing("frame_hero_attr.flag_list", "flag_name", "生命") + ".bg");
    EXPECT_TRUE(showsText("体魄 0"));
    // Two pop-ups lie over the hero screen here, the explanation of the row and the attributes
    // below it. This tap closes the upper one, and the tap after the picture closes the other.
    tapOutside();
    picture("hero_attributes");
    tapOutside();
    tap("frame_hero.bt_avatar");
    picture("hero_looks");
    tap("frame_hero.avatar_hide_2");
    frames(2);
    // The second button puts 7 into the map, so what is stored is not the button's own number.
    EXPECT_THAT(InfoHero::getAvatarHideMap(*InfoHero::getHero(id)), ElementsAre(7));
    tap("frame_hero.bt_avatar");

    dragTo("frame_hero.equip_1", pointAt("frame_hero.flag_bag_list"));
    // A hero_id of 0 means that nobody wears the piece. The place it came from stays on the
    // screen, empty, so that another piece can be put there.
    EXPECT_EQ(InfoEquip::getInfo(sword)->hero_id, 0);
    EXPECT_TRUE(isShown("frame_hero.equip_1"));
}

/// Each growth grade, on the hero's screen and in its attributes pop-up, is written at one size, the longest names
/// ("Legendary", "Common") as the shortest, and in the pop-up with its growth value beside it inside its column.
TEST_F(HeroJourney, EveryGrowthGradeIsWrittenAtOneSize) {
    // Growth seeds of 0, 36000 and 65535 put the three attributes far apart, so the heights
    // compared below do not all belong to one grade's word.
    const HeroId id = addReserve({.base_id = kWarrior, .hp_seed = 0, .atk_seed = 36000, .def_seed = 65535});
    standInCamp();
    for (const char* language : {"cn", "en"}) {
        setLanguage(language);
        FRAME_hero_attr::open(InfoHero::getHero(id));
        settle();
        std::vector<double> heights;
        for (const char* attr : {"hp", "atk", "def"}) {
            // The row is found by the attribute's name as written in the current language, so this
            // lookup has to follow setLanguage().
            const std::string row = rowShowing("frame_hero_attr.flag_list", "flag_name",
                                               CombatAttr::getAttrName(AttrId(std::string_view(attr))));
            const auto owner = screen(row);
            // The column is a flag in the row's own coordinates, while the labels are measured on
            // the screen. Two opposite corners are converted and the size is taken from their
            // difference, so any scaling of the row is included.
            const engine::Rect flag = owner->getFlagByTag("flag_growth")->rect();
            const Vec2 corner = owner->toScreen({flag.x, flag.y});
            const Vec2 far = owner->toScreen({flag.right(), flag.top()});
            const engine::Rect column{corner.x, corner.y, far.x - corner.x, far.y - corner.y};
            const engine::Rect grade = find(row + ".flag_growth_label_1")->getScreenBox();
            heights.push_back(grade.height);
            for (const std::string piece : {".flag_growth_label_1", ".flag_growth_label_3"}) {
                const engine::Rect box = find(row + piece)->getScreenBox();
                // Half a unit is allowed on either side for rounding. Only the left and right
                // edges are compared; the height is judged after the loop.
                EXPECT_TRUE(box.x >= column.x - 0.5 && box.right() <= column.right() + 0.5)
                    << language << ": " << attr << piece << " leaves its column";
            }
        }
        EXPECT_THAT(heights, testing::Each(testing::DoubleNear(heights.front(), 0.5))) << language << ", pop-up";
        shot(fmt::format("hero_attributes_grades_{}", language));
        tapOutside();
        settle();

        openHero(id);
        // The list is used again for the hero screen; heights left from the pop-up would be
        // compared with labels of another size.
        heights.clear();
        for (int attr = 1; attr <= 3; ++attr)
            heights.push_back(find(fmt::format("frame_hero.flag_attr_rank_{}", attr))->getScreenBox().height);
        EXPECT_THAT(heights, testing::Each(testing::DoubleNear(heights.front(), 0.5))) << language << ", hero screen";
        shot(fmt::format("hero_grades_{}", language));
        // The hero screen has to go before the next language is set, since texts are looked up
        // again from a fresh opening.
        PopManager::closeAll();
        settle();
    }
}

TEST_F(HeroJourney, AHeldExperienceItemIsUsedUpToTheCap) {
    const HeroId id = addReserve();
    standin::grant(account(), {{kFood, 500}});
    standInCamp();
    openHero(id);
    tap("frame_hero.flag_tag_list[3].unselected");
    tap(bagCellOf(kFood));
    settle();
    // The number is read before the first use, so the sum at the end counts the single tap as well
    // as the hold.
    const std::int64_t food = InfoItem::getNum(kFood);
    const std::string useButton = topPopUp() + ".bt_use";
    tap(useButton);
    settle();
    // One tap sends one request, although the same button repeats while it is held.
    EXPECT_EQ(requests<proto::item_use>().size(), 1u);

    hold(find(useButton), 6);
    settle();
    // `level` is compared with the cap, while the label writes `shownLevel`, once for the level
    // and once for the cap; at the cap both numbers in the label are the same.
    const InfoHero::Progress progress = InfoHero::getExp(*InfoHero::getHero(id));
    EXPECT_EQ(progress.level, progress.levelMax);
    EXPECT_EQ(text("frame_hero.flag_level"), fmt::format("等级 {0}/{0}", progress.shownLevel));
    // The items gone equal the uses that were accepted, the first tap included, and two refused
    // requests come on top. If 40 were eaten, 42 requests were sent.
    EXPECT_EQ(requests<proto::item_use>().size(), food - InfoItem::getNum(kFood) + 2u)
        << "the first refusal ends the repeat, and the release is a tap";
}

TEST_F(HeroJourney, AHeroIsRenamedGivenAPersonalityLockedAndDismissed) {
    const HeroId id = addReserve({.base_id = kWarrior, .name = "阿木", .affix = 0});
    standin::grant(account(), {{kMirror, 1}});
    standInCamp();
    openHero(id);

    tap("frame_hero.name_change");
    settle();
    tapText("阿木");
    // Two characters and five more make seven, which is refused. The field keeps what was typed,
    // so one Backspace leaves six, which is accepted.
    type("一二三四五");
    tapText("确定");
    EXPECT_THAT(takeToasts(), ElementsAre("名字长度超出范围"));
    tapText("阿木一二三四五");
    pressKey(engine::Key::Backspace);
    tapText("确定");
    settle();
    EXPECT_EQ(text("frame_hero.flag_name"), "阿木一二三四");

    tap("frame_hero.flag_tag_list[3].unselected");
    tap(bagCellOf(kMirror));
    // Pressed before a personality is chosen, the button answers with a toast and sends the player
    // back to the list. That toast is checked further down together with the one of the second
    // press, in order.
    tap("frame_hero_affix.use_pb");
    tap(rowShowing("frame_hero_affix.flag_list", "flag_name", "勇猛") + ".plain");
    picture("hero_personality");
    tap("frame_hero_affix.use_pb");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("未选择新的性格", "指定性格成功"));
    EXPECT_TRUE(isShown("frame_hero.affix_hint"));

    // While the lock is on, dismissing ends in a toast. The second tap on the lock takes it off
    // again, and then the same button asks for confirmation.
    tap("frame_hero.lock");
    tap("frame_hero.bt_dismiss");
    EXPECT_THAT(takeToasts(), ElementsAre("冒险者已锁定"));
    tap("frame_hero.lock");
    tap("frame_hero.bt_dismiss");
    picture("hero_dismiss");
    tap("frame_hero_dismiss.confirm_pb");
    settle();
    EXPECT_FALSE(InfoHero::getHero(id));
    EXPECT_TRUE(showsText("返还物品"));
    // The screen stays open after its hero has gone and turns to the hero in place 1.
    EXPECT_EQ(text("frame_hero.flag_name"), InfoHero::getName(*InfoHero::getHeroByPos(1)));
}

TEST_F(HeroJourney, BagStacksAreMovedTidiedUsedAndASlotIsBought) {
    openBagInRun();
    picture("hero_bag");
    // The sword goes to an empty slot and the first stack of potions onto the second. Both moves
    // are made on the client at once, and one later request carries the two of them.
    dragTo(bagCell(3), pointAt(bagCell(5)));
    dragTo(bagCell(1), pointAt(bagCell(2)));
    EXPECT_THAT(requests<proto::bag_sort>(), IsEmpty());
    wait(1); // the sort waits for a second without drags
    EXPECT_EQ(requests<proto::bag_sort>().size(), 1u);
    EXPECT_EQ(InfoBag::getBagInfo(2)->item_num, 5);
    EXPECT_EQ(InfoBag::getBagInfo(5)->type, DropType::EQUIP);

    tap("frame_hero.bt_sort");
    settle();
    // Tidying puts the gear in front, so the sword is in slot 1 and the joined stack of potions in
    // slot 2, where the next tap looks for it.
    EXPECT_EQ(InfoBag::getBagInfo(1)->type, DropType::EQUIP);

    // The hero is wounded at the server, so that the potion has something to heal.
    standin::openRun(account()).hero_hp[1] = 50;
    tap(bagCell(2));
    settle();
    tap(topPopUp() + ".bt_use_2");
    settle();
    EXPECT_EQ(InfoBag::getItemNum(kPotion), 4);
    EXPECT_THAT(StringUtil::join(visibleTexts(), ""), testing::HasSubstr("生命+200"));
    PopManager::close();

    const int slots = InfoBag::getAmount();
    // Paying exactly what the account holds brings the diamonds to zero, so the first purchase
    // must fail whatever the price is.
    standin::pay(account(), {{kDiamonds, standin::held(account(), kDiamonds)}});
    // The cell that sells a slot lies behind the last one and has to be scrolled into view before
    // it can be tapped.
    find("frame_hero.flag_bag_list").as<List>()->scrollToIndex(slots + 1);
    // Old toasts are thrown away before the tap, so the list returned belongs to this one attempt.
    const auto buySlot = [&] {
        takeToasts();
        tap(bagCell(slots + 1));
        settle();
        tapText("确定");
        settle();
        return takeToasts();
    };
    EXPECT_THAT(buySlot(), ElementsAre("钻石不足"));
    EXPECT_EQ(InfoBag::getAmount(), slots);
    standin::grant(account(), {{kGold, 100'000}, {kDiamonds, 1000}});
    buySlot();
    // How many slots one purchase brings is left open; the test asks for more than before.
    EXPECT_GT(InfoBag::getAmount(), slots);
}

TEST_F(HeroJourney, AHeldPotionGoesOnFromTheOtherStackAndStopsWhenNoneIsLeft) {
    openBagInRun();
    // With this single potion the bag holds stacks of 2, 3 and 1 in the slots 1, 2 and 6, six
    // potions in all.
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kPotion, .item_num = 1}, 6);
    standin::openRun(account()).hero_hp[1] = 50;
    settle();
    tap(bagCell(1));
    settle();
    hold(find(topPopUp() + ".bt_use_2"), 8);
    settle();
    std::vector<int> slots;
    // The slots named in the requests show the order of use. The opened stack in slot 1 gives its
    // two, then slot 6 its one, then slot 2 its three; after the sixth nothing is left and the
    // detail closes by itself.
    for (const auto& use : requests<proto::item_use>()) slots.push_back(use.bag_index);
    EXPECT_THAT(slots, ElementsAre(1, 1, 6, 2, 2, 2)) << "the smallest stack first";
    EXPECT_EQ(InfoBag::getItemNum(kPotion), 0);
    EXPECT_EQ(topPopUp(), "frame_hero");
}

/// Tapped from one item of the bag to the next, a potion of three lines and drops and a roast of one, the detail's
/// buttons stand in the same place, as its layout puts them. They once went up with the foot of a panel that ended
/// below the text, and the second tap on "Use" missed.
TEST_F(HeroJourney, TheDetailsButtonsStayUnderTheFingerFromOneItemToTheNext) {
    openBagInRun();
    standin::putInBag(account(), {.type = DropType::ITEM, .item_id = kFood, .item_num = 4}, 6);
    settle();
    std::map<std::string, std::vector<engine::Rect>> places;
    constexpr std::array kButtons{"bt_use_2", "bt_drop_2"};
    ASSERT_NO_FATAL_FAILURE(
        keepWhereTheDetailsButtonsStand({1, 6}, "frame_item_detail", kButtons, "hero_bag_detail", places));
    // A button that was never shown gets an empty list from operator[] and fails here by name,
    // before boxes[1] is read below.
    for (const char* button : kButtons)
        ASSERT_EQ(places[button].size(), 2U) << button << " is not shown in each detail";
    for (const auto& [button, boxes] : places) EXPECT_EQ(boxes[0], boxes[1]) << button << " moved with the text";
}

/// The same for pieces of gear: a plain sword and one of many affixes, whose rows fill the list, open with their
/// buttons in the same place.
TEST_F(HeroJourney, TheGearDetailsButtonsStayUnderTheFingerWhateverItsRows) {
    openBagInRun();
    const proto::equipInfo plain = standin::rollEquip(account(), kSword, 1, 1);
    const proto::equipInfo rich = standin::rollEquip(account(), kSword, 5, 5);
    // The comparison has a meaning only if the two pieces differ in their number of rows, so that
    // is made sure of before anything is opened.
    ASSERT_LT(EquipAttrRows::ofPiece(plain, {}).size(), EquipAttrRows::ofPiece(rich, {}).size());
    // The whole bag is replaced, so the potions are gone and slots 1 and 2 hold the two swords.
    standin::setBag(
        account(),
        {{.bag_index = 1, .type = DropType::EQUIP, .equip_id = standin::grantEquip(account(), plain).equip_id},
         {.bag_index = 2, .type = DropType::EQUIP, .equip_id = standin::grantEquip(account(), rich).equip_id}});
    settle();
    std::map<std::string, std::vector<engine::Rect>> places;
    // These are the buttons that the detail may show; which of them appear depends on its state,
    // and those that stay hidden are not recorded.
    constexpr std::array kButtons{"bt_equipon_2", "bt_replace_2", "bt_drop_2", "bt_drop"};
    ASSERT_NO_FATAL_FAILURE(
        keepWhereTheDetailsButtonsStand({1, 2}, "frame_equip_detail", kButtons, "hero_bag_gear_detail", places));
    ASSERT_FALSE(places.empty()) << "the gear's detail shows no button";
    for (const auto& [button, boxes] : places) {
        // A button seen in just one of the two details fails here, so the boxes compared next are
        // both present.
        ASSERT_EQ(boxes.size(), 2U) << button;
        EXPECT_EQ(boxes[0], boxes[1]) << button << " moved with the rows";
    }
}

TEST_F(HeroJourney, OnlyWhatWasShownIsThrownAway) {
    openBagInRun();
    // A point beside the hero screen. A thing dropped there is offered for throwing away, and a
    // question has to be confirmed first.
    const Vec2 outside{1130, 20};
    // On the client the sword is now in slot 1 and two potions are in slot 3. The server does not
    // know this yet, because the sort is still waiting.
    dragTo(bagCell(3), pointAt(bagCell(1)));
    // The pending sort has to reach the server before anything is removed by slot. It is refused,
    // so no removal may follow: slot 1 would mean the sword here and the potions there.
    refuseNext<proto::bag_sort>("hero_full");
    dragTo(bagCell(1), outside);
    tapText("确定");
    settle();
    EXPECT_THAT(requests<proto::bag_remove>(), IsEmpty()) << "at the server the slot still holds the potions";

    dragTo(bagCell(1), outside);
    tapText("确定");
    settle();
    // The potions fall from 5 to 3, so after the refusal slot 1 was back to its stack of two, and
    // that stack, as shown, is what was thrown away.
    EXPECT_EQ(InfoBag::getItemNum(kPotion), 3);
}

TEST_F(HeroJourney, WhileBoundThingsAreProtectedNeitherAPieceNorASigilIsDraggedAway) {
    openBagInRun();
    proto::sigilInfo sigil = standin::rollSigil(account(), 6001, 3, 10);
    // The sigil is marked as bound by hand before it is added; the sword from openBagInRun() is
    // put to the same test without a further step.
    sigil.saved = 1;
    standin::putInBag(account(), {.type = DropType::SIGIL, .sigil_id = standin::addSigil(account(), sigil)}, 4);
    // The protection is a setting of the player. It is switched on before the drags, and the
    // toasts so far are dropped to keep the comparison in the loop exact.
    InfoVars::set("nodrop_saved", 1);
    settle();
    takeToasts();

    const Vec2 outside{1130, 20};
    for (const int slot : {3, 4}) {
        SCOPED_TRACE(slot);
        dragTo(bagCell(slot), outside);
        EXPECT_THAT(takeToasts(), ElementsAre("无法丢弃已绑定装备"));
        EXPECT_EQ(topPopUp(), "frame_hero") << "no question";
    }
    tap(bagCell(3));
    settle();
    EXPECT_EQ(topPopUp(), "frame_equip_detail");
    // The detail still opens for a bound piece but offers neither form of the drop button, so
    // tapping is no way round the refused drag.
    for (const char* drop : {"bt_drop", "bt_drop_2"}) EXPECT_FALSE(isShown(fmt::format("frame_equip_detail.{}", drop)));
    EXPECT_THAT(requests<proto::bag_remove>(), IsEmpty());
}

TEST_F(HeroJourney, ASpecialHerosStoryIsClaimedAndItsPortraitsArePaged) {
    const HeroId id = addReserve({}, kTorchbearerRecipe);
    setViewSize(1400, 640);
    standInCamp();
    openHero(id);
    EXPECT_TRUE(isShown("frame_hero.flag_tag_list[4].redot"));
    tap("frame_hero.flag_tag_list[4].unselected");
    picture("hero_biography");
    // Rows are found by the story's id, so the test does not depend on their order in the list.
    const auto storyRow = [this](int storyID) {
        return rowWhere<Row>("frame_hero.flag_story_list",
                             [storyID](const Row& story) { return story.id() == storyID; });
    };
    tap(storyRow(102) + ".flag_name");
    EXPECT_THAT(takeToasts(), ElementsAre("未解锁"));

    tap(storyRow(101) + ".flag_name");
    picture("hero_story");
    tap("frame_hero_story.bt_reward");
    settle();
    EXPECT_TRUE(InfoHeroSp::isStoryFin(101));
    // Everything above the hero screen is closed, however many pop-ups the reward has opened,
    // while the screen itself stays.
    PopManager::closeBefore(find("frame_hero"));
    settle();
    // The mark on the tab stood for the reward that waited; with the story claimed it has to go
    // out without the screen being opened again.
    EXPECT_FALSE(isShown("frame_hero.flag_tag_list[4].redot"));

    // The portrait to the right is still locked, so its zoom button opens nothing and the hero
    // screen stays on top. Back on the left one, the same button opens the large view.
    tap("frame_hero.flag_stand_item.bt_right");
    tap("frame_hero.flag_stand.bt_zoom");
    picture("hero_portrait_locked");
    EXPECT_EQ(topPopUp(), "frame_hero");
    tap("frame_hero.flag_stand_item.bt_left");
    tap("frame_hero.flag_stand.bt_zoom");
    picture("hero_portrait");
    EXPECT_EQ(topPopUp(), "frame_stand_zoom");
}

TEST_F(HeroJourney, AFiveStarHeroRaisesItsPotentialAndChoosesAPerk) {
    // The sheets are patched before the client enters the camp and before the hero is rolled, so
    // both work from the changed rows.
    patchSheet("hero", "100022", "job_level", "4");
    patchSheet("skill", "11022", "id", "12111"); // the warrior's skill after four advances
    // The last area gets a peak cap of 1. One step from 296 to 297 therefore reaches the cap, and
    // the `max` mark can be checked after a single tap.
    patchSheet("abyss_area", std::to_string(*CsvParser::getMaxID("abyss_area")), "hero_peak_level_max", "1");
    const HeroId id = addReserve({.base_id = 100022, .level = 296});
    standin::setBuildingLevel(account(), kTavern, 5);
    standin::grant(account(), {{400104, 1}});
    standInCamp();
    openHero(id);
    EXPECT_TRUE(isShown("frame_hero.skillUI.sigilDisk")) << "every sigil position is open at this level";
    tapText("潜能");
    picture("hero_potential");
    EXPECT_TRUE(isShown("frame_hero.flag_peak.flag_attr.flag_addon_1"));

    tap("frame_hero.flag_peak.bt_up");
    settle();
    EXPECT_EQ(InfoHero::getHero(id)->level, 297);
    EXPECT_TRUE(isShown("frame_hero.flag_peak.max")) << "the area's cap is below the sheet's";

    // The tier that the points open and that holds no choice yet.
    tap(rowWhere<ShownPerkTier>("frame_hero.flag_peak.flag_perk_list",
                                [](const ShownPerkTier& tier) { return tier.open && tier.id == 0; }) +
        ".flag_perks");
    // The path of the row is kept, since the choice is checked in the same row afterwards by its
    // `held` mark.
    const std::string keenEdge = rowShowing("frame_perk_select.flag_list", "flag_name", "利刃");
    tap(keenEdge + ".bt_select");
    picture("hero_perks");
    EXPECT_EQ(InfoHero::getPerkList(*InfoHero::getHero(id)).front().id, 2);
    EXPECT_TRUE(isShown(keenEdge + ".held"));
}

/// Opened from the map's heads, the screen hides the HUD's panels: none of their words shows beside it.
TEST_F(HeroJourney, TheHeroScreenHidesTheHudBesideIt) {
    hireParty();
    standInCamp();
    settle();
    const std::string head = "frame_dungeon.headUI.heroHeads[2]";
    const engine::Rect panel = find(head)->getScreenBox();
    // Samples every second point of the panel in both directions and returns the highest single
    // colour channel, so coloured words count as much as white ones. Points that `counts` turns
    // down are skipped; if none is left the result is 0.
    const auto brightest = [&](const std::function<bool(Vec2)>& counts) {
        double most = 0;
        for (double x = panel.x; x < panel.right(); x += 2) {
            for (double y = panel.y; y < panel.top(); y += 2) {
                if (!counts({x, y})) continue;
                const engine::Color seen = pixel({x, y});
                most = std::max(
                    {most, static_cast<double>(seen.r), static_cast<double>(seen.g), static_cast<double>(seen.b)});
            }
        }
        return most;
    };
    constexpr double kReadable = 50;
    // The same measure is first taken on the bare map. Unless the words exceed the limit there, a
    // low value later would prove nothing about their being hidden.
    ASSERT_GT(brightest([](Vec2) { return true; }), kReadable) << "the panel's words show on the map";
    tap("frame_dungeon.headUI.heroHeads[1].touch");
    settle();
    ASSERT_EQ(topPopUp(), "frame_hero");
    shot("town_hero_over_hud");
    const auto strip = find("frame_hero.heroList")->getParent();
    const engine::Rect side = dynamic_cast<UILayout&>(*strip).component("list_bg")->getScreenBox();
    const engine::Rect screenBox = find("frame_hero.bg")->getScreenBox();
    // The strip of heads and the screen itself are bright and lie over part of the panel, so their
    // points are left out and just the uncovered rest is judged.
    EXPECT_LT(brightest([&](Vec2 point) { return !side.contains(point) && !screenBox.contains(point); }), kReadable);
    tapOutside();
    settle();
    EXPECT_EQ(topPopUp(), "") << "a tap beside the screen still closes it";
}

/// The party's score rises while a screen that raises it is open: the hero's, where a piece is put on, and the
/// tavern, where a hero is hired. The score's banner stands clear of their words at the top, which it covered (the
/// hero's name and job line), at the wide view and the narrowest.
TEST_F(HeroJourney, TheRisingTeamScoreLeavesTheWordsAtTheTopOfItsScreensInSight) {
    // `name` is both the pop-up expected on top and part of the picture's name; `words` are the
    // paths of the texts that the banner must not touch.
    struct Screen {
        const char* name;
        std::function<void()> open;
        std::vector<const char*> words;
    };
    const Screen screens[] = {
        {"frame_hero",
         [this] { tap("frame_dungeon.headUI.heroHeads[1].touch"); },
         {"frame_hero.flag_name", "frame_hero.flag_job_affix"}},
        {"frame_tavern", [] { FRAME_tavern::open({}); }, {"frame_tavern.flag_title", "frame_tavern.flag_time"}},
    };
    for (const auto& [language, width] : {std::pair{"cn", 1136}, {"cn", 960}, {"en", 1136}, {"en", 960}}) {
        setLanguage(language);
        setViewSize(width, 640);
        standInCamp();
        for (const Screen& screen : screens) {
            SCOPED_TRACE(fmt::format("{} at {} in {}", screen.name, width, language));
            screen.open();
            settle();
            ASSERT_EQ(topPopUp(), screen.name);
            // A level more than the client holds, which raises the score.
            proto::heroInfo hero = standin::teamOf(account()).front();
            // The client's own level plus one is a rise in each round, even after the rounds
            // before have raised it already.
            hero.level = InfoHero::getHero(hero.id)->level + 1;
            standin::pushHero(account(), hero);
            ASSERT_TRUE(waitUntil([this] { return isShown("pop_team_score"); }));
            wait(0.3); // into its place
            const engine::Rect banner = find("pop_team_score.bg")->getScreenBox();
            for (const char* words : screen.words) {
                // Two boxes overlap only if their intersection has both a width and a height, so
                // one of them at zero or below is enough to pass.
                const engine::Rect common = banner.intersection(find(words)->getScreenBox());
                EXPECT_TRUE(common.width <= 0 || common.height <= 0) << "the score's banner covers " << words;
            }
            shot(fmt::format("team_score_over_{}_{}_{}", screen.name, width, language));
            // The banner has to be gone before the next round, or the wait for it there would be
            // met by this one.
            ASSERT_TRUE(waitUntil([this] { return !isShown("pop_team_score"); }));
            pressKey(engine::Key::Back);
            settle();
        }
    }
}

TEST_F(HeroJourney, TheScreensReadWellInEnglishOnTheNarrowestWideView) {
    const HeroId id = addReserve({.base_id = 100062, .level = 60}, kTorchbearerRecipe);
    standin::setBuildingLevel(account(), kTavern, 5);
    setViewSize(960, 640);
    setLanguage("en");
    standInCamp();
    const HeroRef hero = InfoHero::getHero(id);
    const std::pair<const char*, Callback<void()>> screens[] = {
        {"tavern", [] { FRAME_tavern::open({}); }},
        {"team", [] { FRAME_team::open(); }},
        {"hero", [&] { FRAME_hero::open(hero); }},
        {"hero_detail", [&] { FRAME_hero::openDetail(hero, FRAME_hero::OPEN_TYPE::SHOW); }},
        {"hero_select", [] { FRAME_hero_select::open(InfoHero::getAll()); }},
        {"hero_preview", [] { FRAME_hero_preview::open(100060); }},
        {"hero_sp", [&] { FRAME_hero_sp::open(hero); }}};
    for (const auto& [name, open] : screens) {
        open();
        picture(std::string(name) + "_en");
        // Opening a screen must leave exactly one pop-up, so neither a leftover of the round
        // before nor a second window gets into the picture.
        EXPECT_EQ(PopManager::count(), 1) << name;
        PopManager::closeAll();
        settle();
    }
}

/// The banner of the party's rising power stands clear of the hero's figure, whose looks it would seem to change.
TEST_F(HeroJourney, ThePartysRisingPowerLeavesTheHerosFigureInSight) {
    hireParty();
    addSword();
    standInCamp();
    // The wearer is taken from the team, since the banner tells of the party's score.
    openHero(InfoHero::getTeam().front()->id);
    // As `dragTo` does, but without waiting for quiet, which comes once the banner has gone.
    const Vec2 sword = pointAt(bagCellOf(kSword));
    press(sword);
    moveTo(sword - Vec2{25, 0});
    moveTo(pointAt("frame_hero.attr_bg"));
    release();
    ASSERT_TRUE(waitUntil([&] { return isShown("pop_team_score.bg"); }, 3)) << "no banner tells of the rise";
    // It rises into its place.
    ASSERT_TRUE(waitUntil([&] { return find("pop_team_score")->getPosition().y == 0; }, 1));
    // figureOnScreen() may return nothing, so the result is checked before it is read. The banner
    // has come to rest by now, and its box is the final one.
    const auto figure = find("frame_hero.figure").as<Hero>()->figureOnScreen(0);
    ASSERT_TRUE(figure);
    const engine::Rect banner = find("pop_team_score.bg")->getScreenBox();
    const engine::Rect common = banner.intersection(*figure);
    EXPECT_FALSE(common.width > 0 && common.height > 0)
        << "the banner, from " << banner.y << " to " << banner.top() << ", lies over the hero's figure, from "
        << figure->y << " to " << figure->top();
    shot("town_hero_power_risen");
}

}
