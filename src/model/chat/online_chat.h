#pragma once

#include "base/ref.h"
#include "net/reply.h"
#include "proto/chat.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <string>
#include <vector>

namespace proto {
struct arenaTeam;
}

/// The chat: the recent messages of each channel, the filter that decides what the player sees, the player's sends
/// (rationed by send points that come back with time), the blacklist, and look-ups of what other players link.
/// Pushes come only while the client has joined, which it does while any reason to be online is held.
namespace OnlineChat {

/// The blacklist has changed.
inline constexpr DataTopic kTopic{"chat"};

enum class CHANNEL : int { NONE = 0, WORLD = 1, UNION = 2, RECRUIT = 3 };

enum class TYPE : int { MSG = 1, HERO, PET, EQUIP, CARD, EMOJI, BATTLE, BATTLE_REPLAY, SONG, TOWER_ROOM };

using Message = proto::chatMsg;

struct Added {
    std::vector<Ref<const Message>> messages;
    /// False for the history that comes with joining a channel.
    bool isNew = false;
};

/// Messages were let through: one pushed, or those that a join brought.
inline constexpr Signal<Added> kChatAdd{"chat_add"};
/// The server took a send, so the send points have changed.
inline constexpr EventName kChatCd{"chat_cd"};
/// The count of a battle invitation, by its index, has changed.
inline constexpr Signal<std::int64_t> kBattleCount{"chat_battle_count"};
/// The player's live-chat setting has been applied.
inline constexpr EventName kBardRefresh{"main_bard_refresh"};

/// The reasons to be online that the game holds.
inline constexpr const char* kReasonScreen = "FRAME_chat";
inline constexpr const char* kReasonSetup = "chat_setup";

// ---- Life cycle

/// Forgets what an earlier start held, and listens for the pushes.
void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::chat_query::Reply& reply);
/// Empties every stack, both filters and the player-card cache.
void clear();
/// At every scene exit: answers repeated deliveries with "chat_exit", forgets them, empties the look-up caches and
/// prunes the filters.
void clearOnScene();
/// Forgets every reason to be online, and sends nothing.
void clearOnlineStat();
/// Joins again, from the start, when a reason to be online is held.
void tryReconnect();

// ---- Channels and messages

struct ChannelTab {
    CHANNEL channel = CHANNEL::WORLD;
    std::string name;
};

/// The channels to offer, in order: the world, and the guild's while the player has one.
std::vector<ChannelTab> getChannels();
CHANNEL getChannel();
/// Of the current channel when none is given, oldest first. Empty for `NONE`.
std::vector<Ref<const Message>> getStack(CHANNEL channel = CHANNEL::NONE);
/// A message without a channel belongs to the world.
CHANNEL channelOf(const Message& message);
TYPE typeOf(const Message& message);
/// Whether the message is of the player.
bool isOwn(const Message& message);

/// The current channel changes only when the join succeeds.
void join(CHANNEL channel = CHANNEL::NONE, OnReply<proto::chat_join> onSuccess = {}, OnError onFailure = {});
void exit(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Whether the filter lets the message through. It records what it lets through.
bool checkMsg(const Message& message);
/// Forgets filter entries older than their windows.
void clearLess();

// ---- Reasons to be online

/// Joins when the first reason is taken, and leaves when the last goes.
void setOnline(const std::string& tag, bool isOnline);
bool isOnline();
/// The player's live-chat setting, 1 or 0.
bool isOnlineChat();
/// Holds "chat_setup" as the setting says, and raises "main_bard_refresh".
void refreshOnlineSetup();

// ---- Sending. Each refuses, with a toast, while the player is muted or short of send points.

void addMsg(const std::string& msg, OnReply<proto::chat_add_msg> onSuccess = {}, OnError onFailure = {});
/// `pack` is the link's JSON text: its "name", and its "info" array.
void addEquip(std::int64_t id, const std::string& pack, OnSuccess onSuccess = {}, OnError onFailure = {});
void addCard(std::int64_t id, const std::string& pack, OnSuccess onSuccess = {}, OnError onFailure = {});
void addHero(std::int64_t id, const std::string& pack, OnSuccess onSuccess = {}, OnError onFailure = {});
void addPet(std::int64_t id, const std::string& pack, OnSuccess onSuccess = {}, OnError onFailure = {});
void addEmoji(std::int64_t id, OnSuccess onSuccess = {}, OnError onFailure = {});
void addSong(std::int64_t id, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Costs three points, and is sent while muted too.
void addTowerRoom(std::int64_t roomID, std::int64_t instID, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Duels. An invitation is a message of the kind `BATTLE`; its report comes back as one of `BATTLE_REPLAY`, whose
// pack names the fight by "index" and "id".

/// Posts an invitation; one send point, refused while muted.
void addBattle(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Takes up the invitation of that message; one send point, also while muted. On success it enters the fight.
void battleStart(const Message& invitation, OnReply<proto::chat_battle_start> onSuccess = {}, OnError onFailure = {});
/// Keeps `userID` as the opponent, and enters the arena scene for a duel; the player's team comes first.
void startBattle(int seed, int attrLevel, const std::vector<proto::arenaTeam>& teams, std::int64_t userID);
/// Enters the arena scene to play a duel's recorded inputs again.
void startReplay(int seed, int attrLevel, const std::vector<proto::arenaTeam>& teams, const std::string& skillRecord);
/// The author's language, sent back with the report.
void saveBattleLang(const std::string& lang);
std::int64_t getBattleUserID();
/// From a cache that the next scene change empties. It starts nothing.
void getBattleReplay(std::int64_t index, std::int64_t id, OnReply<proto::chat_get_battle_replay> onSuccess,
                     OnError onFailure = {});
/// Reports the end of a duel with its recorded inputs.
void battleOver(bool isWin, const std::string& skillRecord, OnReply<proto::chat_battle_over> onSuccess = {},
                OnError onFailure = {});
void battleLike(OnSuccess onSuccess = {}, OnError onFailure = {});
/// The chat battle item, and how often one invitation can be taken up.
int battleItem();
int battleMax();

// ---- Send points

bool checkTimes(int point = 1);
void useTimes(int point = 1);
struct Cooldown {
    int free = 0;
    /// Of the period that runs, from 0 to 1; 1 while nothing is in use.
    double progress = 1;
    double period = 0;
    int max = 0;
};
Cooldown getCD();

// ---- Blacklist

void addBlack(std::int64_t userID, bool isAdd, OnSuccess onSuccess = {}, OnError onFailure = {});
bool inBlack(std::int64_t userID);
/// Newest first.
std::vector<proto::chatBlack> getBlackList();

// ---- Look-ups, from a cache of 300 seconds that every scene change empties. Records are keyed by player and id.

void getUserInfo(std::int64_t userID, OnReply<proto::chat_get_user_info> onSuccess, OnError onFailure = {},
                 bool force = false);
void getEquipInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_equip_info> onSuccess,
                  OnError onFailure = {});
void getCardInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_card_info> onSuccess,
                 OnError onFailure = {});
void getHeroInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_hero_info> onSuccess,
                 OnError onFailure = {});
void getPetInfo(std::int64_t userID, std::int64_t id, OnReply<proto::chat_get_pet_info> onSuccess,
                OnError onFailure = {});

}
