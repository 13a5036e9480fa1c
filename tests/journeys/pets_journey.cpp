// The pet screen and the pet building's screens, played by touch in the camp.

#include "driver/game_fixture.h"
#include "model/attr/combat_attr.h"
#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "proto/item.h"
#include "proto/pet.h"
#include "proto/world.h"
#include "runtime/csv_parser.h"
#include "standin/building.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/equip/list_equip_attr.h"
#include "view/pet/frame_pet.h"
#include "view/pet/frame_pet_equip_detail.h"
#include "view/pet/frame_pet_exchange.h"
#include "view/pet/frame_team_pet.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using engine::Vec2;
using testing::ElementsAre;
using testing::IsEmpty;
using Items = std::vector<ItemCount>;

// A species' id plus n is stage n of its line, which has n + 1 stars: kFox + 1 is a fox with two
// stars, and kWolf + 4 a wolf with five. The tests below rely on this sum for what a pet is and
// for what it becomes.
constexpr int kFox = 200010, kWolf = 200040, kCat = 200050, kHourglass = 400103;
constexpr int kJerky = 510001, kHoneyCake = 510003, kStardust = 520000, kWolfSpirit = 520004;
constexpr int kClaws = 530011, kSteelClaws = 530012, kCollar = 530021, kPeakCrystal = 400104, kFoxSpirit = 520001;
constexpr int kMenagerie = 10034, kGold = 100100, kApple = 520101;

// The tests set up pets and items on the account, enter the camp, and then play by touch. Results
// are read from two sides: stored() gives the server's record, InfoPet and InfoItem the client's
// view of it.
class PetsJourney : public GameFixture {
protected:
    /// With the fields of `more`, in a menagerie of the top level.
    PetId addPet(int baseID, int quality, const proto::petInfo& more = {}) {
        standin::setBuildingLevel(account(), InfoBuilding::TAG::PET,
                                  *InfoBuilding::getBuildingMaxLevel(InfoBuilding::TAG::PET));
        const PetId id = standin::addPet(account(), baseID, quality, false);
        // Merged after the pet is made, so a field given in `more` wins over what standin::addPet
        // put there.
        proto::merge(standin::petOf(account(), id), more);
        return id;
    }

    // Works before the camp is entered and also while a screen is open, which several tests use to
    // try an action first without its cost and then with it.
    void give(const Items& items) { standin::grant(account(), items); }

    // The path is cut at its last dot: "frame_pet.flag_bag_list" is the tag "flag_bag_list" on the
    // screen "frame_pet". A flag found there gives its own centre in screen coordinates; anything
    // else is looked up as an ordinary part.
    Vec2 pointAt(const std::string& path) {
        const auto owner = screen(path.substr(0, path.rfind('.')));
        const auto flag = owner->getFlagByTag(path.substr(path.rfind('.') + 1));
        return flag ? owner->toScreen(flag->center()) : centerOf(find(path));
    }

    // The finger first moves 25 to the left and then goes to the target, so that the touch arrives
    // as a drag in steps and not as one jump. The target is a fixed point, worked out before the
    // press.
    void dragTo(const std::string& from, Vec2 to) {
        press(pointAt(from));
        moveTo(pointAt(from) - Vec2{25, 0});
        moveTo(to);
        release();
        settle();
    }

    /// From the pet team's bench, as a player opens it.
    void openPet(PetId id) {
        takeToasts(); // the camp's own
        FRAME_team_pet::open();
        settle();
        // Pets with a place in the team stand in a list of their own, and the bench holds the
        // others. The team's list can have empty places, so the row's pet is checked before its id
        // is compared.
        const char* list = InfoPet::getPet(id)->pos > 0 ? "frame_team_pet.flag_pos_list" : "frame_team_pet.flag_list";
        tap(rowWhere<PetRef>(list, [id](const PetRef& pet) { return pet && pet->id == id; }) + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet");
    }

    std::string bagCellOf(int baseID) { return rowOfKind("frame_pet.flag_bag_list", baseID) + ".bg"; }

    // Taps the unselected face of the tab, so it is meant for a tab that is not the current one.
    void tab(int index) {
        tap(fmt::format("frame_pet.flag_tag_list[{}].unselected", index));
        settle();
    }

    // Waits up to 3 seconds for the last toast to go, so that no message covers part of the
    // picture, and reports a toast that stays longer.
    void picture(const std::string& name) {
        EXPECT_TRUE(waitUntil([&] { return !isShown("com_alert"); }, 3)) << "a toast stays";
        settle();
        shot("pet_" + name);
    }

    // Closes the top pop-up alone. What was still on its way when it was called is let finish
    // first, so a pop-up about to open is the one that closes.
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    // The server's own record, which shows that a request was carried out and not just drawn on
    // the screen.
    const proto::petInfo& stored(PetId id) { return standin::petOf(account(), id); }

    /// The world's area lets pets reach the second peak level, 298.
    void openPeakLevels() {
        // Changes the last area of the sheet, the one with the highest id. The peak levels start
        // above 296, so a maximum of 2 ends at 296 + 2 = 298. Call it before the camp is entered.
        patchSheet("abyss_area", std::to_string(*CsvParser::getMaxID("abyss_area")), "pet_peak_level_max", "2");
    }

    // Returns a copy, so the costs compared do not change when the panel is built again.
    std::vector<ItemCount> shownCost(const std::string& list) {
        return find("frame_pet.peakUI." + list).as<ListOf<ItemCount>>()->items();
    }
};

TEST_F(PetsJourney, APieceDraggedOnRaisesTheScoreAndATapOnItTakesItOff) {
    const PetId fox = addPet(kFox + 1, 2, {.level = 25});
    give({{kClaws, 1}, {kCollar, 1}});
    standInCamp();
    openPet(fox);
    // A screen takes its texts when it is built, so it is closed and opened again after each
    // change of language. The same is done once more below to return to Chinese, which the later
    // checks expect.
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        closeTop();
        openPet(fox);
        picture(fmt::format("screen_{}", lang));
    }
    setLanguage("cn");
    closeTop();
    openPet(fox);
    // The score without any piece, kept so that the end of the test can show that taking
    // everything off brings back exactly this number.
    const std::int64_t bare = InfoPet::getScore(*InfoPet::getPet(fox));
    EXPECT_EQ(text("frame_pet.flag_score"), fmt::format("评分 {}", bare));

