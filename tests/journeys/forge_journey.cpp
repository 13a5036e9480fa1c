// The pop-ups of items and equipment, the forge's screens and the armoury.

#include "driver/game_fixture.h"
#include "engine/director.h"
#include "model/armory/info_armory.h"
#include "model/drop/reward_info.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/illusion.h"
#include "runtime/csv_parser.h"
#include "standin/bag.h"
#include "standin/building.h"
#include "standin/equip.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "view/equip/frame_armory.h"
#include "view/equip/frame_equip_detail.h"
#include "view/equip/frame_equip_select.h"
#include "view/equip/list_equip_attr.h"
#include "view/forge/frame_compose_batch.h"
#include "view/forge/frame_equip_enhance.h"
#include "view/forge/frame_equip_gem.h"
#include "view/forge/frame_equip_reform.h"
#include "view/forge/frame_gem_compose.h"
#include "view/forge/frame_illusion.h"
#include "view/forge/frame_suit.h"
#include "view/item/frame_item_choose.h"
#include "view/item/frame_item_detail.h"
#include "view/item/frame_item_preview.h"
#include "view/item/frame_rune.h"
#include "view/item/list_item_detail.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

constexpr int kForgeNpc = 10002, kForge = 1, kWarrior = 100020;
constexpr int kGold = 100100, kDiamonds = 100200;
constexpr int kMark = 410104, kPeerless = 2;
constexpr int kSuitSword = 211004, kKnightSword = 211002;
constexpr int kWhetstone = 410001, kDust = 410101, kSeal = 410102, kEssence = 410103, kPlans = 420001;
// Gem ids rise by one with each grade: chipped ruby 430011 merges into 430012, and the batch test
// looks for the merged emerald as kChippedEmerald + 1, which is 430022.
constexpr int kChippedRuby = 430011, kRuby = 430012, kFlawlessRuby = 430013, kChippedEmerald = 430021;
constexpr int kRoast = 300401, kCrate = 440001, kPouch = 440003, kFlameRune = 310001, kFrostRune = 310002;
// Dropping here counts as letting go over the map. dragSwordOut takes only the x and keeps the
// row's own y, so its drag runs level.
constexpr engine::Vec2 kOnTheMap{400, 420};

// Shared ground for the forge tests. A test calls enterCamp, opens a screen with openAtForge, and
// then follows the one sword through the interface by its record id. Item counts and the sword's
// fields are read back from the client's models, so a check shows what the answer changed there
// and not just what was tapped.
class ForgeJourney : public GameFixture {
protected:
    /// A rare sword with two sockets, worn by the first hero.
    void enterCamp(const std::vector<ItemCount>& items = {}) {
        hireParty();
        standin::grant(account(), items);
        standin::setBuildingLevel(account(), kForge, 2);
        // The record id is kept, as rowOfRecord and piece() find this very sword by it; a base id
        // would fit any sword of the same kind.
        sword = standin::grantEquip(account(), standin::rollEquip(account(), kSuitSword, 5, 4)).equip_id;
        standInCamp();
        const auto forge = Npc::getInstance(kForgeNpc);
        // The player is put four tiles along x from the forge, on the same row. draw takes map
        // coordinates, so the tile position is converted first.
        const MapPoint inSight = forge->map->tileToMap(forge->tile->x + 4, forge->tile->y);
        Player::current->draw(inSight.x, inSight.y, true);
        // The sword is put on through the client's own call and not written into the account, so
        // it has to come after standInCamp, when the client knows both the sword and the hero.
        InfoEquip::equipon(sword, InfoHero::getHeroByPos(1)->id);
        settle();
    }

    // Works for any screen whose static open takes the NPC it belongs to. Call enterCamp first:
    // the forge's NPC is looked up here, at the time of the call.
    template <class Screen>
    void openAtForge() {
        Screen::open(Npc::getInstance(kForgeNpc));
        settle();
    }

    // The centre as it is at this moment. A list that is laid out again leaves an older point
    // stale, so take it afresh after a change.
    engine::Vec2 at(const std::string& path) const { return centerOf(find(path)); }

    // Drags the sword from its row in the screen's list out over the map, which puts it on the
    // screen's work panel. The screen must call its list "list".
    void dragSwordOut(const std::string& screen) {
        const engine::Vec2 from = at(rowOfRecord(screen + ".list", sword) + ".flag_slot.bg");
        drag(from, {kOnTheMap.x, from.y});
        settle();
    }

