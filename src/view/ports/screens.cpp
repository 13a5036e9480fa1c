/*
 * Turns requests made with plain data into calls on the screens, pop-ups and widgets that show
 * them. Rewards go by their type to the matching detail screen, with cards split further by whose
 * they are. Close and completion callbacks are moved on to the screen, which from then on decides
 * when they run. Hints, dialogs and the logout flag are state of other classes that these
 * functions read or change, so their effect reaches past the single call.
 */
#include "runtime/ports/screens.h"

#include "view/core/frame_core_over.h"
#include "view/core/frame_core_reward.h"

#include "model/drop/reward_info.h"
#include "proto/arena.h"
#include "proto/dungeon.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/question.h"
#include "view/arena/frame_arena_over.h"
#include "view/arena/frame_arena_season.h"
#include "view/artifact/frame_artifact.h"
#include "view/building/frame_plus_push.h"
#include "view/card/frame_card.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/common/union_flag.h"
#include "view/dungeon/abyss_hint.h"
#include "view/dungeon/frame_dungeon_exit.h"
#include "view/dungeon/frame_relic_get.h"
#include "view/dust/frame_dust_next.h"
#include "view/dust/frame_dust_season.h"
#include "view/equip/frame_equip_detail.h"
#include "view/fishing/frame_fishing.h"
#include "view/guide/hint_manager.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_hero_drop.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hud/pop_battle_start.h"
#include "view/item/frame_item_detail.h"
#include "view/login/frame_login_wait.h"
#include "view/login/login_notices.h"
#include "view/login/pop_conn.h"
#include "view/monster/frame_monster_detail.h"
#include "view/notice/pop_notify.h"
#include "view/pet/frame_pet.h"
#include "view/pet/pop_pet_born.h"
#include "view/ring/nav_util.h"
#include "view/sigil/frame_sigil_detail.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_dialog.h"
#include "world/unit/hero.h"

namespace {

/// The player's own card with its tabs, another player's as a copy, and anything else as a preview.
void openCardDetail(const rewardInfo& entry) {
    const CardRef card = entry.record<proto::cardInfo>();
    // An entry without a card record opens nothing.
    if (!card) return;
    // Tested before the id, so that a copy whose id also belongs to a card in InfoCard still opens
    // as a copy.
    if (entry.isCopy) return FRAME_card::openCopy(card);
    // Having an id isn't enough: InfoCard must also find the card, or it falls through to the
    // preview.
    if (card->id.has() && InfoCard::getCardInfo(card->id)) return FRAME_card::open(card);
    FRAME_card::openPreview(card);
}

}