    // Refuses the first drag; the second, made the same way, is accepted. Between the two the
    // piece must be back in its cell, or there would be nothing to drag.
    refuseNext<proto::pet_equip_on>("pet_at_limit");
    dragTo(bagCellOf(kClaws), pointAt("frame_pet.attr_bg"));
    EXPECT_TRUE(isShown(rowOfKind("frame_pet.flag_bag_list", kClaws) + ".flag_slot")) << "a refusal puts it back";
    dragTo(bagCellOf(kClaws), pointAt("frame_pet.attr_bg"));
    EXPECT_EQ(stored(fox).equip[1], kClaws);
    const std::int64_t armed = InfoPet::getScore(*InfoPet::getPet(fox));
    EXPECT_GT(armed, bare);
    EXPECT_EQ(text("frame_pet.flag_score"), fmt::format("评分 {}", armed));

    // The other way to put a piece on: a tap opens its detail, and the button there does it. The
    // collar goes to slot 2 and leaves the claws in slot 1 alone.
    tap(bagCellOf(kCollar));
    settle();
    EXPECT_EQ(topPopUp(), "frame_pet_equip_detail");
    picture("equip_detail");
    tap("frame_pet_equip_detail.bt_equipon");
    settle();
    EXPECT_EQ(topPopUp(), "frame_pet");
    EXPECT_EQ(stored(fox).equip[2], kCollar);

    // A piece that is worn opens the same detail, now with the button to take it off. The claws
    // return to the bag, so the count is 1 again.
    tap("frame_pet.equip_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_equip_detail");
    EXPECT_TRUE(isShown("frame_pet_equip_detail.bt_equipoff"));
    tap("frame_pet_equip_detail.bt_equipoff");
    settle();
    EXPECT_EQ(stored(fox).equip[1], 0);
    EXPECT_EQ(InfoItem::getNum(kClaws), 1);

    dragTo("frame_pet.equip_2", pointAt("frame_pet.flag_bag_list"));
    EXPECT_EQ(stored(fox).equip[2], 0) << "dragged off the panel, it comes off";
    EXPECT_EQ(text("frame_pet.flag_score"), fmt::format("评分 {}", bare));
}

TEST_F(PetsJourney, HoldingTheUseButtonFeedsUntilTheFoodRunsOutAndThenSendsNoMore) {
    const PetId fox = addPet(kFox + 1, 2, {.level = 21});
    give({{kJerky, 4}});
    standInCamp();
    openPet(fox);
    tab(2);
    picture("food");
    tap(bagCellOf(kJerky));
    settle();
    // The item's pop-up is asked for its name while it is open; the path is used again later, when
    // the finger rests on the same button.
    const std::string useButton = topPopUp() + ".bt_use";
    // Two taps with no pause between them. Both uses are sent in the end, one after the other's
    // reply, so of the 4 pieces 2 are left.
    tap(useButton);
    tap(useButton);
    settle();
    EXPECT_EQ(requests<proto::item_use>().size(), 2u) << "a second tap waits for the first reply";
    EXPECT_EQ(InfoItem::getNum(kJerky), 2);

    // Held: nothing more in the first second, then one use after each reply, until none is left and the pop-up
    // closes under the finger.
    forgetRequests();
    press(centerOf(find(useButton)));
    wait(0.9); // most of the first second
    EXPECT_THAT(requests<proto::item_use>(), IsEmpty());
    // Waits for the count and not for a set time, because each use depends on the reply to the one
    // before it.
    ASSERT_TRUE(waitUntil([] { return InfoItem::getNum(kJerky) == 0; }, 3));
    EXPECT_EQ(topPopUp(), "frame_pet") << "the item pop-up closes at 0";
    wait(2); // held on for as long again
    release();
    settle();
    EXPECT_EQ(requests<proto::item_use>().size(), 2u) << "nothing is sent for food that is no longer there";
    // The batch of the hold has ended: a change reaches the screen at once.
    push(proto::pet_sync{.list = std::vector{proto::petInfo{.id = fox, .name = "阿黄"}}});
    // Two frames and no settle(): a change still held back by the batch would not be on the screen
    // so soon.
    frames(2);
    EXPECT_EQ(text("frame_pet.flag_name"), "阿黄");
    EXPECT_EQ(text("frame_pet.flag_level"), fmt::format("等级 {}/{}", InfoPet::getExp(*InfoPet::getPet(fox)).shownLevel,
                                                        InfoPet::getExp(*InfoPet::getPet(fox)).shownLevelMax));
}

