#pragma once

#include "view/common/side_panel.h"

class LIST_bag;

/// The player's eggs. One is put into the spot from its detail pop-up, or by dragging it onto the map.
class FRAME_pet_hatch final : public SidePanel {
public:
    static Ref<FRAME_pet_hatch> open(const Ref<ClipOnMap>& npc, int pos);

    explicit FRAME_pet_hatch(int pos) : SidePanel("frame_pet_hatch"), pos_(pos) {}

private:
    void initUI() override;
    void onDrag(int eggID, engine::Vec2 finger, bool isOver);
    void zoomTo(double zoom);
    void put(int eggID);

    const int pos_;
    Ref<LIST_bag> eggs_;
    bool isHovering_ = false;
};
