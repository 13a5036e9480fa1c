/*
 * Drives the side panel where a keeper merges pet equipment. refresh() puts one empty entry in
 * front of the model's merge list; row 1 is then drawn as a header with the keeper's level cap,
 * and the later rows as a piece, its product and the fee. Taps on those rows go to onRowTap(),
 * which sends a single merge or opens a piece's details. The panel's own button asks for a level
 * and hands it to the batch screen. A change under InfoItem::kTopic rebuilds the list, so held
 * counts and fee colours follow the stock.
 */
#include "view/pet/frame_pet_equip_compose.h"

#include "model/building/info_building.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_level_select.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/forge/frame_compose_batch.h"
#include "view/pet/frame_pet_equip_detail.h"
#include "world/unit/unit.h"

#include <algorithm>

using InfoItem::MergeEntry;

namespace {

// The batch prompt starts at this level, and openBatch refuses a lower one.
constexpr int kLowestProduct = 2;
constexpr double kHeaderHeight = 44;
constexpr double kCapSize = 24;

/// The highest level that the keeper can make, which the pet building's level sets; absent where it sets none.
std::optional<int> keeperCap() {
    // Callers choose their own fallback for an absent cap: the header shows 0, the batch prompt
    // uses the configured maximum alone.
    const Row building = InfoBuilding::getBuildingData(InfoBuilding::TAG::PET).current;
    return building && building.isSet("value5") ? std::optional(building.integer("value5")) : std::nullopt;
}

class LIST_pet_equip_compose final : public ListOf<MergeEntry> {
public:
    explicit LIST_pet_equip_compose(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_pet_equip_compose", .extent = 140, .topSpace = 2, .bottomSpace = 2}) {}

private:
    // Rows count from 1, so row 1 is the empty entry that refresh() puts in front. Its cell and
    // its height must change together.
    std::string getCellName(int row) override { return row == 1 ? "cell_gem_pet_equip_compose_title" : cellName; }
    engine::Size getCellSize(int row) override { return row == 1 ? engine::Size{rect.width, kHeaderHeight} : cellSize; }

    void onCellInit(UILayout& ui, const MergeEntry& merge, int index) override {
        // The header's entry has no product, so this returns before the sheet lookups below.
        if (index == 1) {
            ui.replaceLabelGroupOnFlag("flag_desc",
                                       {{keeperCap().value_or(0), {.size = kCapSize, .color = Style::font3}}});
            return;
        }
        const Row product = CsvParser::getCsvData("pet_equip", merge.id);
        // A count of 1 is left off the first slot. The product's slot shows its number whatever it
        // is: how many the player already holds.
        showPiece(ui, "flag_slot", "flag_name", merge.item, merge.item.num > 1);
        showPiece(ui, "flag_to_slot", "flag_to_name", {merge.id, InfoItem::getNum(merge.id)}, true);
        ui.replaceLabelOnFlag("flag_need", {product.integer("compose_num")});
        ui.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(product.integer("compose_cost")),
                            {.fit = SCALE_TYPE::SMALL});
        // Holding exactly the fee is enough: with a fee of 500, a stock of 499 turns the label red
        // and 500 does not.
        const std::int64_t fee = product.integer64("compose_cost_num");
        ui.createLabelOnFlag("flag_cost", fee,
                             InfoItem::getNum(product.integer("compose_cost")) < fee ? LabelStyle{.color = Style::red}
                                                                                     : LabelStyle{});
    }

