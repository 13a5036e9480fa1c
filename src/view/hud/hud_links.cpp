#include "view/hud/hud_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"
#include "view/item/frame_rune.h"

namespace HudLinks {

void openMaruka() {
    NOT_BUILT("FRAME_maruka::open");
    sayNotOpen();
}

void openEmoji() {
    NOT_BUILT("FRAME_emoji::open");
    sayNotOpen();
}

void openPaygift() {
    NOT_BUILT("FRAME_paygift::open");
    sayNotOpen();
}

void openTeam() {
    NOT_BUILT("FRAME_team::open");
    sayNotOpen();
}

void openPetTeam() {
    NOT_BUILT("FRAME_team_pet::open");
    sayNotOpen();
}

void openUnion() {
    NOT_BUILT("FRAME_union_info::open");
    sayNotOpen();
}

void openDust() {
    NOT_BUILT("FRAME_dust::open");
    sayNotOpen();
}

void openDustPass() {
    NOT_BUILT("FRAME_dust_pass::open");
    sayNotOpen();
}

void openDustTeam() {
    NOT_BUILT("FRAME_dust_team::open");
    sayNotOpen();
}

void openHomeDevices() {
    NOT_BUILT("FRAME_main_home::setDeviceOpen");
    sayNotOpen();
}

void openHomeManager() {
    NOT_BUILT("FRAME_home_manager::open");
    sayNotOpen();
}

void openHomeShop() {
    NOT_BUILT("FRAME_big_shop::open, over InfoHome");
    sayNotOpen();
}

void openPetFeed() {
    NOT_BUILT("FRAME_pet_feed::open");
    sayNotOpen();
}

void openBag() {
    NOT_BUILT("FRAME_hero::open with OPEN_TYPE BAG, or openDetail with a fixed team");
    sayNotOpen();
}

void openWild() {
    NOT_BUILT("FRAME_wild::open");
    sayNotOpen();
}

void openUnionPve(const Action&) {
    NOT_BUILT("FRAME_union_pve::open");
    sayNotOpen();
}

void openUnionWar() {
    NOT_BUILT("FRAME_union_war_zone::open, for zone 0");
    sayNotOpen();
}

void openQuestBoard() {
    NOT_BUILT("FRAME_quest::open");
    sayNotOpen();
}

void openTasks() {
    NOT_BUILT("FRAME_task::open");
    sayNotOpen();
}

void openBattleSetup() {
    NOT_BUILT("FRAME_battle_setup::open");
    sayNotOpen();
}

void openRunes() {
    FRAME_rune::open();
}

void openMutation(const Row&, const Row&, const Row&) {
    NOT_BUILT("FRAME_abyss_mutate::open");
    sayNotOpen();
}

void openShrine(const proto::shrineInfo&) {
    NOT_BUILT("FRAME_shrine_detail::open");
    sayNotOpen();
}

void openUnionBuff(int) {
    NOT_BUILT("FRAME_union_buff_detail::open");
    sayNotOpen();
}

void askToExit(ExitQuestion, const std::string&, const Action&, const Action&) {
    NOT_BUILT("FRAME_dungeon_exit::open");
    sayNotOpen();
}

void openExitResult(const proto::dungeonResult&) {
    NOT_BUILT("FRAME_dungeon_result::open, with OPEN_TYPE EXIT");
    sayNotOpen();
}

void openVersionResult(const proto::dungeonResult&) {
    NOT_BUILT("FRAME_dungeon_result::open, with OPEN_TYPE VERSION");
}

void closeMapScreens() {
    NOT_BUILT("FRAME_wild::close, FRAME_union_pve::close");
}

void openMapName(const std::string&, const std::string&) {
    NOT_BUILT("POP_mapname::open");
}

void openQuestFinish() {
    NOT_BUILT("POP_quest_finish::open");
}

void openTeamScore(std::int64_t, std::int64_t) {
    NOT_BUILT("POP_team_score::open");
}

bool hasDustPassReward() {
    NOT_BUILT("FRAME_dust_pass::countRedot, while a season is on or about to begin");
    return false;
}

}
