/*
 * Runs the login screen from its layout to the step into the game. init draws it, shows the notice
 * and calls startLogin, which picks a renewed login, the SDK's login or the account window. Logins
 * take their handlers from callbacks(): success leads to readyToStart, while the caller supplies
 * what follows a failure. readyToStart adds the consent row, the tap into the game and, with an
 * unfinished run, the second exit; closeTap2start takes these back. enterGame then hands over to
 * EnterGame, which can return the player here.
 */
#include "view/login/frame_login.h"

#include "engine/action.h"
#include "engine/host.h"
#include "engine/http.h"
#include "engine/label.h"
#include "net/connection.h"
#include "net/http.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/publisher.h"
#include "runtime/resources.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/labels.h"
#include "ui/layer_config.h"
#include "ui/pop_confirm.h"
#include "ui/ui_manager.h"
#include "view/login/enter_game.h"
#include "view/login/login_notices.h"

namespace action = engine::action;
using engine::Ease;

namespace {

constexpr const char* kLockTag = "FRAME_login";
constexpr int kFrontDepth = 1000;
constexpr int kNoticePort = 6029;

/// The layout keeps the title of every language above the screen.
constexpr double kLogoDrop = 500;
constexpr double kConsentHeight = 80;
constexpr int kMiniRatingLines = 3;
constexpr double kMiniRatingDrop = 53;

constexpr double kVeilOpacity = 100;
constexpr double kReadyVeilOpacity = 150;
constexpr double kTickBoxOpacity = 150;
constexpr double kSafeExitOpacity = 200;
constexpr double kQuickFade = 0.2;
constexpr double kSlowFade = 0.5;

/// The consent row's own gap between its parts, and its padding at each end.
constexpr double kConsentGap = 8;
constexpr double kConsentPad = 22;

/// The layout sizes the consent row's words for the longer of their languages: they are packed again, each as wide as
/// its words in the language shown, so that the gaps between them are even, and the row keeps its middle.
void packConsentRow(UILayout& row) {
    const auto box = row.component("bg");
    const double middle = box->x + box->width / 2;
    const auto tick = row.component("bg_gou");
    double right = tick->x + tick->width;
    const auto widthOf = [](const Ref<engine::Node>& label) {
        const auto placed = label.as<PlacedLabel>();
        // A part without a placed label counts as 0 wide but still takes its gap.
        return placed ? engine::Label::measure(placed->getText(), placed->getStyle()).width : 0.0;
    };
    // The row's shift is known only when the last part has been measured, so the moves are
    // collected here and run at the end.
    std::vector<std::function<void(double shift)>> moves;
    for (const char* tag : {"lb_accept", "bt_privacy", "lb_and", "bt_protocol"}) {
        const double left = right + kConsentGap;
        // The parts are of two kinds: components with a label of their own, and flags that carry a
        // label. Each kind is moved and drawn again in its own way.
        if (const auto part = row.getComponentByTag<UIComponent>(tag)) {
            const double width = widthOf(part->label);
            right = left + width;
            moves.emplace_back([part, left, width](double shift) {
                part->setSize(width, {});
                part->setPos(left + shift, {});
                part->resetLabel();
            });
        } else {
            const auto labels = row.getLabelsOnFlag(tag);
            const double width = labels.empty() ? 0.0 : widthOf(labels.front());
            right = left + width;
            moves.emplace_back([&row, tag, left, width](double shift) {
                UIFlag& place = row.flag(tag);
                place.x = left + shift;
                place.width = width;
                row.replaceLabelOnFlag(tag);
            });
        }
    }
    // With the box at 100 and 600 wide, its middle is 400. If the last part ends at 578, the new
    // width is 578 + 22 - 100 = 500 and the shift is 400 - 350 = 50, which puts the box at 150.
    const double width = right + kConsentPad - box->x;
    const double shift = middle - (box->x + width / 2);
    box->setSize(width, {});
    box->setPos(box->x + shift, {});
    // The tick box was the fixed starting point of the packing, so it needs just the shift.
    for (const char* tag : {"bg_gou", "gou", "bt_gou"}) {
        const auto part = row.component(tag);
        part->setPos(part->x + shift, {});
    }
    for (const auto& move : moves) move(shift);
}

/// This channel has no floating button in the publisher's builds.
constexpr std::string_view kChannelWithoutFloat = "26056";
constexpr std::string_view kOwnDomain = "torchway.example";

/// Both are for the whole process: the notice was asked for, and its request has gone out.
bool noticeAlreadyShow = false;
bool alreadyShowNotice = false;

std::string noticeAddress() {
    // Only a Windows build with one of the two settings asks the game server's host for its
    // notice. Others use the configured address, and an empty result means that there is no
    // notice.
    if (engine::platform() != engine::Platform::Windows || !(CONFIG.dafu || CONFIG.shijie)) {
        return PUBLISH_URL.value_or("");
    }
    return fmt::format("http://{}:{}/?cmd=get_notice", SERVER_HOST.value_or(""), kNoticePort);
}

std::string filingLine() {
    if (!A_cadpa_icp.empty()) return getSrcText(A_cadpa_icp);
    const bool isOwnServer = CONFIG.server_host.find(kOwnDomain) != std::string::npos;
    return fmt::format("{}[url=https://{}/filing|{}]", getSrcText("备案编号："), kOwnDomain,
                       isOwnServer ? "TW-0001" : "TW-0002");
}

void applyFloatingButton() {
    if (!CONFIG.hide_float || (A_is_publisher && global.channel_type == kChannelWithoutFloat)) return;
    // A stored 1 closes the button; other values open it.
    HostBridge::call(Cookie::get("hide_float").integer() == 1 ? "CloseFloat" : "OpenFloat");
}

void fadeIn(engine::Node& node, double opacity) {
    // Starts from invisible, whatever opacity the node had before.
    node.setOpacity(0);
    node.runAction(action::fadeTo(kQuickFade, opacity, Ease::OutSine));
}

}

