/*
 * Shows the bosses of a season and the daily reward for them. On opening, the reward parts are
 * hidden and a request is sent; its reply marks the page ready and fills it, and later changes of
 * the dust data fill it again. Filling reads the bosses from the table and the reward state from
 * the dust model, and each cell works out for itself whether its boss is locked.
 */
#include "view/dust/frame_dust_boss.h"

#include "model/drop/drop_manager.h"
#include "model/dust/info_dust.h"
#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "ui/alert.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/manual/frame_manual_monster_detail.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

constexpr double kBossCell = 190;
constexpr int kBossColumns = 3;
constexpr double kLockedPicOpacity = 150;
constexpr double kLockedNameOpacity = 100;
constexpr double kOpaque = 255;
/// Over the icon, which stands over the pictures.
constexpr int kLockerDepth = 2000;

}

namespace DustBossShow {

void openDetail(const Row& boss) {
    FRAME_manual_monster_detail::open(boss, {}, FRAME_manual_monster_detail::TYPE::DUST_BOSS);
}

}

LIST_dust_boss::LIST_dust_boss(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_dust_boss", .extent = kBossCell, .cols = kBossColumns, .isBounc = false}) {}

void LIST_dust_boss::onCellInit(UILayout& ui, const Item& boss, int) {
    const auto name = ui.createLabelOnFlag("flag_name", {boss.text("name")}, {.noLocal = true});
    const auto icon =
        ui.createIconOnFlag("flag_icon", IconManager::getItemPic(boss.text("pic")), {.fit = SCALE_TYPE::SMALL});
    // The boss opens once the level reached equals its own: for a boss of level 20, 19 is still
    // locked and 20 is not.
    const bool isLocked = InfoDust::getBossLevel(dustID_) < boss.integer("dust_level");
    ui.show("locker", isLocked);
    if (isLocked) {
        ui.replaceLabelOnFlag("flag_level", {boss.integer("dust_level")});
        Shader::gray(icon);
    } else {
        // A cell can be filled again with another state, so this branch undoes what the locked one
        // did; the opacities below are likewise set in both cases.
        ui.removeLabelOnFlag("flag_level");
        Shader::recover(icon);
    }
    icon->setOpacity(isLocked ? kLockedPicOpacity : kOpaque);
    name->setOpacity(isLocked ? kLockedNameOpacity : kOpaque);
    ui.tapArea("bg", [boss] { DustBossShow::openDetail(boss); });
    if (const auto locker = ui.component("locker")) locker->setDepth(kLockerDepth);
}

void FRAME_dust_boss::initUI() {
    list_ = createListOnFlag<LIST_dust_boss>("flag_list");
    // The id must be set before any items, since each cell compares its boss against the level
    // reached in that season.
    list_->setDustID(dustID_);
    list_->setTapGroup();
    rewards_ = createListOnFlag<RewardList>("flag_reward");
    button("bt_reward", [this] {
        InfoDust::getBossDaily(dustID_, safeFunc([](const proto::dust_boss_daily::Reply& reply) {
                                   // A reply without rewards opens no pop-up.
                                   if (!reply.rewards->empty())
                                       POP_reward::openMixed(reply.rewards, {}, getSrcText("获得奖励"));
                               }));
    });
    button("bt_reward_disabled", [] { Alert::open(getSrcText("今日奖励已领取")); });
    // Whether there is a reward is not known until the reply, so neither the hint nor the buttons
    // show before then.
    for (const char* tag : {"label_hint", "label_reward", "bt_reward", "bt_reward_disabled"}) hide(tag);
    InfoDust::startRanking(safeFunc([this] {
        isReady_ = true;
        fill();
    }));
}

void FRAME_dust_boss::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] {
        // Changes that arrive before the first reply are dropped; the reply fills the page itself.
        if (isReady_) delayCall("refresh", [this] { fill(); });
    });
}

void FRAME_dust_boss::fill() {
    std::vector<Row> bosses = CsvParser::getCsvList("dust_boss", {.filters = {{"dust_id", dustID_}}});
    std::ranges::stable_sort(bosses, {}, [](const Row& row) { return row.id(); });
    list_->setItems(std::move(bosses), true);
    const InfoDust::BossRewards rewards = InfoDust::getBossDailyRewardList(dustID_);
    const bool isClaimable = InfoDust::hasBossReward(dustID_);
    // Exactly one of three shows: the hint without a reward, the claim button while it can be
    // claimed, or the disabled one after that, which answers a tap with a message.
    show("label_hint", !rewards.hasReward);
    show("label_reward", rewards.hasReward);
    show("bt_reward_disabled", rewards.hasReward && !isClaimable);
    show("bt_reward", rewards.hasReward && isClaimable);
    std::vector<rewardInfo> entries;
    for (const InfoDust::BossReward& reward : rewards.list)
        entries.push_back({DropType::ITEM, ItemCount{reward.base_id, reward.num}});
    rewards_->setItems(entries);
    rewards_->setVisible(rewards.hasReward);
}
