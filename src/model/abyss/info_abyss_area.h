#pragma once

#include "net/reply.h"
#include "proto/abyss.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

/// The player's side of the abyss areas: gift offers, neo bosses, first scores and the start of the akasa descent.
/// Changes are told as "abyss_area". A neo index counts an area's neo bosses from 1.
namespace InfoAbyssArea {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"abyss_area"};

void init();
void onQuery(const proto::abyssAreas& loaded);
void sync(const proto::abyss_area_sync& push);

/// Starts the gift offers that are due. When none is, nothing is sent and nothing called.
void checkGift(OnSuccess onSuccess = {}, OnError onFailure = {});

struct Gift {
    Row gift;
    Row onceOrder;
    int daysLeft = 0;
};
/// The running offer, bought or not.
std::optional<Gift> getGift(int areaID);

// Against the area's boss, unless a neo boss is named. 0 while there is none.
std::int64_t getFirstScore(int areaID, std::optional<int> neoIndex = {});
/// Of all players. An answer is kept for an hour; a refusal gives none.
void getFirstAverage(int areaID, std::optional<int> neoIndex, Callback<void(std::int64_t score)> callback);

struct NeoBoss {
    Row row;
    int index = 1;
};

std::vector<Row> getBossNeoList(int areaID);
/// The last that has been opened, or else the first.
NeoBoss getBossNeoCurrent(int areaID);
bool checkNeoOpen(int areaID, int neoIndex);
/// Whether the player's level allows opening it.
bool checkNeoPre(int areaID, int neoIndex);
void neoOpen(int neoID, OnSuccess onSuccess = {}, OnError onFailure = {});

/// 0 starts at the descent's first layer.
int getAkasaLevel(int areaID);
void saveAkasaLevel(int areaID, int level, OnSuccess onSuccess = {}, OnError onFailure = {});

}
