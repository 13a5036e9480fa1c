// The dust forge beside its smith: a refine kept, a remake with a lock at the higher price, an attribute transferred
// and enhancement extracted into a target that the cap stops.

#include "base/utf8.h"
#include "driver/game_fixture.h"
#include "engine/edit_box.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_task.h"
#include "model/equip/info_equip.h"
#include "proto/abyss.h"
#include "proto/dust.h"
#include "proto/equip.h"
#include "proto/world.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "standin/dust_pass.h"
#include "standin/equip.h"
#include "standin/item.h"
#include "ui/list_of.h"
#include "view/common/item_lists.h"
#include "view/dust/forge_displace.h"
#include "view/dust/forge_extract.h"

#include <gmock/gmock.h>

namespace {

// The item, piece and season numbers must match rows of the game's tables, since the fixture looks
// the season up in the "dust" table and grants the rest by number.
constexpr int kSeason = 1;
constexpr int kForge = 14602;
constexpr int kIronSword = 211001;
constexpr int kKnightSword = 211002;
constexpr int kJerkin = 220001;
constexpr int kReforgingDust = 410101;
constexpr int kEmberEssence = 410103;
constexpr int kGold = 100100;
// Rows of the "dust_attr" table, as they are stored in a piece's slots. A slot that holds 0 has no
// attribute, and the editor shows it as "无".
constexpr int kCinder = 1;
constexpr int kBlaze = 2;
constexpr int kBedrock = 3;
constexpr int kEcho = 4;

// One attribute to put on a granted piece: its row in "dust_attr" and its level. The place in the
// list given to grantDust decides the slot.
struct DustSlot {
    int attr = 0;
    int level = 1;
};

/// The HUD under the forge was built before the language changed; only the forge's screens are held to English.
bool hasChinese(const std::string& texts) {
    // The text is decoded first because the test is on code points, while one Chinese character
    // takes three bytes in UTF-8. The range covers the common ideographs only, so a full-width
    // comma (U+FF0C) does not count as Chinese.
    const std::u32string points = Utf8::decode(texts);
    return std::ranges::any_of(points, [](char32_t point) { return point >= 0x4E00 && point <= 0x9FFF; });
}

// Shared ground for the forge tests: an account with an open season and enough materials, pieces
// with known attributes, and the walk from the camp to a forge screen. Tests grant their pieces
// first, then call enterDustCamp, then openForge or a direct open of the screen.
class DustJourneyForge : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.devMode = true;
        // The world stands at the season's abyss area, which the player has opened.
        const int area = CsvParser::getCsvData("dust", kSeason).integer("abyss_area");
        server().world().state<proto::worldList>().list =
            std::vector<proto::worldValue>{{.id = "abyss_area", .value = area}};
        account().state<proto::abyssRewardInfo>().area_id = area;
        prepareForCamp(account());
        // Enough for every step below: the remake test, for one, spends 4 and then 9 of the
        // reforging dust.
        standin::grant(account(), {{kReforgingDust, 60}, {kEmberEssence, 10}, {kGold, 200000}});
    }

    // Rolls an ordinary piece and overwrites its dust fields, so that a test knows exactly what
    // the piece carries. With no slots given, no attribute is written, which suits the extraction,
    // where only enhancement and fire matter.
    EquipId grantDust(int baseID, std::vector<DustSlot> slots, int enhance = 0, std::int64_t fire = 0) {
        proto::equipInfo piece = standin::rollEquip(account(), baseID, 10, 2);
        piece.dust_id = kSeason;
        for (std::size_t n = 0; n < slots.size(); ++n) {
            // Slots count from 1 while the vector counts from 0: {{kCinder, 3}, {kBedrock, 1}}
            // puts attribute 1 at level 3 in slot 1 and attribute 3 at level 1 in slot 2. The
            // field dust_id above holds the season; dust_id_ holds the attributes.
            piece.dust_id_[n + 1] = slots[n].attr;
            piece.dust_level[n + 1] = slots[n].level;
            piece.dust_ran[n + 1] = 100 + n;
        }
        piece.enhance_level = enhance;
        piece.fire = fire;
        return standin::grantEquip(account(), piece).equip_id;
    }

    const proto::equipInfo& piece(EquipId id) { return standin::equipOf(account(), id); }

    /// Through the season page into the prepare stage, where the smith stands.
    void enterDustCamp() {
        standInCamp();
        tap("frame_dungeon.bottomUI.bt_dust");
        settle();
        tap("frame_dust.main.bt_go");
        awaitParty();
        ASSERT_TRUE(InfoDungeon::inDustPrepare());
    }

    // The button picks the service: 1 remake, 2 transfer, 3 extraction, 4 refine. The walk is
    // repeated on each call, so a screen can be opened again after another was closed.
    void openForge(int button, const std::string& screen) {
        walkUpTo(kForge);
        tap(fmt::format("frame_dungeon.nav_dust_forge.button_{}", button));
        settle();
        ASSERT_EQ(topPopUp(), screen);
    }

    void choose(const std::string& slot, EquipId id) {
        tap(slot);
        settle();
        // The row is found by the piece's id and not by its position, so the order of the
        // selection list does not matter. Tapping the row opens the piece's details, and bt_select
        // there puts it into the slot.
        tap(rowOfRecord("frame_equip_select.flag_list", id) + ".flag_slot");
        tap("frame_equip_detail.bt_select");
        settle();
    }

    /// The screen opened again in English.
    void inEnglish(int button, const std::string& screen, const std::string& name) {
        // The screen is closed before the language changes and opened afresh, so that all its
        // texts are built in English. The language stays English afterwards; a test that goes on
        // in Chinese must set it back. No piece is chosen here, so only the empty screen's texts
        // are checked.
        tap(screen + ".close_pb");
        settle();
        setLanguage("en");
        openForge(button, screen);
        shot(name + "_en");
        EXPECT_FALSE(hasChinese(text(screen))) << name;
    }
};

