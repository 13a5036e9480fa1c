#include "model/home/info_delay_item.h"

#include "base/not_built.h"

namespace InfoDelayItem {

int countReady(const std::vector<int>&) {
    NOT_BUILT("InfoDelayItem::countReady");
    return 0;
}

}
