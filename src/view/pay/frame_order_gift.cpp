/*
 * Draws a list of pay-total gifts under a head with the sum paid, and claims them. An absent row
 * at the front of the items stands for the head, and the list tells its two kinds of cell apart by
 * that alone. Taps reach one handler on the frame, which finds the button or slot under the point
 * and goes on to claim or to a detail popup. Whether a gift is reached or claimed is not stored
 * here but read from InfoOrder at each drawing and tap, so a change on its topic only has to set
 * the items again.
 */
#include "view/pay/frame_order_gift.h"

#include "engine/sprite.h"
#include "model/drop/drop_manager.h"
#include "model/order/info_order.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/common/slot_row.h"

namespace {

constexpr double kGiftHeight = 110;
/// Below the head's picture, and at both ends of the list.
constexpr double kHeadMargin = 10;
constexpr double kListEnds = 5;
constexpr double kSlotGap = 10;
/// What the backing of the total holds beside the number: its caption and margins.
constexpr double kAmountBacking = 152;
/// The picture lies under the backing of the total, which lies under its text.
constexpr int kPictureDepth = UILayout::kListDepth;
constexpr int kAmountDepth = 110;
constexpr const char* kHeadPicture = "order_gift";

// The pay total that unlocks the gift, in the unit of InfoOrder::getTotalPay, with which it is
// compared.
double thresholdOf(const Row& gift) {
    return InfoOrder::getGiftCost("order_gift", gift.id());
}

bool isClaimed(const Row& gift) {
    return InfoOrder::getGiftRecord(gift.id()) != 0;
}

/// A number as it is written on a sheet: "100", "99.99".
std::string plain(double number) {
    return Cell(number).text();
}

}

/// The head, an absent row, then the gifts.
class LIST_order_gift final : public ListOf<Row> {
public:
    explicit LIST_order_gift(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_order_gift", .extent = kGiftHeight, .topSpace = kListEnds, .bottomSpace = kListEnds}) {}

    /// The reward slots of a gift's cell, left to right.
    static std::vector<Ref<DropSlot>>& slotsOf(UILayout& cell) { return cell.attachment<std::vector<Ref<DropSlot>>>(); }

private:
    // Must split on the same test as getCellSize and onCellInit, since the two kinds of cell hold
    // different flags and components.
    std::string getCellName(int index) override { return getData(index) ? "cell_order_gift" : "cell_order_gift_first"; }

    engine::Size getCellSize(int index) override {
        // With a picture 200 high the head's cell is 210 high, while a gift's cell stays at 110.
        const double height = getData(index) ? kGiftHeight : headPictureSize().height + kHeadMargin;
        return {getContentSize().width, height};
    }

    /// Measured once for the list.
    engine::Size headPictureSize() {
        if (!headSize_) headSize_ = make<engine::Sprite>(IconManager::getCampaignPic(kHeadPicture))->getContentSize();
        return *headSize_;
    }

    void onCellInit(UILayout& ui, const Row& gift, int) override {
        if (gift) return showGift(ui, gift);
        const auto amount = ui.createLabelOnFlag("flag_amount", plain(InfoOrder::getTotalPay()), {.noLocal = true});
        const auto backing = ui.component("amount_bg");
        backing->setSize(amount->getContentSize().width + kAmountBacking, {});
        backing->setDepth(kAmountDepth);
        // The flag takes the picture's own height before the picture is fitted to it.
        ui.flag("flag_bg").height = headPictureSize().height;
        ui.createPicOnFlag("flag_bg", IconManager::getCampaignPic(kHeadPicture), SCALE_TYPE::FILL, kPictureDepth);
    }

    static void showGift(UILayout& ui, const Row& gift) {
        auto& slots = slotsOf(ui);
        // A reused cell still holds the slots of the gift it showed before; the exchange empties
        // the attachment first, then the old slots are taken off.
        for (const auto& slot : std::exchange(slots, {})) slot->removeFromParent();
        const auto rewards = itemsOfColumns(gift, "reward_id_", "reward_num_");
        slots = placeSlotRow(ui, "flag_reward", rewards, "slot_01", kSlotGap, false);
        ui.expose("reward", slots);

        ui.replaceLabelOnFlag("flag_amount", {plain(thresholdOf(gift))});
        const bool claimed = isClaimed(gift);
        const bool reached = thresholdOf(gift) <= InfoOrder::getTotalPay();
        // Exactly one of the three shows. At a threshold of 100, a total of 99.99 shows the
        // disabled button and 100 the live one; once claimed, only the label shows.
        ui.show("label_already", claimed);
        ui.show("bt_get", !claimed && reached);
        ui.show("bt_get_disabled", !claimed && !reached);
    }

    std::optional<engine::Size> headSize_;
};

FRAME_order_gift::FRAME_order_gift() : UI_base("iframe_order_gift") {}

void FRAME_order_gift::initUI() {
    list_ = createListOnFlag<LIST_order_gift>("flag_list");
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        // The head has an absent row, so taps on it end here.
        if (tap.data) onTap(*tap.ui, tap.data, list_->toScreen(tap.point));
    });
}

void FRAME_order_gift::refresh() {
    std::vector<Row> items{Row{}};
    for (const Row& gift : InfoOrder::getGiftList()) items.push_back(gift);
    list_->setItems(std::move(items), true);
}

void FRAME_order_gift::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] { refresh(); });
}

/// The cell's parts are found by where they are drawn, whether they are shown or not.
void FRAME_order_gift::onTap(UILayout& cell, const Row& gift, engine::Vec2 screen) {
    // The button's place is tested before the slots. It also answers while bt_get is hidden, so a
    // tap on a gift not yet reached gets as far as claim, which names the missing amount.
    if (cell.hitTestByComponent("bt_get", screen, true)) {
        if (isClaimed(gift)) return;
        UIManager::callTapGroup("button_click", cell.component("bt_get"));
        UIManager::callTapGroup("button_click", cell.component("bt_get_disabled"));
        return claim(gift);
    }
    for (const auto& slot : LIST_order_gift::slotsOf(cell)) {
        if (!slot->hitTestByComponent("bg", screen, true)) continue;
        UIManager::callTapGroup("slot_click", slot);
        return DropManager::popDetail(slot->entry());
    }
}

void FRAME_order_gift::claim(const Row& gift) {
    const double threshold = thresholdOf(gift);
    // Checked again here because onTap lets unreached gifts through: with 40 paid and a threshold
    // of 100, the alert names 100 and nothing is requested.
    if (threshold > InfoOrder::getTotalPay())
        return Alert::open(StringUtil::replace(getSrcText("充值金额达到{1}可领取"), plain(threshold)));
    InfoOrder::getGift(gift.id(), [](const std::vector<proto::serverReward>& rewards) {
        if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText("累计充值奖励"));
    });
}
