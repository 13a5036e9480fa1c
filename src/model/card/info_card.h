#pragma once

#include "model/drop/reward_info.h"
#include "model/gear_count.h"
#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "proto/card.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

using CardId = std::int64_t;
using CardRef = Ref<const proto::cardInfo>;

/// The player's monster cards. Changes are told as "card", with the ids and a `std::map<CardId, CardRef>`. A card is
/// on no hero when its `hero_id` names none of the roster.
namespace InfoCard {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"card"};

using proto::cardInfo;

// ---- The collection (info_card.cpp)

void init();
/// Loads page by page. After a failure the earlier pages stay.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::card_sync& push);
void syncRemove(const proto::card_sync_remove& push);

CardRef getCardInfo(CardId id);
HeroRef getEquipedHero(const cardInfo& card);
/// In slot order.
std::vector<CardRef> getCardListOnHero(HeroId heroID);
CardRef getCardOnHero(HeroId heroID, int pos);
/// Of a hero that carries its own `cards`, a copy of the one in that list.
CardRef getCardOnHero(const proto::heroInfo& hero, int pos);
bool checkCardsOnHero(HeroId heroID, const std::set<CardId>& ids);
GearCount count(bool notEquiped = false);
/// The finds of the current run, which can still be lost.
std::vector<CardRef> getUnsaved();

/// Without an order: the team's cards by position, the bench's, then the rest as `getWareList`.
std::vector<rewardInfo> getAllList(const RewardFilter& filter = {}, const RewardOrder& order = {});
/// The cards on no hero. Without an order: by quality, level, kind and id.
std::vector<rewardInfo> getWareList(const RewardFilter& filter = {}, const RewardOrder& order = {});
/// Worn cards first, then locked ones.
std::vector<rewardInfo> getShowList();

// The changed records come by push, before the reply.
void cardon(CardId cardID, HeroId heroID, int pos, OnSuccess onSuccess = {}, OnError onFailure = {});
/// `bag_index` is an empty slot of the dungeon bag to receive the card.
void cardoff(CardId cardID, std::optional<int> bag_index, OnSuccess onSuccess = {}, OnError onFailure = {});
void levelup(CardId card_id, std::vector<proto::cardMaterial> mats, std::vector<proto::cardMaterialItem> mats_item,
             OnSuccess onSuccess = {}, OnError onFailure = {});
void starup(CardId card_id, OnSuccess onSuccess = {}, OnError onFailure = {});
void limitup(CardId card_id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Takes exactly one material: a card, or a kind of item.
void growthup(CardId card_id, std::optional<CardId> mat_card_id, std::optional<int> mat_item_id,
              OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the lock.
void lock(CardId cardID, OnReply<proto::card_lock> onSuccess = {}, OnError onFailure = {});
/// Swaps the levels, tiers, stars and experience of two cards of one quality.
void exchange(CardId card_id_1, CardId card_id_2, OnReply<proto::card_exchange> onSuccess = {}, OnError onFailure = {});

// ---- What the sheets say of any card, owned or not (card_rules.cpp)

/// Absent for a kind that this pack does not know, whose quality is 0 and which gives nothing.
Row getKind(const cardInfo& card);
int getQuality(const cardInfo& card);
std::string getNameDisplay(const cardInfo& card);

/// Within the card's limit tier.
int getMaxLevel(const cardInfo& card);
int getMaxLimit(const cardInfo& card);
int getMaxStar(const cardInfo& card);
/// The row of "card_base_exp" in the card's tier, at its own level or another.
Row getBase(const cardInfo& card, std::optional<int> level = {});
Row getBaseStar(const cardInfo& card, std::optional<int> star = {});
/// The lowest tier that has the card's level.
std::optional<int> getLimitByLevel(const cardInfo& card);

struct Experience {
    int level = 0;
    std::int64_t exp = 0;
    /// For the step last considered.
    std::int64_t expNeeded = 0;
    bool isMax = false;

    bool operator==(const Experience&) const = default;
};

/// Experience beyond the tier's last level is dropped.
Experience getExpAdded(const cardInfo& card, std::int64_t exp);

/// The battle buffs of the card's star.
std::vector<int> getCardBuff(const cardInfo& card);

struct Aura {
    int id = 0;
    /// 1 and 2: the wearer's side; 3: the other.
    int target = 0;
    double time = 0;

    bool operator==(const Aura&) const = default;
};

std::vector<Aura> getAuraBuff(HeroId heroID);
std::vector<Aura> getAuraBuffCopy(const proto::heroInfo& copy);
/// Whether the hero's class may wear the card.
bool checkCardForHero(const proto::heroInfo& hero, const cardInfo& card);

}
