#pragma once

#include "base/callback.h"

#include <string>

// The publisher's switches. They come into force with the application object: the hot update does not see them.

/// The login screen asks for the player's consent when both links are set.
inline std::string A_privacy_url;
inline std::string A_protocol_url;
/// The settings offer to delete the account.
inline bool A_zhuxiao = false;
/// Takes the place of the usual prompt when the servers refuse this build.
inline Callback<void()> A_reinstall;
/// The notice before the login depends on the channel.
inline bool A_notice_channel = false;
/// The age-rating line that names the rights holder, the publisher and the operator, and the filing line, in markup.
inline std::string A_cadpa_5;
inline std::string A_cadpa_icp;
inline bool A_is_publisher = false;
/// A channel login that the centre server does not answer is started again.
inline bool A_sdk_retry = false;
/// The login screen shows the Korean rating mark.
inline bool A_korea = false;
