/*
 * Starts the models and listeners of the client from one fixed table, walked once from top to
 * bottom by each `runStartCalls`. Analytics comes first, then the name, panel and connection
 * hooks, then the attributes, the user and the other models. Position matters because of the rule
 * on pushes given at the table: were `InfoFirstAchieve` and `InfoAchieve` to listen for the same
 * one, `InfoAchieve` would get it, being further down, and moving it up would silently change the
 * receiver. A new model therefore needs a place chosen against those it shares a push with.
 */
#include "app/my_app.h"
#include "devtools/panels/frame_attr_debug.h"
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
#include "model/attr/combat_attr.h"
#include "model/back/info_back.h"
#include "model/bag/info_bag.h"
#include "model/book/info_book.h"
#include "model/bp/info_bp.h"
#include "model/building/info_building.h"
#include "model/campfire/info_campfire.h"
#include "model/card/info_card.h"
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
#include "model/notice/info_notify.h"
#include "model/online/online_camp.h"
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
#include "model/tower/online_room.h"
#include "model/travel/info_travel.h"
#include "model/union/info_union.h"
#include "model/user/info_function.h"
#include "model/user/info_user.h"
#include "model/user/info_user_show.h"
#include "model/wild/info_wild.h"
#include "model/world/info_world.h"
#include "runtime/ta_helper.h"
#include "runtime/whole_names.h"
#include "view/login/pop_conn.h"
#include "world/unit/online_players.h"

namespace MyApp {
namespace {

// clang-format off
/// Of two models that listen for one push, the later gets it. A comment keeps the place of a model that is not built.
constexpr void (*kStartCalls[])() = {
    [] { TaHelper::init(); },
    WholeNames::install,
    FRAME_attr_debug::listen,
    POP_conn::listen,
    CombatAttr::init,
    InfoUser::init,
    InfoHero::init,
    InfoGuide::init,
    InfoEquip::init,
    InfoCard::init,
    InfoSigil::init,
    InfoArtifact::init,
    InfoQuest::init,
    InfoDungeon::init,
    InfoItem::init,
    InfoItemLimit::init,
    InfoPet::init,
    InfoPetHatch::init,
    InfoTaskQuest::init,
    InfoMirror::init,
    InfoTravel::init,
    InfoArena::init,
    // InfoAchieve
    InfoFirstAchieve::init,
    InfoDust::init,
    InfoDustAchieve::init,
    InfoDustPass::init,
    InfoDustAttrManual::init,
    InfoUnion::init,
    InfoLikes::init,
    InfoNotify::init,
    // InfoReclaim keeps nothing between its requests.
    InfoFarm::init,
    InfoGacha::init,
    InfoManualMonster::init, InfoManual::init,
    InfoFishing::init,
    InfoRanking::init,
    InfoExchange::init,
    InfoWild::init,
    InfoAbyssGift::init,
    InfoConsume::init,
    InfoIllusion::init,
    InfoFestival::init,
    InfoProbup::init,
    InfoCharge::init,
    InfoWorld::init,
    InfoParams::init,
    InfoLang::init,
    InfoMygift::init,
    InfoActv::init,
    InfoActvAchieve::init,
    InfoActvMonster::init,
    InfoActvStage::init,
    InfoActvRecord::init,
    InfoActvTurntable::init,
    InfoCampfire::init,
    InfoTower::init,
    InfoAbyssPass::init,
    InfoAbyssReward::init,
    InfoHeroSp::init,
    InfoMaruka::init,
    InfoUserShow::init,
    InfoItemShop::init,
    InfoNaraka::init,
    InfoManualReward::init,
    InfoAbyssArea::init,
    InfoAbyssCall::init,
    InfoCore::init,
    OnlineCamp::init,
    OnlineCamp::initPlayers,
    OnlineRoom::init,
    OnlineChat::init,
    InfoMission::init,
    InfoShop::init,
    InfoGather::init,
    InfoBuilding::init,
    InfoFunction::init,
    InfoTavern::init,
    InfoKanban::init,
    InfoAchieve::init,
    InfoBp::init,
    InfoBpAchieve::init,
    InfoBpOverall::init,
    InfoModao::init,
    InfoBag::init,
    InfoFurnace::init,
    InfoMail::init,
    InfoMailPerson::init,
    InfoQuickSlots::init,
    InfoOrder::init,
    InfoRecordFest::init,
    InfoRecordMonth::init,
    InfoPaygift::init,
    InfoTD::init,
    InfoBook::init,
    InfoDelayItem::init,
    InfoHome::init,
    InfoHomeCraft::init,
    InfoHomeAlchemy::init,
    InfoHomeWorkshop::init,
    InfoService::init,
    InfoArmory::init,
    InfoRebate::init,
    // InfoBpOverall
    // InfoBp
    // InfoBpAchieve
    InfoBack::init,
    InfoBackRecord::init,
    InfoBackAchieve::init,
    InfoPetFeed::init,
};
// clang-format on

}

// An entry must convert to a pointer to a function that takes nothing and returns nothing. Default
// arguments do not help, since they are no part of a function's type: such a function, or one that
// returns a value, has to be wrapped in a lambda without captures, as `TaHelper::init` is wrapped.
// The table is a compile-time constant, so it does not depend on the order in which global objects
// are constructed. Some names stand in it twice, once as a comment and once as a call:
// `InfoAchieve` and the three `InfoBp` models run only where the call stands, so look for the call
// when working out an order.
void runStartCalls() {
    // The calls are made directly, without the `protect` that `clearScene` puts around its
    // entries: an exception from one leaves the loop, and no later model is started. Each call
    // returns before the next begins, so an entry can rely on what those above it have set up by
    // then, but not on anything below it. `InfoHero::init`, for example, runs after
    // `InfoUser::init` has returned and before `InfoGuide::init` has begun. Whatever an entry
    // leaves for a later callback gives no such promise.
    for (const auto call : kStartCalls) call();
}

}
