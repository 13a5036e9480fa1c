/*
 * Hands each call on to the banner's own class, so that callers need only plain strings and
 * numbers and none of the banner headers.
 */
#include "view/hud/links/banner_links.h"

#include "view/hud/pop_quest_finish.h"
#include "view/hud/pop_team_score.h"
#include "world/story/pop_mapname.h"

namespace BannerLinks {

void openMapName(const std::string& title, const std::string& subtitle) {
    POP_mapname::open(title, subtitle);
}

void openQuestFinish() {
    POP_quest_finish::open();
}

void openTeamScore(std::int64_t from, std::int64_t to) {
    POP_team_score::open(from, to);
}

}
