#include "view/artifact/frame_artifact.h"

#include "base/not_built.h"
#include "ui/not_open.h"

void FRAME_artifact::open(const Ref<const proto::artifactInfo>&, OPEN_TYPE, Actions) {
    NOT_BUILT("FRAME_artifact::open");
    sayNotOpen();
}

void FRAME_artifact::openPreview(const Ref<const proto::artifactInfo>&, OPEN_TYPE) {
    NOT_BUILT("FRAME_artifact::openPreview");
    sayNotOpen();
}
