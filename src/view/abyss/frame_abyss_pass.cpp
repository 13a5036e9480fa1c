/*
 * Draws a pass page in two parts, a top whose layout follows the paid state and a track of levels,
 * and handles claims from both. The list is made once in initUI; rebuild then replaces the top and
 * refills the rows, at the start and again when the pass topic changes. Claim records and the
 * deepest level are asked of the model at drawing and again at a tap. A slot tap goes through the
 * list's callback to onSlot, which claims or shows the item's detail, and a claim's reply opens
 * the reward pop-up.
 */
#include "view/abyss/frame_abyss_pass.h"

#include "engine/action.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/info_dungeon.h"
#include "model/order/info_order.h"
#include "proto/abyss.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/common/slot_row.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

constexpr double kTitleHeight = 35;
constexpr double kLockHeight = 50;
constexpr double kLevelHeight = 100;
/// Between the levels, and at the ends of the track.
constexpr double kRowGap = 5;
constexpr double kSlotGap = 14;
constexpr double kScrollDelay = 0.2;
constexpr int kPictureOpacity = 150;
/// Behind all that the top's layout draws.
constexpr int kPictureDepth = -1;
/// Over the reward's icon.
constexpr int kClaimedMarkDepth = UILayout::kListDepth + 1;
constexpr int kLockedOpacity = 100;
constexpr int kLockedSlotOpacity = 150;
constexpr double kLockerScale = 0.7;

int deepest() {
    return InfoDungeon::getAbyssMaxLevel();
}

// The two sides differ only in their column prefixes. An empty result means that the side has no
// reward, which isClaimable relies on.
std::vector<rewardInfo> rewardsOf(const Row& gift, bool isPay) {
    return isPay ? itemsOfColumns(gift, "pay_reward_", "pay_num_") : itemsOfColumns(gift, "free_reward_", "free_num_");
}

// Records are asked for by gift and side, so a free claim says nothing of the paid one.
bool isClaimed(const Row& gift, bool isPay) {
    return InfoAbyssPass::getRecord(gift.id(), isPay) != 0;
}

/// A reward that the row has, reached and not yet claimed; the paid one only on a bought pass.
bool isClaimable(const Row& gift, bool isPay) {
    // Equality counts as reached: with a deepest level of 20, a gift at 20 can be claimed and one
    // at 21 cannot.
    const bool reached = gift.integer("abyss_level") <= deepest();
    const bool open = !isPay || InfoAbyssPass::isPaid(gift.integer("pass_id"));
    return reached && open && !isClaimed(gift, isPay) && !rewardsOf(gift, isPay).empty();
}

void showRewards(const std::vector<proto::serverReward>& rewards, const char* title) {
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText(title));
}

}

/// The track: its title, the levels, and the locks between them.
class LIST_abyss_pass final : public ListOf<AbyssPassItem> {
public:
    using OnSlot = Callback<void(const Row& gift, bool isPay, const rewardInfo& reward)>;

    LIST_abyss_pass(const engine::Rect& box, OnSlot onSlot)
        : ListOf(box,
                 {.cell = "cell_abyss_pass_gift", .extent = kLevelHeight, .topSpace = kRowGap, .bottomSpace = kRowGap}),
          onSlot_(std::move(onSlot)) {}

private:
    // Attached to the cell's layout, so that the next fill of the same layout finds the slots it
    // has to remove.
    struct Slots {
        std::vector<Ref<DropSlot>> free;
        std::vector<Ref<DropSlot>> pay;
    };

    // A level is what remains once title and lock are ruled out; a new kind of row would get the
    // level's layout unless it is handled here and in getCellSize.
    std::string getCellName(int index) override {
        const AbyssPassItem& item = getData(index);
        if (std::holds_alternative<AbyssPassTitle>(item)) return "cell_abyss_pass_title";
        if (std::holds_alternative<AbyssPassLock>(item)) return "cell_abyss_pass_lock";
        return "cell_abyss_pass_gift";
    }

