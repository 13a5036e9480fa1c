#include "view/hud/links/resource_strip_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"
#include "view/mail/frame_mail.h"
#include "view/settings/pop_setup.h"

namespace ResourceStripLinks {

void openSetup() {
    POP_setup::open();
}

void openMail() {
    FRAME_mail::open();
}

void openDiamondShop() {
    NOT_BUILT("FRAME_rmb_shop::open");
    sayNotOpen();
}

}
