#include "base/not_built.h"
#include "model/building/ports.h"

void building::ports::openPlugInChange(int, int, int) {
    NOT_BUILT("FRAME_plus_push::open");
}