TEST_F(PetsJourney, APetIsRenamedLockedAndReleasedForWhatItGivesBack) {
    const PetId fox = addPet(kFox + 1, 2, {.level = 30, .name = "小红"});
    // Place 1 of the team. Such a pet is refused before the release screen opens, as the toast and
    // the later lock check show for their two reasons.
    const PetId teamed = addPet(kFox, 1, {.pos = 1});
    give({{kClaws, 1}});
    standInCamp();
    openPet(teamed);
    tap("frame_pet.bt_dismiss");
    EXPECT_THAT(takeToasts(), ElementsAre("不能转化队伍中的宠物"));
    closeTop();

    openPet(fox);
    tap("frame_pet.name_change");
    settle();
    // The field opens with the old name in it and the typing goes to its end: 2 + 5 = 7 characters
    // are too long. One Backspace leaves 6, which is accepted.
    tapText("小红");
    type("一二三四五");
    tapText("确定");
    EXPECT_THAT(takeToasts(), ElementsAre("名字长度超出范围"));
    tapText("小红一二三四五");
    pressKey(engine::Key::Backspace);
    tapText("确定");
    settle();
    EXPECT_EQ(text("frame_pet.flag_name"), "小红一二三四");

    // The piece is put on before the release so that what comes back includes what the pet wore.
    dragTo(bagCellOf(kClaws), pointAt("frame_pet.attr_bg"));
    // The lock is set on the server, and the release is then refused with a toast while the pet's
    // screen stays open. It is taken off again, since the rest of the test releases this pet.
    tap("frame_pet.lock");
    settle();
    EXPECT_EQ(stored(fox).locked, 1);
    tap("frame_pet.bt_dismiss");
    EXPECT_THAT(takeToasts(), ElementsAre("宠物已锁定"));
    EXPECT_EQ(topPopUp(), "frame_pet");
    tap("frame_pet.lock");
    settle();
    EXPECT_EQ(stored(fox).locked, 0);

    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        PopManager::closeAll();
        openPet(fox);
        tap("frame_pet.bt_dismiss");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_dismiss");
        picture(fmt::format("release_{}", lang));
        // The first round cancels and the second leaves the release screen open, so the steps
        // after the loop continue from it, in English.
        if (std::string(lang) == "cn") tap("frame_pet_dismiss.bt_cancel");
        settle();
    }
    // Level 30 gives 9 honey cakes; stage 1 of quality 2, 3 stardust and 2 fox spirits; and the claws it wore.
    std::vector<ItemCount> returns;
    for (const rewardInfo& entry : find("frame_pet_dismiss.flag_list").as<ListOf<rewardInfo>>()->items()) {
        returns.push_back(entry.item());
    }
    EXPECT_THAT(returns, ElementsAre(ItemCount{kHoneyCake, 9}, ItemCount{kStardust, 3}, ItemCount{kFoxSpirit, 2},
                                     ItemCount{kClaws, 1}));
    // Counted just before the release, so the check below measures the 9 cakes gained whatever the
    // account held already.
    const std::int64_t cakes = InfoItem::getNum(kHoneyCake);
    tap("frame_pet_dismiss.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    picture("released_en");
    EXPECT_FALSE(InfoPet::getPet(fox));
    EXPECT_EQ(InfoItem::getNum(kHoneyCake), cakes + 9);
    EXPECT_EQ(InfoItem::getNum(kClaws), 1);
    // The pet is gone, so its screen has nothing left to show and must close together with the
    // reward.
    closeTop();
    EXPECT_NE(topPopUp(), "frame_pet") << "closing what came back closes the pet screen";
}

TEST_F(PetsJourney, AFiveStarPetRaisesAPeakLevelAndLearnsItsFirstTalent) {
    openPeakLevels();
    // The last level before the peak levels: the tab of potential opens, but the first talent
    // still needs level 297.
    const PetId wolf = addPet(kWolf + 4, 4, {.level = 296});
    standInCamp();
    openPet(wolf);
    tapText("潜能");
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        closeTop();
        openPet(wolf);
        tapText(std::string(lang) == "cn" ? "潜能" : "Potential");
        picture(fmt::format("potential_{}", lang));
    }
    setLanguage("cn");
    closeTop();
    openPet(wolf);
    tapText("潜能");
    for (const char* heroGain : {"获得1点天赋点", "开启新的魔纹位"}) {
        EXPECT_FALSE(showsText(heroGain)) << "the shared panel's lines of what a hero gains are removed";
    }
    // With no talent learnt, the first row is shown and is the one to learn.
    EXPECT_EQ(text("frame_pet.peakUI.flag_passive_name"), "狼群");
    EXPECT_THAT(shownCost("flag_cost_passive"), ElementsAre(ItemCount{kStardust, 20}));
    EXPECT_FALSE(isShown("frame_pet.peakUI.passive_max"));
    // The greyed button answers with the reason: at level 296 it is the level that is missing.
    tap("frame_pet.peakUI.bt_passive_disable");
    EXPECT_THAT(takeToasts(), ElementsAre("宠物潜能等级不足"));

    EXPECT_THAT(shownCost("flag_cost"), ElementsAre(ItemCount{kPeakCrystal, 1}));
    // With no crystal the client stops by itself and sends no request.
    tap("frame_pet.peakUI.bt_up");
    EXPECT_THAT(takeToasts(), ElementsAre("消耗物品不足"));
    EXPECT_THAT(requests<proto::pet_peak_up>(), IsEmpty());
    // Enough for both raises of this test, and exactly the 20 stardust of the first talent, so the
    // stardust is at 0 after it is learnt.
    give({{kPeakCrystal, 3}, {kStardust, 20}});
    tap("frame_pet.peakUI.bt_up");
    settle();
    EXPECT_EQ(stored(wolf).level, 297);
    EXPECT_THAT(takeToasts(), ElementsAre("潜能激发成功"));

    ASSERT_TRUE(isShown("frame_pet.peakUI.bt_passive")) << "level 297 opens the first talent";
    // The level has just risen to 297, so the button that was greyed is now live. Learning moves
    // the panel on to the second row, whose price is 40.
    tap("frame_pet.peakUI.bt_passive");
    settle();
    EXPECT_EQ(stored(wolf).passive_level, 1);
    EXPECT_THAT(takeToasts(), ElementsAre("天赋激活成功"));
    EXPECT_EQ(InfoItem::getNum(kStardust), 0);
    EXPECT_THAT(shownCost("flag_cost_passive"), ElementsAre(ItemCount{kStardust, 40})) << "the second row is next";
    picture("potential_learnt");

    // The second raise ends at 298, where openPeakLevels() put the limit, and the button gives way
    // to the mark of the highest level.
    tap("frame_pet.peakUI.bt_up");
    settle();
    EXPECT_EQ(stored(wolf).level, 298);
    EXPECT_TRUE(isShown("frame_pet.peakUI.level_max")) << "the area's cap is below the sheet's";
    EXPECT_FALSE(isShown("frame_pet.peakUI.bt_up"));
}

