#pragma once

#include "model/user/login_flow.h"
#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

#include <map>

/// The title screen: the notice, the login in whichever mode is configured, its progress, and the tap that enters the
/// game. Its sources go by topic: the channel login, the servers of world mode, and the account pop-ups.
class FRAME_login : public UI_base {
public:
    /// The screen, from its creation until it is ready to start.
    static inline Weak<FRAME_login> loginUI;
    /// A developer's login result, which takes the place of the host's. Null for none.
    static inline Value testSdkInfo;
    /// Forgets that the notice was asked for and shown, as a restart does: the next title screen asks again.
    static void forgetNotice();

    /// With `isResetScene` a player who is logged in only has the models loaded again.
    explicit FRAME_login(bool isResetScene = false) : UI_base("frame_login"), isResetScene_(isResetScene) {}

    /// The connection is back, and the login had been started: repeats it.
    void onReconnect();
    /// Repeats the last login, or else asks for the account.
    void autoLogin();

private:
    using LoginCallbacks = InfoUser::LoginCallbacks;
    using OnSelect = Callback<void()>;

    /// Whose servers are asked for.
    struct ListRequest {
        std::string qudao_user_id;
        std::string qudao_code;
        bool is_qudao = false;
    };

    /// `function` as a callback that may run any number of times, but not once the screen has gone.
    template <class Function>
    auto whileOpen(Function function) {
        return [self = weakOf(this), function](const auto&... args)
            requires std::invocable<const Function&, decltype(args)...>
        {
            if (self && !self->isCleanedUp()) function(args...);
        };
    }

    // ---- frame_login.cpp

    void init() override;
    void initUI() override;
    void showLogo();
    void showAgeRating();
    void moveUp(const std::string& tag, double distance);

    void openNotice(Callback<void()> onComplete, const std::string& channel = "0");
    void startLogin();
    /// Success closes the pop-ups and makes the screen ready; a failure hides the progress and calls `onFailure`.
    LoginCallbacks callbacks(OnError onFailure);
    void offerRelogin(const std::string& msg, Callback<void()> again);

    void closeTap2start();
    void openProgress();
    void closeProgress();
    void setProgress(double percent, const std::optional<std::string>& msg = {});

    /// A kick closes the line and nothing opens it by itself; the kicked player's own login does, and goes once the
    /// line is open again. Any other login goes at once.
    void logInOnOpenLine(Callback<void()> logIn);
    void readyToStart();
    void showPrivacyConsent();
    void showTapPrompt();
    void showSafeExit();
    void enterGame(bool isSafe);

    // ---- frame_login_channel.cpp

    void startSdkLogin();
    void askPrivacyFirst();
    void openSDKLogin();
    void askHostForLogin();
    void waitForTapAfterKick();
    void onSdkAnswer(const Value& answer);
    void doSdkLogin(const Value& result);
    void loginWithChannel(const Value& result);
    void afterLoginChannel(const Value& channelType);
    void retryLogin();
    void retryLoginCancel();

    // ---- frame_login_servers.cpp

    void requestServerList(const ListRequest& request, const OnSelect& onSelect);
    void onServerList(const proto::serverList& reply, const OnSelect& onSelect);
    void selectServer(const proto::serverEntry& server, const OnSelect& onSelect);
    void openServerList(const OnSelect& onSelect, bool isChange = false);
    void openServerMini(const OnSelect& onSelect);
    void refreshServerMini();

    // ---- frame_login_account.cpp

    Ref<UILayout> addPopUp(const std::string& name);
    void popLogin();
    void showPopLogin();
    void submitLogin();
    void offerRegistration(const std::string& username, const std::string& digest);
    void addTestLogin();
    void submitTestLogin();
    void popRegister();
    void submitRegistration();
    void closePopUps();
    void onTryLogin();

    const bool isResetScene_;
    bool loginStarted_ = false;
    bool privacyOn_ = false;
    bool privacyComfirmed_ = false;
    /// A tap has asked to enter the game, and has been neither refused nor cancelled.
    bool isEntering_ = false;
    TimeoutId retryLoginTimer_{};
    /// The servers that are open already.
    std::vector<proto::serverEntry> serverList_;
    std::optional<proto::serverEntry> currentServer_;

    Ref<UILayout> serverMiniUI_;
    Ref<UILayout> accountUI_;
    Ref<UILayout> registerUI_;
    Ref<UILayout> privacyUI_;
    Ref<engine::Node> reloginUI_;
};
