// The fixed orders of a login. A comment keeps the place of a model that is not built.

#include "model/abyss/info_abyss_area.h"
#include "model/abyss/info_abyss_call.h"
#include "model/abyss/info_abyss_gift.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/achieve/info_achieve.h"
#include "model/achieve/info_first_achieve.h"
#include "model/actv/info_actv.h"
#include "model/actv/info_actv_achieve.h"
#include "model/actv/info_actv_monster.h"
#include "model/actv/info_actv_record.h"
#include "model/actv/info_actv_stage.h"
#include "model/actv/info_actv_turntable.h"
#include "model/arena/info_arena.h"
#include "model/armory/info_armory.h"
#include "model/artifact/info_artifact.h"
#include "model/back/info_back.h"
#include "model/bag/info_bag.h"
#include "model/book/info_book.h"
#include "model/bp/info_bp.h"
#include "model/building/info_building.h"
#include "model/campfire/info_campfire.h"
#include "model/card/info_card.h"
#include "model/chapter/info_chapter.h"
#include "model/charge/info_charge.h"
#include "model/chat/online_chat.h"
#include "model/consume/info_consume.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dust/info_dust.h"
#include "model/dust/info_dust_codex.h"
#include "model/dust/info_dust_pass.h"
#include "model/dust/info_dust_task.h"
#include "model/equip/info_equip.h"
#include "model/exchange/info_exchange.h"
#include "model/farm/info_farm.h"
#include "model/festival/info_festival.h"
#include "model/fishing/info_fishing.h"
#include "model/furnace/info_furnace.h"
#include "model/gacha/info_gacha.h"
#include "model/gather/info_gather.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/home/info_home.h"
#include "model/home/info_home_station.h"
#include "model/illusion/info_illusion.h"
#include "model/item/info_item.h"
#include "model/item/info_item_limit.h"
#include "model/item/info_item_shop.h"
#include "model/kanban/info_kanban.h"
#include "model/lang/info_lang.h"
#include "model/likes/info_likes.h"
#include "model/mail/info_mail.h"
#include "model/mail/info_mail_person.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "model/manual/info_manual_reward.h"
#include "model/maruka/info_maruka.h"
#include "model/mirror/info_mirror.h"
#include "model/mission/info_mission.h"
#include "model/modao/info_modao.h"
#include "model/mygift/info_mygift.h"
#include "model/naraka/info_naraka.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/paygift/info_paygift.h"
#include "model/pet/info_pet.h"
#include "model/pet/info_pet_feed.h"
#include "model/pet/info_pet_hatch.h"
#include "model/probup/info_probup.h"
#include "model/quest/info_quest.h"
#include "model/quick_slots/info_quick_slots.h"
#include "model/ranking/info_ranking.h"
#include "model/rebate/info_rebate.h"
#include "model/record/info_record.h"
#include "model/service/info_service.h"
#include "model/shop/info_shop.h"
#include "model/sigil/info_sigil.h"
#include "model/task/info_task_quest.h"
#include "model/tavern/info_tavern.h"
#include "model/td/info_td.h"
#include "model/tower/info_tower.h"
#include "model/travel/info_travel.h"
#include "model/union/info_union.h"
#include "model/user/info_function.h"
#include "model/user/info_user.h"
#include "model/user/info_user_show.h"
#include "model/user/init_loading.h"
#include "model/vars/info_vars.h"
#include "model/wild/info_wild.h"
#include "model/world/info_world.h"
#include "proto/campfire.h"
#include "proto/core.h"
#include "proto/exchange.h"
#include "proto/farm.h"
#include "proto/fishing.h"
#include "proto/function.h"
#include "proto/gacha.h"
#include "proto/gather.h"
#include "proto/guide.h"
#include "proto/lang.h"
#include "proto/maruka.h"
#include "proto/mission.h"
#include "proto/mygift.h"
#include "proto/naraka.h"
#include "proto/order.h"
#include "proto/params.h"
#include "proto/paygift.h"
#include "proto/quest.h"
#include "proto/rebate.h"
#include "proto/travel.h"
#include "proto/vars.h"
#include "proto/wild.h"
#include "proto/world.h"
#include "runtime/ta_helper.h"

