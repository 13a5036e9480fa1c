#pragma once

#include "view/shop/frame_big_shop.h"

/// Large cells a little higher than those of the big shops.
class LIST_single_shop final : public LIST_big_shop {
public:
    LIST_single_shop(const engine::Rect& box, const ShopProvider& shop, int cols = kColumns)
        : LIST_big_shop(box, shop, {.cell = "cell_single_shop", .extent = 180, .cols = cols, .bottomSpace = 2}) {}
};

/// A shop of large cells whose goods never expire, so without a countdown: the sigil and artifact shops.
class FRAME_single_shop final : public BigShopPanel {
public:
    static void open(ShopProvider& shop, const Ref<ClipOnMap>& npc);

    explicit FRAME_single_shop(ShopProvider& shop) : BigShopPanel("frame_single_shop", shop) {}

private:
    Ref<LIST_big_shop> createGrid() override;
};
