#include "model/home/info_delay_item.h"

#include "base/not_built.h"

namespace InfoDelayItem {

int countReady(const std::vector<int>&) {
    NOT_BUILT("InfoDelayItem::countReady");
    return 0;
}

double getBestProgress(const std::vector<int>&) {
    NOT_BUILT("InfoDelayItem::getBestProgress");
    return 0;
}

}
