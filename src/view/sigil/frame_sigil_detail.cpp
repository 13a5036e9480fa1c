#include "view/sigil/frame_sigil_detail.h"

#include "base/not_built.h"
#include "ui/not_open.h"

void FRAME_sigil_detail::open(const Ref<const proto::sigilInfo>&, OPEN_TYPE, Actions) {
    NOT_BUILT("FRAME_sigil_detail::open");
    sayNotOpen();
}
