#pragma once

#include "net/reply.h"
#include "proto/union.h"

/// The guild war's army of the guild model; the war's other requests are in info_union_war.h.
namespace InfoUnion {

/// `isWatch` only shows the army; without it the editor, holding the lock, reloads it.
void getAllHero(bool isWatch, OnReply<proto::union_war_get_all_hero> onSuccess = {}, OnError onFailure = {});

}
