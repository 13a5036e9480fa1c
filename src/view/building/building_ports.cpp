/*
 * Forwards the model's call about a changed plug-in to the pop-up that announces it.
 */
#include "model/building/ports.h"
#include "view/building/frame_plus_push.h"

void building::ports::openPlugInChange(int tag, int itemID, int preItemID) {
    FRAME_plus_push::open(tag, itemID, preItemID);
}
