#pragma once

#include "model/home/info_delay_item.h"
#include "model/pet/info_pet_feed.h"

#include "proto/records/drop.h"

#include <cstdint>
#include <optional>
#include <vector>

/// The player's home.
namespace InfoHome {

bool inMap();
std::optional<int> getCurrentMapItem();
void enter(int mapItem);
void resetMap();

/// Whether the home that is shown is the player's own.
bool isSelf();
/// The name under which the home's visitors see each other: "home_" + its map id + "_" + its host's id.
std::string getOnlineMapName();
/// Plays the host's music list; false if he has chosen none.
bool initMusic();

/// The kinds of timed craft that the home's rings and the list of crafts show, the player's own at other homes too.
inline const std::vector<int> DELAY_TYPES{InfoDelayItem::TYPE::HOME_CRAFT, InfoDelayItem::TYPE::HOME_ALCHEMY,
                                          InfoDelayItem::TYPE::HOME_WORKSHOP, InfoDelayItem::TYPE::HOME_CRAFT_OTHER,
                                          InfoDelayItem::TYPE::HOME_ALCHEMY_OTHER};

void visit(std::int64_t userID);

void getTips(Callback<void(const std::vector<proto::serverReward>& rewards)> onSuccess);
void checkVisitor(Callback<void(double last_visit_time, double visit_get_time)> onSuccess);
/// The host's.
std::vector<InfoPetFeed::FedPet> getFeedPets();

}
