/*
 * Shows season rewards: a pop-up for a settled season, a plain reward pop-up, and a tab with the
 * tiers the player holds now and could reach next. Both pop-ups filter their rewards through
 * `shownRewards` and run the caller's callback after closing. The tab draws nothing until the
 * ranking has come, then redraws in full whenever the dust data changes. Its pass half and ranking
 * half each get a current and a next tier from `InfoDust`, either of which may be missing, and
 * choose their texts by that.
 */
#include "view/dust/frame_dust_season.h"

#include "model/drop/drop_manager.h"
#include "model/dust/info_dust.h"
#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "view/common/item_lists.h"

#include <algorithm>

namespace {

/// The largest rank of the ranking tiers.
int worstRankedTier() {
    // Tiers for the top 10, 50 and 100 would give 100, whatever their order in the table. Without
    // such rows the result is 0, and the settlement then treats every rank as outside the tiers.
    int worst = 0;
    for (const Row& row : CsvParser::getCsvList("dust_season_reward", {.filters = {{"type", 2}}}))
        worst = std::max(worst, row.integer("value"));
    return worst;
}

/// Items that no row names, and counts of none or less, are not rewards.
std::vector<proto::serverReward> shownRewards(const std::vector<proto::serverReward>& rewards) {
    std::vector<proto::serverReward> shown;
    for (const proto::serverReward& reward : rewards) {
        // Only items are checked against the table and for their count; rewards of other types
        // pass as they are.
        const bool isItem = reward.type == DropType::ITEM;
        if (isItem && (reward.item_num <= 0 || !CsvParser::findCsvData("item", reward.item_id))) continue;
        shown.push_back(reward);
    }
    return shown;
}

}

void FRAME_dust_season_reward::open(int dustID, const proto::dust_check_season::Reply& reply,
                                    Callback<void()> onClose) {
    PopManager::open(make<FRAME_dust_season_reward>(dustID, reply, std::move(onClose)));
}

void FRAME_dust_season_reward::initUI() {
    coverScreen("mask");
    blockTouches("bg");
    replaceLabelOnFlag("flag_name", {CsvParser::getCsvData("dust", dustID_).text("name")});
    replaceLabelOnFlag("flag_level", {std::max<std::int64_t>(0, *reply_.level)});
    const int worst = worstRankedTier();
    // A rank of 0 or less means unranked. With a worst tier of 100, rank 100 still shows as a
    // number, while 101 reads as not in the top 100.
    if (reply_.ranking <= 0 || reply_.ranking > worst) {
        createLabelOnFlag("flag_ranking", StringUtil::replace(getSrcText("未进入前{1}名"), worst));
    } else {
        replaceLabelOnFlag("flag_ranking", {*reply_.ranking});
    }
    createListOnFlag<RewardList>("flag_reward")->setItems(DropManager::getRewardInfos(shownRewards(*reply_.rewards)));
    button("bt_close", [this] {
        // The callback is copied out first, because closing may destroy this screen and `onClose_`
        // with it. It runs after the close, so whatever it opens does not meet this pop-up still
        // open.
        const Callback<void()> onClose = onClose_;
        closeSelf();
        onClose();
    });
}

void FRAME_dust_reward::open(std::vector<proto::serverReward> rewards, std::optional<std::string> title,
                             Callback<void()> onClose) {
    PopManager::open(make<FRAME_dust_reward>(std::move(rewards), std::move(title), std::move(onClose)));
}

void FRAME_dust_reward::initUI() {
    coverScreen("mask");
    blockTouches("bg");
    if (title_) {
        createLabelOnFlag("flag_title", *title_);
    } else {
        // Without a title the label is taken away, so no text of the layout stays in its place.
        removeLabelOnFlag("flag_title");
    }
    createListOnFlag<RewardList>("flag_reward")->setItems(DropManager::getRewardInfos(shownRewards(rewards_)));
    button("bt_close", [this] {
        // Copied before the close for the same reason as in the settlement pop-up.
        const Callback<void()> onClose = onClose_;
        closeSelf();
        onClose();
    });
}

// ---- The settlement tab

void FRAME_dust_season::initUI() {
    InfoDust::startRanking(safeFunc([this] {
        // Set before the first fill and never cleared, so from here on each change of the data
        // redraws the tab.
        isReady_ = true;
        fill();
    }));
}