TEST_F(DustJourneyForge, ARefineIsPreviewedAgainAndKept) {
    const EquipId sword = grantDust(kKnightSword, {{kCinder, 2}});
    enterDustCamp();
    openForge(4, "frame_dust_refine");
    shot("dust_forge_refine_empty");
    choose("frame_dust_refine.flag_slot", sword);
    EXPECT_TRUE(isShown("frame_dust_refine.bt_refine"));
    const auto dust = standin::held(account(), kReforgingDust);

    tap("frame_dust_refine.bt_refine");
    settle();
    EXPECT_TRUE(isShown("frame_dust_refine.bt_confirm"));
    // With a preview showing, a second button asks for another one. Together with the first tap
    // that makes the two preview requests counted below.
    tap("frame_dust_refine.bt_refine_1");
    settle();
    const auto previewed = requests<proto::equip_dust_refine_preview>();
    ASSERT_EQ(previewed.size(), 2U);
    shot("dust_forge_refine");

    tap("frame_dust_refine.bt_confirm");
    settle();
    // The previewed values are rolled, so they may be no better than the old ones, and then the
    // player is asked before keeping them. Both ways must end in exactly one confirm request.
    if (topPopUp() == "pop_notice") {
        EXPECT_TRUE(showsText("当前没有属性提升"));
        tap("pop_notice.confirm_pb_1");
        settle();
    }
    EXPECT_EQ(requests<proto::equip_dust_refine_confirm>().size(), 1U);
    EXPECT_TRUE(isShown("frame_dust_refine.bt_refine")) << "the preview is dropped once kept";
    EXPECT_LT(standin::held(account(), kReforgingDust), dust);
    tapOutside();
    settle();
    setLanguage("en");
    openForge(4, "frame_dust_refine");
    // The piece is chosen again so that its attributes are checked in English too, not only the
    // empty screen.
    choose("frame_dust_refine.flag_slot", sword);
    shot("dust_forge_refine_en");
    EXPECT_FALSE(hasChinese(text("frame_dust_refine")));
}

