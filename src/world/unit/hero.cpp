#include "world/unit/hero.h"

#include "base/not_built.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"

void Hero::setInfo(const HeroRef& heroInfo) {
    NOT_BUILT("Hero::setInfo: all but the body and the hair");
    info = heroInfo;
    setData(CsvParser::getCsvData("hero", info->base_id)
                .with({{"model", info->body}, {"avatar_index_1", "avatar_1"}, {"avatar_id_1", info->hair}}));
}

void Hero::setHeroTempleteID(int, const HeroRef&, bool) {
    NOT_BUILT("Hero::setHeroTempleteID");
}

void Hero::setTitle(const std::string&, const std::string&, int, const std::vector<int>&) {
    NOT_BUILT("Hero::setTitle");
}

void Hero::refreshHp() {
    NOT_BUILT("Hero::refreshHp");
}

void Hero::recoverDead() {
    NOT_BUILT("Hero::recoverDead");
}

void Hero::refreshBattleData() {
    NOT_BUILT("Hero::refreshBattleData");
}