namespace ports {

// ---- Notes and details

void addNotice(int noticeID, int seconds, std::vector<std::string> replace) {
    POP_notify::add(noticeID, seconds, std::move(replace));
}

void showToast(const std::string& text) {
    Alert::open(text);
}

void openItemDetail(int baseId) {
    // The detail screen takes an item with a count, so a bare id goes in as one piece.
    FRAME_item_detail::open({baseId, 1});
}

void openRewardDetail(const rewardInfo& entry) {
    // The type decides how the entry's contents are read, so the two must agree.
    switch (entry.type) {
    case DropType::ITEM: FRAME_item_detail::open(entry.item()); break;
    case DropType::ITEM_GROWTH: FRAME_item_detail::openGrowth(entry.item()); break;
    case DropType::EQUIP: FRAME_equip_detail::open(entry.equip()); break;
    case DropType::CARD: openCardDetail(entry); break;
    case DropType::SKILL: FRAME_skill_detail::open(entry.baseId()); break;
    case DropType::PET: FRAME_pet::open(entry.record<proto::petInfo>()); break;
    // std::get throws std::bad_variant_access when an entry typed MONSTER holds something else.
    case DropType::MONSTER: FRAME_monster_detail::open(std::get<ShownMonster>(entry.info)); break;
    case DropType::HERO: FRAME_hero::openDetail(entry.record<proto::heroInfo>()); break;
    case DropType::SIGIL: FRAME_sigil_detail::open(entry.record<proto::sigilInfo>()); break;
    case DropType::ARTIFACT: FRAME_artifact::open(entry.record<proto::artifactInfo>()); break;
    // A type not listed above opens nothing; a new type with a detail screen needs its own case.
    default: break;
    }
}

void openPreciousPopup(std::int64_t itemId, Callback<void()> onClose) {
    POP_precious::open(itemId, std::move(onClose));
}

// ---- Rewards and arrivals

void openRewards(const std::vector<rewardInfo>& rewards, const std::string& title, Callback<void()> onClose) {
    // An empty title is passed on without a lookup; any other is a source text that getSrcText
    // looks up.
    POP_reward::open(rewards, std::move(onClose), title.empty() ? title : getSrcText(title));
}

void openServerRewards(const std::vector<proto::serverReward>& rewards, const std::string& title) {
    POP_reward::openMixed(rewards, {}, getSrcText(title));
}

void openNewHeroPopUp(const Ref<const proto::heroInfo>& hero, Callback<void()> onClose) {
    FRAME_hero_drop::open(hero, {}, std::move(onClose));
}

void openNewPetPopUp(const Ref<const proto::petInfo>& pet) {
    // The close callback stays at its empty default, so the caller isn't told when the pop-up
    // closes.
    POP_pet_born::open(pet);
}

// ---- Hint chains

void openHint(const std::string& id, Callback<void()> onClose, const std::vector<int>& pointerReplace) {
    HintManager::open(id, std::move(onClose), {.pointerReplace = pointerReplace});
}

void reportHint(const std::string& id) {
    HintManager::onHintTaNesting(id);
}

void skipOpenHint() {
    // The id is read and reported while the hint is still open, because closeHint comes next. With
    // no current hint there is nothing to report, and the close still runs.
    if (const auto id = HintManager::getHintID()) reportHint(*id);
    closeHint();
}

void closeHint() {
    HintManager::close();
}

bool isStoryOpening() {
    // A drama or a hint is enough; dialogs are asked for separately through isDialogOpening.
    return DramaManager::opening || HintManager::opening();
}

bool isDialogOpening() {
    return POP_dialog::isOpening();
}

// ---- The login

void openLoginQueue(const std::string& waitKey, double waitTime, Callback<void(const Value&)> onAdmitted,
                    Callback<void()> onReset) {
    FRAME_login_wait::open(waitKey, waitTime, std::move(onAdmitted), std::move(onReset));
}

void openRegisterClosed() {
    FRAME_register_closed::open();
}

void setInLogout(bool inLogout) {
    // A static flag that outlasts this call and holds until it is set again.
    POP_conn::inLogout = inLogout;
}

// ---- The map's objects

void openLootScreen(const Loot& loot, const proto::eventLoot& contents, Callback<void()> onTaken,
                    Callback<void()> onClose) {
    // Presence decides, not value: a relicIndex of 0 still means RELIC. Without an index the type
    // is GATHER, and the 0 from value_or just fills the field.
    const auto type = loot.relicIndex ? FRAME_relic_get::TYPE::RELIC : FRAME_relic_get::TYPE::GATHER;
    FRAME_relic_get::open({type, loot.object, loot.eventIndex, loot.relicIndex.value_or(0), loot.eventsetIndex},
                          contents, std::move(onTaken), std::move(onClose));
}

bool checkChance(const Ref<Npc>& object) {
    return NavUtil::checkChance(object);
}

void openChance(const Ref<Npc>& object) {
    NavUtil::openChance(object);
}

void openPlugInChange(int tag, int itemID, int preItemID) {
    FRAME_plus_push::open(tag, itemID, preItemID);
}

void openDustNext(int eventIndex) {
    FRAME_dust_next::open(eventIndex);
}

void openDustNextReward(const proto::dust_next_reply& reply, Callback<void()> onClose) {
    FRAME_dust_next_reward::open(reply, std::move(onClose));
}

void openDustSeasonReward(int dustID, const proto::dust_check_season_reply& reply, Callback<void()> onClose) {
    FRAME_dust_season_reward::open(dustID, reply, std::move(onClose));
}

void openFishing(bool isNet) {
    isNet ? FRAME_fishing::openNet() : FRAME_fishing::open();
}

// ---- Battles

void openBattleStart(int maxClass, int winType, double winParam) {
    POP_battle_start::open(maxClass, winType, winParam);
}

void openDefeat(bool isOnline, Callback<void()> onClose) {
    // One branch runs, so onClose is moved from once even though the line names it twice.
    isOnline ? FRAME_lose_online::open(std::move(onClose)) : FRAME_battle_lose::open(std::move(onClose));
}

// ---- Widgets

void placeCostList(UILayout& layout, const std::string& flagName, const std::vector<CostEntry>& costs, CostRow row) {
    // A cell width given in `row` wins over the list's default.
    const auto list =
        layout.createListOnFlag<CostListH>(flagName, "cell_cost", row.cellWidth.value_or(CostListH::kCellWidth));
    // Comes before setItems, so the setting is in place when the list gets its items.
    if (row.detailDisabled) list->setDetailDisabled();
    std::vector<ItemCount> items;
    // Ids are narrowed to int. The costs keep their order, and two with the same id stay two
    // entries.
    for (const CostEntry& cost : costs) items.push_back({static_cast<int>(cost.base_id), cost.num});
    list->setItems(std::move(items));
}

Ref<engine::Node> makeUnionFlag(const engine::Rect& box, const TitleUnion& guild) {
    const auto flag = make<UnionFlag>(box);
    flag->setNoFrame(true);
    flag->setFlag(guild.union_icon);
    // The caller gets a plain node, so icon and frame have to be set before this point.
    return flag;
}

void addAbyssHint(engine::Node& curtain, int seed) {
    AbyssHint::addToCurtain(curtain, seed);
}

}

namespace ports {

// ---- The arena

void openArenaSeason(const proto::arena_check_season_reply& before) {
    FRAME_arena_season::open(before);
}

void openArenaSeasonReward(const proto::arena_check_season_reply& settlement) {
    FRAME_arena_season_reward::open(settlement);
}

void openArenaOver(bool isWin, const std::vector<proto::serverReward>& rewards, int points,
                   Callback<void()> onComplete) {
    FRAME_arena_over::open(isWin, rewards, points, std::move(onComplete));
}

void openCoreReward(const std::vector<Row>& offered, Callback<void(const Row&)> onPick) {
    // The choice comes back through onPick, not as a return value.
    FRAME_core_reward::open(offered, std::move(onPick));
}

void openCoreOver(const proto::coreWeekRecord& record) {
    FRAME_core_over::open(record);
}

}
