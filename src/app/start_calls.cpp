#include "app/my_app.h"
#include "model/building/info_building.h"
#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "model/tavern/info_tavern.h"
#include "model/user/info_user.h"
#include "runtime/ta_helper.h"
#include "view/login/pop_conn.h"

namespace MyApp {
namespace {

/// Of two models that listen for one push, the later gets it. A comment keeps the place of a model that is not built.
constexpr void (*kStartCalls[])() = {
    [] { TaHelper::init(); }, POP_conn::listen,
    // CombatAttr
    InfoUser::init,
    // InfoChapter
    InfoHero::init,
    // InfoGuide
    // InfoEquip
    // InfoCard
    // InfoSigil
    // InfoArtifact
    // InfoQuest
    // InfoDungeon
    // InfoItem
    // InfoItemLimit
    // InfoPet
    // InfoPetHatch
    // InfoTaskQuest
    // InfoMirror
    // InfoTravel
    // InfoArena
    // InfoAchieve
    // InfoFirstAchieve
    // InfoDust
    // InfoDustAchieve
    // InfoDustPass
    // InfoDustAttrManual
    // InfoUnion
    // InfoLikes
    // InfoNotify
    // InfoReclaim
    // InfoFarm
    // InfoGacha
    // InfoManualMonster
    // InfoManual
    // InfoFishing
    // InfoRanking
    // InfoExchange
    // InfoWild
    // InfoAbyssGift
    // InfoConsume
    // InfoIllusion
    // InfoFestival
    // InfoProbup
    // InfoCharge
    // InfoWorld
    // InfoParams
    // InfoLang
    // InfoMygift
    // InfoActv
    // InfoActvAchieve
    // InfoActvMonster
    // InfoActvStage
    // InfoActvRecord
    // InfoActvTurntable
    // InfoCampfire
    // InfoTower
    // InfoAbyssPass
    // InfoAbyssReward
    InfoHeroSp::init,
    // InfoMaruka
    // InfoUserShow
    // InfoItemShop
    // InfoNaraka
    // InfoManualReward
    // InfoAbyssArea
    // InfoCore
    // OnlineCamp
    // OnlineRoom
    // OnlineChat
    // InfoMission
    // InfoShop
    // InfoGather
    InfoBuilding::init,
    // InfoFunction
    InfoTavern::init,
    // InfoKanban
    // InfoModao
    // InfoBag
    // InfoFurnace
    // InfoMail
    // InfoMailPerson
    // InfoQuickSlots
    // InfoOrder
    // InfoRecordFest
    // InfoRecordMonth
    // InfoPaygift
    // InfoTD
    // InfoBook
    // InfoDelayItem
    // InfoHome
    // InfoHomeCraft
    // InfoHomeAlchemy
    // InfoHomeWorkshop
    // InfoService
    // InfoArmory
    // InfoRebate
    // InfoBpOverall
    // InfoBp
    // InfoBpAchieve
    // InfoBack
    // InfoBackRecord
    // InfoBackAchieve
    // InfoPetFeed
};

}

void runStartCalls() {
    for (const auto call : kStartCalls) call();
}

}
