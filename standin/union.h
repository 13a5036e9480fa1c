#pragma once

#include "proto/records/user.h"

#include <cstdint>
#include <optional>

namespace standin {

class Server;

/// The card of a member of a guild that the stand-in made up, who has no account: name, head, frame and guild, with
/// empty showcases. Nothing when no such member has that id.
std::optional<proto::publicCard> madeUpCard(Server& server, std::int64_t userID);

}