// ---- The look

void FRAME_login::init() {
    // Held until enterGame lets go of it.
    LayerConfig::setPopLocked(kLockTag, true);
    global.loginLoadOver = false;
    global.loginFrameOver = false;
    loginUI = refOf(this);
    initUI();

    const auto start = safeFunc([this] { startLogin(); });
    // Where the notice depends on the channel and no channel is stored yet, the login starts
    // without one, and afterLoginChannel catches up on it. Otherwise the login waits for the
    // notice to be done.
    if (!A_notice_channel) return openNotice(start);
    const Value channel = Cookie::get("channel_type");
    channel.isNull() ? start() : openNotice(start, channel.text());
}

void FRAME_login::initUI() {
    closeTap2start();
    component("shader")->setOpacity(kVeilOpacity);
    showLogo();
    // A developer's build on the desktop reads no version files: it has no number to show.
    Resources::version.empty() ? removeLabelOnFlag("flag_version")
                               : (void)replaceLabelOnFlag("flag_version", {CONFIG.appVersion, Resources::version});
    showAgeRating();
    hide("bt_safe");

    // Consent is asked for only when both documents have an address. The prompt then moves up to
    // make room for the row.
    privacyOn_ = !A_privacy_url.empty() && !A_protocol_url.empty();
    if (privacyOn_) moveUp("flag_tap2start", kConsentHeight);

    // Made first, because the two calls below look the bar up by its tag.
    createBarByTag("login_progress", Style::lightColor);
    setProgress(0);
    closeProgress();

    const auto sky = MiscConfig::hourColorAt(Time::localHour());
    component("bg_dark")->setOpacity(sky.dark);
    component("bg_star")->setOpacity(sky.star);
}

