#include "standin/building.h"

#include "base/not_built.h"

namespace standin {

int buildingLevel(Account&, int) {
    NOT_BUILT("standin::buildingLevel");
    return 1;
}

Row buildingRow(Account&, int) {
    NOT_BUILT("standin::buildingRow");
    return {};
}

Row buildingPlugIn(Account&, int, int) {
    NOT_BUILT("standin::buildingPlugIn");
    return {};
}

}
