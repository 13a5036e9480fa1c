#include "model/quest/info_quest.h"

#include "base/not_built.h"

namespace InfoQuest {

bool canAccept(int) {
    NOT_BUILT("InfoQuest::canAccept");
    return false;
}

void accept(int, OnSuccess, OnError onFailure) {
    NOT_BUILT("InfoQuest::accept");
    onFailure("not_built");
}

}
