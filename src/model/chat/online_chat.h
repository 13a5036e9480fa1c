#pragma once

#include "runtime/event_listener.h"
#include <string>
#include <vector>

/// The chat.
namespace OnlineChat {

/// The player's chat setting has changed.
inline constexpr EventName kBardRefresh{"main_bard_refresh"};

void clearOnlineStat();
void refreshOnlineSetup();
void tryReconnect();
/// Leaves the channel.
void exit();

enum class TYPE { MSG = 1, HERO, PET, EQUIP, CARD, EMOJI, BATTLE, BATTLE_REPLAY, SONG, TOWER_ROOM };

struct Message {
    TYPE type = TYPE::MSG;
    std::string nickname;
    std::string nicklang;
    std::string msg;
    std::string lang;
    /// JSON: what is being shown or offered.
    std::string pack;
    int id = 0;
    int room_id = 0;
};

struct Added {
    std::vector<Message> messages;
    /// False for the history that comes with joining a channel.
    bool isNew = false;
};

inline constexpr Signal<Added> kChatAdd{"chat_add"};

/// The player's setting, whose change raises "main_bard_refresh".
bool isOnlineChat();
/// Of the current channel, oldest first.
std::vector<Message> getStack();

}