    engine::Size getCellSize(int index) override {
        const AbyssPassItem& item = getData(index);
        // A level's cell stands at the foot of its row, below the gap to the row above.
        const double height = std::holds_alternative<AbyssPassTitle>(item)  ? kTitleHeight
                              : std::holds_alternative<AbyssPassLock>(item) ? kLockHeight
                                                                            : kLevelHeight + kRowGap;
        return {getContentSize().width, height};
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        auto& slots = ui.attachment<Slots>();
        // The exchange empties the stored vectors before the old slots are removed, so the cell
        // keeps no reference to them even when it returns early for a lock or a title.
        for (auto* kind : {&slots.free, &slots.pay}) {
            for (const auto& slot : std::exchange(*kind, {})) slot->removeFromParent();
        }
        if (std::holds_alternative<AbyssPassLock>(item)) {
            ui.component("locker")->setScale(kLockerScale);
            return;
        }
        const auto* level = std::get_if<AbyssPassLevel>(&item);
        if (!level) return;
        const Row& gift = level->gift;
        const bool isSpecial = gift.integer("pay_reward_sp") == 1;
        for (const char* tag : {"bg_layer", "bg_layer_sp"}) {
            // The old number goes first, or filling the same layout twice would stack two labels.
            ui.component(tag)->removeLabel();
            ui.component(tag)->addLabel(std::to_string(gift.integer("abyss_level")));
        }
        ui.show("bg_layer", !isSpecial);
        ui.show("bg_layer_sp", isSpecial);
        ui.show("locker", !level->reached);
        ui.component("locker")->setDepth(UILayout::kListDepth + 2);
        // Both states set the opacity, so a layout dimmed for a locked level turns bright again
        // when it is filled for a reached one.
        for (const char* tag : {"bg_layer", "bg_layer_sp", "bg1", "bg2"})
            ui.component(tag)->setOpacity(level->reached ? 255 : kLockedOpacity);

        slots.free = placeSlotRow(ui, "flag_free_reward", rewardsOf(gift, false), "slot_abyss_pass", kSlotGap);
        slots.pay = placeSlotRow(ui, "flag_pay_reward", rewardsOf(gift, true), "slot_abyss_pass", kSlotGap);
        ui.expose("free", slots.free);
        ui.expose("pay", slots.pay);
        // The claim state belongs to a side, not to a slot: if a row has two paid rewards, both
        // are marked or highlighted together.
        for (const bool isPay : {false, true}) {
            const bool claimed = isClaimed(gift, isPay);
            const bool claimable = isClaimable(gift, isPay);
            for (const auto& slot : isPay ? slots.pay : slots.free) {
                slot->setOpacity(level->reached ? 255 : kLockedSlotOpacity);
                const auto mark = slot->component("already");
                mark->setVisible(claimed);
                mark->setDepth(kClaimedMarkDepth);
                slot->setSelected(!claimed && claimable);
                slot->toTouchable();
                slot->setTapGroup("slot_click");
                // Gift, side and reward are captured by value, so the tap does not depend on the
                // item reference passed to this call.
                slot->addTap(
                    [this, gift, isPay, reward = slot->entry()](engine::Vec2) { onSlot_(gift, isPay, reward); });
            }
        }
    }

    OnSlot onSlot_;
};

FRAME_abyss_pass::FRAME_abyss_pass(Row pass) : UI_base("iframe_abyss_pass"), pass_(std::move(pass)) {}

// The list has to exist before rebuild, which hands it the rows. Only this first build asks for
// the scroll, so a later data change does not start one.
void FRAME_abyss_pass::initUI() {
    list_ = createListOnFlag<LIST_abyss_pass>(
        "flag_list", [this](const Row& gift, bool isPay, const rewardInfo& reward) { onSlot(gift, isPay, reward); });
    list_->useHolder();
    rebuild(true);
}

void FRAME_abyss_pass::subscribe() {
    ManagerInfo::onDataChange(this, InfoAbyssPass::kTopic, [this] { rebuild(false); });
}

void FRAME_abyss_pass::rebuild(bool isFirst) {
    buildTop();
    fillTrack(isFirst);
}

// ---- The top: the offer, the next grand reward, or neither

void FRAME_abyss_pass::buildTop() {
    // The layout changes with the paid state, so the top is replaced rather than updated. On the
    // first build there is none to remove.
    if (top_) top_->removeFromParent();
    const bool paid = InfoAbyssPass::isPaid(pass_.id());
    const Row grand = paid ? InfoAbyssPass::getNextSpReward(pass_.id()) : Row{};
    // An unpaid pass gets the offer, a paid one the next grand reward, or the third layout when
    // grand is an empty row. The calls to showOffer and showNextGrand below must keep to the same
    // cases, as they fill the flags of the layout chosen here.
    const char* layout = !paid ? "abyss_pass_first" : grand ? "abyss_pass_sp" : "abyss_pass_nosp";
    top_ = createUIOnFlag("flag_top", layout);
    expose("top", top_);
    UILayout& top = *top_;
    top.createPicOnFlag("flag_bg", IconManager::getCampaignPic(pass_.text("pic")), SCALE_TYPE::FILL, kPictureDepth)
        ->setOpacity(kPictureOpacity);
    top.replaceLabelOnFlag("flag_level", {deepest()});
    if (!paid) showOffer(top);
    if (grand) showNextGrand(top, grand);
    top.show("bt_get_all", InfoAbyssPass::countRedot(pass_.id()) > 0);
    top.button("bt_get_all", [this](engine::Vec2) { claimAll(); });
}

