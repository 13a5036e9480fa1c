/*
 * Opens a shop panel beside an NPC and gives it the large-cell list as its grid.
 */
#include "view/shop/frame_single_shop.h"

void FRAME_single_shop::open(ShopProvider& shop, const Ref<ClipOnMap>& npc) {
    make<FRAME_single_shop>(shop)->openBeside(npc);
}

Ref<LIST_big_shop> FRAME_single_shop::createGrid() {
    return createListOnFlag<LIST_single_shop>("flag_list", shop_);
}
