/*
 * Opens the item detail frame for a bare item id, passing a count of one.
 */
#include "runtime/ports.h"
#include "view/item/frame_item_detail.h"

void runtime::ports::openItemDetail(int baseId) {
    FRAME_item_detail::open({baseId, 1});
}
