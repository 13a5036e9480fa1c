#pragma once

#include "ui/ui_base.h"

class Tile;

/// The rest at a campfire, and the small screen that ends it. There is one at a time.
class FRAME_fire final : public UI_base {
public:
    /// The party sits down around the tile. The item is used from that slot of the bag when the rest ends.
    static void start(const Ref<Tile>& tile, int itemID, std::optional<int> bag_index);
    static void stop();
    /// Until it is shown, it only takes every touch.
    static Ref<FRAME_fire> open();

    FRAME_fire() : UI_base("frame_fire", BIG_TYPE::BOTTOM) {}

    void show();
    void close() { removeFromParent(); }

private:
    void initUI() override;
    void cancel();
};
