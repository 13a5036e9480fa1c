#include "model/gacha/info_gacha.h"

#include "base/not_built.h"

namespace InfoGacha {

int countRedot() {
    NOT_BUILT("InfoGacha::countRedot");
    return 0;
}

std::vector<Row> getList(std::optional<int>) {
    NOT_BUILT("InfoGacha::getList");
    return {};
}

}