TEST_F(PetsJourney, BeforeTheWorldReachesTheAreaOfPotentialItsTabNamesThatArea) {
    // The world stands at area 2, before the one that opens potential. The wolf is at 297 and
    // would qualify by itself, so the world is what holds the tab back.
    server().world().state<proto::worldList>().list = std::vector<proto::worldValue>{{.id = "abyss_area", .value = 2}};
    const PetId wolf = addPet(kWolf + 4, 4, {.level = 297});
    standInCamp();
    openPet(wolf);
    tapText("潜能");
    EXPECT_THAT(takeToasts(), ElementsAre("随领域无星之渊解锁"));
    EXPECT_TRUE(isShown("frame_pet.flag_bag_list")) << "the bag stays";
    EXPECT_FALSE(isShown("frame_pet.peakUI.bt_up"));
}

TEST_F(PetsJourney, ASpeciesWithOneTalentCanLearnItAndOnlyThenShowsItsEnd) {
    openPeakLevels();
    // Gives two of the wolf's talent rows to the fox, which leaves the wolf a single one. Learning
    // it must bring the end mark at once, and before that the mark must not be there.
    for (const char* row : {"200042", "200043"}) patchSheet("pet_passive", row, "pet_id", "200010");
    const PetId wolf = addPet(kWolf + 4, 4, {.level = 297});
    // Level 295 is one short of what the tab calls level 100 at five stars. This pet has the tab
    // and is told what is missing, while the four-star one below has no such tab.
    const PetId early = addPet(kWolf + 4, 4, {.level = 295});
    const PetId young = addPet(kWolf + 3, 4, {.level = 150});
    give({{kStardust, 20}});
    standInCamp();

    openPet(young);
    EXPECT_FALSE(showsText("潜能")) << "four stars have no potential";
    closeTop();
    openPet(early);
    tapText("潜能");
    EXPECT_THAT(takeToasts(), ElementsAre("到达5星100级后解锁"));
    EXPECT_TRUE(isShown("frame_pet.flag_bag_list")) << "the bag stays";
    closeTop();

    openPet(wolf);
    tapText("潜能");
    EXPECT_FALSE(isShown("frame_pet.peakUI.passive_max"));
    EXPECT_THAT(shownCost("flag_cost_passive"), ElementsAre(ItemCount{kStardust, 20}));
    tap("frame_pet.peakUI.bt_passive");
    settle();
    EXPECT_EQ(stored(wolf).passive_level, 1);
    // With the single talent learnt, the end mark replaces both buttons and the cost, since no
    // further row can be offered.
    EXPECT_TRUE(isShown("frame_pet.peakUI.passive_max"));
    EXPECT_FALSE(isShown("frame_pet.peakUI.bt_passive"));
    EXPECT_FALSE(isShown("frame_pet.peakUI.bt_passive_disable"));
    EXPECT_FALSE(isShown("frame_pet.peakUI.flag_cost_passive"));
    EXPECT_EQ(kWolfSpirit, InfoPet::getStage(*InfoPet::getPet(wolf)).integer("patch_id"));
}

TEST_F(PetsJourney, AFoxEvolvesOnTheStageBesideTheMenagerieAndGainsAStar) {
    // Three pets for three answers: this fox can evolve, `plain` has the most stars its quality
    // allows, and `elder` is at the end of its evolution.
    const PetId fox = addPet(kFox, 2, {.level = 20});
    const PetId plain = addPet(kFox + 1, 0, {.level = 50});
    const PetId elder = addPet(kFox + 2, 3, {.level = 60});
    standInCamp();
    // The buttons of the building appear beside it when the player stands there, so each test of
    // its screens walks up first.
    walkUpTo(kMenagerie);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        // In the second round the screen of the first is still open over the camp and would cover
        // the button.
        if (topPopUp() == "frame_pet_transfer") closeTop();
        tap("frame_dungeon.nav_pet.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_transfer");
        tap(rowWhere<PetRef>("frame_pet_transfer.flag_list", [fox](const PetRef& pet) { return pet->id == fox; }) +
            ".bg");
        settle();
        picture(fmt::format("evolution_{}", lang));
    }
    setLanguage("cn");
    const auto tapPet = [this](PetId id) {
        tap(rowWhere<PetRef>("frame_pet_transfer.flag_list", [id](const PetRef& pet) { return pet->id == id; }) +
            ".bg");
        settle();
    };
    tapPet(plain);
    EXPECT_THAT(takeToasts(), ElementsAre("已达到该品质最大星级"));
    tapPet(elder);
    EXPECT_THAT(takeToasts(), ElementsAre("已达到最高进化等级"));
    // Both refused pets were tapped after the fox had been chosen, so this also shows that the fox
    // is not evolved by a tap meant for them.
    tap("frame_pet_transfer.side.confirm_pb");
    settle();
    EXPECT_THAT(requests<proto::pet_transfer>(), IsEmpty()) << "a refused pet leaves the button locked";

    tapPet(fox);
    tap("frame_pet_transfer.side.confirm_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("消耗物品不足"));
    // Exactly the cost, so the stardust must be at 0 when the evolution is over.
    give({{kStardust, 5}, {kFoxSpirit, 2}});
    tap("frame_pet_transfer.side.confirm_pb");
    // The mask covers the screen while the evolution plays. The server's record has changed
    // already at this point, before the show ends, and the checks of the screen wait until the
    // mask is gone.
    ASSERT_TRUE(waitUntil([&] { return isShown("frame_pet_transfer.big_mask"); }));
    wait(1.5); // the picture is of the evolution part of the way, in its own time
    shot("pet_evolution_stage");
    EXPECT_EQ(stored(fox).base_id, kFox + 1);
    ASSERT_TRUE(waitUntil([&] { return !isShown("frame_pet_transfer.big_mask"); }));
    settle();
    EXPECT_EQ(InfoItem::getNum(kStardust), 0);
    EXPECT_EQ(text("frame_pet_transfer.side.flag_score"),
              fmt::format("评分 {}", InfoPet::getScore(*InfoPet::getPet(fox))));
    EXPECT_EQ(topPopUp(), "frame_pet_transfer");
}

