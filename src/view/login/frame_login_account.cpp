// The account pop-up, its variant for load tests, and the registration.

#include "base/md5.h"
#include "engine/credentials.h"
#include "engine/edit_box.h"
#include "net/err_code.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/login/frame_login.h"

namespace {

// Shows the account forms, checks what was typed, and hands the name and the password's MD5 digest
// to InfoUser with callbacks that close the pop-ups on success or bring the form back on failure.
// The forms live in accountUI_ and registerUI_, and opening either one closes the other first.
// While a request runs its form is hidden rather than removed, so the typed text is still there
// for another attempt.
constexpr int kPopUpDepth = 100;
constexpr const char* kWrongPassword = "login_fail_password";

std::string typed(const UILayout& popUp, const std::string& tag) {
    return popUp.getEditBoxByTag(tag)->getText();
}

/// Developers type no password.
void addPasswordBox(UILayout& popUp, const std::string& name) {
    const auto box = popUp.createEditBoxOnComponent("eb_" + name);
    box->setPassword(true);
    if (!DEV_MODE) return;
    // Hidden, not left out: the submit methods still read the box by its tag.
    box->setVisible(false);
    popUp.createLabelOnFlag("flag_" + name, "");
}

/// If not, a toast has said what is missing.
bool checkFilledIn(const std::string& username, const std::string& password) {
    const bool lacksPassword = password.empty() && !DEV_MODE;
    // With both fields empty a single toast names both. In DEV_MODE lacksPassword stays false, so
    // only an empty name is refused.
    if (username.empty()) {
        Alert::open(lacksPassword ? getSrcText("请输入用户名和密码") : getSrcText("请输入用户名"));
    } else if (lacksPassword) {
        Alert::open(getSrcText("请输入密码"));
    }
    return !username.empty() && !lacksPassword;
}

}

Ref<UILayout> FRAME_login::addPopUp(const std::string& name) {
    const auto popUp = UIManager::getUI(name);
    addChild(popUp, kPopUpDepth);
    expose(name, popUp);
    popUp->blockTouches("bg");
    return popUp;
}

void FRAME_login::closePopUps() {
    // The member is emptied before its node is removed, so nothing that runs during the removal
    // can find a pop-up on its way out.
    if (accountUI_) std::exchange(accountUI_, {})->removeFromParent();
    if (registerUI_) std::exchange(registerUI_, {})->removeFromParent();
    if (reloginUI_) std::exchange(reloginUI_, {})->removeFromParent();
}

// The channel login calls this too and has no account form, hence the null check.
void FRAME_login::onTryLogin() {
    if (accountUI_) accountUI_->setVisible(false);
    openProgress();
    setProgress(0, getSrcText("登录账号"));
}

// ---- The account

void FRAME_login::popLogin() {
    // addPopUp's result overwrites accountUI_; without closing first, the old form would stay on
    // the screen with no member left to remove it by.
    closePopUps();
    accountUI_ = addPopUp(CONFIG.isBench ? "pop_login_bench" : "pop_login");
    const auto nameBox = accountUI_->createEditBoxOnComponent("eb_username");
    if (DEV_MODE) nameBox->setText(InfoUser::getSavedUsername().value_or(""));
    addPasswordBox(*accountUI_, "password");
    accountUI_->button("login_pb", [this] { submitLogin(); });
    accountUI_->button("goregister_pb", [this] { popRegister(); });
    if (CONFIG.isBench) addTestLogin();
}

// At most one of the two forms exists, so one failure callback serves both the login and the
// registration.
void FRAME_login::showPopLogin() {
    if (accountUI_) accountUI_->setVisible(true);
    if (registerUI_) registerUI_->setVisible(true);
}

