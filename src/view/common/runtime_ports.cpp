#include "base/not_built.h"
#include "runtime/ports.h"

void runtime::ports::openItemDetail(int) {
    NOT_BUILT("FRAME_item_detail::open");
}
