/*
 * Draws the parts that codex cells share: counts, badges, headers, blocks of slots and reward
 * buttons. To fill a block, `resetBlock` comes first: it removes the slots of the last use and
 * sizes the background. `addSlotCell` then places each slot by its index, measured from that
 * background. The slots are kept as an attachment of the cell, which is how the next reset finds
 * them.
 */
#include "view/manual/codex_cells.h"

#include "model/drop/reward_info.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/frame_reward_preview.h"
#include "view/common/pop_reward.h"

#include <cmath>

namespace Codex {
namespace {

constexpr double kRuleShortening = 300;
constexpr double kBlockTop = 5;

}

void showCounts(UILayout& ui, const std::string& tag, int collected, int total) {
    // Reaching the total switches the colour, so 0 of 0 counts as complete too.
    const LabelStyle style{.color = collected >= total ? Style::font2 : Style::font3};
    ui.replaceLabelOnFlag(tag, {collected, total}, style);
}

void showNew(UILayout& ui, const std::string& tag, bool shown) {
    const auto badge = ui.component(tag);
    badge->setVisible(shown);
    badge->setFrame(Localization::isSourceLang() ? 1 : 2);
}

void showHeader(UILayout& ui, const std::string& name, double listWidth) {
    ui.createLabelOnFlag("flag_name", name);
    const auto line = ui.component("line");
    // The line is 300 shorter than the list: 420 in a list of 720. At 300 or less nothing is left
    // to draw, and it is hidden.
    const double width = listWidth - kRuleShortening;
    line->setVisible(width > 0);
    if (width > 0) line->setSize(width, {});
}

int linesFor(int count, int perLine) {
    // Rounds up: 7 items at 3 to a line give (7 + 2) / 3 = 3 lines, and 0 items give 0. `perLine`
    // must be above zero.
    return (count + perLine - 1) / perLine;
}

BlockSlots& resetBlock(UILayout& ui, engine::Size cell, double listWidth) {
    auto& slots = ui.attachment<BlockSlots>();
    // The exchange empties the attachment while the loop removes the old slots, so the caller gets
    // an empty list to fill.
    for (const auto& slot : std::exchange(slots, {})) slot->removeFromParent();
    const auto bg = ui.component("bg");
    // Leaves the same margin on the right as on the left: with `x` at 10, a list of 600 gives 580.
    bg->setSize(listWidth - 2 * bg->x, cell.height - kBlockTop);
    return slots;
}

Ref<UILayout> addSlotCell(UILayout& ui, BlockSlots& slots, int index, int perLine, double pitchX, double pitchY,
                          const std::string& layout) {
    const auto cell = slots.emplace_back(UIManager::getUI(layout));
    const auto bg = ui.component("bg");
    const double top = bg->y + bg->height;
    // Lines fill from the top down, and y grows upwards. With 3 to a line, index 4 stands in
    // column 1 of the second line, one `pitchX` to the right and two `pitchY` below the top.
    cell->setPosition({bg->x + (index % perLine) * pitchX, top - (index / perLine + 1) * pitchY});
    ui.addChild(cell, UILayout::kListDepth);
    return cell;
}

void showRewardButtons(UILayout& ui, const Row& reward, InfoManualReward::Progress progress) {
    ui.createIconOnFlag("flag_reward", IconManager::getItemIcon(reward.integer("display_item")),
                        {.fit = SCALE_TYPE::SMALL});
    const InfoManualReward::State state = InfoManualReward::stateOf(reward, progress);
    ui.show("claimed_pb", state == InfoManualReward::State::CLAIMED);
    ui.show("claim_pb", state == InfoManualReward::State::CLAIMABLE);
    ui.show("preview_pb", state == InfoManualReward::State::NOT_YET);
    ui.button("claimed_pb", [] {});
    // The reply can come after the cell has gone, so the callback is tied to `ui`. The row is
    // captured by value for the same reason.
    ui.button("claim_pb", [&ui, reward] {
        InfoManualReward::getReward(
            reward.id(), notify::safeFunc(&ui, [reward](const proto::manual_reward_get_reward::Reply& reply) {
                if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, reward.text("desc"));
            }));
    });
    ui.button("preview_pb", [reward] {
        std::vector<rewardInfo> items;
        // Each pair of item and number columns becomes one entry of the preview.
        for (const Row& item : SheetUtil::getColumnList(reward, {"reward_item_", "reward_num_"}, {"base_id", "num"})) {
            items.push_back({DropType::ITEM, ItemCount{item.integer("base_id"), item.integer64("num")}});
        }
        FRAME_reward_preview::open({{reward.text("desc"), items}});
    });
}

}
