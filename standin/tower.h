#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace proto {
struct roomEnter;
struct serverReward;
struct towerRoom;
}

namespace standin {

class Account;
class Server;

/// The room that the player is in, while the stand-in runs; null when none.
const proto::towerRoom* roomOf(Server& server, const Account& account);

/// What a feature's room request asks: a room of that row of `sheet` (which gives `user_min`, `user_max` and
/// `countdown`), whose members the countdown summons into the stage `stageID` of `stageType` together.
struct RoomOrder {
    std::string sheet;
    std::int64_t rowID = 0;
    int stageID = 0;
    int stageType = 0;
    /// A join of that room; a match or a create without it.
    std::optional<std::int64_t> instID;
    bool isPrivate = false;
};
/// Matches, creates or joins as the order says, and leaves the room that the player was in. Refuses a join of a room
/// that is not there, is of another row, is full or is counting down.
proto::roomEnter enterRoom(Server& server, Account& account, const RoomOrder& order);

/// A member hands in the stage of that tower: while its type has runs left, one more is used and the tower's rewards
/// are given; the player hears the type's count. A type with a season calendar has its runs back once a moment of it
/// has passed, as the client reckons them; one without keeps the count that it has.
std::vector<proto::serverReward> countTowerRun(Account& account, int towerID);

}
