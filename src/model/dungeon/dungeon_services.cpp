#include "model/dungeon/dungeon_services.h"

#include "base/not_built.h"

namespace InfoDungeon {

std::optional<int> getRelicID(int, int) {
    NOT_BUILT("InfoDungeon::getRelicID");
    return {};
}

std::optional<proto::relicInfo> getFinalRelic(int) {
    NOT_BUILT("InfoDungeon::getFinalRelic");
    return {};
}

void getRelicInfo(int, int, Callback<void(const proto::eventLoot&)>, OnError onFailure) {
    NOT_BUILT("InfoDungeon::getRelicInfo");
    onFailure("not_built");
}

void getRelic(int, int, const std::optional<std::vector<proto::bagInfo>>&, Callback<void(const RelicTaken&)>,
              OnError onFailure) {
    NOT_BUILT("InfoDungeon::getRelic");
    onFailure("not_built");
}

void getHeroTemp(int, OnCompletion, OnError onFailure) {
    NOT_BUILT("InfoDungeon::getHeroTemp");
    onFailure("not_built");
}

}
