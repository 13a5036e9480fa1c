// The guild war's army requests: the reserve, the army, the support buffs and the edit lock.

#include "model/union/info_union_war_army.h"

#include "net/connection.h"

namespace InfoUnion {

void getAllHero(bool isWatch, OnReply<proto::union_war_get_all_hero> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_get_all_hero{.is_watch = isWatch ? 1 : 0}, onSuccess, onFailure);
}

void holdMutex(int flag, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::union_war_mutext_holding{.flag = flag},
        [onSuccess](const proto::union_war_mutext_holding::Reply&) { onSuccess(); }, onFailure);
}

void setHeroBattle(const std::vector<proto::gwarHeroPos>& heroPosArr, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::union_war_set_hero_in_battle{.heros = heroPosArr},
        [onSuccess](const proto::union_war_set_hero_in_battle::Reply&) { onSuccess(); }, onFailure);
}

void getPrepareHero(OnReply<proto::union_war_get_prepare_hero> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_get_prepare_hero{}, onSuccess, onFailure);
}

void setPrepareHero(const std::vector<std::int64_t>& hero_ids, OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::union_war_set_prepare_hero{.hero_ids = hero_ids},
        [onSuccess](const proto::union_war_set_prepare_hero::Reply&) { onSuccess(); },
        [onFailure](const std::string&) { onFailure(); });
}

void warBuffList(OnReply<proto::union_war_battle_buff_list> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_battle_buff_list{}, onSuccess, onFailure);
}

void warBuffSave(const std::vector<std::int64_t>& ids, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::union_war_battle_buff_operate{.ids = ids},
        [onSuccess](const proto::union_war_battle_buff_operate::Reply&) { onSuccess(); }, onFailure);
}

}
