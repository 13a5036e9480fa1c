#include "model/likes/info_likes.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace InfoLikes {

int countRedot() {
    NOT_BUILT("InfoLikes::countRedot");
    return 0;
}

Daily likesDaily() {
    NOT_BUILT("InfoLikes::likesDaily");
    return {};
}

void dailyReward(Callback<void(const std::vector<proto::serverReward>&)>) {
    NOT_BUILT("InfoLikes::dailyReward");
    sayNotOpen();
}

int countLikesOffline() {
    NOT_BUILT("InfoLikes::countLikesOffline");
    return 0;
}

void harvest(Callback<void(const Value& data)>, Callback<void()> onFailure) {
    NOT_BUILT("InfoLikes::harvest");
    onFailure();
}

}
