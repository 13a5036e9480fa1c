#pragma once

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
/// Plays the host's music list; false if he has chosen none.
bool initMusic();

/// The kinds of timed production that a home has.
std::vector<int> DELAY_TYPES();

void visit(std::int64_t userID);

void getTips(Callback<void(const std::vector<proto::serverReward>& rewards)> onSuccess);
void checkVisitor(Callback<void(double last_visit_time, double visit_get_time)> onSuccess);
/// The host's.
std::vector<InfoPetFeed::FedPet> getFeedPets();

}
