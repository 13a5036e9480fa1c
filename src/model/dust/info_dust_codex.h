#pragma once

#include "net/reply.h"
#include "proto/dust.h"
#include "runtime/row.h"

#include <optional>
#include <vector>

/// The codex of dust attributes: the entries of "dust_attr_manual" by label, those the player has discovered, and
/// their one-time rewards. Records come only from the server. Told as "dust_attr_manual".
namespace InfoDustAttrManual {

/// The codex grid's width.
inline constexpr int kColumns = 2;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::dustManualInfo& loaded);
void sync(const proto::dust_attr_manual_sync& push);

/// Absent while the entry is undiscovered.
std::optional<proto::dustManualEntry> getData(int manualID);
void getReward(int id, OnReply<proto::dust_attr_manual_reward> onSuccess = {}, OnError onFailure = {});

/// One item of the codex grid.
struct Item {
    /// A heading, or the hidden second cell of its row.
    bool line = false;
    /// A hidden cell.
    bool empty = false;
    Row labelCSV;
    Row csv;
    double sort = 0;
};

struct LabelGroup {
    int label = 0;
    /// Its entries, by id.
    std::vector<int> arr;
    /// Where its heading's filler stands in the grid, counted from 1.
    int jumpIndex = 0;
};

struct Grid {
    std::vector<Item> items;
    std::vector<LabelGroup> groups;
};

Grid getList();
/// Higher first: by state (unclaimed, claimed, undiscovered, locked), then fewer stars, then lower ids.
double getSort(const Row& entry);
/// Undiscovered, and its attribute is found deeper than the season's record has reached.
bool isLocked(const Row& entry);
/// 1 when some entry of the ids has a reward to claim.
int countRedotLabel(const std::vector<int>& ids);
/// The entries of that season with a reward to claim.
int countRedot(int passID);

}
