#pragma once

#include "model/dungeon/dungeon_reports.h"

#include "net/reply.h"
#include "runtime/event_name.h"
#include <string>
#include <vector>

#include <optional>

/// A player's share of the damage in a stage that several play.
struct DpsEntry {
    struct User {
        std::int64_t head = 0;
        std::int64_t head_frame = 0;
        std::string nickname;
        std::string nicklang;
    };

    double dps = 0;
    double percent = 0; ///< from 0 to 1
    User user_info;
};

/// The maps that several players share.
namespace OnlineCamp {

/// New damage figures are in.
inline constexpr EventName kDpsChanged{"dps_changed"};

bool isOnlineStage();
void recover(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Whether the current map shows other players.
bool isOnline();
/// The room of an online stage.
inline constexpr int kSummoned = 2;
/// The kind of room that the player is present in.
std::optional<int> inRoom();
void move(int column, int row);
void uploadHeroHp(int position, double hp, bool sendNow);

// A battle in an online stage. The last two do nothing unless the first has been called.
void battleStart(int eventIndex);
void battleOver();
void dieout();
void uploadMonsterHp(int mapIndex, int eventIndex, int monsterIndex, double offset);

/// Joins the room of the current map, if the player shows himself to others.
void tryEnter();
void tryExit();
/// Tells the other players of a shared stage where the party came in.
void summon(int column, int row);
/// Takes the other players off the map.
void clearAll();
/// Lets the others see the player's new medals.
void updateMedals();

/// Largest first. "dps_changed" tells of new figures.
std::vector<DpsEntry> getDpsList(const std::vector<int>& eventIndexes);

/// The goal of the shared stage.
InfoDungeon::Passed isPassed();

}
