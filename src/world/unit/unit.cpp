#include "world/unit/unit.h"

#include "base/not_built.h"

void Unit::say(const std::string&, double) {
    NOT_BUILT("Unit::say");
}
