#include "ui/transition.h"

#include "base/not_built.h"

namespace Transition {

void setTitle(const std::string&, const std::string&) {
    NOT_BUILT("Transition::setTitle");
}

void leave(Callback<void()>) {
    NOT_BUILT("Transition::leave");
}

}
