#pragma once

#include "engine/color.h"
#include "model/drop/reward_info.h"
#include "net/reply.h"
#include "proto/equip.h"
#include "runtime/event_listener.h"
#include "runtime/row.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Random;
struct DataChange;

/// The player's equipment. Changes are told as "equip", with the ids. Whatever takes a record also takes one that the
/// player does not own: loot, a sample, a piece of another player's hero.
namespace InfoEquip {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"equip"};

using proto::equipInfo;

/// The items that enhance, and those from which suits are forged.
inline constexpr int kStoneType = 1;
inline constexpr int kStoneSubtype = 11;
inline constexpr int kBlueprintType = 33;

/// The forge's plug-ins that make suits cheaper, and materials richer.
enum PlugIn : int { kCheaperSuits = 102, kRicherMaterials = 103 };

/// The ids that a push has brought for the first time.
inline constexpr Signal<std::vector<EquipId>> kNewEquip{"new_equip"};

// ---- The records (info_equip.cpp)

void init();
/// Loads all pages. After a failure the earlier pages stay.
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void sync(const proto::equip_sync& push);
void syncRemove(const proto::equip_sync_remove& push);

/// Absent when the player has no such piece.
EquipRef getInfo(EquipId equipID);
/// The pieces that pass, or all, by id.
std::vector<EquipRef> select(const Callback<bool(const equipInfo&)>& passes = {});
std::optional<EquipId> getIDBybaseID(int baseID);
/// The highest level among the owned pieces of that row.
std::optional<int> getBestExist(int baseID);
std::vector<EquipRef> getIsnew();

struct Count {
    int owned = 0;
    int max = 0;
};

Count count(bool notEquiped = false);

// Absent also when the piece names a hero that the player no longer has.
HeroRef getEquipedHero(const equipInfo& piece);
HeroRef getShowEquipedHero(const equipInfo& piece);

// A hero record that carries its own pieces is asked in place of the model.
EquipRef getEquipOnHero(HeroId heroID, int equipPos);
EquipRef getEquipOnHero(const proto::heroInfo& hero, int equipPos);
EquipRef getShowEquipOnHero(HeroId heroID, int equipPos);
EquipRef getShowEquipOnHero(const proto::heroInfo& hero, int equipPos);
// By position.
std::vector<EquipRef> getEquipListOnHero(HeroId heroID);
std::vector<EquipRef> getShowEquipListOnHero(HeroId heroID);
/// What the hero's figure wears, as the key of its portrait: "1_101~6_205".
std::string getDisplayListOnHero(HeroId heroID);
/// Whether a change of "equip" concerns a piece that the hero wears or shows.
bool checkEquipsOnHero(HeroId heroID, const DataChange& change);
/// Whether the piece is free, and suits the hero's class and gender.
bool checkEquipForHero(const proto::heroInfo& hero, const equipInfo& piece);
/// `checkEquipForHero` for a row of "equip", whoever wears it.
bool suitsHero(const proto::heroInfo& hero, const Row& equip);
/// Of those rows of "equip", the first that the steered hero may wear.
Row getEquipForPlayer(const std::vector<int>& baseIDs);
/// A blank piece for previews, of the lowest or highest level that drops for the player.
equipInfo getSampleEquip(int baseID, bool isMinLevel = false);

// ---- Lists (equip_lists.cpp)

/// The pieces that nobody wears. Without an order: by class, quality and score.
std::vector<rewardInfo> getWareList(const RewardFilter& filterFunc = {}, const RewardOrder& sortFunc = {});
/// Any pieces in that order.
std::vector<rewardInfo> sortWareList(std::vector<rewardInfo> entries);
/// Every piece, the worn ones first.
std::vector<rewardInfo> getShowList();
/// The pieces that are not bound yet.
std::vector<rewardInfo> getNeedSaveList();
/// The place, from 1, of each equipment class in the warehouse.
const std::map<int, int>& getClassSort();

/// The forge order: the team's pieces, the bench's, items, and then spare pieces.
std::vector<rewardInfo> sortForgableList(std::vector<rewardInfo> entries);
// These come in the forge order, with their wearers.
std::vector<rewardInfo> getSelectList(const RewardFilter& filterFunc = {});
/// With the enhance stones.
std::vector<rewardInfo> getEnhanceList();
std::vector<rewardInfo> getGemableList();
std::vector<rewardInfo> getReformList();
std::vector<rewardInfo> getIllutionList();

// ---- What a record says of its piece (equip_display.cpp)

/// Its row of "equip".
Row getRow(const equipInfo& piece);

struct NameDisplay {
    std::string name;
    /// Drawn without an outline.
    engine::Color color;
    /// The record's own.
    int quality = 0;
};

NameDisplay getNameDisplay(const equipInfo& piece);
engine::Color getQualityColor(const equipInfo& piece);
/// A piece that is only a look has its row's.
int getQuality(const equipInfo& piece);
int getQualityExcellent(const equipInfo& piece);
std::string getClassDesc(int baseID);
bool hasSuitExcellent(const equipInfo& piece);
/// The item in socket `index`, from 1, or 0.
int getGemAt(const equipInfo& piece, int index);

/// The layer of the figure that a piece dresses, and the part that it shows there.
struct Avatar {
    std::string avatar;
    std::string avatar_id;
};

