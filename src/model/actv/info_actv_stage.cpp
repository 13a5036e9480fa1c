#include "model/actv/info_actv_stage.h"

#include "base/not_built.h"

namespace InfoActvStage {

bool isTimeTrial(int) {
    NOT_BUILT("InfoActvStage::isTimeTrial");
    return false;
}

bool checkNewRecord(int) {
    NOT_BUILT("InfoActvStage::checkNewRecord");
    return false;
}

double getLevelTimeMark(int) {
    NOT_BUILT("InfoActvStage::getLevelTimeMark");
    return 0;
}

void checkRankingReward() {
    NOT_BUILT("InfoActvStage::checkRankingReward");
}

}
