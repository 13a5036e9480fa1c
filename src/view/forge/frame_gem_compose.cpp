/*
 * Lists the gems that can be merged into a higher one and sends the merge of a single row after a
 * confirmation. The first list entry is an empty one that is drawn as a title with the forge's
 * limit, so indexes above 1 are gems. A tap on a row goes through one handler, which finds out by
 * hit tests whether the button or a gem was meant. The main button asks for a level instead and
 * leads on to the batch screen. The list is refilled when item data changes, which is how a merge
 * shows up in it.
 */
#include "view/forge/frame_gem_compose.h"

#include "model/drop/drop_manager.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_level_select.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/forge/frame_compose_batch.h"
#include "view/forge/gem_upgrade.h"
#include "world/unit/unit.h"

#include <algorithm>

using InfoItem::MergeEntry;

namespace {

// A batch merges what lies below the chosen level, so 2 is the first level that uses gems of level
// 1.
constexpr int kLowestProduct = 2;
constexpr double kTitleHeight = 44;

class LIST_gem_compose final : public ListOf<MergeEntry> {
public:
    explicit LIST_gem_compose(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_gem_compose", .extent = 140, .topSpace = 2, .bottomSpace = 2}) {}

private:
    // Rows count from 1. This and getCellSize must agree on which row is the title, or a layout
    // would be given the other kind's height.
    std::string getCellName(int row) override { return row == 1 ? "cell_gem_compose_title" : cellName; }
    engine::Size getCellSize(int row) override { return row == 1 ? engine::Size{rect.width, kTitleHeight} : cellSize; }

    void onCellInit(UILayout& ui, const MergeEntry& merge, int index) override {
        if (index == 1) {
            const int limit = GemUpgrade::forgeLimit().value_or(0);
            ui.replaceLabelGroupOnFlag("flag_desc", {{limit, {.size = 24, .color = Style::font3}}});
            // The title's entry is empty, so there is no gem to look up for it.
            return;
        }
        showGem(ui, "flag_slot", "flag_name", merge.item);
        // The material's count comes with the entry, while the product's is read from the
        // warehouse, where it may be 0.
        showGem(ui, "flag_to_slot", "flag_to_name", {merge.id, InfoItem::getNum(merge.id)});
        ui.replaceLabelOnFlag("flag_need", {CsvParser::getCsvData("gem", merge.id).integer("compose_num")});
    }

    static void showGem(UILayout& ui, const std::string& slotFlag, const std::string& nameFlag, const ItemCount& gem) {
        const auto slot = ui.widgetOnFlag<DropSlot>(slotFlag, "slot_04");
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, gem});
        ui.createLabelOnFlag(nameFlag, CsvParser::getCsvData("item", gem.base_id).text("name"));
    }
};

void showMerged(const proto::item_compose_gem::Reply& reply) {
    // A reply without rewards opens no popup.
    if (!reply.rewards.empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("合成成功"));
}

void onRowTap(UILayout& row, const MergeEntry& merge, engine::Vec2 point) {
    if (row.component("bt_compose")->hitTest(point)) {
        // The confirmation starts from the material's id, but the request takes the product's.
        // Returning here keeps a tap on the button from opening a gem's detail as well.
        return GemUpgrade::confirmUpgrade(merge.item.base_id, "是否合成[color={1}]{2}[/color]？",
                                          [product = merge.id] { InfoItem::composeGem(product, showMerged); });
    }
    for (const char* tag : {"flag_slot", "flag_to_slot"}) {
        if (!row.hitTestByFlag(tag, point, true)) continue;
        const auto slot = row.widgetOnFlag<DropSlot>(tag);
        UIManager::callTapGroup("slot_click", slot, [entry = slot->entry()] { DropManager::popDetail(entry); });
    }
}

void askForBatchLevel() {
    const int configured = CsvParser::getConfig("gem_compose_batch_max").integer();
    // The lower of the two limits holds: 10 configured and a forge limit of 7 give 7. Without a
    // forge limit the configured value stands alone.
    const int highest = std::min(configured, GemUpgrade::forgeLimit().value_or(configured));
    const auto openBatch = [highest](std::int64_t level) {
        // The range is checked again on the level that is handed back. If the limit is below 2, no
        // level passes and the batch screen does not open.
        if (level < kLowestProduct || level > highest) return Alert::open(getSrcText("等级错误"));
        FRAME_compose_batch::open(FRAME_compose_batch::TYPE::GEM, level);
    };
    POP_level_select::open({.msg = getSrcText("宝石等级：{1}"),
                            .hintStr = getSrcText("合成仓库内所有<等级{1}>以下的宝石"),
                            .defaultLevel = kLowestProduct,
                            .minLevel = kLowestProduct,
                            .maxLevel = highest,
                            .confirmFunc = openBatch,
                            .hint2Str = getSrcText("合成宝石最高为{1}级"),
                            .buttonStr = getSrcText("下一步")});
}

}

void FRAME_gem_compose::open(const Ref<Unit>& npc) {
    const auto screen = make<FRAME_gem_compose>(npc);
    screen->openBeside(npc);
    screen->smith_.say("真是精细的工作呢");
}

void FRAME_gem_compose::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_compose", askForBatchLevel);
    list_ = createListOnFlag<LIST_gem_compose>("flag_list");
    list_->useHolder();
    list_->addTap([this](const LIST_gem_compose::Event& tap) {
        // The title row does not react to taps; its entry names no gem.
        if (tap.index > 1) onRowTap(*tap.ui, tap.data, list_->toScreen(tap.point));
    });
}

void FRAME_gem_compose::subscribe() {
    // Redraws after a merge as well, so showMerged only has to present the rewards.
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refresh(); });
}

void FRAME_gem_compose::refresh() {
    auto entries = InfoItem::getGemComposeList();
    // This entry becomes row 1, the title. Without it the first gem would be drawn as the title
    // and could not be tapped. It is added to an empty list too, so the forge's limit stays
    // visible.
    entries.insert(entries.begin(), MergeEntry{});
    list_->setItems(std::move(entries), true);
}
