#include "base/not_built.h"
#include "model/user/ports.h"

namespace InfoUser::ports {

void openLoginQueue(const std::string&, double, Callback<void(const Value&)>, Callback<void()>) {
    NOT_BUILT("FRAME_login_wait::open");
}

void openRegisterClosed() {
    NOT_BUILT("FRAME_register_closed::open");
}

void setInLogout(bool) {
    NOT_BUILT("POP_conn::inLogout");
}

}
