#include "base/not_built.h"
#include "ui/ports.h"

void ui::ports::addAbyssHint(engine::Node&, int) {
    NOT_BUILT("AbyssHint::open");
}
