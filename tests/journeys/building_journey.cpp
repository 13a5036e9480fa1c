// The screens of the buildings, the furnace, the skill ladders and the pets.
#include "driver/game_fixture.h"
#include "model/building/info_building.h"
#include "model/furnace/info_furnace.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "model/mirror/info_mirror.h"
#include "model/modao/info_modao.h"
#include "model/pet/info_pet.h"
#include "model/pet/info_pet_hatch.h"
#include "proto/guide.h"
#include "proto/modao.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/building.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "ui/labels.h"
#include "ui/pop_manager.h"
#include "view/building/frame_building_levelup.h"
#include "view/building/frame_building_plus.h"
#include "view/furnace/frame_furnace_detail.h"
#include "view/mirror/frame_mirror.h"
#include "view/modao/frame_modao.h"
#include "view/pet/frame_pet_skill_detail.h"
#include "view/pet/frame_team_pet.h"
#include "view/pet/list_pet_passive.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <cmath>
#include <set>

namespace {

using namespace InfoBuilding::TAG;
using testing::ElementsAre;

constexpr int kGold = 100100, kTimber = 100700, kCrystal = 100300;
constexpr int kSignboard = 612011, kGildedSignboard = 612012, kEgg = 540001, kFox = 200010;
constexpr int kTavernNpc = 10001, kTowerNpc = 10006, kFurnaceNpc = 10031, kNestNpc = 10036;

// Common steps for the town's screens. A test prepares account() through the standin calls, acts
// by taps and carries, and reads the outcome from the Info classes, the requests sent and the
// toasts.
class BuildingJourney : public GameFixture {
protected:
    void give(const std::vector<ItemCount>& items) { standin::grant(account(), items); }

    /// The row of the mage tower's list that shows that support skill.
    std::string modaoRow(int baseID) {
        return rowWhere<InfoModao::SkillEntry>(
            "frame_modao.flag_list", [baseID](const InfoModao::SkillEntry& skill) { return skill.base_id == baseID; });
    }

    // Settling first lets the shot and the text check see the finished screen. The check refuses
    // Chinese, so a test must choose another language before calling this; the mirror names test,
    // which also runs in Chinese, calls shot() directly.
    void picture(const std::string& name) {
        settle();
        shot("town_" + name);
        EXPECT_TRUE(showsNoChinese()) << name;
    }

    void closeTop() {
        PopManager::close();
        settle();
    }

    // A part's position is in its parent's space, so the parent, not the part, turns it into
    // screen coordinates.
    engine::Vec2 centreOf(const std::string& path) {
        const auto part = find(path).as<UIComponent>();
        return part->getParent()->toScreen(part->getPosition());
    }

    /// Sideways first, which is what lifts it out of a list.
    void carry(const std::string& from, engine::Vec2 to) {
        const engine::Vec2 start = centreOf(from);
        press(start);
        // The first move goes 40 towards the target's side: from x 500 to x 200 it stops at 460. A
        // target straight above or below counts as being on the right.
        moveTo(start + engine::Vec2{to.x < start.x ? -40.0 : 40.0, 0});
        moveTo(to);
        release();
        settle();
    }