    // Settles on both sides of the close: before it, so that a pop-up still on its way up is the
    // one that is closed, and after it, so that the next step finds the one below. Only the top
    // pop-up goes.
    void closeTop() {
        settle();
        PopManager::close();
        settle();
    }

    // A reference into the client's record, not a snapshot: to compare before and after, copy it
    // first, as the reforming test does. It needs enterCamp, since sword is 0 until then.
    const proto::equipInfo& piece() const { return *InfoEquip::getInfo(sword); }

    EquipId sword = 0;
};

TEST_F(ForgeJourney, ItemPopUpsShowContentsAndHandTheChoiceToTheirOpener) {
    using enum FRAME_item_detail::OPEN_TYPE;
    standin::grant(account(), {{kWhetstone, 6}, {kPouch, 3}}); // twelve stones, of which five make one
    logIn();
    std::vector<std::int64_t> counts;
    // The callback notes the number chosen at each tap on the merge button, and the pop-up stays
    // open, so two taps can be compared in one go.
    FRAME_item_detail::open({kWhetstone, 12}, COMPOSE, {[&](const auto& popUp) { counts.push_back(popUp->num()); }});
    settle();
    // A description is a list of lines of several kinds held in a variant; this finds the row that
    // holds the drops. Both the plain pop-up and the one for crates are searched with it.
    const auto dropsIn = [this](const std::string& list) {
        return rowWhere<ItemDesc::Line>(
            list, [](const ItemDesc::Line& line) { return std::holds_alternative<ItemDesc::Drops>(line); });
    };
    const double middle = find("frame_item_detail.flag_desc")->getScreenBox().center().x;
    EXPECT_NEAR(find(dropsIn("frame_item_detail.flag_desc") + ".flag_slot_1")->getScreenBox().center().x, middle, 1)
        << "what the stones make stands in the middle";
    tap("frame_item_detail.bt_compose");
    // The number starts at 1, and a drag far to the right takes the bar to its end: twelve stones
    // at five each make two, with two left over. Hence 1 and then 2 in the counts.
    drag(find("frame_item_detail.bar"), {300, 0});
    tap("frame_item_detail.bt_compose");
    EXPECT_THAT(counts, ElementsAre(1, 2));
    tap("frame_item_detail.bt_acq");
    EXPECT_TRUE(showsText("营地的市场"));
    shot("town_item_merge");
    closeTop();

    setLanguage("en");
    FRAME_item_detail::open({kCrate, 1}, USEDROP);
    settle();
    shot("town_item_box");
    // Opened with USEDROP, the pop-up goes by another name, frame_item_detail_drop, so paths under
    // frame_item_detail would find nothing here.
    const std::string drops = dropsIn("frame_item_detail_drop.flag_desc");
    EXPECT_NEAR(find(drops + ".flag_slot_1")->getScreenBox().center().x,
                find("frame_item_detail_drop.flag_desc")->getScreenBox().center().x, 1)
        << "the crate's one sure thing stands in the middle";
    tap(drops + ".flag_slot_1");
    settle();
    EXPECT_TRUE(isShown("frame_item_mini.bg"));
    EXPECT_TRUE(showsNoChinese());
    shot("town_item_tooltip");
    PopManager::closeAll();
    settle();

    std::vector<ItemCount> chosen;
    FRAME_item_choose::open({kPouch, 3}, true, [&](const ItemCount& choice, std::int64_t num, const auto&) {
        chosen.push_back({choice.base_id, num});
    });
    settle();
    const auto emerald = [](const ItemCount& choice) { return choice.base_id == kChippedEmerald; };
    // Held for 0.4 seconds, the entry opens its detail in place of being selected. The confirm
    // after it must therefore still ask for a choice.
    hold(find(rowWhere<ItemCount>("frame_item_choose.flag_list", emerald) + ".bg"), 0.4);
    EXPECT_EQ(topPopUp(), "frame_item_detail");
    closeTop();
    tap("frame_item_choose.bt_confirm_num");
    EXPECT_THAT(takeToasts(), ElementsAre("Choose what you want first")) << "a long press selects nothing";
    tap(rowWhere<ItemCount>("frame_item_choose.flag_list", emerald) + ".bg");
    // Three pouches are offered, so the bar's far end stands for three, and the opener gets the
    // emerald's id together with that 3.
    drag(find("frame_item_choose.bar"), {300, 0});
    tap("frame_item_choose.bt_confirm_num");
    EXPECT_THAT(chosen, ElementsAre(ItemCount{kChippedEmerald, 3}));
    shot("town_item_choose");
    closeTop();

    FRAME_item_preview::open("Rewards", {{{kRuby, 1}}, {{kCrate, 2}}});
    settle();
    shot("town_item_preview");
    closeTop();

    std::string done;
    // The callbacks are given as use, then drop, but the buttons are tapped the other way round.
    // The text "drop use " thus proves that each button reaches its own callback and that neither
    // closes the pop-up.
    FRAME_item_detail::openUse({kRoast, 5}, DROP_USE, {[&] { done += "use "; }, [&] { done += "drop "; }});
    tap("frame_item_detail.bt_drop_2");
    tap("frame_item_detail.bt_use_2");
    EXPECT_EQ(done, "drop use ");
    shot("town_item_use");
    closeTop();
    EXPECT_FALSE(isShown("pop_mask.mask"));
}

