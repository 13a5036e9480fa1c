/*
 * Passes requests from the map and its HUD on to the classes of the screens, and keeps no state of
 * its own. Most functions are a single call. The few that decide something choose between two
 * forms of a screen, turn a picker's answer into an item id, or skip a screen that would have
 * nothing to show. Where a caller hands over a callback to go on with, the skipping branches run
 * it themselves, as the caller would otherwise wait for a screen that never opens.
 */
#include "view/hud/hud_links.h"

#include "base/not_built.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "ui/not_open.h"
#include "ui/ui_manager.h"
#include "view/abyss/frame_abyss_reward.h"
#include "view/dungeon/frame_abyss_mutate.h"
#include "view/dungeon/frame_battle_setup.h"
#include "view/dungeon/frame_dungeon_exit.h"
#include "view/dungeon/frame_dungeon_result.h"
#include "view/dungeon/frame_fire.h"
#include "view/dungeon/frame_item_select.h"
#include "view/dungeon/frame_shrine_detail.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_team.h"
#include "view/hud/pop_quest_finish.h"
#include "view/hud/pop_team_score.h"
#include "view/item/frame_rune.h"
#include "view/pet/frame_team_pet.h"
#include "view/quest/frame_quest.h"
#include "view/ring/nav_base.h"
#include "view/ring/nav_util.h"
#include "view/settings/account_forms.h"
#include "view/task/frame_task.h"
#include "view/tavern/frame_tavern.h"
#include "world/story/pop_mapname.h"
#include "world/unit/npc.h"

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
    FRAME_team::open();
}

void openPetTeam() {
    FRAME_team_pet::open();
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
    const HeroRef leader = InfoHero::getHero();
    // Without a leader the tap does nothing, as both screens below need a hero to show.
    if (!leader) return;
    // A fixed team gets the hero's details in place of the bag.
    if (InfoDungeon::isFixedTeam()) return FRAME_hero::openDetail(leader);
    FRAME_hero::open(leader, FRAME_hero::OPEN_TYPE::BAG);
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
    FRAME_quest::open();
}

void openTasks() {
    FRAME_task::open();
}

void openBattleSetup() {
    FRAME_battle_setup::open();
}

void openMutation(const Row& dungeon, const Row& mutation, const Row& terrain) {
    FRAME_abyss_mutate::open(dungeon, mutation, terrain);
}

void openShrine(const proto::shrineInfo& shrine) {
    FRAME_shrine_detail::open(shrine);
}

void openUnionBuff(int) {
    NOT_BUILT("FRAME_union_buff_detail::open");
    sayNotOpen();
}

void askToExit(ExitQuestion kind, const std::string& message, const Action& onExit, const Action& onMoonKey) {
    // The cast goes by number, so SAFE, TP and MOON (1, 2 and 3) must keep the same values as the
    // matching entries of FRAME_dungeon_exit::OPEN_TYPE.
    FRAME_dungeon_exit::open(static_cast<FRAME_dungeon_exit::OPEN_TYPE>(kind), message, onExit, onMoonKey);
}

void openVersionResult(const proto::dungeonResult& result) {
    FRAME_dungeon_result::open(result, FRAME_dungeon_result::OPEN_TYPE::VERSION);
}

void closeMapScreens() {
    NOT_BUILT("FRAME_wild::close, FRAME_union_pve::close");
}

void openMapName(const std::string& title, const std::string& subtitle) {
    POP_mapname::open(title, subtitle);
}

void openQuestFinish() {
    POP_quest_finish::open();
}

void openTeamScore(std::int64_t from, std::int64_t to) {
    POP_team_score::open(from, to);
}

bool hasDustPassReward() {
    NOT_BUILT("FRAME_dust_pass::countRedot, while a season is on or about to begin");
    return false;
}

void chooseQuickItem(const std::vector<ItemCount>& candidates, int current, const Callback<void(int)>& onChosen) {
    using Picker = FRAME_item_select;
    // Shared by both answers of the picker. The slot is told first and the picker closes after; no
    // selection is passed on as 0, which empties the slot.
    const auto choose = [onChosen](const Ref<Picker>& picker, std::optional<ItemCount> selected) {
        onChosen(selected ? selected->base_id : 0);
        picker->closeSelf();
    };
    // Ignores what is selected and answers with nothing. With 7 in the slot and 9 selected,
    // choosing gives 9 and removing gives 0.
    const auto remove = [choose](const Ref<Picker>& picker, std::optional<ItemCount>) { choose(picker, std::nullopt); };
    // An empty slot has nothing to remove, so the picker opens with no selection and only the one
    // callback.
    if (current == 0) return Picker::open(candidates, std::nullopt, Picker::OPEN_TYPE::QUICK_EMPTY, {choose});
    // The list must not be empty here, since its first entry is read as the current item.
    Picker::open(candidates, candidates.front(), Picker::OPEN_TYPE::QUICK, {choose, remove});
}

void openFishingRods() {
    NOT_BUILT("FRAME_fishing_rod::open");
    sayNotOpen();
}

void startCampfire(const Ref<Tile>& tile, int itemID, int bagIndex) {
    FRAME_fire::start(tile, itemID, bagIndex);
}

Ref<engine::Node> createNpcNav(const Ref<Unit>& unit) {
    return NavUtil::createNpcNav(unit);
}

void closeNpcNav(const Ref<engine::Node>& ring, bool isQuick) {
    // The ring has to be a NAV_base, such as the one createNpcNav is there to make: the result of
    // the cast is used without a check.
    ring.as<NAV_base>()->close(isQuick);
}

Ref<engine::Node> openFestivalItems() {
    NOT_BUILT("FRAME_festival_item::open, if InfoFestival::getCampItems has any");
    return {};
}

void openFirstReport(const ReportEntries&, const Action& onClose) {
    NOT_BUILT("FRAME_first_report::open");
    onClose();
}

// Every branch leads to onClose exactly where no reward screen takes it over: with nothing to
// claim, with an empty reply, and in the second callback of the request.
void claimAbyssReward(const Action& onClose) {
    if (!InfoAbyssReward::hasReward()) return onClose();
    InfoAbyssReward::getReward(
        [onClose](const auto& reply) {
            // Both must be missing to skip the screen. No items but 20 experience still opens it.
            if (reply.rewards->empty() && reply.exp <= 0) return onClose();
            FRAME_abyss_reward::openMixed(reply.rewards, reply.exp, onClose);
        },
        [onClose] { onClose(); });
}

void openDailyOffers(const Callback<Action()>&) {
    NOT_BUILT("FRAME_mygift, FRAME_actv_sign, FRAME_record_month, FRAME_record_week, FRAME_newgift");
}

void openNickname(const Action& onClose) {
    FRAME_nickname::open(onClose);
}

void openTavern(int npcID, const Action& onOpened) {
    // An open tavern counts as opened: the callback runs at once, and npcID plays no part.
    if (UIManager::findScreen("frame_tavern")) return onOpened();
    FRAME_tavern::open(Npc::getInstance(npcID), onOpened);
}

}