TEST_F(PetsJourney, ABetterTwinIsFusedInAndWhatItWasRaisedWithComesBack) {
    // Takes away the abyss layer that this function asks for, so the button can be used by an
    // account that has not been there.
    patchSheet("function_open", "10091", "need_abyss_layer", "");
    // Fusion keeps the higher of the two for each value. The fox gets level 40 and health 60000
    // from its twin, and keeps its own attack of 30000 against the twin's 0.
    const PetId fox = addPet(kFox + 1, 2, {.level = 30, .hp_seed = 30000, .atk_seed = 30000, .def_seed = 30000});
    const PetId twin = addPet(kFox + 1, 2, {.level = 40, .hp_seed = 60000, .atk_seed = 0, .def_seed = 0});
    // Two that must not be offered: a locked twin and one of quality 3. Both have higher seeds
    // than the fox, so nothing but the lock and the quality speaks against them.
    addPet(kFox + 1, 2, {.level = 25, .locked = 1, .hp_seed = 65000, .atk_seed = 65000, .def_seed = 65000});
    addPet(kFox + 1, 3, {.level = 25, .hp_seed = 65000});
    const PetId kit = addPet(kFox, 1, {.level = 5});
    // Gold for the fusion.
    give({{kGold, 600}});
    standInCamp();
    walkUpTo(kMenagerie);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        if (topPopUp() == "frame_pet_transfer") closeTop();
        tap("frame_dungeon.nav_pet.button_4");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_transfer");
        tap(rowWhere<PetRef>("frame_pet_transfer.flag_list", [fox](const PetRef& pet) { return pet->id == fox; }) +
            ".bg");
        settle();
        picture(fmt::format("fusion_{}", lang));
    }
    setLanguage("cn");
    const auto& pets = find("frame_pet_transfer.flag_list").as<ListOf<PetRef>>()->items();
    EXPECT_TRUE(std::ranges::none_of(pets, [kit](const PetRef& pet) { return pet->id == kit; })) << "one star";
    const auto& materials = find("frame_pet_transfer.side.flag_list").as<ListOf<PetRef>>()->items();
    ASSERT_EQ(materials.size(), 1u) << "neither the locked twin nor one of another quality";
    EXPECT_EQ(materials.front()->id, twin);
    EXPECT_TRUE(isShown("frame_pet_transfer.side.propUpUI"));
    // The screen counts levels inside the current stage, so the twin's 40 is shown as 21.
    EXPECT_EQ(text("frame_pet_transfer.side.propUpUI.flag_level_new"), "21") << "the twin's level, in its stage";

    tap("frame_pet_transfer.side.confirm_pb");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    picture("fused");
    closeTop();
    EXPECT_FALSE(InfoPet::getPet(twin));
    EXPECT_EQ(stored(fox).level, 40);
    EXPECT_EQ(stored(fox).hp_seed, 60000);
    EXPECT_EQ(stored(fox).atk_seed, 30000);
    EXPECT_FALSE(isShown("frame_pet_transfer.side.propUpUI")) << "no material is left";
    // The twin was the one material, so with it used up the button answers that none is chosen.
    tap("frame_pet_transfer.side.confirm_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("未选择融合素材"));
}

TEST_F(PetsJourney, AWolfOfQualityFourRisesToFiveForItsAppleAndWhatItsEvolutionsCostMore) {
    // The seeds are far below the lowest of quality 5, so a rise is plain to see, and a value left
    // as it was is just as plain.
    const PetId wolf = addPet(kWolf + 1, 4, {.level = 30, .hp_seed = 1000, .atk_seed = 1000, .def_seed = 1000});
    addPet(kWolf + 1, 3, {.level = 30});
    addPet(kFox + 1, 4, {.level = 30});
    standInCamp();
    walkUpTo(kMenagerie);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        if (topPopUp() == "frame_pet_quality") closeTop();
        tap("frame_dungeon.nav_pet.button_6");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_quality");
        tap(rowWhere<PetRef>("frame_pet_quality.flag_list", [wolf](const PetRef& pet) { return pet->id == wolf; }) +
            ".bg");
        settle();
        picture(fmt::format("quality_{}", lang));
    }
    setLanguage("cn");
    // The list is held until the end of the test, where the same object must be empty once the
    // wolf has left quality 4.
    const auto petList = find("frame_pet_quality.flag_list").as<ListOf<PetRef>>();
    ASSERT_TRUE(petList);
    EXPECT_EQ(petList->items().size(), 1u) << "neither quality 3 nor a species that cannot rise";
    // One golden apple, and for the first evolution 18 - 12 stardust and 6 - 4 wolf spirits.
    EXPECT_THAT(find("frame_pet_quality.side.flag_cost").as<ListOf<ItemCount>>()->items(),
                ElementsAre(ItemCount{kApple, 1}, ItemCount{kStardust, 6}, ItemCount{kWolfSpirit, 2}));
    // Opens the preview of the pet at its next quality. Its real seed is not known before the
    // rise, so its rank is compared with that of a pet of quality 5 at 40000, the lowest of the
    // range.
    tap("frame_pet_quality.side.nextUI.flag_slot");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_detail");
    EXPECT_EQ(InfoPet::getAttrRank(*find("frame_pet_detail").as<FRAME_pet>()->petInfo(), "hp").name,
              InfoPet::getAttrRank({.quality = 5, .hp_seed = 40000}, "hp").name)
        << "the preview's health growth is the range's lowest";
    closeTop();

    tap("frame_pet_quality.side.confirm_pb");
    EXPECT_THAT(takeToasts(), ElementsAre("消耗物品不足"));
    give({{kApple, 1}, {kStardust, 6}, {kWolfSpirit, 2}});
    tap("frame_pet_quality.side.confirm_pb");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    tap("pop_notice.confirm_pb_1");
    // Waits for both: the mask being away is also true before the show has begun, so the stored
    // quality is asked for as well.
    ASSERT_TRUE(waitUntil([&] { return !isShown("frame_pet_quality.big_mask") && stored(wolf).quality == 5; }));
    settle();
    // The new seed lies somewhere in a range, so its lower end is checked and not an exact number.
    EXPECT_GE(stored(wolf).hp_seed, 40000);
    EXPECT_EQ(stored(wolf).def_seed, 1000) << "defence has no range";
    EXPECT_EQ(InfoItem::getNum(kApple), 0);
    EXPECT_THAT(petList->items(), IsEmpty());
    EXPECT_FALSE(isShown("frame_pet_quality.side"));
}

