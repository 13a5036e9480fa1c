/*
 * Shows the pass's levels with their free and paid rewards and claims them singly or all at once.
 * `refresh` turns the exp into a flat list of title, levels and lock, which the list draws with a
 * different cell for each kind. A tap on a slot comes back through a callback to the page, which
 * either claims or shows the item's details. Claims do not redraw anything themselves; the page
 * refills when the pass data changes.
 */
#include "view/bp/frame_bp_main.h"

#include "engine/action.h"
#include "model/drop/drop_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "ui/list_of.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/common/slot_row.h"

#include <algorithm>
#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kTitleHeight = 35;
constexpr double kLockHeight = 50;
constexpr double kGiftHeight = 100;
constexpr double kMainListEnds = 5;
constexpr double kMainSlotGap = 14;
constexpr double kJumpDelay = 0.2;
constexpr double kShutOpacity = 100;
constexpr double kShutSlotOpacity = 150;
constexpr double kLockerScale = 0.7;

struct TitleItem {};
struct LockItem {};
struct GiftItem {
    bool isOpen = false;
    Row gift;
    int position = 0; ///< in `getGiftList`, from 1
};
using PassItem = std::variant<TitleItem, LockItem, GiftItem>;

// The two kinds of reward differ just in their columns, so drawing and claiming can share one path
// with a flag.
std::vector<rewardInfo> rewardsOf(const Row& gift, bool isPay) {
    return isPay ? itemsOfColumns(gift, "pay_reward_", "pay_num_") : itemsOfColumns(gift, "free_reward_", "free_num_");
}

}

/// A title, the levels, and a lock in front of the first level not reached.
class LIST_bp final : public ListOf<PassItem> {
public:
    using OnSlot = Callback<void(const Row& gift, int position, bool isPay, const rewardInfo& reward)>;

    LIST_bp(const engine::Rect& box, OnSlot onSlot)
        : ListOf(
              box,
              {.cell = "cell_bp_gift", .extent = kGiftHeight, .topSpace = kMainListEnds, .bottomSpace = kMainListEnds}),
          onSlot_(std::move(onSlot)) {}

    void setBpData(InfoBp::Pass pass) { pass_ = std::move(pass); }

private:
    struct Slots {
        std::vector<Ref<DropSlot>> free;
        std::vector<Ref<DropSlot>> pay;
    };

    // The name and the size of a cell follow from the kind of its item, so both functions have to
    // know each kind of `PassItem`.
    std::string getCellName(int index) override {
        const PassItem& item = getData(index);
        if (std::holds_alternative<TitleItem>(item)) return "cell_bp_title";
        if (std::holds_alternative<LockItem>(item)) return "cell_bp_lock";
        return "cell_bp_gift";
    }

