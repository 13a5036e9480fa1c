#pragma once

/// The chat.
namespace OnlineChat {

void clearOnlineStat();
void refreshOnlineSetup();
void tryReconnect();

}
