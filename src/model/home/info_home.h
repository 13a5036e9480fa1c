#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "model/home/info_delay_item.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet_feed.h"
#include "net/reply.h"
#include "proto/home.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Npc;
class ShopProvider;

/// The player's home, the home that is shown (the own or a visited one), its furniture with the editor's history, its
/// music, its visitors and the home shop.
namespace InfoHome {

/// What the home record's changes are told under.
inline constexpr DataTopic kTopic{"home"};
/// The furniture list was replaced or lost a piece: the map's furniture is to be built again.
inline constexpr EventName kDeserialize{"home_deserialize"};

/// Item types of the home, by the "type" column of "item".
enum ItemType : int { SONG = 21, LAND = 40, DEVICE = 41 };
/// The subtypes of furniture.
enum DeviceSubtype : int { SUB_DEVICE = 1, SUB_DECORATION = 2, SUB_LIGHTING = 3 };

/// How a playlist plays: its frame of the order icon and its name.
struct MusicOrder {
    int order;
    int frame;
    const char* name;
};
inline constexpr MusicOrder MUSIC_ORDER[] = {{1, 2, "顺序"}, {2, 1, "随机"}};
inline constexpr int kOrderInList = 1;
inline constexpr int kOrderShuffled = 2;

/// The music settings of the shown home: song items in play order, and `order` 1 or 2.
struct MusicData {
    std::vector<int> list;
    int order = kOrderInList;
};

/// The kinds of timed craft that the home's rings and the list of crafts show, the player's own at other homes too.
inline const std::vector<int> DELAY_TYPES{InfoDelayItem::TYPE::HOME_CRAFT, InfoDelayItem::TYPE::HOME_ALCHEMY,
                                          InfoDelayItem::TYPE::HOME_WORKSHOP, InfoDelayItem::TYPE::HOME_CRAFT_OTHER,
                                          InfoDelayItem::TYPE::HOME_ALCHEMY_OTHER};

// ---- Loading and pushes

void init();
/// `onFailure` gets no argument.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
/// Takes the login's record as the player's own home.
void onQuery(const proto::homeInfo& record);
void sync(const proto::home_sync& push);
void clearOnReconnect();
/// Before every enter or visit is shown: drops the visitors and the visitor goods of the stations.
void clearOnEnter();

// ---- Entering

/// Whether the map scene shows a home.
bool inMap();
/// Shows the own home, with a land deed.
void enter(int item_id, OnReply<proto::home_enter> onSuccess = {}, OnError onFailure = {});
/// Shows the home of another player; refused while it is private.
void visit(std::int64_t user_id, OnReply<proto::home_visit> onSuccess = {}, OnError onFailure = {});
/// Enters the shown home's map again from the kept record.
void resetMap();
/// The deed to enter the own home with: that of its map if held, else any held one.
std::optional<int> getCurrentMapItem();
/// Shows the own home with that deed; a toast when the player holds none.
void enterOwn();

// ---- Questions

/// Whether the home that is shown is the player's own. It keeps its answer after the player has left.
bool isSelf();
/// The shown home's host, else the player.
std::int64_t getHosterID();
/// The shown home's host; 0 before any.
std::int64_t getUserID();
std::string getHosterName();
/// The shown home's title: its own name, or its map's.
std::string getTitle();
/// Of the player's own home.
bool isPublic();
int getMapID();
/// The name under which the home's visitors see each other: "home_" + its map id + "_" + its host's id.
std::string getOnlineMapName();
/// The host's.
std::vector<InfoPetFeed::FedPet> getFeedPets();
/// The shown home as the map scene takes it: the server's record with `isHome` and `user_id`; empty before any.
const Value& getEnterInfo();

// ---- Visitors

void getTips(Callback<void(const std::vector<proto::serverReward>& rewards)> onSuccess, OnError onFailure = {});
void checkVisitor(Callback<void(double last_visit_time, double visit_get_time)> onSuccess, OnError onFailure = {});
/// Newest first; never called on a refusal.
void getVisitors(std::int64_t user_id, Callback<void(const std::vector<proto::homeVisitor>&)> callback);

// ---- Furniture and its history

/// Builds the furniture list and the music settings from the shown home, for the map that is loaded.
void mapInit();
const std::vector<proto::homeDevice>& getDeviceData();
struct DeviceCount {
    int count;
    int max;
};
DeviceCount countDevice();
void addDevice(int base_id, int x, int y);
void removeDevice(int base_id, int x, int y);
/// Turns by +90 or -90 and returns the new angle; nothing when no piece stands there.
std::optional<int> turnDevice(int base_id, int x, int y, int angle);
const proto::homeDevice* findDeviceData(int item_id);
/// The map's character of a piece of furniture, by its item.
Ref<Npc> findDeviceNPC(int item_id);
/// The furniture list as the server keeps it: equal lists give equal text.
std::string encodeDevices(const std::vector<proto::homeDevice>& devices);
/// The valid records of a text; none for a text that is not a list.
std::vector<proto::homeDevice> decodeDevices(const std::string& text);

void resetHistory();
void addHistory();
struct History {
    const std::vector<std::string>& snapshots;
    /// From 1.
    int index;
};
History getHistory();
void undo();
void redo();
/// Back to the saved furniture and music.
void cancelReset();
void saveDevice(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Lists for the screens

struct ItemLeft {
    int base_id;
    std::int64_t num;
};
/// The owned furniture of a subtype that is not all placed, by item id.
std::vector<ItemLeft> getDeviceItems(int subtype);
/// The owned land deeds, the shown map's first.
std::vector<InfoItem::ItemRef> getLandItems();
struct BuildingDevice {
    InfoItem::ItemRef item;
    int building;
    bool placed;
};
/// The owned furniture that is a building, the placed first, then by item id.
std::vector<BuildingDevice> getBuildingDeviceItems();

// ---- Music

const MusicData& getMusicData();
void setMusicList(std::vector<int> list);
void setMusicOrder(int order);
/// The valid settings of a text: song items only, `order` 1 unless it says 2.
MusicData decodeMusic(const std::string& text);
std::string encodeMusic(const MusicData& music);
/// Plays the host's music list; false if it plays nothing.
bool initMusic();
/// Stores the settings; an emptied playlist gives the map back its own music.
void saveMusic(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Settings

void setMap(int item_id, OnSuccess onSuccess = {}, OnError onFailure = {});
void setPublic(int is_public, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- The home shop

ShopProvider& shop();

}
