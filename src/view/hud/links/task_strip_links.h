#pragma once

/// The screens that the task strip's buttons open, and their red dots.
namespace TaskStripLinks {

void openCampaign();
void openActv(int activityID);
void openMygift();
void openWelfare();
void openNewgift(int season);
void openFirstAchieve();
void openBp();
void openBack(int entry);
int countCampaignRedot();
int countActvRedot();
int countBpRedot();

}
