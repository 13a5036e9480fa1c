#include "world/unit/unit.h"

#include "base/not_built.h"

void Unit::say(const std::string&, double) {
    NOT_BUILT("Unit::say");
}

void Unit::setFocusUnit(const Ref<ClipOnMap>& unit, bool noDraw) {
    focusUnit = unit;
    if (unit && !noDraw) unit->draw();
}

void Unit::setActive(bool) {
    NOT_BUILT("Unit::setActive");
}

void Unit::faceTo(MapPoint) {
    NOT_BUILT("Unit::faceTo");
}