TEST_F(DustJourneyForge, ALockedRemakeKeepsItsAttributeAtTheHigherPrice) {
    // Two attributes are needed: one can then be locked while the other is still free to change,
    // and locking both reaches the refusal at the end.
    const EquipId sword = grantDust(kIronSword, {{kCinder, 3}, {kBedrock, 1}});
    enterDustCamp();
    openForge(1, "frame_dust_remake");
    choose("frame_dust_remake.flag_slot", sword);
    shot("dust_forge_remake");

    auto dust = standin::held(account(), kReforgingDust);
    tap("frame_dust_remake.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("重构成功"));
    EXPECT_EQ(standin::held(account(), kReforgingDust), dust - 4) << "the first remake of the period";
    const auto daily = InfoDustAchieve::getList(InfoDustAchieve::DAY);
    const auto atForge = std::ranges::find(daily, 103, [](const auto& task) { return *task.base_id; });
    // Must stop the test here, as the next check reads through the iterator.
    ASSERT_NE(atForge, daily.end());
    EXPECT_EQ(atForge->count, 1) << "the remake counts for the daily commission at the forge";

    // Copied by value before the second remake, which rewrites the piece that piece() refers to.
    const auto kept = *piece(sword).dust_id_[1];
    const auto keptLevel = *piece(sword).dust_level[1];
    tap("frame_dust_remake.flag_list[1].bg");
    settle();
    EXPECT_EQ(text("frame_dust_remake.flag_lock_cost"), "锁定1条，价格150%");
    shot("dust_forge_remake_locked");
    dust = standin::held(account(), kReforgingDust);
    tap("frame_dust_remake.bt_confirm");
    settle();
    EXPECT_EQ(standin::held(account(), kReforgingDust), dust - 9) << "the second remake's 6, half again for the lock";
    // The request names locked slots by their number from 1, the same index as the row that was
    // tapped.
    EXPECT_THAT(*requests<proto::equip_dust_remake>().back().lock_arr, testing::ElementsAre(1));
    EXPECT_EQ(piece(sword).dust_id_[1], kept) << "the locked attribute stays";
    EXPECT_EQ(piece(sword).dust_level[1], keptLevel);

    // At the period's reset the price falls back to that of a first remake at once.
    const auto& record = *InfoDust::getData().record;
    // The reset is worked out from the time of the last remake, so the test does not depend on the
    // hour at which it runs.
    const double reset = RefreshManager::getNextTime(30001, static_cast<double>(record.remake_time));
    // The server's clock and the client's are both moved one second past the reset. Moving only
    // one would leave the two disagreeing on which period it is.
    server().setTime(static_cast<std::int64_t>(reset) + 1);
    Time::setServerTime(reset + 1, Time::getTimezoneOffset());
    settle();
    EXPECT_TRUE(isShown("frame_dust_remake.label_times0"));
    // The lock on slot 1 is still set, so the price is 4 × 1.5 = 6 and not the bare 4.
    EXPECT_THAT(find("frame_dust_remake.flag_cost").as<CostList>()->items(),
                testing::ElementsAre(ItemCount{kReforgingDust, 6}))
        << "the first remake's 4, half again for the lock";

    tap("frame_dust_remake.flag_list[2].bg");
    settle();
    tap("frame_dust_remake.bt_confirm");
    settle();
    // The second remake's toast was not taken, so the list may hold more than this refusal; hence
    // Contains and not an exact list.
    EXPECT_THAT(takeToasts(), testing::Contains("至少要有一条属性未锁定"));
    inEnglish(1, "frame_dust_remake", "dust_forge_remake");
}

TEST_F(DustJourneyForge, AnAttributeIsTransferredAndTheCapTakesItsShareOfAnExtraction) {
    const EquipId material = grantDust(kKnightSword, {{kEcho, 4}});
    const EquipId target = grantDust(kIronSword, {{kCinder, 2}, {kBedrock, 1}});
    // Its id is dropped because no step picks it; it is just one more dust piece in the bag.
    grantDust(kJerkin, {{kBlaze, 1}});
    enterDustCamp();
    openForge(2, "frame_dust_replace");
    // Slot 2 takes the piece that receives, slot 1 the piece that gives.
    choose("frame_dust_replace.flag_slot_2", target);
    choose("frame_dust_replace.flag_slot_1", material);
    // Marks the target's Bedrock, level 1, as the attribute to be overwritten. The material has a
    // single attribute, so none is tapped on its side.
    tap("frame_dust_replace.flag_attr_2[2].bg");
    settle();
    shot("dust_forge_replace");
    tap("frame_dust_replace.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust_replace_confirm");
    shot("dust_forge_replace_confirm");
    tap("frame_dust_replace_confirm.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("转移成功"));
    EXPECT_EQ(piece(target).dust_id_[2], kEcho);
    // The level travels with the attribute: slot 2 goes from Bedrock 1 to Echo 4.
    EXPECT_EQ(piece(target).dust_level[2], 4);
    inEnglish(2, "frame_dust_replace", "dust_forge_replace");
    tap("frame_dust_replace.close_pb");
    settle();
    // The extraction below is checked against Chinese texts, and inEnglish left the language at
    // English.
    setLanguage("cn");

    // Its own 50 and what the source gives pass the last step: the cap throws the rest away, and the player is asked.
    const int cap = InfoEquip::getEnhanceMax();
    const EquipId source = grantDust(kKnightSword, {}, 6, 0);
    const EquipId capped = grantDust(kIronSword, {}, cap - 1, 50);
    openForge(3, "frame_dust_displace_enhance");
    choose("frame_dust_displace_enhance.flag_slot_1", source);
    choose("frame_dust_displace_enhance.flag_slot_2", capped);
    // "全部提取" says that everything is extracted, which must not be claimed when the cap cuts off a
    // part.
    EXPECT_NE(text("frame_dust_displace_enhance.flag_exp_percent"), "全部提取");
    shot("dust_forge_extract");
    tap("frame_dust_displace_enhance.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "pop_notice");
    EXPECT_TRUE(showsText("提取后将损失溢出的强化经验"));
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("提取成功"));
    EXPECT_EQ(piece(capped).enhance_level, cap);
    EXPECT_EQ(piece(source).enhance_level, 0);
    EXPECT_TRUE(isShown("frame_dust_displace_enhance.hint_1")) << "the source slot is empty again";
    inEnglish(3, "frame_dust_displace_enhance", "dust_forge_extract");
}

TEST_F(DustJourneyForge, TheSwapNamesWhatIsMissingAndTheEditorSavesOnlyRealAttributes) {
    const EquipId first = grantDust(kIronSword, {{kCinder, 2}, {kBedrock, 1}});
    const EquipId second = grantDust(kKnightSword, {{kEcho, 3}});
    enterDustCamp();
    // Opened directly and without a character, so this test needs no walk to the forge.
    FRAME_dust_displace::open(nullptr);
    settle();
    tap("frame_dust_displace.bt_confirm");
    settle();
    // Compared as a whole list: one message and nothing besides.
    EXPECT_EQ(takeToasts(), std::vector<std::string>{"请选择要置换的装备"});
    choose("frame_dust_displace.flag_slot_1", first);
    choose("frame_dust_displace.flag_slot_2", second);
    // Chooses which of the first piece's two attributes is given away. Bedrock in its slot 2
    // changes places with Echo in slot 1 of the second piece.
    tap("frame_dust_displace.flag_attr_1[2].bg");
    shot("dust_forge_displace");
    tap("frame_dust_displace.bt_confirm");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("置换成功"));
    EXPECT_EQ(piece(first).dust_id_[2], kEcho);
    EXPECT_EQ(piece(second).dust_id_[1], kBedrock);
    tap("frame_dust_displace.close_pb");
    settle();

    FRAME_dust_gm::open(nullptr); // the ring offers it in developer mode only
    settle();
    choose("frame_dust_gm.flag_slot", first);
    EXPECT_EQ(text("frame_dust_gm.flag_dust_1"), "余烬");
    shot("dust_forge_editor");
    // A slot whose id names no attribute, and a level that is no number, are saved as 0.
    const auto editor = screen("frame_dust_gm");
    // Slot 1 keeps its id and gets a bad level, slot 2 gets a bad id, so each kind of bad input is
    // seen on its own: the id of slot 1 must survive while its level drops from 2 to 0.
    editor->getEditBoxByTag("eb_id_2")->setText("99");
    editor->getEditBoxByTag("eb_level_1")->setText("x");
    tap("frame_dust_gm.bt_confirm");
    settle();
    EXPECT_EQ(piece(first).dust_id_[1], kCinder);
    EXPECT_EQ(piece(first).dust_level[1], 0);
    EXPECT_EQ(piece(first).dust_id_[2], 0);
    EXPECT_EQ(text("frame_dust_gm.flag_dust_2"), "无") << "the rows follow the piece's push";
    // A row's sheet-pick button fills its id box and label from the picked row of every dust attribute.
    tap("frame_dust_gm.bt_dust_select_2");
    settle();
    ASSERT_TRUE(isShown("pop_sheet_select"));
    const auto rows = find("pop_sheet_select.flag_list").as<ListOf<Value>>();
    EXPECT_EQ(rows->getItemCount(), static_cast<int>(CsvParser::getCsvList("dust_attr").size()));
    // The name is read from the table, so the filter text and the expected label follow the data.
    const std::string echo = CsvParser::findCsvData("dust_attr", kEcho).text("name");
    tap("pop_sheet_select.eb_filter");
    type(echo);
    settle();
    shot("dust_forge_editor_pick");
    // Must be exactly one row, since the tap that follows takes row 1 and relies on its being
    // Echo.
    ASSERT_EQ(rows->getItemCount(), 1);
    tap("pop_sheet_select.flag_list[1]");
    settle();
    EXPECT_FALSE(isShown("pop_sheet_select"));
    // Picking only fills the box and the label. The piece still holds 0 in slot 2 until the
    // confirm below saves it.
    EXPECT_EQ(editor->getEditBoxByTag("eb_id_2")->getText(), std::to_string(kEcho));
    EXPECT_EQ(text("frame_dust_gm.flag_dust_2"), echo);
    tap("frame_dust_gm.bt_confirm");
    settle();
    EXPECT_EQ(piece(first).dust_id_[2], kEcho);

    tap("frame_dust_gm.close_pb");
    settle();
    setLanguage("en");
    FRAME_dust_displace::open(nullptr);
    settle();
    // A piece is chosen on both screens so that the names of its attributes are held to English as
    // well.
    choose("frame_dust_displace.flag_slot_1", first);
    shot("dust_forge_displace_en");
    EXPECT_FALSE(hasChinese(text("frame_dust_displace")));
    tap("frame_dust_displace.close_pb");
    settle();
    FRAME_dust_gm::open(nullptr); // the ring offers it in developer mode only
    settle();
    choose("frame_dust_gm.flag_slot", first);
    shot("dust_forge_editor_en");
    EXPECT_FALSE(hasChinese(text("frame_dust_gm")));
}

}