void FRAME_abyss_pass::showOffer(UILayout& top) {
    const auto samples = itemsOfColumns(pass_, "sample_item_", "sample_num_");
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const std::string tag = fmt::format("flag_sample_{}", index + 1);
        // Flags count from 1, samples from 0. The first missing flag ends the loop: with four
        // samples and flags 1 to 3, the fourth sample is not shown.
        if (!top.getFlagByTag(tag)) break;
        const auto slot = top.widgetOnFlag<DropSlot>(tag, "slot_01");
        slot->setAlwaysShowNumber(true);
        slot->setDrop(samples[index]);
        slot->setDetailEnabled(true);
    }
    if (global.pay_open) {
        top.replaceLabelOnFlag("flag_rmb_cost",
                               {InfoOrder::getCost(pass_.text("rmb_type"), pass_.id()), InfoOrder::getCurrencyCode()});
    } else {
        top.createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
    }
    top.component("bt_pay")->setFrame(global.pay_open ? 1 : 2);
    top.button("bt_pay", [this](engine::Vec2) {
        // The paid state is read again at the tap, as it may have changed since this top was
        // built.
        if (!InfoAbyssPass::isPaid(pass_.id())) InfoOrder::order(pass_, {}, InfoOrder::kLongInterval);
    });
}

void FRAME_abyss_pass::showNextGrand(UILayout& top, const Row& grand) {
    top.replaceLabelOnFlag("label_pay", {grand.integer("abyss_level")});
    const auto slots = placeSlotRow(top, "flag_sp", rewardsOf(grand, true), "slot_01", kSlotGap);
    for (const auto& slot : slots) slot->setDetailEnabled(true);
    top.expose("grand", slots);
}

// ---- The track

void FRAME_abyss_pass::fillTrack(bool isFirst) {
    std::vector<AbyssPassItem> items{AbyssPassTitle{}};
    bool previousReached = false;
    for (const Row& gift : InfoAbyssPass::getGiftList(pass_.id())) {
        const bool reached = gift.integer("abyss_level") <= deepest();
        // A lock marks the step from reached to not reached. With levels 10, 20, 30 and 40 and a
        // deepest level of 25, the rows are title, 10, 20, lock, 30, 40. If no level is reached,
        // or none is left to reach, there is no lock.
        if (!reached && previousReached) items.emplace_back(AbyssPassLock{});
        previousReached = reached;
        items.emplace_back(AbyssPassLevel{gift, reached});
    }
    list_->setItems(items, true);
    if (isFirst) scrollToNext(items);
}

/// To the row before the first level with something to claim, else before the first level not reached.
void FRAME_abyss_pass::scrollToNext(const std::vector<AbyssPassItem>& items) {
    // Gives the position of the first matching level counted from 1, one more than its index, and
    // passes over titles and locks.
    const auto find = [&](auto test) -> std::optional<int> {
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto* level = std::get_if<AbyssPassLevel>(&items[index]);
            if (level && test(*level)) return static_cast<int>(index) + 1;
        }
        return std::nullopt;
    };
    std::optional<int> target = find([](const AbyssPassLevel& level) {
        return level.reached && (isClaimable(level.gift, false) || isClaimable(level.gift, true));
    });
    if (!target) target = find([](const AbyssPassLevel& level) { return !level.reached; });
    if (!target) return;
    // If the level found has index 5, the target is 6 and the position 5, the row ahead of it when
    // counted from 1. The first level has index 1 behind the title, which gives a position of 1
    // and needs no scroll.
    const int position = std::max(*target - 1, 1);
    if (position <= 1) return;
    runAction(engine::action::sequence({engine::action::delay(kScrollDelay), engine::action::call([this, position] {
                                            list_->scrollToIndex(position, true);
                                        })}));
}

void FRAME_abyss_pass::onSlot(const Row& gift, bool isPay, const rewardInfo& reward) {
    // Slots that cannot be claimed still answer a tap, with the reward's detail. The test runs at
    // the tap, so it may differ from what the cell showed when it was drawn.
    if (!isClaimable(gift, isPay)) return DropManager::popDetail(reward);
    // The claim is for the whole side of the row, so the pop-up shows what the reply lists, not
    // just the tapped reward. The callback does not capture this and so does not need the page to
    // be there still.
    InfoAbyssPass::getReward(gift.id(), isPay, [isPay](const proto::abyss_pass_get_reward::Reply& reply) {
        showRewards(reply.rewards, isPay ? "高级悬赏奖励" : "悬赏奖励");
    });
}

void FRAME_abyss_pass::claimAll() {
    if (InfoAbyssPass::countRedot(pass_.id()) <= 0) return;
    InfoAbyssPass::getRewardAll(pass_.id(), [](const proto::abyss_pass_get_reward_all::Reply& reply) {
        showRewards(reply.rewards, "悬赏奖励");
    });
}
