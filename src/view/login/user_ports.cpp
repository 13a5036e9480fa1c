/*
 * Carries out the user model's requests by passing them on to the login views and the player.
 */
#include "model/user/ports.h"
#include "view/login/frame_login_wait.h"
#include "view/login/login_notices.h"
#include "view/login/pop_conn.h"
#include "world/unit/player.h"

namespace InfoUser::ports {

void openLoginQueue(const std::string& waitKey, double waitTime, Callback<void(const Value&)> onAdmitted,
                    Callback<void()> onReset) {
    FRAME_login_wait::open(waitKey, waitTime, std::move(onAdmitted), std::move(onReset));
}

void openRegisterClosed() {
    FRAME_register_closed::open();
}

void refreshPlayerTitle() {
    // Without a living player this does nothing.
    if (const auto player = Player::current.lock()) player->refreshTitle();
}

// While this is set, `POP_conn::onState` returns at once, so a deliberate disconnect brings up no
// overlay.
void setInLogout(bool inLogout) {
    POP_conn::inLogout = inLogout;
}

}
