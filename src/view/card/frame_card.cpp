#include "view/card/frame_card.h"

#include "base/not_built.h"
#include "runtime/localization.h"
#include "ui/alert.h"

void FRAME_card::open(const Ref<const proto::cardInfo>&, OPEN_TYPE, Actions) {
    NOT_BUILT("FRAME_card::open");
    Alert::open(getSrcText("功能尚未开放"));
}

void FRAME_card::openPreview(const Ref<const proto::cardInfo>&, OPEN_TYPE) {
    NOT_BUILT("FRAME_card::openPreview");
    Alert::open(getSrcText("功能尚未开放"));
}