namespace InfoUser {
namespace loading {

// clang-format off
const std::vector<Step> kSteps = {
    {query, "加载玩家信息"},
    {InfoTD::checkPlayer, "加载玩家信息"},
    {InfoChapter::query, "加载章节"},
    {InfoPet::query, "加载宠物"},
    {InfoPetHatch::query, "加载宠物"},
    {InfoDungeon::query, "加载地城"},
    {InfoItem::query, "加载物品"},
    {InfoEquip::query, "加载装备"},
    {InfoCard::query, "加载怪物卡片"},
    {InfoSigil::query, "加载魔纹"},
    {InfoArtifact::query, "加载饰物"},
    {InfoHero::query, "加载佣兵"},
    {InfoMail::query, "加载邮件"},
    {InfoMailPerson::query, "加载个人邮件"},
    {OnlineChat::query, "加载聊天信息"},
    {initQueryDust, "加载尘封"},
    {InfoActv::query, "加载活动"},
    {initQueryActv, "加载活动"},
    {initQuery, "初始化"},
};

// Each route ties a request type to the handler of its reply at compile time, so a new model needs
// one line here and no other dispatch code. The handler can be the same one that the model's own
// query uses: InfoVars::onQuery, for one, serves both its route and InfoVars::query. It must
// therefore cope with being run again over data already loaded. The vectors are filled during
// static initialisation, whose order between source files is not fixed, so no other file's static
// initialiser may read them.
const std::vector<Route> kDustRoutes = {
    route<proto::dust_query, InfoDust::onQuery>,
    route<proto::dust_achieve_query, InfoDustAchieve::onQuery>,
    route<proto::dust_pass_query, InfoDustPass::onQuery>,
    route<proto::dust_attr_manual_query, InfoDustAttrManual::onQuery>,
};

// InfoActv itself has no route here: kSteps gives InfoActv::query a step of its own, placed before
// initQueryActv. No request stands in two of the three route tables, so a model that moves from
// one to another should be taken out of the old one, or it would be listed for loading twice.
// Models with several records, such as InfoBp and InfoBack with their companions, have a route for
// each record.
const std::vector<Route> kActvRoutes = {
    route<proto::charge_query, InfoCharge::onQuery>,
    route<proto::festival_query, InfoFestival::onQuery>,
    route<proto::mygift_query, InfoMygift::onQuery>,
    route<proto::actv_achieve_query, InfoActvAchieve::onQuery>,
    route<proto::actv_monster_query, InfoActvMonster::onQuery>,
    route<proto::actv_stage_query, InfoActvStage::onQuery>,
    route<proto::actv_record_query, InfoActvRecord::onQuery>,
    route<proto::bp_overall_query, InfoBpOverall::onQuery>,
    route<proto::bp_query, InfoBp::onQuery>,
    route<proto::bp_achieve_query, InfoBpAchieve::onQuery>,
    route<proto::actv_turntable_query, InfoActvTurntable::onQuery>,
    route<proto::back_query, InfoBack::onQuery>,
    route<proto::back_record_query, InfoBackRecord::onQuery>,
    route<proto::back_achieve_query, InfoBackAchieve::onQuery>,
    route<proto::pet_feed_query, InfoPetFeed::onQuery>,
    route<proto::core_query, InfoCore::onQuery>,
};

/// The order matters, since some models act beyond themselves: InfoLang, for one, changes the language.
const std::vector<Route> kMainRoutes = {
    route<proto::item_limit_query, InfoItemLimit::onQuery>,
    route<proto::guide_query, InfoGuide::onQuery>,
    route<proto::building_query, InfoBuilding::onQuery>,
    route<proto::kanban_query, InfoKanban::onQuery>,
    route<proto::achieve_query, InfoAchieve::onQuery>,
    route<proto::quest_query, InfoQuest::onQuery>,
    route<proto::mission_query, InfoMission::onQuery>,
    route<proto::gather_query, InfoGather::onQuery>,
    route<proto::furnace_query, InfoFurnace::onQuery>,
    route<proto::tavern_query, InfoTavern::onQuery>,
    route<proto::shop_query, InfoShop::onQuery>,
    route<proto::modao_query, InfoModao::onQuery>,
    route<proto::bag_query, InfoBag::onQuery>,
    route<proto::quick_slots_query, InfoQuickSlots::onQuery>,
    route<proto::order_query, InfoOrder::onQuery>,
    route<proto::task_quest_query, InfoTaskQuest::onQuery>,
    route<proto::mirror_query, InfoMirror::onQuery>,
    route<proto::function_query, InfoFunction::onQuery>,
    route<proto::travel_query, InfoTravel::onQuery>,
    route<proto::arena_query, InfoArena::onQuery>,
    // InfoAchieve
    route<proto::record_fest_query, InfoRecordFest::onQuery>,
    route<proto::record_month_query, InfoRecordMonth::onQuery>,
    route<proto::paygift_query, InfoPaygift::onQuery>,
    route<proto::likes_query, InfoLikes::onQuery>,
    route<proto::farm_query, InfoFarm::onQuery>,
    route<proto::exchange_query, InfoExchange::onQuery>,
    route<proto::wild_query, InfoWild::onQuery>,
    route<proto::gacha_query, InfoGacha::onQuery>,
    route<proto::manual_monster_query, InfoManualMonster::onQuery>,
    route<proto::fishing_query, InfoFishing::onQuery>,
    route<proto::abyss_gift_query, InfoAbyssGift::onQuery>,
    route<proto::ranking_query, InfoRanking::onQuery>,
    route<proto::illusion_query, InfoIllusion::onQuery>,
    route<proto::consume_query, InfoConsume::onQuery>,
    route<proto::vars_query, InfoVars::onQuery>,
    route<proto::probup_query, InfoProbup::onQuery>,
    route<proto::campfire_query, InfoCampfire::onQuery>,
    route<proto::tower_query, InfoTower::onQuery>,
    route<proto::abyss_pass_query, InfoAbyssPass::onQuery>,
    route<proto::abyss_reward_query, InfoAbyssReward::onQuery>,
    route<proto::hero_sp_query, InfoHeroSp::onQuery>,
    route<proto::book_query, InfoBook::onQuery>,
    route<proto::item_shop_query, InfoItemShop::onQuery>,
    route<proto::naraka_query, InfoNaraka::onQuery>,
    route<proto::maruka_query, InfoMaruka::onQuery>,
    route<proto::user_show_query, InfoUserShow::onQuery>,
    route<proto::manual_reward_query, InfoManualReward::onQuery>,
    route<proto::home_query, InfoHome::onQuery>,
    route<proto::delay_item_query, InfoDelayItem::onQuery>,
    route<proto::abyss_area_query, InfoAbyssArea::onQuery>,
    route<proto::service_query, InfoService::onQuery>,
    route<proto::armory_query, InfoArmory::onQuery>,
    route<proto::rebate_query, InfoRebate::onQuery>,
    route<proto::world_query, InfoWorld::onQuery>,
    route<proto::params_query, InfoParams::onQuery>,
    route<proto::manual_query, InfoManual::onQuery>,
    route<proto::lang_query, InfoLang::onQuery>,
    route<proto::first_achieve_query, InfoFirstAchieve::onQuery>,
    route<proto::union_query, InfoUnion::onQuery>,
};

}

namespace {

// An entry must be a function without parameters that returns nothing; default arguments do not
// help, as they are no part of a function pointer's type. The bare `clear` is InfoUser's own. Some
// models are emptied by their full clear, others by a clearOnReconnect of their own, so check
// which one a model offers before adding it. Some entries, such as InfoAbyssCall and TaHelper,
// have no step or route above, so these tables do not load them again. InfoVars has no entry here:
// its onQuery replaces the record and the marks, but leaves the values kept by setLocal.
constexpr void (*kReconnectClears[])() = {
    clear,
    InfoKanban::clear,
    InfoPaygift::clear,
    InfoRebate::clear,
    OnlineChat::clear,
    TaHelper::clearOnReconnect,
    InfoShop::clear,
    InfoFarm::clearOnReconnect,
    InfoExchange::clearOnReconnect,
    InfoHome::clearOnReconnect,
    InfoArena::clearOnReconnect,
    InfoFestival::clearOnReconnect,
    InfoAbyssGift::clearOnReconnect,
    InfoAbyssCall::clear,
    InfoFishing::clearOnReconnect,
    InfoGacha::clearOnReconnect,
    InfoHomeAlchemy::clearOnReconnect,
    InfoHomeCraft::clearOnReconnect,
    InfoHomeWorkshop::clearOnReconnect,
    InfoNaraka::clearOnReconnect,
    InfoUnion::clearOnReconnect,
    InfoDust::clearOnReconnect,
    InfoSigil::clearOnReconnect,
    InfoArtifact::clearOnReconnect,
    InfoRanking::clear,
    InfoBpAchieve::clearExpAlready,
    InfoActvRecord::clearOnReconnect,
    InfoActvStage::clearOnReconnect,
};
// clang-format on

}

// Runs the clears one after another in table order, InfoUser's first, and returns when the last is
// done. It requests nothing itself, so what was cleared stays so until something loads it again.
// The functions of the same name in the table belong to other namespaces and are qualified there;
// written without its namespace, such an entry would mean this function and would call itself
// without end.
void clearOnReconnect() {
    for (const auto clearCaches : kReconnectClears) clearCaches();
}

}
