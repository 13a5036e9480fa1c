#include "net/ports.h"

#include "base/not_built.h"

namespace net::ports {

bool isKick() {
    NOT_BUILT("InfoUser::isKick");
    return false;
}

void afterLogin() {
    NOT_BUILT("InfoUser::afterLogin");
}

void report(int) {
    NOT_BUILT("InfoUser::report");
}

}
