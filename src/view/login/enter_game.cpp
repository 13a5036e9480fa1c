/*
 * Decides where the player lands after login: on a main map, or in the run that was left
 * unfinished. For such a run, enter asks for a version check, and the reply leads to the camp, an
 * online stage or an ordinary run. The helpers then resume the run or leave it, and hand onStay
 * down so that a refusal or a cancelled question can give the login screen back.
 */
#include "view/login/enter_game.h"

#include "engine/host.h"
#include "model/bag/info_bag.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/exchange/info_exchange.h"
#include "model/home/info_home.h"
#include "model/manual/info_manual.h"
#include "model/online/online_camp.h"
#include "model/params/info_params.h"
#include "model/union/info_union.h"
#include "model/user/login_flow.h"
#include "model/wild/info_wild.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/ta_helper.h"
#include "ui/pop_notice.h"
#include "view/dungeon/dungeon_scene.h"

using InfoDungeon::Interrupted;

namespace EnterGame {
namespace {

constexpr int kEnteredGameMilestone = 10100;

using Action = Callback<void()>;

// A remembered map that can't be entered falls through to the camp: "home" without a current map
// item, or "union" for a player who has no union.
void enterMainMap() {
    const std::string mainMap = UserCookie::get("main_map").text();
    const auto homeItem = mainMap == "home" ? InfoHome::getCurrentMapItem() : std::nullopt;
    if (homeItem) return InfoHome::enter(*homeItem);
    if (mainMap == "union" && InfoUnion::hasUnion()) return InfoUnion::enterMap();
    InfoDungeon::enterCamp();
}

void leaveRun(const Action& onStay) {
    InfoDungeon::exit(InfoDungeon::ExitKind::Lossy, [] { InfoDungeon::enterCamp(); }, onStay);
}

void resumeRun(const Interrupted& run, const Action& onStay) {
    const bool isDustPrepare = run.queryInfo.type == InfoDungeon::TYPE::STAGE &&
                               run.queryInfo.stage_type == InfoDungeon::STAGE_TYPE::DUST_PREPARE;
    // A preparation stage of the dust season isn't recovered once the season is over.
    if (isDustPrepare && !InfoDust::inSeason()) return InfoDungeon::enterCamp();
    InfoDungeon::recover(enterRecoveredRun, onStay);
}

/// Completes `answers`, which has the two captions and what cancelling does.
void askToLeave(const std::string& question, Answers answers, const Action& onStay) {
    answers.confirmFunc = [onStay] { leaveRun(onStay); };
    answers.confirmButtonStyle = BUTTON_STYLE::RED;
    POP_notice::open(question, std::move(answers));
}

void enterOnlineStage(bool isSafe, const Action& onStay) {
    // This way asks nothing first; leaving the run is the callback handed to the recovery.
    if (!isSafe) return OnlineCamp::recover({}, [onStay] { leaveRun(onStay); });
    askToLeave(getSrcText("要离开[color=238,199,111]联机副本[/color]吗？"),
               {.cancelFunc = onStay, .confirmDesc = getSrcText("离开"), .cancelDesc = getSrcText("取消")}, onStay);
}

void enterRun(const Interrupted& run, bool isSafe, const Action& onStay) {
    // Windows goes on to the question even without isSafe. Cancelling it then resumes the run,
    // while with isSafe it keeps the player on the login screen.
    if (!isSafe && engine::platform() != engine::Platform::Windows) return resumeRun(run, onStay);

    const std::string question = run.isRetreat
                                     ? getSrcText("要离开[color=238,199,111]{1}[/color]吗?\n撤退会丢失地城所得")
                                     : getSrcText("要离开[color=238,199,111]{1}[/color]吗?\n离开会丢失地城所得");
    const Action resume = [run, onStay] { resumeRun(run, onStay); };
    askToLeave(StringUtil::replace(question, run.row.text("name")),
               {.cancelFunc = isSafe ? onStay : resume,
                .confirmDesc = run.isRetreat ? getSrcText("撤退") : getSrcText("离开"),
                .cancelDesc = isSafe ? getSrcText("取消") : getSrcText("回到地城")},
               onStay);
}

}

void startDataChecks() {
    InfoExchange::checkSys();
    InfoWild::checkGrowth();
    InfoManual::checkRecover();
    if (InfoParams::getValue("union_pve") == 1 && InfoUnion::checkPveOpen()) InfoUnion::pveQuery();
}

bool hasUnfinishedRun() {
    const Interrupted run = InfoDungeon::checkRecover();
    // A run whose dungeon row is missing counts as none, so enterRun can read the name from the
    // row.
    return run.exists && run.row;
}

void enterRecoveredRun(const proto::dungeonRun&) {
    DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::RECOVER);
}

void enter(bool isSafe, Callback<void()> onStay) {
    InfoUser::sendAttribution("enter game");
    global.loginFrameOver = true;
    TaHelper::taGuideDetail(kEnteredGameMilestone);
    OnlineChat::refreshOnlineSetup();
    if (!hasUnfinishedRun()) return enterMainMap();

    // The run is copied into the callback, because the reply comes after this function has
    // returned.
    const auto onChecked = [isSafe, onStay, run = InfoDungeon::checkRecover()](const proto::dungeonResult& reply) {
        // The run has ended on the other side, so its result is kept for the camp and nothing is
        // resumed.
        if (reply.is_diff == 1) {
            dungeonVersionDiffData = reply;
            return InfoDungeon::enterCamp();
        }
        InfoBag::clearBagItemInfo();
        OnlineCamp::isOnlineStage() ? enterOnlineStage(isSafe, onStay) : enterRun(run, isSafe, onStay);
    };
    // The bag is saved before the request goes out, and cleared again in the reply once the
    // versions agree.
    InfoBag::saveBagItemInfo();
    InfoDungeon::dungeon_check_version(onChecked, onStay);
}

}
