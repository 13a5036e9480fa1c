#include "view/card/frame_card.h"

#include "base/not_built.h"
#include "ui/not_open.h"

void FRAME_card::open(const Ref<const proto::cardInfo>&, OPEN_TYPE, Actions) {
    NOT_BUILT("FRAME_card::open");
    sayNotOpen();
}

void FRAME_card::openPreview(const Ref<const proto::cardInfo>&, OPEN_TYPE) {
    NOT_BUILT("FRAME_card::openPreview");
    sayNotOpen();
}