std::optional<Avatar> getAvatar(const equipInfo& piece);

using ValueModify = Callback<double(std::string_view attr, double term)>;

/// `noEnhance` leaves out enhancement and gems.
std::int64_t getScore(const equipInfo& piece, bool noEnhance = false, const ValueModify& valueModify = {});
/// Between these two, each stored piece is scored once, whatever the other arguments. Put them around a sort.
void buffScoreStart();
void buffScoreOver();

/// `buffScoreStart` and `buffScoreOver` around a scope.
struct ScoreWindow {
    ScoreWindow() { buffScoreStart(); }
    ScoreWindow(const ScoreWindow&) = delete;
    ~ScoreWindow() { buffScoreOver(); }
};

// ---- Affixes (equip_affixes.cpp)

struct AffixLine {
    /// 1 a prefix, 2 a suffix.
    int pos = 0;
    int index = 0;
    Row data;
    std::string desc;
    /// What the last tag of the text gave.
    std::optional<double> value;
    int equipQuality = 0;
    int equipLevel = 0;
};

/// The prefixes, then the suffixes.
std::vector<AffixLine> getAffixList(const equipInfo& piece);
/// The value of a tag of an affix's text, such as "add_value_1"; absent for any other tag.
std::optional<double> replaceAttrDesc(std::string_view tag, Random& random, const Row& affixData,
                                      const equipInfo& piece, int seed, int floatNum);

struct MainAttr {
    /// "add_value_" or "mul_value_".
    std::string kind;
    std::string attr;
};

const MainAttr& getAffixMainAttr(const Row& affixData);

struct AffixRange {
    double min = 0;
    double max = 0;
};

/// The bounds of the affix's main value on a piece of that level, over all qualities.
AffixRange getAffixMinMax(int level, int affixID);

// ---- Wearing (equip_wearing.cpp). The changed records come by push, before the reply.

void equipon(EquipId equipID, HeroId heroID, OnSuccess onSuccess = {}, OnError onFailure = {});
/// With `bag_index` the piece goes into that slot of the bag.
void equipoff(EquipId equipID, std::optional<int> bag_index = {}, OnSuccess onSuccess = {}, OnError onFailure = {});
void showEquipon(EquipId equipID, HeroId heroID, OnSuccess onSuccess = {}, OnError onFailure = {});
void showEquipoff(EquipId equipID, std::optional<int> bag_index = {}, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Switches the lock.
void lock(EquipId equipID, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Where a hero wears several pieces at one position, takes off all but the best.
void checkEquipDuplicated();

// ---- The forge (equip_forge.cpp)

int getEnhanceMax();
bool isEnhanceMat(const rewardInfo& entry);

/// The items held from which suit pieces are forged.
std::vector<Row> getForgeList();
/// By id; none for another item.
std::vector<Row> getForgeEquips(int forge_item);
std::optional<int> getForgeSuit(int forge_item);
std::map<int, Row> getForgeClassMap(int forge_item);
/// At how many positions the player owns a piece of the item's suit, out of those that count.
std::optional<Count> getSuitCount(int forge_item);
std::int64_t getSuitCost(int base_id, int level);
/// The same with that plug-in, or with none, in place of the forge's own.
std::int64_t suitCostWith(const Row& plugIn, int base_id, int level);

void enhance(EquipId equipID, const std::vector<rewardInfo>& matItems, OnReply<proto::equip_enhance> onSuccess = {},
             OnError onFailure = {});
void gemOn(EquipId equipID, int index, int item_id, OnSuccess onSuccess = {}, OnError onFailure = {});
void gemOff(EquipId equipID, int index, OnSuccess onSuccess = {}, OnError onFailure = {});
void gemUpgrade(EquipId equip_id, int gem_index, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Rerolls the affixes that are not locked.
void reform(EquipId equipID, std::vector<proto::affixLock> lockArr, OnSuccess onSuccess = {}, OnError onFailure = {});
void forge(int base_id, OnReply<proto::equip_forge> onSuccess = {}, OnError onFailure = {});
void suitExcellentOpen(EquipId equip_id, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Pieces of the dust season (equip_dust.cpp). Their attributes count from 1.

/// Reads "dust_attr_base_num" for `getDustBase`. `init` does so at start.
void buildDustLookup();
/// The row of "dust_attr_base_num" for the level of that attribute.
Row getDustBase(const equipInfo& piece, int index);
/// The row of "dust_attr_limit" that the attribute has reached.
Row getDustLimitAttr(const equipInfo& piece, int index);
int countDustAttr(const equipInfo& piece);

/// Rerolls the attributes that are not locked.
void dustRemake(EquipId equip_id, std::vector<std::int64_t> lock_arr, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Moves an attribute out of a piece, which is used up.
void dustReplace(const proto::dustMove& move, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Exchanges two attributes.
void dustDisplace(const proto::dustMove& move, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Moves the enhance experience.
void dustDisplaceEnhance(EquipId from_equip_id, EquipId to_equip_id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Rolls new seeds, which `refineConfirm` keeps.
void refinePreview(EquipId equip_id, OnReply<proto::equip_dust_refine_preview> onSuccess = {}, OnError onFailure = {});
void refineConfirm(EquipId equip_id, OnSuccess onSuccess = {}, OnError onFailure = {});

}
