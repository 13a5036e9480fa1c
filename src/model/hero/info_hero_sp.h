#pragma once

#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/hero.h"
#include "runtime/event_name.h"

/// How far the player has come in the story of each special hero. Changes are told as "hero_sp".
namespace InfoHeroSp {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"hero_sp"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::hero_sp_query::Reply& reply);
void sync(const proto::hero_sp_sync& push);

/// Claims a story's reward, which finishes it.
void getReward(HeroId heroID, int storyID, OnReply<proto::hero_sp_reward> onSuccess = {}, OnError onFailure = {});
/// Starts a story's dungeon. `onSuccess` runs once the curtain has closed.
void enterStory(HeroId heroID, int storyID, Callback<void(const proto::heroStoryDungeon&)> onSuccess = {},
                OnError onFailure = {});

bool isStoryOpen(int storyID);
bool isStoryFin(int storyID);
/// 1 when the story's reward can be claimed, else 0.
int countRedotStory(int storyID);
int countRedotHero(const proto::heroInfo& hero);

}
