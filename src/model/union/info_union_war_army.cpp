// The guild war's army: every hero that the members lent, with the places of those in the army.

#include "model/union/info_union_war_army.h"

#include "net/connection.h"

namespace InfoUnion {

void getAllHero(bool isWatch, OnReply<proto::union_war_get_all_hero> onSuccess, OnError onFailure) {
    Connection::request(proto::union_war_get_all_hero{.is_watch = isWatch ? 1 : 0}, onSuccess, onFailure);
}

}
