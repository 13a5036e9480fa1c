#include "view/hud/links/resource_strip_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"
#include "view/settings/pop_setup.h"

namespace ResourceStripLinks {

void openSetup() {
    POP_setup::open();
}

void openMail() {
    NOT_BUILT("FRAME_mail::open");
    sayNotOpen();
}

void openDiamondShop() {
    NOT_BUILT("FRAME_rmb_shop::open");
    sayNotOpen();
}

}
