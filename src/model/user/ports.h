#pragma once

#include "base/callback.h"
#include "base/value.h"

/// What the player's model asks of the screens.
namespace InfoUser::ports {

/// `waitTime` is in milliseconds. `onAdmitted` gets the centre server's answer to the login.
void openLoginQueue(const std::string& waitKey, double waitTime, Callback<void(const Value&)> onAdmitted,
                    Callback<void()> onReset);
void openRegisterClosed();
/// While it is set, a closed connection shows no overlay.
void setInLogout(bool inLogout);
/// Redraws the name plate over the player, if there is one on the map.
void refreshPlayerTitle();

}