/// The whetstones that the enhance screen lists beside a piece do not look like the iron that the forge's next level
/// costs, or a player reads a pile of sixteen as iron while the forge says it has none: the stone is drawn darker.
TEST_F(ForgeJourney, AWhetstoneLooksUnlikeIron) {
    constexpr int kIron = 100500;
    logIn();
    // The brightest of the icon, a grid over its middle, in the sum of its three channels.
    const auto brightest = [&](int item) {
        FRAME_item_detail::open({item, 1});
        settle();
        const engine::Rect icon = find("frame_item_detail.flag_icon")->getScreenBox();
        // Samples the middle of the icon only, from a fifth to four fifths of its width and
        // height, and keeps the largest sum of red, green and blue. The maximum is not pulled down
        // by dark ground around the drawing, as an average would be.
        int best = 0;
        for (double x = 0.2; x <= 0.8; x += 0.05) {
            for (double y = 0.2; y <= 0.8; y += 0.05) {
                const engine::Color colour = pixel({icon.x + icon.width * x, icon.y + icon.height * y});
                best = std::max(best, colour.r + colour.g + colour.b);
            }
        }
        shot("town_item_look_" + std::to_string(item));
        closeTop();
        return best;
    };
    const int iron = brightest(kIron);
    const int whetstone = brightest(kWhetstone);
    // 120 over three channels is 40 a channel on average. If the iron's brightest point sums to
    // 600, the whetstone's has to stay below 480.
    EXPECT_GT(iron - whetstone, 120) << "iron " << iron << ", whetstone " << whetstone;
}

TEST_F(ForgeJourney, ARuneIsDraggedOntoItsSlot) {
    // Granting alone does not put the runes in the bag; each granted record is moved there before
    // the login.
    for (const auto& runes : standin::grant(account(), {{kFlameRune, 4}, {kFrostRune, 4}}))
        standin::putInBag(account(), runes);
    logIn();
    FRAME_rune::open();
    settle();
    // Picks whichever rune is not in the first slot yet, or the drag could pass without changing
    // anything. The slot is index 0 in the map but flag_rune[1] on the screen.
    const int other = InfoQuickSlots::getRuneMap()[0] == kFlameRune ? kFrostRune : kFlameRune;
    const auto spare = rowOfKind("frame_rune.flag_list", other) + ".flag_slot.bg";
    drag(at(spare), at("frame_rune.flag_rune[1].flag_slot.bg"));
    settle();
    shot("town_runes");
    EXPECT_EQ(InfoQuickSlots::getRuneMap()[0], other);
}

