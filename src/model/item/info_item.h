#pragma once

#include "base/value.h"
#include "engine/color.h"
#include "model/drop/reward_info.h"
#include "net/reply.h"
#include "proto/item.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

class Unit;

/// The item store: currencies, resources and all else that stacks. What lies in the bag is counted apart, by `InfoBag`.
/// Changes are told as "item", with the item ids.
namespace InfoItem {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"item"};

using ItemRef = Ref<const proto::itemInfo>;

inline constexpr int kGemType = 4;
/// The values of the column `compose_type`.
enum ComposeType : int { kComposeItems = 2, kComposeCards = 3 };

// ---- The store (info_item.cpp)

/// Forgets what an earlier start held, and listens for the pushes.
void init();
/// Forgets every record, as before the first login.
void forget();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::item_sync& push);

/// Every record, by item id.
std::vector<ItemRef> getRawData();
/// Absent for an item that the player has never had.
ItemRef getItemInfo(int baseID);

/// With what has grown since the server last counted. 0 for an item without a row.
std::int64_t getNum(int baseID);

struct Growth {
    std::int64_t num = 0;
    /// Per hour.
    std::int64_t growth = 0;
    double growth_time = 0;
};

Growth getGrowth(int baseID);
/// The count at `now` of an item that is stored so, where the storage building stands at the row `storage`.
std::int64_t grownCount(int baseID, const Growth& stored, const Row& storage, double now);
/// What the storage building holds of an item that grows; absent for others, and while there is no such building.
std::optional<std::int64_t> getGrowthMax(int baseID);
bool isGrowth(int baseID);
/// Whether the player has the item that a feature asks for. 0 asks for none.
bool checkPermitItem(int baseID);

/// True when nothing lacks.
struct CostCheck {
    std::vector<ItemCount> lack;
    std::string lackText;

    explicit operator bool() const { return lack.empty(); }
};

/// Each entry is held against the whole count, so mix lists that may name an item twice.
CostCheck checkCost(const std::vector<ItemCount>& costArr);
/// The totals by item, by id.
std::vector<ItemCount> mixItemArr(const std::vector<std::vector<ItemCount>>& lists);

/// The items held, and those that show at 0, by id. No types is every type.
std::vector<ItemRef> getList(const std::vector<int>& types = {}, std::optional<int> subtype = {});
/// The items held, with their grown counts. Without an order: by quality, then id.
std::vector<rewardInfo> getWareList(const std::vector<int>& types = {}, const RewardFilter& filterFunc = {},
                                    const RewardOrder& sortFunc = {});
std::vector<Row> getResourceList();
/// The place, from 1, of the first gem on the warehouse's first page that can be merged.
std::optional<int> getGemComposeInWare();

// ---- What the sheet says (item_rows.cpp)

struct NameDisplay {
    std::string name;
    engine::Color color;
    int quality = 0;
};

NameDisplay getNameDisplay(int baseID);
/// The item that this one converts into, or else itself.
int getConvertID(int itemID);
bool isPrecious(int itemID);
bool isCompose(const Row& item);
bool isSeparate(const Row& item);
bool isChoose(const Row& item);
bool isUsedrop(const Row& item);
Row getItemGem(int itemID);
std::optional<int> getGemUpgradeItem(int itemID);
/// The precious items that could have dropped by now, and that the player lacks.
std::vector<std::int64_t> getDropCheckList();

/// The values of the column `use_type` that have a target or a condition.
namespace USE_TYPE {
enum : int {
    HEAL_ONE = 1,
    HEAL_ALL = 2,
    ON_HERO = 3,
    CAMPFIRE = 6,
    REVIVE = 7,
    HEAL_SHARE = 21,
    MANA = 23,
    ON_RELIC = 26,
};
}

enum class SelectType { None = 0, Unit = 1, Place = 2 };

struct UseTarget {
    SelectType select_type = SelectType::None;
    /// Absent for a use that concerns no unit.
    std::optional<std::vector<Ref<Unit>>> candidates;
    bool usable = false;
    Row item;
};

/// What a quick-use item can be used on, with the finger at that point of the map.
UseTarget getUseTarget(int itemID, double mapX, double mapY);

// ---- Requests (item_requests.cpp). Counts come by push, before the reply. Without `bag_index` the item is taken
// from the store. Those that yield something open the reward pop-up after `onSuccess`.

using BagIndex = std::optional<int>;

/// `params` goes as JSON text, unless it is null.
void use(int item_id, int item_num, BagIndex bag_index, std::optional<std::int64_t> target_id,
         OnReply<proto::item_use> onSuccess = {}, OnError onFailure = {}, const Value& params = {});
/// `num` is the number of merges.
void compose(int item_id, BagIndex bag_index, int num, OnReply<proto::item_compose> onSuccess = {},
             OnError onFailure = {});
void separate(int item_id, BagIndex bag_index, OnReply<proto::item_separate> onSuccess = {}, OnError onFailure = {});
/// Opens `num` boxes, and takes `choose_item` from each.
void choose(int item_id, BagIndex bag_index, int choose_item, int num, OnReply<proto::item_choose> onSuccess = {},
            OnError onFailure = {});
void usedrop(int item_id, BagIndex bag_index = {}, int num = 1, OnReply<proto::item_usedrop> onSuccess = {},
             OnError onFailure = {});
void dropCheck(std::vector<std::int64_t> arr, OnReply<proto::item_drop_check> onSuccess = {}, OnError onFailure = {});

// ---- Merging gems and pet equipment (item_merging.cpp). A row of "gem" or "pet_equip" has the id of its item.

void composeGem(int gem_id, OnReply<proto::item_compose_gem> onSuccess = {}, OnError onFailure = {}, int num = 1);
void composePetEquip(int pet_equip_id, OnReply<proto::item_compose_pet_equip> onSuccess = {}, OnError onFailure = {},
                     int num = 1);

/// Something that can be made now.
struct MergeEntry {
    /// The gem or the pet equipment.
    int id = 0;
    /// What it is made of, with the count held.
    ItemCount item;
    /// The item that a merge of pet equipment costs besides.
    int cost = 0;
};

/// By level, as far as the forge or the pet building allows.
std::vector<MergeEntry> getGemComposeList();
std::vector<MergeEntry> getPetEquipComposeList();

struct MergePlan {
    /// The lowest level first.
    std::vector<rewardInfo> consumed;
    /// The highest level first.
    std::vector<rewardInfo> gained;
    ItemCount cost;
};

/// What comes of merging all that can be merged, up to that level.
MergePlan getGemComposeBatch(int underLevel);
MergePlan getPetEquipComposeBatch(int underLevel);

using OnMerged = Callback<void(const std::vector<proto::serverReward>& rewards)>;

/// Carries the plan out, one request at a time, and tells what was gained beyond `initItems`, the plan's `consumed`.
/// A failure ends it, and what was merged until then stands.
void composeGemBatch(int underLevel, const std::vector<rewardInfo>& initItems, OnMerged onSuccess = {},
                     OnError onFailure = {});
void composePetEquipBatch(int underLevel, const std::vector<rewardInfo>& initItems, OnMerged onSuccess = {},
                          OnError onFailure = {});

}