    engine::Size getCellSize(int index) override {
        const PassItem& item = getData(index);
        const double height = std::holds_alternative<TitleItem>(item)  ? kTitleHeight
                              : std::holds_alternative<LockItem>(item) ? kLockHeight
                                                                       : kGiftHeight;
        return {getContentSize().width, height};
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        auto& slots = ui.attachment<Slots>();
        // A cell can be filled again, so the slots of its last filling are removed first.
        // `exchange` empties the stored list at the same time.
        for (auto* kind : {&slots.free, &slots.pay}) {
            for (const auto& slot : std::exchange(*kind, {})) slot->removeFromParent();
        }
        // A lock cell ends here, since the layers and reward flags used below belong to the level
        // cell.
        if (std::holds_alternative<LockItem>(item)) {
            ui.component("locker")->setScale(kLockerScale);
            return;
        }
        if (!std::holds_alternative<GiftItem>(item) || !pass_) return;
        const auto& [isOpen, gift, position] = std::get<GiftItem>(item);
        const bool isSpecial = gift.integer("pay_reward_sp") == 1;
        const std::string level = std::to_string(gift.integer("pass_level"));
        // Both backgrounds get the number, though only the one that fits the level is shown.
        for (const char* tag : {"bg_layer", "bg_layer_sp"}) {
            ui.component(tag)->removeLabel();
            ui.component(tag)->addLabel(level);
        }
        ui.show("bg_layer", !isSpecial);
        ui.show("bg_layer_sp", isSpecial);
        ui.show("locker", !isOpen);
        ui.component("locker")->setOpacity(kShutOpacity);
        ui.component("locker")->setDepth(UILayout::kListDepth + 2);
        for (const char* tag : {"bg_layer", "bg_layer_sp", "bg1", "bg2"})
            ui.component(tag)->setOpacity(isOpen ? 255 : kShutOpacity);

        slots.free = placeSlotRow(ui, "flag_free_reward", rewardsOf(gift, false), "slot_abyss_pass", kMainSlotGap);
        slots.pay = placeSlotRow(ui, "flag_pay_reward", rewardsOf(gift, true), "slot_abyss_pass", kMainSlotGap);
        ui.expose("free", slots.free);
        ui.expose("pay", slots.pay);
        const bool paid = InfoBp::isPaid(*pass_);
        for (const bool isPay : {false, true}) {
            const bool claimed = InfoBp::getRecord(*pass_, position, isPay) != 0;
            // A free reward needs just the level; a paid one needs the paid tier as well. Only
            // what is claimable and not yet claimed is highlighted.
            const bool claimable = isOpen && (!isPay || paid);
            // Read from the same columns as the slots were, so one index fits both lists and each
            // slot is tied to its own reward.
            const auto rewards = rewardsOf(gift, isPay);
            const auto& shown = isPay ? slots.pay : slots.free;
            for (std::size_t index = 0; index < shown.size(); ++index) {
                const auto& slot = shown[index];
                slot->setOpacity(isOpen ? 255 : kShutSlotOpacity);
                const auto mark = slot->component("already");
                mark->setSize(slot->width, slot->height);
                mark->setVisible(claimed);
                slot->setSelected(!claimed && claimable);
                slot->toTouchable();
                slot->setTapGroup("slot_click");
                // The handler holds copies, because the list's items are replaced on each refresh.
                slot->addTap([this, gift, position, isPay, reward = rewards[index]](engine::Vec2) {
                    onSlot_(gift, position, isPay, reward);
                });
            }
        }
    }

    OnSlot onSlot_;
    InfoBp::Pass pass_;
};

void FRAME_bp_main::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_bp>("flag_list",
                                      [this](const Row& gift, int position, bool isPay, const rewardInfo& reward) {
                                          onSlot(gift, position, isPay, reward);
                                      });
    list_->useHolder();
    button("bt_get_all", [this](engine::Vec2) { claimAll(); })->setTapGroup("button_click");
    // Both boxes are stored before the first `refresh`, which may already move them.
    // `showClaimAll` reckons from these and not from the current boxes, so repeated calls do not
    // add up.
    wellWithButton_ = component("list_bg")->rect();
    listWithButton_ = flag("flag_list").rect();
    refresh(true);
}

/// Without the claim of all, the levels take its row down to the page's foot, where the row would stand empty.
void FRAME_bp_main::showClaimAll(bool shown) {
    show("bt_get_all", shown);
    // The distance from the well's foot to the page's. With the well at 120 and the page at 20 it
    // is 100: the well starts 100 lower and is 100 higher, and its top edge stays in place.
    const double drop = shown ? 0 : wellWithButton_.y - component("bg")->rect().y;
    component("list_bg")->setPos(wellWithButton_.x, wellWithButton_.y - drop);
    component("list_bg")->setSize(wellWithButton_.width, wellWithButton_.height + drop);
    list_->setRect({listWithButton_.x, listWithButton_.y - drop, listWithButton_.width, listWithButton_.height + drop});
}

void FRAME_bp_main::subscribe() {
    ManagerInfo::onDataChange(this, InfoBp::kTopic, [this] { refresh(false); });
}

