/*
 * Passes the network layer's calls straight to InfoUser, keeping no state.
 */
#include "model/user/login_flow.h"
#include "net/ports.h"

namespace net::ports {

bool isKick() {
    return InfoUser::isKick;
}

void afterLogin() {
    InfoUser::afterLogin();
}

void report(int code) {
    InfoUser::report(code);
}

}
