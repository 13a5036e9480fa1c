#include "model/kanban/info_kanban.h"

#include "base/not_built.h"

namespace InfoKanban {

int countRedot() {
    NOT_BUILT("InfoKanban::countRedot");
    return 0;
}

}
