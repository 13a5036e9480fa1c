#include "view/card/frame_card.h"

#include "base/not_built.h"

void FRAME_card::openPreview(const Ref<const proto::cardInfo>&) {
    NOT_BUILT("FRAME_card::openPreview");
}
