/*
 * Hands the map's skill test calls to NOT_BUILT, and answers false when asked whether the test is
 * open.
 */
#include "base/not_built.h"
#include "world/map/ports.h"

namespace ports {

bool isSkillTestOpen() {
    NOT_BUILT("POP_skill_test::isOpen");
    return false;
}

void openSkillTest(const Ref<MapEvent>&, Callback<void()>) {
    NOT_BUILT("POP_skill_test::open");
}

void closeSkillTest() {
    NOT_BUILT("POP_skill_test::close");
}

void setSkillTestUnits(const SkillTestUnits&) {
    NOT_BUILT("POP_skill_test::setUnits");
}

}
