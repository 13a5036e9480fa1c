#include "model/world/info_world.h"

#include "base/not_built.h"

namespace InfoWorld {

void query(OnSuccess, OnError onFailure) {
    NOT_BUILT("InfoWorld::query");
    onFailure("not_built");
}

int getAbyssArea() {
    NOT_BUILT("InfoWorld::getAbyssArea");
    return 0;
}

}
