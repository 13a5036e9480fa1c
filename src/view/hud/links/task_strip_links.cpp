/*
 * Opens the task strip's screens and fetches the counts for its red dots from the same screen
 * classes, so the strip includes none of them.
 */
#include "view/hud/links/task_strip_links.h"

#include "view/achieve/frame_first_achieve.h"
#include "view/actv/frame_actv.h"
#include "view/actv/frame_campaign.h"
#include "view/back/frame_back.h"
#include "view/bp/frame_bp.h"
#include "view/pay/frame_mygift.h"
#include "view/pay/frame_newgift.h"
#include "view/pay/frame_welfare.h"

namespace TaskStripLinks {

void openCampaign() {
    FRAME_campaign::open();
}

void openActv(int activityID) {
    FRAME_actv::open(activityID);
}

void openMygift() {
    FRAME_mygift_all::open();
}

void openWelfare() {
    FRAME_welfare::open();
}

// There is no close callback, and the flag is false where the camp's daily offers pass true.
void openNewgift(int season) {
    FRAME_newgift::open({}, false, season);
}

void openFirstAchieve() {
    FRAME_first_achieve::open();
}

void openBp() {
    FRAME_bp::open();
}

// The strip knows only the id, and the event is looked up at the moment of opening.
void openBack(std::int64_t backID) {
    FRAME_back::open(InfoBack::getEvent(backID));
}

int countCampaignRedot() {
    return FRAME_campaign::countRedot();
}

int countActvRedot() {
    return FRAME_actv::countRedot();
}

int countBpRedot() {
    return FRAME_bp::countRedot();
}

}
