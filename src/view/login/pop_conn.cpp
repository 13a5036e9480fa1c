#include "view/login/pop_conn.h"

#include "engine/director.h"
#include "model/bag/info_bag.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/online/online_camp.h"
#include "net/connection.h"
#include "runtime/app.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "ui/layer_config.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/links/camp_entry_links.h"
#include "view/login/enter_game.h"
#include "view/login/frame_login.h"
#include "world/story/drama_manager.h"

namespace {

/// Whether any map has been entered in this process.
bool hasEnteredMap() {
    return !DungeonScene::currentMap.empty();
}

constexpr int kManualFrames = 180;
constexpr int kRecoveryTries = 5;
/// Stage types above this are played with others.
constexpr int kLastSoloStageType = 100;

Weak<POP_conn> current;
bool hasTriedByItself = false;
/// From the loss of the line until the overlay closes, also when a change of scene has taken the overlay away.
bool isRecovering = false;

/// The run whose map stood on the screen when the line was lost: its kind, its id, its stage's type and the gap stage
/// that the party was in.
struct RunOnScreen {
    int type = 0;
    std::string dungeonID;
    int stageType = 0;
    std::string gapID;
};
RunOnScreen runOnScreen;

/// Whether the run that the server holds is another than the one on the screen: the line was cut after the server had
/// moved the party on, before its reply came, as from the dust season's camp into its first floor, or out of a gap.
bool isServerRunElsewhere() {
    const proto::dungeonQuery& held = InfoDungeon::checkRecover().queryInfo;
    return held.type != runOnScreen.type || *held.dungeon_id != runOnScreen.dungeonID ||
           held.stage_type != runOnScreen.stageType || *held.gap_id != runOnScreen.gapID;
}

bool inSharedStage() {
    return InfoDungeon::getType() == InfoDungeon::TYPE::STAGE && InfoDungeon::getStage().type > kLastSoloStageType;
}

}

void POP_conn::listen() {
    inLogout = false;
    current = {};
    hasTriedByItself = false;
    isRecovering = false;
    runOnScreen = {};
    notify::registerHandler(Connection::kStateChanged, onState);
}

void POP_conn::clearCount() {
    hasTriedByItself = false;
}

void POP_conn::onLoginFailure() {
    isRecovering = false;
    Connection::clearFlush();
    MyApp::enterScene("LoginScene");
}

void POP_conn::onState(const std::string& state) {
    if (inLogout) return;
    const bool isLost = state == "Closed" || state == "Failed";
    const bool isOpen = current && !current->isCleanedUp();
    if (!isOpen && isRecovering && engine::Director::runningScene()) {
        // The scene changed while the line came back: the overlay goes on over the new one, or nothing would log in.
        current = open();
    }
    if (current && !current->isCleanedUp()) {
        if (isLost) current->showButton();
        if (state == "Connecting") current->showConnecting();
        if (state == "Connected") current->restore();
    } else if (isLost && engine::Director::runningScene()) {
        const auto overlay = open();
        current = overlay;
        isRecovering = true;
        runOnScreen = {InfoDungeon::getType(), InfoDungeon::getID(), InfoDungeon::getStage().type,
                       InfoDungeon::getGapID()};
        if (std::exchange(hasTriedByItself, true)) return overlay->showButton();
        overlay->showConnecting();
        overlay->askForReconnect();
    }
}

Ref<POP_conn> POP_conn::open() {
    const auto overlay = make<POP_conn>();
    LayerConfig::addToScene(overlay, LayerConfig::conn_alert);
    return overlay;
}

void POP_conn::initUI() {
    blockTouches("mask");
    blockTouches("bg");
    button("conn_pb", [this] { askForReconnect(); });
    hide("conn_pb");
}

void POP_conn::showStatus(const std::string& text) {
    Looper::clearTimeout(manualTimer_);
    createLabelOnFlag("flag_stat", text);
    hide("conn_pb");
}

void POP_conn::showConnecting() {
    showStatus(getSrcText("连接中"));
    manualTimer_ = Looper::setTimeout(safeFunc([this] { showButton(); }), kManualFrames);
}

void POP_conn::showButton() {
    Looper::clearTimeout(manualTimer_);
    removeLabelOnFlag("flag_stat");
    show("conn_pb");
}

void POP_conn::askForReconnect() {
    if (!InfoUser::isKick) return Connection::reconnect({}, true);
    createLabelOnFlag("flag_stat", getSrcText("已主动断开连接"));
}

void POP_conn::restore() {
    if (!global.loginLoadOver) {
        if (FRAME_login::loginUI) FRAME_login::loginUI->onReconnect();
        return close();
    }
    InfoUser::clearOnReconnect();
    if (!InfoUser::isLogin) return;
    const auto onProgress = [self = refOf(this)] {
        if (!self->isCleanedUp()) self->showStatus(getSrcText("连接中"));
    };
    InfoUser::autoLogin({safeFunc([this] { checkRun(kRecoveryTries); }), onLoginFailure, onProgress}, true);
}

void POP_conn::checkRun(int triesLeft) {
    if (hasEnteredMap() && EnterGame::hasUnfinishedRun() && (!InfoDungeon::inDungeon() || isServerRunElsewhere())) {
        // The line was cut after the server had opened a run, before the party got there. It goes there now, as at a
        // login: the server refuses every other way in while the run is open.
        close();
        InfoDungeon::recover(EnterGame::enterRecoveredRun);
    } else if (hasEnteredMap() && DramaManager::isReturningToTrunk()) {
        // The way back from a story's branch went down with the line, which left the party on the branch's map.
        close();
        DramaManager::backToTrunk();
    } else if (!hasEnteredMap() || !InfoDungeon::inDungeon() || InfoDungeon::inDungeonSafe()) {
        close();
    } else {
        const auto onChecked = [this, triesLeft](const proto::dungeonResult& reply) {
            if (reply.is_diff != 1) return recoverRun(triesLeft);
            close();
            CampEntryLinks::openVersionResult(reply);
        };
        InfoBag::saveBagItemInfo();
        InfoDungeon::dungeon_check_version(safeFunc(onChecked), Connection::disConnect);
    }
    OnlineChat::tryReconnect();
    notify::dispatch(POP_conn::kReconnected);
}

/// Giving up closes the socket, which brings the button back.
void POP_conn::recoverRun(int triesLeft) {
    InfoBag::clearBagItemInfo();
    if (inSharedStage()) return OnlineCamp::recover({}, Connection::disConnect);
    const auto onRefused = [this, triesLeft](const std::string& err) {
        // The server ended the run, and the line was cut before its reply: it ends here too, as at a login.
        if (err == "dungeon_not_in") {
            close();
            return InfoDungeon::enterCamp();
        }
        triesLeft > 1 ? checkRun(triesLeft - 1) : Connection::disConnect();
    };
    InfoDungeon::recoverOnReconnect(safeFunc([this] { close(); }), safeFunc(onRefused));
}

void POP_conn::close() {
    Connection::flush();
    Looper::clearTimeout(manualTimer_);
    current = {};
    isRecovering = false;
    removeFromParent();
}
