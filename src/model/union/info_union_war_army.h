#pragma once

#include "net/reply.h"
#include "proto/union.h"
#include "rules/gwar_core.h"

#include <memory>

/// The guild war's army of the guild model; the war's other requests are in info_union_war.h.
namespace InfoUnion {

/// `isWatch` only shows the army; without it the editor, holding the lock, reloads it.
void getAllHero(bool isWatch, OnReply<proto::union_war_get_all_hero> onSuccess = {}, OnError onFailure = {});

/// The guild battle's unit of a lent hero in `camp`: its job and its attributes on the war's scale (each times the
/// guild's factor of its job, floored; a job without a factor keeps its figures). The client's playback, its test
/// panels and the server build every unit here, so that all decide the same battle.
TeamOneRef warUnit(std::shared_ptr<const proto::gwarHeroInfo> hero, int camp, int id);

}
