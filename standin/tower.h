#pragma once

#include <cstdint>

namespace proto {
struct towerRoom;
}

namespace standin {

class Account;
class Server;

/// The room that the player is in, while the stand-in runs; null when none.
const proto::towerRoom* roomOf(Server& server, const Account& account);

}
