#include "model/arena/info_arena.h"

#include "base/not_built.h"

namespace InfoArena {

int getPoints() {
    NOT_BUILT("InfoArena::getPoints");
    return 0;
}

int getArea() {
    NOT_BUILT("InfoArena::getArea");
    return 0;
}

Row getDivision(int, int) {
    NOT_BUILT("InfoArena::getDivision");
    return {};
}

bool isArenaFrame(int) {
    NOT_BUILT("InfoArena::isArenaFrame");
    return false;
}

void replayAdd() {
    NOT_BUILT("InfoArena::replayAdd");
}

int countRedot() {
    NOT_BUILT("InfoArena::countRedot");
    return 0;
}

bool isActived() {
    NOT_BUILT("InfoArena::isActived");
    return false;
}

int getMyArea() {
    NOT_BUILT("InfoArena::getMyArea");
    return 0;
}

int replayCount() {
    NOT_BUILT("InfoArena::replayCount");
    return 0;
}

void replayClear() {
    NOT_BUILT("InfoArena::replayClear");
}

void battleOverCheck() {
    NOT_BUILT("InfoArena::battleOverCheck");
}

void checkSeason() {
    NOT_BUILT("InfoArena::checkSeason");
}

}
