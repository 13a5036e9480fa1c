#include "view/sigil/frame_sigil_detail.h"

#include "base/not_built.h"
#include "runtime/localization.h"
#include "ui/alert.h"

void FRAME_sigil_detail::open(const Ref<const proto::sigilInfo>&, OPEN_TYPE, Actions) {
    NOT_BUILT("FRAME_sigil_detail::open");
    Alert::open(getSrcText("功能尚未开放"));
}