void FRAME_login::showLogo() {
    const std::string lang = Localization::getLang();
    // The default language has the plain tag, unless the age rating is on; others add their code,
    // as in "logo_en", which also stands in for a language without a logo.
    const std::string tag = lang == GameConfig::default_lang && !CONFIG.is_cadpa ? "logo" : "logo_" + lang;
    moveUp(hasComponent(tag) ? tag : "logo_en", -kLogoDrop);
}

void FRAME_login::showAgeRating() {
    button("cadpa", FRAME_cadpa::open)->setDepth(kFrontDepth);
    show("cadpa", CONFIG.is_cadpa);
    show("cadpa_kor", A_korea);

    // Comes before the loop, which sets whether this line is visible.
    if (!A_cadpa_5.empty()) createLabelOnFlag("label_cadpa_5", getSrcText(A_cadpa_5), {.noLocal = true});
    // The layout decides the number of lines: the loop ends at the first number that has no
    // component.
    for (int line = 1;; ++line) {
        const std::string tag = fmt::format("label_cadpa_{}", line);
        if (!hasComponent(tag)) break;
        show(tag, CONFIG.is_cadpa_mini ? line <= kMiniRatingLines : CONFIG.is_cadpa);
        if (CONFIG.is_cadpa_mini) moveUp(tag, -kMiniRatingDrop);
    }
    if (CONFIG.is_cadpa && !CONFIG.is_cadpa_mini) createUbbOnFlag("flag_icp", filingLine());
}

void FRAME_login::moveUp(const std::string& tag, double distance) {
    const auto node = getComponentByTag(tag);
    // A negative distance moves the node down. The distance is added to the present position, so
    // repeated calls add up.
    node->setPositionY(node->getPosition().y + distance);
}

// ---- Starting

void FRAME_login::forgetNotice() {
    // Lets the next openNotice send its request again, as both flags outlive the screen.
    noticeAlreadyShow = false;
    alreadyShowNotice = false;
}

void FRAME_login::openNotice(Callback<void()> onComplete, const std::string& channel) {
    noticeAlreadyShow = true;
    const std::string address = noticeAddress();
    // The address is tested first, so a missing one doesn't use up the process's single request.
    // Either way the caller goes on at once.
    if (address.empty() || std::exchange(alreadyShowNotice, true)) return onComplete();

    const auto onReply = [onComplete](const Value& reply) {
        if (!reply.has("text")) return onComplete();
        FRAME_publish::open(reply["text"].text(), onComplete);
    };
    // The parameters are joined with "&", so the address has to bring a query of its own.
    const std::string url = fmt::format("{}&lang={}&qudao_channel={}", address,
                                        engine::http::escape(Localization::getLang()), engine::http::escape(channel));
    // A notice that can't be fetched doesn't hold up the login, since failure runs the same
    // continuation.
    Http::request(url, {}, safeFunc(onReply), {.mode = "GET", .onFailure = onComplete});
}

void FRAME_login::afterLoginChannel(const Value& channelType) {
    Cookie::set("channel_type", channelType, true);
    // Shows the notice that init left out because the channel wasn't known yet.
    if (!noticeAlreadyShow) openNotice({}, channelType.text("0"));
}

void FRAME_login::startLogin() {
    if (isResetScene_ && InfoUser::isLogin && InfoUser::hasAutoLoginData()) {
        openProgress();
        const auto logInAnew = [this] {
            // Without the stored data the next startLogin can't take this branch again, so it goes
            // on to a full login.
            InfoUser::clearAutoLoginData();
            startLogin();
        };
        return InfoUser::resetLogin(callbacks([=, this] { offerRelogin(getSrcText("登录失败"), logInAnew); }));
    }
    TaHelper::taTrack("loginstart");
    if (CONFIG.is_sdk_login) return startSdkLogin();

    const OnSelect askForAccount = whileOpen([this] {
        closeTap2start();
        popLogin();
    });
    // With this setting the server list is asked for first, and the account window follows from
    // its callback.
    CONFIG.shijie ? requestServerList({"local", "0", false}, askForAccount) : askForAccount();
}

