#pragma once

#include "base/ref.h"
#include "model/building/building_tag.h"
#include "model/item/item_count.h"
#include "net/reply.h"
#include "proto/building.h"
#include "runtime/event_listener.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The player's buildings, with their levels and plug-ins. Changes are told as "building", with the tags.
namespace InfoBuilding {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"building"};

/// With the tag, once the server has raised a level.
inline constexpr Signal<int> kLevelUp{"building_levelup"};

// ---- Records and levels (info_building.cpp)

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::building_query::Reply& reply);
void sync(const proto::building_sync& push);

/// Absent until the server has sent one, which reads as level 0 with empty slots.
Ref<const proto::buildingInfo> getRecord(int tag);

/// False for a building without levels.
struct Level {
    /// What every rule goes by. A level that builds itself counts as passed once its permit is owned.
    int effective = 0;
    int stored = 0;
    /// At the stored level.
    Row row;

    explicit operator bool() const { return static_cast<bool>(row); }
};

Level getBuildingLevel(int tag);
/// The same for anyone's building: `owns` tells whether they have an item.
Level levelFrom(int tag, int stored, const Callback<bool(int itemID)>& owns);

/// False when there is no such level.
struct Rows {
    Row current;
    /// Absent at the top level.
    Row next;

    explicit operator bool() const { return static_cast<bool>(current); }
};

/// At the effective level, unless another is given.
Rows getBuildingData(int tag, std::optional<int> level = {});
/// Whether the step that this row of "building" describes has been reached.
bool getBuildingFin(int id);
std::optional<int> getBuildingMaxLevel(int tag);
/// The row at the effective level of each building, by tag.
std::vector<Row> getBuildingList();
/// What leads from this row's level to the next.
std::vector<ItemCount> getMaterials(const Row& row);

/// Also builds, from level 0. The materials are the server's to check.
void levelup(int tag, OnSuccess onSuccess = {}, OnError onFailure = {});
bool checkLvupResource(int tag, bool isUnion = false);

/// The tags of what the player may build now.
std::vector<int> getNewBuildList();
/// The tags whose build hint is due.
std::vector<int> getBuildGuideList();
void setGuided(const std::vector<int>& tags, OnSuccess onSuccess = {}, OnError onFailure = {});

/// The row of "npc" that stands for the building; absent when none does.
Row getBuildingNPC(int tag);
std::optional<int> getNpcByBuilding(int tag);
/// The building's construction site.
std::optional<int> getNpcByBuilding0(int tag);
std::optional<int> getDeviceByBuilding(int tag);

void playOpenSfx(int tag);
void playBuildSfx(int tag);

// ---- Plug-ins (building_plugins.cpp). Slots count from 1, and rows are those of "building_plus".

struct Slots {
    /// The item in each open slot, or 0.
    std::vector<int> items;
    int open = 0;
    /// At the top level.
    int max = 0;
};

Slots getPlus(int tag);
/// The first level with exactly `n` slots, or 0.
int getPlusOpen(int tag, int n);

/// A class of plug-ins, at the best level that the player owns.
struct PlusEntry {
    Row csv;
    int tag = 0;
    int class_ = 0;
    int level = 0;
    int itemID = 0;
    bool exist = false;
};

/// What is owned first, then by group and class.
std::vector<PlusEntry> getPlusList(int tag);
/// The best owned level of every class, by row.
std::vector<ItemCount> getAllPlusItems();
Row getPlusCSV(int plusClass, int level);
Row getPlusByItem(int itemID);
inline Row getPlusFromItem(int itemID) {
    return getPlusByItem(itemID);
}
/// Whether the player owns a higher level of what is in the slot.
bool isPlusLvup(int tag, int index);

/// The slot changes by push. Item 0 empties it.
void setPlus(int tag, int index, int itemID);
void onPlusPush(const proto::building_plus_push& push);

/// The first plug-in of that type in the slots; absent when there is none.
Row getPlusData(int tag, int type);
std::vector<Row> getPlusDataList(int tag, int type);
/// The same for anyone's building.
std::vector<Row> plugInsOf(const proto::buildingInfo& building, int type);

// ---- Materials (building_materials.cpp)

/// The resources that some level names as its first material, by id.
std::vector<int> getBuildingMatList();

struct MatProgress {
    struct Entry {
        int tag = 0;
        Row csv;
        int level = 0;
        /// Not built yet.
        bool isEmpty = false;
        bool isMax = false;
        /// What is owned over what the next level needs: 1 is enough.
        std::optional<double> percent;
    };

    double best = 0;
    std::vector<Entry> entries;
};

/// For each building whose first material is that item.
MatProgress getProgressByMat(int itemID);

}