TEST_F(PetsJourney, TheReadOnlyScreenTakesPiecesOffOnlyThePlayersOwnPets) {
    const PetId fox = addPet(kFox + 1, 2, {.level = 25});
    // Written straight into the record before the camp is entered, so the pet arrives already
    // wearing the piece.
    standin::petOf(account(), fox).equip[1] = kClaws;
    standInCamp();
    takeToasts();
    // Opens the read-only screen, looks into the detail of the piece in slot 1 and returns whether
    // it can be taken off there. It closes everything at the end, so the next call starts from the
    // camp.
    const auto detailOffersTakeOff = [this](const PetRef& shown, std::optional<FRAME_pet::OPEN_TYPE> openType) {
        FRAME_pet::openDetail(shown, {.openType = openType});
        settle();
        EXPECT_FALSE(isShown("frame_pet_detail.bt_dismiss"));
        EXPECT_FALSE(isShown("frame_pet_detail.bt_show"));
        tap("frame_pet_detail.equip_1");
        settle();
        EXPECT_EQ(topPopUp(), "frame_pet_equip_detail");
        const bool offers = isShown("frame_pet_equip_detail.bt_equipoff");
        PopManager::closeAll();
        settle();
        return offers;
    };
    EXPECT_TRUE(detailOffersTakeOff(InfoPet::getPet(fox), {})) << "the player's own pet";
    // Another player's pet of the same id, as a look-up brings it.
    const auto other = make<proto::petInfo>(proto::petInfo{.id = fox, .base_id = kWolf, .level = 3, .quality = 1});
    // The other pet wears a piece in the same slot and has the same id as the player's own.
    // Neither of these may bring the button back.
    other->equip[1] = kCollar;
    EXPECT_FALSE(detailOffersTakeOff(other, FRAME_pet::OPEN_TYPE::LOOK));
    EXPECT_THAT(requests<proto::pet_equip_off>(), IsEmpty());
}

