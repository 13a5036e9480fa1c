/*
 * Forwards the resource strip's taps to the settings, the mail and the diamond shop.
 */
#include "view/hud/links/resource_strip_links.h"

#include "view/mail/frame_mail.h"
#include "view/pay/frame_rmb_shop.h"
#include "view/settings/pop_setup.h"

namespace ResourceStripLinks {

void openSetup() {
    POP_setup::open();
}

void openMail() {
    FRAME_mail::open();
}

void openDiamondShop() {
    FRAME_rmb_shop::open();
}

}
