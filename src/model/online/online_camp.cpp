#include "model/online/online_camp.h"

#include "base/not_built.h"

namespace OnlineCamp {

bool isOnlineStage() {
    NOT_BUILT("OnlineCamp::isOnlineStage");
    return false;
}

void recover(OnSuccess, OnError onFailure) {
    NOT_BUILT("OnlineCamp::recover");
    onFailure("not_built");
}

}
