// The shared widgets that show what the player owns.

#include "base/zlib.h"
#include "driver/game_fixture.h"
#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/drop/drop_manager.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "model/sigil/info_sigil.h"
#include "proto/artifact.h"
#include "proto/card.h"
#include "proto/equip.h"
#include "proto/item.h"
#include "proto/sigil.h"
#include "runtime/string_util.h"
#include "standin/artifact.h"
#include "standin/card.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/sigil.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/frame_reward_preview.h"
#include "view/common/head_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_menu.h"
#include "view/common/pop_reward.h"
#include "view/common/tab_list.h"
#include "view/common/tiny_hint.h"
#include "view/common/union_flag.h"

#include "engine/scene.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using engine::Rect;
using engine::Vec2;
using testing::ElementsAre;

// Item and equipment rows that the tests share. They are ids in the loaded pack, so a pack without
// one of these rows would make the expectations below fail for reasons unrelated to the widgets.
constexpr int kGold = 100100, kDiamonds = 100200, kTimber = 100700, kPotion = 300101, kMedal = 7200001;
constexpr int kSword = 211003;

// Common ground for the tests below: it builds rewards in the server's form and in the client's
// form, puts slots straight into the scene, and reads labels back. What the account owns is
// generally set up before logIn(), while later changes arrive by push, grant or sync and need a
// settle() before the screen is read.
class SlotJourney : public GameFixture {
protected:
    // Fills only the fields an ITEM reward needs and leaves the ids of the other kinds unset. The
    // count is 64 bits wide so that a test can pass the highest value a record can carry.
    static proto::serverReward item(int id, std::int64_t num) {
        return {.type = DropType::ITEM, .item_id = id, .item_num = num};
    }
    static rewardInfo entry(int id, int num) { return {DropType::ITEM, ItemCount{id, num}}; }

    // The slot joins the scene before setDrop() fills it. The rectangle is in scene points with y
    // growing upwards; the mode reaches setDrop() alone, not the constructor.
    Ref<DropSlot> addSlot(const Rect& rect, const rewardInfo& shown, const char* layout = "slot_01",
                          SlotMode mode = {}) {
        const auto slot = scene()->add<DropSlot>(rect, layout);
        slot->setDrop(shown, mode);
        return slot;
    }

    // Answers "" for a flag that carries no label, so a test can compare a missing number like any
    // other text. The label list is checked first, and the flag's text is read only if there is
    // something on it.
    static std::string labelOn(const Ref<UILayout>& ui, const std::string& flag) {
        return ui->getLabelsOnFlag(flag).empty() ? "" : ui->flag(flag).text;
    }

    // Rolls a complete sword and then lays the caller's fields over it, so a test names just what
    // it cares about, such as {.hero_id = hero}. The returned id is the one given by the grant,
    // which is what rewards and InfoEquip::getInfo() need.
    EquipId addSword(const proto::equipInfo& more) {
        proto::equipInfo piece = standin::rollEquip(account(), kSword, 10, 3);
        proto::merge(piece, more);
        return standin::grantEquip(account(), piece).equip_id;
    }
};

// Rewards that stand for an owned thing carry the id of that instance, not of its row, so the
// sword, card, sigil and artifact are added to the account while the list is built, before
// logIn().
TEST_F(SlotJourney, ARewardPopUpShowsTheSixKindsOfServerRewards) {
    const std::vector<proto::serverReward> rewards{
        item(kGold, 12000),
        {.type = DropType::EQUIP, .equip_id = addSword({.enhance_level = 3, .slot = 2})},
        {.type = DropType::ITEM_GROWTH, .item_id = kTimber, .item_num = 30},
        {.type = DropType::CARD, .card_id = standin::addCard(account(), standin::rollCard(account(), 5001))},
        {.type = DropType::SIGIL, .sigil_id = standin::addSigil(account(), standin::rollSigil(account(), 6001, 3, 10))},
        {.type = DropType::ARTIFACT, .artifact_id = standin::addArtifact(account(), 7001)},
        item(kPotion, 1),
        item(kGold, 345),
        {.type = DropType::SHRINE}};
    logIn();
    int closed = 0;
    POP_reward::openMixed(rewards, [&] { ++closed; }, "获得物品", true);
    frames(); // a tap while it opens only hurries it
    tap(Vec2{20, 20});
    settle();
    shot("holdings_rewards");
    EXPECT_EQ(closed, 0);
    // Gold comes to 12,000, or 12,345 with the later 345. Either is 1.2 when counted in 万 (10,000)
    // and cut to one decimal, and 12 when counted in K, as the English half expects.
    EXPECT_EQ(text("pop_reward.slot[1].flag_num"), "1.2万");
    EXPECT_EQ(text("pop_reward.slot[7].flag_num"), "1");
    for (int k = 1; k <= 7; ++k) EXPECT_TRUE(find(fmt::format("pop_reward.slot[{}]", k)).as<DropSlot>()->icon) << k;
    // The fifth slot stands in the first one's column, 144 points lower, which means four slots to
    // a row.
    EXPECT_EQ(find("pop_reward.slot[5]")->getPosition() - find("pop_reward.slot[1]")->getPosition(), (Vec2{0, -144}));

    tapOutside();
    settle();
    EXPECT_EQ(closed, 1);

    // The language changes between two pop-ups, and the second gets no title: the Chinese title
    // used above would put Chinese on the screen and fail showsNoChinese().
    setLanguage("en");
    POP_reward::openMixed(rewards);
    settle();
    shot("holdings_rewards_en");
    EXPECT_EQ(text("pop_reward.slot[1].flag_num"), "12 K");
    EXPECT_TRUE(showsNoChinese());
}

