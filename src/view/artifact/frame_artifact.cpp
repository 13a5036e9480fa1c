#include "view/artifact/frame_artifact.h"

#include "base/not_built.h"
#include "runtime/localization.h"
#include "ui/alert.h"

void FRAME_artifact::open(const Ref<const proto::artifactInfo>&, OPEN_TYPE, Actions) {
    NOT_BUILT("FRAME_artifact::open");
    Alert::open(getSrcText("功能尚未开放"));
}

void FRAME_artifact::openPreview(const Ref<const proto::artifactInfo>&, OPEN_TYPE) {
    NOT_BUILT("FRAME_artifact::openPreview");
    Alert::open(getSrcText("功能尚未开放"));
}