void FRAME_bp_main::refresh(bool isFirst) {
    std::vector<PassItem> items{TitleItem{}};
    std::int64_t exp = InfoBp::getExp(*pass_);
    bool previousOpen = false;
    int position = 0;
    for (const Row& gift : InfoBp::getGiftList(*pass_)) {
        ++position;
        // Each level uses up its `next_exp`, and it is open while nothing is owed. With 250 exp
        // and levels of 100 each, 150 and 50 remain, then -50: two are open and the third is not.
        exp -= gift.integer64("next_exp");
        const bool isOpen = exp >= 0;
        // The lock goes in at the change from open to shut. If the first level is shut, or all are
        // open, there is none.
        if (!isOpen && previousOpen) items.emplace_back(LockItem{});
        previousOpen = isOpen;
        items.emplace_back(GiftItem{isOpen, gift, position});
    }
    showClaimAll(InfoBp::countRedot(*pass_) > 0);
    // Later refreshes end here, so a claim does not make the list jump away from where the player
    // is.
    if (!isFirst) {
        list_->setBpData(pass_);
        list_->setItems(std::move(items), true);
        return;
    }

    // The first level with something to claim, else the first not reached.
    const int level = InfoBp::getPassLevel(*pass_).level;
    const bool paid = InfoBp::isPaid(*pass_);
    // Gives the place in the whole list, counted from 1 with the title and lock included: the
    // first level is at 2.
    const auto find = [&](auto test) {
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto* gift = std::get_if<GiftItem>(&items[index]);
            if (gift && test(*gift)) return std::optional(static_cast<int>(index) + 1);
        }
        return std::optional<int>();
    };
    auto target = find([&](const GiftItem& item) {
        const bool freeLeft =
            InfoBp::hasReward(item.gift, false) && InfoBp::getRecord(*pass_, item.position, false) == 0;
        // Paid rewards count as left to claim only once the tier is paid; otherwise the list would
        // stop at levels the player cannot claim.
        const bool payLeft =
            paid && InfoBp::hasReward(item.gift, true) && InfoBp::getRecord(*pass_, item.position, true) == 0;
        return item.gift.integer("pass_level") <= level && (freeLeft || payLeft);
    });
    if (!target) target = find([&](const GiftItem& item) { return item.gift.integer("pass_level") > level; });
    // Counted before the items are moved into the list, after which the vector can no longer be
    // relied on.
    const int count = static_cast<int>(items.size());
    list_->setBpData(pass_);
    list_->setItems(std::move(items), true);
    if (!target) return;
    const int jump = std::clamp(*target, 1, count);
    // Places 1 and 2 are the title and the first level, at the head of the list already, so no
    // scrolling is needed.
    if (jump > 2) {
        runAction(engine::action::sequence({engine::action::delay(kJumpDelay),
                                            engine::action::call([this, jump] { list_->scrollToIndex(jump, true); })}));
    }
}

void FRAME_bp_main::onSlot(const Row& gift, int position, bool isPay, const rewardInfo& reward) {
    const int level = InfoBp::getPassLevel(*pass_).level;
    // Due means not yet recorded, level reached and, for the paid side, tier paid. A tap on a slot
    // that is not due shows the item's details instead.
    const bool due = InfoBp::getRecord(*pass_, position, isPay) == 0 && gift.integer("pass_level") <= level &&
                     (!isPay || InfoBp::isPaid(*pass_));
    if (!due) return DropManager::popDetail(reward);
    const std::string title = getSrcText(isPay ? "高级探索奖励" : "探索奖励");
    // The position counts from 1, as in `getRecord`, and names the level to claim. An answer
    // without rewards opens no popup.
    InfoBp::getReward(*pass_->id, position, isPay, safeFunc([title](const proto::bp_get_reward::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, title);
    }));
}

void FRAME_bp_main::claimAll() {
    // One request covers the whole pass, and the rewards arrive together, so they share one popup
    // and one title.
    InfoBp::getRewardAll(*pass_, safeFunc([](const proto::bp_get_reward_all::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("探索奖励"));
    }));
}
