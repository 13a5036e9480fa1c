#pragma once

#include "model/actv/info_actv_stage.h"
#include "net/reply.h"
#include "proto/actv.h"
#include "proto/festival.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

class ShopProvider;

/// The festivals that live activities carry: the camp map and characters they bring, the items used at the camp,
/// the loot they add, and the festival's exchange shop.
///
/// A festival is open while an activity of the festival kind that carries it is open, and in exchange while that
/// activity's shop is. When several qualify, the lowest activity id goes first.
namespace InfoFestival {

/// What its changes are told under; also the name of its shop, so that an open shop follows every push.
inline constexpr DataTopic kTopic{"festival"};
inline constexpr const char* kSheet = "festival";
inline constexpr const char* kItemSheet = "festival_item";
inline constexpr const char* kShopSheet = "festival_shop";
/// The stages that a festival offers are rows of this sheet that name it.
inline constexpr const char* kStageSheet = "actv_stage";

/// What a festival item shows while it is held.
enum class Effect { Firework = 1, Rockets = 2, Confetti = 3 };

/// Forgets what an earlier start held, and listens for the pushes.
void init();
void query(OnSuccess onSuccess = {}, OnSuccess onFailure = {});
/// Takes the whole festival map from the record.
void onQuery(const proto::festivalInfo& record);
/// A push with `current_list` replaces the whole map; every push tells a change.
void sync(const proto::festivalInfo& push);

/// The activity, when it is of the festival kind and open; absent otherwise.
std::optional<int> checkOpeningByActv(int actvID);
/// The same for the activity's exchange window.
std::optional<int> checkShopOpeningByActv(int actvID);
/// The first activity that carries the festival and is open.
std::optional<int> checkOpening(int festivalID);
/// The first activity that carries the festival and keeps its shop open.
std::optional<int> checkShopOpening(int festivalID);
/// The festival that the activity carries now.
std::optional<int> checkCurrent(int actvID);

/// The row of a festival in exchange whose character that is; absent if none.
Row getDataForNPC(int npcID);
/// The characters of festivals in exchange that stand at that position of "actv_npc".
std::vector<int> getNpsListByPos(int pos);

/// The items of the first open festival, in the order of its row; empty when none runs.
std::vector<int> getCampItems();
/// The number of the chapter's festival camp that the first open festival asks for.
std::optional<int> getCampMap();
/// The drops that lucky monsters of the abyss and the dust add while their festivals are open.
std::vector<int> getDropList();
/// Those that the open festivals add to a target of the quest board.
std::vector<int> getKanbanDropList(int targetID);

/// A festival item's first or second sound, one of its choices; empty for none.
std::string useItemSound(int itemID, int index = 1);
/// The counts change by the item pushes alone.
void useItem(int itemIndex, int itemID, int num, OnReply<proto::festival_item_use> onSuccess, OnError onFailure = {});
/// Tells the server that a use of an item with a marquee has ended; nothing for any other item.
void useItemOver(int itemID, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- The exchange shop

/// The activity whose shop the provider serves from now on.
void setShopActvID(int actvID);
ShopProvider& shop();
/// Forgets the lists and when they were fetched, so that the next opening asks again.
void clearOnReconnect();

// ---- The festival pages

/// A festival as the festival list shows it: the record of the activity that carries it, and the festival's row.
struct FestivalTab {
    Ref<const proto::actvData> gmData;
    Row csv;
};
/// One for each activity that carries a festival with a row and keeps its exchange open, in activity order.
std::vector<FestivalTab> getFestivalTabs();
/// The first row of "actv_stage" that names the festival in its `festival_id` and that an open activity offers now;
/// absent if none.
Row getStage(int festivalID);
/// Those rows for every festival of the list, in the order of the list and of the sheet.
std::vector<Row> getStageList();
/// How many of a festival stage's rewards were given today, and the most: those of the activity that offers it, and
/// none when no open activity does.
InfoActvStage::DailyRewards getStageRewardRecord(const Row& stage);

}
