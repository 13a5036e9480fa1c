#include "model/actv/info_actv_record.h"

#include "base/not_built.h"

namespace InfoActvRecord {

void trySign() {
    NOT_BUILT("InfoActvRecord::trySign");
}

}
