#pragma once

#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/mirror.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <vector>

/// The party's standing passive skills, each a ladder of rows of "mirror_skill". Changes are told as "mirror", with the
/// types and the `mirror_sync` push.
namespace InfoMirror {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mirror"};

/// The types whose values some rule reads.
enum Skill : int {
    kRelicHeal = 1,
    /// Shrines whose library has subtype 1.
    kFirstShrines = 2,
    kGathering = 3,
    kOtherShrines = 4,
    kCampfire = 5,
    kShrineSlots = 8,
};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::mirror_query::Reply& reply);
void sync(const proto::mirror_sync& push);

/// `next_id` is the row of the level to be reached. The material is the server's to check.
void lvup(int next_id, OnSuccess onSuccess = {}, OnError onFailure = {});

struct Info {
    int type = 0;
    int level = 0;
    /// The row to show: that of level 1 for a skill that has not been learned.
    Row data;
};

/// Every skill, by type.
std::vector<Info> getList();
/// At the skill's own level, unless another is given.
std::optional<Info> getInfo(int type, std::optional<int> level = {});
int getLevel(int type);
int getMaxLevel(int type);
/// The row in force; absent for a skill that has not been learned.
Row getCurrent(int type);

bool isMax(int type, int level);
/// Whether the next level waits for a building. True at the maximum, too.
bool isBuildingLimit(int type, int level);
/// What it costs to reach this row's level.
std::vector<ItemCount> getMaterials(const Row& row);
/// The skills that could be raised now.
int countLvup();
/// Whether every level of every skill is paid with that item.
bool checkLvupResource(int checkItemID);

/// The rows by type and level.
const std::map<int, std::map<int, Row>>& getTypeMap();

}