/// A reward's name too long for one line under its slot breaks into two at the size of its neighbours' names, rather
/// than shrinking.
TEST_F(SlotJourney, ARewardsLongNameWrapsAtTheSizeOfItsNeighbours) {
    constexpr int kSpeedup = 450011, kMagnet = 450012;
    setLanguage("en");
    logIn();
    POP_reward::openMixed({item(kSpeedup, 2), item(kMagnet, 2)});
    settle();
    shot("holdings_rewards_long_name_en");
    std::vector<double> sizes;
    for (int k = 1; k <= 2; ++k) {
        const auto slot = find(fmt::format("pop_reward.slot[{}]", k)).as<UILayout>();
        ASSERT_TRUE(slot);
        // Exactly one label is required before front() is called, since front() on an empty vector
        // is undefined. ASSERT leaves the test here, so both sizes are present when they are
        // compared at the end.
        const auto labels = slot->getLabelsOnFlag("flag_name");
        ASSERT_EQ(labels.size(), 1) << k;
        const auto label = labels.front().as<engine::Label>();
        ASSERT_TRUE(label);
        sizes.push_back(label->getStyle().size);
        // This bound and the equal sizes work together: a label that ran on in one line would
        // break the bound, and one shrunk to fit would break the equality.
        EXPECT_LE(label->getScreenBox().width, slot->flag("flag_name").width) << k;
    }
    EXPECT_EQ(sizes[0], sizes[1]) << "the magnet's name is drawn smaller than the speed-up's";
}

