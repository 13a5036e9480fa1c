/*
 * Makes a union's flag for the title of a unit, without a frame and with the union's own icon.
 */
#include "view/common/union_flag.h"
#include "world/unit/hero.h"
#include "world/unit/ports.h"

Ref<engine::Node> units::ports::makeUnionFlag(const engine::Rect& box, const TitleUnion& guild) {
    const auto flag = make<UnionFlag>(box);
    flag->setNoFrame(true);
    flag->setFlag(guild.union_icon);
    return flag;
}
