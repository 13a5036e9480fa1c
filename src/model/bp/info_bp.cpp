#include "model/bp/info_bp.h"

#include "base/not_built.h"

namespace InfoBp {

std::optional<int> getCurrent() {
    NOT_BUILT("InfoBp::getCurrent");
    return std::nullopt;
}

}
