#include "model/chat/online_chat.h"

#include "base/not_built.h"

namespace OnlineChat {

void clearOnlineStat() {
    NOT_BUILT("OnlineChat::clearOnlineStat");
}

void refreshOnlineSetup() {
    NOT_BUILT("OnlineChat::refreshOnlineSetup");
}

void tryReconnect() {
    NOT_BUILT("OnlineChat::tryReconnect");
}

}
