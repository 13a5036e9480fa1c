/*
 * Previews a batch merge of gems or pet equipment and carries it out on confirmation. refresh
 * computes the plan and fills the three lists from it, and run sends the plan's consumed items.
 * The reply leads either to the reward pop-up or back to refresh for a new plan.
 */
#include "view/forge/frame_compose_batch.h"

#include "model/drop/drop_manager.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/bag/list_bag.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"

namespace {

constexpr int kComposeBatchColumns = 4;

}

void FRAME_compose_batch::open(TYPE type, int level) {
    PopManager::open(make<FRAME_compose_batch>(type, level));
}

void FRAME_compose_batch::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_confirm", [this] { run(); });
    consumed_ = createGrid("flag_list");
    gained_ = createGrid("flag_list2");
    cost_ = createListOnFlag<CostList>("flag_cost");
}

Ref<LIST_bag> FRAME_compose_batch::createGrid(const std::string& flagName) {
    const auto grid = createListOnFlag<LIST_bag>(flagName, kComposeBatchColumns);
    grid->setEmptyText(emptyText());
    grid->addTap([](const LIST_bag::Event& tap) { DropManager::popDetail(tap.data); });
    return grid;
}

std::string FRAME_compose_batch::emptyText() const {
    return type_ == TYPE::GEM ? getSrcText("没有可以合成的宝石") : getSrcText("没有可以合成的异变体");
}

void FRAME_compose_batch::refresh() {
    // Each new plan also lifts the lock that run sets, so confirming works again after a failed or
    // empty merge.
    isRunning_ = false;
    plan_ = type_ == TYPE::GEM ? InfoItem::getGemComposeBatch(level_) : InfoItem::getPetEquipComposeBatch(level_);
    consumed_->setItems(plan_.consumed);
    gained_->setItems(plan_.gained);
    // A base_id of 0 means that the merge costs nothing, and the cost list is then empty.
    cost_->setItems(plan_.cost.base_id != 0 ? std::vector{plan_.cost} : std::vector<ItemCount>{});
}

void FRAME_compose_batch::run() {
    if (isRunning_) return;
    if (plan_.consumed.empty()) return Alert::open(emptyText());
    if (!InfoItem::checkCost(cost_->items())) return Alert::open(getSrcText("消耗物品不足"));

    // What was merged before a failure stands, so the old plan would count spent gems as gains.
    const auto planAgain = safeFunc([this] { refresh(); });
    const auto showGains =
        [planAgain, close = safeFunc([this] { closeSelf(); })](const std::vector<proto::serverReward>& rewards) {
            // A reply without rewards is handled like a failure: the plan is computed again and
            // the screen stays open.
            if (rewards.empty()) return planAgain();
            POP_reward::openMixed(rewards, close, getSrcText("合成成功"));
        };
    // Set before the request, so a second tap is ignored while it is pending. After a merge with
    // rewards it stays set, as this screen closes along with the reward pop-up.
    isRunning_ = true;
    const auto merge = type_ == TYPE::GEM ? InfoItem::composeGemBatch : InfoItem::composePetEquipBatch;
    merge(level_, plan_.consumed, showGains, planAgain);
}
