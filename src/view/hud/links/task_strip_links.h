#pragma once

#include <cstdint>

/// The screens that the task strip's buttons open, and their red dots.
namespace TaskStripLinks {

void openCampaign();
void openActv(int activityID);
void openMygift();
void openWelfare();
void openNewgift(int season);
void openFirstAchieve();
void openBp();
void openBack(std::int64_t backID);
int countCampaignRedot();
int countActvRedot();
int countBpRedot();

}