InfoUser::LoginCallbacks FRAME_login::callbacks(OnError onFailure) {
    // The handlers are wrapped in whileOpen, since replies can arrive after the screen has gone.
    const auto onSuccess = [this] {
        closePopUps();
        readyToStart();
        closeProgress();
    };
    const auto onRefused = [this, onFailure](const std::string& err) {
        // The bar goes before the caller's handler opens a window or starts another login.
        closeProgress();
        onFailure(err);
    };
    const auto onProgress = [this](int index, int total, const std::optional<std::string>& msg) {
        // Step 3 of 4 sets the bar to 0.75 and adds "(3/4)" to the message; without a message the
        // text is removed.
        const auto text = msg ? std::optional(fmt::format("{}({}/{})", *msg, index, total)) : std::nullopt;
        setProgress(static_cast<double>(index) / total, text);
    };
    return {whileOpen(onSuccess), whileOpen(onRefused), whileOpen(onProgress)};
}

void FRAME_login::offerRelogin(const std::string& msg, Callback<void()> again) {
    retryLoginCancel();
    // Replaces an earlier question, so that repeated failures don't pile up windows.
    if (reloginUI_) reloginUI_->removeFromParent();
    reloginUI_ = POP_confirm::open(msg, {.confirmFunc = safeFunc(again), .confirmDesc = getSrcText("重新登录")});
}

void FRAME_login::onReconnect() {
    if (!loginStarted_) return;
    const LoginCallbacks next = callbacks([this] {
        if (!CONFIG.is_sdk_login) return showPopLogin();
        // After a kick the SDK login offers nothing here.
        if (!InfoUser::isKick) offerRelogin(getSrcText("登录失败"), [this] { startLogin(); });
    });
    // Without usable login data, or after a kick, this goes straight to the failure handler, which
    // also closes the progress bar.
    if (InfoUser::isKick || !InfoUser::hasAutoLoginData()) return next.onFailure("");
    InfoUser::autoLogin(next, true);
}

void FRAME_login::autoLogin() {
    if (InfoUser::isKick) return;
    onTryLogin();
    InfoUser::autoLogin(callbacks([this] { popLogin(); }));
}

// ---- The progress

/// A change of server takes a ready screen back to the login, so this also takes back the ways into the game.
void FRAME_login::closeTap2start() {
    const auto prompt = getComponentByTag("flag_tap2start");
    // The prompt's fade and shine would otherwise bring its opacity back.
    prompt->stopAllActions();
    prompt->setOpacity(0);
    component("bg")->removeTap();
    hide("bt_safe");
    // The member is emptied along with the removal, so a second call finds nothing to remove.
    if (privacyUI_) std::exchange(privacyUI_, {})->removeFromParent();
}

void FRAME_login::openProgress() {
    removeLabelOnFlag("flag_progress");
    getBarByTag("login_progress")->setOpacity(255);
    component("login_progress_bg")->setOpacity(255);
}

void FRAME_login::closeProgress() {
    getBarByTag("login_progress")->setOpacity(0);
    component("login_progress_bg")->setOpacity(0);
    removeLabelOnFlag("flag_progress");
}

void FRAME_login::setProgress(double percent, const std::optional<std::string>& msg) {
    setBarProgressByTag("login_progress", percent);
    if (!msg) return removeLabelOnFlag("flag_progress");
    createLabelOnFlag("flag_progress", *msg, {.noLocal = true});
}

void FRAME_login::logInOnOpenLine(Callback<void()> logIn) {
    const std::string_view state = Connection::getStat();
    // Logs in at once, except after a kick that left the connection closed or failed; then the
    // login waits for a new one.
    if (!InfoUser::isKick || (state != "closed" && state != "failed")) return logIn();
    // The handler has to unregister itself, but its id exists only after registering, so both
    // share this holder.
    const auto waiting = std::make_shared<HandlerId>();
    *waiting = notify::safeRegister(this, Connection::kStateChanged, [waiting, logIn](const std::string& changed) {
        if (changed != "Connected") return;
        // Unregistered before the login, so that a later reconnect doesn't log in a second time.
        notify::unregister(Connection::kStateChanged, std::exchange(*waiting, {}));
        logIn();
    });
    // Comes after the registration, so that the change to "Connected" isn't missed.
    Connection::connect();
}