    // The client's clock is set from the server's after the jump, so both agree on how much time
    // has passed. No frame runs here; a caller that needs the screen to follow must settle
    // afterwards.
    void pass(std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        Time::setServerTime(server().now(), Time::getTimezoneOffset());
    }
};

TEST_F(BuildingJourney, ATavernIsRaisedAndTakesAPlugIn) {
    // Emptying the bag first makes the amounts exact: what is given pays for one level and leaves
    // too little for the next.
    account().state<proto::itemState>() = {};
    give({{kTimber, 30}, {kGold, 200}, {kSignboard, 1}});
    setLanguage("en");
    standInCamp();

    // A counter rather than a flag, so that a callback run twice would show.
    int raised = 0;
    FRAME_building_levelup::open(TAVERN, [&] { ++raised; });
    picture("building_levelup");
    tap("frame_building_levelup.bt_confirm");
    settle();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(topPopUp(), "");
    EXPECT_EQ(InfoBuilding::getBuildingLevel(TAVERN).effective, 2);

    FRAME_building_levelup::open(TAVERN);
    picture("building_levelup_short");
    // The request of the first raise has to be dropped here, or the check that the refused tap
    // sent nothing would find it.
    forgetRequests();
    tap("frame_building_levelup.bt_confirm");
    EXPECT_EQ(takeToasts().size(), 1u);
    EXPECT_TRUE(requests<proto::building_levelup>().empty());
    closeTop();

    walkUpTo(kTavernNpc);
    FRAME_building_plus::open(Npc::getInstance(kTavernNpc));
    picture("building_plus");
    const std::string signboard =
        rowWhere<InfoBuilding::PlusEntry>("frame_building_plus.flag_list", [](const InfoBuilding::PlusEntry& plugIn) {
            return plugIn.itemID == kSignboard;
        });
    // Let go away from the slot, the plug-in sends no request. The same row is then carried onto
    // slot 1, which does set it.
    carry(signboard + ".plate", {400, 620});
    EXPECT_TRUE(requests<proto::building_plus_set>().empty());
    carry(signboard + ".plate", centreOf("frame_building_plus.slot[1].bg"));
    EXPECT_THAT(InfoBuilding::getPlus(TAVERN).items, ElementsAre(kSignboard));

    // The gift alone brings up the offer to plug it in, over the tavern's open screen. Confirming
    // it is enough to change the text of slot 1, with no carrying.
    give({{kGildedSignboard, 1}});
    picture("plus_push");
    tap("frame_plus_push.confirm_pb");
    picture("building_plus_set");
    EXPECT_EQ(text("frame_building_plus.slot[1].flag_desc"), "The finest guests come twice as often");
}

/// A forge that lacks the iron to go up a level refuses, and a tap on the iron in its cost tells where iron is found.
TEST_F(BuildingJourney, AForgeShortOfIronTellsWhereIronIsFound) {
    constexpr int kIron = 100500;
    account().state<proto::itemState>() = {};
    // Gold is given and iron is not, so the refusal below comes from the materials.
    give({{kGold, 500}});
    standin::setBuildingLevel(account(), FORGE, 1);
    setLanguage("en");
    standInCamp();
    FRAME_building_levelup::open(FORGE);
    settle();
    tap("frame_building_levelup.bt_confirm");
    EXPECT_THAT(takeToasts(), ElementsAre("You are short of building materials."));
    // The row is picked by the item it shows, so the order of the costs does not matter.
    tap(rowWhere<ItemCount>("frame_building_levelup.flag_cost_2",
                            [](const ItemCount& cost) { return cost.base_id == kIron; }));
    settle();
    ASSERT_EQ(topPopUp(), "frame_item_detail");
    tap("frame_item_detail.bt_acq");
    settle();
    picture("iron_sources");
    EXPECT_TRUE(showsText("Ore veins and rich lodes in the abyss")) << "no monster or chest drops iron";
    EXPECT_TRUE(showsText("The camp's market"));
}

TEST_F(BuildingJourney, AFirstPlugInOfItsKindIsAnnouncedWithNoneInTheMiddleOfThePlaceOfTheOld) {
    account().state<proto::itemState>() = {};
    setLanguage("en");
    standInCamp();
    // The signboard has to arrive while the player already stands in the camp. In the tavern test
    // it is in the bag beforehand, and no offer is left on top there.
    give({{kSignboard, 1}});
    settle();
    ASSERT_EQ(topPopUp(), "frame_plus_push");
    picture("plus_push_first");
    const auto none = screen("frame_plus_push")->getLabelsOnFlag("flag_none_pre");
    ASSERT_EQ(none.size(), 1U);
    EXPECT_EQ(none.front().as<PlacedLabel>()->getText(), "None");
    const engine::Rect place = find("frame_plus_push.pre_bg")->getScreenBox();
    const engine::Rect word = none.front()->getScreenBox();
    EXPECT_NEAR(word.center().x, place.center().x, 1) << "the word stands in the middle of the empty place";
    // Both boxes are upright rectangles, so two opposite corners inside the place mean that the
    // whole word is inside.
    EXPECT_TRUE(place.contains(word.origin()) && place.contains({word.right(), word.top()}));
    tap("frame_plus_push.confirm_pb");
    settle();

    // The plain signboard was plugged in by the confirm above, so this second offer has an old one
    // to show.
    give({{kGildedSignboard, 1}});
    settle();
    EXPECT_TRUE(screen("frame_plus_push")->getLabelsOnFlag("flag_none_pre").empty()) << "an old one is shown instead";
}

TEST_F(BuildingJourney, TheFurnaceFillsToItsCapAndMinesSpeedItUp) {
    standin::setBuildingLevel(account(), FURNACE, 1);
    setLanguage("en");
    standInCamp();
    walkUpTo(kFurnaceNpc);
    const auto coins = InfoItem::getNum(kGold);

    pass(3600);
    // An hour at 240 gold an hour. The margin of 2 gold stands for 30 seconds of production.
    EXPECT_NEAR(InfoFurnace::getCash().stock, 240, 2);
    // At 240 an hour the cap of 2000 is reached after 8 hours and 20 minutes. These 25 hours in
    // all would make 6000 without it, yet the tap pays exactly 2000 and empties the stock.
    pass(24 * 3600);
    EXPECT_LT(InfoFurnace::getTime().left, 0);
    tap("frame_dungeon.nav_furnace.button_1");
    settle();
    EXPECT_EQ(InfoItem::getNum(kGold), coins + 2000);
    EXPECT_EQ(InfoFurnace::getCash().stock, 0);

    // Mines 30 and 31 lie on either side of a boundary in the record: after both are taken,
    // record[1] holds bit 29 alone, so 31 must be kept elsewhere and still read back as taken.
    for (const int mine : {30, 31}) InfoFurnace::getMine(mine);
    settle();
    EXPECT_EQ(InfoFurnace::getData().record[1], 1 << 29);
    EXPECT_EQ(InfoFurnace::getMineRecord(31), 1);
    // Numbers such as 0 and 9999 must read as not taken rather than reach outside the record.
    for (const int untaken : {0, 1, 32, 9999}) EXPECT_EQ(InfoFurnace::getMineRecord(untaken), 0);
    EXPECT_EQ(InfoFurnace::speedFrom(999, {}, {}).perHour, 2040) << "the last row holds beyond the sheet";

    tap("frame_dungeon.nav_furnace.button_2");
    picture("furnace_detail");
    // The rate was 240 before, so the two mines together add 120.
    EXPECT_TRUE(showsText("360 gold an hour"));
}

/// Every mirror skill's name is written at the name's size, whole inside its place, the longest too.
TEST_F(BuildingJourney, TheMirrorSkillsNamesShareOneSizeThatFits) {
    // Both languages are tried at both window widths, because either can change how much room a
    // name needs or has.
    for (const auto& [lang, width] : {std::pair{"cn", 960}, {"cn", 1136}, {"en", 960}, {"en", 1136}}) {
        setLanguage(lang);
        setWindowSize(width, 640);
        standInCamp();
        FRAME_mirror::open({});
        settle();
        shot(fmt::format("mirror_names_{}_{}", lang, width));
        const auto list = find("frame_mirror.flag_list").as<List>();
        // Heights are gathered over all rows of one round and rounded, so that fractions of a unit
        // do not pass for a second size.
        std::set<double> heights;
        for (int row = 1; row <= list->getRowCount(); ++row) {
            // The row is scrolled to and settled before its cell is measured.
            list->toIndex(row);
            settle();
            const std::string cell = fmt::format("frame_mirror.flag_list[{}]", row);
            const auto name = screen(cell)->getLabelsOnFlag("flag_name").at(0);
            const engine::Rect box = name->getScreenBox();
            heights.insert(std::round(box.height));
            const engine::Rect place = screen(cell)->flag("flag_name").rect();
            // Both edges of the place are turned into screen coordinates, because the name's box
            // is measured on the screen and the two widths could not be compared otherwise.
            const double placeWidth =
                screen(cell)->toScreen({place.right(), place.y}).x - screen(cell)->toScreen({place.x, place.y}).x;
            // Fitting is not enough, since a shrunk name would fit as well; the size is therefore
            // compared with the style's own. A style without a size counts as 0 and fails.
            EXPECT_LE(box.width, placeWidth + 1) << lang << " " << row;
            // The place is wide enough for the longest name at the name's own size.
            EXPECT_EQ(name.as<PlacedLabel>()->getStyle().size,
                      screen(cell)->getStyleByTag("flag_name")->size.value_or(0))
                << lang << " " << width << " row " << row;
        }
        EXPECT_EQ(heights.size(), 1U) << lang << " " << width << ": " << testing::PrintToString(heights);
        PopManager::closeAll();
        settle();
    }
}

TEST_F(BuildingJourney, MirrorAndSupportSkillsAreRaisedUntilTheyWaitForTheirBuilding) {
    give({{kCrystal, 100}});
    setLanguage("en");
    standInCamp();

    FRAME_mirror::open({});
    settle();
    const std::string heal = rowWhere<InfoMirror::Info>(
        "frame_mirror.flag_list", [](const InfoMirror::Info& skill) { return skill.type == InfoMirror::kRelicHeal; });
    // Three taps but two requests: the first opens the skill at level 1, the second raises it to
    // 2, and the third lands on the disabled mark and sends nothing.
    for (const std::string part : {"bt_open", "bt_lvup", "flag_disabled"}) {
        tap(heal + "." + part);
        settle();
    }
    EXPECT_EQ(requests<proto::mirror_lvup>().size(), 2u);
    EXPECT_EQ(InfoMirror::getLevel(InfoMirror::kRelicHeal), 2);
    picture("mirror");
    // The plate is held from here on so that the same label can be checked again once the screens
    // are closed.
    const auto plate = Player::current->titleLabel;
    ASSERT_TRUE(plate);
    EXPECT_FALSE(plate->isVisible()) << "the leader's plate hangs where the hidden party stood";
    tap(heal + ".slot_bg");
    picture("mirror_detail");
    EXPECT_EQ(topPopUp(), "frame_mirror_detail");
    // The first close takes away the detail, the second the mirror itself; the plate must be back
    // after that.
    closeTop();
    closeTop();
    EXPECT_TRUE(plate->isVisible());

    walkUpTo(kTowerNpc);
    FRAME_modao::open(Npc::getInstance(kTowerNpc));
    picture("modao");
    // The row's path is worked out anew at each use, so a change in the list's order cannot lead
    // to another skill.
    tap(modaoRow(1) + ".bt_lvup");
    settle();
    EXPECT_EQ(InfoModao::getSkillLevel(1).level, 2);
    // At level 2 the skill waits for its building, so the button to raise it must be gone.
    EXPECT_FALSE(isShown(modaoRow(1) + ".bt_lvup"));
    carry(modaoRow(1) + ".slot_bg", centreOf("frame_modao.flag_equip.bg_2"));
    EXPECT_EQ(InfoModao::getPosBySkill(1), 2);
    tap("frame_modao.flag_equip.bg_2");
    picture("modao_detail");
    EXPECT_EQ(topPopUp(), "frame_modao_skill_detail");
    closeTop();
    closeTop();

    // The skill already sits in position 2, so choosing position 3 here has to move it, not just
    // place it.
    FRAME_modao_equip::open(1);
    picture("modao_equip");
    tap("frame_modao_equip.bg_3");
    settle();
    EXPECT_EQ(InfoModao::getPosBySkill(1), 3);
}

TEST_F(BuildingJourney, TheTutorialKeepsTheFirstSupportSkillForTheMiddlePosition) {
    constexpr int kEarlyStep = 1030, kEquipStep = 5030, kLastStep = 9000, kCasterLesson = 37;
    // Gives the sheet's last row the id 9000, so that step 5030 does not count as the end of the
    // tutorial. The isFin check further down confirms this.
    patchSheet("guide", std::to_string(*CsvParser::getMaxID("guide")), "id", Cell(kLastStep));
    standInCamp();
    walkUpTo(kTowerNpc);
    FRAME_modao::open(Npc::getInstance(kTowerNpc));
    settle();
    // Drops the skill on a place and tells how many equip requests that one drop sent; earlier
    // requests are forgotten first, so the counts do not add up.
    const auto dropAt = [&](const std::string& place) {
        forgetRequests();
        carry(modaoRow(1) + ".slot_bg", centreOf(place));
        return requests<proto::modao_equip>().size();
    };

    InfoGuide::setID(kEarlyStep);
    EXPECT_EQ(dropAt("frame_modao.flag_equip.bg_3"), 0u);
    EXPECT_EQ(dropAt(modaoRow(1) + ".plate"), 0u) << "nor outside every position";
    // Toasts pile up until they are taken, so this one check covers both refused drops, in order.
    EXPECT_THAT(takeToasts(), ElementsAre("请装备到指定位置", "请装备到指定位置"));

    // Past that step, while the caster's own lesson has not been played.
    InfoGuide::setID(kEquipStep);
    // A lesson is one bit within a numbered field. Clearing it with the inverted mask keeps the
    // other lessons of that field: 1101 with mask 0100 becomes 1001.
    const auto [field, mask] = InfoGuide::freeBitOf(kCasterLesson);
    proto::guide_sync unplayed;
    unplayed.free[field] = *account().state<proto::guideInfo>().free[field] & ~mask;
    push(unplayed);
    settle();
    // These two conditions are what the next refusal rests on. If either did not hold, the drops
    // below would test another case.
    ASSERT_FALSE(InfoGuide::isFin());
    ASSERT_EQ(InfoGuide::getFreeRecord(kCasterLesson), 0);
    EXPECT_EQ(dropAt("frame_modao.flag_equip.bg_3"), 0u);
    EXPECT_THAT(takeToasts(), ElementsAre("请先完成前序引导"));
    // Position 2 is the one the lesson asks for, so this drop goes through with one request and no
    // toast.
    EXPECT_EQ(dropAt("frame_modao.flag_equip.bg_2"), 1u);
    EXPECT_EQ(InfoModao::getPosBySkill(1), 2);
    EXPECT_THAT(takeToasts(), ElementsAre());
}

TEST_F(BuildingJourney, AnEggHatchesAndThePetJoinsTheTeam) {
    standin::setBuildingLevel(account(), PET, 2);
    // The older pet is put in position 2 on the account before the camp is entered, so that the
    // young one has somebody to change places with later.
    const PetId veteran = standin::addPet(account(), kFox, 0, false);
    standin::petOf(account(), veteran).pos = 2;
    give({{kEgg, 1}});
    setLanguage("en");
    standInCamp();
    walkUpTo(kNestNpc);
    tap("frame_dungeon.nav_hatch_create.button_1");
    settle();
    tap("frame_dungeon.nav_hatch_put.button_1");
    picture("pet_hatch");
    carry(rowOfKind("frame_pet_hatch.flag_list", kEgg) + ".bg", {200, 300});
    // The egg leaves the bag as soon as it is laid in the nest, while the red dot stays away until
    // the hatching time is over.
    EXPECT_EQ(InfoItem::getNum(kEgg), 0);
    EXPECT_EQ(InfoPetHatch::countRedot(), 0);
    picture("nest");

    pass(300);
    EXPECT_EQ(InfoPetHatch::countRedot(), 1);
    tap("frame_dungeon.nav_hatch_get.button_1");
    // The pop-up may take some frames to appear after the tap, hence the wait. Going on without it
    // would make the following steps meaningless, hence ASSERT.
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "pop_pet_born"; }));
    picture("pet_born");
    // Each rank of growth reads whole at its size in its box, the longest too.
    constexpr double kRankSize = 24;
    const Ref<UILayout> born = screen("pop_pet_born");
    // Goes through the whole sheet of grades, not just the one this pet was born with, and asks
    // for the label at a fixed size; a label that had to shrink would report a smaller one.
    for (const Row& grade : CsvParser::getCsvList("hero_quality")) {
        const auto rank = born->createLabelOnFlag("flag_attr_rank_1", grade.text("name"), {.size = kRankSize});
        EXPECT_EQ(rank->getStyle().size, kRankSize) << grade.text("name") << " is shrunk";
    }
    closeTop();
    EXPECT_EQ(InfoPetHatch::countRedot(), 0);

    const PetRef young = InfoPet::getPet(InfoPetHatch::perHatchID());
    const auto slot = [](int pos) { return fmt::format("frame_team_pet.flag_pos_list[{}].empty_bg", pos); };
    FRAME_team_pet::open();
    picture("team_pet");
    // Looked up by the pet's id at every call, because the pet leaves the list and comes back as
    // it joins and quits the team.
    const auto benchRow = [&] {
        return rowWhere<PetRef>("frame_team_pet.flag_list", [&](const PetRef& pet) { return pet->id == young->id; });
    };
    carry(benchRow() + ".bg", centreOf(slot(1)));
    EXPECT_EQ(young->pos, 1);
    EXPECT_FALSE(isShown("frame_team_pet.flag_pos_list[1].flag_empty"));
    // Slot 2 is taken by the older pet, so the two change places: the team then reads veteran,
    // young.
    carry(slot(1), centreOf(slot(2)));
    EXPECT_THAT(InfoPet::getTeam(), ElementsAre(InfoPet::getPet(veteran), young));
    // Let go outside the slots, the pet returns to the bench, which is position 0.
    carry(slot(2), {800, 300});
    EXPECT_EQ(young->pos, 0);
    forgetRequests();
    // The client does not stop this drop itself: the request goes out, the refusal brings one
    // toast, and the position stays 0.
    carry(benchRow() + ".bg", centreOf(slot(3)));
    EXPECT_EQ(requests<proto::pet_setpos>().size(), 1u) << "a locked slot is the server's to refuse";
    EXPECT_EQ(young->pos, 0);
    EXPECT_EQ(takeToasts().size(), 1u);

    // Start and end are equal, so the hatching has no length to divide by; the result must still
    // be 1.
    push(proto::pet_hatch_sync{
        .list = std::vector<proto::petHatchInfo>{{.pos = 3, .base_id = kFox, .start_time = 5, .end_time = 5}}});
    settle();
    EXPECT_EQ(InfoPetHatch::getHatchTime(3), 1) << "an egg that takes no time is ready";
}

