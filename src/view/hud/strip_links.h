#pragma once

#include "model/bard/info_bard.h"
#include "view/hud/hud_links.h"

/// The screens that the HUD's strips lead to.
namespace HudLinks {

/// The screen of that hero or pet, or with a fixed team its detail view.
void openPartyMember(const rewardInfo& member);
void openChat(const Action& onClose);
void openSetup();
void openMail();
void openDiamondShop();
void openCampaign();
void openActv(int activityID);
void openMygift();
void openWelfare();
void openNewgift(int season);
void openFirstAchieve();
void openBp();
void openBack(int entry);
void openBardDetail(const std::string& text, const std::optional<InfoBard::Story>& record);
void openAttrDebug();

int countCampaignRedot();
int countActvRedot();
int countBpRedot();

}
