/*
 * Shows one week's record and leads to the battle, the ranking, the rules and the reward. refresh
 * copies the current record into shown_ and the three show methods draw from that copy, so they
 * agree with each other. It runs again on a data change of the core topic and when the week id
 * differs from the one shown. Claiming reads the stored record anew, asks for confirmation, and
 * then sends one request at a time.
 */
#include "view/core/frame_core.h"

#include "base/checked_math.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/core/frame_core_ranking.h"
#include "view/core/frame_core_rule.h"

namespace {

constexpr int kCoreItem = 180001;
constexpr double kDescSpacing = 5;
constexpr double kDescSize = 18;
constexpr const char* kWeekTask = "core_week";

/// The last row whose `level` is below the player's level; the first when none is.
Row weeklyRewardRow() {
    const int level = InfoDungeon::getAbyssMaxLevel();
    const std::vector<Row> rows = CsvParser::getCsvList(InfoCore::kWeeklyRewardSheet);
    Row chosen;
    for (const Row& row : rows) {
        // Stopping at the first match needs rows sorted by rising `level`. With levels 0, 10 and
        // 20, a player of level 20 gets the row of 10, and only level 21 reaches the row of 20.
        if (row.integer("level") >= level) break;
        chosen = row;
    }
    if (!chosen && !rows.empty()) chosen = rows.front();
    return chosen;
}

}

void FRAME_core::open() {
    PopManager::open(make<FRAME_core>());
}

void FRAME_core::initUI() {
    blockTouches("bg");
    closeButton();
    createIconOnFlag("flag_icon", IconManager::getItemIcon(kCoreItem));
    button("enter_pb", [] { InfoCore::enter(); });
    button("ranking_pb", [this] { FRAME_core_ranking::open(shown_.week_id); });
    button("hint", [] { FRAME_core_rule::open(); });
    button("claim_pb", [this] { claim(false); });
    button("claim_grey_pb", [this] { claim(true); });
    // Checked on each frame, but the screen is rebuilt only when the ids differ; refresh then puts
    // the current record into shown_.
    addEnterFrame(kWeekTask, [this](double) {
        if (InfoCore::getWeekID() != shown_.week_id) refresh();
    });
}

void FRAME_core::refresh() {
    shown_ = InfoCore::getCurrentData();
    showWeek();
    showBest();
    showReward();
}

void FRAME_core::subscribe() {
    ManagerInfo::onDataChange(this, InfoCore::kTopic, [this] { refresh(); });
}

void FRAME_core::showWeek() {
    const Row battle = InfoCore::getBattleRow(shown_.week_id);
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setUbbEnabled(true);
    desc->setSpace(kDescSpacing, kDescSpacing);
    desc->setText(StringUtil::expandLineBreaks(battle.text("desc")), {.size = kDescSize, .color = Style::font3});
    // Removed first because a week without "img" draws nothing and would keep the former week's
    // map.
    removePicOnFlag("flag_pic");
    if (battle.isSet("img")) {
        createPicOnFlag("flag_pic", IconManager::getCorePic(battle.text("img")), SCALE_TYPE::LARGE);
    }
}

void FRAME_core::showBest() {
    const bool hasBest = shown_.best_wave > 0;
    show("flag_best_none", !hasBest);
    if (!hasBest) {
        // The labels may still hold the numbers of the week shown before.
        removeLabelOnFlag("flag_best_wave");
        removeLabelOnFlag("flag_best_time");
        return;
    }
    replaceLabelOnFlag("flag_best_wave", {countWithinInt(*shown_.best_wave)}, {.color = Style::font3});
    createLabelOnFlag("flag_best_time", Time::showSec(static_cast<double>(*shown_.best_time)),
                      {.color = Style::font3, .align = Style::left});
}

void FRAME_core::showReward() {
    const Row row = weeklyRewardRow();
    const auto rewards = createListOnFlag<RewardList>("flag_reward");
    rewards->setAlwaysShowNumber(true);
    std::vector<ItemCount> items;
    for (const Row& entry : SheetUtil::getColumnList(row, {"reward_item_id_", "reward_item_num_"}, {"id", "num"})) {
        items.push_back({entry.integer("id"), entry.integer("num")});
    }
    rewards->setItems(items);

    // Either claim_pb or claim_grey_pb is visible, never both; the grey one still takes taps so
    // that claim can give the reason.
    const bool canClaim = shown_.rewarded == 0 && shown_.best_wave > 0;
    show("claim_pb", canClaim);
    show("redot_claim", canClaim);
    show("claim_grey_pb", !canClaim);
    if (shown_.rewarded > 0) {
        // The flag carries a plain label once the reward is claimed and a label group before that.
        // Each branch removes the other kind, or the two would lie on top of each other.
        removeLabelGroupOnFlag("flag_count");
        createLabelOnFlag("flag_count", getSrcText("本周已领取"));
        return;
    }
    removeLabelOnFlag("flag_count");
    if (shown_.best_wave > 0) {
        replaceLabelGroupOnFlag("flag_count", {{1, {.color = Style::enableColor}}});
    } else {
        replaceLabelGroupOnFlag("flag_count", {{0}});
    }
}

void FRAME_core::claim(bool isGrey) {
    // Asks the model again instead of trusting shown_, as the record may have changed since the
    // last refresh.
    const std::optional<proto::coreWeekRecord> stored = InfoCore::getData(shown_.week_id);
    if (stored && stored->rewarded == 1) return Alert::open(getSrcText("本周已经领取过奖励"));
    if (!stored || stored->best_wave == 0) return Alert::open(getSrcText("需要挑战至少一次"));
    // Reached when the stored record allows a claim although the grey button was tapped; nothing
    // is sent then.
    if (isGrey) return;
    // Copied before the dialog opens: if the week turns while the player decides, shown_ moves on
    // but the claim still names the week that was checked.
    const std::int64_t week = shown_.week_id;
    // The captured reference keeps the screen alive until the answer comes, since the callbacks
    // write to claiming_ through `this`.
    POP_notice::open(getSrcText("每周只能领取一次，确定领取吗？"), {.confirmFunc = [this, self = refOf(this), week] {
                         // Tested on confirming, not on opening the dialog, so a second
                         // confirmation during a running request sends nothing. Success and
                         // failure both clear the flag, or no further claim could be made from
                         // this screen.
                         if (claiming_) return;
                         claiming_ = true;
                         InfoCore::getReward(
                             week,
                             [this, self](const proto::core_reward::Reply& reply) {
                                 claiming_ = false;
                                 if (!reply.rewards->empty()) {
                                     POP_reward::openMixed(reply.rewards, {}, getSrcText("获得奖励"));
                                 }
                             },
                             [this, self](const std::string&) { claiming_ = false; });
                     }});
}
