#pragma once

#include "ui/ui_base.h"
#include "world/map/map_point.h"

class Npc;

/// The screen of a chance event, beside which the view closes in on its object.
class ChancePopUp : public UI_base {
public:
    ChancePopUp(std::string layout, Ref<Npc> object)
        : UI_base(std::move(layout), BIG_TYPE::POP), npc(std::move(object)) {}

    struct Camera {
        engine::Vec2 mapOffset;
        /// From the object's centre.
        MapPoint focusOffset;
        double frames = 10;
    };
    void present(const Camera& camera);

protected:
    const Ref<Npc> npc;
};
