#include "model/chapter/info_chapter.h"

#include "base/not_built.h"

namespace InfoChapter {

int getID() {
    NOT_BUILT("InfoChapter::getID");
    return 1;
}

std::string getCampMap() {
    NOT_BUILT("InfoChapter::getCampMap");
    return "camp";
}

std::string getCampName() {
    NOT_BUILT("InfoChapter::getCampName");
    return {};
}

bool checkCampMap(const std::string& mapName) {
    NOT_BUILT("InfoChapter::checkCampMap");
    return mapName == getCampMap();
}

}
