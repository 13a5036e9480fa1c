/*
 * Fills a popup with two linked lists: picking a label in one decides which achievements the other
 * holds. The first draw, a label change and a data push all end in fill(), which asks the model
 * for fresh labels and items, so the window itself stores only the position of the chosen label.
 * Taps on an item go through onCell(), which either explains that the target is not met or asks
 * the model for the reward and shows what the reply contains.
 */
#include "view/achieve/frame_achieve.h"

#include "model/achieve/info_achieve.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

constexpr double kCellHeight = 110;
constexpr double kLabelHeight = 64;

}

class LIST_achieve final : public ListOf<InfoAchieve::Item> {
public:
    explicit LIST_achieve(const engine::Rect& box) : ListOf(box, {.cell = "cell_achieve", .extent = kCellHeight}) {}

private:
    // Stored on the cell's layout rather than in the list, so a cell that is filled again still
    // knows that its bar exists.
    struct Made {
        bool bar = false;
    };

    void onCellInit(UILayout& ui, const InfoAchieve::Item& item, int) override {
        const Row& row = item.row;
        const std::int64_t value = row.integer64("value");
        ui.createIconOnFlag("flag_icon", IconManager::getAchievePic(row.text("pic")));
        ui.createLabelOnFlag("flag_name", row.text("name"));
        ui.createLabelOnFlag("flag_desc", row.text("desc"));
        // exchange() returns the old flag and sets it to true, so the bar is created on the first
        // fill only; later fills just move its progress.
        if (!std::exchange(ui.attachment<Made>().bar, true)) ui.createBarByTag("count_bar");
        ui.setBarProgressByTag("count_bar", InfoAchieve::progressOf(item));
        // The count is capped at the target before both are shortened: a count of 130 for a target
        // of 100 is shown as 100 and 100.
        ui.replaceLabelOnFlag("flag_count",
                              {StringUtil::simplifyNumber(static_cast<double>(std::min(item.count, value))),
                               StringUtil::simplifyNumber(static_cast<double>(value))});
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_reward_icon", "slot_04");
        const auto rewards = SheetUtil::getColumnList(row, {"reward_id_", "reward_num_"}, {"id", "num"});
        // Only the first reward of the row has a place in the cell. The emptiness test also guards
        // front(), which must not be called on an empty list.
        slot->setVisible(!rewards.empty());
        if (!rewards.empty())
            slot->setDrop({DropType::ITEM, ItemCount{rewards.front().id(), rewards.front().integer64("num")}});
        slot->setBorderColor(InfoAchieve::isClaimable(item) ? Style::gold : Style::white);
    }
};

class LIST_achieve_label final : public ListOf<InfoAchieve::Label> {
public:
    explicit LIST_achieve_label(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_achieve_label", .extent = kLabelHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const InfoAchieve::Label& label, int) override {
        ui.createLabelOnFlag("flag_name", label.row.text("text"));
        ui.show("redot", label.redot > 0);
    }

    void onCellSelected(UILayout& ui, const InfoAchieve::Label&, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("unselected", !selected);
    }
};

void FRAME_achieve::open() {
    PopManager::open(make<FRAME_achieve>(), {.maskOpacity = 100});
}

FRAME_achieve::FRAME_achieve() : UI_base("frame_achieve", BIG_TYPE::POP) {}

void FRAME_achieve::initUI() {
    blockTouches("bg");
    closeButton();
    labels_ = createListOnFlag<LIST_achieve_label>("flag_list_label");
    labels_->setTapGroup();
    labels_->setSelectEnabled(true);
    labels_->addTap([this](const auto& tap) {
        // Positions count from 1 here, like selected_. A tap on the label already chosen is
        // dropped, since refilling would lose the scroll offset for nothing.
        if (tap.index != selected_) onLabel(tap.index);
    });
    list_ = createListOnFlag<LIST_achieve>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap(
        [this](const auto& tap) { onCell(*tap.ui, tap.point, tap.data.row.id(), InfoAchieve::isClaimable(tap.data)); });
}

void FRAME_achieve::refresh() {
    fill(false);
}

void FRAME_achieve::fill(bool keepOffset) {
    auto labels = InfoAchieve::getLabelList();
    // The id has to be read before the labels are moved into their list below. Position 3 reads
    // labels[2]; a position past the end, as with no labels at all, gives the id 0.
    const int labelID = selected_ <= std::ssize(labels) ? labels[selected_ - 1].row.id() : 0;
    labels_->setItems(std::move(labels), true);
    labels_->setSelectedIndex(selected_);
    auto [items, done] = InfoAchieve::getList(labelID);
    list_->setItems(std::move(items), keepOffset);
    replaceLabelOnFlag("flag_desc", {done});
}

void FRAME_achieve::subscribe() {
    // A push refills with the offset kept, unlike a label change, so the list does not jump while
    // the player is reading it.
    ManagerInfo::onDataChange(this, InfoAchieve::kTopic, [this] { delayCall("refresh", [this] { fill(true); }); });
}

void FRAME_achieve::onLabel(int position) {
    selected_ = position;
    fill(false);
}

void FRAME_achieve::onCell(const UILayout& cell, engine::Vec2 point, int rowID, bool claimable) {
    // The tap point is given in the list's space, so it is turned into screen space before being
    // tested against the cell's background. A tap beside the background does nothing.
    if (!cell.hitTestByComponent("bg", getMember("flag_list")->toScreen(point), true)) return;
    if (!claimable) {
        Alert::open(getSrcText("达成后可领取"));
        return;
    }
    // The reply only opens the popup. The rows are not touched here; they are refilled by the
    // handler set in subscribe().
    InfoAchieve::getReward(rowID, safeFunc([](const proto::achieve_get_reward::Reply& reply) {
                               if (!reply.rewards->empty())
                                   POP_reward::openMixed(reply.rewards, {}, getSrcText("成就奖励"));
                           }));
}
