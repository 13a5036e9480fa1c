#pragma once

#include "proto/records/user.h"

#include <cstdint>
#include <optional>

namespace standin {

class Account;
class Server;

/// The card of a member of a guild that the stand-in made up, who has no account: name, head, frame and guild, with
/// empty showcases. Nothing when no such member has that id.
std::optional<proto::publicCard> madeUpCard(Server& server, std::int64_t userID);

/// A cleared run of a normal stage of the guild boss month: the stage counts as passed, and its points go to the
/// member and the member's guild.
void passPveStage(Account& account, std::int64_t stageID);

}