    static void showPiece(UILayout& ui, const std::string& slotFlag, const std::string& nameFlag,
                          const ItemCount& piece, bool showsCount) {
        const auto slot = ui.widgetOnFlag<DropSlot>(slotFlag, "slot_04");
        slot->setAlwaysShowNumber(showsCount);
        slot->setDrop({DropType::ITEM, piece});
        // Comes after setDrop(), so that a number brought by the drop does not stay on the slot.
        if (!showsCount) slot->clearNum();
        ui.createLabelOnFlag(nameFlag, CsvParser::getCsvData("item", piece.base_id).text("name"));
    }
};

void showMerged(const proto::item_compose_pet_equip::Reply& reply) {
    if (!reply.rewards.empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("合成成功"));
}

/// No fee or count is tested before sending: the server refuses what cannot be paid.
void onRowTap(UILayout& row, const MergeEntry& merge, engine::Vec2 point) {
    if (row.component("bt_compose")->hitTest(point)) {
        // Returning here keeps a tap on the button from also opening a slot's details. The product
        // id is copied, so the callback does not depend on the row's entry.
        return UIManager::callTapGroup("button_click", row.component("bt_compose"),
                                       [product = merge.id] { InfoItem::composePetEquip(product, showMerged); });
    }
    // Details open without a pet, so their suit rows count 0 pieces worn. A tap outside both slots
    // does nothing.
    for (const char* tag : {"flag_slot", "flag_to_slot"}) {
        if (!row.hitTestByFlag(tag, point, true)) continue;
        const auto slot = row.widgetOnFlag<DropSlot>(tag);
        UIManager::callTapGroup("slot_click", slot,
                                [piece = slot->entry().baseId()] { FRAME_pet_equip_detail::open(nullptr, piece); });
    }
}

void askForBatchLevel() {
    const int configured = CsvParser::getConfig("pet_equip_compose_batch_max").integer();
    // The lower limit wins: 10 configured and a keeper cap of 6 give 6; without a keeper cap it
    // stays 10.
    const int highest = std::min(configured, keeperCap().value_or(configured));
    const auto openBatch = [highest](std::int64_t level) {
        if (level < kLowestProduct || level > highest) return Alert::open(getSrcText("等级错误"));
        FRAME_compose_batch::open(FRAME_compose_batch::TYPE::PET_EQUIP, static_cast<int>(level));
    };
    // The prompt's maximum is raised to its minimum so that its range never inverts. With a cap of
    // 1 it offers 2 to 2, and openBatch then answers 2 with the error, because it tests against
    // the real limit.
    POP_level_select::open({.msg = getSrcText("异变体等级：{1}"),
                            .hintStr = getSrcText("合成仓库内所有<等级{1}>以下的异变体"),
                            .defaultLevel = kLowestProduct,
                            .minLevel = kLowestProduct,
                            .maxLevel = std::max(highest, kLowestProduct),
                            .confirmFunc = openBatch,
                            .hint2Str = getSrcText("合成异变体最高为{1}级"),
                            .buttonStr = getSrcText("下一步")});
}

}

void FRAME_pet_equip_compose::open(const Ref<Unit>& npc) {
    const auto screen = make<FRAME_pet_equip_compose>(npc);
    screen->openBeside(npc);
    // The panel can open without a keeper; only the speech is left out then.
    if (npc) npc->say(getSrcText("异变体可不容易得到啊"));
}

void FRAME_pet_equip_compose::initUI() {
    // The mask is invisible but still blocks touches.
    component("mask")->setOpacity(0);
    blockTouches("mask");
    blockTouches("bg");
    closeButton();
    button("bt_compose", askForBatchLevel);
    list_ = createListOnFlag<LIST_pet_equip_compose>("flag_list");
    list_->useHolder();
    list_->setSpace(5, 5);
    // Index 1 is the header, which has nothing to tap. The point is converted because onRowTap()
    // hit-tests with screen coordinates.
    list_->addTap([this](const auto& tap) {
        if (tap.index > 1) onRowTap(*tap.ui, tap.data, list_->toScreen(tap.point));
    });
    expose("flag_list", list_);
}

void FRAME_pet_equip_compose::subscribe() {
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refresh(); });
}

void FRAME_pet_equip_compose::refresh() {
    auto entries = InfoItem::getPetEquipComposeList();
    // The header goes in even when there is nothing to merge, so row 1 is the header in every
    // case, as the cell code and the tap handler assume.
    entries.insert(entries.begin(), MergeEntry{});
    list_->setItems(std::move(entries), true);
}

void FRAME_pet_equip_compose::onClose() {
    // Replaces the keeper's last line with an empty one.
    if (keeper_) keeper_->say({});
}
