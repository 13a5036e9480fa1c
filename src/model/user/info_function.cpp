#include "model/user/info_function.h"

#include "base/not_built.h"

namespace InfoFunction {

Row checkFuncOpen(int) {
    NOT_BUILT("InfoFunction::checkFuncOpen");
    return {};
}

}
