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

void addTowerRoom(std::int64_t, std::int64_t, OnSuccess, OnError onFailure) {
    NOT_BUILT("OnlineChat::addTowerRoom");
    onFailure("not_built");
}

bool isOnlineChat() {
    return Cookie::get("isOnlineChat").integer(1) == 1;
}

void exit() {
    NOT_BUILT("OnlineChat::exit");
}

}
