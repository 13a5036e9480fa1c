/*
 * Opens what greets the player in the camp, each screen with a callback through which the caller
 * learns that it is done. Where a function finds nothing to show, it runs that callback itself or,
 * for the daily offers, never asks for one. A caller that waits for these callbacks can thus go on
 * in either case.
 */
#include "view/hud/links/camp_entry_links.h"

#include "model/abyss/info_abyss_reward.h"
#include "model/actv/info_actv_record.h"
#include "model/mygift/info_mygift.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/record/info_record.h"
#include "runtime/game_config.h"
#include "ui/ui_manager.h"
#include "view/abyss/frame_abyss_reward.h"
#include "view/actv/frame_actv_sign.h"
#include "view/actv/frame_first_report.h"
#include "view/dungeon/frame_dungeon_result.h"
#include "view/pay/frame_mygift.h"
#include "view/pay/frame_newgift.h"
#include "view/record/frame_record.h"
#include "view/settings/account_forms.h"
#include "view/tavern/frame_tavern.h"
#include "world/unit/npc.h"

namespace CampEntryLinks {

// The valuables keep their order, and the likes, if there are any, come last.
void openFirstReport(const ReportEntries& entries, const Action& onClose) {
    std::vector<FRAME_first_report::Entry> shown;
    for (const std::int64_t id : entries.valuables)
        shown.push_back({.type = FRAME_first_report::DROP_CHECK, .base_id = id});
    if (!entries.likes.isNull()) shown.push_back({.type = FRAME_first_report::LIKES, .data = entries.likes});
    FRAME_first_report::open(std::move(shown), onClose);
}

// Each path leads to `onClose`: no reward, a failed request, an empty reply, or the reward screen,
// which receives it.
void claimAbyssReward(const Action& onClose) {
    if (!InfoAbyssReward::hasReward()) return onClose();
    InfoAbyssReward::getReward(
        [onClose](const auto& reply) {
            // Experience alone is enough to show the screen: no rewards and 50 exp still open it.
            if (reply.rewards->empty() && reply.exp <= 0) return onClose();
            FRAME_abyss_reward::openMixed(reply.rewards, reply.exp, onClose);
        },
        [onClose] { onClose(); });
}

/// Each pop-up stacks on the last, so the player meets the lowest id first.
void openDailyOffers(const Callback<Action()>& count) {
    for (const int id : InfoMygift::getJumpList()) {
        // `count` is called only for an offer that opens. Calling it for an ignored one would
        // leave the caller with a close that never comes.
        if (!InfoMygift::checkIgnore(id)) FRAME_mygift::open(id, count());
    }
    for (const auto& record : InfoActvRecord::getJumpList()) {
        const ActvTabData data{.actv_id = static_cast<int>(*record->actv_id),
                               .actv_type = GameConfig::ACTV_TYPE::record};
        FRAME_actv_sign::open("frame_sign_week", data, count());
    }
    if (InfoRecordMonth::countRedot() > 0) FRAME_record_month::open(count());
    if (InfoRecordFest::isActived(InfoRecordFest::WEEK) && InfoRecordFest::countRedot(InfoRecordFest::WEEK) > 0)
        FRAME_record_week::open(count());
    const auto season = InfoParams::getValue("newgift");
    // Without the parameter the season is 1.
    const int newgiftSeason = season.has() ? static_cast<int>(season) : 1;
    if (!InfoOrder::getNewgiftList(true, newgiftSeason).empty()) FRAME_newgift::open(count(), true, newgiftSeason);
}

void openNickname(const Action& onClose) {
    FRAME_nickname::open(onClose);
}

void openTavern(int npcID, const Action& onOpened) {
    // With the tavern already on the screen no second one opens, and `onOpened` runs at once.
    if (UIManager::findScreen("frame_tavern")) return onOpened();
    FRAME_tavern::open(Npc::getInstance(npcID), onOpened);
}

void openVersionResult(const proto::dungeonResult& result) {
    FRAME_dungeon_result::open(result, FRAME_dungeon_result::OPEN_TYPE::VERSION);
}

}
