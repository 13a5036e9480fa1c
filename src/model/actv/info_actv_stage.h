#pragma once

/// The stages of the live activities.
namespace InfoActvStage {

/// Whether its row of "actv_stage" has the type 3.
bool isTimeTrial(int stageID);
bool checkNewRecord(int stageID);
/// The `level_time_mark` of the activity's record.
double getLevelTimeMark(int stageID);

void checkRankingReward();

}