void FRAME_login::submitLogin() {
    const std::string username = typed(*accountUI_, "eb_username");
    const std::string password = typed(*accountUI_, "eb_password");
    if (!checkFilledIn(username, password)) return;

    // The callbacks keep the name and digest that were tried, so a registration offered later uses
    // those even if the boxes have been edited since.
    const std::string digest = Md5::hex(password);
    const auto onFailure = [=, this](const std::string& err) {
        showPopLogin();
        if (err != kWrongPassword) return;
        if (DEV_MODE) return offerRegistration(username, digest);
        // The game connection has shown it already, but the HTTP service leaves this refusal to the screen.
        if (CONFIG.dafu) Alert::open(ErrCode::getMsg(kWrongPassword));
    };
    onTryLogin();
    // After a kick the request goes out only once the line is open again, so the progress is put
    // up before it and covers that wait as well.
    logInOnOpenLine([=, this] {
        InfoUser::login(username, digest, callbacks(onFailure), safeFunc([this] { retryLoginCancel(); }));
    });
    loginStarted_ = true;
}

// Runs with the account form back on the screen. Confirming hides it again, and a failed
// registration shows it once more.
void FRAME_login::offerRegistration(const std::string& username, const std::string& digest) {
    const auto enrol = [=, this] {
        accountUI_->setVisible(false);
        openProgress();
        InfoUser::registerAccount(username, digest, callbacks([this] { showPopLogin(); }));
    };
    POP_notice::open(getSrcText("账号不存在，是否直接注册新账号？"), {.confirmFunc = safeFunc(enrol)});
}

// ---- The load test's login, by a gate's token

void FRAME_login::addTestLogin() {
    accountUI_->createEditBoxOnComponent("eb_gate")->setText(Cookie::get("bench_gate").text());
    const auto tokenBox = accountUI_->createEditBoxOnComponent("eb_token");
    tokenBox->setPassword(true);
    tokenBox->setText(engine::credentials::get("bench_token").value_or(""));
    accountUI_->button("login_pb_token", [this] { submitTestLogin(); });
}

void FRAME_login::submitTestLogin() {
    constexpr const char* kNeedsGate = "请输入逻辑服地址:端口";
    const std::string gate = typed(*accountUI_, "eb_gate");
    const std::string token = typed(*accountUI_, "eb_token");
    if (gate.find(':') == std::string::npos) return Alert::open(kNeedsGate);
    if (token.empty()) return Alert::open("请输入登录token");
    // Text without a colon was refused above; anything else is left to connectToGate, whose
    // refusal shows the same message.
    if (!InfoUser::connectToGate(gate)) return Alert::open(kNeedsGate);

    LoginCallbacks next = callbacks([this] { showPopLogin(); });
    // The capture copies the old onSuccess before the assignment replaces it, so the new callback
    // ends by calling the old one, not itself. Gate and token are stored only here, so a failed
    // attempt leaves the remembered pair alone.
    next.onSuccess = [gate, token, onSuccess = next.onSuccess] {
        Cookie::set("bench_gate", gate, true);
        engine::credentials::set("bench_token", token);
        onSuccess();
    };
    onTryLogin();
    InfoUser::loginGate(token, std::nullopt, next);
    loginStarted_ = true;
}

// ---- The registration

void FRAME_login::popRegister() {
    closePopUps();
    registerUI_ = addPopUp("pop_register");
    registerUI_->createEditBoxOnComponent("eb_username");
    addPasswordBox(*registerUI_, "password");
    addPasswordBox(*registerUI_, "password_confirm");
    registerUI_->button("register_pb", [this] { submitRegistration(); });
    registerUI_->button("gologin_pb", [this] { popLogin(); });
}

void FRAME_login::submitRegistration() {
    const std::string username = typed(*registerUI_, "eb_username");
    const std::string password = typed(*registerUI_, "eb_password");
    if (!checkFilledIn(username, password)) return;
    // In DEV_MODE both password boxes are hidden, so there is nothing to compare.
    if (!DEV_MODE && password != typed(*registerUI_, "eb_password_confirm")) {
        return Alert::open(getSrcText("两次输入的密码不一致"));
    }
    // Hidden by hand, since onTryLogin hides only the account form. A failure shows it again
    // through showPopLogin.
    registerUI_->setVisible(false);
    openProgress();
    InfoUser::registerAccount(username, Md5::hex(password), callbacks([this] { showPopLogin(); }));
}
