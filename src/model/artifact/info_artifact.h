#pragma once

#include "model/drop/reward_info.h"
#include "model/gear_count.h"
#include "model/hero/hero_ref.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/artifact.h"
#include "rules/attr_set.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

class ShopProvider;

using ArtifactId = std::int64_t;
using ArtifactRef = Ref<const proto::artifactInfo>;

/// The player's artifacts, of which a hero wears one. Changes are told as "artifact", with the ids and a
/// `std::map<ArtifactId, ArtifactRef>`.
namespace InfoArtifact {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"artifact"};

using proto::artifactInfo;

inline constexpr int kSlotCount = 3;

void init();
/// Forgets the shop's goods, so that the next visit asks for them.
void clearOnReconnect();
/// Loads page by page. After a failure the earlier pages stay.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::artifact_sync& push);
void syncRemove(const proto::artifact_sync_remove& push);

ArtifactRef getInfo(ArtifactId id);
/// Absent for a kind that this pack does not know, whose quality is 0 and which gives nothing.
Row getKind(const artifactInfo& artifact);
int getQuality(const artifactInfo& artifact);
HeroRef getEquipedHero(const artifactInfo& artifact);
ArtifactRef getArtifactOnHero(HeroId heroID);
/// Of a hero that carries its own `artifact`, a copy of that.
ArtifactRef getArtifactOnHero(const proto::heroInfo& hero);
/// Whether the artifact's star serves the skill of its wearer. For another player's artifact, give `copy`.
bool checkHeroSkill(const artifactInfo& artifact, const proto::heroInfo* copy = nullptr);

struct Stars {
    int tier = 1;
    /// Within the tier: 1 to 5.
    int shown = 0;
    /// The kind's highest star, over all tiers.
    int max = 0;

    bool operator==(const Stars&) const = default;
};

Stars getStar(const artifactInfo& artifact);
/// The row of "artifact_star" at the artifact's own star or another.
Row getStarCSV(const artifactInfo& artifact, std::optional<int> star = {});
/// The three slots, in order.
std::vector<AttrValue> getAttrs(const artifactInfo& artifact);
/// What a slot could be changed to.
std::vector<AttrValue> getAllAttrs(const artifactInfo& artifact);
std::int64_t getScore(const artifactInfo& artifact);
artifactInfo getSample(int baseID);

/// By rising item id, as are the costs.
std::vector<ItemCount> getDismissItems(const artifactInfo& artifact);
/// Of the next level or star; absent when the sheets have none. The player's abyss area may set a lower cap.
std::optional<std::vector<ItemCount>> getLvupCost(const artifactInfo& artifact);
std::optional<std::vector<ItemCount>> getStarupCost(const artifactInfo& artifact);
/// It rises with the number of other slots that hold `attr`.
ItemCount getChangeAttrCost(const artifactInfo& artifact, int index, AttrId attr);

GearCount count(bool notEquiped = false);
/// The finds of the current run, which can still be lost.
std::vector<ArtifactRef> getUnsaved();
/// The artifacts on no hero. Without an order: by star, level, kind and id.
std::vector<rewardInfo> getWareList(const RewardFilter& filter = {}, const RewardOrder& order = {});

// The changed records come by push, before the reply.
void on(ArtifactId artifactID, HeroId heroID, OnSuccess onSuccess = {}, OnError onFailure = {});
/// `bag_index` is an empty slot of the dungeon bag to receive the artifact.
void off(ArtifactId artifactID, std::optional<int> bag_index, OnSuccess onSuccess = {}, OnError onFailure = {});
void lvup(ArtifactId artifactID, OnSuccess onSuccess = {}, OnError onFailure = {});
void starup(ArtifactId artifactID, OnSuccess onSuccess = {}, OnError onFailure = {});
void changeAttr(ArtifactId artifactID, int index, AttrId attr, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the lock.
void lock(ArtifactId artifactID, OnReply<proto::artifact_lock> onSuccess = {}, OnError onFailure = {});
void dismiss(ArtifactId artifactID, OnReply<proto::artifact_dismiss> onSuccess = {}, OnError onFailure = {});

/// The artifact shop, under the headings of "artifact_shop_label" when it has two or more.
ShopProvider& shop();

}
