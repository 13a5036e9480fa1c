#pragma once

#include "runtime/event_name.h"
#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

/// The overlay for a lost connection. It reconnects, the first time by itself, and then restores the game in place: a
/// silent login, the models, and the run that was under way.
class POP_conn : public UI_base {
public:
    /// The line is back.
    static constexpr EventName kReconnected{"reconn_succ"};

    /// Set by those who close the connection themselves, for as long as no overlay must show.
    static inline bool inLogout = false;

    /// A start call, which forgets the tries and the logout of an earlier start.
    static void listen();
    /// The player has played on, so the next loss gets an attempt of its own again.
    static void clearCount();
    /// A silent login has failed: drops the queued requests and goes to the login screen.
    static void onLoginFailure();

    POP_conn() : UI_base("pop_conn") {}

private:
    static void onState(const std::string& state);
    /// Over the running scene.
    static Ref<POP_conn> open();

    void initUI() override;
    void showStatus(const std::string& text);
    void showConnecting();
    void showButton();
    void askForReconnect();
    void restore();
    void checkRun(int triesLeft);
    void recoverRun(int triesLeft);
    void close();

    TimeoutId manualTimer_{};
};
