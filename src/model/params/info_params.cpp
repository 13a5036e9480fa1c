#include "model/params/info_params.h"

#include "base/not_built.h"

namespace InfoParams {

std::int64_t getValue(std::string_view) {
    NOT_BUILT("InfoParams::getValue");
    return 0;
}

}
