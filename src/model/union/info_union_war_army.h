#pragma once

#include "net/reply.h"
#include "proto/union.h"

#include <cstdint>
#include <vector>

/// The guild war's army requests of the guild model. Each reply goes straight to the caller; an `err` has already
/// been shown by the connection when `onFailure` runs.
namespace InfoUnion {

/// `isWatch` only shows the army; without it the editor, holding the lock, reloads it.
void getAllHero(bool isWatch, OnReply<proto::union_war_get_all_hero> onSuccess = {}, OnError onFailure = {});
/// 1 takes the edit lock of the army and the support buffs, 0 gives it back.
void holdMutex(int flag, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The army's heroes with their positions, from 1 in army order, each listed once.
void setHeroBattle(const std::vector<proto::gwarHeroPos>& heroPosArr, OnSuccess onSuccess = {}, OnError onFailure = {});
/// The member's own lent heroes.
void getPrepareHero(OnReply<proto::union_war_get_prepare_hero> onSuccess = {}, OnError onFailure = {});
/// `hero_ids` in ascending order. Neither callback gets an argument.
void setPrepareHero(const std::vector<std::int64_t>& hero_ids, OnSuccess onSuccess = {},
                    Callback<void()> onFailure = {});
void warBuffList(OnReply<proto::union_war_battle_buff_list> onSuccess = {}, OnError onFailure = {});
/// `ids` in ascending order.
void warBuffSave(const std::vector<std::int64_t>& ids, OnSuccess onSuccess = {}, OnError onFailure = {});

}