TEST_F(SlotJourney, ARewardPopUpOfNonsenseShowsWhatItCanAndStillTellsTheCaller) {
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    // Read as an int, it would be the first card of the pack.
    constexpr std::int64_t kWrapsOntoACard = 5001 + (std::int64_t{1} << 32);
    constexpr int kNoSuchRow = 99999;
    logIn();
    // Pushed records that name no row of this pack: one that it lacks, and one beyond an int.
    InfoCard::sync({.list = std::vector<proto::cardInfo>{{.id = 91, .base_id = kNoSuchRow, .level = 1, .star = 1},
                                                         {.id = 92, .base_id = kWrapsOntoACard, .level = 1}}});
    // These records go straight into the client's stores after logIn(), bypassing the account.
    // Their ids, 91 to 95, are what the rewards below point to, so the ids resolve to an instance
    // while the instance's row does not exist.
    InfoSigil::sync({.list = std::vector<proto::sigilInfo>{{.id = 93, .base_id = kNoSuchRow, .quality = 2}}});
    InfoArtifact::sync({.list = std::vector<proto::artifactInfo>{{.id = 94, .base_id = kNoSuchRow, .star = 1}}});
    InfoEquip::sync({.list = std::vector<proto::equipInfo>{{.id = 95, .base_id = kNoSuchRow, .quality = 2}}});
    settle();
    // Nine entries become seven slots: the two golds share slot 1 and the diamonds vanish. Cards
    // 91 and 92 then take slots 2 and 3, the sigil 4, the artifact 5, the sword 6 and the item
    // without a row 7.
    const std::vector<proto::serverReward> rewards{
        item(kGold, kHighest),
        {.type = DropType::CARD, .card_id = 91},
        {.type = DropType::CARD, .card_id = 92},
        {.type = DropType::SIGIL, .sigil_id = 93},
        {.type = DropType::ARTIFACT, .artifact_id = 94},
        {.type = DropType::EQUIP, .equip_id = 95},
        item(kDiamonds, -5), // no reward takes anything away
        item(kNoSuchRow, 2),
        item(kGold, kHighest)}; // summed with the first, at the end of 64 bits
    int closed = 0;
    POP_reward::openMixed(rewards, [&] { ++closed; }, "获得物品", true);
    settle();
    shot("holdings_rewards_nonsense");
    ASSERT_EQ(topPopUp(), "pop_reward");
    // An ASSERT, because the checks and taps that follow reach into slots up to the seventh.
    ASSERT_TRUE(screen("pop_reward")->getMember("slot[7]"));
    EXPECT_FALSE(screen("pop_reward")->getMember("slot[8]")) << "all but the diamonds taken away";
    // Adding the highest 64-bit value to itself has no 64-bit result; wrapped round it would be
    // -2. The expected text is therefore that of the highest value itself, as if one of the two
    // golds had been given alone.
    EXPECT_EQ(text("pop_reward.slot[1].flag_num"), StringUtil::simplifyNumber(static_cast<double>(kHighest)));
    EXPECT_EQ(find("pop_reward.slot[3]").as<DropSlot>()->entry().baseId(), 0) << "not the card of the pack";
    EXPECT_FALSE(find("pop_reward.slot[3]").as<DropSlot>()->icon);
    EXPECT_FALSE(DropManager::getName(find("pop_reward.slot[3]").as<DropSlot>()->entry()));
    EXPECT_EQ(text("pop_reward.slot[7].flag_num"), "2");
    // Tapping a slot may or may not open something on top. Closing is conditional because an
    // unconditional close() would take away the reward pop-up itself, and the later slots could
    // not be found, nor would the final tap be what closes it.
    for (int k = 2; k <= 7; ++k) {
        SCOPED_TRACE(k);
        tap(fmt::format("pop_reward.slot[{}]", k));
        settle();
        if (topPopUp() != "pop_reward") PopManager::close();
        settle();
    }
    tapOutside();
    settle();
    EXPECT_EQ(closed, 1);
}

