#pragma once

#include "net/reply.h"
#include "proto/furnace.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

/// The furnace, which makes gold by the hour, and the mines that feed it. The figures are estimates for display: the
/// server decides every harvest. Changes are told as "furnace", with the names of the fields.
namespace InfoFurnace {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"furnace"};

/// The types of its plug-ins: more gold an hour, and a percentage on top.
inline constexpr int kFlatPlugIn = 301;
inline constexpr int kPercentPlugIn = 302;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::furnaceInfo& reply);
void sync(const proto::furnace_sync& push);
const proto::furnaceInfo& getData();

void harvest(OnReply<proto::furnace_harvest> onSuccess = {}, OnError onFailure = {});
void getMine(int mine_index, OnSuccess onSuccess = {}, OnError onFailure = {});

/// Where a mine's flag is kept. Mines and words count from 1.
struct MineFlag {
    int word = 0;
    int mask = 0;
};
MineFlag flagOfMine(int mineIndex);
/// Above 0 once that mine has been taken.
int getMineRecord(int mineIndex);
int getMineNum();

/// Gold in an hour.
struct Speed {
    double perHour = 0; ///< with all bonuses
    double base = 0;
    double flat = 0; ///< what a plug-in adds to the base
};
Speed getSpeed();
/// The same for anyone's furnace. Either plug-in may be absent.
Speed speedFrom(int mineNum, const Row& flatPlugIn, const Row& percentPlugIn, double seasonPercent = 0);
double getPlugInPercent();
double getSeasonPercent();

/// What the furnace would hold at `now` without a cap.
std::int64_t stockAt(const proto::furnaceInfo& furnace, double now, double perHour);

struct Cash {
    std::int64_t stock = 0;
    std::int64_t max = 0;
    double speed = 0; ///< per hour
};
Cash getCash();

/// In seconds. Both are 0 for a furnace that makes nothing.
struct FillTime {
    double left = 0; ///< 0 or less once it is full
    double fromEmpty = 0;
};
FillTime getTime();

}
