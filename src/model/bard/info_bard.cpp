#include "model/bard/info_bard.h"

#include "base/not_built.h"

namespace InfoBard {

void listen(OnSuccess, OnError onFailure) {
    NOT_BUILT("InfoBard::listen");
    onFailure("not_built");
}

std::optional<std::string> parseLong(const Story&) {
    NOT_BUILT("InfoBard::parseLong");
    return std::nullopt;
}

}