// ---- Ready

void FRAME_login::readyToStart() {
    retryLoginCancel();
    // Clears what an earlier ready state left, so that the consent row and the tap aren't added
    // twice.
    closeTap2start();
    applyFloatingButton();
    if (privacyOn_) showPrivacyConsent();
    global.loginLoadOver = true;
    loginUI = {};
    showTapPrompt();
    Localization::init(Localization::Caller::LoginScreen);
    EnterGame::startDataChecks();

    blockTouches("bg")->addTap([this] {
        // The tap stays active without consent, in order to say what is missing.
        if (privacyOn_ && !privacyComfirmed_) return Alert::open(getSrcText("请阅读并同意‘隐私政策’和‘用户协议’"));
        enterGame(false);
    });
    if (EnterGame::hasUnfinishedRun()) showSafeExit();
}

void FRAME_login::showPrivacyConsent() {
    privacyUI_ = UIManager::getUI("frame_login_privacy");
    addChild(privacyUI_, kFrontDepth);
    expose("privacy", privacyUI_);
    // Has to run once the row's labels exist, since it measures them.
    packConsentRow(*privacyUI_);
    privacyUI_->blockTouches("bg");
    privacyUI_->button("bt_privacy", [] { HostBridge::call("OpenURL", A_privacy_url); });
    privacyUI_->button("bt_protocol", [] { HostBridge::call("OpenURL", A_protocol_url); });
    privacyUI_->component("bg_gou")->setOpacity(kTickBoxOpacity);

    // The tick is remembered in the user's cookie, so a player who agreed before finds it set; the
    // toggle saves each change.
    privacyComfirmed_ = UserCookie::get("privacyComfirmed").boolean();
    privacyUI_->show("gou", privacyComfirmed_);
    const auto toggle = [this] {
        privacyComfirmed_ = !privacyComfirmed_;
        UserCookie::set("privacyComfirmed", privacyComfirmed_, true);
        privacyUI_->show("gou", privacyComfirmed_);
    };
    // The tap area itself is invisible; what the player sees is "bg_gou" with the tick "gou".
    privacyUI_->tapArea("bt_gou", toggle)->setOpacity(0);
    fadeIn(*privacyUI_, 255);
}

void FRAME_login::showTapPrompt() {
    component("shader")->runAction(action::fadeTo(kSlowFade, kReadyVeilOpacity, Ease::OutSine));
    const auto shine = [this] { Style::makeShining(getComponentByTag("flag_tap2start"), {.interval = kQuickFade}); };
    // The shine starts only when the fade has ended, so the two don't both drive the opacity.
    getComponentByTag("flag_tap2start")
        ->runAction(action::sequence({action::fadeIn(kSlowFade, Ease::OutSine), action::call(shine)}));
}

void FRAME_login::showSafeExit() {
    show("bt_safe");
    const auto safeExit = blockTouches("bt_safe");
    // Enters with isSafe, which offers to leave the unfinished run where a tap on the background
    // would go back to it.
    safeExit->addTap([this] { enterGame(true); });
    fadeIn(*safeExit, kSafeExitOpacity);
}

void FRAME_login::enterGame(bool isSafe) {
    // A second tap while the first is still being answered is ignored, as both ways in pass
    // through here.
    if (std::exchange(isEntering_, true)) return;
    LayerConfig::setPopLocked(kLockTag, false);
    // Takes back the two flags that would keep the screen from being used again; EnterGame::enter
    // has set loginFrameOver by then.
    const auto stay = [this] {
        isEntering_ = false;
        global.loginFrameOver = false;
    };
    EnterGame::enter(isSafe, safeFunc(stay));
}