void FRAME_dust_season::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] {
        // Changes that arrive before the ranking are dropped. Nothing is lost by this, as the
        // first fill reads the current data anyway.
        if (isReady_) fill();
    });
}

void FRAME_dust_season::fill() {
    // `fill` runs many times, and `fillRanking` has a case that sets no text on `flag_ranking_1`.
    // Without this the text of the former state would stay there.
    for (const char* tag : {"flag_pass_1", "flag_pass_2", "flag_ranking_1", "flag_ranking_2"}) removeLabelOnFlag(tag);
    fillPass();
    fillRanking();
}

void FRAME_dust_season::showTier(const std::string& list, const Row& tier) {
    std::vector<rewardInfo> rewards;
    for (const Row& part : SheetUtil::getColumnList(tier, {"reward_item_", "reward_num_"}, {"id", "num"}))
        rewards.push_back({DropType::ITEM, ItemCount{part.integer("id"), part.integer("num")}});
    // An earlier fill may have hidden this list when the tier was missing, so it is shown again
    // before it gets its items.
    show(list);
    createListOnFlag<RewardList>(list)->setItems(rewards);
}

void FRAME_dust_season::fillPass() {
    const InfoDust::Tiers tiers = InfoDust::getSeasonRewardPass(InfoDust::getPassLevel(dustID_).level);
    const auto level = [](const Row& tier) {
        return StringUtil::replace(getSrcText("笔记等级 {1}"), tier.integer("value"));
    };
    // No current tier means that the level is below the lowest one, and no next tier means that
    // the highest is already held. At first, then, only the second list shows; at the top, only
    // the first.
    if (tiers.current) {
        showTier("flag_pass_reward_1", tiers.current);
        createLabelOnFlag("flag_pass_1", level(tiers.current));
    } else {
        hide("flag_pass_reward_1");
        createLabelOnFlag("flag_pass_1", getSrcText("未达到最低等级"));
    }
    if (tiers.next) {
        showTier("flag_pass_reward_2", tiers.next);
        createLabelOnFlag("flag_pass_2", level(tiers.next));
    } else {
        hide("flag_pass_reward_2");
        createLabelOnFlag("flag_pass_2", getSrcText("已达到最大"));
    }
}

void FRAME_dust_season::fillRanking() {
    // Without a record of the season the player has not played it.
    const bool hasPlayed = InfoDust::hasPlayed(InfoDust::getDataByID(dustID_));
    // An unranked player goes in as rank 0. `hasPlayed` is passed along because rank 0 alone
    // cannot tell a player outside the ranking from one who has not taken part.
    const InfoDust::Tiers tiers = InfoDust::getSeasonRewardRanking(InfoDust::getMyRank().value_or(0), hasPlayed);
    const auto top = [](const Row& tier) {
        return StringUtil::replace(getSrcText("排行榜前{1}"), tier.integer("value"));
    };
    const auto notIn = [](int value) { return StringUtil::replace(getSrcText("未进入前{1}名"), value); };
    // A tier of value 0 stands for no place in the ranking. It still pays a reward, but "top 0"
    // would make no sense as a text.
    const bool isZero = tiers.current && tiers.current.integer("value") == 0;
    if (tiers.current) {
        showTier("flag_ranking_reward_1", tiers.current);
        if (!isZero) createLabelOnFlag("flag_ranking_1", top(tiers.current));
        // The text names the tier to reach: if the next one has the value 100, it reads as not in
        // the top 100.
        if (isZero && tiers.next) createLabelOnFlag("flag_ranking_1", notIn(tiers.next.integer("value")));
    } else {
        hide("flag_ranking_reward_1");
        createLabelOnFlag("flag_ranking_1", getSrcText("尚未参与"));
    }
    if (!tiers.next) {
        hide("flag_ranking_reward_2");
        createLabelOnFlag("flag_ranking_2", getSrcText("已达到最大"));
    } else if (tiers.next.integer("value") == 0) {
        // The next tier is itself the one without a place, so the text uses the largest ranked
        // tier instead of its 0.
        createLabelOnFlag("flag_ranking_2", notIn(worstRankedTier()));
    } else {
        showTier("flag_ranking_reward_2", tiers.next);
        createLabelOnFlag("flag_ranking_2", top(tiers.next));
    }
}