TEST_F(ForgeJourney, EnhancingEndsWhereThePreviewSaidAndPaysOnce) {
    // Before the camp is built: what it shows, the heroes' titles too, is then in English from the start.
    setLanguage("en");
    enterCamp();
    openAtForge<FRAME_equip_enhance>();
    shot("town_enhance_list");
    tap(rowOfRecord("frame_equip_enhance.list", sword) + ".flag_slot");
    settle();
    shot("town_equip_detail");
    tap("frame_equip_detail.locker");
    settle();
    EXPECT_EQ(piece().locked, 1);
    tap("frame_equip_detail.bt_enhance_main");
    settle();
    // Drops whatever toasts came up so far, so that the exact match below sees only the one from
    // confirming without materials.
    takeToasts();
    tap("frame_equip_enhance.panel.bt_confirm");
    EXPECT_THAT(takeToasts(), ElementsAre("Pick some materials first"));

    const std::string stones = rowOfKind("frame_equip_enhance.list", kWhetstone);
    // The seventh tap is one more than the stones held and must do no harm. Later the count of
    // whetstones is expected to be exactly 0.
    for (int taps = 0; taps < 7; ++taps) tap(stones + ".flag_slot"); // six are held
    tap("frame_equip_enhance.bt_auto");
    settle();
    shot("town_enhance");
    // Read before the confirm, while the preview still stands. The number after the last plus sign
    // is compared later: a text ending in "+12" promises at least level 12.
    const std::string promised = text("frame_equip_enhance.panel.flag_level_new");

    // The refused try must keep the sword and the picked stones on the panel, because the next
    // confirm goes out without picking anything again.
    refuseNext<proto::equip_enhance>("equip_locked");
    tap("frame_equip_enhance.panel.bt_confirm");
    settle();
    // Forgets the refused request too, so that the count of 1 below speaks only of the double tap.
    forgetRequests();
    const auto confirm = screen("frame_equip_enhance.panel")->component("bt_confirm");
    // Both taps come with no time between them, so the second finds the first still unanswered. It
    // must not send a second request and pay twice.
    confirm->forceTap();
    confirm->forceTap();
    wait(0.65); // the strike, halfway through: the picture is of the game's own time
    shot("town_enhance_strike");
    settle();
    EXPECT_EQ(requests<proto::equip_enhance>().size(), 1);
    EXPECT_EQ(InfoItem::getNum(kWhetstone), 0);
    EXPECT_GE(piece().enhance_level, std::stoi(promised.substr(promised.rfind('+')))) << "a lucky strike gives more";
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(ForgeJourney, AnExcellentSuitPieceIsAwakenedInPlaceOfEnhancing) {
    enterCamp({{kMark, 1}});
    // The stored record is changed in place, after the client has already loaded it. Without
    // pushEquip the client would go on showing the sword as it was rolled.
    proto::equipInfo& stored = standin::equipOf(account(), sword);
    stored.excellent = kPeerless;
    stored.enhance_level = 10;
    standin::pushEquip(account(), stored);
    openAtForge<FRAME_equip_enhance>();
    dragSwordOut("frame_equip_enhance");
    // For this piece the usual confirm button gives way to the excellentPanel, whose own button
    // does the awakening.
    EXPECT_FALSE(isShown("frame_equip_enhance.panel.bt_confirm"));
    tap("frame_equip_enhance.excellentPanel.bt_se");
    settle();
    shot("town_awaken");
    EXPECT_EQ(piece().suit_excellent, 1);
    EXPECT_TRUE(isShown("frame_equip_enhance.excellentPanel.already"));
}

TEST_F(ForgeJourney, GemsAreSetUpgradedAndPulledOut) {
    enterCamp({{kChippedRuby, 1}}); // four in all
    openAtForge<FRAME_equip_gem>();
    dragSwordOut("frame_equip_gem");
    // The sword has two sockets, so the third place stays hidden.
    EXPECT_FALSE(isShown("frame_equip_gem.socket[3].bg"));
    for (const char* socket : {"frame_equip_gem.socket[1].bg", "frame_equip_gem.socket[2].bg"}) {
        // The row is searched anew for each socket, as the list changes once a gem has left it.
        const std::string ruby = rowWhere<rewardInfo>(
            "frame_equip_gem.gemList", [](const rewardInfo& gem) { return gem.baseId() == kChippedRuby; });
        drag(at(ruby + ".flag_slot.bg"), at(socket));
        settle();
    }
    // Three gems make one of the next grade. Of the four chipped rubies two are set and two are
    // loose; the upgrade takes the one in the socket and both loose ones. None is left for socket
    // 2, which is why its upgrade button is gone afterwards.
    tap("frame_equip_gem.socket[1].bt_upgrade");
    settle();
    shot("town_gems");
    EXPECT_EQ(piece().gem[1], kRuby);
    EXPECT_FALSE(isShown("frame_equip_gem.socket[2].bt_upgrade"));

    // A set gem dropped on another filled socket is only pulled out: socket 2 ends empty with 0,
    // and socket 1 keeps its ruby rather than swapping. The gem indices count from 1, like the
    // sockets.
    drag(at("frame_equip_gem.socket[2].flag_icon.bg"), at("frame_equip_gem.socket[1].bg"));
    settle();
    EXPECT_EQ(piece().gem[1], kRuby);
    EXPECT_EQ(piece().gem[2], 0);
    // Dropping the piece itself on the map takes it off the work panel, which then closes.
    drag(at("frame_equip_gem.panel.slot_equip.bg"), kOnTheMap);
    settle();
    EXPECT_FALSE(isShown("frame_equip_gem.panel.bg"));
}

TEST_F(ForgeJourney, ABatchMergeGivesWhatItsPreviewShowsAlsoAfterARefusal) {
    setLanguage("en");
    enterCamp({{kChippedRuby, 6}, {kChippedEmerald, 3}}); // nine rubies in all
    openAtForge<FRAME_gem_compose>();
    shot("town_gem_merge");
    // An entry's id is that of the gem it makes, not of the gems it uses up.
    const auto makesEmerald = [](const InfoItem::MergeEntry& merge) { return merge.id == kChippedEmerald + 1; };
    tap(rowWhere<InfoItem::MergeEntry>("frame_gem_compose.flag_list", makesEmerald) + ".bt_compose");
    settle();
    EXPECT_EQ(InfoItem::getNum(kChippedEmerald + 1), 1);
    closeTop();
    tap("frame_gem_compose.bt_compose");
    settle();
    EXPECT_TRUE(showsText("Gem level: 2"));
    closeTop();

    FRAME_compose_batch::open(FRAME_compose_batch::TYPE::GEM, 3);
    settle();
    shot("town_gem_batch");
    // The batch runs grade by grade, each with its own request: nine chipped rubies make three
    // rubies, and those make one flawless ruby.
    tap("frame_compose_batch.bt_confirm");
    ASSERT_TRUE(waitUntil([] { return InfoItem::getNum(kRuby) == 3; }));
    // Has to stand between the two grades. Set before the wait, the refusal would hit the first
    // merge; set after settle, the second would already be through. The client is left with three
    // rubies and no flawless one, and the next confirm carries on from there.
    refuseNext<proto::item_compose_gem>("item_building_low");
    settle();
    ASSERT_EQ(InfoItem::getNum(kFlawlessRuby), 0);
    tap("frame_compose_batch.bt_confirm");
    settle();
    EXPECT_EQ(InfoItem::getNum(kFlawlessRuby), 1);
    EXPECT_TRUE(showsText("Flawless ruby"));
    // One slot only: the rubies made on the way were used up again and are not listed as a reward.
    EXPECT_FALSE(isShown("pop_reward.slot[2]"));
    closeTop();
    EXPECT_EQ(topPopUp(), "frame_gem_compose");
}

TEST_F(ForgeJourney, ReformingKeepsTheLockedAffix) {
    enterCamp({{kDust, 50}, {kSeal, 5}});
    openAtForge<FRAME_equip_reform>();
    dragSwordOut("frame_equip_reform");
    // A copy, because piece() refers to the record that the reforming is about to change.
    const proto::equipInfo before = piece();
    ASSERT_GE(InfoEquip::getAffixList(before).size(), 3);
    takeToasts();
    const std::vector<InfoEquip::AffixLine> lines = InfoEquip::getAffixList(before);
    // Finds an affix by its place, pos and index, and not by its value, which a reform may change.
    const auto affixRow = [&](const InfoEquip::AffixLine& wanted) {
        return rowWhere<InfoEquip::AffixLine>(
            "frame_equip_reform.panel.flag_list",
            [&](const InfoEquip::AffixLine& line) { return line.pos == wanted.pos && line.index == wanted.index; });
    };
    const std::string kept = affixRow(lines[0]);
    // The taps lock affixes 0 and 1, try 2 and are turned down with the one toast, then unlock 1
    // again. Only affix 0 is locked when the reform starts.
    for (const int affix : {0, 1, 2, 1}) tap(affixRow(lines[affix]) + ".locker");
    EXPECT_THAT(takeToasts(), ElementsAre("最多锁定2个词缀"));
    tap("frame_equip_reform.panel.bt_confirm");
    settle();
    shot("town_reform");
    // The locked affix keeps its roll while an unlocked one gets another, and the lock has cost at
    // least one seal.
    EXPECT_EQ(piece().preran[1], *before.preran[1]);
    EXPECT_NE(piece().sufran[1], *before.sufran[1]);
    EXPECT_LT(InfoItem::getNum(kSeal), 5);
    EXPECT_EQ(screen(kept)->component("locker")->frame, 2) << "the mark stays";
}

TEST_F(ForgeJourney, ASuitPieceIsForgedAndASwordTakesAnotherLook) {
    // Gives the account a knight's sword as well, whose look the suit sword takes on in the second
    // half.
    standin::grantEquip(account(), standin::rollEquip(account(), kKnightSword));
    setLanguage("en");
    enterCamp({{kPlans, 1}, {kEssence, 40}});
    openAtForge<FRAME_suit>();
    constexpr int kSuitArmour = 212004;
    // A blueprint's row does not name its pieces; they come from the map of its id, and one match
    // among them is enough.
    const auto hasTheArmour = [&](const Row& blueprint) {
        const auto pieces = InfoEquip::getForgeClassMap(blueprint.id());
        return std::ranges::any_of(pieces, [&](const auto& piece) { return piece.second.id() == kSuitArmour; });
    };
    tap(rowWhere<Row>("frame_suit.flag_list", hasTheArmour) + ".bg");
    settle();
    tap(rowWhere<Row>("frame_suit.panel.flag_list", [&](const Row& piece) { return piece.id() == kSuitArmour; }) +
        ".flag_name");
    settle();
    shot("town_suit");
    tap("frame_suit.panel.flag_slot");
    settle();
    shot("town_suit_detail");
    closeTop();
    tap("frame_suit.panel.bt_confirm");
    settle();
    EXPECT_TRUE(InfoEquip::getBestExist(kSuitArmour));
    PopManager::closeAll();
    settle();

    openAtForge<FRAME_illusion>();
    dragSwordOut("frame_illusion");
    takeToasts();
    // A look refers to its equipment by equip_id, so the row is matched by the base id found
    // through the equip table.
    const auto lookOf = [this](int baseID) {
        return rowWhere<Row>("frame_illusion.lookList", [baseID](const Row& look) {
            return CsvParser::getCsvData("equip", look["equip_id"]).id() == baseID;
        });
    };
    tap(lookOf(piece().base_id) + ".bg");
    tap("frame_illusion.panel.bt_confirm");
    EXPECT_THAT(takeToasts(), ElementsAre("It has that look already"));
    tap(lookOf(kKnightSword) + ".bg");
    settle();
    shot("town_looks");
    refuseNext<proto::illusion_do>("equip_locked");
    tap("frame_illusion.panel.bt_confirm");
    settle();
    EXPECT_EQ(piece().illusion, 0) << "a refusal changes nothing, and the screen takes the next tap";
    // Read after the refusal, so that the difference holds one change of look alone, at 200 gold.
    // Paid twice, it would be 400.
    const std::int64_t gold = InfoItem::getNum(kGold);
    forgetRequests();
    const auto confirm = screen("frame_illusion.panel")->component("bt_confirm");
    confirm->forceTap();
    confirm->forceTap();
    settle();
    EXPECT_EQ(requests<proto::illusion_do>().size(), 1) << "a second tap while the first is pending sends nothing";
    EXPECT_EQ(InfoItem::getNum(kGold), gold - 200);
    EXPECT_EQ(piece().illusion, kKnightSword);
    EXPECT_TRUE(showsNoChinese());
}

TEST_F(ForgeJourney, ALoadoutGoesToAnotherHeroAndReportsOnlyRealSuccess) {
    enterCamp({{kGold, 50000}, {kDiamonds, 5000}});
    const HeroId second = standin::addHero(account(), {.base_id = kWarrior, .level = 1, .quality = 1});
    settle();
    FRAME_armory::open(InfoHero::getHeroByPos(1));
    tap("frame_armory.bt_save");
    // The path has to be kept now: once the set is bought its slot is no longer closed, and the
    // same search would not find it.
    const std::string closed =
        rowWhere<InfoArmory::Slot>("frame_armory.flag_list", [](const InfoArmory::Slot& slot) { return slot.closed; });
    tap(closed + ".unselected");
    settle();
    tapText("确定");
    settle();
    EXPECT_FALSE(isShown(closed + ".locker")) << "the third set is bought";
    closeTop();

    // Opened for the second hero, who wears nothing of the saved set yet. The sword is still on
    // the first hero and has to change hands.
    FRAME_armory::open(InfoHero::getHero(second));
    settle();
    shot("town_armory");
    // One attempt to put the set on, with its confirmation. It empties the toasts first and
    // returns only those that this attempt brought up.
    const auto putOn = [&] {
        takeToasts();
        tap("frame_armory.bt_use");
        settle();
        tapText("确定");
        settle();
        return takeToasts();
    };
    // A refusal of the equip request must not be followed by the success toast. The same call
    // straight after it, not refused, must show that toast and nothing else.
    refuseNext<proto::equip_on>("equip_locked");
    EXPECT_THAT(putOn(), testing::Not(testing::Contains("更换装备成功")));
    EXPECT_THAT(putOn(), ElementsAre("更换装备成功"));
    EXPECT_EQ(piece().hero_id, second);
}

TEST_F(ForgeJourney, PickersAndComparisonsCloseAsOne) {
    enterCamp();
    std::vector<EquipId> picked;
    // The choice is made in the detail that a tap on the row opens over the picker. Choosing there
    // must close both, so the count of pop-ups is 0 and not 1.
    FRAME_equip_select::open({}, {}, [&](const rewardInfo& entry) { picked.push_back(entry.recordId()); });
    settle();
    shot("town_equip_picker");
    tap(rowOfRecord("frame_equip_select.flag_list", sword) + ".flag_slot");
    tap("frame_equip_detail.bt_select");
    settle();
    EXPECT_THAT(picked, ElementsAre(sword));
    EXPECT_EQ(PopManager::count(), 0);

    // The callback gets the pop-up it belongs to and closes down to it by itself; nothing may be
    // left open after the replace button.
    FRAME_equip_detail::openCompare(InfoEquip::getInfo(*InfoEquip::getIDBybaseID(211001)),
                                    FRAME_equip_detail::OPEN_TYPE::DROP_COMPARE, InfoEquip::getInfo(sword),
                                    {[](const Ref<engine::Node>& popUp) { PopManager::closeTo(popUp); }});
    settle();
    shot("town_equip_compare");
    tapText("替换");
    settle();
    EXPECT_EQ(PopManager::count(), 0);

    FRAME_equip_detail::openCopy(InfoEquip::getInfo(sword), InfoHero::getHeroByPos(1));
    EXPECT_FALSE(isShown("frame_equip_detail.locker"));
    closeTop();

    // The same sword offered as a plain list of rewards rather than taken from the bag. picked is
    // carried over from above, so it now holds the id twice.
    FRAME_any_select::open({{DropType::EQUIP, InfoEquip::getInfo(sword)}},
                           [&](const rewardInfo& entry) { picked.push_back(entry.recordId()); });
    tap(rowOfRecord("frame_any_select.flag_list", sword) + ".flag_slot");
    tap("frame_equip_detail.bt_select");
    EXPECT_THAT(picked, ElementsAre(sword, sword));
}

/// A piece of few attributes ends its panel below the last of them, in the middle, alone and as the compared piece. A
/// panel with buttons keeps them where its layout puts them, whatever the rows above them, alone and in a comparison:
/// they once went up with the foot of a panel that ended below the last row, and a player who tapped from one piece
/// of the bag to the next found the button gone from under the finger.
TEST_F(ForgeJourney, APiecesDetailEndsBelowItsLastRowAndItsButtonsStayPut) {
    using enum FRAME_equip_detail::OPEN_TYPE;
    enterCamp();
    const EquipRef starter = InfoEquip::getInfo(*InfoEquip::getIDBybaseID(211001));
    const EquipRef rare = InfoEquip::getInfo(sword);
    // Finds the attribute list among the panel's direct children by its type. The result is null
    // if there is none, which expectFitted checks before using it.
    const auto rowsOf = [](const Ref<UILayout>& panel) {
        Ref<LIST_equip_attr> rows;
        for (const auto& child : panel->getChildren()) {
            if (const auto list = child.as<LIST_equip_attr>()) rows = list;
        }
        return rows;
    };
    const auto expectFitted = [&](const Ref<engine::Node>& node) {
        const auto panel = node.as<UILayout>();
        ASSERT_TRUE(panel);
        const Ref<LIST_equip_attr> rows = rowsOf(panel);
        ASSERT_TRUE(rows);
        const engine::Rect bg = panel->component("bg")->getScreenBox();
        const engine::Rect well = panel->component("bg2")->getScreenBox();
        const engine::Rect list = rows->getScreenBox();
        // Row heights are in the list's own units and boxes in screen units, with y growing
        // upwards; scale turns the one into the other. With the list's top at 500, 210 units of
        // space and rows and a scale of 1.5, the last row ends at 185. A well that starts at 160
        // leaves 25, within the 30 allowed.
        const double scale = list.height / rows->rect.height;
        const double lastRow = list.top() - (rows->topSpace + rows->totalHeight()) * scale;
        EXPECT_LE(lastRow - well.y, 20 * scale) << "a band of " << (lastRow - well.y) / scale << " under the last row";
        EXPECT_NEAR(bg.y + bg.height / 2, engine::Director::viewSize().height / 2, 1) << "off the middle";
    };
    // Where the button stands, inside the panel and under the attributes.
    const auto buttonOf = [&](const Ref<engine::Node>& node, const char* button) {
        const auto panel = node.as<UILayout>();
        EXPECT_TRUE(panel);
        // gtest's ASSERT macros return without a value and so cannot be used in a lambda that
        // returns a box. The check is an EXPECT, and an empty box is handed back.
        if (!panel) return engine::Rect{};
        const engine::Rect bg = panel->component("bg")->getScreenBox();
        const engine::Rect well = panel->component("bg2")->getScreenBox();
        const engine::Rect shown = panel->component(button)->getScreenBox();
        // A box that equals its own intersection with the panel lies wholly inside it.
        EXPECT_EQ(bg.intersection(shown), shown) << button << " leaves the panel";
        EXPECT_LE(shown.top(), well.y + 1) << button << " over the attributes";
        return shown;
    };
    const auto rowsHeight = [&](const EquipRef& piece) {
        FRAME_equip_detail::open(piece);
        settle();
        const double height = rowsOf(PopManager::top().as<UILayout>())->totalHeight();
        PopManager::closeAll();
        settle();
        return height;
    };
    for (const auto& [lang, width] : {std::pair{"cn", 960}, {"cn", 1136}, {"en", 960}, {"en", 1136}}) {
        SCOPED_TRACE(fmt::format("{} at {}", lang, width));
        setLanguage(lang);
        setViewSize(width, 640);
        standInCamp();
        // Guards the rest of the loop: were both pieces about equally tall, a button that moves
        // with the rows would stand in the same place for both and go unnoticed.
        ASSERT_GT(rowsHeight(rare), rowsHeight(starter) + 40) << "the two pieces show as many rows";
        // Opened without a type, unlike the panels further down whose buttons are measured; this
        // one is checked for its fit and its place in the middle.
        FRAME_equip_detail::open(starter);
        settle();
        expectFitted(PopManager::top());
        PopManager::closeAll();
        settle();

        std::vector<engine::Rect> alone;
        std::vector<engine::Rect> offered;
        for (const EquipRef& piece : {starter, rare}) {
            FRAME_equip_detail::open(piece, EQUIPON);
            settle();
            shot(fmt::format("equip_detail_{}_{}_{}", lang, width, piece == starter ? "starter" : "rare"));
            alone.push_back(buttonOf(PopManager::top(), "bt_equipon"));
            PopManager::closeAll();
            settle();

            // The two pieces trade roles from one pass to the next. panels[0] is the offered piece
            // with the button, panels[1] the one it is compared with.
            FRAME_equip_detail::openCompare(piece, DROP_COMPARE, piece == starter ? rare : starter);
            settle();
            shot(fmt::format("equip_compare_{}_{}_{}", lang, width, piece == starter ? "starter" : "rare"));
            const auto panels = PopManager::top()->getChildren();
            ASSERT_EQ(panels.size(), 2);
            offered.push_back(buttonOf(panels[0], "bt_replace_2"));
            // Only in this pass is the compared piece the starter, the one with few attributes
            // whose panel has to end below its last row.
            if (piece == rare) expectFitted(panels[1]);
            const engine::Rect left = panels[1].as<UILayout>()->component("bg")->getScreenBox();
            EXPECT_LE(left.right(), panels[0].as<UILayout>()->component("bg")->getScreenBox().x)
                << "the compared piece is not beside the offered one";
            PopManager::closeAll();
            settle();
        }
        // Index 0 is the starter and 1 the rare piece, in the order of the loop. The whole box has
        // to match, size as well as place.
        EXPECT_EQ(alone[0], alone[1]) << "the button moved with the rows above it";
        EXPECT_EQ(offered[0], offered[1]) << "the button moved with the rows above it, in a comparison";
    }
}

TEST_F(ForgeJourney, OnANarrowScreenAPieceDroppedOverTheListIsNoTarget) {
    setViewSize(854, 640);
    enterCamp();
    openAtForge<FRAME_equip_gem>();
    const engine::Vec2 from = at(rowOfRecord("frame_equip_gem.list", sword) + ".flag_slot.bg");
    // 120 to the right of the slot is still over the list on a screen this narrow, so the drop
    // must not open the panel.
    drag(from, from + engine::Vec2{120, 0});
    settle();
    EXPECT_FALSE(isShown("frame_equip_gem.panel.bg"));
    // The first drop changed nothing, so the same starting point still holds. At x 200 the piece
    // is clear of the list and is taken.
    drag(from, {200, from.y});
    settle();
    EXPECT_TRUE(isShown("frame_equip_gem.panel.bg"));
    shot("town_gems_narrow");
}

}
