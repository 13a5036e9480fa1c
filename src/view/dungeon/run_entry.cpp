/*
 * Gives start buttons a check of the team's size and the request that leads into the run.
 */
#include "view/dungeon/run_entry.h"

#include "model/hero/info_hero.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "view/dungeon/dungeon_scene.h"

namespace RunEntry {

bool checkFullTeam() {
    if (InfoHero::countTeam() >= GameConfig::hero_team_num) return true;
    Alert::open(StringUtil::replace(getSrcText("队伍不满{1}人"), GameConfig::hero_team_num));
    return false;
}

void enter(int type, const InfoDungeon::EnterInfo& info) {
    // The scene changes in the callback, not when the request is made.
    InfoDungeon::enter(type, info, [] { DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW); });
}

}
