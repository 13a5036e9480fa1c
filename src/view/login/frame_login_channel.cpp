// The login through the host's channel.

#include "net/connection.h"
#include "net/http.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/publisher.h"
#include "ui/alert.h"
#include "ui/transition.h"
#include "view/login/frame_login.h"

namespace {

constexpr int kFailureDelayFrames = 60;
constexpr int kRetryFrames = 300;
constexpr const char* kPrivacyCount = "show_privace_count";

/// What the host's account switch left for the next login screen.
Value switchAccountResult;

bool isSuccess(const Value& answer) {
    return answer["rs"].text() == "success";
}

void onSwitchAccount(const Value& result) {
    switchAccountResult = result;
    Connection::clearFlush();
    Connection::reconnect([] {
        InfoUser::clearOnReconnect();
        Transition::setTitle("");
        MyApp::enterScene("LoginScene");
    });
}

/// These refusals open a screen of their own, and logging in again cannot mend them.
bool isFinal(const std::string& err) {
    return err == "auth_register_closed" || err == "auth_min_build" || err == "auth_login_err_ban";
}

}

void FRAME_login::startSdkLogin() {
    if (!testSdkInfo.isNull()) {
        doSdkLogin(testSdkInfo);
    } else if (!switchAccountResult.isNull()) {
        doSdkLogin(std::exchange(switchAccountResult, {}));
    } else {
        HostBridge::registerCallback("login_callback", whileOpen([this](const Value& answer) { onSdkAnswer(answer); }));
        askPrivacyFirst();
    }
    HostBridge::registerCallback("SwitchAccount", onSwitchAccount);
}

void FRAME_login::askPrivacyFirst() {
    const bool isOnceForGood = CONFIG.show_privace == 1;
    const std::int64_t accepted = Cookie::get(kPrivacyCount).integer();
    if (isOnceForGood ? accepted > 0 : CONFIG.init_privace != 1) return openSDKLogin();

    HostBridge::call("ShowPrivace", {}, safeFunc([=, this](const Value& answer) {
                         (isOnceForGood ? CONFIG.show_privace : CONFIG.init_privace) = 0;
                         if (!isSuccess(answer)) return MyApp::exit();
                         if (isOnceForGood) Cookie::set(kPrivacyCount, accepted + 1, true);
                         openSDKLogin();
                     }));
}

void FRAME_login::openSDKLogin() {
    if (InfoUser::isKick) return waitForTapAfterKick();
    askHostForLogin();
}

void FRAME_login::askHostForLogin() {
    HostBridge::call("Login", {}, safeFunc([this](const Value& answer) { onSdkAnswer(answer); }));
}

/// Nothing logs a kicked player in again by itself, so that two devices do not take the account from each other in
/// turn; the title waits for the player's tap, which opens the line and asks the host.
void FRAME_login::waitForTapAfterKick() {
    showTapPrompt();
    blockTouches("bg")->addTap([this] {
        component("bg")->removeTap();
        closeTap2start();
        logInOnOpenLine([this] { askHostForLogin(); });
    });
}

void FRAME_login::onSdkAnswer(const Value& answer) {
    if (isSuccess(answer)) return doSdkLogin(answer);
    const auto tell = [this, rs = answer["rs"].text(), message = answer["message"].text()] {
        Alert::open(fmt::format("{}{},{}", getSrcText("SDK登录失败："), rs, message));
        // The toast is soon gone: the pop-up that stays says why too, such as a data folder that cannot be written.
        const std::string failed = rs == "cancelled" ? getSrcText("登录取消") : getSrcText("登录失败");
        offerRelogin(message.empty() ? failed : fmt::format("{}\n{}", failed, message), [this] { openSDKLogin(); });
    };
    Looper::setTimeout(safeFunc(tell), kFailureDelayFrames);
}

void FRAME_login::doSdkLogin(const Value& result) {
    global.isGuest = result["isGuest"].isSet();
    global.qudao_user_id = result["user_id"].text();
    const OnSelect logIn = whileOpen([this, result] { loginWithChannel(result); });
    CONFIG.shijie ? requestServerList({*global.qudao_user_id, CONFIG.qudao_code, true}, logIn) : logIn();
    if (A_notice_channel) afterLoginChannel(result["channel_type"]);
}

void FRAME_login::loginWithChannel(const Value& result) {
    closeTap2start();
    onTryLogin();
    retryLogin();
    const InfoUser::ChannelLogin who{
        .code = CONFIG.qudao_code,
        .user_id = result["user_id"].text(),
        .user_name = result["user_name"].text(),
        .token = result["token"].text(),
        .channel_type = result.has("channel_type") ? std::optional(result["channel_type"].text()) : std::nullopt,
        .s = result["s"].text()};
    const auto onFailure = [this](const std::string& err) {
        if (!isFinal(err)) offerRelogin(getSrcText("登录失败"), [this] { startLogin(); });
    };
    InfoUser::loginQudao(who, callbacks(onFailure), safeFunc([this] { retryLoginCancel(); }));
    loginStarted_ = true;
}

/// Starts over if the centre server has not answered in time. Without one, the login repeats its request itself.
void FRAME_login::retryLogin() {
    retryLoginCancel();
    if (!A_sdk_retry || !CONFIG.dafu) return;
    const auto startOver = [this] {
        InfoUser::loginErr("retryLogin");
        Http::cancelPreRetry();
        closeProgress();
        startLogin();
    };
    retryLoginTimer_ = Looper::setTimeout(safeFunc(startOver), kRetryFrames);
}

void FRAME_login::retryLoginCancel() {
    Looper::clearTimeout(std::exchange(retryLoginTimer_, {}));
}
