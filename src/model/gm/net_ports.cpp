#include "net/ports.h"

#include "base/not_built.h"

void net::ports::sendError(const std::string&, const std::string&) {
    NOT_BUILT("InfoGM::sendError");
}