// Two medals are given alone and then after 13 other rewards. Each medal has its own pop-up, so
// two are seen in the first round and three in the second, where the large reward pop-up lies at
// the bottom and comes last. The caller hears once per round, not once per pop-up.
TEST_F(SlotJourney, MedalsLieOverTheRewardsAndTheLastToCloseTellsTheCaller) {
    logIn();
    for (const int others : {0, 13}) {
        std::vector<proto::serverReward> rewards(others, item(kPotion, 2));
        rewards.insert(rewards.end(), 2, item(kMedal, 1));
        int closed = 0;
        POP_reward::openMixed(rewards, [&] { ++closed; }, "获得物品");
        std::vector<std::string> seen;
        // Each turn notes the top pop-up and closes it with a tap outside. settle() runs before
        // the condition is read, so a pop-up still closing is not counted again; the check on
        // closed ends the loop once the caller has been told.
        for (settle(); PopManager::count() > 0 && closed == 0; settle()) {
            seen.push_back(topPopUp());
            // Pictured only when one pop-up is left, so each round gives one picture, named after
            // the last pop-up.
            if (PopManager::count() == 1) shot("holdings_" + topPopUp());
            tapOutside();
        }
        EXPECT_EQ(seen.size(), others > 0 ? 3u : 2u);
        EXPECT_EQ(seen.back(), others > 0 ? "pop_reward_big" : "pop_medal_get");
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(SlotJourney, PreviewsAndItemRowsLayTheirSlotsOut) {
    logIn();
    FRAME_reward_preview::open({{"必定获得", std::vector(7, entry(kPotion, 1))}, {"可能获得", {entry(kDiamonds, 50)}}});
    settle();
    shot("holdings_preview");
    const auto list = find("frame_reward_preview.flag_list").as<List>();
    // Headings and groups of slots alternate as cells: each heading is 50 high, the group of seven
    // slots 190 and the single slot 100. Cell 2 is thus the first group, whose seventh slot is
    // tapped next.
    EXPECT_EQ(list->totalHeight(), 50 + 190 + 50 + 100);
    const auto slot = find("frame_reward_preview.flag_list[2].part[7].flag_slot");
    tap(slot);
    // Read before settle(), while the tap still has the slot shrunk.
    EXPECT_LT(slot->getScale(), 1);
    settle();
    // Clears the preview and whatever the tap may have put over it; anything left open would spoil
    // the count of 0 below.
    PopManager::closeAll();

    POP_show_item::open({{7000001, 1}, {7100002, 1}}, "已过期");
    settle();
    shot("holdings_show_item");
    tap("pop_show_item.bt_confirm");
    settle();
    EXPECT_EQ(PopManager::count(), 0);

    POP_precious::open(600001);
    settle();
    EXPECT_TRUE(showsText("可以建造竞技场了"));
}

TEST_F(SlotJourney, ASlotShowsEachKindAndKeepsNothingOfTheLast) {
    // Supplies the emoji table's row 1, which the EMOJI entry below refers to. It is in place
    // before logIn().
    provideFile("res/data/emoji.csv", Zlib::compress("id,model\n1,toad\n", Zlib::Framing::Wrapped));
    const EquipId sword = addSword({.locked = 1, .excellent = 2, .enhance_level = 5, .slot = 2});
    logIn();
    const auto hero = make<proto::heroInfo>(standin::rollHero(account(), 101));
    const auto pet = [](int baseID, int quality) {
        return rewardInfo{DropType::PET, PetRef(make<proto::petInfo>(
                                             proto::petInfo{.base_id = baseID, .level = 55, .quality = quality}))};
    };
    // A copy of the sample, so raising the star does not alter the sample itself.
    const auto artifact = make<proto::artifactInfo>(InfoArtifact::getSample(7002));
    artifact->star = 7;
    // The count is 0 here and numText is what gets shown. The slot splits it over two flags, "2"
    // on flag_num_1 and "~5" on flag_num.
    rewardInfo range = entry(kPotion, 0);
    range.numText = "2~5";

    const std::vector<rewardInfo> entries{entry(kPotion, 1),
                                          range,
                                          {DropType::EQUIP, InfoEquip::getInfo(sword)},
                                          {DropType::HERO, HeroRef(hero)},
                                          pet(200012, 5),
                                          pet(200020, 1),
                                          pet(200031, 3),
                                          {DropType::ARTIFACT, Ref<const proto::artifactInfo>(artifact)},
                                          {DropType::MIRROR, RowId{101}},
                                          {DropType::MODAO, RowId{1}},
                                          {DropType::BUFF, RowId{1031}},
                                          {DropType::EMOJI, RowId{1}},
                                          {DropType::GATHER, RowId{1}}};
    std::vector<Ref<DropSlot>> slots;
    // Eight slots to a row, 115 points apart, with rows 110 apart going down. Index 12, the last,
    // lands at x = 20 + 115 * 4 = 480 and y = 420, so it ends at 572 and leaves room for the
    // larger slots from x = 600.
    for (int k = 0; k < std::ssize(entries); ++k) {
        slots.push_back(addSlot({20.0 + 115 * (k % 8), 530.0 - 110 * (k / 8), 92, 92}, entries[k]));
    }
    // This slot and the others down to the flags stay out of the vector, so they appear in the
    // picture but not in the checks that follow.
    addSlot({600, 420, 96, 96}, entries[3], "slot_05", {.look = SlotMode::Big});
    addSlot({715, 420, 96, 96}, entries[4], "slot_05", {.look = SlotMode::Big});
    addSlot({830, 420, 56, 56}, entry(kGold, 999), "slot_04")->setSelected(true);
    scene()->add<HeadSlot>(Rect{20, 260, 128, 128})->setHead({});
    scene()->add<HeadSlot>(Rect{160, 270, 100, 100})->setHead({.frame = 7100002});
    scene()->add<UnionFlag>(Rect{300, 260, 85, 116})->setFlag({});
    scene()->add<UnionFlag>(Rect{440, 270, 60, 82})->setFlag({1001, 1001, 2001, 2001});
    settle();
    shot("holdings_slots");

    // A count of 1 is left unwritten until the slot is told to show numbers regardless, and that
    // takes effect without another setDrop().
    EXPECT_EQ(labelOn(slots[0], "flag_num"), "");
    slots[0]->setAlwaysShowNumber(true);
    EXPECT_EQ(labelOn(slots[0], "flag_num"), "1");
    EXPECT_EQ(labelOn(slots[1], "flag_num_1") + "|" + labelOn(slots[1], "flag_num"), "2|~5");
    // The slot is 92 wide, so two centres adding up to 92 lie evenly on either side of its middle,
    // 46.
    EXPECT_EQ(slots[2]->flag("flag_gem_1").center().x + slots[2]->flag("flag_gem_2").center().x, 92);
    EXPECT_EQ(slots[7]->component("star")->frame, 4);

    const auto visibleParts = [](const Ref<DropSlot>& slot) {
        return std::ranges::count_if(slot->getChildren(), [](const auto& child) { return child->isVisible(); });
    };
    // The last slot has shown nothing but entries.back(), so its number of visible children is the
    // measure. A star, gem or frame left on from an earlier entry would make another slot's number
    // larger.
    for (const auto& slot : slots) {
        slot->setDrop(entries.back());
        EXPECT_EQ(visibleParts(slot), visibleParts(slots.back()));
    }
}

TEST_F(SlotJourney, AWornPiecesMarkIsALetterOfThePlayersLanguage) {
    const HeroId hero = standin::addHero(account(), standin::rollHero(account(), 1));
    const EquipId sword = addSword({.hero_id = hero});
    logIn();
    // The slot is created after each change of language. The frame number also sets its place, x =
    // 200 for Chinese and x = 300 for English, so both marks are in the one picture.
    for (const auto& [lang, frame] : {std::pair{"cn", 1}, std::pair{"en", 2}}) {
        setLanguage(lang);
        const auto slot = addSlot({100.0 + 100 * frame, 100, 92, 92}, {DropType::EQUIP, InfoEquip::getInfo(sword)});
        ASSERT_TRUE(slot->component("equiped")->isVisible()) << lang;
        EXPECT_EQ(slot->component("equiped")->frame, frame) << lang << ": 装 in Chinese, E in English";
    }
    settle();
    shot("holdings_worn_marks");
}

TEST_F(SlotJourney, ANamedSlotFollowsItsPieceUntilItShowsSomethingElse) {
    const EquipId sword = addSword({});
    logIn();
    const auto slot = addSlot({100, 100, 92, 92}, {DropType::EQUIP, InfoEquip::getInfo(sword)}, "slot_02");
    const auto enhanceTo = [&](int level) {
        // The pushed record holds just the id and the new level, as a partial update of a piece
        // the client already knows.
        push(proto::equip_sync{.list = std::vector<proto::equipInfo>{{.id = sword, .enhance_level = level}}});
        settle();
    };
    // Two pushes, because the slot has to keep following after it has refreshed once; following a
    // single change would leave it at +1.
    enhanceTo(1);
    enhanceTo(2);
    EXPECT_EQ(labelOn(slot, "flag_enhance"), "+2");
    slot->setDrop(entry(kGold, 5));
    // The sword changes again while the slot shows gold. If the slot still followed the sword,
    // this push would bring the sword back over the gold.
    enhanceTo(3);
    EXPECT_EQ(slot->entry().baseId(), kGold);
}

TEST_F(SlotJourney, ATouchBecomesADragAtTwentyPointsIfTheCheckAllows) {
    logIn();
    const auto slot = addSlot({100, 100, 80, 80}, entry(kGold, 5));
    bool allowed = true;
    std::string heard;
    slot->setDrag({.dragStartHandler = [&] { heard += "start "; },
                   .dragOverHandler = [&] { heard += "over "; },
                   .checkDragFunc = [&] { return allowed; }});
    slot->addTap([&] { heard += "tap "; });
    const Vec2 middle{140, 140};

    // Moving 19 points along both axes covers about 27 in a straight line and still counts as a
    // tap, so the limit of 20 applies to each axis and not to the distance.
    drag(middle, middle + Vec2{19, 19});
    press(middle);
    moveTo(middle + Vec2{20, 0});
    EXPECT_EQ(slot->getPosition(), (Vec2{120, 100}));
    release();
    // Ends the animation that follows the release: the slot is back at its starting place but
    // hidden, so the test has to show it again before the next touch.
    slot->stopDragAnimation(true);
    EXPECT_EQ(slot->getPosition(), (Vec2{100, 100}));
    EXPECT_FALSE(slot->isVisible());

    slot->setVisible(true);
    allowed = false;
    // With the check refusing, even 200 points make no drag, and the touch ends as a tap although
    // it is released outside the slot. The three touches are therefore heard as "tap ", "start
    // over " and "tap ".
    drag(middle, middle + Vec2{200, 0});
    EXPECT_EQ(heard, "tap start over tap ");
}

TEST_F(SlotJourney, ListsShowWhatIsOwnedAndTabsSelectOnce) {
    // Empties the account's items first, so that the amounts owned are exactly those granted on
    // the next line.
    account().state<proto::itemState>() = {};
    standin::grant(account(), {{kGold, 15000}, {kPotion, 5}});
    logIn();
    const auto costs = scene()->add<CostList>(Rect{40, 460, 200, 105});
    costs->setNumSimplify();
    costs->setItems({{kGold, 20000}, {kPotion, 5}});
    const auto resources = scene()->add<ResourceListH>(Rect{300, 530, 400, 35});
    resources->setResource({kDiamonds, kGold});
    const auto rewards = scene()->add<RewardList>(Rect{300, 400, 300, 100}, 2);
    rewards->setItems(std::vector<ItemCount>{{kGold, 5}, {kPotion, 2}, {kTimber, 9}});

    std::vector<int> selected;
    const auto tabs = scene()->add<TabList<int>>(
        Rect{40, 200, 400, 140},
        TabList<int>::Options{.cellName = "cell_server_select",
                              .cellSpace = 70,
                              .onSelect = [&](UILayout&, int tab, int) { selected.push_back(tab); },
                              .onCellInit = [](UILayout& ui, int tab) { ui.createLabelOnFlag("flag_name", tab); },
                              .datas = {10, 20}});
    // Indices start at 1, so this selects the tab whose data is 10. onSelect receives the data,
    // not the index.
    tabs->setSelectedIndex(1);
    // Cells are 70 high, so y = 235 is the middle of the lower one, 200 to 270, which holds 20.
    // The second tap hits a tab already selected and adds nothing to the list.
    for (int times = 0; times < 2; ++times) tap(Vec2{200, 235});
    EXPECT_THAT(selected, ElementsAre(10, 20));
    EXPECT_EQ(tabs->getCellUI(2)->component("bg")->frame, 2);

    // Granted after the lists are built: the resource list must pick up the 7 diamonds by itself,
    // without another setResource().
    standin::grant(account(), {{kDiamonds, 7}});
    settle();
    shot("holdings_lists");
    EXPECT_EQ(resources->items(), (std::vector<ItemCount>{{kDiamonds, 7}, {kGold, 15000}}));
    // The cost list writes owned over needed: 15,000 of 20,000 gold, both shortened to 万, and 5 of
    // 5 potions.
    EXPECT_TRUE(showsText("1.5万/2万"));
    EXPECT_TRUE(showsText("5/5"));
    EXPECT_EQ(rewards->getCellUI(1)->getMember("flag_slot").as<DropSlot>()->width, 42);
}

TEST_F(SlotJourney, MenusAndTooltipsKeepToTheScreen) {
    using enum POP_menu::BUTTON_TYPE;
    logIn();
    bool kicked = false;
    const auto menu =
        POP_menu::open("阿火", {}, {0, 0}, {{GREEN, "查看"}, {BLUE, "私聊"}, {RED, "移出", [&] { kicked = true; }}});
    settle();
    shot("holdings_menu");
    const Rect box = menu->component("bg")->getScreenBox();
    // Asked for at the corner {0, 0}, the menu is moved in until its background starts 50 points
    // from both edges.
    EXPECT_EQ((Vec2{box.x, box.y}), (Vec2{50, 50}));
    tap("pop_menu.button[3].button");
    EXPECT_TRUE(kicked);
    PopManager::closeAll();
    settle();

    // Opened at the left edge, this hint starts at x = 0 with its top 20 points below the given y
    // of 400. The next one passes true and goes above its point instead: its lower edge is at 130,
    // 30 over the given 100, and its long text has to wrap within a width of 440.
    const auto below = TinyHint::openHeroAffix({0, 400}, 1);
    const auto above = TinyHint::openWrap(
        {940, 100}, "深渊每一层都比上一层更黑，更冷，也更慷慨。带够火把，记得回家的路，别在篝火熄灭之后逗留。", true);
    settle();
    shot("holdings_hints");
    const Rect first = below->component("bg")->getScreenBox();
    EXPECT_EQ((Vec2{first.x, first.top()}), (Vec2{0, 380}));
    EXPECT_EQ(above->component("bg")->getScreenBox().y, 130);
    EXPECT_LE(above->width, 440);
}

}