TEST_F(BuildingJourney, APetsSkillTextsOpenWithItsStars) {
    setLanguage("en");
    logIn();
    const Row stage = CsvParser::getCsvData("pet", kFox + 1);
    FRAME_pet_skill_detail::openSkill(stage);
    picture("pet_skill");
    const auto opacity = [&](int row) {
        return find(fmt::format("frame_pet_skill_detail.flag_list[{}].flag_desc", row))
            .as<PlacedLabel>()
            ->style.opacity;
    };
    // The two rows are compared with each other, not with fixed values, so the amount of fading
    // may change.
    EXPECT_GT(opacity(2), opacity(3));
    closeTop();

    FRAME_pet_skill_detail::openAttack(stage);
    const std::vector<Row> talents = InfoPet::getPassiveList(stage);
    // This list is built by hand and laid over the open pop-up by its high order, so that the
    // picture shows both.
    const auto list = make<LIST_pet_passive>(engine::Rect{20, 10, 300, 170});
    scene()->addChild(list, 10000);
    // One talent is marked true and one false, and the line must follow that mark. The pet needs
    // at least two talents, or at() throws.
    list->setItems({{talents.at(0), true}, {talents.at(1), false}});
    picture("pet_attack");
    EXPECT_TRUE(showsText("Spits a ball of fire"));
    EXPECT_TRUE(list->getCellUI(1)->component("line")->isVisible());
    EXPECT_FALSE(list->getCellUI(2)->component("line")->isVisible());
}

}
