#include "model/chat/online_chat.h"

#include "base/not_built.h"
#include "runtime/cookie.h"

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

std::vector<Message> getStack() {
    NOT_BUILT("OnlineChat::getStack");
    return {};
}

bool isOnlineChat() {
    return Cookie::get("isOnlineChat").integer(1) == 1;
}

void exit() {
    NOT_BUILT("OnlineChat::exit");
}

}
