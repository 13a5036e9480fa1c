#include "model/dungeon/info_dungeon.h"

#include "base/not_built.h"

namespace InfoDungeon {

bool inDungeon() {
    NOT_BUILT("InfoDungeon::inDungeon");
    return false;
}

Stage getStage() {
    NOT_BUILT("InfoDungeon::getStage");
    return {};
}

bool isFixedTeam() {
    NOT_BUILT("InfoDungeon::isFixedTeam");
    return false;
}

Title getTitle(int, const TextId&, int, std::int64_t) {
    NOT_BUILT("InfoDungeon::getTitle");
    return {};
}

std::int64_t getMapSeed() {
    NOT_BUILT("InfoDungeon::getMapSeed");
    return 0;
}

int getAbyssMaxLevel() {
    NOT_BUILT("InfoDungeon::getAbyssMaxLevel");
    return 0;
}

Interrupted checkRecover() {
    NOT_BUILT("InfoDungeon::checkRecover");
    return {};
}

void enterCamp() {
    NOT_BUILT("InfoDungeon::enterCamp");
}

void retry(std::optional<OnlineData>) {
    NOT_BUILT("InfoDungeon::retry");
}

}