TEST_F(PetsJourney, APieceOfASetCountsThePiecesThePetWearsAndShowsItsOwnMark) {
    // Two pieces of one set in slots 1 and 2; the third piece, the cape, is not worn.
    constexpr int kHunterClaws = 530014, kHunterCollar = 530024;
    const PetId fox = addPet(kFox + 1, 2, {.level = 25});
    standin::petOf(account(), fox).equip[1] = kHunterClaws;
    standin::petOf(account(), fox).equip[2] = kHunterCollar;
    standInCamp();
    takeToasts();
    // With the pet, 2 of 3 pieces are worn, so the bonus of two is in the set's colour and the
    // bonus of three in the plain one. Without a pet the count is 0 and both are plain.
    struct Case {
        bool withPet;
        std::string header;
        std::vector<engine::Color> bonusColours;
    };
    const Case cases[] = {
        {true, "猎手套装 (2/3)", {Style::fontSuitLevel, Style::font1}},
        {false, "猎手套装 (0/3)", {Style::font1, Style::font1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.header);
        FRAME_pet_equip_detail::open(test.withPet ? InfoPet::getPet(fox) : PetRef(), kHunterClaws);
        settle();
        std::vector<EquipAttrRow> rows = find("frame_pet_equip_detail.flag_attr").as<ListOf<EquipAttrRow>>()->items();
        // Leaves out the rows of the piece's own attributes, which have types below kHeader, so
        // that rows[0] is the header of the set.
        std::erase_if(rows, [](const EquipAttrRow& row) { return row.type < EquipAttrRow::kHeader; });
        ASSERT_EQ(rows.size(), 3U) << "the header, and the bonuses of 2 and 3 pieces";
        EXPECT_EQ(rows[0].text, test.header);
        EXPECT_EQ(rows[0].style.color, Style::fontSuit);
        EXPECT_EQ(rows[1].text, "套装2：攻击+8%");
        EXPECT_EQ(rows[2].text, "套装3：攻击+8%，生命+12%");
        EXPECT_EQ(rows[1].style.color, test.bonusColours[0]);
        EXPECT_EQ(rows[2].style.color, test.bonusColours[1]);
        EXPECT_TRUE(isShown("frame_pet_equip_detail.unique_bg"));
        EXPECT_TRUE(showsText("猎手之证：与同套的项圈、披风一起穿戴时更强。"));
        if (test.withPet) picture("equip_suit_cn");
        PopManager::closeAll();
        settle();
    }
    setLanguage("en");
    FRAME_pet_equip_detail::open(InfoPet::getPet(fox), kHunterClaws);
    picture("equip_suit_en");
    PopManager::closeAll();
    settle();

    FRAME_pet_equip_detail::open(InfoPet::getPet(fox), kHunterCollar);
    settle();
    EXPECT_FALSE(isShown("frame_pet_equip_detail.unique_bg")) << "a piece without a mark of its own";
    // A copy, so taking the collar off here does not touch the pet itself. With one piece left the
    // set gives nothing, which shows that the 8 comes from the pair and not from the claws.
    proto::petInfo clawsOnly = *InfoPet::getPet(fox);
    clawsOnly.equip[2] = 0;
    const AttrId attackBonus(std::string_view("atk_percent"));
    EXPECT_EQ(CombatAttr::getPetAttr(*InfoPet::getPet(fox))[attackBonus], 8) << "the set's bonus for two pieces";
    EXPECT_EQ(CombatAttr::getPetAttr(clawsOnly)[attackBonus], 0);
}

TEST_F(PetsJourney, TwoPetsSwapLevelsAndStagesEachInItsOwnLine) {
    // A wolf at stage 2 and a fox at stage 0 have clearly different levels, stages and experience,
    // so each part of the swap can be seen. The cat has the same quality but a shorter line, and
    // the last fox another quality.
    const PetId wolf = addPet(kWolf + 2, 2, {.level = 60, .exp = 7});
    const PetId fox = addPet(kFox, 2, {.level = 10});
    const PetId cat = addPet(kCat, 2, {.level = 12});
    const PetId rare = addPet(kFox, 3, {.level = 10});
    standInCamp();
    walkUpTo(kMenagerie);
    const auto rowOf = [this](PetId id) {
        return rowWhere<PetRef>("frame_pet_exchange.flag_list", [id](const PetRef& pet) { return pet->id == id; }) +
               ".bg";
    };
    // Reads the list's items without touching the screen, while rowOf() needs the row to be there
    // for a drag.
    const auto listed = [this](PetId id) {
        const auto& pets = find("frame_pet_exchange.flag_list").as<ListOf<PetRef>>()->items();
        return std::ranges::any_of(pets, [id](const PetRef& pet) { return pet->id == id; });
    };
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        if (topPopUp() == "frame_pet_exchange") closeTop();
        tap("frame_dungeon.nav_pet.button_5");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_exchange");
        picture(fmt::format("swap_{}", lang));
    }
    setLanguage("cn");
    // Filling the first side takes the wolf out of the list and narrows the rest to its quality 2,
    // so the fox of quality 3 is gone until the sides are empty again.
    dragTo(rowOf(wolf), pointAt("frame_pet_exchange.flag_ui_1"));
    EXPECT_FALSE(listed(wolf));
    EXPECT_FALSE(isShown("frame_pet_exchange.few_1.label_drag")) << "a side that holds a pet asks for none";
    EXPECT_TRUE(isShown("frame_pet_exchange.few_2.label_drag"));
    EXPECT_FALSE(listed(rare)) << "only the first one's quality";
    tap("frame_pet_exchange.bt_confirm");
    EXPECT_THAT(takeToasts(), ElementsAre("请先选择两个宠物"));

    // The cat's line has no third stage: its preview keeps its own, and the server refuses.
    dragTo(rowOf(cat), pointAt("frame_pet_exchange.flag_ui_2"));
    EXPECT_EQ(find("frame_pet_exchange").as<FRAME_pet_exchange>()->previewOf(2)->base_id, kCat);
    // The level's part is 1 + 60 / 50 = 2 in whole numbers, and 2 more are for quality 2. They are
    // given once: the refused swap with the cat may not spend them, or the swap with the fox would
    // fail for want of them.
    give({{kHourglass, 4}});
    tap("frame_pet_exchange.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("无法执行该操作"));
    EXPECT_EQ(stored(cat).base_id, kCat);
    EXPECT_EQ(stored(wolf).level, 60) << "a refusal changes nothing";

    // Dropped on a side that already holds the cat, so the fox takes its place without the cat
    // being removed first.
    dragTo(rowOf(fox), pointAt("frame_pet_exchange.flag_ui_2"));
    EXPECT_TRUE(listed(cat)) << "the pet it replaced is listed again";
    picture("swap_both");
    // The higher level's part, 1 + 60 / 50, and quality 2's part.
    EXPECT_THAT(find("frame_pet_exchange.cost").as<ListOf<ItemCount>>()->items(),
                ElementsAre(ItemCount{kHourglass, 4}));
    // A look at the result before it is confirmed: the fox stays in its own line and takes over
    // the wolf's stage.
    tap("frame_pet_exchange.both_2.flag_slot_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_detail");
    EXPECT_EQ(find("frame_pet_detail").as<FRAME_pet>()->petInfo()->base_id, kFox + 2) << "the fox at stage 2";
    closeTop();
    tap("frame_pet_exchange.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), ElementsAre("置换成功"));
    // Level, experience and stage change places, and the species do not: the fox is now at stage 2
    // with level 60 and experience 7, the wolf at stage 0 with level 10.
    EXPECT_EQ(stored(fox).base_id, kFox + 2);
    EXPECT_EQ(stored(fox).level, 60);
    EXPECT_EQ(stored(fox).exp, 7);
    EXPECT_EQ(stored(wolf).base_id, kWolf);
    EXPECT_EQ(stored(wolf).level, 10);
    EXPECT_TRUE(listed(rare)) << "both sides are empty again";
}

TEST_F(PetsJourney, LowPetsAreSoldByQualityForWhatTheirEvolutionsAndPiecesGiveBack) {
    // Three of these six can be sold. The elder is at stage 2, one is in the team and one is
    // locked, and these must not be listed.
    const PetId kit = addPet(kFox, 1, {.level = 5});
    const PetId kit2 = addPet(kFox, 1, {.level = 8});
    standin::petOf(account(), kit2).equip[1] = kClaws;
    const PetId fine = addPet(kFox + 1, 2, {.level = 25});
    const PetId elder = addPet(kFox + 2, 2, {.level = 60});
    const PetId teamed = addPet(kFox, 1, {.pos = 1});
    const PetId locked = addPet(kFox, 1, {.locked = 1});
    standInCamp();
    walkUpTo(kMenagerie);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        if (topPopUp() == "frame_pet_sell") closeTop();
        tap("frame_dungeon.nav_pet.button_7");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_sell");
        picture(fmt::format("sale_{}", lang));
    }
    setLanguage("cn");
    std::vector<PetId> listed;
    for (const rewardInfo& entry : find("frame_pet_sell.flag_list").as<ListOf<rewardInfo>>()->items()) {
        listed.push_back(entry.recordId());
    }
    // The order counts too: quality 2 stands first, then the two of quality 1 with level 8 before
    // level 5.
    EXPECT_THAT(listed, ElementsAre(fine, kit2, kit)) << "not " << elder << ", " << teamed << " or " << locked;
    tap("frame_pet_sell.bt_confirm");
    EXPECT_THAT(takeToasts(), ElementsAre("未选中任何宠物"));

    // A button of a quality is at full opacity while every listed pet of that quality is chosen,
    // so the opacity tells the state.
    const auto isLit = [this] { return find("frame_pet_sell.bt_2")->getOpacity() == 255; };
    tap("frame_pet_sell.bt_2");
    EXPECT_TRUE(isLit()) << "both pets of quality 1 are chosen";
    // Takes one of the two out again by hand, which must put the button out although the other is
    // still chosen. The same tap afterwards puts it back.
    tap(rowWhere<rewardInfo>("frame_pet_sell.flag_list",
                             [kit](const rewardInfo& entry) { return entry.recordId() == kit; }) +
        ".flag_slot");
    EXPECT_FALSE(isLit());
    tap(rowWhere<rewardInfo>("frame_pet_sell.flag_list",
                             [kit](const rewardInfo& entry) { return entry.recordId() == kit; }) +
        ".flag_slot");
    EXPECT_TRUE(isLit()) << "choosing the last one by hand lights its quality";

    tap("frame_pet_sell.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_pet_sell_confirm");
    picture("sale_confirm");
    // Stage 0 of quality 1 gives no stardust and one fox spirit each, and the claws come back; no level refund.
    std::vector<ItemCount> returns;
    for (const rewardInfo& entry : find("frame_pet_sell_confirm.flag_list").as<ListOf<rewardInfo>>()->items()) {
        returns.push_back(entry.item());
    }
    // The list keeps the stardust row although its amount is 0. The two spirits are one from each
    // pet, and the claws are those that kit2 wore.
    EXPECT_THAT(returns, ElementsAre(ItemCount{kStardust, 0}, ItemCount{kFoxSpirit, 2}, ItemCount{kClaws, 1}));
    tap("frame_pet_sell_confirm.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    closeTop();
    EXPECT_FALSE(InfoPet::getPet(kit));
    EXPECT_FALSE(InfoPet::getPet(kit2));
    EXPECT_EQ(InfoItem::getNum(kFoxSpirit), 2);
    // The pet of quality 2 was not chosen and is the one that stays. With no pet of quality 1
    // left, its button is dark and not lit as for a complete choice.
    EXPECT_EQ(find("frame_pet_sell.flag_list").as<ListOf<rewardInfo>>()->items().size(), 1u);
    EXPECT_FALSE(isLit());
}

TEST_F(PetsJourney, TheKeeperMergesMutationsOneProductAtATimeAndInABatch) {
    // Also brings the building to its top level, which is why a test about pieces starts with a
    // pet.
    addPet(kFox, 1);
    give({{kClaws, 9}, {kGold, 2000}});
    standInCamp();
    walkUpTo(kMenagerie);
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        if (topPopUp() == "frame_pet_equip_compose") closeTop();
        tap("frame_dungeon.nav_pet.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_pet_equip_compose");
        picture(fmt::format("merge_{}", lang));
    }
    setLanguage("cn");
    const auto makesSteel = [](const InfoItem::MergeEntry& merge) { return merge.id == kSteelClaws; };
    // Three claws make one steel claw, so 9 fall to 6.
    tap(rowWhere<InfoItem::MergeEntry>("frame_pet_equip_compose.flag_list", makesSteel) + ".bt_compose");
    settle();
    ASSERT_EQ(topPopUp(), "pop_reward");
    closeTop();
    EXPECT_EQ(InfoItem::getNum(kSteelClaws), 1);
    EXPECT_EQ(InfoItem::getNum(kClaws), 6);

    // The batch asks for the level first and then shows what it would make. The 6 claws left give
    // 2 more, which is 3 steel claws in all and no claws over.
    tap("frame_pet_equip_compose.bt_compose");
    settle();
    ASSERT_EQ(topPopUp(), "pop_level_select");
    EXPECT_TRUE(showsText("异变体等级：2"));
    tap("pop_level_select.confirm_pb");
    settle();
    ASSERT_EQ(topPopUp(), "frame_compose_batch");
    picture("merge_batch");
    tap("frame_compose_batch.bt_confirm");
    ASSERT_TRUE(waitUntil([] { return InfoItem::getNum(kSteelClaws) == 3; }));
    settle();
    EXPECT_EQ(InfoItem::getNum(kClaws), 0);
}

/// A view width, and the columns of the pet screen's bag at that width.
struct BagWidth {
    // Also the name of the test, so no two cases may share a width.
    int width;
    int columns;
};

class PetsJourneyWide : public PetsJourney, public testing::WithParamInterface<BagWidth> {};

TEST_P(PetsJourneyWide, TheBagGainsAColumnForEachHundredBeyondTheDesignUpToTwo) {
    // Set before the camp and the pet's screen are built, since the columns follow from the width.
    setViewSize(GetParam().width, 640);
    const PetId fox = addPet(kFox + 1, 2, {.level = 25});
    give({{kClaws, 1}});
    standInCamp();
    openPet(fox);
    // The narrow screen has 2 columns, so a case with 4 must make both backgrounds 2 * 100 wider
    // than in the layout.
    const int extra = GetParam().columns - 2;
    EXPECT_EQ(find("frame_pet.flag_bag_list").as<List>()->cols, GetParam().columns);
    for (const char* background : {"bg", "right_bg"}) {
        const auto part = screen("frame_pet")->component(background);
        EXPECT_DOUBLE_EQ(part->width - part->originalWidth, extra * 100.0) << background;
    }
    if (GetParam().width == 1160) picture("wide");
}

// The widths stand on both sides of a step: 1159 still has 3 columns and 1160 has 4, and 1060 is
// the same step one column lower.
INSTANTIATE_TEST_SUITE_P(Widths, PetsJourneyWide,
                         testing::Values(BagWidth{1000, 2}, BagWidth{1060, 3}, BagWidth{1159, 3}, BagWidth{1160, 4}),
                         [](const auto& info) { return std::to_string(info.param.width); });

}
